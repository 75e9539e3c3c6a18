/*
 * Ties the menu codes M01 to M03 to factories that build a window only when run; the first two
 * share one class and differ in the account description passed.
 */
#include "movements/Movimentos.h"

#include "common/Janelas.h"
#include "movements/WMovConta.h"
#include "movements/WMovPro.h"

void registaJanelasMovimentos()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("M01"), Modo::NaoModal,
                     [] { return new Movimentos::WMovConta(Movimentos::contaClientes()); });
    Janelas::regista(QStringLiteral("M02"), Modo::NaoModal,
                     [] { return new Movimentos::WMovConta(Movimentos::contaFornecedores()); });
    Janelas::regista(QStringLiteral("M03"), Modo::NaoModal, [] { return new Movimentos::WMovPro; });
}
