/*
 * Checks the stock and price calculations: stock per product and warehouse, the cost of a
 * composite product, saved prices, rounding to halves and the maximum discount. The tests put rows
 * in place with fixture helpers or direct SQL, call the function and compare its result or the
 * stored row. Postings made with ActualizaStock build up the entry and exit totals that
 * StockProduto subtracts, so several tests exercise the two as a pair. Notices are gathered in
 * avisos or rec.msgs, which lets a test also show that nothing was reported.
 */
#include "stock/Custos.h"
#include "stock/Stock.h"
#include "StockFixture.h"

namespace {

TEST_F(DbTest, StockProdutoTable)
{
    // Each pair holds entries and exits. Without a warehouse, A gives (5 - 2) + 3 + 1 = 7. Product
    // AB, with 100 in stock, is there to catch a match on the start of the code instead of the
    // whole of it.
    gravaAcumulado(QStringLiteral("A"), QStringLiteral("001"), {5, 2});
    gravaAcumulado(QStringLiteral("A"), QStringLiteral("002"), {3, 0});
    gravaAcumulado(QStringLiteral("A"), QStringLiteral(" 03"), {1, 0});
    gravaAcumulado(QStringLiteral("B"), QStringLiteral("001"), {0, 4});
    gravaAcumulado(QStringLiteral("AB"), QStringLiteral("001"), {100, 0});
    struct Caso { const char* produto; const char* armazem; double stock; };
    const Caso casos[] = {
        {"A", "", 7},        // every warehouse
        {"A", "001", 3},
        {"A", " 001", 3},    // both sides trimmed
        {"A", "001 ", 3},
        {"A", "03", 1},      // a stored blank is trimmed too
        {"A", "009", 0},
        {"B", "", -4},       // exits only
        {"C", "", 0},        // no rows
        {"C", "001", 0},
    };
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(StockProduto(QString::fromLatin1(c.produto), QString::fromLatin1(c.armazem)), c.stock)
            << c.produto << " / '" << c.armazem << "'";
}

// A warehouse code reaches the same row in the posting and in the query,
// whatever the letter case it is written in.
TEST_F(DbTest, StockProdutoFindsTheWarehouseAPostingReached)
{
    gravaAcumulado(QStringLiteral("A"), QStringLiteral("L01"), {5, 0});
    ActualizaStock(2, {}, {}, QStringLiteral("l01"), QStringLiteral("A"), QStringLiteral("S+"), {});
    // The posting under 'l01' must update the 'L01' row instead of adding a second one; 5 in less
    // 2 out leaves 3.
    ASSERT_EQ(linhasProacu(), 1);
    for (const char* armazem : {"L01", "l01", " l01 ", ""})
        EXPECT_DOUBLE_EQ(StockProduto(QStringLiteral("A"), QLatin1String(armazem)), 3) << "'" << armazem << "'";
}

TEST_F(DbTest, StockProdutoSeesAnExitBeyondTheStock)
{
    gravaAcumulado(QStringLiteral("A"), QStringLiteral("001"), {2, 0});
    // An exit larger than the stock is posted, not refused: 2 - 5 = -3.
    ActualizaStock(5, {}, {}, QStringLiteral("001"), QStringLiteral("A"), QStringLiteral("S+"), {});
    EXPECT_DOUBLE_EQ(StockProduto(QStringLiteral("A"), QStringLiteral("001")), -3);
}

// Product K is made of 2 x C1 at 2.5 and 0.5 x C2 at 1.2. Its own cost of 99 is far from their
// sum, so a result taken from K itself instead of its components stands out.
class Composto : public DbTest {
protected:
    void SetUp() override
    {
        novoProduto(QStringLiteral("K"), 0, "99");
        novoProduto(QStringLiteral("C1"), 0, "2.5");
        novoProduto(QStringLiteral("C2"), 0, "1.2");
        componente(QStringLiteral("K"), QStringLiteral("C1"), 2);
        componente(QStringLiteral("K"), QStringLiteral("C2"), 0.5);
    }
    static void componente(const QString& base, const QString& ref, double q)
    {
        db().exec(QStringLiteral("insert into composicao (produtobase, produtoref, quantref) values (?, ?, ?)"),
                  {base, ref, q});
    }
    QStringList avisos;
    // Passed to CustoComposto, this collects the notices in avisos so that tests can count them
    // and read their text.
    AvisoCusto aviso = [this](const QString& t) { avisos << t; };
};

TEST_F(Composto, SumsTheComponents)
{
    // 2 x 2.5 + 0.5 x 1.2 = 5.6.
    EXPECT_EQ(CustoComposto(QStringLiteral("K"), aviso), cur("5.6"));
    EXPECT_TRUE(avisos.isEmpty());
}

TEST_F(Composto, AMissingComponentIsReportedOnceAndCountsZero)
{
    // The composition row that names C2 stays behind, so the sum meets a component without a
    // product. C1 still counts: 2 x 2.5 = 5.0.
    db().exec(QStringLiteral("delete from produto where Codigo = 'C2'"));
    EXPECT_EQ(CustoComposto(QStringLiteral("K"), aviso), cur("5.0"));
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0], QStringLiteral("Produto (C2) referênciado na composição do Produto Mãe (K) não existe em Ficheiro"));
}

