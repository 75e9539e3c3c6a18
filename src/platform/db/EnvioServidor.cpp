#include "platform/db/EnvioServidor.h"

#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/db/DbLeitura.h"
#include "platform/db/DbSessao.h"
#include "platform/db/GuardadasServidor.h"
#include "platform/db/LigacaoServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/ResultadoPg.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/TextoInstrucao.h"
#include "platform/db/TransaccaoServidor.h"
#include "platform/db/ValoresPg.h"

#include <algorithm>

using namespace TextoInstrucao;
using namespace ValoresPg;

EnvioServidor::EnvioServidor(PartesDb& p, LigacaoServidor& l) : DbEnvio(p), m_lig(l), m_canal(p, l), m_adiadas(p, l) {}

EnvioServidor::~EnvioServidor() = default;

SessaoServidor& EnvioServidor::sessao() const { return m_lig.sessao(); }

GuardadasServidor& EnvioServidor::guardadas() const { return m_lig.guardadas(); }

QSqlQuery EnvioServidor::executa(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = execServidor(sql, binds);
    if (q.isSelect())
        m_p.sessao->confereLeitura();
    return q;
}

QSqlQuery EnvioServidor::execServidor(const QString& sql, const QVariantList& binds, bool gancho, pg_result** linhas)
{
    desimpede();
    m_p.sessao->confereAccao();
    if (gancho)
        DbEnvio::gancho(sql);
    // a read's BEGIN still to be sent goes first
    if (m_lig.inicio() == LigacaoServidor::Inicio::PorEnviar)
        m_lig.transaccao().enviaInicio();
    m_p.transaccao->confere();
    // the statement with its values written in, made only for a way that sends it so
    std::optional<QString> texto;
    const auto escrito = [&]() -> const QString& {
        if (!texto)
            texto = binds.isEmpty() ? sql : comValores(sql, binds);
        return *texto;
    };
    const bool propria = m_p.transaccao->profundidade() == 0 && escreveTabelaPrincipal(sql);
    // Outside a posting, a statement that finds the connection gone (the
    // server restarted, the network back, while the station sat idle)
    // connects again and runs once more before anything is shown, when
    // running it again stores nothing twice: a read, a setting, or a write
    // in a transaction of its own, which the server undid with the session
    // (its COMMIT, once sent, is asked after instead).
    const bool repete = m_p.transaccao->profundidade() == 0 && (propria || repetivel(sql));
    for (int vez = 0;; ++vez) {
        // Made again, the connection is a new session: a statement that went
        // on from the shop held alone by the old one is not run.
        if (m_lig.perdida() && m_p.transaccao->profundidade() == 0) {
            bool tinhaPosse = false;
            try {
                tinhaPosse = sessao().religaServidor();
            } catch (const Erro& e) {
                // refused: told once, not waited for again in this action
                m_p.sessao->lembraFalha(e);
                throw;
            }
            if (tinhaPosse)
                throw trabalhoPerdido({});
        }
        sessao().confereObra(sql);
        try {
            const auto corre = [&]() -> QSqlQuery {
                if (propria)
                    return escreveSozinha(sql, binds, escrito());
                if (linhas)
                    return (*linhas = correPg(sql, binds)) ? QSqlQuery() : correServidor(escrito());
                if (pg_result* r = binds.isEmpty() ? nullptr : correPreparadaPg(sql, binds))
                    return consultaDoResultado(m_p, m_lig, r, sql);
                return correServidor(escrito());
            };
            QSqlQuery q = corre();
            sessao().notaObra(sql);
            sessao().notaAjuste(texto ? *texto : sql);
            guardadas().depoisDe(sql);
            return q;
        } catch (const Erro& e) {
            if (vez > 0 || !repete || !m_lig.perdida() || e.numero() != ErrNo::ErroRedeDisco)
                throw;
            // met and mended here: no failure of the action
            m_p.sessao->esqueceFalhaAccao();
        }
    }
}

void EnvioServidor::emPropria(bool loja, const std::function<void()>& corpo)
{
    // Outside a posting the statements are a transaction of their own, all
    // or nothing: on the shop's tables in the writers' turn, as each of them
    // alone would be. The test hook was asked of the statements given: their
    // transaction's own are not asked again.
    if (m_p.transaccao->profundidade() > 0) {
        corpo();
        return;
    }
    std::optional<Transaction> propria;
    {
        const SemGancho sem(*this);
        propria.emplace(m_p.db, loja ? Transaction::Alcance::Ficheiros : Transaction::Alcance::Temporarias);
    }
    corpo();
    const SemGancho sem(*this);
    propria->commit();
}

