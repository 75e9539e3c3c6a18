#include "platform/db/TransaccaoServidor.h"

#include "platform/Db.h"
#include "platform/FilaEscrita.h"
#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/VidaLoja.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/EnvioServidor.h"
#include "platform/db/GuardadasServidor.h"
#include "platform/db/LeitorServidor.h"
#include "platform/db/LigacaoServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/PostoServidor.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/ValoresPg.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <poll.h>
#include <thread>

namespace {
// The writers' turn inside the transaction just begun on `h`, served in the
// order asked; readers never wait. As patient as a station in the folder's
// queue, and like it with the hourglass when the turn is not free at once.
// A turn that does not come rolls the transaction back and throws. (One
// statement a call: the driver reads only the first answer of several.)
void tomaVez(const QSqlDatabase& h, const PostoServidor::Corre& corre,
             const std::function<Erro(const QSqlError&)>& falha)
{
    QSqlQuery q(h);
    const auto recusa = [&] {
        const Erro e = falha(q.lastError());
        q.finish();
        corre(q, QStringLiteral("ROLLBACK"));
        return PostoServidor::recusaComOcupante(h, corre, e, false);
    };
    if (!corre(q, QStringLiteral("set local lock_timeout = %1").arg(FilaEscrita::espera())))
        throw recusa();
    // The hold first, shared: a station holding the shop alone keeps the turn out.
    if (!corre(q, QStringLiteral("select case when pg_try_advisory_xact_lock_shared(%1) "
                               "then pg_try_advisory_xact_lock(%2) else false end")
                    .arg(PostoServidor::ChaveHold)
                    .arg(PostoServidor::ChaveEscrita)))
        throw recusa();
    if (q.next() && q.value(0).toBool()) {
        q.finish();
        return;
    }
    FilaEscrita::avisa(true);
    const bool vez = corre(q, QStringLiteral("select pg_advisory_xact_lock_shared(%1), pg_advisory_xact_lock(%2)")
                                  .arg(PostoServidor::ChaveHold)
                                  .arg(PostoServidor::ChaveEscrita));
    FilaEscrita::avisa(false);
    if (!vez)
        throw recusa();
    q.finish();
}

// A posting the server is not there for is told so, with the server's
// reason and the advice: not stored, and to be posted again.
Erro naoGuardado(const Erro& e)
{
    if (e.numero() != ErrNo::ErroRedeDisco)
        return e;
    Erro n = lancamentoNaoGuardado(e.descricao());
    n.comPormenor(e.pormenor());
    return e.jaAvisado() ? n.avisado() : n;
}

// The name the start of a posting whose BEGIN was held back is kept under.
constexpr char NomeInicio[] = "lumora_inicio";

// The writers' turn asked for without waiting, as tomaVez() asks it first:
// true when taken.
QString vezSemEsperar()
{
    return QStringLiteral("case when pg_try_advisory_xact_lock_shared(%1) then pg_try_advisory_xact_lock(%2) else false end")
        .arg(PostoServidor::ChaveHold)
        .arg(PostoServidor::ChaveEscrita);
}

// The start of a posting kept prepared under NomeInicio: the wait for a
// lock set (its one value), the turn, the mark of a shop moved away and
// the transaction's id, its last field. The turn not taken and the shop
// moved away each make the statement fail (a text that is no number cast
// to one), so that the server skips all that follows; the wait for a lock
// is a value, the statement is the same whatever it is.
QByteArray textoInicio()
{
    return QStringLiteral("select set_config('lock_timeout', $1, true), "
                          "cast(case when %1 then '1' else 'vez de escrever ocupada' end as integer), "
                          "cast(case when (%2) = 0 then '0' else 'loja mudada' end as integer), txid_current()")
        .arg(vezSemEsperar(), vidaLoja().existeMarcaSql(true))
        .toUtf8();
}
}

TransaccaoServidor::TransaccaoServidor(PartesDb& p, LigacaoServidor& l)
    : DbTransaccao(p, l.estado()), m_lig(l), m_canal(p, l)
{
}

TransaccaoServidor::~TransaccaoServidor() = default;

void TransaccaoServidor::comeca(Inicio& inicio)
{
    if (retemInicio(inicio) || comecaNumaIda(inicio.leituras, &inicio.lidas))
        return;
    comecaPassoAPasso();
}

