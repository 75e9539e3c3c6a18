// Time from process start to the login window shown: on a fresh folder, on a
// folder with an empty database, and on a folder whose main file holds 1 GB
// (one table of filler rows), median of several runs of the program (the
// empty and the 1 GB one in turn); the ratio of the 1 GB start to the empty
// one. Each run ends as soon as the
// login is up: the time after it (the full check the last station's end
// runs) is shown apart. Then what a start costs another station posting on
// the 1 GB folder: its longest posting while programs start, beside its
// longest while the engine's full check reads the files. Given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), a station's start to its login
// again on two databases of their own there, an empty one and one holding a
// table of `megabytes` of filler rows, beside the files' figures.
//
//   bench_startup [runs] [megabytes]
#include "BaseServidor.h"
#include "platform/Db.h"
#include "platform/Ligacao.h"
#include "platform/loja/Manutencao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <cstdio>
#include <utility>
#include <vector>

namespace {
struct Vez {
    double login = 0;  // ms to the login window
    double fim = 0;    // ms from the login to the end of the process
};

// The program started on `folder` of drive c:, to end once its login is up.
std::unique_ptr<QProcess> inicia(const QString& exe, const QString& drive, const QString& folder)
{
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LUMORA_DRIVE_C", drive);
    env.insert("LUMORA_SETTINGS_DIR", drive + "/settings");
    env.insert("LUMORA_EXIT_WHEN_SHOWN", "1");
    p->setProcessEnvironment(env);
    p->start(exe, {"c", folder, "SE"});
    return p;
}

Vez runOnce(const QString& exe, const QString& drive, const QString& folder)
{
    QElapsedTimer t;
    t.start();
    const auto processo = inicia(exe, drive, folder);
    QProcess& p = *processo;
    Vez v;
    while (!p.canReadLine() && p.state() != QProcess::NotRunning)
        p.waitForReadyRead(5);
    v.login = t.nsecsElapsed() / 1e6;
    // a start that never reached its login, or ended badly, measured
    // nothing: its figure would be a failure's, and the run's are void
    if (p.readLine().trimmed() != "login")
        PisoMotor::falha(qPrintable(QStringLiteral("the start of %1 on %2").arg(exe, folder)), "no login window");
    p.waitForFinished(600000);
    v.fim = t.nsecsElapsed() / 1e6 - v.login;
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        PisoMotor::falha(qPrintable(QStringLiteral("the start of %1 on %2").arg(exe, folder)),
                         p.readAllStandardError().constData());
    return v;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Medianas {
    double login = 0, fim = 0;
};

// The runs on `a` and on `b` in turn (which goes first alternating), `n`
// each: a load that comes and goes weighs on both alike.
std::pair<Medianas, Medianas> runsEmTurno(const QString& exe, const QString& drive, const QString& a, const QString& b,
                                          int n)
{
    std::vector<double> login[2], fim[2];
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k) {
            const int lado = (i + k) % 2;
            const Vez v = runOnce(exe, drive, lado == 0 ? a : b);
            login[lado].push_back(v.login);
            fim[lado].push_back(v.fim);
        }
    return {{median(login[0]), median(fim[0])}, {median(login[1]), median(fim[1])}};
}

// The shop's database grown to `megabytes` with a table of filler rows,
// written straight into the main file by plain SQL.
void enche(const QString& pasta, int megabytes)
{
    const Ligacao l(QDir(pasta).filePath(DbFiles::fileName(DbFile::Principal)), QString());
    l.executa("PRAGMA journal_mode = OFF");
    l.executa("PRAGMA synchronous = OFF");
    l.executa("create table enchimento (n INTEGER PRIMARY KEY, dados BLOB)");
    l.executa(QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                             "insert into enchimento (n, dados) select i, randomblob(3900) from n")
                  .arg(qint64(megabytes) * 1024 * 1024 / 4000));
}

// The station's folder `folder` on drive c: set to the server database of `base`.
void apontaServidor(const QString& drive, const QString& folder, const BaseServidor::Base& base)
{
    const QString pasta = QDir(drive).filePath(folder);
    QDir().mkpath(pasta);
    QFile::copy(QDir(base.pasta()).filePath(Servidor::ficheiro()), QDir(pasta).filePath(Servidor::ficheiro()));
}

