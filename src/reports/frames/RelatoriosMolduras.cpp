#include "reports/frames/RelatoriosMolduras.h"

#include "common/Janelas.h"
#include "reports/frames/WLisEncBag.h"

void registaJanelasRelMolduras()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("mnuImpEncMold"), Modo::NaoModal, [] { return new RelMolduras::WLisEncBag; });
}
