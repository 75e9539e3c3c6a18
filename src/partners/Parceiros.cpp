#include "partners/Parceiros.h"

#include "common/Janelas.h"
#include "partners/WClientes.h"

void registaJanelasParceiros()
{
    Janelas::regista(QStringLiteral("f01"), Janelas::Modo::NaoModal, [] { return new WClientes; });
}
