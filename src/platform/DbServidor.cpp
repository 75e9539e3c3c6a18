// The connection's side on the server: the folder's servidor.ini names the
// database; the side files' tables live in schemas of their files' names in
// that one database, so a posting that spans them is one transaction.
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/FilaEscrita.h"
#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/Mudanca.h"
#include "platform/Relogio.h"
#include "platform/Schema.h"
#include "platform/Servidor.h"
#include "platform/Sessao.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/GuardadasServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/PostoServidor.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/TransaccaoServidor.h"
#include "platform/db/TextoInstrucao.h"
#include "platform/db/ValoresPg.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QScopedValueRollback>
#include <QSet>
#include <QThread>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <QSysInfo>
#include <optional>

using namespace TextoInstrucao;
using namespace ValoresPg;

namespace {
// The driver's words for what the server's library was told: a connection
// its state says is broken; and a statement refused, with the server's code,
// from its result `r` (the connection's message when there is none).
QSqlError erroLigacaoPg(pg_conn* conn)
{
    return QSqlError(QStringLiteral("Unable to create query"),
                     QString::fromUtf8(libpq().PQerrorMessage(conn)).trimmed(), QSqlError::ConnectionError,
                     QStringLiteral("08006"));
}

QSqlError erroInstrucaoPg(const PGresult* r, pg_conn* conn)
{
    const char* codigo = r ? libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return QSqlError(QStringLiteral("Unable to create query"),
                     QString::fromUtf8(r ? libpq().PQresultErrorMessage(r) : libpq().PQerrorMessage(conn)).trimmed(),
                     QSqlError::StatementError, QString::fromLatin1(codigo ? codigo : ""));
}

// What a message of `esperadas` statements came to, `falha` the first refusal
// read from its answers: a connection its state says is broken, a message
// that could not be sent, or fewer answers than statements; none when every
// statement was answered.
std::optional<QSqlError> fimDaMensagem(pg_conn* conn, bool enviada, const std::optional<QSqlError>& falha,
                                       qsizetype respostas, qsizetype esperadas)
{
    // The connection's own state tells a broken one, whatever the words.
    if (libpq().PQstatus(conn) == CONNECTION_BAD)
        return erroLigacaoPg(conn);
    if (!enviada && !falha)
        return erroInstrucaoPg(nullptr, conn);
    if (!falha && respostas != esperadas)
        return QSqlError(QStringLiteral("Unable to create query"),
                         QStringLiteral("O servidor respondeu a %1 de %2 instruções").arg(respostas).arg(esperadas),
                         QSqlError::StatementError);
    return falha;
}


}

namespace {
}


Leitor::Leitor(Db& d, pg_result* r) : m_db(d)
{
    m_politica = int(d.handle().driver()->numericalPrecisionPolicy());
    tomaResultado(r);
}

// A statement's result from the server's library as a query of the driver's
// gives it: the whole rows, each value made as the driver makes it.
class ResultadoPg : public QSqlResult {
public:
    ResultadoPg(Db& d, pg_result* r, const QString& sql)
        : QSqlResult(d.handle().driver()), m_l(d, r), m_mudadas(QByteArray(libpq().PQcmdTuples(r)).toInt())
    {
        setQuery(sql);
        setSelect(libpq().PQresultStatus(r) == PGRES_TUPLES_OK);
        setActive(true);
    }

protected:
    QVariant data(int c) override { return m_l.valor(c); }
    bool isNull(int c) override { return m_l.nuloPg(c); }
    bool reset(const QString&) override { return false; }
    bool fetch(int i) override
    {
        if (i < 0 || i >= m_l.m_linhasRes)
            return false;
        m_l.m_linha = i;
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_l.m_linhasRes - 1); }
    int size() override { return isSelect() ? m_l.m_linhasRes : -1; }
    int numRowsAffected() override { return m_mudadas; }
    QSqlRecord record() const override
    {
        QSqlRecord r;
        for (int c = 0; c < m_l.colunas(); ++c)
            r.append(QSqlField(m_l.nome(c)));
        return r;
    }

private:
    Leitor m_l;
    int m_mudadas;
};

