#pragma once
// The least work a benchmark is compared with: a statement sent through the
// engine's own calls on the program's connection (sqlite3 on the files,
// libpq on the server), its rows received and each value looked at as the
// engine hands it over, with no Qt value made of it. Placeholders are `?`
// on both engines (the server's `$n` are written for it).
#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <algorithm>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace PisoMotor {

// The connection's engine handle, or null when it is the other engine's.
inline sqlite3* ficheiros(const QSqlDatabase& c)
{
    const QVariant h = c.driver() ? c.driver()->handle() : QVariant();
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(h.constData());
    return nullptr;
}
inline PGconn* servidor(const QSqlDatabase& c)
{
    const QVariant h = c.driver() ? c.driver()->handle() : QVariant();
    if (h.isValid() && (qstrcmp(h.typeName(), "PGconn*") == 0 || qstrcmp(h.typeName(), "pg_conn*") == 0))
        return *static_cast<PGconn* const*>(h.constData());
    return nullptr;
}

// `?` outside quoted text become $1, $2, ... for the server.
inline QByteArray numerada(const QString& sql)
{
    QString r;
    r.reserve(sql.size() + 16);
    int n = 0;
    QChar aspa;
    for (const QChar ch : sql) {
        if (!aspa.isNull()) {
            if (ch == aspa)
                aspa = QChar();
        } else if (ch == u'\'' || ch == u'"') {
            aspa = ch;
        } else if (ch == u'?') {
            r += u'$' + QString::number(++n);
            continue;
        }
        r += ch;
    }
    return r.toUtf8();
}

struct Resultado {
    double ms = 0;        // wall time of the statement, rows included
    long long linhas = 0; // rows the query gave
    bool ok = true;
};

// Whether a floor failed in this run: its figure would be a rolled-back
// statement's or an empty read's. The benchmark then ends with a failure,
// after its run has cleaned up (its temporary folders, its server database).
inline bool& falhou()
{
    static bool f = false;
    return f;
}
inline void falha(const char* texto, const char* porque)
{
    std::fprintf(stderr, "PisoMotor: the floor failed: %s: %s\n", texto, porque);
    falhou() = true;
}
namespace detalhe {
struct FimComFalha {
    ~FimComFalha()
    {
        if (!falhou())
            return;
        std::fprintf(stderr, "PisoMotor: a floor failed: the benchmark's figures are void\n");
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(1);
    }
};
inline FimComFalha fimComFalha;

// What the rows held, kept where the compiler cannot drop the reading of them.
inline volatile long long sumidouro = 0;

// The values bound to `st` (its texts kept in `guardados` while it runs).
inline void liga(sqlite3_stmt* st, const QVariantList& binds, std::vector<QByteArray>& guardados)
{
    guardados.reserve(binds.size());
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        switch (v.isNull() ? QMetaType::UnknownType : v.typeId()) {
        case QMetaType::UnknownType:
            sqlite3_bind_null(st, i + 1);
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
            break;
        case QMetaType::Double:
            sqlite3_bind_double(st, i + 1, v.toDouble());
            break;
        default:
            guardados.push_back(v.toString().toUtf8());
            sqlite3_bind_text(st, i + 1, guardados.back().constData(), int(guardados.back().size()), SQLITE_STATIC);
        }
    }
}

// Steps `st` to its end, each value looked at in the engine's own type.
inline void passa(sqlite3* bd, sqlite3_stmt* st, const QByteArray& texto, Resultado& r)
{
    int rc;
    const int colunas = sqlite3_column_count(st);
    long long visto = 0;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++r.linhas;
        for (int c = 0; c < colunas; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER: visto += sqlite3_column_int64(st, c); break;
            case SQLITE_FLOAT: visto += (long long)sqlite3_column_double(st, c); break;
            case SQLITE_NULL: break;
            default: visto += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
            }
        }
    }
    sumidouro = visto;
    if (rc != SQLITE_DONE) {
        falha(texto.constData(), sqlite3_errmsg(bd));
        r.ok = false;
    }
}

