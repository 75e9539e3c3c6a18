/*
 * Registers the movement reduction window under its menu name, created on demand.
 */
#include "maintenance/JanelasReducao.h"

#include "common/Janelas.h"
#include "maintenance/frmReducaoMov.h"

void registaJanelasReducao()
{
    Janelas::regista(QStringLiteral("mnuUtilReduz"), Janelas::Modo::NaoModal, [] { return new frmReducaoMov; });
}