QList<int> EnvioServidor::lote(const QString& sql, const QList<QVariantList>& colunas)
{
    // the hook asked once, of the statement as given
    gancho(sql);
    return execLoteServidor(sql, colunas);
}

QList<int> EnvioServidor::execLoteServidor(const QString& sql, const QList<QVariantList>& colunas)
{
    m_p.sessao->confereAccao();
    m_p.transaccao->confere();
    const qsizetype linhas = colunas.isEmpty() ? 0 : colunas.first().size();
    if (linhas == 0)
        return {};
    // a work table written before the connection was made again is not
    // added to as if it still held its rows
    sessao().confereObra(sql);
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
    sessao().notaObra(sql);
    return mudadas;
}

void EnvioServidor::enviaVarias(const QList<Db::Comando>& instrucoes)
{
    // inside a posting on the server, with no listing's read under way and
    // none of a read's transaction
    if (m_p.transaccao->profundidade() == 0 || m_p.transaccao->leitura() || m_p.leitura->aparte()) {
        execVarias(instrucoes);
        return;
    }
    if (m_adiadas.adia(instrucoes))
        return;
    // Statements still to be prepared (new, or due to be prepared afresh)
    // go the ordinary way, their answers awaited. In a long list of others
    // ready, each run of them goes so alone, and those between are sent
    // ahead all the same: every statement of the list the ordinary way costs
    // the station more than the round trips each such run adds (at least
    // two: the answers sent ahead read, its own), unless it stands among
    // few others. A statement met again after its run the ordinary way is
    // ready by then.
    constexpr qsizetype ProntasPorIda = 32;
    std::vector<bool> prontas(size_t(instrucoes.size()));
    std::vector<const QString*> aPreparar;
    qsizetype nProntas = 0, corridas = 0;
    for (qsizetype i = 0; i < instrucoes.size(); ++i) {
        const Db::Comando& c = instrucoes.at(i);
        bool pronta = guardadas().pronta(c.sql, c.valores.size());
        if (!pronta) {
            pronta = std::any_of(aPreparar.cbegin(), aPreparar.cend(), [&](const QString* t) { return *t == c.sql; });
            if (!pronta)
                aPreparar.push_back(&c.sql);
        }
        prontas[size_t(i)] = pronta;
        if (pronta)
            ++nProntas;
        else if (i == 0 || prontas[size_t(i - 1)])
            ++corridas;
    }
    if (corridas == 0 || nProntas < ProntasPorIda * corridas) {
        execVarias(instrucoes);
        return;
    }
    for (qsizetype de = 0; de < instrucoes.size();) {
        const bool pronta = prontas[size_t(de)];
        qsizetype ate = de + 1;
        while (ate < instrucoes.size() && prontas[size_t(ate)] == pronta)
            ++ate;
        const QList<Db::Comando> parte = instrucoes.mid(de, ate - de);
        if (!pronta) {
            execVarias(parte);
        } else if (!m_adiadas.adia(parte)) {
            execVarias(instrucoes.mid(de));
            return;
        }
        de = ate;
    }
}

QList<int> EnvioServidor::varias(const QList<Db::Comando>& instrucoes)
{
    m_p.sessao->confereAccao();
    m_p.transaccao->confere();
    if (instrucoes.isEmpty())
        return {};
    confereVarias(instrucoes);
    // A statement that matters only when the one before changed no row
    // finds so itself: it goes with the others, one round trip for them
    // all, instead of waiting for that one's answer.
    QList<int> feitas;
    QList<const Db::Comando*> comandos;
    comandos.reserve(instrucoes.size());
    for (const Db::Comando& i : instrucoes)
        comandos << &i;
    emPropria(m_p.transaccao->profundidade() == 0
                  && std::any_of(instrucoes.cbegin(), instrucoes.cend(),
                                 [](const Db::Comando& i) { return escreveTabelaPrincipal(i.sql); }),
              [&] { feitas = correVarias({}, comandos); });
    for (const Db::Comando& i : instrucoes)
        sessao().notaObra(i.sql);
    return feitas;
}