// The values as the server's text parameters (null for a missing one), kept
// in `valores` while the statement runs.
inline std::vector<const char*> parametros(const QVariantList& binds, std::vector<QByteArray>& valores)
{
    std::vector<const char*> ponteiros;
    valores.reserve(binds.size());
    for (const QVariant& v : binds) {
        if (v.isNull()) {
            ponteiros.push_back(nullptr);
            continue;
        }
        valores.push_back(v.typeId() == QMetaType::Bool ? QByteArray(v.toBool() ? "1" : "0")
                                                          : v.toString().toUtf8());
        ponteiros.push_back(valores.back().constData());
    }
    return ponteiros;
}

// The server's answer `res` read (every value looked at) and freed.
inline void recebe(PGconn* pg, PGresult* res, const QByteArray& texto, Resultado& r)
{
    const ExecStatusType s = PQresultStatus(res);
    if (s == PGRES_TUPLES_OK) {
        const int linhas = PQntuples(res), colunas = PQnfields(res);
        long long visto = 0;
        for (int l = 0; l < linhas; ++l)
            for (int c = 0; c < colunas; ++c)
                visto += PQgetlength(res, l, c) + (PQgetvalue(res, l, c)[0] != 0);
        sumidouro = visto;
        r.linhas = linhas;
    } else if (s != PGRES_COMMAND_OK) {
        falha(texto.constData(), PQerrorMessage(pg));
        r.ok = false;
    }
    PQclear(res);
}

// The rows of a read as text, as Valores holds them: from the statement
// `st` stepped to its end, or from the server's answer `res` (freed).
using Linhas = std::vector<std::vector<QByteArray>>;
inline Linhas valores(sqlite3* bd, sqlite3_stmt* st, const QByteArray& texto)
{
    Linhas r;
    int rc;
    const int colunas = sqlite3_column_count(st);
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<QByteArray>& l = r.emplace_back();
        for (int c = 0; c < colunas; ++c)
            l.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
    }
    if (rc != SQLITE_DONE)
        falha(texto.constData(), sqlite3_errmsg(bd));
    return r;
}
inline Linhas valores(PGconn* pg, PGresult* res, const QByteArray& texto)
{
    Linhas r;
    const ExecStatusType s = PQresultStatus(res);
    if (s == PGRES_TUPLES_OK) {
        for (int l = 0; l < PQntuples(res); ++l) {
            std::vector<QByteArray>& linha = r.emplace_back();
            for (int c = 0; c < PQnfields(res); ++c)
                linha.push_back(PQgetisnull(res, l, c) ? QByteArray()
                                                       : QByteArray(PQgetvalue(res, l, c), PQgetlength(res, l, c)));
        }
    } else if (s != PGRES_COMMAND_OK) {
        const char* porque = s == PGRES_PIPELINE_ABORTED ? "not run after a failure" : PQresultErrorMessage(res);
        falha(texto.constData(), *porque ? porque : PQerrorMessage(pg));
    }
    PQclear(res);
    return r;
}

inline Resultado nosFicheiros(sqlite3* bd, const QString& sql, const QVariantList& binds)
{
    Resultado r;
    QElapsedTimer t;
    t.start();
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(bd, texto.constData(), int(texto.size()), &st, nullptr) != SQLITE_OK) {
        falha(texto.constData(), sqlite3_errmsg(bd));
        r.ok = false;
        return r;
    }
    std::vector<QByteArray> guardados;
    liga(st, binds, guardados);
    passa(bd, st, texto, r);
    sqlite3_finalize(st);
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}

inline Resultado noServidor(PGconn* pg, const QString& sql, const QVariantList& binds)
{
    Resultado r;
    QElapsedTimer t;
    t.start();
    const QByteArray texto = numerada(sql);
    std::vector<QByteArray> valores;
    const std::vector<const char*> ponteiros = parametros(binds, valores);
    recebe(pg,
           PQexecParams(pg, texto.constData(), int(ponteiros.size()), nullptr, ponteiros.data(), nullptr, nullptr, 0),
           texto, r);
    r.ms = t.nsecsElapsed() / 1e6;
    return r;
}
}

