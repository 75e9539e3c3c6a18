#include "platform/db/AdiadasServidor.h"

#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbSessao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/GuardadasServidor.h"
#include "platform/db/LigacaoServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/TransaccaoServidor.h"
#include "platform/db/ValoresPg.h"

#include <QSqlDatabase>

bool AdiadasServidor::adia(const QList<Db::Comando>& instrucoes)
{
    m_p.transaccao->confere();
    if (instrucoes.isEmpty() || m_lig.perdida() || m_p.sessao->falhaAccao())
        return false;
    // The statements kept prepared on this very connection, none due to be
    // prepared afresh (that goes the ordinary way, its answer awaited).
    pg_conn* conn = m_lig.guardadas().ligacao();
    if (!conn || libpq().PQstatus(conn) != CONNECTION_OK)
        return false;
    // (a posting whose BEGIN is held back begins with them)
    const bool comInicio = !m_adiando && m_lig.inicio() == LigacaoServidor::Inicio::Retido;
    if (!m_adiando
        && (m_lig.pg() != conn
            || libpq().PQtransactionStatus(conn) != (comInicio ? PQTRANS_IDLE : PQTRANS_INTRANS)))
        return false;
    for (const Db::Comando& c : instrucoes)
        if (!m_lig.guardadas().pronta(c.sql, c.valores.size()))
            return false;
    m_p.envio->confereVarias(instrucoes);
    // each statement's values made first (a text the server cannot take is
    // refused there, nothing sent): nothing but the sending under the watch
    m_parametros.limpa();
    for (const Db::Comando& c : instrucoes)
        m_parametros.junta(c.valores);
    if (!m_adiando) {
        if (!libpq().PQenterPipelineMode(conn))
            return false;
        // any other use of the connection reads their answers first (DbEnvio::desimpede)
        m_adiando = true;
        m_respostas = 0;
        m_doInicio = 0;
    }
    m_lig.arma(conn, m_p.sessao->limitePosto());
    bool enviadas = true;
    if (comInicio) {
        const bool recusado = m_lig.tomaRetido();
        m_lig.inicioNaFila();
        m_doInicio = m_lig.transaccao().mandaInicio(conn, recusado);
        m_porLer += m_doInicio;
        enviadas = m_doInicio > 0;
    }
    // kept to be sent again should the BEGIN at their head be refused
    m_lig.depoisDoInicio(instrucoes);
    for (qsizetype i = 0; enviadas && i < instrucoes.size(); ++i) {
        const CorridaPg corrida = m_lig.guardadas().conta(instrucoes.at(i).sql);
        enviadas = corrida.envia(conn, m_parametros, i);
        if (enviadas)
            ++m_porLer;
    }
    m_lig.desarma();
    // the answers that have come read now, so that they never pile up (a
    // message begun with its BEGIN here has none yet: it goes whole later)
    if (enviadas && !comInicio)
        le(conn);
    if (!enviadas || m_falhaAdiada || libpq().PQstatus(conn) != CONNECTION_OK)
        recolhe();
    for (const Db::Comando& i : instrucoes)
        if (m_lig.guardadas().tocaObra(i.sql))
            m_p.sessao->notaObra(i.sql);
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
        nota(r, conn);
        libpq().PQclear(r);
    }
}

void AdiadasServidor::nota(pg_result* r, pg_conn* conn)
{
    const ExecStatusType estado = libpq().PQresultStatus(r);
    const bool certo = estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK;
    if (m_respostas++ < m_doInicio) {
        // The start refused (the turn taken, the shop moved away): the
        // posting is not lost, it begins again a step at a time. The BEGIN
        // itself refused is the posting's failure (the statements after it
        // skipped). The start's last statement gives the transaction's id,
        // its last field.
        if (estado == PGRES_FATAL_ERROR && m_respostas == 1 && !m_falhaAdiada)
            m_falhaAdiada = CanalPg::erroInstrucaoPg(r, conn);
        else if (estado == PGRES_FATAL_ERROR)
            m_lig.inicioRecusado();
        else if (m_respostas == m_doInicio)
            m_lig.idDoInicio(TransaccaoServidor::idDoInicio(r));
        return;
    }
    if (!certo && estado != PGRES_PIPELINE_ABORTED && !m_falhaAdiada)
        m_falhaAdiada = CanalPg::erroInstrucaoPg(r, conn);
}

void AdiadasServidor::recolhe()
{
    std::optional<QSqlError> falha = termina(false);
    // (a BEGIN refused at their head is no failure: nothing ran, and the
    // posting goes on once it has begun again, TransaccaoServidor::desimpede)
    if (!falha)
        return;
    // kept over a table made again with other fields: prepared again next time
    if (falha->nativeErrorCode() == QLatin1String("0A000"))
        m_lig.guardadas().esqueceTodasNoServidor();
    const Erro e = m_lig.sessao().falhaServidor(*falha);
    m_p.transaccao->verifica(e);
    throw e;
}

std::optional<QSqlError> AdiadasServidor::termina(bool comCommit, bool commitRecusado)
{
    if (!m_adiando)
        return std::nullopt;
    m_adiando = false;
    pg_conn* conn = m_lig.guardadas().ligacao();
    std::optional<QSqlError> falha = std::exchange(m_falhaAdiada, {});
    // The COMMIT after the others, in the same message: the server skips it
    // when one of them failed, and the transaction stays open, refusing.
    // With the BEGIN at their head, the answers before it sent back ahead of
    // it: the transaction's id is here before the COMMIT runs, whatever
    // happens to the COMMIT's answer.
    const QByteArray commit =
        commitRecusado ? CanalPg::recusadaPeloGancho(QStringLiteral("COMMIT")) : QByteArray("COMMIT");
    const bool enviada = m_canal.enviaPg(conn, [&] {
        return (!comCommit
                || ((m_doInicio == 0 || libpq().PQsendFlushRequest(conn))
                    && libpq().PQsendQueryParams(conn, commit.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)))
               && libpq().PQpipelineSync(conn);
    }, [&](PGresult* r) {
        if (libpq().PQresultStatus(r) != PGRES_PIPELINE_SYNC)
            nota(r, conn);
        // the first failure kept, none left for the next statements sent ahead
        std::optional<QSqlError> f = std::exchange(m_falhaAdiada, {});
        if (!falha)
            falha = std::move(f);
        return false;
    });
    m_porLer = 0;
    if (std::optional<QSqlError> fora = m_canal.saiDaFila(conn); fora && !falha)
        falha = std::move(fora);
    return CanalPg::fimDaMensagem(conn, enviada, falha, 0, 0);
}