QSqlQuery Db::execServidor(const QString& sql, const QVariantList& binds, bool gancho, pg_result** linhas)
{
    esperaLeitor();
    m_p->sessao->confereAccao();
    if (gancho && m_failHook && m_failHook(sql))
        throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + sql);
    // a read's BEGIN still to be sent goes first
    if (transaccaoServidor().inicioPorEnviar())
        transaccaoServidor().enviaInicio();
    m_p->transaccao->confere();
    // the statement with its values written in, made only for a way that sends it so
    std::optional<QString> texto;
    const auto escrito = [&]() -> const QString& {
        if (!texto)
            texto = binds.isEmpty() ? sql : comValores(sql, binds);
        return *texto;
    };
    const bool propria = m_p->transaccao->profundidade() == 0 && escreveTabelaPrincipal(sql);
    // Outside a posting, a statement that finds the connection gone (the
    // server restarted, the network back, while the station sat idle)
    // connects again and runs once more before anything is shown, when
    // running it again stores nothing twice: a read, a setting, or a write
    // in a transaction of its own, which the server undid with the session
    // (its COMMIT, once sent, is asked after instead).
    const bool repete = m_p->transaccao->profundidade() == 0 && (propria || repetivel(sql));
    for (int vez = 0;; ++vez) {
        // Made again, the connection is a new session: a statement that went
        // on from the shop held alone by the old one is not run.
        if (sessaoServidor().semLigacao() && m_p->transaccao->profundidade() == 0) {
            bool tinhaPosse = false;
            try {
                tinhaPosse = sessaoServidor().religaServidor();
            } catch (const Erro& e) {
                // refused: told once, not waited for again in this action
                m_p->sessao->lembraFalha(e);
                throw;
            }
            if (tinhaPosse)
                throw trabalhoPerdido({});
        }
        sessaoServidor().confereObra(sql);
        try {
            const auto corre = [&]() -> QSqlQuery {
                if (propria)
                    return escreveSozinha(sql, binds, escrito());
                if (linhas)
                    return (*linhas = correPg(sql, binds)) ? QSqlQuery() : correServidor(escrito());
                if (pg_result* r = binds.isEmpty() ? nullptr : correPreparadaPg(sql, binds))
                    return QSqlQuery(new ResultadoPg(*this, r, sql));
                return correServidor(escrito());
            };
            QSqlQuery q = corre();
            sessaoServidor().notaObra(sql);
            sessaoServidor().notaAjuste(texto ? *texto : sql);
            guardadasServidor().depoisDe(sql);
            return q;
        } catch (const Erro& e) {
            if (vez > 0 || !repete || !sessaoServidor().semLigacao() || e.numero() != ErrNo::ErroRedeDisco)
                throw;
            // met and mended here: no failure of the action
            m_p->sessao->esqueceFalhaAccao();
        }
    }
}

void Db::emPropria(bool loja, const std::function<void()>& corpo)
{
    // Outside a posting the statements are a transaction of their own, all
    // or nothing: on the shop's tables in the writers' turn, as each of them
    // alone would be. The test hook was asked of the statements given: their
    // transaction's own are not asked again.
    if (m_p->transaccao->profundidade() > 0) {
        corpo();
        return;
    }
    struct SemGancho {
        Db& d;
        std::function<bool(const QString&)> gancho = std::exchange(d.m_failHook, {});
        ~SemGancho() { d.m_failHook = std::move(gancho); }
    };
    std::optional<Transaction> propria;
    {
        const SemGancho sem{*this};
        propria.emplace(*this, loja ? Transaction::Alcance::Ficheiros : Transaction::Alcance::Temporarias);
    }
    corpo();
    const SemGancho sem{*this};
    propria->commit();
}

