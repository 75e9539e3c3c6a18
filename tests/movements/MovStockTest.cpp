// The direct stock entry without its window: the checks of a type, a product
// and a purchase VAT code, the line's totals, and the posting of the line with
// its stock, counter and price effects, all or nothing.
#include "common/Codigos.h"
#include "movements/MovStock.h"
#include "platform/Relogio.h"
#include "products/Produto.h"
#include "Movimentos.h"

#include <QSqlQuery>

using namespace Movimentos;

namespace {

// Product T as the purchase finds it.
void produtoT(const char* precMedio = "10")
{
    db().exec("insert into produto (Codigo, NOME, PTab, ultprectab, prec_medio, Contador, pvenda1, COEFCompras1) "
              "values ('T', 'ROLO T', 11, 10.5, ?, 2, 30, 5)",
              {cur(precMedio).toDb()});
}

// 4 units of T at 12.50 less 5 %, VAT 6 %, in warehouse 002.
LinhaStock compra(const char* tipo = "CO")
{
    // The amounts work out as 4 x 12.5 = 50, less 2.5 is 47.5, VAT 2.85, total 50.35. The tests
    // below rely on these figures.
    LinhaStock l;
    l.produto = "T";
    l.nomep = "ROLO T";
    l.tipo = QString::fromLatin1(tipo);
    l.fornecedor = "00000009";
    l.numero = "0000000001";
    l.numFact = "F77";
    l.data = QDate(2026, 3, 2);
    l.armazem = "002";
    l.quant = cur("4");
    l.ptabela = cur("12.5");
    l.descT = cur("5");
    l.ivac = "06";
    l.ivat = cur("6");
    // The caller fills in the totals before posting. A test that later changes quantity or price
    // on the returned line keeps these totals unless it calculates them again.
    const TotaisMov t = CalculaTotalMov(l.quant, l.ptabela, l.descT, l.ivat);
    l.descV = t.descV;
    l.ivav = t.ivav;
    l.total = t.total;
    // Matches the default average cost of produtoT; a test that seeds another cost must set this
    // field too.
    l.pmc = cur("10");
    l.actPrecos = false;
    l.obs = "COMPRA";
    l.afecta = "E+";
    return l;
}

// Joins the values of the first row with |, without field names, so the order of the select list
// decides the order in the expected text.
QString campos(const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = db().exec(sql, binds);
    if (!q.next())
        return "<nenhuma>";
    QStringList out;
    for (int i = 0; i < q.record().count(); ++i)
        out << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
    return out.join('|');
}

}

