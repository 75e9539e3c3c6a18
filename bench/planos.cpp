// The plans of the statements kept prepared on the server. A column of few
// values: `select count(*) from movcli where Tipo = ?` over 300,000 sales
// (FR) and 10 credit notes (NC), run six times with FR and then with NC,
// against the same statement with its value written in (through the
// engine's own calls, planned for that value): the rare value after the
// common one must not take a plan made for no value that reads the whole
// table. Each round a statement the program has not met (a column's name of
// its own), the median of the rounds. Then what keeping a statement saves: a
// sale read by its key through the program, kept, against the same through
// the engine's own calls prepared once, and with its value written in
// (parsed and planned every run).
//   LUMORA_BENCH_SERVIDOR=<cluster's socket folder> bench_planos [rounds]
#include "BaseServidor.h"
#include "PisoMotor.h"
#include "platform/Db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int Vendas = 300000;
constexpr int Notas = 10;

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds `f` takes.
double tempo(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

// The count the program's statement gave, checked.
void confere(const QVariant& v, int esperado, const char* que)
{
    if (v.toInt() != esperado)
        PisoMotor::falha(que, qPrintable(QStringLiteral("%1 rows, not %2").arg(v.toInt()).arg(esperado)));
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::optional<Servidor> servidor = BaseServidor::pedido();
    if (!servidor) {
        std::fprintf(stderr, "LUMORA_BENCH_SERVIDOR names no server: the plans measured are the server's\n");
        return 1;
    }
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    BaseServidor::Base base(*servidor);
    Db::openMain(base.pasta());
    {
        Transaction tx;
        db().exec(QStringLiteral("insert into movcli (Cliente, Data, Tipo, Numero, TotalDoc, Afecta) "
                                 "select lpad((g % 5000)::text, 8, '0'), '2026-01-02', case when g <= ? then 'NC' "
                                 "else 'FR' end, lpad(g::text, 10, '0'), 10, 'D+' from generate_series(1, ?) g"),
                  {Notas, Vendas + Notas});
        tx.commit();
    }
    db().exec(QStringLiteral("analyze movcli"));
    std::printf("plans of kept statements on %s, %d rounds, medians\n", qPrintable(base.descricao()), rondas);

    // the rare value after the common one
    std::vector<double> fr, nc, frEscrita, ncEscrita;
    for (int r = 0; r < rondas; ++r) {
        const QString sql = QStringLiteral("select count(*) as ronda%1 from movcli where Tipo = ?").arg(r);
        for (int i = 0; i < 6; ++i)
            confere(db().scalar(sql, {QStringLiteral("FR")}), Vendas, "FR");
        fr.push_back(tempo([&] { confere(db().scalar(sql, {QStringLiteral("FR")}), Vendas, "FR"); }));
        nc.push_back(tempo([&] { confere(db().scalar(sql, {QStringLiteral("NC")}), Notas, "NC"); }));
        frEscrita.push_back(
            PisoMotor::mede(db().handle(), QStringLiteral("select count(*) from movcli where Tipo = 'FR'")));
        ncEscrita.push_back(
            PisoMotor::mede(db().handle(), QStringLiteral("select count(*) from movcli where Tipo = 'NC'")));
    }
    std::printf("  Tipo = ?, six runs with FR, then:\n");
    std::printf("    FR  kept %8.3f ms   written in %8.3f ms   ratio %.2f\n", mediana(fr), mediana(frEscrita),
                mediana(fr) / mediana(frEscrita));
    std::printf("    NC  kept %8.3f ms   written in %8.3f ms   ratio %.2f\n", mediana(nc), mediana(ncEscrita),
                mediana(nc) / mediana(ncEscrita));

    // what keeping saves: a row by its key, 2,000 runs a round
    constexpr int Leituras = 2000;
    const QString chave = QStringLiteral("select TotalDoc from movcli where record = ?");
    PisoMotor::Preparada preparada(db().handle(), chave);
    std::vector<double> programa, piso, escrita;
    for (int r = 0; r < rondas; ++r) {
        programa.push_back(tempo([&] {
            for (int i = 0; i < Leituras; ++i)
                if (db().scalar(chave, {1 + i * 97}).toInt() != 10)
                    PisoMotor::falha("a sale by its key", "not read");
        }) * 1000 / Leituras);
        piso.push_back(tempo([&] {
            for (int i = 0; i < Leituras; ++i)
                preparada.corre({1 + i * 97});
        }) * 1000 / Leituras);
        escrita.push_back(tempo([&] {
            for (int i = 0; i < Leituras; ++i)
                PisoMotor::corre(db().handle(), QStringLiteral("select TotalDoc from movcli where record = %1").arg(1 + i * 97));
        }) * 1000 / Leituras);
    }
    std::printf("  a sale by its key, us a read: the program, kept %.1f   prepared once %.1f (ratio %.2f)   "
                "written in %.1f (ratio %.2f)\n",
                mediana(programa), mediana(piso), mediana(programa) / mediana(piso), mediana(escrita),
                mediana(programa) / mediana(escrita));
    Db::closeMain();
    return PisoMotor::falhou() ? 1 : 0;
}