QList<int> Db::execLoteServidor(const QString& sql, const QList<QVariantList>& colunas)
{
    m_p->sessao->confereAccao();
    m_p->transaccao->confere();
    const qsizetype linhas = colunas.isEmpty() ? 0 : colunas.first().size();
    if (linhas == 0)
        return {};
    // a work table written before the connection was made again is not
    // added to as if it still held its rows
    sessaoServidor().confereObra(sql);
    // A row a statement is a round trip a row: the rows' statements go many
    // to a message instead, which the server runs one after another as it
    // would run them one at a time, each with its own figure, stopping at the
    // first that fails. The values are the same literals a statement alone
    // gets, so the server reads them as the same types. An insert of bound
    // values goes as inserts of many rows: the server coerces every row's
    // values to the fields' types as for one row, and plans each once.
    constexpr int PorInsercao = 500;
    constexpr qsizetype PorMensagem = 1 << 20;
    const QString grupo = insercaoMultipla(sql, colunas.size(), 1);
    const QString inicio = grupo.isEmpty() ? QString() : insercaoMultipla(sql, colunas.size(), 0);
    const QString umaLinha = grupo.mid(inicio.size());
    QList<int> mudadas;
    mudadas.reserve(linhas);
    QStringList textos;
    QList<int> porTexto;
    qsizetype tamanho = 0;
    auto envia = [&] {
        if (textos.isEmpty())
            return;
        const QList<int> feitas = correVarias(textos);
        for (qsizetype t = 0; t < textos.size(); ++t) {
            // an insert of many rows adds one for each, or fails whole
            if (porTexto.at(t) > 1)
                mudadas.insert(mudadas.size(), porTexto.at(t), 1);
            else
                mudadas << feitas.at(t);
        }
        textos.clear();
        porTexto.clear();
        tamanho = 0;
    };
    QVariantList valores;
    emPropria(escreveTabelaPrincipal(sql), [&] {
        for (qsizetype i = 0; i < linhas;) {
            const qsizetype ate = umaLinha.isEmpty() ? i + 1 : std::min(linhas, i + PorInsercao);
            QString texto = inicio;
            for (qsizetype l = i; l < ate; ++l) {
                valores.clear();
                for (const QVariantList& coluna : colunas)
                    valores << coluna.at(l);
                if (umaLinha.isEmpty()) {
                    texto = comValores(sql, valores);
                } else {
                    if (l > i)
                        texto += QStringLiteral(", ");
                    texto += comValores(umaLinha, valores);
                }
            }
            tamanho += texto.size();
            textos << texto;
            porTexto << int(ate - i);
            i = ate;
            if (tamanho >= PorMensagem)
                envia();
        }
        envia();
    });
    sessaoServidor().notaObra(sql);
    return mudadas;
}

QSqlQuery Db::leServidor(const QString& sql, const QVariantList& binds, pg_result*& linhas)
{
    linhas = nullptr;
    QSqlQuery q = execServidor(sql, binds, true, &linhas);
    if (linhas ? libpq().PQresultStatus(linhas) == PGRES_TUPLES_OK : q.isSelect()) {
        try {
            m_p->sessao->confereLeitura();
        } catch (...) {
            libpq().PQclear(std::exchange(linhas, nullptr));
            throw;
        }
    }
    return q;
}

bool Db::enviaPg(pg_conn* conn, const QString& texto, const std::function<bool(pg_result*)>& cada)
{
    const QByteArray utf8 = texto.toUtf8();
    return enviaPg(conn, [&] { return libpq().PQsendQuery(conn, utf8.constData()); }, cada);
}

bool Db::enviaPg(pg_conn* conn, const std::function<int()>& envia, const std::function<bool(pg_result*)>& cada)
{
    sessaoServidor().vigia().arma(conn, m_p->sessao->limitePosto());
    const int enviada = envia();
    // Statements sent in a row (libpq's pipeline): each one's results end
    // with nothing, and the sync's closes them all.
    const bool emFila = libpq().PQpipelineStatus(conn) != PQ_PIPELINE_OFF;
    while (enviada) {
        PGresult* r = libpq().PQgetResult(conn);
        if (!r) {
            if (emFila && libpq().PQstatus(conn) == CONNECTION_OK)
                continue;
            break;
        }
        const bool fim = libpq().PQresultStatus(r) == PGRES_PIPELINE_SYNC;
        if (!cada(r))
            libpq().PQclear(r);
        if (fim)
            break;
    }
    sessaoServidor().desarmaVigia();
    return enviada != 0;
}

