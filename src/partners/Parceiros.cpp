/*
 * Ties menu codes f01 and f02 to functions that each build a new parentless, non-modal window.
 */
#include "partners/Parceiros.h"

#include "common/Janelas.h"
#include "partners/WClientes.h"
#include "partners/WFornecedor.h"

void registaJanelasParceiros()
{
    Janelas::regista(QStringLiteral("f01"), Janelas::Modo::NaoModal, [] { return new WClientes; });
    Janelas::regista(QStringLiteral("f02"), Janelas::Modo::NaoModal, [] { return new WFornecedor; });
}
