/*
 * Speaks to the PostgreSQL server through libpq and reads a message's answers to their end before
 * the connection is used again. Sending comes down to one enviaPg(), which arms the watch, sends,
 * and passes each result to a callback that decides who frees it; umResultadoPg() and simplesPg()
 * are such callbacks. A failure is first worded as a QSqlError; the functions that throw then have
 * the session turn it into an Erro and the transaction look at it before it leaves.
 */
#include "platform/db/CanalPg.h"

#include "platform/LibPq.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/DbSessao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/Partes.h"
#include "platform/db/LigacaoServidor.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/ValoresPg.h"

// There is no result to take a code from here, so the class 08 code is given outright; the text is
// trimmed because libpq ends its messages with a line break.
QSqlError CanalPg::erroLigacaoPg(pg_conn* conn)
{
    return QSqlError(QStringLiteral("Unable to create query"),
                     QString::fromUtf8(libpq().PQerrorMessage(conn)).trimmed(), QSqlError::ConnectionError,
                     QStringLiteral("08006"));
}

QSqlError CanalPg::erroInstrucaoPg(const pg_result* r, pg_conn* conn)
{
    // A failure without a result, or one libpq made itself, carries no SQLSTATE: the code is then
    // left empty.
    const char* codigo = r ? libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QStringLiteral("Unable to create query"),
                     QString::fromUtf8(r ? libpq().PQresultErrorMessage(r) : libpq().PQerrorMessage(conn)).trimmed(),
                     QSqlError::StatementError, QString::fromLatin1(codigo ? codigo : ""));
}

std::optional<QSqlError> CanalPg::fimDaMensagem(pg_conn* conn, bool enviada, const std::optional<QSqlError>& falha,
                                                qsizetype respostas, qsizetype esperadas)
{
    // The connection's own state tells a broken one, whatever the words.
    if (libpq().PQstatus(conn) == CONNECTION_BAD)
        return erroLigacaoPg(conn);
    // A refusal already read says more than the failed send, so this answer is given only when
    // there is none.
    if (!enviada && !falha)
        return erroInstrucaoPg(nullptr, conn);
    // With 3 statements, 2 answers and no refusal, one statement's outcome is unknown, and that
    // must not pass for success. After a refusal the count may well fall short, so the refusal
    // itself is told.
    if (!falha && respostas != esperadas)
        return QSqlError(QStringLiteral("Unable to create query"),
                         QStringLiteral("O servidor respondeu a %1 de %2 instruções").arg(respostas).arg(esperadas),
                         QSqlError::StatementError);
    return falha;
}

bool CanalPg::enviaPg(pg_conn* conn, const QString& texto, const std::function<bool(pg_result*)>& cada)
{
    const QByteArray utf8 = texto.toUtf8();
    return enviaPg(conn, [&] { return libpq().PQsendQuery(conn, utf8.constData()); }, cada);
}

bool CanalPg::enviaPg(pg_conn* conn, const std::function<int()>& envia, const std::function<bool(pg_result*)>& cada)
{
    // disarmed however the message ends
    m_lig.arma(conn, m_p.sessao->limitePosto());
    struct Desarma {
        LigacaoServidor& l;
        ~Desarma() { l.desarma(); }
    } const desarma{m_lig};
    const int enviada = envia();
    // Statements sent in a row (libpq's pipeline): each one's results end
    // with nothing, and the sync's closes them all.
    const bool emFila = libpq().PQpipelineStatus(conn) != PQ_PIPELINE_OFF;
    // In a pipeline `envia` must have queued a sync as well: its result is what ends this loop,
    // since a null there only closes one statement's results.
    while (enviada) {
        PGresult* r = libpq().PQgetResult(conn);
        if (!r) {
            // On a broken connection nulls would keep coming and no sync would, so the state is
            // asked before going on.
            if (emFila && libpq().PQstatus(conn) == CONNECTION_OK)
                continue;
            break;
        }
        // Asked before `cada` is called, because after it the result may already be freed.
        const bool fim = libpq().PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        if (!cada(r))
            libpq().PQclear(r);
        if (fim)
            break;
    }
    return enviada != 0;
}