pg_result* Db::umResultadoPg(pg_conn* conn, const std::function<int()>& envia)
{
    PGresult* r = nullptr;
    // one statement, one result (the rest, if any, read to free the connection)
    enviaPg(conn, envia, [&r](PGresult* p) {
        if (r)
            return false;
        r = p;
        return true;
    });
    return r;
}

void Db::confereResultadoPg(pg_conn* conn, pg_result* r)
{
    const ExecStatusType estado = r ? libpq().PQresultStatus(r) : PGRES_FATAL_ERROR;
    std::optional<QSqlError> falha;
    // The connection's own state tells a broken one, whatever the words.
    if (libpq().PQstatus(conn) == CONNECTION_BAD)
        falha = erroLigacaoPg(conn);
    else if (estado != PGRES_TUPLES_OK && estado != PGRES_COMMAND_OK)
        falha = erroInstrucaoPg(r, conn);
    if (falha) {
        libpq().PQclear(r);
        const Erro e = sessaoServidor().falhaServidor(*falha);
        m_p->transaccao->verifica(e);
        throw e;
    }
}

bool Db::simplesPg(pg_conn* conn, const char* texto)
{
    bool certa = true;
    const bool enviada = enviaPg(conn, [&] { return libpq().PQsendQuery(conn, texto); }, [&](PGresult* r) {
        certa = certa && libpq().PQresultStatus(r) == PGRES_COMMAND_OK;
        return false;
    });
    return enviada && certa && libpq().PQstatus(conn) == CONNECTION_OK;
}

pg_result* Db::correPg(const QString& sql, const QVariantList& binds)
{
    if (PGresult* r = binds.isEmpty() ? nullptr : correPreparadaPg(sql, binds))
        return r;
    pg_conn* conn = ligacaoPg(handle().driver());
    // a read of the driver's still being answered: the driver waits for it
    if (!conn || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    const QByteArray texto = (binds.isEmpty() ? sql : comValores(sql, binds)).toUtf8();
    PGresult* r = umResultadoPg(conn, [&] { return libpq().PQsendQuery(conn, texto.constData()); });
    confereResultadoPg(conn, r);
    return r;
}

namespace {

}

pg_result* Db::correPreparadaPg(const QString& sql, const QVariantList& binds)
{
    pg_conn* conn = ligacaoPg(handle().driver());
    if (!conn || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    std::vector<QByteArray> textos;
    const std::vector<const char*> valores = parametros(binds, textos);
    for (int vez = 0;; ++vez) {
        const CorridaPg corrida = guardadasServidor().preparada(conn, sql, binds.size());
        const QByteArray& nome = corrida.nome;
        if (nome.isEmpty())
            return nullptr;
        const auto envia = [&] { return corrida.envia(conn, valores); };
        // A posting's first write asks for the transaction's id in the same
        // round trip (the server gives it one with the write), which its
        // COMMIT needs should the answer be lost.
        PGresult* r = nullptr;
        if (m_p->transaccao->profundidade() > 0 && !m_p->transaccao->leitura() && transaccaoServidor().idTransacao() == 0 && escreveLinhas(sql)
            && libpq().PQenterPipelineMode(conn)) {
            enviaPg(conn, [&] {
                return envia()
                       && libpq().PQsendQueryParams(conn, "select txid_current_if_assigned()", 0, nullptr, nullptr,
                                                    nullptr, nullptr, 0)
                       && libpq().PQpipelineSync(conn);
            }, [&](PGresult* p) {
                if (!r && libpq().PQresultStatus(p) != PGRES_PIPELINE_SYNC) {
                    r = p;
                    return true;
                }
                if (libpq().PQresultStatus(p) == PGRES_TUPLES_OK && libpq().PQntuples(p) == 1
                    && libpq().PQnfields(p) == 1 && !libpq().PQgetisnull(p, 0, 0))
                    transaccaoServidor().defineIdTransacao(QByteArray(libpq().PQgetvalue(p, 0, 0)).toLongLong());
                return false;
            });
            libpq().PQexitPipelineMode(conn);
        } else {
            r = umResultadoPg(conn, envia);
        }
        const char* codigo = r && libpq().PQresultStatus(r) == PGRES_FATAL_ERROR
                                 ? libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE)
                                 : nullptr;
        // The statement kept over a table made again with other fields
        // (by another station, or by ways that do not tell): prepared again.
        // Refused outside a transaction it undid nothing and runs once more.
        if (codigo && qstrcmp(codigo, "0A000") == 0 && libpq().PQstatus(conn) == CONNECTION_OK) {
            guardadasServidor().esquece(sql, nome);
            if (vez == 0 && m_p->transaccao->profundidade() == 0 && libpq().PQtransactionStatus(conn) == PQTRANS_IDLE) {
                libpq().PQclear(r);
                continue;
            }
        }
        confereResultadoPg(conn, r);
        return r;
    }
}

QList<int> Db::execVariasServidor(const QList<Comando>& instrucoes)
{
    m_p->sessao->confereAccao();
    m_p->transaccao->confere();
    if (instrucoes.isEmpty())
        return {};
    confereVarias(instrucoes);
    // A statement that matters only when the one before changed no row
    // finds so itself: it goes with the others, one round trip for them
    // all, instead of waiting for that one's answer.
    QList<int> feitas;
    QList<const Comando*> comandos;
    comandos.reserve(instrucoes.size());
    for (const Comando& i : instrucoes)
        comandos << &i;
    emPropria(m_p->transaccao->profundidade() == 0 && std::any_of(instrucoes.cbegin(), instrucoes.cend(),
                                          [](const Comando& i) { return escreveTabelaPrincipal(i.sql); }),
              [&] { feitas = correVarias({}, comandos); });
    for (const Comando& i : instrucoes)
        sessaoServidor().notaObra(i.sql);
    return feitas;
}

void Db::confereVarias(const QList<Comando>& instrucoes)
{
    // as exec() would ask and check each
    for (const Comando& i : instrucoes) {
        if (m_failHook && m_failHook(i.sql))
            throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + i.sql);
        sessaoServidor().confereObra(i.sql);
    }
}

