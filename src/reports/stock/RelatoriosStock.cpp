#include "reports/stock/RelatoriosStock.h"

#include "common/Janelas.h"
#include "reports/stock/WLisPro.h"

void registaJanelasRelStock()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("d0301"), Modo::NaoModal, [] { return new RelStock::WLisPro; });
}