// The rows of a read, each a list of its values as text (a null QByteArray
// for a missing value, an empty one for an empty text), for a floor that
// needs an answer before it goes on.
using Valores = detalhe::Linhas;

// Runs `sql` once on the connection `c` through its engine's own calls.
inline Resultado corre(const QSqlDatabase& c, const QString& sql, const QVariantList& binds = {})
{
    if (sqlite3* bd = ficheiros(c))
        return detalhe::nosFicheiros(bd, sql, binds);
    if (PGconn* pg = servidor(c))
        return detalhe::noServidor(pg, sql, binds);
    falha(qPrintable(sql), "a connection of neither engine");
    return Resultado{0, 0, false};
}

// The wall time, in ms, of `sql` run once.
inline double mede(const QSqlDatabase& c, const QString& sql, const QVariantList& binds = {})
{
    return corre(c, sql, binds).ms;
}

// Several statements in one transaction of their own (begin ... commit), timed
// together: the floor of a job that writes.
inline double medeTransaccao(const QSqlDatabase& c, const QStringList& sqls)
{
    QElapsedTimer t;
    t.start();
    corre(c, QStringLiteral("begin"));
    for (const QString& s : sqls)
        corre(c, s);
    corre(c, QStringLiteral("commit"));
    return t.nsecsElapsed() / 1e6;
}

// A statement prepared once on the connection `c` and run again and again
// with its values, through the engine's own calls (sqlite3_prepare_v2 then
// step and reset on the files; PQprepare then PQexecPrepared on the server):
// the floor of a job that runs the same small statements many times, as the
// program keeps its own statements prepared. Rows are read as corre() reads
// them.
class Preparada {
public:
    Preparada(const QSqlDatabase& c, const QString& sql) : m_bd(ficheiros(c)), m_pg(servidor(c))
    {
        if (m_bd) {
            m_texto = sql.toUtf8();
            if (sqlite3_prepare_v2(m_bd, m_texto.constData(), int(m_texto.size()), &m_st, nullptr) != SQLITE_OK)
                falha(m_texto.constData(), sqlite3_errmsg(m_bd));
        } else if (m_pg) {
            static int serie = 0;
            m_nome = "piso_motor_" + QByteArray::number(++serie);
            m_texto = numerada(sql);
            PGresult* r = PQprepare(m_pg, m_nome.constData(), m_texto.constData(), 0, nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                falha(m_texto.constData(), PQerrorMessage(m_pg));
            PQclear(r);
        }
    }
    ~Preparada()
    {
        if (m_st)
            sqlite3_finalize(m_st);
        if (m_pg && !m_nome.isEmpty())
            PQclear(PQexec(m_pg, ("deallocate " + m_nome).constData()));
    }
    Preparada(const Preparada&) = delete;
    Preparada& operator=(const Preparada&) = delete;

    Resultado corre(const QVariantList& binds = {})
    {
        Resultado r;
        QElapsedTimer t;
        t.start();
        std::vector<QByteArray> textos;
        if (m_st) {
            sqlite3_reset(m_st);
            sqlite3_clear_bindings(m_st);
            detalhe::liga(m_st, binds, textos);
            detalhe::passa(m_bd, m_st, m_texto, r);
        } else if (m_pg) {
            const std::vector<const char*> ponteiros = detalhe::parametros(binds, textos);
            detalhe::recebe(m_pg,
                            PQexecPrepared(m_pg, m_nome.constData(), int(ponteiros.size()), ponteiros.data(), nullptr,
                                           nullptr, 0),
                            m_texto, r);
        } else {
            falha(m_texto.constData(), "a connection of neither engine");
            r.ok = false;
        }
        r.ms = t.nsecsElapsed() / 1e6;
        return r;
    }

    // Runs it as corre() does and gives its rows (detalhe::valores).
    Valores valores(const QVariantList& binds = {})
    {
        std::vector<QByteArray> textos;
        if (m_st) {
            sqlite3_reset(m_st);
            sqlite3_clear_bindings(m_st);
            detalhe::liga(m_st, binds, textos);
            return detalhe::valores(m_bd, m_st, m_texto);
        }
        if (m_pg) {
            const std::vector<const char*> ponteiros = detalhe::parametros(binds, textos);
            return detalhe::valores(m_pg,
                                    PQexecPrepared(m_pg, m_nome.constData(), int(ponteiros.size()), ponteiros.data(),
                                                   nullptr, nullptr, 0),
                                    m_texto);
        }
        falha(m_texto.constData(), "a connection of neither engine");
        return {};
    }

private:
    sqlite3* m_bd = nullptr;
    PGconn* m_pg = nullptr;
    sqlite3_stmt* m_st = nullptr;
    QByteArray m_nome;
    QByteArray m_texto;  // as the engine was given it, for its error messages
};

// The statements of a job, each prepared on its first run on `c` and kept
// for the next (Preparada): corre() as the free corre() without preparing the
// same text again. "begin" and "commit" go as they are. On the server the
// statements from a "begin" to its "commit" go in libpq's pipeline, the
// whole transaction in one round trip, as a job that needs none of their
// answers meanwhile could send them: their answers (and any failure) are
// read at the commit, and corre() gives no rows before it. A job that needs
// the rows of some reads before it goes on sends them with le() and has them
// from lidas(): on the server all the reads sent since the last lidas() are
// answered in one round trip, with whatever was sent before them.
class Preparadas {
public:
    explicit Preparadas(const QSqlDatabase& c) : m_c(c), m_pg(servidor(c)) {}
    ~Preparadas()
    {
        if (m_pg)
            for (const auto& [texto, nome] : m_nomes)
                PQclear(PQexec(m_pg, ("deallocate " + nome).constData()));
    }
    Preparadas(const Preparadas&) = delete;
    Preparadas& operator=(const Preparadas&) = delete;

