// The cash book of one month, 80,000 lines among 1,000,000 movement lines,
// with 5,000 receipts, to the preview file, beside stepping the same query
// bare: the time to the end of the preview file, rows per second and the
// ratio, and the plan of the query (the period through MovPro_D_t_n). The
// floor is the query run through the engine's own calls; the query stepped
// through Qt's driver is printed beside it. Medians of three runs, on the
// SQLite files and, given a server (LUMORA_BENCH_SERVIDOR, see
// BaseServidor.h), on a database there.
#include "GeraLoja.h"
#include "Medida.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/Impressao.h"
#include "report/WEcran.h"
#include "reports/cash/DiarioCaixa.h"
#include "reports/cash/ImprimeCaixa.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace RelCaixa;

namespace {
constexpr int Linhas = 1000000;
constexpr int Recibos = 5000;

void cria()
{
    Transaction tx;
    db().exec(QStringLiteral("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli) values "
                             "('FT', 'FACTURA', 'FC', 'D+'), ('NC', 'CREDITO', 'FC', 'C-'), ('VD', 'VENDA', 'FC', 'S+')"));
    const QDate inicio(2014, 1, 1);
    const char* const tipos[] = {"FT", "NC", "VD"};
    GeraLoja::Lote lote(QStringLiteral("insert into movpro (data, tipo, numero, cliente, nomep, quant, punit, descv)"),
                        QStringLiteral("(?, ?, ?, '00000001', 'ROLO', 1, 2.5, ?)"));
    for (int i = 0; i < Linhas; ++i) {
        // about 80,000 lines a month over a year
        const QDate d = inicio.addDays((i * 365LL) / Linhas);
        lote.junta({d.toString(Qt::ISODate), QLatin1String(tipos[i % 3]),
                   QString::number(i / 3).rightJustified(10, QLatin1Char('0')), i % 10 == 0 ? 0.25 : 0.0});
    }
    lote.acaba();
    for (int i = 0; i < Recibos; ++i)
        db().exec(QStringLiteral("insert into movcli (Cliente, Data, Tipo, Numero, TotalDoc) values "
                                 "('00000001', ?, 'RB', ?, 10)"),
                  {inicio.addDays(i % 365).toString(Qt::ISODate), QString::number(i).rightJustified(10, QLatin1Char('0'))});
    tx.commit();
    GeraLoja::estatisticas();
}

// `bench_caixa perfil N`: only the listing, N times to the preview file,
// each run's time printed (with LUMORA_BENCH_MARCAS set, its start and end
// on the monotonic clock, for `perf record -k CLOCK_MONOTONIC` and
// `perf report --time`).
void perfil(int voltas)
{
    cria();
    db().exec(QStringLiteral("update configura set passdc = null"));
    SelecaoCaixa s;
    s.dataIni = QStringLiteral("01-03-2014");
    s.dataFim = QStringLiteral("31-03-2014");
    const bool marcas = qEnvironmentVariableIsSet("LUMORA_BENCH_MARCAS");
    for (int i = 0; i < voltas; ++i) {
        const double inicio = Medida::relogio(), cpu = Medida::processador();
        Medida::aoEcran([&] { imprimeCaixa(s); });
        const double fim = Medida::relogio();
        std::printf("  cash book %d: %.1f ms, processor %.1f ms\n", i + 1, (fim - inicio) * 1e3,
                    Medida::processador() - cpu);
        if (marcas)
            std::printf("    marks %.6f,%.6f\n", inicio, fim);
        std::fflush(stdout);
    }
}

void mede(const int& avisos)
{
    cria();
    db().exec(QStringLiteral("update configura set passdc = null"));

    const ConsultaCaixa c = consultaMovimentos(QStringLiteral("2014-03-01"), QStringLiteral("2014-03-31"));
    const Medida::Pisos p = Medida::pisos(3, {{c.sql, c.binds}});
    const int linhas = p.linhas;
    const double piso = p.piso, bare = p.qt;
    SelecaoCaixa s;
    s.dataIni = QStringLiteral("01-03-2014");
    s.dataFim = QStringLiteral("31-03-2014");
    int paginas = 0;
    const double lista = Medida::mediana(3, [&] { paginas = Medida::aoEcran([&] { imprimeCaixa(s); }); });
    std::printf("cash book of one month: %d lines among %d, %d receipts\n", linhas, Linhas, Recibos);
    std::printf("  cash book to the preview file:   %9.1f ms  (%d pages, %.0f rows/s)\n", lista, paginas,
                linhas / (lista / 1000.0));
    Medida::imprimePiso("cash book", lista, piso, linhas, bare, [&] { imprimeCaixa(s); });
    Medida::imprimeEscrita([&] { Medida::nua(c.sql, c.binds); }, [&] { imprimeCaixa(s); });
    Medida::imprimeCopia({{c.sql, c.binds}}, 5);
    std::printf("  plan of the query:\n");
    Medida::imprimePlano(c.sql, c.binds);
    std::printf("notices: %d\n", avisos);
}
}

int main(int argc, char** argv)
{
    Medida::Bancada bancada(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "perfil") {
        const int voltas = argc > 2 ? std::max(1, QByteArray(argv[2]).toInt()) : 10;
        bancada.emCadaMotor([&] { perfil(voltas); });
        return 0;
    }
    bancada.emCadaMotor([&] { mede(bancada.avisos); });
    return 0;
}
