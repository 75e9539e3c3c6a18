#include "platform/db/AdiadasServidor.h"

#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbSessao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/GuardadasServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/ValoresPg.h"

#include <QSqlDatabase>

bool AdiadasServidor::adia(const QList<Db::Comando>& instrucoes)
{
    m_p.transaccao->confere();
    if (instrucoes.isEmpty() || SessaoServidor::de(m_p).semLigacao() || m_p.sessao->falhaAccao())
        return false;
    // The statements kept prepared on this very connection, none due to be
    // prepared afresh (that goes the ordinary way, its answer awaited).
    pg_conn* conn = GuardadasServidor::de(m_p).ligacao();
    if (!conn || libpq().PQstatus(conn) != CONNECTION_OK)
        return false;
    if (!m_adiando
        && (ligacaoPg(QSqlDatabase::database(m_p.sessao->nome(), false).driver()) != conn
            || libpq().PQtransactionStatus(conn) != PQTRANS_INTRANS))
        return false;
    for (const Db::Comando& c : instrucoes)
        if (!GuardadasServidor::de(m_p).pronta(c.sql, c.valores.size()))
            return false;
    m_p.envio->confereVarias(instrucoes);
    if (!m_adiando) {
        if (!libpq().PQenterPipelineMode(conn))
            return false;
        // any other use of the connection reads their answers first (DbEnvio::desimpede)
        m_adiando = true;
    }
    SessaoServidor::de(m_p).vigia().arma(conn, m_p.sessao->limitePosto());
    bool enviadas = true;
    std::vector<QByteArray> guardados;
    for (const Db::Comando& c : instrucoes) {
        const CorridaPg corrida = GuardadasServidor::de(m_p).conta(c.sql);
        const std::vector<const char*> valores = parametros(c.valores, guardados);
        enviadas = corrida.envia(conn, valores);
        if (!enviadas)
            break;
        ++m_porLer;
    }
    SessaoServidor::de(m_p).desarmaVigia();
    // the answers that have come read now, so that they never pile up
    if (enviadas)
        le(conn);
    if (!enviadas || m_falhaAdiada || libpq().PQstatus(conn) != CONNECTION_OK)
        recolhe();
    for (const Db::Comando& i : instrucoes)
        if (GuardadasServidor::de(m_p).tocaObra(i.sql))
            SessaoServidor::de(m_p).notaObra(i.sql);
    return true;
}

void AdiadasServidor::le(pg_conn* conn)
{
    if (!libpq().PQconsumeInput(conn))
        return;
    // each statement's result, then nothing: the next one's
    while (m_porLer > 0 && !libpq().PQisBusy(conn)) {
        PGresult* r = libpq().PQgetResult(conn);
        if (!r) {
            --m_porLer;
            continue;
        }
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK && estado != PGRES_PIPELINE_ABORTED
            && !m_falhaAdiada)
            m_falhaAdiada = CanalPg::erroInstrucaoPg(r, conn);
        libpq().PQclear(r);
    }
}

void AdiadasServidor::recolhe()
{
    std::optional<QSqlError> falha = termina(false);
    if (!falha)
        return;
    // kept over a table made again with other fields: prepared again next time
    if (falha->nativeErrorCode() == QLatin1String("0A000"))
        GuardadasServidor::de(m_p).esqueceTodasNoServidor();
    const Erro e = SessaoServidor::de(m_p).falhaServidor(*falha);
    m_p.transaccao->verifica(e);
    throw e;
}

std::optional<QSqlError> AdiadasServidor::termina(bool comCommit)
{
    if (!m_adiando)
        return std::nullopt;
    m_adiando = false;
    pg_conn* conn = GuardadasServidor::de(m_p).ligacao();
    std::optional<QSqlError> falha = std::exchange(m_falhaAdiada, {});
    // The COMMIT after the others, in the same message: the server skips it
    // when one of them failed, and the transaction stays open, refusing.
    const bool enviada = m_canal.enviaPg(conn, [&] {
        return (!comCommit
                || libpq().PQsendQueryParams(conn, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0))
               && libpq().PQpipelineSync(conn);
    }, [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK && estado != PGRES_PIPELINE_ABORTED
            && estado != PGRES_PIPELINE_SYNC && !falha)
            falha = CanalPg::erroInstrucaoPg(r, conn);
        return false;
    });
    libpq().PQexitPipelineMode(conn);
    m_porLer = 0;
    return CanalPg::fimDaMensagem(conn, enviada, falha, 0, 0);
}