    Resultado corre(const QString& sql, const QVariantList& binds = {})
    {
        if (m_pg)
            return noServidor(sql, binds);
        if (sql == QLatin1String("begin") || sql == QLatin1String("commit"))
            return PisoMotor::corre(m_c, sql, binds);
        std::unique_ptr<Preparada>& p = m_feitas[sql];
        if (!p)
            p = std::make_unique<Preparada>(m_c, sql);
        return p->corre(binds);
    }

    // A read whose rows the job needs: sent (on the files run) now, its rows
    // given by the next lidas(), in the order the reads were sent.
    void le(const QString& sql, const QVariantList& binds = {})
    {
        if (!m_pg) {
            std::unique_ptr<Preparada>& p = m_feitas[sql];
            if (!p)
                p = std::make_unique<Preparada>(m_c, sql);
            m_lidas.push_back(p->valores(binds));
            return;
        }
        if (!m_lote) {
            const QByteArray texto = numerada(sql);
            std::vector<QByteArray> textos;
            const std::vector<const char*> ponteiros = detalhe::parametros(binds, textos);
            PGresult* res = PQexecParams(m_pg, texto.constData(), int(ponteiros.size()), nullptr, ponteiros.data(),
                                         nullptr, nullptr, 0);
            m_lidas.push_back(detalhe::valores(m_pg, res, texto));
            return;
        }
        envia(sql, binds);
        m_leituras.push_back(m_textos.size() - 1);
    }
    // The rows of the reads sent since the last call, in their order.
    std::vector<Valores> lidas()
    {
        if (m_pg && !m_leituras.empty()) {
            if (!PQsendFlushRequest(m_pg))
                falha("a read", PQerrorMessage(m_pg));
            respostas("a read");
        }
        return std::exchange(m_lidas, {});
    }

private:
    // The answer of every statement sent in the pipeline and not read yet,
    // in order: a read's rows kept for lidas(), any other looked at (a
    // failure fails the floor).
    void respostas(const char* oQue)
    {
        size_t leitura = 0;
        for (size_t lido = 0; lido < m_textos.size();) {
            PGresult* res = PQgetResult(m_pg);
            if (!res) {
                if (PQstatus(m_pg) == CONNECTION_BAD) {
                    falha(oQue, PQerrorMessage(m_pg));
                    break;
                }
                continue;
            }
            if (leitura < m_leituras.size() && m_leituras[leitura] == lido) {
                m_lidas.push_back(detalhe::valores(m_pg, res, m_textos[lido]));
                ++leitura;
            } else {
                confirma(res, m_textos[lido]);
            }
            ++lido;
        }
        m_textos.clear();
        m_leituras.clear();
    }

