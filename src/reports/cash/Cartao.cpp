/*
 * Binds two window names to factories for the main window, both non-modal, each building its
 * window when called.
 */
#include "reports/cash/Cartao.h"

#include "common/Janelas.h"
#include "reports/cash/WMovCartao.h"
#include "reports/cash/WMovCartao1.h"

void registaJanelasCartao()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("d0106"), Modo::NaoModal, [] { return new WMovCartao; });
    Janelas::regista(QStringLiteral("movcarthist"), Modo::NaoModal, [] { return WMovCartao1::cria(); });
}
