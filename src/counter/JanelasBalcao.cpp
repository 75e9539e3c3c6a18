#include "counter/JanelasBalcao.h"

#include "common/Janelas.h"
#include "counter/WBalcData.h"
#include "counter/WEliVendas.h"

void registaJanelasBalcao()
{
    using Janelas::Modo;
    // "Front Office"; "Front Office (Vendas)" of the short menu opens the same
    Janelas::regista(QStringLiteral("M06"), Modo::Modal, [] { return new WBalcData; });
    Janelas::regista(QStringLiteral("m10"), Modo::NaoModal, [] { return new WEliVendas; });
}
