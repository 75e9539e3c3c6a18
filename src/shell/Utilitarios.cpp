/*
 * Binds short codes to lambdas that create a window or start the repair; the work sits in the
 * lambda bodies.
 */
#include "shell/Utilitarios.h"

#include "common/Janelas.h"
#include "shell/Reparacao.h"
#include "shell/WHistory.h"
#include "shell/WUtilizadores.h"
#include "shell/Wnotas.h"

void registaJanelasUtilitarios()
{
    using Janelas::Modo;
    Janelas::regista(QStringLiteral("t09"), Modo::NaoModal, [] { return new WUtilizadores; });
    Janelas::regista(QStringLiteral("u01"), Modo::NaoModal, [] { return new WHistory; });
    // Registered as a routine because ReparaBaseDados returns no window and asks for its own
    // confirmation.
    Janelas::registaRotina(QStringLiteral("u02"), [] { ReparaBaseDados(); });
    Janelas::regista(QStringLiteral("bd2"), Modo::NaoModal, [] { return new Wnotas; });
}
