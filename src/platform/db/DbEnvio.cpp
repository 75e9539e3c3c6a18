/*
 * Gives statements one common way to the engine: the connection is cleared by desimpede(), then
 * the engine's own executa(), lote() or varias() does the work. scalar() and execCount() go
 * through exec() and so take the same way. Writes kept back by retem() wait in their holder until
 * the next desimpede() sends them, or largaRetidas() drops them.
 */
#include "platform/db/DbEnvio.h"

#include "platform/Motor.h"
#include "platform/db/DbGuardadas.h"
#include "platform/db/DbLeitura.h"
#include "platform/db/DbSessao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/Partes.h"

#include <QSqlError>
#include <utility>

DbEnvio::DbEnvio(PartesDb& p) : m_p(p) {}

DbEnvio::~DbEnvio() = default;

void DbEnvio::gancho(const QString& sql) const
{
    if (m_failHook && m_failHook(sql))
        throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + sql);
}

void DbEnvio::desimpede()
{
    // These go first so that any answers they leave to come are read by the next step.
    if (m_retidas)
        enviaRetidas();
    recolheAdiadas();
    m_p.transaccao->desimpede();
    m_p.leitura->espera();
}

QSqlQuery DbEnvio::exec(const QString& sql, const QVariantList& binds)
{
    desimpede();
    const FimEspera fim{*m_p.sessao};
    return executa(sql, binds);
}

QList<int> DbEnvio::execLote(const QString& sql, const QList<QVariantList>& colunas)
{
    desimpede();
    const FimEspera fim{*m_p.sessao};
    return lote(sql, colunas);
}

QList<int> DbEnvio::execVarias(const QList<Db::Comando>& instrucoes)
{
    desimpede();
    const FimEspera fim{*m_p.sessao};
    return varias(instrucoes);
}

bool DbEnvio::next(QSqlQuery& q)
{
    desimpede();
    const FimEspera fim{*m_p.sessao};
    if (q.next())
        return true;
    // A false from next() means either the end of the rows or a failure; only the query's error
    // tells which. At the end the statement is put back to be used again.
    if (q.lastError().type() == QSqlError::NoError) {
        m_p.guardadas->guarda(q);
        return false;
    }
    // The error is taken before finish(), which clears it from the query.
    const Erro e = m_p.db.motor().erro(q.lastError());
    q.finish();
    falhou(e);
}

void DbEnvio::falhou(const Erro& e)
{
    m_p.guardadas->esqueceTodas();
    m_p.transaccao->verifica(e);
    throw e;
}

QVariant DbEnvio::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    // Stays an invalid QVariant when there is no row.
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    m_p.guardadas->guarda(q);
    // (the server keeps no NUL in a text; the files give it as stored)
    if (v.typeId() == QMetaType::QString && !v.isNull())
        v = m_p.db.motor().textoLido(v.toString());
    return v;
}

int DbEnvio::execCount(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
    // Qt gives -1 when the number is not known, as for a SELECT.
    return q.numRowsAffected();
}

void DbEnvio::confereVarias(const QList<Db::Comando>& instrucoes)
{
    // as exec() would ask and check each
    for (const Db::Comando& i : instrucoes) {
        gancho(i.sql);
        m_p.sessao->confereObra(i.sql);
    }
}

bool DbEnvio::retem(const QList<Db::Comando>& instrucoes, Db::Retidas& r)
{
    // False means nothing was kept and the caller has to write the statements itself.
    if (m_p.transaccao->profundidade() == 0 || m_p.transaccao->leitura() || m_p.leitura->aparte())
        return false;
    // Both checks may throw, so they come before m_retidas changes: a refused line does not make
    // `r` the holder.
    m_p.transaccao->confere();
    confereVarias(instrucoes);
    // Another holder's writes are sent before this one takes its place, which keeps the order
    // between holders. The same holder asking again just goes on gathering.
    if (m_retidas && m_retidas != &r)
        enviaRetidas();
    m_retidas = &r;
    return true;
}

void DbEnvio::enviaRetidas()
{
    // Taken out before sending: the statements envia() runs pass through desimpede() themselves,
    // and would otherwise find the holder still set and send it again without end.
    Db::Retidas* r = std::exchange(m_retidas, nullptr);
    if (!r)
        return;
    // asked of each line's statements when they were kept back: not again
    const SemGancho sem(*this);
    try {
        r->envia(m_p.db);
    } catch (const Erro& e) {
        // Met by a later step, whose caller may go on past its failure: the
        // posting is not committed without what was kept back.
        m_p.transaccao->perde(e);
        throw;
    }
}

void DbEnvio::largaRetidas() noexcept
{
    if (Db::Retidas* r = std::exchange(m_retidas, nullptr))
        r->larga();
}