    Resultado noServidor(const QString& sql, const QVariantList& binds)
    {
        Resultado r;
        QElapsedTimer t;
        t.start();
        const bool inicio = sql == QLatin1String("begin"), fim = sql == QLatin1String("commit");
        if (!m_lote && !inicio) {
            // outside a transaction: one statement, answered at once
            r = PisoMotor::corre(m_c, sql, binds);
            return r;
        }
        if (inicio) {
            if (!PQenterPipelineMode(m_pg))
                falha("begin", PQerrorMessage(m_pg));
            m_lote = true;
        }
        if (inicio || fim)
            envia(PQsendQueryParams(m_pg, sql.toUtf8().constData(), 0, nullptr, nullptr, nullptr, nullptr, 0), sql);
        else
            envia(sql, binds);
        if (fim) {
            if (!PQpipelineSync(m_pg))
                falha("commit", PQerrorMessage(m_pg));
            // every answer, up to the sync's
            respostas("commit");
            for (;;) {
                PGresult* res = PQgetResult(m_pg);
                if (!res) {
                    if (PQstatus(m_pg) == CONNECTION_BAD)
                        break;
                    continue;
                }
                const bool sync = PQresultStatus(res) == PGRES_PIPELINE_SYNC;
                PQclear(res);
                if (sync)
                    break;
            }
            if (!PQexitPipelineMode(m_pg))
                falha("commit", PQerrorMessage(m_pg));
            m_textos.clear();
            m_lote = false;
            r.ok = !falhou();
        }
        r.ms = t.nsecsElapsed() / 1e6;
        return r;
    }
    void envia(int enviado, const QString& sql)
    {
        if (!enviado)
            falha(qPrintable(sql), PQerrorMessage(m_pg));
        else
            m_textos.push_back(sql.toUtf8());
    }
    // `sql` into the pipeline, prepared first on its first run.
    void envia(const QString& sql, const QVariantList& binds)
    {
        QByteArray& nome = m_nomes[sql];
        if (nome.isEmpty()) {
            static int serie = 0;
            nome = "piso_lote_" + QByteArray::number(++serie);
            envia(PQsendPrepare(m_pg, nome.constData(), numerada(sql).constData(), 0, nullptr), sql);
        }
        std::vector<QByteArray> textos;
        const std::vector<const char*> ponteiros = detalhe::parametros(binds, textos);
        envia(PQsendQueryPrepared(m_pg, nome.constData(), int(ponteiros.size()), ponteiros.data(), nullptr, nullptr, 0),
              sql);
    }
    // An answer of the pipeline looked at (a failure fails the floor) and freed.
    void confirma(PGresult* res, const QByteArray& texto)
    {
        const ExecStatusType s = PQresultStatus(res);
        if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK)
            falha(texto.constData(), s == PGRES_PIPELINE_ABORTED ? "not run after a failure" : PQresultErrorMessage(res));
        PQclear(res);
    }

