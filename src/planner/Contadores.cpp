#include "planner/Contadores.h"

#include "common/Janelas.h"
#include "planner/frmConfiguraContadores.h"

void registaJanelasPlaneador()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("mnuConfHorarios"), Modo::NaoModal, [] { return new frmConfiguraContadores; });
}
