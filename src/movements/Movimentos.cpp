#include "movements/Movimentos.h"

#include "common/Janelas.h"
#include "movements/WMovConta.h"
#include "movements/WMovPro.h"
#include "movements/WTransfere.h"

void registaJanelasMovimentos()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("M01"), Modo::NaoModal,
                     [] { return new Movimentos::WMovConta(Movimentos::contaClientes()); });
    Janelas::regista(QStringLiteral("M02"), Modo::NaoModal,
                     [] { return new Movimentos::WMovConta(Movimentos::contaFornecedores()); });
    // the stock proposal's transfer prompt (it has no menu item)
    registaTransferPrompt(std::make_shared<Movimentos::PromptTransferencia>());
    Janelas::regista(QStringLiteral("M03"), Modo::NaoModal, [] { return new Movimentos::WMovPro; });
}