bool Db::adiaServidor(const QList<Comando>& instrucoes)
{
    m_p->transaccao->confere();
    if (instrucoes.isEmpty() || sessaoServidor().semLigacao() || m_p->sessao->falhaAccao())
        return false;
    // The statements kept prepared on this very connection, none due to be
    // prepared afresh (that goes the ordinary way, its answer awaited).
    pg_conn* conn = guardadasServidor().ligacao();
    if (!conn || libpq().PQstatus(conn) != CONNECTION_OK)
        return false;
    if (!m_adiando
        && (ligacaoPg(QSqlDatabase::database(m_p->sessao->nome(), false).driver()) != conn
            || libpq().PQtransactionStatus(conn) != PQTRANS_INTRANS))
        return false;
    for (const Comando& c : instrucoes)
        if (!guardadasServidor().pronta(c.sql, c.valores.size()))
            return false;
    confereVarias(instrucoes);
    if (!m_adiando) {
        if (!libpq().PQenterPipelineMode(conn))
            return false;
        m_adiando = true;
        // any other use of the connection reads their answers first
        m_leitorAparte = [this] { recolheAdiadas(); };
    }
    sessaoServidor().vigia().arma(conn, m_p->sessao->limitePosto());
    bool enviadas = true;
    std::vector<QByteArray> guardados;
    for (const Comando& c : instrucoes) {
        const CorridaPg corrida = guardadasServidor().conta(c.sql);
        const std::vector<const char*> valores = parametros(c.valores, guardados);
        enviadas = corrida.envia(conn, valores);
        if (!enviadas)
            break;
        ++m_porLer;
    }
    sessaoServidor().desarmaVigia();
    // the answers that have come read now, so that they never pile up
    if (enviadas)
        leAdiadas(conn);
    if (!enviadas || m_falhaAdiada || libpq().PQstatus(conn) != CONNECTION_OK)
        recolheAdiadas();
    for (const Comando& i : instrucoes)
        if (guardadasServidor().tocaObra(i.sql))
            sessaoServidor().notaObra(i.sql);
    return true;
}

