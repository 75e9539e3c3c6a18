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
