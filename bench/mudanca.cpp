// The move of a shop onto the server (Mudanca::paraServidor, as lumora-muda
// runs it): a folder with the benchmarks' shop at full size (1,000,000
// movement lines, 400,000 customer documents, ...), made with plain SQL on
// its files, moved onto a database of its own on the server given. Prints the
// whole move's time and rows per second, each table's, and for the movement
// lines the rate of each stretch the move reports (every LinhasPorAviso rows)
// with the last stretch's cost per row against the first's: a row costs the
// same at the end of one long transaction as at its start.
//   LUMORA_BENCH_SERVIDOR=<cluster's socket folder> bench_mudanca [escala]
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "platform/Db.h"
#include "platform/loja/Mudanca.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::optional<Servidor> servidor = BaseServidor::pedido();
    if (!servidor) {
        std::fprintf(stderr, "LUMORA_BENCH_SERVIDOR names no server to move the shop onto\n");
        return 1;
    }
    const double escala = argc > 1 ? std::atof(argv[1]) : 1.0;

    QTemporaryDir pasta;
    QElapsedTimer relogio;
    relogio.start();
    Db::openMain(pasta.path());
    const GeraLoja::Volumes v = GeraLoja::gera(escala);
    Db::closeMain();
    std::printf("folder made in %.1f s: %d movement lines, %d customer documents, %d supplier documents, "
                "%d products\n",
                relogio.nsecsElapsed() / 1e9, v.movpro, v.movcli, v.movfor, v.produtos);

    BaseServidor::Base base(*servidor);
    struct Marca {
        double s;
        qint64 linhas;
    };
    std::vector<Marca> movpro;  // the movement lines' stretches, from the table's start
    double fimAnterior = 0;
    relogio.restart();
    const Mudanca::Resultado r =
        Mudanca::paraServidor(pasta.path(), *Servidor::daPasta(base.pasta()), [&](const Mudanca::Passo& p) {
            const double agora = relogio.nsecsElapsed() / 1e9;
            if (p.tabela.compare(QLatin1String("movpro"), Qt::CaseInsensitive) == 0) {
                if (movpro.empty())
                    movpro.push_back({fimAnterior, 0});
                movpro.push_back({agora, p.linhas});
            }
            if (!p.terminada)
                return;
            if (p.linhas >= 10000)
                std::printf("  %-12s %9lld rows %7.1f s %9.0f rows/s\n", qPrintable(p.tabela), p.linhas,
                            agora - fimAnterior, p.linhas / std::max(1e-9, agora - fimAnterior));
            fimAnterior = agora;
        });
    const double total = relogio.nsecsElapsed() / 1e9;
    std::printf("moved onto %s: %d tables, %lld rows in %.1f s, %.0f rows/s\n", qPrintable(base.descricao()),
                r.tabelas, r.linhas, total, r.linhas / total);
    if (movpro.size() >= 3) {
        std::printf("  movement lines, each stretch:\n");
        std::vector<double> porLinha;
        for (size_t i = 1; i < movpro.size(); ++i) {
            const double s = movpro[i].s - movpro[i - 1].s;
            const qint64 n = movpro[i].linhas - movpro[i - 1].linhas;
            porLinha.push_back(s * 1e6 / std::max<qint64>(1, n));
            std::printf("    rows %8lld to %8lld %7.2f s %9.0f rows/s %7.2f us/row\n", movpro[i - 1].linhas,
                        movpro[i].linhas, s, n / std::max(1e-9, s), porLinha.back());
        }
        // the last stretch ends with the table's count, checked on the server: the one before it
        const size_t ultimo = porLinha.size() >= 3 ? porLinha.size() - 2 : porLinha.size() - 1;
        std::printf("  cost of a row, stretch %zu against the first: ratio %.2f (at most 1.5)\n", ultimo + 1,
                    porLinha[ultimo] / porLinha.front());
    }
    return 0;
}