TEST_F(Composto, WithoutANotifierTheMessageBoxShowsIt)
{
    db().exec(QStringLiteral("delete from produto where Codigo = 'C1'"));
    // With no notifier given, the notice lands in rec.msgs, and the sum still goes on to C2: 0.5 x
    // 1.2 = 0.6.
    EXPECT_EQ(CustoComposto(QStringLiteral("K")), cur("0.6"));
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_TRUE(rec.msgs[0].texto.startsWith(QStringLiteral("Produto (C1) ")));
}

TEST_F(Composto, PlainUnknownAndOneLevelOnly)
{
    EXPECT_EQ(CustoComposto(QStringLiteral("C1"), aviso), cur("2.5"));  // no composition: its own cost
    EXPECT_EQ(CustoComposto(QStringLiteral("ZZ"), aviso), cur("0"));    // unknown: 0, no notice
    // A composite component counts with its own average cost, not expanded.
    novoProduto(QStringLiteral("S"), 0, "1");
    componente(QStringLiteral("S"), QStringLiteral("K"), 0.5);
    // 0.5 x 99 = 49.5; expanding K into its components would give 0.5 x 5.6 = 2.8.
    EXPECT_EQ(CustoComposto(QStringLiteral("S"), aviso), cur("49.5"));
    EXPECT_TRUE(avisos.isEmpty());
    // Each line is converted to money before it is added: three lines of
    // 0.0001 x 0.4 each come to 0, not to 0.00012.
    novoProduto(QStringLiteral("T"));
    for (const char* c : {"T1", "T2", "T3"}) {
        novoProduto(QLatin1String(c), 0, "0.0001");
        componente(QStringLiteral("T"), QLatin1String(c), 0.4);
    }
    EXPECT_EQ(CustoComposto(QStringLiteral("T"), aviso), cur("0"));
}

TEST_F(DbTest, GravaPrecosKeepsThePreviousTablePrice)
{
    novoProduto(QStringLiteral("P"));
    db().exec(QStringLiteral("update produto set PTab = 10, ultprectab = 7, prec_medio = 3 where Codigo = 'P'"));
    auto linha = [] {
        QSqlQuery q = db().exec(QStringLiteral("select prec_medio, ultprectab, PTab from produto where Codigo = 'P'"));
        q.next();
        return QList<Currency>{Currency::fromDb(q.value(0)), Currency::fromDb(q.value(1)), Currency::fromDb(q.value(2))};
    };
    // The old table price moves to ultprectab before PTab takes the new one, so 10 replaces 7
    // there. The move happens even when the price stays the same: the second call saves 12 again
    // and ultprectab becomes 12 too.
    GravaPrecos(QStringLiteral("P"), cur("4.5"), cur("12"));
    EXPECT_EQ(linha(), (QList<Currency>{cur("4.5"), cur("10"), cur("12")}));
    GravaPrecos(QStringLiteral("P"), cur("4.75"), cur("12"));
    EXPECT_EQ(linha(), (QList<Currency>{cur("4.75"), cur("12"), cur("12")}));
    // An unknown code writes nothing anywhere.
    GravaPrecos(QStringLiteral("NAOHA"), cur("1"), cur("1"));
    EXPECT_EQ(linha(), (QList<Currency>{cur("4.75"), cur("12"), cur("12")}));
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from produto")).toInt(), 1);
}