    QSqlDatabase m_c;
    PGconn* m_pg = nullptr;
    bool m_lote = false;
    std::map<QString, std::unique_ptr<Preparada>> m_feitas;
    std::map<QString, QByteArray> m_nomes;
    // the texts sent in the pipeline, in order, their answers still unread
    std::vector<QByteArray> m_textos;
    // which of them are reads whose rows are wanted (their places in m_textos)
    std::vector<size_t> m_leituras;
    // the rows of the reads answered, not yet handed over
    std::vector<Valores> m_lidas;
};

// What one side stored, to be set beside what the other stored: the rows of
// `sql` on `c`, each one text of its values, sorted. The values as the engine
// holds them: on the files with their kind (the number 5 and the text "5"
// differ) and a real to its last bit; a missing value apart from an empty
// text; a zero of either sign as 0, equal in every comparison. The columns
// named in `sem` (any case) are left out: the server's own row id, numbered
// as each side happened to write its rows.
inline std::vector<QByteArray> guardadas(const QSqlDatabase& c, const QString& sql, const QVariantList& binds = {},
                                         const QStringList& sem = {QStringLiteral("rowid")})
{
    std::vector<QByteArray> r;
    const auto fora = [&](const char* nome) { return sem.contains(QString::fromUtf8(nome), Qt::CaseInsensitive); };
    if (sqlite3* bd = ficheiros(c)) {
        const QByteArray texto = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(bd, texto.constData(), int(texto.size()), &st, nullptr) != SQLITE_OK) {
            falha(texto.constData(), sqlite3_errmsg(bd));
            return r;
        }
        std::vector<QByteArray> guardados;
        detalhe::liga(st, binds, guardados);
        const int colunas = sqlite3_column_count(st);
        std::vector<bool> fica(size_t(colunas), true);
        for (int i = 0; i < colunas; ++i)
            fica[size_t(i)] = !fora(sqlite3_column_name(st, i));
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QByteArray l;
            for (int i = 0; i < colunas; ++i) {
                if (!fica[size_t(i)])
                    continue;
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: l += 'i' + QByteArray::number(sqlite3_column_int64(st, i)); break;
                case SQLITE_FLOAT: l += 'r' + QByteArray::number(sqlite3_column_double(st, i) + 0.0, 'g', 17); break;
                case SQLITE_NULL: l += 'n'; break;
                case SQLITE_TEXT:
                    l += 't' + QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i));
                    break;
                default:
                    l += 'b' + QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i))
                                   .toHex();
                }
                l += '\x1f';
            }
            r.push_back(l);
        }
        if (rc != SQLITE_DONE)
            falha(texto.constData(), sqlite3_errmsg(bd));
        sqlite3_finalize(st);
    } else if (PGconn* pg = servidor(c)) {
        const QByteArray texto = numerada(sql);
        std::vector<QByteArray> valores;
        const std::vector<const char*> ponteiros = detalhe::parametros(binds, valores);
        PGresult* res =
            PQexecParams(pg, texto.constData(), int(ponteiros.size()), nullptr, ponteiros.data(), nullptr, nullptr, 0);
        if (PQresultStatus(res) != PGRES_TUPLES_OK) {
            falha(texto.constData(), PQresultErrorMessage(res));
        } else {
            const int colunas = PQnfields(res);
            std::vector<bool> fica(size_t(colunas), true);
            for (int i = 0; i < colunas; ++i)
                fica[size_t(i)] = !fora(PQfname(res, i));
            for (int l = 0; l < PQntuples(res); ++l) {
                QByteArray linha;
                for (int i = 0; i < colunas; ++i) {
                    if (!fica[size_t(i)])
                        continue;
                    const QByteArray v(PQgetvalue(res, l, i), PQgetlength(res, l, i));
                    linha += PQgetisnull(res, l, i) ? QByteArray("n") : 'v' + (v == "-0" ? QByteArray("0") : v);
                    linha += '\x1f';
                }
                r.push_back(linha);
            }
        }
        PQclear(res);
    } else {
        falha(qPrintable(sql), "a connection of neither engine");
    }
    std::sort(r.begin(), r.end());
    return r;
}

