#pragma once
// Other stations of the program, each in a process of its own on the test's
// folder (the program tests/support/Estacao.cpp).
#include "platform/Db.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QStringList>
#include <gtest/gtest.h>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

namespace Estacoes {

// The station program `programa` started on the folder, with the variable
// `modo` set in its environment if named.
inline std::unique_ptr<QProcess> iniciaPrograma(const QString& programa, const QString& pasta, const QStringList& args,
                                                const char* modo = nullptr)
{
    auto p = std::make_unique<QProcess>();
    p->setProcessChannelMode(QProcess::SeparateChannels);
    if (modo) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert(QString::fromLatin1(modo), QStringLiteral("1"));
        p->setProcessEnvironment(ambiente);
    }
    p->start(programa, QStringList{pasta} + args);
    EXPECT_TRUE(p->waitForStarted(10000)) << p->errorString().toStdString();
    return p;
}

inline std::unique_ptr<QProcess> inicia(const QString& pasta, const QStringList& args)
{
    return iniciaPrograma(QStringLiteral(LUMORA_ESTACAO), pasta, args);
}

// Waits for the station's first line.
inline QByteArray linha(QProcess& p)
{
    while (!p.canReadLine() && p.state() == QProcess::Running)
        p.waitForReadyRead(100);
    return p.readLine().trimmed();
}

// A program loaded but not yet on the folder (it says "carregada"): has it
// open its files.
inline void abre(QProcess& p)
{
    EXPECT_EQ(linha(p), "carregada") << p.readAllStandardError().toStdString();
    p.write("abre\n");
    p.waitForBytesWritten(5000);
}

// Stations started with their files open ("pronta"), set going together.
inline void juntas(const std::vector<std::unique_ptr<QProcess>>& ps)
{
    for (auto& p : ps)
        EXPECT_EQ(linha(*p), "pronta") << p->readAllStandardError().toStdString();
    for (auto& p : ps) {
        p->write("vai\n");
        p->waitForBytesWritten(5000);
    }
}

// A station that holds the shop's data alone (the exclusive hold of the
// stock zeroing window) until told to let go ("fecha") or killed.
inline std::unique_ptr<QProcess> exclusiva(const QString& pasta)
{
    auto p = inicia(pasta, {QStringLiteral("exclusivo")});
    EXPECT_EQ(linha(*p), "exclusivo") << p->readAllStandardError().toStdString();
    return p;
}

// A station reading inside a read it holds open until told to end it
// (`solta`), the server keeping its session idle that long.
inline std::unique_ptr<QProcess> leituraSegura(const QString& pasta)
{
    qputenv("LUMORA_LIMITE_PARADO", "300000");
    auto p = inicia(pasta, {QStringLiteral("le"), QStringLiteral("solta")});
    qunsetenv("LUMORA_LIMITE_PARADO");
    return p;
}
// Tells the station of leituraSegura to end its read.
inline void solta(QProcess& p)
{
    p.write("vai\n");
    p.waitForBytesWritten(5000);
}

// A station that has taken the write turn and holds it `ms`, storing nothing;
// with no `ms`, until told to let go (`solta`).
inline std::unique_ptr<QProcess> segura(const QString& pasta, int ms = -1)
{
    auto p = inicia(pasta, {QStringLiteral("segura"), ms < 0 ? QStringLiteral("solta") : QString::number(ms)});
    EXPECT_EQ(linha(*p), "segura") << p->readAllStandardError().toStdString();
    return p;
}

// The count `sql` reads on the server, read again until `basta` takes it or
// `ms` have passed: the last one read.
inline int contaNoServidor(const QString& sql, const std::function<bool(int)>& basta, int ms)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        const int n = db().scalar(sql).toInt();
        if (basta(n) || t.elapsed() > ms)
            return n;
        QThread::msleep(5);
    }
}

// A posting station that says when it waits in line for the turn ("na fila").
inline std::unique_ptr<QProcess> iniciaDizFila(const QString& pasta, const QStringList& args)
{
    return iniciaPrograma(QStringLiteral(LUMORA_ESTACAO), pasta, args, "LUMORA_ESTACAO_DIZ_FILA");
}

// Waits until the station of iniciaDizFila is in line for the turn, the
// `emFila`-th waiting: on the files its ticket is taken when it says so; on
// the server its wait is asked just after, and counted there among the
// sessions of the shop waiting for a lock (at most 60 s).
inline void esperaNaFila(QProcess& p, int emFila)
{
    ASSERT_EQ(linha(p), "na fila") << p.readAllStandardError().toStdString();
    if (!db().servidor())
        return;
    const int esperam = contaNoServidor(QStringLiteral("select count(*) from pg_locks l join pg_stat_activity a "
                                                       "on a.pid = l.pid where a.datname = current_database() "
                                                       "and l.locktype = 'advisory' and not l.granted"),
                                        [emFila](int n) { return n >= emFila; }, 60000);
    ASSERT_GE(esperam, emFila) << "stations waiting for the turn on the server after 60 s";
}