void TransaccaoServidor::comecaPassoAPasso(std::optional<bool> beginRecusado)
{
    // BEGIN finds a connection lost since the last statement and connects
    // again (execServidor); the turn, taken after it, is asked once more when
    // the connection breaks then.
    for (int vez = 0;; ++vez) {
        try {
            if (vez == 0 && beginRecusado) {
                // the test hook asked already, as the BEGIN was held back
                if (*beginRecusado)
                    throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: BEGIN"));
                const DbEnvio::SemGancho sem(*m_p.envio);
                m_p.db.exec(QStringLiteral("BEGIN"));
            } else {
                m_p.db.exec(QStringLiteral("BEGIN"));
            }
        } catch (const Erro& e) {
            throw naoGuardado(e);
        }
        try {
            tomaVezServidor();
            return;
        } catch (const Erro& e) {
            // a server the station gave up on is not asked again at once
            if (vez > 0 || !m_lig.perdida() || e.numero() == ErrNo::SemResposta)
                throw naoGuardado(e);
            // asked again on a new connection: no failure of the action yet
            m_p.sessao->esqueceFalhaAccao();
        }
    }
}

pg_conn* TransaccaoServidor::ligacaoParaUmaIda() const
{
    // A connection found gone or lost: the steps one at a time, which tell
    // each case apart. (A test's failing step goes the way a shop's does:
    // the test hook makes the server refuse it in its message.)
    if (perdida() || m_lig.perdida() || m_p.sessao->falhaAccao())
        return nullptr;
    pg_conn* conn = m_lig.pg();
    if (!conn || libpq().PQstatus(conn) != CONNECTION_OK || libpq().PQtransactionStatus(conn) != PQTRANS_IDLE)
        return nullptr;
    return conn;
}

void TransaccaoServidor::desfazAberta(pg_conn* conn)
{
    if (conn && libpq().PQtransactionStatus(conn) != PQTRANS_IDLE) {
        QSqlQuery q(m_p.db.handle());
        m_lig.sessao().execVigiado(q, QStringLiteral("ROLLBACK"));
    }
}

qint64 TransaccaoServidor::idDoInicio(const pg_result* r)
{
    const int n = libpq().PQnfields(r);
    if (libpq().PQresultStatus(r) != PGRES_TUPLES_OK || libpq().PQntuples(r) != 1 || n == 0
        || libpq().PQgetisnull(r, 0, n - 1))
        return 0;
    return QByteArray(libpq().PQgetvalue(r, 0, n - 1)).toLongLong();
}