void Db::leAdiadas(pg_conn* conn)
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
            m_falhaAdiada = erroInstrucaoPg(r, conn);
        libpq().PQclear(r);
    }
}

void Db::recolheAdiadas()
{
    if (!m_adiando)
        return;
    m_adiando = false;
    m_leitorAparte = {};
    pg_conn* conn = guardadasServidor().ligacao();
    std::optional<QSqlError> falha = std::exchange(m_falhaAdiada, {});
    const bool enviada = enviaPg(conn, [&] { return libpq().PQpipelineSync(conn); }, [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK && estado != PGRES_PIPELINE_ABORTED
            && estado != PGRES_PIPELINE_SYNC && !falha)
            falha = erroInstrucaoPg(r, conn);
        return false;
    });
    libpq().PQexitPipelineMode(conn);
    m_porLer = 0;
    falha = fimDaMensagem(conn, enviada, falha, 0, 0);
    if (!falha)
        return;
    // kept over a table made again with other fields: prepared again next time
    if (falha->nativeErrorCode() == QLatin1String("0A000"))
        guardadasServidor().esqueceTodasNoServidor();
    const Erro e = sessaoServidor().falhaServidor(*falha);
    m_p->transaccao->verifica(e);
    throw e;
}

QList<int> Db::correVarias(const QStringList& textos, const QList<const Comando*>& comandos)
{
    if (!textos.isEmpty() || comandos.isEmpty())
        return correVarias(textos.size(), comandos, [&](qsizetype k) { return textos.at(k); });
    // Given as statements with their values: a statement's values are
    // written into its text only where it goes so.
    return correVarias(comandos.size(), comandos, [&](qsizetype k) {
        const Comando* c = comandos.at(k);
        return c->valores.isEmpty() ? c->sql : comValores(c->sql, c->valores);
    });
}

QList<int> Db::correVarias(qsizetype n, const QList<const Comando*>& comandos,
                           const std::function<QString(qsizetype)>& texto)
{
    pg_conn* conn = ligacaoPg(handle().driver());
    QList<int> feitas;
    if (!conn || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        // a read of the driver's still being answered: each statement
        // through the driver, which waits for it
        for (qsizetype k = 0; k < n; ++k)
            feitas << correServidor(texto(k)).numRowsAffected();
        return feitas;
    }
    // Those the server keeps prepared go as such, in a row with the others
    // (each alone, with its values written in): one round trip still, run
    // as one message's statements are, stopping at the first that fails.
    QList<CorridaPg> corridas;
    bool preparadas = false, sos = true;
    for (const Comando* c : comandos) {
        corridas << guardadasServidor().preparada(conn, c->sql, c->valores.size());
        preparadas = preparadas || !corridas.constLast().nome.isEmpty();
        sos = sos && (!corridas.constLast().nome.isEmpty() || !c->sql.contains(QLatin1Char(';')));
    }
    std::optional<QSqlError> falha;
    const auto cada = [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK)
            feitas << QByteArray(libpq().PQcmdTuples(r)).toInt();
        else if (estado != PGRES_PIPELINE_ABORTED && estado != PGRES_PIPELINE_SYNC && !falha)
            falha = erroInstrucaoPg(r, conn);
        return false;
    };
    bool enviada = false;
    if (preparadas && sos && comandos.size() == n && libpq().PQenterPipelineMode(conn)) {
        enviada = enviaPg(conn, [&] {
            for (qsizetype k = 0; k < n; ++k) {
                std::vector<QByteArray> guardados;
                const std::vector<const char*> valores = parametros(comandos.at(k)->valores, guardados);
                const int posta = corridas.at(k).nome.isEmpty()
                                      ? libpq().PQsendQueryParams(conn, texto(k).toUtf8().constData(), 0, nullptr,
                                                                  nullptr, nullptr, nullptr, 0)
                                      : corridas.at(k).envia(conn, valores);
                if (!posta)
                    return 0;
            }
            return libpq().PQpipelineSync(conn);
        }, cada);
        libpq().PQexitPipelineMode(conn);
    } else {
        QStringList todos;
        todos.reserve(n);
        for (qsizetype k = 0; k < n; ++k)
            todos << texto(k);
        enviada = enviaPg(conn, todos.join(QStringLiteral(";\n")), cada);
    }
    falha = fimDaMensagem(conn, enviada, falha, feitas.size(), n);
    // kept over a table made again with other fields: prepared again next time
    if (falha && falha->nativeErrorCode() == QLatin1String("0A000"))
        for (qsizetype k = 0; k < corridas.size(); ++k)
            if (!corridas.at(k).nome.isEmpty())
                guardadasServidor().esqueceGuardada(comandos.at(k)->sql, corridas.at(k).nome);
    if (falha) {
        const Erro e = sessaoServidor().falhaServidor(*falha);
        m_p->transaccao->verifica(e);
        throw e;
    }
    return feitas;
}

