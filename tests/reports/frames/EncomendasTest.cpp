// The order proposal: its rules as tables of cases, the stock minimum from
// purchases, the pending-order count, a whole run on a small shop and the
// run failing at each of its statements.
#include "common/TrataErro.h"
#include "reports/frames/Encomendas.h"
#include "stock/Stock.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "EncomendasFixture.h"

using namespace RelMolduras;
using namespace EncomendasFixture;

namespace {

Currency c(double v) { return Currency::fromDouble(v); }

ParametrosEncomenda parametros(const QStringList& familias)
{
    ParametrosEncomenda p;
    p.familias = familias;
    p.tipo = "CO";
    p.dataIni = "2026-03-01";
    p.dataFim = "2026-03-31";
    p.ateData = "2026-05-10";
    return p;
}

}

TEST(PropostaEncomenda, RuleOfTheRun)
{
    struct Caso {
        double necessidade, disponivel, minimo, esperado;
    };
    const Caso casos[] = {
        {12, 12, 4, 0}, {9, 3, 8, 8}, {23, 4, 6, 24}, {18, 6, 6, 12}, {4.2, 0, 0, 5}, {5, 5, 0, 0}, {9.5, 2, 3, 9},
        // a minimum below 0 raises the shortfall to a whole number only
        {7.3, 0, -2, 8},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(PropostaEncomenda(c(k.necessidade), c(k.disponivel), c(k.minimo)), c(k.esperado))
            << k.necessidade << " " << k.disponivel << " " << k.minimo;
}

TEST(PropostaEncomenda, CriterionBindsEachChosenFamily)
{
    EXPECT_EQ(familiasEscolhidas({"", "002", "  ", "", "005", ""}), (QStringList{"002", "005"}));
    EXPECT_EQ(familiasEscolhidas({"001", "", "", "", "001", ""}), (QStringList{"001", "001"}));
    const CriterioFamilias k = criterioFamilias({"002", "005"});
    EXPECT_EQ(k.sql, "Familia in (?, ?)");
    EXPECT_EQ(k.binds, (QVariantList{"002", "005"}));
    EXPECT_TRUE(criterioFamilias({}).vazio());
}

class EncomendasTest : public DbTest {};

TEST_F(EncomendasTest, StockMinimumFromThePeriodsPurchasesOfTheType)
{
    compra(1, "CO", "2026-03-01", 100);
    compra(1, "CO", "2026-03-31", 80);
    compra(1, "VD", "2026-03-15", 50);
    compra(1, "CO", "2026-04-01", 40);
    compra(1, "CO", "2025-12-01", 20);
    compra(2, "CO", "2026-03-10", 1000);
    struct Caso {
        const char* ini;
        const char* fim;
        double esperado;
    };
    const Caso casos[] = {
        {"2026-03-01", "2026-03-31", 21.6},  // 180 x 12 %
        {"", "2026-03-31", 24},              // no lower bound: 200 x 12 %
        {"2026-03-01", "", 0},               // an empty end matches nothing
        {"2026-03-02", "2026-03-30", 0},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(StkMinCompras(cod(1), c(12), "CO", k.ini, k.fim), c(k.esperado)) << k.ini << " " << k.fim;
    // 1/3 of a unit at 10 %: the rounding to two places
    compra(3, "CO", "2026-03-05", 0.3333);
    EXPECT_EQ(StkMinCompras(cod(3), c(10), "CO", "", "2026-03-31"), c(0.03));
}

TEST_F(EncomendasTest, PendingOrdersCountedOnceEachAndOnlyWhileWaiting)
{
    familia("001", "BAGUETES", "F", 0, 1, 1, 100);
    produto(1, "001");
    moldura(1, "2026-05-10", "A");  // on the last day counted, four lines of the product
    for (int i = 0; i < 4; ++i)
        linha(1, 1);
    moldura(2, "2026-05-11", "N");  // the day after
    linha(2, 1);
    moldura(3, "2026-01-01", "N", true);  // invoiced
    linha(3, 1);
    moldura(4, "2026-01-01", "F");
    linha(4, 1);
    moldura(5, "2026-01-01", "P");
    linha(5, 1);
    linha(99, 1);  // an order that is gone
    moldura(6, "2026-01-01", "N");
    linha(6, 1);

    struct Caso {
        bool stockZero;
        double stock;
        int esperado;
    };
    const Caso casos[] = {{false, 0, 2}, {true, 0, 0}, {true, 0.25, 2}, {true, -1, 0}};
    for (const Caso& k : casos) {
        db().exec("delete from proacu");
        if (k.stock != 0)
            stock(1, "001", k.stock > 0 ? k.stock : 0, k.stock < 0 ? -k.stock : 0);
        ParametrosEncomenda p = parametros({"001"});
        p.stockZero = k.stockZero;
        ProcessaEncomendas(p);
        EXPECT_EQ(campo(1, "EncQuantidade").toInt(), k.esperado) << k.stockZero << " " << k.stock;
    }
}

TEST_F(EncomendasTest, ARunStoresTheFiguresOfTheChosenFamiliesOnly)
{
    familia("001", "BAGUETES", "F", 20, 2, 6, 25);
    familia("002", "VIDROS", "P", 50, 9, 9, 9);
    familia("003", "SEM MAXIMO", "F", 20, 1, 1, {});
    familia("004", "OUTRA", "P");
    produto(1, "001");
    produto(2, "002", 5, 12);
    produto(3, "003");
    produto(4, "004", 5, 12);
    compra(1, "CO", "2026-03-10", 150);
    compra(3, "CO", "2026-03-10", 150);
    stock(1, "001", 10, 4);
    stock(1, "002", 1.5);
    stock(2, "001", 2);
    for (int n = 1; n <= 3; ++n) {
        moldura(n, "2026-04-01", "N");
        linha(n, 1);
    }
    db().exec("update produto set ENCActivo = 1, EncEncomenda = 77 where Codigo = ?", {cod(4)});

    QList<PropostaProduto> lidos;
    const QMap<QString, Currency> metros = ProcessaEncomendas(parametros({"001", "002", "003"}), &lidos);
    EXPECT_EQ(metros, (QMap<QString, Currency>{{"001", c(2)}, {"002", c(0)}, {"003", c(1)}}));

    // 150 x 20 % capped at 25; 25 + 3 orders x 2 m = 31 against 7.5 in stock: 23.5 up to 24
    EXPECT_EQ(campo(1, "ENCActivo").toInt(), 1);
    EXPECT_EQ(campo(1, "EncStockMinimo").toDouble(), 25);
    EXPECT_EQ(campo(1, "EncExistencia").toDouble(), 7.5);
    EXPECT_EQ(campo(1, "EncQuantidade").toInt(), 3);
    EXPECT_EQ(campo(1, "EncEncomendaMinima").toDouble(), 6);
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 24);
    // kind "P": the product's own minimum and minimum order, no metres
    EXPECT_EQ(campo(2, "EncStockMinimo").toDouble(), 5);
    EXPECT_EQ(campo(2, "EncEncomenda").toDouble(), 12);
    // no maximum: a stock minimum of 0
    EXPECT_EQ(campo(3, "EncStockMinimo").toDouble(), 0);
    // a family not chosen leaves the proposal, its figures kept
    EXPECT_EQ(campo(4, "ENCActivo").toInt(), 0);
    EXPECT_EQ(campo(4, "EncEncomenda").toDouble(), 77);

    // the grouped reads give what the one-product routines give
    ASSERT_EQ(lidos.size(), 3);
    for (const PropostaProduto& r : lidos) {
        EXPECT_EQ(r.existencia, StockProduto(r.codigo));
        if (r.familia == "001") {
            EXPECT_EQ(r.stockMinimo, qMin(StkMinCompras(r.codigo, c(20), "CO", "2026-03-01", "2026-03-31"), c(25)));
        }
    }

    // a second run: the same figures, the quantity on order back to 0
    db().exec("update produto set EncEncAnterior = 5");
    const QStringList antes = fotografia({"produto"});
    ProcessaEncomendas(parametros({"001", "002", "003"}));
    EXPECT_EQ(campo(1, "EncEncAnterior").toDouble(), 0);
    db().exec("update produto set EncEncAnterior = 5 where ENCActivo = 1");
    EXPECT_EQ(fotografia({"produto"}), antes);

    // a family deleted since it was chosen: its products leave the proposal
    db().exec("delete from fam_produto where COD_FAM = '002'");
    ProcessaEncomendas(parametros({"001", "002"}));
    EXPECT_EQ(campo(2, "ENCActivo").toInt(), 0);
    EXPECT_EQ(campo(2, "EncEncomenda").toDouble(), 12);
    EXPECT_EQ(campo(3, "ENCActivo").toInt(), 0);
    EXPECT_EQ(campo(1, "ENCActivo").toInt(), 1);
}

namespace {
struct CenaRun {
    CenaRun()
    {
        familia("001", "BAGUETES", "F", 20, 2, 6, 25);
        familia("002", "VIDROS", "P");
        produto(1, "001");
        produto(2, "002", 5, 12);
        produto(3, "002", 1, 1);
        compra(1, "CO", "2026-03-10", 150);
        stock(1, "001", 3);
        moldura(1, "2026-04-01", "N");
        linha(1, 1);
        db().exec("update produto set ENCActivo = 1, EncEncomenda = 3 where Codigo = ?", {cod(3)});
    }
    QStringList dados() const { return fotografia({"produto"}); }
    bool feito = false;
};
}

TEST_F(EncomendasTest, AFailureAtAnyStatementLeavesThePreviousProposal)
{
    EmCadaPasso<CenaRun>(
        [] { return std::make_unique<CenaRun>(); },
        [](CenaRun& k) { k.feito = tenta([] { ProcessaEncomendas(parametros({"001", "002"})); }); },
        [](CenaRun& k, MsgRecorder& r) {
            EXPECT_TRUE(k.feito);
            EXPECT_TRUE(r.msgs.isEmpty());
            EXPECT_EQ(campo(3, "ENCActivo").toInt(), 1);
            EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 24);
        },
        [](CenaRun& k, const Passo& p) {
            EXPECT_FALSE(k.feito);
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        10);
}

namespace {
// A shop whose figures go through every rounding of the run: percentages and
// metres beyond four places, purchases that end on a half at the second place,
// returns above the purchases, stock with a fraction past the fourth place,
// minimum orders with a fraction, of 0 and below 0, a kind written in small
// letters or missing, a product whose family has no record, and a need met
// exactly.
struct LojaDeArestas {
    LojaDeArestas()
    {
        familia("001", "BAGUETES", "F", 12.34565, 2.5, 6, 40);
        familia("002", "CANTOS", "F", 33.33335, 1.00005, 2.5, 1e9);
        familia("003", "VIDROS", "P", 50, 9, 9, 9);
        familia("004", "MINUSCULA", "f", 20, 3, 4, 100);
        familia("005", "SEM TIPO", {}, 20, 3, 4, 100);
        familia("006", "SEM NUMEROS", "F");
        familia("007", "NEGATIVOS", "F", 100, 0.75, -3, 50);
        struct P {
            int n;
            const char* fam;
            QVariant stkMin, encMin;
        };
        const P produtos[] = {
            {1, "001", {}, {}},   {2, "001", {}, {}},      {3, "001", {}, {}},   {4, "002", {}, {}},
            {5, "002", {}, {}},   {6, "003", 5, 12},       {7, "003", 2.5, 2.5}, {8, "003", 10.00005, 0},
            {9, "003", {}, -4},   {10, "004", 7.12345, 3}, {11, "005", 1, 1},    {12, "006", 3, 3},
            {13, "007", {}, {}},  {14, "007", {}, {}},     {15, "008", 1, 1},    {16, "003", 4, 4},
            {17, "002", {}, {}},  {18, "001", {}, {}},     {19, "003", 0.0003, 0}, {20, "007", {}, {}},
            {21, "007", {}, {}},  {22, "007", {}, {}},
        };
        for (const P& p : produtos)
            produto(p.n, p.fam, p.stkMin, p.encMin);
        // purchases of the period, returns and lines outside it
        compra(1, "CO", "2026-03-10", 100);
        compra(1, "CO", "2026-03-20", 0.125);
        compra(2, "CO", "2026-03-10", 0.1);
        compra(2, "CO", "2026-03-11", 0.2);
        compra(2, "CO", "2026-03-12", 1.005);
        compra(3, "CO", "2026-03-10", -50);
        compra(4, "CO", "2026-03-10", 7.5);
        compra(4, "CO", "2026-03-10", 1234567.891);
        compra(5, "CO", "2026-03-10", 0.015);
        compra(13, "CO", "2026-03-10", 12.345);
        compra(14, "CO", "2026-03-10", 80);
        compra(17, "CO", "2026-03-10", 3);
        compra(18, "CO", "2026-03-10", 200);
        compra(20, "CO", "2026-03-10", 0.00025);
        compra(21, "CO", "2026-03-10", 0.125);
        compra(22, "CO", "2026-03-10", -0.125);
        compra(1, "VD", "2026-03-10", 999);
        compra(1, "CO", "2026-04-01", 999);
        // stock in all warehouses
        stock(1, "001", 10.5, 0.1);
        stock(1, "002", 0.2);
        stock(2, "001", 0.00005);
        stock(3, "001", 0, 2.25);
        stock(4, "001", 100.33333333);
        stock(6, "001", 2);
        stock(7, "001", 1.2);
        stock(8, "002", 10.00005);
        stock(9, "001", 0.3);
        stock(13, "001", 1, 1);
        stock(14, "001", 0.5);
        stock(16, "001", 4);
        stock(17, "001", 3.00015);
        stock(18, "001", 36);
        stock(19, "001", 0.00025);
        // pending orders: two of product 1, one of 2, 13 and 14, three of 18
        for (int n = 1; n <= 6; ++n)
            moldura(n, "2026-04-01", n == 6 ? "F" : "N");
        const int linhas[][2] = {{1, 1}, {1, 1}, {2, 1}, {3, 2}, {3, 13}, {4, 14}, {6, 14},
                                 {1, 18}, {2, 18}, {3, 18}, {4, 10}, {5, 12}, {5, 8}};
        for (const auto& l : linhas)
            linha(l[0], l[1]);
        // a proposal of before on a product whose family has no record
        db().exec("update produto set ENCActivo = 1, EncEncomenda = 77 where Codigo = ?", {cod(15)});
    }
};

// The stored figures of every product, one line each, every number to its
// last digit.
QStringList figurasGuardadas()
{
    QStringList out;
    QSqlQuery q = db().exec("select Codigo, ENCActivo, EncStockMinimo, EncExistencia, EncEncAnterior, "
                            "EncEncomendaMinima, EncQuantidade, EncEncomenda from produto order by Codigo");
    while (db().next(q)) {
        QStringList l{q.value(0).toString().right(2)};
        for (int i = 1; i < 8; ++i)
            l << (q.value(i).isNull() ? QStringLiteral("null") : QString::number(q.value(i).toDouble(), 'g', 17));
        out << l.join(QLatin1Char(' '));
    }
    return out;
}
}

// Purchases beyond the range of money, or so small that their product with
// the percentage is below the smallest number, and a stock beyond the range:
// each product's figures stop where the program's do, and no wild row fails
// the run for the others.
TEST_F(EncomendasTest, AWildRowStopsAtTheRangeOfMoneyAsTheProgramDoesAndFailsNoOther)
{
    familia("001", "BAGUETES", "F", 50, 0, 0, 1e300);
    const struct {
        double compras, existencia;
    } casos[] = {{1e300, 0}, {-1e300, 0}, {1e-320, 0}, {100, 0}, {2, 1e305}, {3, 1e306}};
    int n = 0;
    for (const auto& k : casos) {
        produto(++n, "001");
        compra(n, "CO", "2026-03-10", k.compras);
        if (k.existencia != 0)
            stock(n, "001", k.existencia);
    }
    ProcessaEncomendas(parametros({"001"}));
    n = 0;
    for (const auto& k : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(k.compras).arg(k.existencia).toStdString());
        const Currency minimo = stkMinimoDeCompras(k.compras, c(50));
        ++n;
        EXPECT_EQ(campo(n, "EncStockMinimo").toDouble(), minimo.toDouble());
        EXPECT_EQ(campo(n, "EncEncomenda").toDouble(),
                  PropostaEncomenda(minimo, Currency::fromDouble(k.existencia), Currency()).toDouble());
    }
    EXPECT_EQ(campo(4, "EncStockMinimo").toDouble(), 50.0);
    EXPECT_EQ(campo(1, "EncStockMinimo").toDouble(), Currency::fromRaw(92233720368547800).toDouble());
}

