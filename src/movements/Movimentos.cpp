#include "movements/Movimentos.h"

#include "common/Janelas.h"
#include "movements/WMovConta.h"

void registaJanelasMovimentos()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("M01"), Modo::NaoModal,
                     [] { return new Movimentos::WMovConta(Movimentos::contaClientes()); });
    Janelas::regista(QStringLiteral("M02"), Modo::NaoModal,
                     [] { return new Movimentos::WMovConta(Movimentos::contaFornecedores()); });
}
