// The product store: codes, flags, the rules between the kind flags, and
// what a write leaves to the other writers of a product.
#include "products/Produto.h"
#include "stock/Custos.h"
#include "stock/Stock.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Produtos;

namespace {

// Checks the product rules first on plain values, then through a test database. The plain tests
// cover code padding, reading of flags, the flags that exclude each other and the counter
// threshold. The store tests follow a product from insereProduto through procuraProduto to
// alteraProduto, with stock and price postings made between the read and the write, because a
// saved copy must not undo what those postings stored.
class ProdutoStore : public DbTest {};

// Gives 0 when f throws nothing, so comparing with a nonzero number also proves that f failed. An
// exception of another type is not caught and fails the test.
int erroDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Erro& e) {
        return e.numero();
    }
    return 0;
}

TEST(CodigoProduto, IsFilledToFifteen)
{
    // Surrounding blanks go before the zeros are added: " 7 " becomes fourteen zeros and a 7, and
    // an empty code becomes fifteen zeros.
    const struct {
        const char* typed;
        const char* stored;
    } casos[] = {
        {"123", "000000000000123"},
        {" 7 ", "000000000000007"},
        {"", "000000000000000"},
        {"000000000000123", "000000000000123"},
        {"1234567890123456", "1234567890123456"},  // never cut
    };
    for (const auto& c : casos)
        EXPECT_EQ(codigoProduto(QLatin1String(c.typed)), QLatin1String(c.stored)) << c.typed;
}

TEST(Marcas, ReadAsNotZeroWrittenAsMinusOne)
{
    EXPECT_TRUE(leMarca(-1));
    EXPECT_TRUE(leMarca(1));
    EXPECT_TRUE(leMarca(QStringLiteral("-1")));
    EXPECT_FALSE(leMarca(0));
    EXPECT_FALSE(leMarca(QVariant()));
    // A QVariant that has a type but no value, as a NULL column gives, counts as false just like
    // an invalid one.
    EXPECT_FALSE(leMarca(QVariant(QMetaType::fromType<int>())));
    EXPECT_EQ(marcaDb(true), -1);
    EXPECT_EQ(marcaDb(false), 0);
}

TEST(AcertaMarcas, FilmsOppositeOfReprintsAndOneFrameKind)
{
    struct Caso {
        bool repeticoes, area, comp, uni;
        bool filmes;
        Calculo fica;
    };
    // filmes is derived as the opposite of repeticoes. When several frame kinds are set, area wins
    // over length and length over unit, as the last two rows show.
    const Caso casos[] = {
        {false, false, false, false, true, Calculo::Nenhum},
        {true, false, false, false, false, Calculo::Nenhum},
        {false, true, false, false, true, Calculo::Area},
        {false, false, true, false, true, Calculo::Comprimento},
        {false, false, false, true, true, Calculo::Unidade},
        {true, true, true, true, false, Calculo::Area},
        {false, false, true, true, true, Calculo::Comprimento},
    };
    for (const Caso& c : casos) {
        Produto p;
        // Starting from the opposite of the expected value makes the check fail unless
        // AcertaMarcas really sets filmes.
        p.filmes = !c.filmes;  // whatever it held
        p.repeticoes = c.repeticoes;
        p.CALCAREA = c.area;
        p.CALCCOMP = c.comp;
        p.CALCUNI = c.uni;
        AcertaMarcas(p);
        EXPECT_EQ(p.filmes, c.filmes);
        EXPECT_EQ(p.repeticoes, c.repeticoes);
        EXPECT_EQ(calculo(p), c.fica);
        EXPECT_LE(int(p.CALCAREA) + int(p.CALCCOMP) + int(p.CALCUNI), 1);
    }
    Produto p;
    p.CALCAREA = true;
    // Choosing a kind clears the one set before, so a caller need not reset CALCAREA itself.
    escolheCalculo(p, Calculo::Unidade);
    EXPECT_FALSE(p.CALCAREA);
    EXPECT_FALSE(p.CALCCOMP);
    EXPECT_TRUE(p.CALCUNI);
}

