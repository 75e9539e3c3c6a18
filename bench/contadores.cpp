// The server's row counters alone: N rows written in one transaction into a
// table numbered by its counter, against the same rows into the same table
// without it, for N = 10,000, 20,000, 40,000 and 100,000 (and the sizes given
// on the command line instead). Each row's cost must not grow with the rows
// its transaction wrote before: the time per row at each N, and its ratio to
// the smallest N's, show whether it does. One statement writes the rows (the
// server's own loop), so the figures are the counter's and the table's, not
// the round trips'; then the same with one statement a row, as a posting
// writes them, at the smallest and largest N.
//   LUMORA_BENCH_SERVIDOR=<cluster's socket folder> bench_contadores [N ...]
#include "BaseServidor.h"
#include "platform/Db.h"
#include "platform/Motor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Milliseconds to write `n` rows into `tabela` in one transaction, rolled
// back afterwards so that every size starts from an empty table.
double escreve(const QString& tabela, int n, bool umaAUma)
{
    QElapsedTimer t;
    Transaction tx;
    t.start();
    if (umaAUma) {
        for (int i = 1; i <= n; ++i)
            db().exec(QStringLiteral("insert into %1 (texto, valor) values (?, ?)").arg(tabela),
                      {QStringLiteral("linha"), i});
    } else {
        db().exec(QStringLiteral("insert into %1 (texto, valor) select 'linha', i from generate_series(1, ?) i").arg(tabela),
                  {n});
    }
    const double ms = t.nsecsElapsed() / 1e6;
    tx.rollback();
    return ms;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<Servidor> servidor = BaseServidor::pedido();
    if (!servidor) {
        std::fprintf(stderr, "LUMORA_BENCH_SERVIDOR names no server: the counters measured are the server's\n");
        return 1;
    }
    std::vector<int> ns;
    for (int i = 1; i < argc; ++i)
        ns.push_back(std::max(1, std::atoi(argv[i])));
    if (ns.empty())
        ns = {10000, 20000, 40000, 100000};

    BaseServidor::Base base(*servidor);
    Db::openMain(base.pasta());
    // two tables alike, the first numbered by its counter as every counter's table is
    for (const char* t : {"sonda_contador", "sonda_nua"})
        db().exec(QStringLiteral("create table main.%1 (record bigint primary key, texto text, valor bigint)").arg(t));
    db().exec(db().motor().numeraContador(QStringLiteral("main"), QStringLiteral("sonda_contador"),
                                          QStringLiteral("record")));
    db().exec(QStringLiteral("create sequence main.sonda_nua_seq"));
    db().exec(QStringLiteral("alter table main.sonda_nua alter record set default nextval('main.sonda_nua_seq')"));

    std::printf("rows written in one transaction on %s\n", qPrintable(base.descricao()));
    std::printf("  one statement:\n");
    std::printf("  %9s %12s %12s %14s %12s %10s\n", "rows", "counter ms", "bare ms", "counter us/row", "growth", "ratio");
    double primeiro = 0;
    for (const int n : ns) {
        // the best of three: a shared machine's load only ever adds
        double c = 1e300, b = 1e300;
        for (int k = 0; k < 3; ++k) {
            c = std::min(c, escreve(QStringLiteral("main.sonda_contador"), n, false));
            b = std::min(b, escreve(QStringLiteral("main.sonda_nua"), n, false));
        }
        const double porLinha = c * 1000 / n;
        if (primeiro == 0)
            primeiro = porLinha;
        std::printf("  %9d %12.1f %12.1f %14.2f %12.2f %10.2f\n", n, c, b, porLinha, porLinha / primeiro, c / b);
    }
    std::printf("  one statement a row:\n");
    primeiro = 0;
    for (const int n : {ns.front(), ns.back()}) {
        const double c = escreve(QStringLiteral("main.sonda_contador"), n, true);
        const double b = escreve(QStringLiteral("main.sonda_nua"), n, true);
        const double porLinha = c * 1000 / n;
        if (primeiro == 0)
            primeiro = porLinha;
        std::printf("  %9d %12.1f %12.1f %14.2f %12.2f %10.2f\n", n, c, b, porLinha, porLinha / primeiro, c / b);
    }
    Db::closeMain();
    return 0;
}
