#include "maintenance/Manutencao.h"

#include "common/Janelas.h"
#include "maintenance/WCheck.h"
#include "maintenance/WUtilSTK.h"

void registaJanelasManutencao()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("WCheck"), Modo::Modal, [] { return new WCheck; });
    // The opening reports its own failure (the menu item ignores it).
    Janelas::regista(QStringLiteral("u08"), Modo::NaoModal, []() -> QWidget* { return WUtilSTK::abre(); });
}
