#pragma once
// The server side of a benchmark. LUMORA_BENCH_SERVIDOR names the server:
// a servidor.ini, a folder holding one, or the folder of a cluster's Unix
// socket (as scripts/pgcluster.sh makes it; the user then is PGUSER, or
// `lumora`). The benchmark gets a fresh database of its own there, made in a
// temporary folder's servidor.ini and dropped at the end.
#include "platform/Servidor.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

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
    s.utilizador = qEnvironmentVariable("PGUSER", QStringLiteral("lumora"));
    s.base = QStringLiteral("postgres");
    return s;
}

// `sql` run on the server of `s` outside any database of the benchmark's
// (creating or dropping one); a failure told on stderr.
inline void administra(const Servidor& s, const QString& sql)
{
    const QString nome = QStringLiteral("lumora_bench_admin");
    {
        Servidor a = s;
        a.base = QStringLiteral("postgres");
        QSqlDatabase c = a.liga(nome);
        QSqlQuery q(c);
        if (!q.exec(sql))
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(nome);
}

// A database of the benchmark's own on `s`, its working folder pasta().
class Base {
public:
    explicit Base(Servidor s) : m_s(std::move(s))
    {
        m_s.base = QStringLiteral("lumora_bench_%1").arg(QCoreApplication::applicationPid());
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

}
