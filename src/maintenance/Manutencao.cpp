#include "maintenance/Manutencao.h"

#include "common/Janelas.h"
#include "maintenance/WCheck.h"

void registaJanelasManutencao()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("WCheck"), Modo::Modal, [] { return new WCheck; });
}
