/*
 * Writes the audit rows: the caller's letter is turned into a word, cut with the other texts to a
 * fixed length, and inserted under the session's user and the current time. RegistaHistorico is
 * GravaHistorico with whatever it throws swallowed.
 */
#include "common/Historico.h"

#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"


QString palavraAccao(const QString& accao)
{
    // Case is ignored only for the comparison: "c" gives "Criação", while an unknown text returns
    // with its own case.
    const QString u = accao.toUpper();
    if (u == QLatin1String("C"))
        return QStringLiteral("Criação");
    if (u == QLatin1String("E"))
        return QStringLiteral("Eliminação");
    if (u == QLatin1String("A"))
        return QStringLiteral("Alteração");
    if (u == QLatin1String("R"))
        return QStringLiteral("Repar.B.D.");
    if (u == QLatin1String("V"))
        return QStringLiteral("Ver Hist.");
    return accao;
}

void GravaHistorico(const QString& texto, const QString& accao)
{
    db().exec(QStringLiteral("insert into History (utilizador, Nome, datahora, observa, Accao) values (?, ?, ?, ?, ?)"),
              {sessao().CodUtilizador.left(2), sessao().UtilizadorMov.left(20),
               Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), texto.left(30),
               palavraAccao(accao).left(20)});
}

void RegistaHistorico(const QString& texto, const QString& accao)
{
    try {
        GravaHistorico(texto, accao);
    } catch (...) {
        // the action goes on whether or not it was recorded
    }
}
