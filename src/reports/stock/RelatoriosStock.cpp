/*
 * Ties the keys of the stock and sales listings to the windows that serve them. Each registration
 * gives a key, a mode and a small function that makes the window, so no window is built while
 * registering.
 */
#include "reports/stock/RelatoriosStock.h"

#include "common/Janelas.h"
#include "reports/stock/WBalPro.h"
#include "reports/stock/WDiaStk.h"
#include "reports/stock/WLisDivStk.h"
#include "reports/stock/WMapaEnc.h"
#include "reports/stock/WLisPro.h"
#include "reports/stock/WLisVendProd.h"
#include "reports/stock/WLisVendMes.h"
#include "reports/stock/WMapaInv.h"
#include "reports/stock/WMapaIva.h"
#include "reports/stock/WProdEnc.h"

void registaJanelasRelStock()
{
    using Janelas::Modo;
    // The function returns a new window at each call and keeps no pointer to it, so whoever calls
    // it receives the object.
    Janelas::regista(QStringLiteral("d0301"), Modo::NaoModal, [] { return new RelStock::WLisPro; });
    Janelas::regista(QStringLiteral("d0302"), Modo::NaoModal, [] { return new RelStock::WMapaInv; });
    Janelas::regista(QStringLiteral("d0303"), Modo::NaoModal, [] { return new RelStock::WBalPro; });
    Janelas::regista(QStringLiteral("d0304"), Modo::NaoModal, [] { return new RelStock::WDiaStk; });
    Janelas::regista(QStringLiteral("d0306"), Modo::NaoModal, [] { return new RelStock::WMapaEnc; });
    Janelas::regista(QStringLiteral("d0305"), Modo::NaoModal, [] { return new RelStock::WLisDivStk; });
    Janelas::regista(QStringLiteral("d05"), Modo::NaoModal, [] { return new RelStock::WLisVendProd; });
    Janelas::regista(QStringLiteral("d0307"), Modo::NaoModal, [] { return new RelStock::WLisVendMes; });
    Janelas::regista(QStringLiteral("d0308"), Modo::NaoModal, [] { return new RelStock::WLisZero; });
    // shown modally over the frame menu, which stays
    Janelas::regista(QStringLiteral("WProdEnc"), Modo::Modal, [] { return new RelStock::WProdEnc; });
    // Non-modal like the listings above; WProdEnc is the one modal entry.
    Janelas::regista(QStringLiteral("d08"), Modo::NaoModal, [] { return new RelStock::WMapaIva; });
}