TEST(ArredondaMeio, Table)
{
    const std::pair<const char*, const char*> casos[] = {
        {"12.00", "12.00"}, {"12.10", "12.50"}, {"12.50", "12.50"}, {"12.51", "13.00"}, {"7.25", "7.50"},
        {"7.75", "8.00"},   {"7.5", "7.5"},     {"7", "7"},         {"0.0001", "0.5"},  {"0", "0"},
        {"-2.30", "-2.00"}, {"-2.70", "-2.50"}, {"-2.50", "-2.50"}, {"-0.2", "0"},
    };
    for (const auto& [v, r] : casos)
        EXPECT_EQ(ArredondaMeio(cur(v)), cur(r)) << v;
}

class Desconto : public DbTest {
protected:
    void SetUp() override { novoProduto(QStringLiteral("P")); }
    // This is an update, so it relies on SetUp having created product P; without that row it would
    // change nothing.
    static void precos(const char* ptab, const char* k1, const char* k2, const char* k3, const char* pv1)
    {
        db().exec(QStringLiteral("update produto set PTab = ?, COEFCompras1 = ?, COEFCompras2 = ?, "
                                 "COEFCompras3 = ?, pvenda1 = ? where Codigo = 'P'"),
                  {cur(ptab).toDb(), cur(k1).toDb(), cur(k2).toDb(), cur(k3).toDb(), cur(pv1).toDb()});
    }
};