// Whether the floor stored what the program stored: the rows each side
// stored (guardadas()) compared one by one. Prints the outcome under `oQue`;
// other rows, or none at all to compare, fail the benchmark (falha()): its
// figures are void.
inline bool confere(const QString& oQue, std::vector<QByteArray> programa, std::vector<QByteArray> piso)
{
    std::sort(programa.begin(), programa.end());
    std::sort(piso.begin(), piso.end());
    if (programa == piso && !programa.empty()) {
        std::printf("  checked: %s: the floor stored the same %zu rows as the program\n", qPrintable(oQue),
                    programa.size());
        return true;
    }
    std::vector<QByteArray> soPrograma, soPiso;
    std::set_difference(programa.begin(), programa.end(), piso.begin(), piso.end(), std::back_inserter(soPrograma));
    std::set_difference(piso.begin(), piso.end(), programa.begin(), programa.end(), std::back_inserter(soPiso));
    std::printf("  CHECK FAILED: %s: the program stored %zu rows, the floor %zu; %zu of the program's and %zu of the "
                "floor's have no equal on the other side\n",
                qPrintable(oQue), programa.size(), piso.size(), soPrograma.size(), soPiso.size());
    const auto mostra = [](const char* lado, const std::vector<QByteArray>& v) {
        for (size_t i = 0; i < std::min<size_t>(3, v.size()); ++i)
            std::printf("    %s: %s\n", lado, QByteArray(v[i]).replace('\x1f', " | ").constData());
    };
    mostra("program", soPrograma);
    mostra("floor  ", soPiso);
    falha(qPrintable(oQue), programa.empty() && piso.empty() ? "nothing stored to compare"
                                                             : "the floor stored other rows than the program");
    return false;
}

// The rows of `sql` as the program stored them on `programa` and as the
// floor stored them on `piso` (guardadas()), compared (confere()).
inline bool confere(const QString& oQue, const QSqlDatabase& programa, const QSqlDatabase& piso, const QString& sql,
                    const QVariantList& binds = {})
{
    return confere(oQue, guardadas(programa, sql, binds), guardadas(piso, sql, binds));
}

