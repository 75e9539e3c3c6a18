#include "reports/partners/RelatoriosParceiros.h"

#include "common/Janelas.h"
#include "reports/partners/WLisParceiros.h"

void registaJanelasRelParceiros()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("d0105"), Modo::NaoModal, [] { return new RelParceiros::WLisCli; });
    Janelas::regista(QStringLiteral("d0201"), Modo::NaoModal, [] { return new RelParceiros::WLisFor; });
}
