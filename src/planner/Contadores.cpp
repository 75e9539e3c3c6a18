/*
 * Ties two menu names to functions that build the planner's windows, the configuration one
 * non-modal and frmContador modal.
 */
#include "planner/Contadores.h"

#include "common/Janelas.h"
#include "planner/frmConfiguraContadores.h"
#include "planner/frmContador.h"

void registaJanelasPlaneador()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("mnuConfHorarios"), Modo::NaoModal, [] { return new frmConfiguraContadores; });
    Janelas::regista(QStringLiteral("mnuHorarios"), Modo::Modal, [] { return new frmContador; });
}