bool TransaccaoServidor::comecaNumaIda(const QList<Leitura>& leituras, QList<QList<QVariantList>>* lidasInicio,
                                       std::optional<bool> beginRecusado)
{
    pg_conn* conn = ligacaoParaUmaIda();
    if (!conn)
        return false;
    // The test hook asked of each statement as it goes into the message, in
    // the order a start a step at a time asks it: one it refuses is refused
    // by the server there.
    const bool recusado = beginRecusado ? *beginRecusado : m_p.envio->recusa(QStringLiteral("BEGIN"));
    QList<bool> recusadas;
    for (const Leitura& l : leituras)
        recusadas << m_p.envio->recusa(l.first);
    if (!leituras.isEmpty() && libpq().PQpipelineStatus(conn) == PQ_PIPELINE_OFF)
        if (const std::optional<bool> comecou = comecaEmFila(conn, leituras, lidasInicio, recusado, recusadas))
            return *comecou;
    // BEGIN, the turn asked for without waiting and the mark of a shop moved
    // away, as tomaVez() and tomaVezServidor() ask them, and the
    // transaction's id (its COMMIT, asked after should its answer be lost,
    // then goes with the posting's last statements), in one message: the
    // transaction the BEGIN opens goes on after it. The posting's first
    // reads (beginComLeituras) follow, their values written in.
    QString texto = (recusado ? QString::fromUtf8(CanalPg::recusadaPeloGancho(QStringLiteral("BEGIN")))
                              : QStringLiteral("BEGIN"))
                    + QStringLiteral("; set local lock_timeout = %1; select %2; %3; select txid_current()")
                          .arg(FilaEscrita::espera())
                          .arg(vezSemEsperar(), vidaLoja().existeMarcaSql(true));
    constexpr int Proprias = 5;
    for (qsizetype i = 0; i < leituras.size(); ++i) {
        const Leitura& l = leituras.at(i);
        texto += QStringLiteral("; ")
                 + (recusadas.at(i) ? QString::fromUtf8(CanalPg::recusadaPeloGancho(l.first))
                                    : ValoresPg::comValores(l.first, l.second));
    }
    const int politica = int(m_lig.driver().driver()->numericalPrecisionPolicy());
    QList<QList<QVariantList>> lidas;
    int respostas = 0;
    bool falhou = false, vez = false, marcada = true;
    qint64 id = 0;
    // the first refusal of a statement of the posting's own (its BEGIN, a read)
    std::optional<QSqlError> falha;
    const bool enviada = m_canal.enviaPg(conn, texto, [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        const bool propria = respostas > 0 && respostas < Proprias;
        if (estado == PGRES_FATAL_ERROR && !propria && !falha)
            falha = CanalPg::erroInstrucaoPg(r, conn);
        if (respostas >= Proprias) {
            if (estado == PGRES_TUPLES_OK)
                lidas << LeitorServidor::linhasPg(r, politica);
            else
                falhou = true;
        } else if (estado == PGRES_TUPLES_OK && libpq().PQntuples(r) == 1 && libpq().PQnfields(r) == 1) {
            const QByteArrayView valor(libpq().PQgetvalue(r, 0, 0));
            if (respostas == 2)
                vez = valor == "t";
            else if (respostas == 3)
                marcada = valor != "0";
            else if (respostas == 4)
                id = valor.toByteArray().toLongLong();
        } else if (estado != PGRES_COMMAND_OK) {
            falhou = true;
        }
        ++respostas;
        return false;
    });
    return inicioLido(conn, enviada && !falhou && respostas == Proprias + leituras.size() && vez && !marcada, id,
                      std::move(lidas), falha, lidasInicio);
}

bool TransaccaoServidor::inicioLido(pg_conn* conn, bool certo, qint64 id, QList<QList<QVariantList>>&& lidas,
                                    const std::optional<QSqlError>& falha, QList<QList<QVariantList>>* lidasInicio)
{
    // cut by the watch (enviaPg said so) or found broken
    if (m_lig.perdida() || libpq().PQstatus(conn) == CONNECTION_BAD) {
        m_lig.perde();
        return false;
    }
    if (certo && id != 0) {
        m_lig.defineIdTransacao(id);
        if (lidasInicio)
            *lidasInicio = std::move(lidas);
        return true;
    }
    // what it began undone
    desfazAberta(conn);
    // The BEGIN or a read refused by the server: the posting's failure, told
    // in the server's words as that statement's alone would be (a read kept
    // over a table made again with other fields is prepared again instead).
    if (falha && falha->nativeErrorCode() != QLatin1String("0A000"))
        throw naoGuardado(m_lig.sessao().falhaServidor(*falha));
    if (falha)
        m_lig.guardadas().esqueceTodasNoServidor();
    // the turn taken by another station or the shop moved away: asked again
    // a step at a time
    return false;
}

