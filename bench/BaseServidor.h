#pragma once
// The server side of a benchmark. LUMORA_BENCH_SERVIDOR names the server:
// a servidor.ini, a folder holding one, or the folder of a cluster's Unix
// socket (as scripts/pgcluster.sh makes it; the user then is PGUSER, or
// `lumora`). The benchmark gets a fresh database of its own there, made in a
// temporary folder's servidor.ini and dropped at the end.
#include "PisoMotor.h"
#include "platform/Db.h"
#include "platform/Servidor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace BaseServidor {

// The server the run was given, or none.
inline std::optional<Servidor> pedido()
{
    const QString v = qEnvironmentVariable("LUMORA_BENCH_SERVIDOR");
    if (v.isEmpty())
        return std::nullopt;
    const QFileInfo f(v);
    if (f.isFile())
        return Servidor::daPasta(f.absolutePath());
    if (QFileInfo(QDir(v).filePath(Servidor::ficheiro())).isFile())
        return Servidor::daPasta(v);
    Servidor s;
    s.host = f.absoluteFilePath();
    // a cluster of scripts/pgcluster.sh listens on the port it wrote beside its socket's folder
    if (QFile porta(QDir(s.host).filePath(QStringLiteral("../porta"))); porta.open(QIODevice::ReadOnly))
        s.porta = QString::fromLatin1(porta.readAll()).trimmed().toInt();
    s.utilizador = qEnvironmentVariable("PGUSER", QStringLiteral("lumora"));
    s.base = QStringLiteral("postgres");
    return s;
}

// `sql` run on the server of `s` outside any database of the benchmark's
// (creating or dropping one); a failure fails the benchmark.
inline void administra(const Servidor& s, const QString& sql)
{
    const QString nome = QStringLiteral("lumora_bench_admin");
    {
        Servidor a = s;
        a.base = QStringLiteral("postgres");
        QSqlDatabase c = a.liga(nome);
        QSqlQuery q(c);
        // a database not made leaves the run on another one: the run fails
        if (!q.exec(sql))
            PisoMotor::falha(qPrintable(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(nome);
}

// A database of the benchmark's own on `s`, its working folder pasta().
class Base {
public:
    explicit Base(Servidor s) : m_s(std::move(s))
    {
        // one database a run: a benchmark that makes several gets one name each
        static int serie = 0;
        m_s.base = QStringLiteral("lumora_bench_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serie);
        administra(QStringLiteral("create database %1").arg(m_s.base));
        Servidor::escreve(m_dir.path(), m_s);
    }
    ~Base() { administra(QStringLiteral("drop database if exists %1 with (force)").arg(m_s.base)); }
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;
    QString pasta() const { return m_dir.path(); }
    QString descricao() const { return m_s.descricao(); }

private:
    void administra(const QString& sql) const { BaseServidor::administra(m_s, sql); }
    Servidor m_s;
    QTemporaryDir m_dir;
};

// A copy of the database the main connection is open on, as it stands now,
// for a floor to store its rows on beside the program's: the files copied
// into a folder of its own, or on the server a database made with it as
// its template (a database of the benchmark's, dropped at the end). The
// main connection is closed meanwhile and opened again.
class Copia {
public:
    Copia()
    {
        const QString origem = db().dir();
        const std::optional<Servidor> s = Servidor::daPasta(origem);
        Db::closeMain();
        if (s) {
            static int serie = 0;
            Servidor c = *s;
            c.base = QStringLiteral("%1_copia_%2").arg(s->base).arg(++serie);
            BaseServidor::administra(c, QStringLiteral("create database %1 template %2").arg(c.base, s->base));
            Servidor::escreve(m_dir.path(), c);
            m_s = c;
        } else {
            for (const QFileInfo& f : QDir(origem).entryInfoList(QDir::Files))
                if (!QFile::copy(f.filePath(), QDir(m_dir.path()).filePath(f.fileName())))
                    PisoMotor::falha(qPrintable(f.filePath()), "not copied");
        }
        Db::openMain(origem);
    }
    ~Copia()
    {
        if (m_s)
            BaseServidor::administra(*m_s, QStringLiteral("drop database if exists %1 with (force)").arg(m_s->base));
    }
    Copia(const Copia&) = delete;
    Copia& operator=(const Copia&) = delete;
    QString pasta() const { return m_dir.path(); }

private:
    std::optional<Servidor> m_s;
    QTemporaryDir m_dir;
};

// The engine a run is on now: false on the files, true on the server.
inline bool& noServidor()
{
    static bool v = false;
    return v;
}

// A figure of the run (a ratio, mostly) noted on each engine, to be printed
// side by side at the end of the run.
struct Figura {
    QString nome;
    double ficheiros = NAN, servidor = NAN;
};
inline std::vector<Figura>& figuras()
{
    static std::vector<Figura> v;
    return v;
}

// `valor` noted as the figure `nome` of the engine the run is on.
inline void anota(const QString& nome, double valor)
{
    std::vector<Figura>& v = figuras();
    auto i = std::find_if(v.begin(), v.end(), [&](const Figura& f) { return f.nome == nome; });
    if (i == v.end())
        i = v.insert(v.end(), Figura{nome});
    (noServidor() ? i->servidor : i->ficheiros) = valor;
}

// The figures noted, a line each, the files' beside the server's; then forgotten.
inline void imprimeLadoALado()
{
    std::vector<Figura>& v = figuras();
    if (v.empty())
        return;
    std::printf("side by side:%*s %12s %12s\n", 44, "", "SQLite files", "server");
    for (const Figura& f : v) {
        const auto numero = [](double x) {
            return std::isnan(x) ? QByteArray("-") : QByteArray::number(x, 'f', x < 100 ? 2 : 0);
        };
        std::printf("  %-55s %12s %12s\n", qPrintable(f.nome), numero(f.ficheiros).constData(),
                    numero(f.servidor).constData());
    }
    v.clear();
}

// `corre` once more with the main database open on a fresh database of the
// server the run names, headed by it, noServidor() true meanwhile; false
// when the run names none.
inline bool tambemNoServidor(const std::function<void()>& corre)
{
    const std::optional<Servidor> s = pedido();
    if (!s)
        return false;
    Base base(*s);
    noServidor() = true;
    std::printf("== server (%s)\n", qPrintable(base.descricao()));
    std::fflush(stdout);
    Db::openMain(base.pasta());
    corre();
    Db::closeMain();
    noServidor() = false;
    return true;
}

// Runs `corre` with the main database open: on the SQLite files of a fresh
// temporary folder, then, when the run names a server, on a fresh database of
// its own there (tambemNoServidor); each run headed by its engine. The
// figures noted meanwhile are printed side by side at the end.
inline void emCadaMotor(const std::function<void()>& corre)
{
    {
        QTemporaryDir dir;
        noServidor() = false;
        std::printf("== SQLite files\n");
        std::fflush(stdout);
        Db::openMain(dir.path());
        corre();
        Db::closeMain();
    }
    tambemNoServidor(corre);
    imprimeLadoALado();
}

}