// What a posting station did (its "feito" line).
struct Feito {
    int guardados = -1, recusados = -1;
    qint64 soma = 0;
    QList<qint64> esperas;  // µs each posting waited for the write lock
};

// `estacoes` stations posting `n` entries each of `linhas` lines on `produtos`
// shared products, started together once every one has its files open.
inline std::vector<std::unique_ptr<QProcess>> lanca(const QString& pasta, int estacoes, int n, int linhas,
                                                    int produtos)
{
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int e = 0; e < estacoes; ++e)
        ps.push_back(inicia(pasta, {QStringLiteral("lanca"), QString::number(n), QString::number(linhas),
                                    QString::number(produtos), QString::number(e)}));
    juntas(ps);
    return ps;
}

// Kills the station at once, as a power cut would. A station that has already
// ended has no process id (0), and kill(0) would kill the test's own process
// group: nothing is sent then.
inline void mata(QProcess& p)
{
    const qint64 pid = p.processId();
    if (pid > 0)
        ::kill(pid_t(pid), SIGKILL);
}

// On the server a station killed just after it sent its commit still has it
// carried out by its session, a moment after the station is gone. Waits until
// no other session on the shop's database is at work or inside a transaction,
// so that what is read next is all the killed stations left. On the files a
// killed station's process is its whole session: nothing to wait for.
inline void esperaSessoesDasMortas()
{
    if (!db().servidor())
        return;
    const int ocupadas = contaNoServidor(QStringLiteral("select count(*) from pg_stat_activity "
                                                        "where datname = current_database() and pid <> pg_backend_pid() "
                                                        "and backend_type = 'client backend' and state <> 'idle'"),
                                         [](int n) { return n == 0; }, 30000);
    EXPECT_EQ(ocupadas, 0) << "the sessions of the stations killed still at work after 30 s";
}

// Stations forked one after another from one loaded station program
// (LUMORA_ESTACAO_FILHAS), each a process of its own that opens the files
// itself: a test that kills station after station loads the program once.
class Filhas {
public:
    Filhas(const QString& pasta, const QStringList& args)
        : m_mae(iniciaPrograma(QStringLiteral(LUMORA_ESTACAO), pasta, args, "LUMORA_ESTACAO_FILHAS"))
    {
        EXPECT_EQ(linha(*m_mae), "carregada") << m_mae->readAllStandardError().toStdString();
    }
    ~Filhas()
    {
        m_mae->closeWriteChannel();
        if (!m_mae->waitForFinished(10000))
            m_mae->kill();
    }
    // A new station, set going once its files are open ("pronta"): its
    // process id, or 0 when it said nothing of the kind.
    qint64 lanca()
    {
        m_mae->write("nova\n");
        m_mae->waitForBytesWritten(5000);
        const QByteArray filha = linha(*m_mae);
        EXPECT_TRUE(filha.startsWith("filha ")) << filha.toStdString() << m_mae->readAllStandardError().toStdString();
        const qint64 pid = filha.startsWith("filha ") ? filha.mid(6).toLongLong() : 0;
        const QByteArray pronta = linha(*m_mae);
        EXPECT_EQ(pronta, "pronta") << m_mae->readAllStandardError().toStdString();
        if (pid <= 0 || pronta != "pronta")
            return 0;
        m_mae->write("vai\n");
        m_mae->waitForBytesWritten(5000);
        return pid;
    }
    // Kills the station at once, as a power cut would, and waits until it
    // is gone: how it ended ("morta 9").
    QByteArray mata(qint64 pid)
    {
        // A station that has already ended was waited for and said so: its
        // process id may be another process's by now.
        m_mae->waitForReadyRead(0);
        if (pid > 0 && !m_mae->canReadLine())
            ::kill(pid_t(pid), SIGKILL);
        return linha(*m_mae);
    }

private:
    std::unique_ptr<QProcess> m_mae;
};

inline Feito termina(QProcess& p, int limiteMs = 120000)
{
    EXPECT_TRUE(p.waitForFinished(limiteMs));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    Feito f;
    // its last line (a station that said when it waited in line said so before)
    const QList<QByteArray> partes = p.readAllStandardOutput().trimmed().split('\n').last().split(' ');
    if (partes.size() < 4 || partes.at(0) != "feito") {
        ADD_FAILURE() << "no result from the station";
        return f;
    }
    f.guardados = partes.at(1).toInt();
    f.recusados = partes.at(2).toInt();
    f.soma = partes.at(3).toLongLong();
    for (qsizetype i = 4; i < partes.size(); ++i)
        f.esperas << partes.at(i).toLongLong();
    return f;
}

}
