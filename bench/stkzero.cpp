// The zeroing of negative stock over a shop's volumes (GeraLoja.h: 20,000
// products, 1,000,000 stock lines) with accumulators in three warehouses:
// "Carregar" (the window's load under "Todos", and the list alone under each
// option) against the bare grouped query of the same figures, and one
// "Acertar" of both warehouses (numbers, lines, accumulators) against the
// same statements run bare, as ratios.
//   bench_stkzero [scale, 1 = the shop's volumes]
#include "GeraLoja.h"
#include "Medida.h"
#include "maintenance/StockZero.h"
#include "maintenance/WUtilSTK.h"
#include "platform/Relogio.h"

#include <QProgressBar>
#include <QRadioButton>
#include <QTreeView>
#include <cstdio>

namespace {
const char* Bare =
    "select p.codigo, p.nome, round(coalesce(sum(case when a.armazem = '001' then a.qea end), 0) - "
    "coalesce(sum(case when a.armazem = '001' then a.qsa end), 0), 8), "
    "round(coalesce(sum(case when a.armazem = '002' then a.qea end), 0) - "
    "coalesce(sum(case when a.armazem = '002' then a.qsa end), 0), 8) "
    "from produto p left join proacu a on a.produto = p.codigo group by p.codigo order by p.nome";

// The posting bare: per warehouse the highest number, the line, the accumulator.
void acertoBare(const QString& codigo, double q1, double q2)
{
    Transaction tx;
    for (const auto& [armazem, q] : {std::pair{QStringLiteral("001"), q1}, std::pair{QStringLiteral("002"), q2}}) {
        const qlonglong n = db().scalar("select max(numero) from movpro where tipo = 'Z+'").toLongLong() + 1;
        db().exec("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, quant) "
                  "values (?, 'x', ?, '2024-03-05', 'Z+', substr('000000000' || ?, -10), 'E+', ?)",
                  {codigo, armazem, n, q});
        if (db().execCount("update proacu set qea = qea + ? where produto = ? and armazem = ?", {q, codigo, armazem}) == 0)
            db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, ?, ?, 0, 0, 0, 0)",
                      {codigo, armazem, q});
    }
    tx.commit();
}
}

int main(int argc, char** argv)
{
    Medida::Bancada bancada(argc, argv);
    const double escala = argc > 1 ? std::atof(argv[1]) : 1.0;
    Relogio::define(QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    const GeraLoja::Volumes v = GeraLoja::gera(escala);
    {
        Transaction tx;
        // three warehouses a product; about one in ten below 0 in "001"
        for (const char* armazem : {"001", "002", "003"})
            GeraLoja::enche("proacu", v.produtos, "produto, armazem, qea, qsa, vea, vsa, vetab",
                            QStringLiteral("substr('00000000000000' || i, -15), '%1', 10 + i % 7, "
                                           "case when i % 10 = 0 then 20 else i % 9 end, 0, 0, 0")
                                .arg(QLatin1String(armazem)));
        tx.commit();
    }
    std::printf("%d products, %d stock lines, %d accumulators\n", v.produtos, v.movpro, 3 * v.produtos);

    int linhasBare = 0;
    const double bare = Medida::mediana(5, [&] { linhasBare = Medida::passa(QString::fromLatin1(Bare)); });
    int linhas[2] = {};
    double lista[2];
    for (int so = 0; so < 2; ++so)
        lista[so] = Medida::mediana(5, [&] {
            linhas[so] = 0;
            linhas[so] = int(StockZero::CarregaStocks(so == 1).size());
        });
    std::unique_ptr<WUtilSTK> w(WUtilSTK::abre());
    w->Todos->setChecked(true);
    const double janela = Medida::mediana(5, [&] { w->carregar(); });
    std::printf("bare grouped query      %9.1f ms  %6d rows\n", bare, linhasBare);
    std::printf("list, every product     %9.1f ms  %6d rows  ratio %.2f\n", lista[0], linhas[0], lista[0] / bare);
    std::printf("list, only below 0      %9.1f ms  %6d rows  ratio %.2f\n", lista[1], linhas[1], lista[1] / bare);
    std::printf("\"Carregar\" (Todos)      %9.1f ms  %6d rows  ratio %.2f\n", janela, w->lista->rowCount(),
                janela / bare);
    w.reset();

    int i = 0;
    const double acerto = Medida::mediana(21, [&] {
        const QString codigo = QStringLiteral("%1").arg(++i * 7, 15, 10, QLatin1Char('0'));
        StockZero::AcertaStock(codigo, QStringLiteral("x"), 1.5, 2.5);
    });
    const double acertoB = Medida::mediana(21, [&] {
        const QString codigo = QStringLiteral("%1").arg(++i * 7, 15, 10, QLatin1Char('0'));
        acertoBare(codigo, 1.5, 2.5);
    });
    std::printf("\"Acertar\", both warehouses %6.2f ms  bare %6.2f ms  ratio %.2f\n", acerto, acertoB, acerto / acertoB);
    return bancada.avisos == 0 ? 0 : 1;
}
