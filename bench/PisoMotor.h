#pragma once
// The least work a benchmark is compared with: a statement sent through the
// engine's own calls on the program's connection (sqlite3 on the files,
// libpq on the server), its rows received and each value looked at as the
// engine hands it over, with no Qt value made of it. Placeholders are `?`
// on both engines (the server's `$n` are written for it).
#include <QByteArray>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <memory>
#include <sqlite3.h>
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

namespace detalhe {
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
        std::fprintf(stderr, "PisoMotor: %s: %s\n", texto.constData(), sqlite3_errmsg(bd));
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
        std::fprintf(stderr, "PisoMotor: %s: %s\n", texto.constData(), PQerrorMessage(pg));
        r.ok = false;
    }
    PQclear(res);
}

inline Resultado nosFicheiros(sqlite3* bd, const QString& sql, const QVariantList& binds)
{
    Resultado r;
    QElapsedTimer t;
    t.start();
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(bd, texto.constData(), int(texto.size()), &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "PisoMotor: %s: %s\n", texto.constData(), sqlite3_errmsg(bd));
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

// Runs `sql` once on the connection `c` through its engine's own calls.
inline Resultado corre(const QSqlDatabase& c, const QString& sql, const QVariantList& binds = {})
{
    if (sqlite3* bd = ficheiros(c))
        return detalhe::nosFicheiros(bd, sql, binds);
    if (PGconn* pg = servidor(c))
        return detalhe::noServidor(pg, sql, binds);
    std::fprintf(stderr, "PisoMotor: a connection of neither engine\n");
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
                std::fprintf(stderr, "PisoMotor: %s: %s\n", m_texto.constData(), sqlite3_errmsg(m_bd));
        } else if (m_pg) {
            static int serie = 0;
            m_nome = "piso_motor_" + QByteArray::number(++serie);
            m_texto = numerada(sql);
            PGresult* r = PQprepare(m_pg, m_nome.constData(), m_texto.constData(), 0, nullptr);
            if (PQresultStatus(r) != PGRES_COMMAND_OK)
                std::fprintf(stderr, "PisoMotor: %s\n", PQerrorMessage(m_pg));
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
            r.ok = false;
        }
        r.ms = t.nsecsElapsed() / 1e6;
        return r;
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
// same text again. "begin" and "commit" go as they are.
class Preparadas {
public:
    explicit Preparadas(const QSqlDatabase& c) : m_c(c) {}
    Resultado corre(const QString& sql, const QVariantList& binds = {})
    {
        if (sql == QLatin1String("begin") || sql == QLatin1String("commit"))
            return PisoMotor::corre(m_c, sql, binds);
        std::unique_ptr<Preparada>& p = m_feitas[sql];
        if (!p)
            p = std::make_unique<Preparada>(m_c, sql);
        return p->corre(binds);
    }

private:
    QSqlDatabase m_c;
    std::map<QString, std::unique_ptr<Preparada>> m_feitas;
};

}
