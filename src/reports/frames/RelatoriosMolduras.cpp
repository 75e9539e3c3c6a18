/*
 * Ties four menu item names to factories, each building a new listing window that is registered as
 * non-modal. The lambdas capture nothing, so registering them needs no window or parent to exist
 * yet.
 */
#include "reports/frames/RelatoriosMolduras.h"

#include "common/Janelas.h"
#include "reports/frames/WLisBag.h"
#include "reports/frames/WLisEncBag.h"
#include "reports/frames/WLisMold.h"
#include "reports/frames/WLisProMold.h"

void registaJanelasRelMolduras()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("mnuImpEncMold"), Modo::NaoModal, [] { return new RelMolduras::WLisEncBag; });
    Janelas::regista(QStringLiteral("d0403"), Modo::NaoModal, [] { return new RelMolduras::WLisBag; });
    Janelas::regista(QStringLiteral("d0402"), Modo::NaoModal, [] { return new RelMolduras::WLisProMold; });
    Janelas::regista(QStringLiteral("d0401"), Modo::NaoModal, [] { return new RelMolduras::WLisMold; });
}
