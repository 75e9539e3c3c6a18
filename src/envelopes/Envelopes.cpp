#include "envelopes/Envelopes.h"

#include "common/Janelas.h"
#include "envelopes/FrmImpMovEnvelopes.h"
#include "envelopes/WEnvelope.h"
#include "envelopes/WGrelhaEnv.h"
#include "envelopes/WLisEnv.h"
#include "envelopes/WOrgEnv.h"
#include "envelopes/WSeries.h"

void registaJanelasEnvelopes()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("u05"), Modo::NaoModal, [] { return new WSeries; });
    Janelas::regista(QStringLiteral("mnuImpMovEnvelopes"), Modo::NaoModal, [] { return new FrmImpMovEnvelopes; });
    // also from "Opções Disponiveis" (op08), which opens the same window
    Janelas::regista(QStringLiteral("d0701"), Modo::NaoModal, [] { return new Envelopes::WLisEnv; });
    Janelas::regista(QStringLiteral("orgenv"), Modo::Modal, [] { return new WOrgEnv; });
    // a window of its own beside the main window, shown again when loaded
    Janelas::registaRotina(QStringLiteral("m08"), [] { WGrelhaEnv::abre(); });
    // opened by the grid on a number, not from the menu
    Janelas::regista(QStringLiteral("WEnvelope"), Modo::NaoModal, [] { return new WEnvelope; });
}
