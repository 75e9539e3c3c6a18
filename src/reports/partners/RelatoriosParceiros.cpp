/*
 * Ties each report code to a function that creates its window, all of them non-modal. Registering
 * builds no window: the constructors run only when a stored function is called, so this has to run
 * before a code is looked up.
 */
#include "reports/partners/RelatoriosParceiros.h"

#include "common/Janelas.h"
#include "reports/partners/WContas.h"
#include "reports/partners/WDiarios.h"
#include "reports/partners/WLisAntSald.h"
#include "reports/partners/WLisPagFor.h"
#include "reports/partners/WLisParceiros.h"

void registaJanelasRelParceiros()
{
    using Janelas::Modo;
    // The code is the key the window is found by, so changing it here means changing it wherever
    // the report is opened. Each call of the function makes a new window, created without a
    // parent.
    Janelas::regista(QStringLiteral("d0105"), Modo::NaoModal, [] { return new RelParceiros::WLisCli; });
    Janelas::regista(QStringLiteral("d0102"), Modo::NaoModal, [] { return new RelParceiros::WDiaCli; });
    Janelas::regista(QStringLiteral("d0204"), Modo::NaoModal, [] { return new RelParceiros::WDiaFor; });
    Janelas::regista(QStringLiteral("d0205"), Modo::NaoModal, [] { return new RelParceiros::WLisPagFor; });
    Janelas::regista(QStringLiteral("d0201"), Modo::NaoModal, [] { return new RelParceiros::WLisFor; });
    Janelas::regista(QStringLiteral("d0101"), Modo::NaoModal, [] { return new RelParceiros::WExtCli; });
    Janelas::regista(QStringLiteral("d0202"), Modo::NaoModal, [] { return new RelParceiros::WExtFor; });
    Janelas::regista(QStringLiteral("d0103"), Modo::NaoModal, [] { return new RelParceiros::WBalCli; });
    Janelas::regista(QStringLiteral("d0203"), Modo::NaoModal, [] { return new RelParceiros::WBalFor; });
    Janelas::regista(QStringLiteral("d0104"), Modo::NaoModal, [] { return new RelParceiros::WLisAntSald; });
}