TEST(AtingiuLimiar, EmptyThresholdCountsAsZero)
{
    Produto p;
    EXPECT_TRUE(AtingiuLimiar(p));  // 0 >= empty
    p.UltTransf = 5;
    // The threshold is reached on equality: 4.5 is below 5, and 5 itself counts.
    p.Contador = 4.5;
    EXPECT_FALSE(AtingiuLimiar(p));
    p.Contador = 5;
    EXPECT_TRUE(AtingiuLimiar(p));
}

TEST_F(ProdutoStore, StoredWithThePaddedCodeFlagsAsMinusOneAndFoundAgain)
{
    Produto p;
    p.Codigo = QStringLiteral("123");
    p.NOME = QStringLiteral("MOLDURA PINHO");
    p.ENVELOPE = true;
    p.repeticoes = false;
    p.MOLDURAS = true;
    // Two frame kinds are set on purpose. The row read below holds just CALCCOMP, so the insert
    // applies the flag rules before writing.
    p.CALCCOMP = true;
    p.CALCUNI = true;
    // Currency counts in ten-thousandths: raw 125000 is 12.5, the value expected in the column.
    p.pvenda1 = Currency::fromRaw(125000);
    insereProduto(p);

    QSqlQuery q = db().exec(QStringLiteral("select Codigo, ENVELOPE, filmes, repeticoes, MOLDURAS, CALCAREA, "
                                           "CALCCOMP, CALCUNI, Contador, pvenda1 from produto"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "000000000000123");
    // In the order of the select, starting after Codigo, which is why the loop reads column i + 1.
    // filmes is -1 because repeticoes is false.
    const int esperado[] = {-1, -1, 0, -1, 0, -1, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(q.value(i + 1).toInt(), esperado[i]) << i;
    EXPECT_EQ(q.value(8).toDouble(), 0.0);
    EXPECT_EQ(q.value(9).toDouble(), 12.5);
    // Ends the select before the calls below use the same table.
    q.finish();

    // The search pads and trims like the insert, so the typed and the stored form of the code
    // reach the same row.
    for (const char* procura : {"123", "000000000000123", " 123"}) {
        const std::optional<Produto> achado = procuraProduto(QLatin1String(procura));
        ASSERT_TRUE(achado) << procura;
        EXPECT_EQ(achado->NOME, "MOLDURA PINHO");
        EXPECT_TRUE(achado->filmes);
        EXPECT_EQ(calculo(*achado), Calculo::Comprimento);
        EXPECT_EQ(achado->pvenda1, Currency::fromRaw(125000));
        EXPECT_FALSE(achado->UltTransf.has_value());
        EXPECT_GT(achado->record, 0);
    }
    EXPECT_FALSE(procuraProduto(QStringLiteral("124")));
    EXPECT_TRUE(existeProduto(QStringLiteral("123")));
    // "12" is padded to 000000000000012, another code altogether; the beginning of a code finds
    // nothing.
    EXPECT_FALSE(existeProduto(QStringLiteral("12")));

    // the same code again is refused
    EXPECT_EQ(erroDe([&] { insereProduto(p); }), ErrNo::ChaveDuplicada);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from produto")).toInt(), 1);
}

TEST_F(ProdutoStore, FlagsWrittenElsewhereReadAsNotZero)
{
    // Inserted with plain SQL to get values the store itself does not write, such as 1 for true
    // and NULL for a flag.
    db().exec(QStringLiteral("insert into produto (Codigo, COMPOSTO, ENVELOPE, promocao, Alerta) values "
                             "('000000000000009', 1, -1, NULL, 0)"));
    const std::optional<Produto> p = procuraProduto(QStringLiteral("9"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->COMPOSTO);
    EXPECT_TRUE(p->ENVELOPE);
    EXPECT_FALSE(p->promocao);
    EXPECT_FALSE(p->Alerta);
}

TEST_F(ProdutoStore, AChangeLeavesTheCounterToTheStockPosting)
{
    Produto p;
    p.Codigo = QStringLiteral("5");
    p.NOME = QStringLiteral("ROLO 36");
    p.UltTransf = 10;
    insereProduto(p);

    // the window read the product, then a sale posted 3 units
    Produto lido = *procuraProduto(QStringLiteral("5"));
    // Raises the stored counter to 3 while lido still holds the 0 it read. Were the whole copy
    // written back, the sale would vanish from the counter.
    ActualizaStock(3, {}, {}, QStringLiteral("001"), QStringLiteral("000000000000005"), QStringLiteral("S+"), QString());

    lido.NOME = QStringLiteral("ROLO 36 EXP.");
    lido.repeticoes = true;
    lido.UltTransf.reset();
    alteraProduto(lido);

    const Produto agora = *procuraProduto(QStringLiteral("5"));
    EXPECT_EQ(agora.NOME, "ROLO 36 EXP.");
    EXPECT_EQ(agora.Contador, 3.0);
    EXPECT_TRUE(agora.repeticoes);
    EXPECT_FALSE(agora.filmes);
    EXPECT_FALSE(agora.UltTransf.has_value());
    // With the threshold removed the comparison is 3 >= 0.
    EXPECT_TRUE(AtingiuLimiar(agora));

    Produto outro;
    outro.Codigo = QStringLiteral("6");
    // Changing a product that is not stored raises an error and does not insert it, so the count
    // below stays at 1.
    EXPECT_EQ(erroDe([&] { alteraProduto(outro); }), 3021);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from produto")).toInt(), 1);
}

// The window read the product, then a purchase stored new prices; saving the
// window keeps the purchase's prices except those the clerk changed.
TEST_F(ProdutoStore, AChangeKeepsThePricesOfAPurchasePostedSinceTheRead)
{
    const Currency c10 = Currency::fromInt(10), c7 = Currency::fromInt(7), c3 = Currency::fromInt(3);
    // The product is stored with table price 10, previous price 7 and average cost 3. The posting
    // then writes 12 as table price, moves 10 to previous price and sets the cost to 4.5. A price
    // the clerk leaves alone keeps those values; a typed one replaces its own field and no other,
    // so typing 11 still leaves 10 as the previous price.
    const struct {
        const char* nome;
        std::function<void(Produto&)> clerk;
        Currency ptab, ultprectab, precMedio;  // stored afterwards
    } casos[] = {
        {"name only", [](Produto&) {}, Currency::fromInt(12), c10, Currency::fromRaw(45000)},
        {"table price typed", [](Produto& p) { p.PTab = Currency::fromInt(11); }, Currency::fromInt(11), c10,
         Currency::fromRaw(45000)},
        {"average cost typed", [](Produto& p) { p.prec_medio = Currency::fromInt(5); }, Currency::fromInt(12), c10,
         Currency::fromInt(5)},
        {"previous table price typed", [](Produto& p) { p.ultprectab = Currency::fromInt(1); },
         Currency::fromInt(12), Currency::fromInt(1), Currency::fromRaw(45000)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case inserts code 5 again, which would be refused as a duplicate if the last case's
        // row were still there.
        db().exec(QStringLiteral("delete from produto"));
        Produto p;
        p.Codigo = QStringLiteral("5");
        p.NOME = QStringLiteral("ROLO 36");
        p.PTab = c10;
        p.ultprectab = c7;
        p.prec_medio = c3;
        insereProduto(p);

        // Must come before GravaPrecos: the case depends on lido holding the prices 10, 7 and 3
        // from before the posting.
        Produto lido = *procuraProduto(QStringLiteral("5"));
        GravaPrecos(QStringLiteral("000000000000005"), Currency::fromRaw(45000), Currency::fromInt(12));
        lido.NOME = QStringLiteral("ROLO 36 EXP.");
        c.clerk(lido);
        alteraProduto(lido);

        const Produto agora = *procuraProduto(QStringLiteral("5"));
        EXPECT_EQ(agora.NOME, "ROLO 36 EXP.");
        EXPECT_EQ(agora.PTab, c.ptab);
        EXPECT_EQ(agora.ultprectab, c.ultprectab);
        EXPECT_EQ(agora.prec_medio, c.precMedio);
    }
}

TEST_F(ProdutoStore, ATooLongNameStoresNothing)
{
    Produto p;
    p.Codigo = QStringLiteral("1");
    // A name of 51 characters is refused with an error instead of being cut, and the row is not
    // stored at all.
    p.NOME = QString(51, QLatin1Char('X'));
    EXPECT_EQ(erroDe([&] { insereProduto(p); }), ErrNo::CampoPequeno);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from produto")).toInt(), 0);
}

}