std::optional<bool> TransaccaoServidor::comecaEmFila(pg_conn* conn, const QList<Leitura>& leituras,
                                                     QList<QList<QVariantList>>* lidasInicio, bool beginRecusado,
                                                     const QList<bool>& recusadas)
{
    // The start's statement and the reads' kept prepared (prepared now,
    // outside the transaction, the first time): a read the server would
    // rather plan for its values goes with its text, one it could not
    // prepare with its values written in.
    GuardadasServidor& guardadas = m_lig.guardadas();
    if (!guardadas.propria(conn, NomeInicio, textoInicio, 1))
        return std::nullopt;
    std::vector<CorridaPg> corridas;
    // each read's values' texts, held until the message is sent
    ValoresPg::Parametros valores;
    for (qsizetype i = 0; i < leituras.size(); ++i) {
        const Leitura& l = leituras.at(i);
        CorridaPg c = guardadas.preparada(conn, l.first, l.second.size());
        if (recusadas.at(i)) {
            // refused by the server in its place (the test hook)
            c = {{}, CanalPg::recusadaPeloGancho(l.first)};
            valores.junta({});
        } else if (c.nome.isEmpty() && c.texto.isEmpty()) {
            c.texto = ValoresPg::comValores(l.first, l.second).toUtf8();
            valores.junta({});
        } else {
            valores.junta(l.second);
        }
        corridas.push_back(std::move(c));
    }
    if (m_lig.perdida() || libpq().PQstatus(conn) != CONNECTION_OK) {
        m_lig.perde();
        return false;
    }
    if (libpq().PQtransactionStatus(conn) != PQTRANS_IDLE || !libpq().PQenterPipelineMode(conn))
        return std::nullopt;
    // BEGIN, the start, the reads, in libpq's pipeline: one message, one
    // answer. The start refused (the turn taken, the shop moved away) makes
    // the server skip the reads.
    const int politica = int(m_lig.driver().driver()->numericalPrecisionPolicy());
    QList<QList<QVariantList>> lidas;
    qsizetype respostas = 0;
    bool falhou = false;
    qint64 id = 0;
    // the first refusal of a statement of the posting's own (its BEGIN, a read)
    std::optional<QSqlError> falha;
    const bool enviada = m_canal.enviaPg(conn, [&] {
        bool enviadas = mandaInicio(conn, beginRecusado) > 0;
        for (size_t i = 0; enviadas && i < corridas.size(); ++i)
            enviadas = corridas[i].envia(conn, valores, qsizetype(i));
        return int(enviadas && libpq().PQpipelineSync(conn));
    }, [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado == PGRES_PIPELINE_SYNC)
            return false;
        if (estado == PGRES_FATAL_ERROR && respostas != 1 && !falha)
            falha = CanalPg::erroInstrucaoPg(r, conn);
        if (respostas == 0) {
            falhou = falhou || estado != PGRES_COMMAND_OK;
        } else if (estado != PGRES_TUPLES_OK) {
            falhou = true;
        } else if (respostas == 1) {
            id = idDoInicio(r);
        } else {
            lidas << LeitorServidor::linhasPg(r, politica);
        }
        ++respostas;
        return false;
    });
    const bool saiu = !m_canal.saiDaFila(conn);
    return inicioLido(conn, saiu && enviada && !falhou && respostas == 2 + leituras.size(), id, std::move(lidas), falha,
                      lidasInicio);
}

bool TransaccaoServidor::retemInicio(const Inicio& inicio)
{
    if (!inicio.retivel || !inicio.leituras.isEmpty())
        return false;
    pg_conn* conn = ligacaoParaUmaIda();
    if (!conn)
        return false;
    // Whatever the server sent the idle connection (its session ended, a
    // notice of a move) is met by the BEGIN sent alone, which tells each
    // case and connects again where it may: the BEGIN held back is sent only
    // on a connection that has nothing to read.
    pollfd f{libpq().PQsocket(conn), POLLIN, 0};
    if (::poll(&f, 1, 0) != 0)
        return false;
    if (!m_lig.guardadas().propria(conn, NomeInicio, textoInicio, 1))
        return false;
    // the test hook asked of it now, as of a BEGIN sent at once; refused,
    // the server refuses it where it goes
    m_lig.retemInicio(m_p.envio->recusa(QStringLiteral("BEGIN")));
    return true;
}

qsizetype TransaccaoServidor::mandaInicio(pg_conn* conn, bool beginRecusado)
{
    const QByteArray espera = QByteArray::number(FilaEscrita::espera());
    const char* valores[] = {espera.constData()};
    const QByteArray begin = beginRecusado ? CanalPg::recusadaPeloGancho(QStringLiteral("BEGIN")) : QByteArray("BEGIN");
    const bool enviados =
        libpq().PQsendQueryParams(conn, begin.constData(), 0, nullptr, nullptr, nullptr, nullptr, 0)
        && libpq().PQsendQueryPrepared(conn, NomeInicio, 1, valores, nullptr, nullptr, 0);
    return enviados ? 2 : 0;
}