pg_result* CanalPg::umResultadoPg(pg_conn* conn, const std::function<int()>& envia)
{
    PGresult* r = nullptr;
    // one statement, one result (the rest, if any, read to free the connection)
    enviaPg(conn, envia, [&r](PGresult* p) {
        // False leaves a later result to enviaPg() to free; true, for the first, passes its
        // ownership out through `r`.
        if (r)
            return false;
        r = p;
        return true;
    });
    return r;
}

void CanalPg::confereResultadoPg(pg_conn* conn, pg_result* r)
{
    // No result at all counts as a fatal error. When the check passes, `r` is untouched and still
    // the caller's to free.
    const ExecStatusType estado = r ? libpq().PQresultStatus(r) : PGRES_FATAL_ERROR;
    std::optional<QSqlError> falha;
    // The connection's own state tells a broken one, whatever the words.
    if (libpq().PQstatus(conn) == CONNECTION_BAD)
        falha = erroLigacaoPg(conn);
    else if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK)
        falha = erroInstrucaoPg(r, conn);
    if (falha) {
        // The failure already holds its own copy of the message and code, so the result can go
        // before the throw, after which nobody would free it.
        libpq().PQclear(r);
        const Erro e = m_lig.sessao().falhaServidor(*falha);
        m_p.transaccao->verifica(e);
        throw e;
    }
}

bool CanalPg::simplesPg(pg_conn* conn, const char* texto)
{
    return simplesPg(conn, [&] { return libpq().PQsendQuery(conn, texto); });
}

bool CanalPg::simplesPg(pg_conn* conn, const std::function<int()>& envia)
{
    bool certa = true;
    const bool enviada = enviaPg(conn, envia, [&](PGresult* r) {
        // Once false it stays false, while the remaining answers are still read. Only
        // PGRES_COMMAND_OK counts, so a statement that returns rows, or a pipeline's sync, makes
        // the outcome false too.
        certa = certa && libpq().PQresultStatus(r) == PGRES_COMMAND_OK;
        return false;
    });
    return enviada && certa && libpq().PQstatus(conn) == CONNECTION_OK;
}

std::optional<QSqlError> CanalPg::saiDaFila(pg_conn* conn)
{
    // libpq also answers success when the connection was not in a pipeline, so calling this twice
    // does no harm.
    if (libpq().PQexitPipelineMode(conn))
        return std::nullopt;
    // answers already here read, without waiting, and out once more
    for (int vez = 0; vez < 1024 && libpq().PQconsumeInput(conn) && !libpq().PQisBusy(conn); ++vez) {
        // A null may only part two statements' results, so leaving is tried at each null and the
        // loop goes on if refused. It stops where reading would have to wait, and after 1024 turns
        // at the latest.
        if (PGresult* r = libpq().PQgetResult(conn))
            libpq().PQclear(r);
        else if (libpq().PQexitPipelineMode(conn))
            return std::nullopt;
    }
    m_lig.perde();
    return QSqlError(QStringLiteral("Unable to create query"),
                     QStringLiteral("a ligação ficou a meio de uma fila de instruções: ")
                         + QString::fromUtf8(libpq().PQerrorMessage(conn)).trimmed(),
                     QSqlError::ConnectionError, QStringLiteral("08006"));
}

void CanalPg::saiDaFilaOuFalha(pg_conn* conn)
{
    if (const std::optional<QSqlError> falha = saiDaFila(conn)) {
        const Erro e = m_lig.sessao().falhaServidor(*falha);
        m_p.transaccao->verifica(e);
        throw e;
    }
}

QByteArray CanalPg::recusadaPeloGancho(const QString& sql)
{
    // The text goes in as the value of `message`, not as RAISE's format, where a % in the
    // statement would be read as a placeholder.
    return QStringLiteral("do $falha$ begin raise exception using errcode = '55P03', message = %1; end $falha$")
        .arg(ValoresPg::literal(QStringLiteral("falha provocada: ") + sql))
        .toUtf8();
}
