// Several stations posting on one working folder at once, each a process of
// its own (the test support's station program): N = 1, 2, 4 and 8 stations,
// each posting five-line stock entries on the same few products as fast as it
// can for 10 s. For each N: postings per second over all stations, how long a
// posting waited for its turn and write lock (median, 99th percentile,
// maximum), the postings refused (there must be none, over all rounds), and
// each station's share of the postings stored (the turn goes round: the
// largest share within 1.5 times the smallest). The single station's rate is
// the ceiling: the ratio shows what sharing one folder costs.
//   bench_estacoes [rounds] [motor]
// "motor" runs the same without the stations' queue (the engine's own 5 s
// wait alone), for comparison. With a server given (LUMORA_BENCH_SERVIDOR,
// see BaseServidor.h) the same rounds run again on a database of their own
// there, each station a session of the server, and print beside the files'.
#include "BaseServidor.h"
#include "platform/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {
constexpr int Lancamentos = 1000000;  // more than any station stores in its time
constexpr int Milissegundos = 10000;
constexpr int Linhas = 5;
constexpr int Produtos = 20;

struct Ronda {
    double porSegundo = 0;
    double mediana = 0, p99 = 0, maximo = 0;  // ms
    int recusados = 0;
    int guardados = 0;
    std::vector<int> porEstacao;  // postings each station stored
};

double quantil(const std::vector<qint64>& v, double q)
{
    if (v.empty())
        return 0;
    return v[std::min(v.size() - 1, size_t(q * double(v.size())))] / 1000.0;
}

// `semFila`: the lock file is a folder, so the stations have only the
// engine's own wait, of 5 s, as before the queue. `servidor`: the folder of
// the server's database, emptied for the round; without it, a fresh folder
// of files.
Ronda corre(int estacoes, bool semFila, const QString& servidor)
{
    QTemporaryDir temporaria;
    const QString pasta = servidor.isEmpty() ? temporaria.path() : servidor;
    if (semFila && servidor.isEmpty())
        QDir(pasta).mkdir(QStringLiteral("wkora7.lck"));
    Db::openMain(pasta);
    {
        Transaction tx;
        for (const char* t : {"movpro", "proacu", "produto", "whistpmc.histpmc"})
            db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        for (int i = 0; i < Produtos; ++i)
            db().exec(QStringLiteral("insert into produto (Codigo, NOME) values (?, ?)"),
                      {QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Produto")});
        tx.commit();
    }
    Db::closeMain();

    // The stations open their files first, then all start posting at once.
    std::vector<std::unique_ptr<QProcess>> ps;
    for (int e = 0; e < estacoes; ++e) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(LUMORA_ESTACAO),
                 {pasta, QStringLiteral("lanca"), QString::number(Lancamentos), QString::number(Linhas),
                  QString::number(Produtos), QString::number(e), QString::number(semFila ? 5000 : 30000),
                  QString::number(Milissegundos)});
        p->waitForStarted(-1);
        ps.push_back(std::move(p));
    }
    for (auto& p : ps)
        while (!p->canReadLine() && p->state() == QProcess::Running)
            p->waitForReadyRead(100);
    QElapsedTimer relogio;
    relogio.start();
    for (auto& p : ps) {
        p->readLine();
        p->write("vai\n");
        p->waitForBytesWritten(5000);
    }
    Ronda r;
    std::vector<qint64> esperas;
    for (auto& p : ps) {
        p->waitForFinished(-1);
        const QByteArray saida = p->readAllStandardOutput().trimmed();
        const QList<QByteArray> partes = saida.split(' ');
        if (partes.size() < 4 || partes.at(0) != "feito") {
            std::fprintf(stderr, "estação sem resultado (%d): %s %s\n", p->exitCode(), saida.left(80).constData(),
                         p->readAllStandardError().constData());
            r.recusados += 1;
            r.porEstacao.push_back(0);
            continue;
        }
        r.guardados += partes.at(1).toInt();
        r.porEstacao.push_back(partes.at(1).toInt());
        r.recusados += partes.at(2).toInt();
        for (qsizetype i = 4; i < partes.size(); ++i)
            esperas.push_back(partes.at(i).toLongLong());
    }
    const double segundos = relogio.nsecsElapsed() / 1e9;
    std::sort(esperas.begin(), esperas.end());
    r.porSegundo = r.guardados / segundos;
    r.mediana = quantil(esperas, 0.5);
    r.p99 = quantil(esperas, 0.99);
    r.maximo = esperas.empty() ? 0 : esperas.back() / 1000.0;
    return r;
}

// The median round of each N, and each station's share in it.
void imprime(std::vector<std::vector<Ronda>>& porN, const std::vector<int>& ns)
{
    std::printf("  %8s %12s %12s %12s %12s %9s %14s\n", "stations", "postings/s", "wait median", "wait p99",
                "wait max", "refused", "rate / 1 st.");
    double teto = 0;
    for (size_t i = 0; i < ns.size(); ++i) {
        std::vector<Ronda>& v = porN[i];
        std::sort(v.begin(), v.end(), [](const Ronda& a, const Ronda& b) { return a.porSegundo < b.porSegundo; });
        const Ronda& r = v[v.size() / 2];
        int recusados = 0;
        for (const Ronda& x : v)
            recusados += x.recusados;
        if (i == 0)
            teto = r.porSegundo;
        std::printf("  %8d %12.0f %9.2f ms %9.2f ms %9.2f ms %9d %14.2f\n", ns[i], r.porSegundo, r.mediana, r.p99,
                    r.maximo, recusados, r.porSegundo / teto);
    }
    std::printf("each station's share of the postings stored (median round), and the largest over the smallest\n");
    for (size_t i = 0; i < ns.size(); ++i) {
        const Ronda& r = porN[i][porN[i].size() / 2];
        std::printf("  %8d ", ns[i]);
        for (int g : r.porEstacao)
            std::printf(" %5.1f%%", r.guardados > 0 ? 100.0 * g / r.guardados : 0.0);
        const auto [menor, maior] = std::minmax_element(r.porEstacao.begin(), r.porEstacao.end());
        if (menor != r.porEstacao.end())
            std::printf("   x%.2f", *menor > 0 ? double(*maior) / *menor : 0.0);
        std::printf("\n");
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The disk is shared with whatever else runs: the rounds go 1, 2, 4, 8
    // stations in turn, and each N shows its median round.
    // "motor" after the rounds: without the queue, for comparison.
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const bool semFila = argc > 2 && std::strcmp(argv[2], "motor") == 0;
    const std::vector<int> ns{1, 2, 4, 8};
    const std::optional<Servidor> servidor = BaseServidor::pedido();
    std::optional<BaseServidor::Base> base;
    if (servidor)
        base.emplace(*servidor);
    std::vector<std::vector<Ronda>> porN(ns.size()), noServidor(ns.size());
    for (int k = 0; k < rondas; ++k)
        for (size_t i = 0; i < ns.size(); ++i) {
            porN[i].push_back(corre(ns[i], semFila, QString()));
            if (base)
                noServidor[i].push_back(corre(ns[i], false, base->pasta()));
        }
    std::printf("each station posting five-line stock entries on %d shared products for %d s, one transaction "
                "each (median of %d rounds)%s\n",
                Produtos, Milissegundos / 1000, rondas, semFila ? ", the engine's wait alone" : "");
    std::printf("on the folder's files\n");
    imprime(porN, ns);
    if (base) {
        std::printf("on the server (%s)\n", qPrintable(base->descricao()));
        imprime(noServidor, ns);
    }
    Db::closeMain();
    return 0;
}