void TransaccaoServidor::desimpede()
{
    if (m_lig.inicio() == LigacaoServidor::Inicio::Retido) {
        comecaAgora();
        return;
    }
    if (m_lig.inicio() != LigacaoServidor::Inicio::NaFila || m_p.envio->adiando())
        return;
    const std::optional<LigacaoServidor::InicioNaFila> inicio = m_lig.tomaNaFila();
    if (inicio->recusado)
        comecaDeNovo(inicio->depois);
    else
        m_lig.defineIdTransacao(inicio->id);
}

void TransaccaoServidor::comecaAgora()
{
    const bool recusado = m_lig.tomaRetido();
    const FimEspera fim{*m_p.sessao};
    try {
        // begun as outside the transaction (a connection found gone is made again)
        const EstadoTransaccao::AComecar comecando(m_estado);
        if (!comecaNumaIda({}, nullptr, recusado))
            comecaPassoAPasso(recusado);
    } catch (const Erro& e) {
        // nothing of it begun: the posting refuses its later statements
        // up to its rollback
        perde(e);
        throw;
    }
}

void TransaccaoServidor::comecaDeNovo(const QList<Db::Comando>& depois)
{
    desfazAberta(m_lig.pg());
    try {
        const FimEspera fim{*m_p.sessao};
        const EstadoTransaccao::AComecar comecando(m_estado);
        comecaPassoAPasso();
    } catch (const Erro& e) {
        perde(e);
        throw;
    }
    // answered before whatever comes next (a read, the COMMIT) goes
    if (!depois.isEmpty())
        m_p.envio->execVarias(depois);
}

void TransaccaoServidor::tomaVezServidor()
{
    try {
        tomaVez(
            m_lig.driver(), [this](QSqlQuery& q, const QString& texto) { return m_lig.sessao().execVigiado(q, texto); },
            [this](const QSqlError& f) { return m_lig.sessao().falhaServidor(f); });
    } catch (const Erro& e) {
        if (e.numero() == ErrNo::ErroRedeDisco)
            m_lig.perde();
        throw;
    }
    // the turn taken on a copy the shop has left: refused before anything is stored
    try {
        m_p.sessao->confereMudanca();
    } catch (...) {
        QSqlQuery q(m_p.db.handle());
        m_lig.sessao().execVigiado(q, QStringLiteral("ROLLBACK"));
        throw;
    }
}

void TransaccaoServidor::confirma() { commitServidor(); }

void TransaccaoServidor::commitServidor()
{
    // writes kept back go with the rest of the posting
    m_p.envio->enviaRetidas();
    // a BEGIN still held back: nothing was written, nothing to commit
    if (m_lig.inicio() == LigacaoServidor::Inicio::Retido && !perdida()) {
        m_lig.transaccaoAcabada();
        m_estado.terminada();
        return;
    }
    // The statements sent ahead, whose answers are still to come, end with
    // the COMMIT in the same message when the transaction's id is known
    // already (given with its BEGIN, or asked at their head with the BEGIN
    // itself) and nothing failed: one round trip.
    if (m_p.envio->adiando() && !m_lig.deLeitura() && !perdida()
        && (m_lig.idTransacao() != 0 || m_lig.inicio() == LigacaoServidor::Inicio::NaFila)
        && m_lig.inicio() != LigacaoServidor::Inicio::PorEnviar) {
        // the test hook asked of the COMMIT as it goes: refused by the server there
        commitComAdiadas(m_p.envio->recusa(QStringLiteral("COMMIT")));
        return;
    }
    // the answers of statements sent ahead first: a failure among them is
    // the posting's, which is not committed
    m_p.envio->recolheAdiadas();
    // A posting one of whose steps failed is not committed, as its later
    // statements are not run.
    if (!m_lig.deLeitura())
        confere();
    // a BEGIN sent ahead: its id, or begun again when refused
    desimpede();
    // The transaction's id, taken before the COMMIT: should its answer be
    // lost, the server is asked after it. Only a transaction that wrote has
    // one: asking for it would give one to a read as well, and with it a
    // commit record the server writes to its log and waits for the disk.
    // A read's wrote nothing: none to ask for. Given with the posting's
    // first write when that went through a kept statement; otherwise asked
    // now.
    qint64 id = m_lig.idTransacao();
    if (m_lig.deLeitura())
        id = 0;
    else if (id == 0)
        id = m_p.db.scalar(QStringLiteral("select txid_current_if_assigned()")).toLongLong();
    m_p.envio->gancho(QStringLiteral("COMMIT"));
    // whatever comes back, the transaction is over on the server
    const bool porEnviar = m_lig.inicio() == LigacaoServidor::Inicio::PorEnviar;
    m_lig.transaccaoAcabada();
    m_estado.terminada();
    // a read's BEGIN never sent: nothing to end
    if (porEnviar)
        return;
    confirmaServidor(id);
}