// Cost is PTab less COEFCompras1 percent, plus COEFCompras2 percent, plus COEFCompras3 percent: 10
// x 0.90 x 1.05 x 1.23 = 11.6235. The discount is the margin over the sale price, (20 - 11.6235) /
// 20 = 41.8825 percent, rounded to 42 and then held to p_descmax. The 38.5 that must become 39
// rules out rounding halves to the even number, which would give 38.
TEST_F(Desconto, Table)
{
    // descmax is a QVariant so that a case can store NULL, meaning no limit is set.
    struct Caso { const char* ptab; const char* k1; const char* k2; const char* k3; const char* pv1; QVariant descmax; const char* r; };
    const Caso casos[] = {
        {"10", "0", "0", "23", "20", 50, "39"},           // cost 12.3, 38.5 rounds up
        {"10", "0", "0", "23", "20", 30, "30"},           // capped
        {"10", "0", "0", "23", "0", 50, "0"},             // no sale price
        {"10", "0", "0", "23", "20", QVariant(), "0"},    // no limit configured
        {"10", "10", "5", "23", "20", 50, "42"},          // cost 11.6235, 41.8825
        {"30", "0", "0", "0", "20", 100, "50"},           // cost above the sale price
        {"1000000000", "0", "0", "23", "0.0001", 50, "0"}, // percentage beyond any amount
    };
    for (const Caso& c : casos) {
        precos(c.ptab, c.k1, c.k2, c.k3, c.pv1);
        db().exec(QStringLiteral("update configura set p_descmax = ?"), {c.descmax});
        EXPECT_EQ(DescontoMaximo(QStringLiteral("P")), cur(c.r))
            << c.ptab << " " << c.k1 << "/" << c.k2 << "/" << c.k3 << " pv1 " << c.pv1;
    }
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(Desconto, EmptyFieldsCountZeroAndNothingIsReported)
{
    db().exec(QStringLiteral("update produto set PTab = NULL, pvenda1 = NULL, COEFCompras3 = NULL where Codigo = 'P'"));
    db().exec(QStringLiteral("update configura set p_descmax = 50"));
    EXPECT_EQ(DescontoMaximo(QStringLiteral("P")), cur("0"));
    // The rows as the counter holds them; a record without the fields gives 0.
    precos("10", "0", "0", "23", "20");
    QSqlQuery q = db().exec(QStringLiteral("select * from produto where Codigo = 'P'"));
    ASSERT_TRUE(q.next());
    // The record is a copy of the current row, so it stays usable after finish(); it has to be
    // taken after next(), while the query stands on a row.
    const QSqlRecord produto = q.record();
    q.finish();
    QSqlQuery c = db().exec(QStringLiteral("select * from configura"));
    ASSERT_TRUE(c.next());
    EXPECT_EQ(DescontoMaximo(produto, c.record()), cur("39"));
    EXPECT_EQ(DescontoMaximo(produto, QSqlRecord()), cur("0"));
    EXPECT_EQ(DescontoMaximo(QSqlRecord(), c.record()), cur("0"));
    // An unknown product gives 0 too.
    EXPECT_EQ(DescontoMaximo(QStringLiteral("NAOHA")), cur("0"));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// A read that fails is the caller's to report, never a product without
// prices (a maximum of 0): the product's read and the settings' alike.
TEST_F(Desconto, AReadThatFailsIsNoProductWithoutPrices)
{
    precos("10", "0", "0", "23", "20");
    // These values give 39 when both reads work, so a failure swallowed and turned into 0 could
    // not go unnoticed.
    db().exec(QStringLiteral("update configura set p_descmax = 50"));
    for (const char* falha : {"select * from produto", "select * from configura"}) {
        SCOPED_TRACE(falha);
        db().setFailureHook([falha](const QString& sql) { return sql.startsWith(QLatin1String(falha)); });
        EXPECT_EQ(numeroDoErro([] { DescontoMaximo(QStringLiteral("P")); }), ErrNo::RegistoBloqueado);
        // The hook is cleared before the next round and before the final call, which shows that
        // reads work again after a failure.
        db().setFailureHook({});
    }
    EXPECT_EQ(DescontoMaximo(QStringLiteral("P")), cur("39"));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// Quantities in tenths of a metre and the like: what came in less what went
// out is the decimal difference, not a floating-point remainder beside it (an
// exact 0 is not a tiny negative stock, 0.2 left is not less than 0.2).
TEST_F(DbTest, FractionalQuantitiesGiveTheExactStock)
{
    // afecta picks the total that moves: E+ adds to qea, S+ adds to qsa and S- takes from qsa. In
    // "returned", 0.9 - 0.3 leaves qsa at 0.6 while qea keeps its 0.6.
    struct Posting { const char* afecta; double quant; };
    struct Caso { const char* nome; QList<Posting> postings; double stock; double qea; double qsa; };
    const Caso casos[] = {
        {"all sold", {{"E+", 0.3}, {"S+", 0.1}, {"S+", 0.2}}, 0.0, 0.3, 0.3},
        {"some left", {{"E+", 0.3}, {"S+", 0.1}}, 0.2, 0.3, 0.1},
        {"ten tenths", {{"E+", 1}, {"S+", 0.1}, {"S+", 0.1}, {"S+", 0.1}, {"S+", 0.1}, {"S+", 0.1},
                        {"S+", 0.1}, {"S+", 0.1}, {"S+", 0.1}, {"S+", 0.1}, {"S+", 0.1}}, 0.0, 1.0, 1.0},
        {"two entries", {{"E+", 0.7}, {"E+", 0.1}, {"S+", 0.8}}, 0.0, 0.8, 0.8},
        {"returned", {{"E+", 0.6}, {"S+", 0.9}, {"S-", 0.3}}, 0.0, 0.6, 0.6},
        {"component share", {{"E+", 1.2345 * 0.5}, {"S+", 0.61725}}, 0.0, 0.61725, 0.61725},
        {"first posting", {{"S+", 0.1 + 0.2}}, -0.3, 0.0, 0.3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts without a row, so its first posting creates one and the later ones add
        // to it. "first posting" relies on this: 0.1 + 0.2 is 0.30000000000000004 in binary and
        // must already be stored as 0.3.
        db().exec(QStringLiteral("delete from proacu"));
        for (const Posting& p : c.postings)
            ActualizaStock(p.quant, {}, {}, QStringLiteral("001"), QStringLiteral("A"), QLatin1String(p.afecta), {});
        // EXPECT_EQ is deliberate here: EXPECT_DOUBLE_EQ accepts a few units in the last place and
        // would let through 0.3 - 0.1 = 0.19999999999999998.
        EXPECT_EQ(StockProduto(QStringLiteral("A")), c.stock);
        EXPECT_EQ(StockProduto(QStringLiteral("A"), QStringLiteral("001")), c.stock);
        QSqlQuery q = db().exec(QStringLiteral("select qea, qsa from proacu where produto = 'A'"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toDouble(), c.qea);
        EXPECT_EQ(q.value(1).toDouble(), c.qsa);
    }
}

// The quantity moved since the last transfer reaches its threshold: 0.7 and
// 0.1 moved are 0.8, not just under it.
TEST_F(DbTest, TheMovementCounterAddsFractionalQuantitiesExactly)
{
    novoProduto(QStringLiteral("A"));
    // Starts the counter from a known 0; plain double addition of 0.7 and 0.1 would leave
    // 0.7999999999999999.
    db().exec(QStringLiteral("update produto set Contador = 0 where Codigo = 'A'"));
    for (double q : {0.7, 0.1})
        ActualizaStock(q, {}, {}, QStringLiteral("001"), QStringLiteral("A"), QStringLiteral("S+"), {});
    EXPECT_EQ(db().scalar(QStringLiteral("select Contador from produto where Codigo = 'A'")).toDouble(), 0.8);
}
}
