#include "reports/cash/RelatoriosCaixa.h"

#include "common/Janelas.h"
#include "reports/cash/frmImpDescontos.h"

void registaJanelasRelCaixa()
{
    Janelas::regista(QStringLiteral("mnuImpdescot"), Janelas::Modo::NaoModal,
                     [] { return new RelCaixa::frmImpDescontos; });
}