// The figures as the run computed them product by product (captured from it):
// code, ENCActivo, EncStockMinimo, EncExistencia, EncEncAnterior,
// EncEncomendaMinima, EncQuantidade, EncEncomenda.
TEST_F(EncomendasTest, EveryRoundingGivesTheFiguresToTheLastDigit)
{
    LojaDeArestas loja;
    ParametrosEncomenda p = parametros({"001", "002", "003", "004", "005", "006", "007", "008"});
    QList<PropostaProduto> lidos;
    const QMap<QString, Currency> metros = ProcessaEncomendas(p, &lidos);
    EXPECT_EQ(metros, (QMap<QString, Currency>{{"001", c(2.5)}, {"002", c(1.0001)}, {"003", c(0)}, {"004", c(0)},
                                               {"005", c(0)}, {"006", c(0)}, {"007", c(0.75)}}));
    const QStringList guardadas{
        "01 1 12.359999999999999 10.6 0 6 2 12",
        "02 1 0.16 5.0000000000000002e-05 0 6 1 6",
        "03 1 -6.1699999999999999 -2.25 0 6 0 0",
        "04 1 411525.95000000001 100.33333333 0 2.5 0 411426",
        "05 1 0.01 0 0 2.5 0 2.5",
        "06 1 5 2 0 12 0 12",
        "07 1 2.5 1.2 0 2.5 0 2.5",
        "08 1 10.0001 10.00005 0 0 1 1",
        "09 1 0 0.29999999999999999 0 -4 0 0",
        "10 1 7.1234999999999999 0 0 3 1 9",
        "11 1 1 0 0 1 0 1",
        "12 1 0 0 0 0 1 0",
        "13 1 12.35 0 0 -3 1 14",
        "14 1 50 0.5 0 -3 1 51",
        "15 0 0 0 0 0 0 77",
        "16 1 4 4 0 4 0 0",
        "17 1 1 3.0001500000000001 0 2.5 0 0",
        "18 1 24.690000000000001 36 0 6 3 0",
        "19 1 0.00029999999999999997 0.00025000000000000001 0 0 0 1",
        "20 1 0 0 0 -3 0 0",
        "21 1 0.13 0 0 -3 0 1",
        "22 1 -0.13 0 0 -3 0 0",
    };
    EXPECT_EQ(figurasGuardadas(), guardadas);
    // what the run hands back is what it stored
    QStringList l;
    for (const PropostaProduto& r : lidos)
        l << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                 .arg(r.codigo.right(2), r.familia, r.stockMinimo.toString(), QString::number(r.existencia, 'g', 17),
                      r.encomendaMinima.toString())
                 .arg(r.quantidade)
                 .arg(r.encomenda.toString());
    const QStringList devolvidas{
        "01 001 12.3600 10.6 6.0000 2 12.0000",
        "02 001 0.1600 5.0000000000000002e-05 6.0000 1 6.0000",
        "03 001 -6.1700 -2.25 6.0000 0 0.0000",
        "04 002 411525.9500 100.33333333 2.5000 0 411426.0000",
        "05 002 0.0100 0 2.5000 0 2.5000",
        "06 003 5.0000 2 12.0000 0 12.0000",
        "07 003 2.5000 1.2 2.5000 0 2.5000",
        "08 003 10.0001 10.00005 0.0000 1 1.0000",
        "09 003 0.0000 0.29999999999999999 -4.0000 0 0.0000",
        "10 004 7.1235 0 3.0000 1 9.0000",
        "11 005 1.0000 0 1.0000 0 1.0000",
        "12 006 0.0000 0 0.0000 1 0.0000",
        "13 007 12.3500 0 -3.0000 1 14.0000",
        "14 007 50.0000 0.5 -3.0000 1 51.0000",
        "16 003 4.0000 4 4.0000 0 0.0000",
        "17 002 1.0000 3.0001500000000001 2.5000 0 0.0000",
        "18 001 24.6900 36 6.0000 3 0.0000",
        "19 003 0.0003 0.00025000000000000001 0.0000 0 1.0000",
        "20 007 0.0000 0 -3.0000 0 0.0000",
        "21 007 0.1300 0 -3.0000 0 1.0000",
        "22 007 -0.1300 0 -3.0000 0 0.0000",
    };
    EXPECT_EQ(l, devolvidas);

    // "Stock > 0": the products with no stock above 0 count no orders
    p.stockZero = true;
    ProcessaEncomendas(p);
    QStringList comStockZero = guardadas;
    comStockZero[9] = "10 1 7.1234999999999999 0 0 3 0 9";
    comStockZero[11] = "12 1 0 0 0 0 0 0";
    comStockZero[12] = "13 1 12.35 0 0 -3 0 13";
    EXPECT_EQ(figurasGuardadas(), comStockZero);
}
