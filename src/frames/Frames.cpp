/*
 * Gives the window registry a text key, a mode and a creating function for each window of the
 * frame workshop. The two modal entries build the same class, WMoldMenu, and differ only in the
 * constructor argument.
 */
#include "frames/Frames.h"

#include "common/Janelas.h"
#include "frames/WConfigMold.h"
#include "frames/WMoldMenu.h"
#include "frames/WMoldSit.h"
#include "frames/WMolduras.h"
#include "frames/WTelefonemas.h"

// The keys are plain text that the compiler cannot check, so whoever opens a window must use
// exactly the same spelling. A renamed key has to be changed on both sides.
void registaJanelasMolduras()
{
    using Janelas::Modo;
    using namespace Molduras;
    Janelas::regista(QStringLiteral("t12"), Modo::NaoModal, [] { return new WConfigMold; });
    Janelas::regista(QStringLiteral("t14"), Modo::NaoModal, [] { return new WTabProMold; });
    Janelas::regista(QStringLiteral("m09"), Modo::Modal, [] { return new WMoldMenu; });
    // the counter's way in, without the missing products
    Janelas::regista(QStringLiteral("WMoldMenuBalcao"), Modo::Modal, [] { return new WMoldMenu(true); });
    // opened by the menu, which then tells it the mode
    Janelas::regista(QStringLiteral("WMolduras"), Modo::NaoModal, [] { return new WMolduras; });
    Janelas::regista(QStringLiteral("WMoldSit"), Modo::NaoModal, [] { return new WMoldSit; });
    Janelas::regista(QStringLiteral("mnuverstkmold"), Modo::NaoModal, [] { return new frmVerificaStockMolduras; });
    Janelas::regista(QStringLiteral("mnuTelef"), Modo::NaoModal, [] { return new frmTelefMold; });
    Janelas::regista(QStringLiteral("mnuTelefMold"), Modo::NaoModal, [] { return new frmConfiguraTelefMold; });
}