// On the server, the indexes of `tabelas` that keep neither a key nor a
// unique value, of the tables of `aPartirDe` bytes or more, as the server
// gives them: each one's name (with its schema) and its definition. The least
// work rewriting every row of such a table drops them first and makes them
// again, sorted, after the update, in the same transaction (a new version of
// every row would write an entry in each of them). None on the files.
struct Indices {
    QStringList nomes, definicoes;
};
inline Indices indicesAparte(const QSqlDatabase& c, const QStringList& tabelas, qint64 aPartirDe = 1 << 20)
{
    Indices r;
    PGconn* pg = servidor(c);
    if (!pg || tabelas.isEmpty())
        return r;
    QStringList marcas;
    std::vector<QByteArray> textos;
    for (const QString& t : tabelas) {
        textos.push_back(t.toUtf8());
        marcas << QStringLiteral("to_regclass($%1)").arg(textos.size());
    }
    textos.push_back(QByteArray::number(aPartirDe));
    std::vector<const char*> valores;
    for (const QByteArray& t : textos)
        valores.push_back(t.constData());
    const QByteArray sql =
        QStringLiteral("select n.nspname, c.relname, pg_get_indexdef(i.indexrelid) from pg_index i "
                       "join pg_class c on c.oid = i.indexrelid join pg_namespace n on n.oid = c.relnamespace "
                       "where i.indrelid in (%1) and not i.indisunique and not i.indisprimary "
                       "and pg_relation_size(i.indrelid) >= $%2")
            .arg(marcas.join(QStringLiteral(", ")))
            .arg(textos.size())
            .toUtf8();
    PGresult* res = PQexecParams(pg, sql.constData(), int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        falha("the indexes of the tables rewritten", PQresultErrorMessage(res));
    else
        for (int i = 0; i < PQntuples(res); ++i) {
            r.nomes << QStringLiteral("\"%1\".\"%2\"").arg(QString::fromUtf8(PQgetvalue(res, i, 0)),
                                                            QString::fromUtf8(PQgetvalue(res, i, 1)));
            r.definicoes << QString::fromUtf8(PQgetvalue(res, i, 2));
        }
    PQclear(res);
    return r;
}

// On the server, the types of the fields `campos` of `tabela` (by their
// names in lower case) when the table holds `aPartirDe` bytes or more: such
// a table is written anew once (ALTER TABLE ... USING) rather than updated.
// Empty elsewhere.
inline QHash<QString, QString> tiposAReescrever(const QSqlDatabase& c, const QString& tabela, const QStringList& campos,
                                                qint64 aPartirDe = 1 << 20)
{
    QHash<QString, QString> tipos;
    PGconn* pg = servidor(c);
    if (!pg || campos.isEmpty())
        return tipos;
    std::vector<QByteArray> textos{tabela.toUtf8(), QByteArray::number(aPartirDe)};
    QStringList marcas;
    for (const QString& campo : campos) {
        textos.push_back(campo.toLower().toUtf8());
        marcas << QStringLiteral("$%1").arg(textos.size());
    }
    std::vector<const char*> valores;
    for (const QByteArray& t : textos)
        valores.push_back(t.constData());
    const QByteArray sql = QStringLiteral("select a.attname, format_type(a.atttypid, a.atttypmod) from pg_attribute a "
                                          "where a.attrelid = to_regclass($1) and pg_relation_size(a.attrelid) >= $2 "
                                          "and a.attnum > 0 and not a.attisdropped and a.attname in (%1)")
                               .arg(marcas.join(QStringLiteral(", ")))
                               .toUtf8();
    PGresult* res = PQexecParams(pg, sql.constData(), int(valores.size()), nullptr, valores.data(), nullptr, nullptr, 0);
    if (PQresultStatus(res) != PGRES_TUPLES_OK)
        falha("the types of the fields rewritten", PQresultErrorMessage(res));
    else
        for (int i = 0; i < PQntuples(res); ++i)
            tipos.insert(QString::fromUtf8(PQgetvalue(res, i, 0)), QString::fromUtf8(PQgetvalue(res, i, 1)));
    PQclear(res);
    return tipos;
}

// The rows `linhas` (one list of values a row, in the order of `campos`)
// written into `tabela` through the engine's own calls, `porInsercao` rows a
// statement of bound values, each statement prepared once: the least work
// of a job that stores rows it computed. No transaction of its own. The ms.
inline double insereEmBlocos(const QSqlDatabase& c, const QString& tabela, const QStringList& campos,
                             const std::vector<QVariantList>& linhas, int porInsercao = 500)
{
    QElapsedTimer t;
    t.start();
    const QString grupo = QLatin1Char('(') + QStringList(campos.size(), QStringLiteral("?")).join(u',') + QLatin1Char(')');
    const auto texto = [&](qsizetype n) {
        return QStringLiteral("insert into %1 (%2) values %3")
            .arg(tabela, campos.join(QStringLiteral(", ")), QStringList(n, grupo).join(u','));
    };
    std::unique_ptr<Preparada> cheia;
    for (size_t i = 0; i < linhas.size(); i += size_t(porInsercao)) {
        const size_t n = std::min(linhas.size() - i, size_t(porInsercao));
        QVariantList valores;
        for (size_t l = i; l < i + n; ++l)
            valores += linhas[l];
        if (n == size_t(porInsercao)) {
            if (!cheia)
                cheia = std::make_unique<Preparada>(c, texto(porInsercao));
            cheia->corre(valores);
        } else {
            Preparada(c, texto(qsizetype(n))).corre(valores);
        }
    }
    return t.nsecsElapsed() / 1e6;
}

}