// The server database open now grown by `megabytes` of filler rows (kept as
// they are, not compressed), a slice a statement, each well within the
// server's limit on a statement.
double encheServidor(int megabytes)
{
    db().exec(QStringLiteral("create table main.enchimento (n bigint primary key, dados text)"));
    db().exec(QStringLiteral("alter table main.enchimento alter column dados set storage external"));
    const qint64 linhas = qint64(megabytes) * 1024 * 1024 / 4000;
    constexpr qint64 Fatia = 20000;
    for (qint64 de = 1; de <= linhas; de += Fatia)
        db().exec(QStringLiteral("insert into main.enchimento (n, dados) select i, repeat(md5(i::text), 122) "
                                 "from generate_series(cast(? as bigint), cast(? as bigint)) i"),
                  {de, std::min(linhas, de + Fatia - 1)});
    db().exec(QStringLiteral("analyze main.enchimento"));
    return db().scalar(QStringLiteral("select pg_database_size(current_database())")).toDouble() / 1048576.0;
}

// A station's start to its login on the server: an empty database and one
// grown by `megabytes`, medians of `n` runs, beside the files' figures.
void servidor(const Servidor& s, const QString& exe, const QString& drive, int n, int megabytes, double vaziaFicheiros,
              double cheiaFicheiros)
{
    BaseServidor::Base vazia(s);
    apontaServidor(drive, QStringLiteral("sloja"), vazia);
    runOnce(exe, drive, QStringLiteral("sloja"));  // makes the database's tables
    double mb = 0;
    {
        BaseServidor::Base grande(s);
        apontaServidor(drive, QStringLiteral("sgrande"), grande);
        QElapsedTimer t;
        t.start();
        Db::openMain(grande.pasta());
        mb = encheServidor(megabytes);
        Db::closeMain();
        std::printf("(server database of %.0f MB made in %.1f s)\n", mb, t.elapsed() / 1000.0);
        runOnce(exe, drive, QStringLiteral("sgrande"));
        const auto [v, c] = runsEmTurno(exe, drive, QStringLiteral("sloja"), QStringLiteral("sgrande"), n);
        std::printf("start-up to login window on the server (%s), median of %d runs\n", qPrintable(vazia.descricao()), n);
        std::printf("  empty database:                  %8.1f ms   ratio to the files' empty one %.2f\n", v.login,
                    v.login / vaziaFicheiros);
        std::printf("  %4.0f MB database:                %8.1f ms   ratio to empty %.2f; to the files' large one %.2f\n",
                    mb, c.login, c.login / v.login, c.login / cheiaFicheiros);
        std::printf("  after the login, to the end of the process: empty %.1f ms, %.0f MB %.1f ms\n", v.fim, mb, c.fim);
    }
}

