/*
 * Registers two window keys, each with a factory that builds a new window, opened non-modal, when
 * it is called.
 */
#include "reports/cash/RelatoriosCaixa.h"

#include "common/Janelas.h"
#include "reports/cash/WDiaCaixa.h"
#include "reports/cash/frmImpDescontos.h"

void registaJanelasRelCaixa()
{
    Janelas::regista(QStringLiteral("d04"), Janelas::Modo::NaoModal, [] { return new RelCaixa::WDiaCaixa; });
    Janelas::regista(QStringLiteral("mnuImpdescot"), Janelas::Modo::NaoModal,
                     [] { return new RelCaixa::frmImpDescontos; });
}