QList<int> EnvioServidor::correVarias(const QStringList& textos, const QList<const Db::Comando*>& comandos)
{
    if (!textos.isEmpty() || comandos.isEmpty())
        return correVarias(textos.size(), comandos, [&](qsizetype k) { return textos.at(k); });
    // Given as statements with their values: a statement's values are
    // written into its text only where it goes so.
    return correVarias(comandos.size(), comandos, [&](qsizetype k) {
        const Db::Comando* c = comandos.at(k);
        return c->valores.isEmpty() ? c->sql : comValores(c->sql, c->valores);
    });
}

QList<int> EnvioServidor::correVarias(qsizetype n, const QList<const Db::Comando*>& comandos,
                           const std::function<QString(qsizetype)>& texto)
{
    pg_conn* conn = m_lig.pg();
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
    for (const Db::Comando* c : comandos) {
        corridas << guardadas().preparada(conn, c->sql, c->valores.size());
        preparadas = preparadas || !corridas.constLast().nome.isEmpty();
        sos = sos && (!corridas.constLast().nome.isEmpty() || !c->sql.contains(QLatin1Char(';')));
    }
    std::optional<QSqlError> falha;
    const auto cada = [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado == PGRES_COMMAND_OK || estado == PGRES_TUPLES_OK)
            feitas << QByteArray(libpq().PQcmdTuples(r)).toInt();
        else if (estado != PGRES_PIPELINE_ABORTED && estado != PGRES_PIPELINE_SYNC && !falha)
            falha = CanalPg::erroInstrucaoPg(r, conn);
        return false;
    };
    bool enviada = false;
    std::optional<QSqlError> fora;
    if (preparadas && sos && comandos.size() == n) {
        // each statement's values or text made first (a text the server
        // cannot take is refused there): nothing but the sending in the
        // pipeline, under the watch
        Parametros valores;
        std::vector<QByteArray> textos(static_cast<size_t>(n));
        for (qsizetype k = 0; k < n; ++k) {
            if (corridas.at(k).nome.isEmpty()) {
                textos[size_t(k)] = texto(k).toUtf8();
                valores.junta({});
            } else {
                valores.junta(comandos.at(k)->valores);
            }
        }
        if (libpq().PQenterPipelineMode(conn)) {
            enviada = m_canal.enviaPg(conn, [&] {
                for (qsizetype k = 0; k < n; ++k) {
                    const int posta = corridas.at(k).nome.isEmpty()
                                          ? libpq().PQsendQueryParams(conn, textos[size_t(k)].constData(), 0, nullptr,
                                                                      nullptr, nullptr, nullptr, 0)
                                          : corridas.at(k).envia(conn, valores, k);
                    if (!posta)
                        return 0;
                }
                return libpq().PQpipelineSync(conn);
            }, cada);
            fora = m_canal.saiDaFila(conn);
        } else {
            preparadas = false;
        }
    }
    if (fora) {
        falha = fora;
    } else if (!(preparadas && sos && comandos.size() == n)) {
        QStringList todos;
        todos.reserve(n);
        for (qsizetype k = 0; k < n; ++k)
            todos << texto(k);
        enviada = m_canal.enviaPg(conn, todos.join(QStringLiteral(";\n")), cada);
    }
    falha = CanalPg::fimDaMensagem(conn, enviada, falha, feitas.size(), n);
    // kept over a table made again with other fields: prepared again next time
    if (falha && falha->nativeErrorCode() == QLatin1String("0A000"))
        for (qsizetype k = 0; k < corridas.size(); ++k)
            if (!corridas.at(k).nome.isEmpty())
                guardadas().esqueceGuardada(comandos.at(k)->sql, corridas.at(k).nome);
    if (falha) {
        const Erro e = sessao().falhaServidor(*falha);
        m_p.transaccao->verifica(e);
        throw e;
    }
    return feitas;
}