QSqlQuery Db::correServidor(const QString& texto)
{
    // The rows come whole: a query still being read leaves the connection
    // free for the statements a loop over it runs.
    QSqlQuery q(handle());
    if (!sessaoServidor().execVigiado(q, texto)) {
        const Erro e = sessaoServidor().falhaServidor(q.lastError());
        q.finish();
        m_p->transaccao->verifica(e);
        throw e;
    }
    return q;
}

QSqlQuery Db::escreveSozinha(const QString& sql, const QVariantList& binds, const QString& texto)
{
    QSqlQuery inicio(handle());
    if (!sessaoServidor().execVigiado(inicio, QStringLiteral("BEGIN")))
        throw sessaoServidor().falhaServidor(inicio.lastError());
    transaccaoServidor().tomaVezServidor();
    QSqlQuery q(handle());
    std::optional<qint64> id;
    // kept prepared, or with its values written in
    pg_result* r = nullptr;
    try {
        r = binds.isEmpty() ? nullptr : correPreparadaPg(sql, binds);
    } catch (const Erro&) {
        QSqlQuery fim(handle());
        sessaoServidor().execVigiado(fim, QStringLiteral("ROLLBACK"));
        throw;
    }
    if (r)
        q = QSqlQuery(new ResultadoPg(*this, r, sql));
    if (r || sessaoServidor().execVigiado(q, texto)) {
        QSqlQuery t(handle());
        if (sessaoServidor().execVigiado(t, QStringLiteral("select txid_current_if_assigned()")) && t.next())
            id = t.value(0).isNull() ? 0 : t.value(0).toLongLong();
        else
            q = t;
    }
    if (!id) {
        const Erro e = sessaoServidor().falhaServidor(q.lastError());
        q.finish();
        QSqlQuery fim(handle());
        sessaoServidor().execVigiado(fim, QStringLiteral("ROLLBACK"));
        throw e;
    }
    transaccaoServidor().confirmaServidor(*id);
    return q;
}

pg_result* Db::fimDoInicioPg(pg_conn* conn, const std::optional<QSqlError>& falha, pg_result* linhas,
                             const QStringList& textos, qsizetype inicio, qsizetype respostas)
{
    if (!falha)
        return linhas;
    libpq().PQclear(linhas);
    // Found gone before the BEGIN was answered, as a BEGIN sent alone would
    // find it: the connection made again, and the read begun afresh a
    // statement at a time (a server the station gave up on is not asked
    // again at once).
    if (inicio > 0 && respostas == 0 && !sessaoServidor().desistiu() && libpq().PQstatus(conn) == CONNECTION_BAD) {
        sessaoServidor().perdeLigacao();
        transaccaoServidor().reenviaInicio(textos.mid(0, inicio));
        return nullptr;
    }
    const Erro e = sessaoServidor().falhaServidor(*falha);
    m_p->transaccao->verifica(e);
    throw e;
}

