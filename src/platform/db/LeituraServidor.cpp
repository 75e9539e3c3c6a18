#include "platform/db/LeituraServidor.h"

#include "platform/LibPq.h"
#include "platform/Motor.h"
#include "platform/VigiaInstrucao.h"
#include "platform/db/CanalPg.h"
#include "platform/db/DbEnvio.h"
#include "platform/db/DbSessao.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/EnvioServidor.h"
#include "platform/db/LigacaoServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/ResultadoPg.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/TransaccaoServidor.h"
#include "platform/db/ValoresPg.h"

#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>

using ValoresPg::comValores;

namespace {
// A statement's result from the server's library as a query of the driver's
// gives it: the whole rows, each value made as the driver makes it.
class ResultadoPg : public QSqlResult {
public:
    ResultadoPg(PartesDb& p, LigacaoServidor& l, pg_result* r, const QString& sql)
        : QSqlResult(l.driver().driver()), m_l(p, l, r), m_mudadas(QByteArray(libpq().PQcmdTuples(r)).toInt())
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
        if (i < 0 || i >= m_l.linhasRes())
            return false;
        m_l.poeLinha(i);
        setAt(i);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return fetch(m_l.linhasRes() - 1); }
    int size() override { return isSelect() ? m_l.linhasRes() : -1; }
    int numRowsAffected() override { return m_mudadas; }
    QSqlRecord record() const override
    {
        QSqlRecord r;
        for (int c = 0; c < m_l.colunas(); ++c)
            r.append(QSqlField(m_l.nome(c)));
        return r;
    }

private:
    LeitorServidor m_l;
    int m_mudadas;
};
}

QSqlQuery consultaDoResultado(PartesDb& p, LigacaoServidor& l, pg_result* r, const QString& sql)
{
    return QSqlQuery(new ResultadoPg(p, l, r, sql));
}

LeituraServidor::LeituraServidor(PartesDb& p, LigacaoServidor& l) : DbLeitura(p), m_lig(l) {}

std::unique_ptr<Leitor::Fonte> LeituraServidor::abre(const QString& sql, const QVariantList& binds,
                                                     Leitor::Entrega entrega)
{
    return std::make_unique<LeitorServidor>(m_p, m_lig, sql, binds, entrega);
}

QSqlQuery LeituraServidor::leServidor(const QString& sql, const QVariantList& binds, pg_result*& linhas)
{
    linhas = nullptr;
    QSqlQuery q = m_lig.envio().execServidor(sql, binds, true, &linhas);
    if (linhas ? libpq().PQresultStatus(linhas) == PGRES_TUPLES_OK : q.isSelect()) {
        try {
            m_p.sessao->confereLeitura();
        } catch (...) {
            libpq().PQclear(std::exchange(linhas, nullptr));
            throw;
        }
    }
    return q;
}

pg_result* LeituraServidor::fimDoInicioPg(pg_conn* conn, const std::optional<QSqlError>& falha, pg_result* linhas,
                             const QStringList& textos, qsizetype inicio, qsizetype respostas)
{
    if (!falha)
        return linhas;
    libpq().PQclear(linhas);
    // Found gone before the BEGIN was answered, as a BEGIN sent alone would
    // find it: the connection made again, and the read begun afresh a
    // statement at a time (a server the station gave up on is not asked
    // again at once).
    if (inicio > 0 && respostas == 0 && !m_lig.desistiu()
        && libpq().PQstatus(conn) == CONNECTION_BAD) {
        m_lig.perde();
        m_lig.transaccao().reenviaInicio(textos.mid(0, inicio));
        return nullptr;
    }
    const Erro e = m_lig.sessao().falhaServidor(*falha);
    m_p.transaccao->verifica(e);
    throw e;
}

pg_result* LeituraServidor::abreCursorPg(const QString& declaracao, const QVariantList& binds, const QString& busca)
{
    pg_conn* conn = m_lig.pg();
    // A connection found gone, a posting's failure met, a read of the
    // driver's still being answered: a statement at a time.
    if (m_p.transaccao->perdida() || m_lig.perdida() || m_p.sessao->falhaAccao() || !conn
        || libpq().PQstatus(conn) != CONNECTION_OK || libpq().PQtransactionStatus(conn) == PQTRANS_ACTIVE) {
        m_lig.transaccao().enviaInicio();
        return nullptr;
    }
    // the test hook asked of each, as when sent alone
    for (const QString& s : {declaracao, busca})
        m_p.envio->gancho(s);
    m_p.sessao->confereObra(declaracao);
    QStringList textos = m_lig.tomaPorEnviar();
    const qsizetype inicio = textos.size();
    textos << (binds.isEmpty() ? declaracao : comValores(declaracao, binds)) << busca;
    // The server runs a message's statements in turn, stopping at the first
    // that fails; the BEGIN's transaction goes on after it.
    PGresult* linhas = nullptr;
    qsizetype respostas = 0;
    std::optional<QSqlError> falha;
    const bool enviada = CanalPg(m_p, m_lig).enviaPg(conn, textos.join(QStringLiteral(";\n")), [&](PGresult* r) {
        const ExecStatusType estado = libpq().PQresultStatus(r);
        if (estado != PGRES_COMMAND_OK && estado != PGRES_TUPLES_OK) {
            if (!falha)
                falha = CanalPg::erroInstrucaoPg(r, conn);
            return false;
        }
        if (++respostas < textos.size())
            return false;
        libpq().PQclear(linhas);
        linhas = r;
        return true;
    });
    return fimDoInicioPg(conn, CanalPg::fimDaMensagem(conn, enviada, falha, respostas, textos.size()), linhas, textos, inicio,
                         respostas);
}

pg_result* LeituraServidor::abreListagemPg(const QString& sql, const QVariantList& binds,
                                           LeitorServidor::FimLeitura& fim)
{
    pg_conn* conn = m_lig.pg();
    // A connection found gone, a posting's failure met, a read of the
    // driver's still being answered: the read's start sent first (which
    // connects again), then through a cursor when it is still so.
    const auto pronta = [&] {
        return !m_p.transaccao->perdida() && !m_lig.perdida() && !m_p.sessao->falhaAccao() && conn
               && libpq().PQstatus(conn) == CONNECTION_OK && libpq().PQtransactionStatus(conn) != PQTRANS_ACTIVE;
    };
    if (!pronta()) {
        m_lig.transaccao().enviaInicio();
        conn = m_lig.pg();
        if (!pronta())
            return nullptr;
    }
    // the test hook asked of the query, as when sent alone
    m_p.envio->gancho(sql);
    m_p.sessao->confereObra(sql);
    QStringList textos = m_lig.tomaPorEnviar();
    const qsizetype inicio = textos.size();
    textos << (binds.isEmpty() ? sql : comValores(sql, binds));
    // the read's own transaction ends as its query does, in the same message
    fim = {};
    if (inicio > 0 && m_p.transaccao->leitura()) {
        if (m_p.envio->recusa(QStringLiteral("COMMIT")))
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
    m_lig.arma(conn, m_p.sessao->limitePosto());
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
                falha = CanalPg::erroInstrucaoPg(r, conn);
        } else if (respostas++ == inicio) {
            // the query's end, without rows
            libpq().PQclear(std::exchange(linhas, r));
            continue;
        }
        libpq().PQclear(r);
    }
    m_lig.desarma();
    return fimDoInicioPg(conn, CanalPg::fimDaMensagem(conn, enviada, falha, respostas, textos.size()), linhas, textos, inicio,
                         respostas);
}