void TransaccaoServidor::commitComAdiadas(bool commitRecusado)
{
    // (the connection as the statements sent ahead have it: asked of the
    // driver, it would read their answers first)
    pg_conn* conn = m_lig.guardadas().ligacao();
    qint64 id = m_lig.idTransacao();
    const std::optional<QSqlError> falha = m_lig.envio().recolheComCommit(commitRecusado);
    // The BEGIN at their head: the id it gave (none when its answer never
    // came); refused, nothing ran, and the posting is begun again a step
    // at a time and its statements sent again.
    const std::optional<LigacaoServidor::InicioNaFila> inicio = m_lig.tomaNaFila();
    if (inicio)
        id = inicio->recusado ? Recusada : inicio->id != 0 ? inicio->id : SemId;
    if (inicio && inicio->recusado && !falha) {
        comecaDeNovo(inicio->depois);
        commitServidor();
        return;
    }
    // One of the statements before the COMMIT refused: the COMMIT was
    // skipped, the transaction is left refusing, undone by its guard as
    // after any failed step.
    if (falha && libpq().PQstatus(conn) == CONNECTION_OK && libpq().PQtransactionStatus(conn) == PQTRANS_INERROR) {
        if (falha->nativeErrorCode() == QLatin1String("0A000"))
            m_lig.guardadas().esqueceTodasNoServidor();
        const Erro e = m_lig.sessao().falhaServidor(*falha);
        verifica(e);
        throw e;
    }
    // whatever came back, the transaction is over on the server
    m_lig.transaccaoAcabada();
    m_estado.terminada();
    respostaDoCommit(id, !falha, falha.value_or(QSqlError()), m_lig.desistiu());
}

void TransaccaoServidor::confirmaServidor(qint64 id)
{
    QSqlQuery q(m_p.db.handle());
    const bool guardado = m_lig.sessao().execVigiado(q, QStringLiteral("COMMIT"));
    // the station gave it up past its limit (the server may still store it)
    const bool desistiu = m_lig.desistiu();
    const QSqlError falha = guardado ? QSqlError() : q.lastError();
    q.finish();
    respostaDoCommit(id, guardado, falha, desistiu);
}

