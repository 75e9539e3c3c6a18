/*
 * Ties the two menu names to factories that create their windows, both modeless, each made when
 * its factory is called.
 */
#include "maintenance/Conversoes.h"

#include "common/Janelas.h"
#include "maintenance/frmAltIva.h"
#include "maintenance/frmConverteEuro.h"

void registaJanelasConversoes()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("mnuAltIva"), Modo::NaoModal, [] { return new frmAltIva; });
    Janelas::regista(QStringLiteral("mnuConvEuros"), Modo::NaoModal, [] { return new frmConverteEuro; });
}
