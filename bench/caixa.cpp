// The cash book of one month, 80,000 lines among 1,000,000 movement lines,
// with 5,000 receipts, to the preview file, beside stepping the same queries
// bare: the time to the end of the preview file, rows per second and the
// ratio, and the plan of the lines' query (the period through MovPro_D_t_n).
// The floor is the listing's two queries (its lines, its receipts) run
// through the engine's own calls; the queries stepped through Qt's driver
// are printed beside it; then the listing and its floor with its records
// written timed in turn, seven rounds. Medians of three runs, on the
// SQLite files and, given a server (LUMORA_BENCH_SERVIDOR, see
// BaseServidor.h), on a database there.
#include "GeraLoja.h"
#include "EmTurno.h"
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

// `bench_caixa perfil N`: only the listing, N times (Medida::perfil).
void perfil(int voltas)
{
    cria();
    db().exec(QStringLiteral("update configura set passdc = null"));
    SelecaoCaixa s;
    s.dataIni = QStringLiteral("01-03-2014");
    s.dataFim = QStringLiteral("31-03-2014");
    Medida::perfil("cash book", voltas, [&] { imprimeCaixa(s); });
}

void mede(const int& avisos)
{
    cria();
    db().exec(QStringLiteral("update configura set passdc = null"));

    // the listing's two queries: the month's lines and its receipts
    const ConsultaCaixa c = consultaMovimentos(QStringLiteral("2014-03-01"), QStringLiteral("2014-03-31"));
    const ConsultaCaixa r = consultaRecibos(QStringLiteral("2014-03-01"), QStringLiteral("2014-03-31"));
    const QList<QPair<QString, QVariantList>> consultas{{c.sql, c.binds}, {r.sql, r.binds}};
    const Medida::Pisos p = Medida::pisos(3, consultas);
    const int linhas = p.linhas;
    const double piso = p.piso, bare = p.qt;
    SelecaoCaixa s;
    s.dataIni = QStringLiteral("01-03-2014");
    s.dataFim = QStringLiteral("31-03-2014");
    int paginas = 0;
    const double lista = Medida::mediana(3, [&] { paginas = Medida::aoEcran([&] { imprimeCaixa(s); }); });
    std::printf("cash book of one month: %d lines and receipts among %d lines, %d receipts\n", linhas, Linhas,
                Recibos);
    std::printf("  cash book to the preview file:   %9.1f ms  (%d pages, %.0f rows/s)\n", lista, paginas,
                linhas / (lista / 1000.0));
    Medida::imprimePiso("cash book", piso, linhas, bare);
    // the listing and its floor (the two queries and the records written)
    // in turn, so that neither alone meets a passing load
    Medida::imprimeEmTurno(
        "cash book", 7,
        [&] {
            for (const auto& [sql, binds] : consultas)
                Medida::nua(sql, binds);
        },
        [&] { imprimeCaixa(s); });
    Medida::imprimeEscrita(
        [&] {
            for (const auto& [sql, binds] : consultas)
                Medida::nua(sql, binds);
        },
        [&] { imprimeCaixa(s); });
    Medida::imprimeCopia(consultas, 5);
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