// Quantity times table price gives the gross, then discount and VAT follow in turn: 10 x 5 = 50,
// less 10 % is 45, 23 % of that is 10.35, total 55.35. In the second case the gross is 0.125 and
// its discount 0.03125 goes to the even 0.0312. A zero quantity gives zeros here; it is the
// posting that refuses it.
TEST(CalculaTotalMov, GrossIsAMoneyProductDiscountAndVatHalvesToEven)
{
    const struct {
        const char *quant, *ptabela, *descT, *ivat, *descV, *ivav, *total;
    } casos[] = {
        {"4", "12.5", "5", "6", "2.5", "2.85", "50.35"},
        {"0.5", "0.25", "25", "0", "0.0312", "0", "0.0938"},
        {"10", "5", "10", "23", "5", "10.35", "55.35"},
        {"0", "5", "10", "23", "0", "0", "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.quant);
        const TotaisMov t = CalculaTotalMov(cur(c.quant), cur(c.ptabela), cur(c.descT), cur(c.ivat));
        EXPECT_EQ(t.descV, cur(c.descV));
        EXPECT_EQ(t.ivav, cur(c.ivav));
        EXPECT_EQ(t.total, cur(c.total));
    }
}

TEST(RecusaTipoStock, TransferAndReductionTypesOtherModulesAndOtherEffectsAreRefused)
{
    const TipoMovimento st{"A+", "ACERTO", "ST", "NA", "NA", "E+"};
    const TipoMovimento fc{"FT", "FACTURA", "FC", "D+", "NA", "S+"};
    const TipoMovimento stFor{"DV", "DEVOLUCAO", "ST", "NA", "C+", "S+"};
    const TipoMovimento stNA{"IN", "INFO", "ST", "NA", "NA", "NA"};
    const QString transf = "Este Tipo de Movimento está reservado à transferência Automática entre armazens ";
    // Reserved codes are judged by their text before the type is looked at: TP+ and TR+ have no
    // type and still get the reserved texts, while ZZ gets "Inexistente". Then come the module and
    // after it the foreign effects, so FT, which also has a customer effect, gets the module text.
    // The flag erro is set for the reduction codes alone, and esvaziaAntes for the missing type
    // alone.
    const struct {
        const char* codigo;
        std::optional<TipoMovimento> tipo;
        QString texto;
        bool erro, esvaziaAntes, doModulo;
    } casos[] = {
        {"TK-", st, transf, false, false, true},
        {"TP+", std::nullopt, transf, false, false, false},
        {"TF", st, transf, false, false, true},
        {"R-", st, "Não pode Utilizar este tipo de Movimento.!\nUtilize A+ ou A-", true, false, true},
        {"TR+", std::nullopt, "Não pode Utilizar este tipo de Movimento.!\nUtilize A+ ou A-", true, false, false},
        {"ZZ", std::nullopt, "Tipo de Movimento Inexistente!", false, true, false},
        {"FT", fc, "Este Tipo de Movimento Não Pertence a este Módulo", false, false, false},
        {"DV", stFor,
         "Atenção! Este Tipo é de Afectação Multipla. Impossivel Lançar.\n"
         "Só pode lançar Tipos de Movimento com afectação em Stocks",
         false, false, true},
        {"A+", st, "", false, false, true},
        {"IN", stNA, "", false, false, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo);
        const RecusaStock r = RecusaTipoStock(QString::fromLatin1(c.codigo), c.tipo);
        EXPECT_EQ(r.texto, c.texto);
        EXPECT_EQ(r.erro, c.erro);
        EXPECT_EQ(r.esvaziaAntes, c.esvaziaAntes);
        // This answer depends on the type's module and not on the refusal: TK- and DV are refused
        // and still belong to the module, and a missing type does not.
        EXPECT_EQ(TipoDoModuloStock(c.tipo), c.doModulo);
    }
}

TEST(RecusaIvaCompra, PurchaseCodesAndCodesWithoutAKindPass)
{
    EXPECT_EQ(RecusaIvaCompra(CodigoIva{"C1", "", QStringLiteral("C"), {}}), "");
    // A null kind passes here, unlike in the customer window's RecusaIva.
    EXPECT_EQ(RecusaIvaCompra(CodigoIva{"X1", "", QVariant(), {}}), "");
    EXPECT_EQ(RecusaIvaCompra(CodigoIva{"V1", "", QStringLiteral("V"), {}}),
              "Este Tipo de Iva não é de Compras. Impossivel Lançar com este Código");
    EXPECT_EQ(RecusaIvaCompra(std::nullopt), "Codigo de Iva Inexistente!");
}

TEST(RecusaProdutoStock, MissingAndCompositeProductsAreRefused)
{
    Produtos::Produto p;
    // A product as constructed is not composite, so it passes; the flag set next is the sole
    // difference.
    EXPECT_EQ(RecusaProdutoStock(p), "");
    p.COMPOSTO = true;
    EXPECT_EQ(RecusaProdutoStock(p), "Não Pode Mazer Movimentos Directos em Produtos Compostos !");
    EXPECT_EQ(RecusaProdutoStock(std::nullopt), "Produto Inexistente !");
}

class LancaStock : public DbTest {};

TEST_F(LancaStock, APurchaseStoresTheLineItsStockCounterAndPrices)
{
    produtoT();
    const LinhaStock l = compra("co");
    EXPECT_EQ(l.descV, cur("2.5"));
    EXPECT_EQ(l.ivav, cur("2.85"));
    EXPECT_EQ(l.total, cur("50.35"));
    // The posted copy differs from the line checked above in its type code alone, which shows that
    // the totals do not depend on the type.
    LinhaStock co = l;
    co.tipo = "CO";
    EXPECT_EQ(LancaMovStock(co), "0000000001");
    // The unit cost is the net amount over the quantity, 47.5 / 4 = 11.875, so it leaves VAT out,
    // while totalcusto and totalnormal both include it (50.35).
    EXPECT_EQ(campos("select produto, nomep, armazem, data, tipo, numero, numforn, afecta, fornecedor, obs, pcusto, "
                     "ptabela, quant, ivac, ivat, ivai, ivav, totalcusto, totalnormal, desct, descv, cliente, punit, "
                     "utilizador, datahora, tipoproduto from movpro"),
              "T|ROLO T|002|2026-03-02|CO|0000000001|F77|E+|00000009|COMPRA|11.875|12.5|4|06|6|47.5|2.85|50.35|"
              "50.35|5|2.5|<null>|<null>|<null>|<null>|<null>");
    // No stock row was seeded for warehouse 002, so the posting itself creates it, with 4 units
    // in.
    EXPECT_EQ(campos("select qea, qsa, vea, vsa, vetab from proacu where produto = 'T' and armazem = '002'"),
              "4|0|0|0|0");
    // Contador rises from 2 to 6. The new average is the plain mean of the line's pmc and the unit
    // cost, (10 + 11.875) / 2 = 10.9375, not weighted by quantity. The old table price 11 moves to
    // ultprectab before 12.5 replaces it, so that order matters. Sale price and coefficient stay,
    // as actPrecos is off.
    EXPECT_EQ(campos("select Contador, prec_medio, ultprectab, PTab, pvenda1, COEFCompras1 from produto"),
              "6|10.9375|11|12.5|30|5");
}

TEST_F(LancaStock, AProductNeverBoughtTakesThePricePaidAsItsAverageCost)
{
    produtoT("0");
    LinhaStock l = compra();
    l.pmc = Currency();  // as the product field showed it
    LancaMovStock(l);
    // The mean with zero would give 5.9375; a cost of zero is instead replaced by the unit cost of
    // this purchase.
    EXPECT_EQ(campos("select prec_medio from produto"), "11.875");
}

TEST_F(LancaStock, OnlyAPurchaseChangesTheCostAndNoEffectMovesNoQuantity)
{
    produtoT();
    LinhaStock l = compra("IN");
    l.afecta = "NA";
    LancaMovStock(l);
    EXPECT_EQ(campos("select count(*) from movpro"), "1");
    // A stock row exists after the posting even though its quantities stay at zero.
    EXPECT_EQ(campos("select qea, qsa from proacu where produto = 'T'"), "0|0");
    // Contador goes up by the 4 units here too, from 2 to 6, while average cost and table price
    // stay as seeded.
    EXPECT_EQ(campos("select Contador, prec_medio, PTab from produto"), "6|10|11");
}

TEST_F(LancaStock, SalePriceAndCoefficientsAreWrittenWhenAskedAndProposed)
{
    produtoT();
    // Both conditions are needed: actPrecos on and a new price other than zero. In the first case
    // all four coefficients are written, the three not filled in as 0; in the others the old 30
    // and 5 remain.
    const struct {
        bool actPrecos;
        const char* pv1Novo;
        QString esperado;
    } casos[] = {
        {true, "15", "15|25|0|0|0"},
        {true, "0", "30|5|0|0|0"},
        {false, "15", "30|5|0|0|0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pv1Novo);
        // Each posting may overwrite these two fields, so they go back to their start before the
        // next case.
        db().exec("update produto set pvenda1 = 30, COEFCompras1 = 5");
        LinhaStock l = compra("A+");
        l.ptabela = cur("20");
        l.coef[0] = cur("25");
        l.pv1Novo = cur(c.pv1Novo);
        l.actPrecos = c.actPrecos;
        LancaMovStock(l);
        EXPECT_EQ(campos("select pvenda1, COEFCompras1, COEFCompras2, COEFCompras3, COEFCompras4 from produto"),
                  c.esperado);
    }
}

TEST_F(LancaStock, ANumberIsTakenInsideThePostingUnlessTypedAndAZeroQuantityStoresNothing)
{
    produtoT();
    db().exec("insert into movpro (tipo, numero) values ('CO', '0000000004')");
    LinhaStock l = compra();
    l.numero = "0000000005";
    // another station posts the number shown here first
    tmp.outraEstacao()->exec("insert into movpro (tipo, numero) values ('CO', '0000000005')");
    // The highest number is now 5, so the posting returns 6 and not the 5 that the line carried.
    EXPECT_EQ(LancaMovStock(l), "0000000006");
    l.numeroDesbloqueado = true;
    l.numero = "0000000005";
    // Once unlocked the number is kept as typed, although a CO line with number 5 already exists:
    // unlike the account documents, stock lines may share type and number.
    EXPECT_EQ(LancaMovStock(l), "0000000005");

    const QStringList antes = fotografia({"movpro", "proacu", "produto"});
    // The snapshot was taken after the two good postings, so the comparison below shows that this
    // third one adds nothing to them.
    l.quant = Currency();
    try {
        LancaMovStock(l);
        ADD_FAILURE() << "posted a line of no quantity";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::DivisaoPorZero);
    }
    EXPECT_EQ(fotografia({"movpro", "proacu", "produto"}), antes);
}

TEST(LancaStockFalha, AFailureAtEachStatementLeavesNothingAndAgainStoresAll)
{
    const QStringList tabelas{"movpro", "proacu", "produto"};
    auto lanca = [] {
        LinhaStock l = compra();
        // With the price flag, a coefficient and a new price set, the posting also writes the sale
        // price, so that step is exposed to failure too.
        l.actPrecos = true;
        l.coef[0] = cur("25");
        l.pv1Novo = cur("15");
        LancaMovStock(l);
    };
    FalhaEmCadaPasso(tabelas, [] { produtoT(); }, lanca, 6);
}