pg_result* Db::abreCursorPg(const QString& declaracao, const QVariantList& binds, const QString& busca)
{
    pg_conn* conn = ligacaoPg(handle().driver());
    // A connection found gone, a posting's failure met, a read of the
    // driver's still being answered: a statement at a time.
    if (m_p->transaccao->perdida() || sessaoServidor().semLigacao() || m_p->sessao->falhaAccao() || !conn || libpq().PQstatus(conn) != CONNECTION_OK
        || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        transaccaoServidor().enviaInicio();
        return nullptr;
    }
    // the test hook asked of each, as when sent alone
    for (const QString& s : {declaracao, busca})
        if (m_failHook && m_failHook(s))
            throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + s);
    sessaoServidor().confereObra(declaracao);
    QStringList textos = transaccaoServidor().tomaInicio();
    const qsizetype inicio = textos.size();
    textos << (binds.isEmpty() ? declaracao : comValores(declaracao, binds)) << busca;
    // The server runs a message's statements in turn, stopping at the first
    // that fails; the BEGIN's transaction goes on after it.
    PGresult* linhas = nullptr;
    qsizetype respostas = 0;
    std::optional<QSqlError> falha;
    const bool enviada = enviaPg(conn, textos.join(QStringLiteral(";\n")), [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
            if (!falha)
                falha = erroInstrucaoPg(r, conn);
            return false;
        }
        if (++respostas < textos.size())
            return false;
        libpq().PQclear(linhas);
        linhas = r;
        return true;
    });
    return fimDoInicioPg(conn, fimDaMensagem(conn, enviada, falha, respostas, textos.size()), linhas, textos, inicio,
                         respostas);
}

pg_result* Db::abreListagemPg(const QString& sql, const QVariantList& binds, FimLeitura& fim)
{
    pg_conn* conn = ligacaoPg(handle().driver());
    // A connection found gone, a posting's failure met, a read of the
    // driver's still being answered: the read's start sent first (which
    // connects again), then through a cursor when it is still so.
    const auto pronta = [&] {
        return !m_p->transaccao->perdida() && !sessaoServidor().semLigacao() && !m_p->sessao->falhaAccao() && conn && libpq().PQstatus(conn) == CONNECTION_OK
               && libpq().PQtransactionStatus(conn) != PQTRANS_ACTIVE;
    };
    if (!pronta()) {
        transaccaoServidor().enviaInicio();
        conn = ligacaoPg(handle().driver());
        if (!pronta())
            return nullptr;
    }
    // the test hook asked of the query, as when sent alone
    if (m_failHook && m_failHook(sql))
        throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: ") + sql);
    sessaoServidor().confereObra(sql);
    QStringList textos = transaccaoServidor().tomaInicio();
    const qsizetype inicio = textos.size();
    textos << (binds.isEmpty() ? sql : comValores(sql, binds));
    // the read's own transaction ends as its query does, in the same message
    fim = {};
    if (inicio > 0 && m_p->transaccao->leitura()) {
        if (m_failHook && m_failHook(QStringLiteral("COMMIT")))
            fim.recusa = Erro(ErrNo::RegistoBloqueado, QStringLiteral("falha provocada: COMMIT"));
        else
            textos << QStringLiteral("COMMIT");
        fim.comCommit = !fim.recusa;
    }
    const QByteArray texto = textos.join(QStringLiteral(";\n")).toUtf8();
    // The statements before the query answered whole; the query's first
    // row, or its end, taken, its other rows (and its COMMIT) left to come.
    PGresult* linhas = nullptr;
    qsizetype respostas = 0;
    std::optional<QSqlError> falha;
    sessaoServidor().vigia().arma(conn, m_p->sessao->limitePosto());
    const bool enviada = libpq().PQsendQuery(conn, texto.constData());
    if (enviada)
        libpq().PQsetSingleRowMode(conn);
    while (enviada) {
        PGresult* r = libpq().PQgetResult(conn);
        if (!r)
            break;
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado == PGRES_SINGLE_TUPLE && !falha) {
            linhas = r;
            respostas = textos.size();
            break;
        }
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
            if (!falha)
                falha = erroInstrucaoPg(r, conn);
        } else if (respostas++ == inicio) {
            // the query's end, without rows
            libpq().PQclear(std::exchange(linhas, r));
            continue;
        }
        libpq().PQclear(r);
    }
    sessaoServidor().desarmaVigia();
    return fimDoInicioPg(conn, fimDaMensagem(conn, enviada, falha, respostas, textos.size()), linhas, textos, inicio,
                         respostas);
}