// The longest time, in ms, a posting of another station took (one row
// written and committed on the main file, again and again) while `durante`
// ran: a read lock kept on the file makes its commit wait.
double esperaMaxima(const QString& pasta, const std::function<void()>& durante)
{
    std::atomic<bool> fim{false};
    double maior = 0;
    std::thread posto([&] {
        try {
            const Ligacao l(QDir(pasta).filePath(DbFiles::fileName(DbFile::Principal)),
                            QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
            l.executa("create table if not exists posto (n INTEGER PRIMARY KEY, t TEXT)");
            while (!fim) {
                QElapsedTimer t;
                t.start();
                l.executa("BEGIN IMMEDIATE");
                l.executa("insert into posto (t) values ('lançamento')");
                l.executa("COMMIT");
                maior = std::max(maior, t.nsecsElapsed() / 1e6);
                QThread::msleep(2);
            }
        } catch (const Erro& e) {
            std::fprintf(stderr, "posting: %s\n", qPrintable(e.descricao()));
        }
    });
    QThread::msleep(200);
    durante();
    fim = true;
    posto.join();
    return maior;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString exe = QDir(QCoreApplication::applicationDirPath()).filePath("../src/app/lumora");
    const int n = argc > 1 ? std::atoi(argv[1]) : 9;
    const int megabytes = argc > 2 ? std::atoi(argv[2]) : 1024;
    QTemporaryDir drive;
    std::vector<double> fresh;
    for (int i = 0; i < n; ++i) {
        const QString folder = QStringLiteral("fresh%1").arg(i);
        QDir(drive.path()).mkdir(folder);
        fresh.push_back(runOnce(exe, drive.path(), folder).login);
    }
    QDir(drive.path()).mkdir("loja");
    runOnce(exe, drive.path(), "loja");

    // The big folder: the shop's files, the filler, the products the posting
    // station moves; a first start and end that leave it checked whole.
    QDir(drive.path()).mkdir("grande");
    const QString grande = QDir(drive.path()).filePath("grande");
    runOnce(exe, drive.path(), "grande");
    QElapsedTimer t;
    t.start();
    enche(grande, megabytes);
    {
        Db::openMain(grande);
        Transaction tx;
        for (int i = 0; i < 7; ++i)
            db().exec("insert into produto (Codigo, NOME) values (?, 'Produto')",
                      {QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))});
        tx.commit();
        Db::closeMain();
    }
    const double mb = QFileInfo(QDir(grande).filePath("wkora7.db")).size() / 1048576.0;
    std::printf("(%.0f MB folder made in %.1f s)\n", mb, t.elapsed() / 1000.0);
    runOnce(exe, drive.path(), "grande");
    // the empty folder and the large one in turn
    const auto [vazia, cheia] = runsEmTurno(exe, drive.path(), QStringLiteral("loja"), QStringLiteral("grande"), n);
    const auto verificacao = [&](const QString& pasta, Manutencao::Exame exame) {
        QElapsedTimer c;
        c.start();
        Manutencao::danificados(pasta, nullptr, exame);
        return c.nsecsElapsed() / 1e6;
    };
    const double completa = verificacao(grande, Manutencao::Exame::Completo);
    const auto cabecalhos = [&](const QString& pasta) {
        std::vector<double> v;
        for (int i = 0; i < n; ++i)
            v.push_back(verificacao(pasta, Manutencao::Exame::Cabecalho));
        return median(v);
    };
    const double cabecalhoVazia = cabecalhos(QDir(drive.path()).filePath("loja"));
    const double cabecalhoCheia = cabecalhos(grande);

    std::printf("start-up to login window, median of %d runs\n", n);
    std::printf("  fresh folder (database created): %8.1f ms\n", median(fresh));
    std::printf("  existing empty database:         %8.1f ms\n", vazia.login);
    std::printf("  existing %4.0f MB database:       %8.1f ms   ratio to empty %.2f\n", mb, cheia.login,
                cheia.login / vazia.login);
    std::printf("after the login, to the end of the process (the last station's full check):\n");
    std::printf("  empty: %8.1f ms   %4.0f MB: %8.1f ms\n", vazia.fim, mb, cheia.fim);
    std::printf("the start's own check of the files (headers):  empty %6.1f ms   %4.0f MB %6.1f ms\n",
                cabecalhoVazia, mb, cabecalhoCheia);
    std::printf("the engine's full check of the %.0f MB folder alone:   %8.1f ms\n", mb, completa);

    // A station starting while the last one's end checks the files: the
    // check stops, and the start does not wait for it.
    {
        auto ultima = inicia(exe, drive.path(), "grande");
        while (!ultima->canReadLine() && ultima->state() != QProcess::NotRunning)
            ultima->waitForReadyRead(5);
        QElapsedTimer desde;
        desde.start();
        QThread::msleep(100);
        auto outra = inicia(exe, drive.path(), "grande");
        double login = -1, fim = -1;
        while (login < 0 || fim < 0) {
            if (login < 0 && outra->canReadLine())
                login = desde.nsecsElapsed() / 1e6 - 100;
            if (fim < 0 && ultima->state() == QProcess::NotRunning)
                fim = desde.nsecsElapsed() / 1e6;
            if (outra->state() == QProcess::NotRunning && login < 0)
                break;
            outra->waitForReadyRead(2);
            ultima->waitForFinished(1);
        }
        outra->waitForFinished(600000);
        std::printf("a start 100 ms into the end of the last station, whose check of the %.0f MB folder stops:\n",
                    mb);
        std::printf("  the start, to its login:     %8.1f ms\n", login);
        std::printf("  the end, from its login:     %8.1f ms\n", fim);
    }

    // Another station at work on the big folder, posting again and again,
    // while programs start on it one after the other (and end: not the last
    // station, they check nothing whole); while the full check reads the
    // files; and while nothing else happens.
    if (!Manutencao::verificaArranque(grande).isEmpty())
        std::fprintf(stderr, "the big folder is damaged\n");
    const double comArranques = esperaMaxima(grande, [&] {
        for (int i = 0; i < 3; ++i)
            runOnce(exe, drive.path(), "grande");
    });
    const double comVerificacao = esperaMaxima(grande, [&] { Manutencao::danificados(grande); });
    const double sozinha = esperaMaxima(grande, [] { QThread::msleep(1000); });
    std::printf("longest posting of another station on the %.0f MB folder:\n", mb);
    std::printf("  while 3 programs start one after the other: %8.1f ms\n", comArranques);
    std::printf("  while the engine's full check reads:        %8.1f ms\n", comVerificacao);
    std::printf("  alone:                                      %8.1f ms\n", sozinha);
    Manutencao::terminaSessoes();
    if (const std::optional<Servidor> s = BaseServidor::pedido())
        servidor(*s, exe, drive.path(), n, megabytes, vazia.login, cheia.login);
    return 0;
}