void TransaccaoServidor::respostaDoCommit(qint64 id, bool guardado, QSqlError falha, bool desistiu)
{
    if (guardado) {
        if (!m_perdeResposta || !m_perdeResposta())
            return;
        // the answer lost after the server stored the posting, as when the
        // connection breaks at that moment
        m_p.db.handle().close();
        falha = QSqlError(QStringLiteral("server closed the connection unexpectedly"),
                          QStringLiteral("server closed the connection unexpectedly"), QSqlError::ConnectionError,
                          QStringLiteral("08006"));
    }
    const Erro e = m_p.db.motor().erroNaLigacao(falha, m_p.db.handle());
    // The server answered: it refused the commit (or cancelled it, the
    // station asking) and undid the transaction.
    if (e.numero() != ErrNo::ErroRedeDisco)
        throw desistiu ? m_p.sessao->lembraFalha(SessaoServidor::semResposta(m_p.sessao->limitePosto(), true)) : e;
    m_lig.perde();
    // A transaction that wrote nothing has nothing to lose: whatever became
    // of its COMMIT, the shop's data are as they were.
    if (id == 0)
        return;
    // One whose BEGIN was refused stored nothing; one whose id never came
    // back cannot be asked after.
    QString estado = id == Recusada ? QStringLiteral("aborted") : QString();
    // The COMMIT went out and no answer came back: the server may have
    // stored the posting before the connection broke, or not. A posting
    // told "not stored" that was stored is posted again by the clerk (the
    // stock taken out twice); one told "stored" that was not is lost. So
    // the server is asked, on a new connection, what became of the
    // transaction. The old session may still be ending on the server
    // meanwhile (its transaction in progress): it ends within the time a
    // session may sit inside a transaction (a process frozen, resumed or
    // ended meanwhile). The new connection only asks: the posting's action
    // does nothing more on it.
    if (id > 0) {
        FilaEscrita::avisa(true);
        try {
            m_lig.sessao().religaServidor();
            const auto limite =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(Db::limiteParado() + 5000);
            for (;;) {
                estado = m_p.db.scalar(QStringLiteral("select txid_status(?)"), {id}).toString();
                if (estado != QLatin1String("in progress") || std::chrono::steady_clock::now() > limite)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
        } catch (const Erro&) {
            // the server not there to ask: what the clerk is told is the
            // posting's outcome, not the question's failure
            estado.clear();
            m_p.sessao->esqueceFalhaAccao();
        }
        FilaEscrita::avisa(false);
    }
    if (estado == QLatin1String("committed"))
        return;
    if (estado == QLatin1String("aborted"))
        throw m_p.sessao->lembraFalha(desistiu ? SessaoServidor::semResposta(m_p.sessao->limitePosto(), true)
                                               : lancamentoNaoGuardado(e.descricao()));
    throw m_p.sessao->lembraFalha(desistiu ? SessaoServidor::semRespostaAoGuardar(m_p.sessao->limitePosto())
                                           : lancamentoIncerto(e.descricao()));
}

void TransaccaoServidor::desfaz(QSqlQuery& q)
{
    // a BEGIN held back, or a read's not sent yet: nothing was begun
    const LigacaoServidor::Inicio inicio = m_lig.inicio();
    m_lig.transaccaoAcabada();
    if (inicio != LigacaoServidor::Inicio::Retido && inicio != LigacaoServidor::Inicio::PorEnviar)
        m_p.sessao->corre(q, QStringLiteral("ROLLBACK"));
}

void TransaccaoServidor::verifica(const Erro& falha)
{
    if (profundidade() == 0)
        return;
    // The server refuses every further statement of a transaction that
    // met a failure, up to the rollback of the savepoint around it.
    // A lost connection took the whole transaction with it.
    if (!perdida())
        m_estado.recusadaDesde(falha, m_lig.perdida() ? 1 : profundidade());
    else if (m_lig.perdida())
        m_estado.recusadaDesde(falha, 1);
}

bool TransaccaoServidor::leitura() const { return m_lig.deLeitura(); }

bool TransaccaoServidor::comecaLeitura()
{
    // asked of the test hook as the BEGIN sent at once would be
    m_p.envio->gancho(QStringLiteral("BEGIN"));
    m_lig.inicioPorEnviar({QStringLiteral("BEGIN")});
    m_estado.abertaParaLeitura();
    m_lig.defineDeLeitura(true);
    return true;
}

void TransaccaoServidor::comOInicio(const QString& sql)
{
    if (m_lig.inicio() != LigacaoServidor::Inicio::PorEnviar) {
        m_p.db.exec(sql);
        return;
    }
    // the test hook asked now, as when it is sent alone
    m_p.envio->gancho(sql);
    m_lig.juntaAoInicio(sql);
}

void TransaccaoServidor::enviaInicio()
{
    const QStringList textos = m_lig.tomaPorEnviar();
    if (textos.isEmpty())
        return;
    // The BEGIN as outside any transaction: a connection found gone is made
    // again first. Refused, no transaction is left to end.
    try {
        const EstadoTransaccao::AComecar comecando(m_estado);
        m_lig.envio().execServidor(textos.first(), {}, false);
    } catch (...) {
        m_lig.transaccaoAcabada();
        m_estado.terminada();
        throw;
    }
    for (qsizetype i = 1; i < textos.size(); ++i)
        m_lig.envio().execServidor(textos.at(i), {}, false);
}

void TransaccaoServidor::reenviaInicio(const QStringList& textos)
{
    m_lig.inicioPorEnviar(textos);
    enviaInicio();
}

void TransaccaoServidor::leituraAcabada()
{
    m_lig.transaccaoAcabada();
    m_estado.terminada();
}