pg_result* EnvioServidor::correPg(const QString& sql, const QVariantList& binds)
{
    if (PGresult* r = binds.isEmpty() ? nullptr : correPreparadaPg(sql, binds))
        return r;
    pg_conn* conn = m_lig.pg();
    // a read of the driver's still being answered: the driver waits for it
    if (!conn || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    const QByteArray texto = (binds.isEmpty() ? sql : comValores(sql, binds)).toUtf8();
    PGresult* r = m_canal.umResultadoPg(conn, [&] { return libpq().PQsendQuery(conn, texto.constData()); });
    m_canal.confereResultadoPg(conn, r);
    return r;
}

pg_result* EnvioServidor::correPreparadaPg(const QString& sql, const QVariantList& binds)
{
    pg_conn* conn = m_lig.pg();
    if (!conn || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    Parametros valores;
    valores.junta(binds);
    for (int vez = 0;; ++vez) {
        const CorridaPg corrida = guardadas().preparada(conn, sql, binds.size());
        const QByteArray& nome = corrida.nome;
        if (nome.isEmpty())
            return nullptr;
        const auto envia = [&] { return corrida.envia(conn, valores, 0); };
        // A posting's first write asks for the transaction's id in the same
        // round trip (the server gives it one with the write), which its
        // COMMIT needs should the answer be lost.
        PGresult* r = nullptr;
        std::optional<QSqlError> fora;
        if (m_p.transaccao->profundidade() > 0 && !m_p.transaccao->leitura() && m_lig.idTransacao() == 0
            && escreveLinhas(sql) && libpq().PQenterPipelineMode(conn)) {
            m_canal.enviaPg(conn, [&] {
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
                    m_lig.defineIdTransacao(QByteArray(libpq().PQgetvalue(p, 0, 0)).toLongLong());
                return false;
            });
            fora = m_canal.saiDaFila(conn);
        } else {
            r = m_canal.umResultadoPg(conn, envia);
        }
        if (fora) {
            libpq().PQclear(r);
            const Erro e = sessao().falhaServidor(*fora);
            m_p.transaccao->verifica(e);
            throw e;
        }
        const char* codigo = r && libpq().PQresultStatus(r) == PGRES_FATAL_ERROR
                                 ? libpq().PQresultErrorField(r, PG_DIAG_SQLSTATE)
                                 : nullptr;
        // The statement kept over a table made again with other fields
        // (by another station, or by ways that do not tell): prepared again.
        // Refused outside a transaction it undid nothing and runs once more.
        if (codigo && qstrcmp(codigo, "0A000") == 0 && libpq().PQstatus(conn) == CONNECTION_OK) {
            guardadas().esquece(sql, nome);
            if (vez == 0 && m_p.transaccao->profundidade() == 0 && libpq().PQtransactionStatus(conn) == PQTRANS_IDLE) {
                libpq().PQclear(r);
                continue;
            }
        }
        m_canal.confereResultadoPg(conn, r);
        return r;
    }
}

QSqlQuery EnvioServidor::correServidor(const QString& texto)
{
    // The rows come whole: a query still being read leaves the connection
    // free for the statements a loop over it runs.
    QSqlQuery q(m_p.db.handle());
    if (!sessao().execVigiado(q, texto)) {
        const Erro e = sessao().falhaServidor(q.lastError());
        q.finish();
        m_p.transaccao->verifica(e);
        throw e;
    }
    return q;
}

QSqlQuery EnvioServidor::escreveSozinha(const QString& sql, const QVariantList& binds, const QString& texto)
{
    QSqlQuery inicio(m_p.db.handle());
    if (!sessao().execVigiado(inicio, QStringLiteral("BEGIN")))
        throw sessao().falhaServidor(inicio.lastError());
    m_lig.transaccao().tomaVezServidor();
    QSqlQuery q(m_p.db.handle());
    std::optional<qint64> id;
    // kept prepared, or with its values written in
    pg_result* r = nullptr;
    try {
        r = binds.isEmpty() ? nullptr : correPreparadaPg(sql, binds);
    } catch (const Erro&) {
        QSqlQuery fim(m_p.db.handle());
        sessao().execVigiado(fim, QStringLiteral("ROLLBACK"));
        throw;
    }
    if (r)
        q = consultaDoResultado(m_p, m_lig, r, sql);
    if (r || sessao().execVigiado(q, texto)) {
        QSqlQuery t(m_p.db.handle());
        if (sessao().execVigiado(t, QStringLiteral("select txid_current_if_assigned()")) && t.next())
            id = t.value(0).isNull() ? 0 : t.value(0).toLongLong();
        else
            q = t;
    }
    if (!id) {
        const Erro e = sessao().falhaServidor(q.lastError());
        q.finish();
        QSqlQuery fim(m_p.db.handle());
        sessao().execVigiado(fim, QStringLiteral("ROLLBACK"));
        throw e;
    }
    m_lig.transaccao().confirmaServidor(*id);
    return q;
}

qint64 EnvioServidor::execInsert(const QString& sql, const QVariantList& binds)
{
    return scalar(sql + QStringLiteral(" returning ") + m_p.db.motor().idLinha(), binds).toLongLong();
}
