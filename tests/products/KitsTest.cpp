// Kits and promotions without their windows: the kit lines, the product lists
// a kit is composed from, the guarded deletion and the price-or-discount rule.
#include "products/Kits.h"
#include "products/Promocoes.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Produtos;

namespace {

// Tests the rules of kits and promotions directly on their functions. consultaProdutosKit() only
// describes a query, so nomes() runs it and collects the product names. Kit lines go through
// insereLinhaKit(), linhasKit() and retiraLinhaKit(), which report by return value, whereas
// FonteKits throws Erro when it refuses a kit. The promotion rule is plain arithmetic and needs no
// database.
class KitsTest : public DbTest {
protected:
    void produto(const QString& codigo, const QString& nome, int composto = 0)
    {
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, COMPOSTO, Contador) values (?, ?, ?, 0)"),
                  {codigo, nome, composto});
    }
    void kit(const QString& codigo) { db().exec(QStringLiteral("insert into kit (Codigo, Descricao, Preco) values (?, 'K', 1)"), {codigo}); }
    // Joins the statement and its order as a caller must, and takes the name from column 1.
    // Without an order clause the rows may come in any sequence, so the names are sorted, and the
    // caller sorts its expected list likewise.
    QStringList nomes(const ConsultaProdutos& c)
    {
        QStringList out;
        QSqlQuery q = db().exec(c.sql + (c.ordem.isEmpty() ? QString() : QLatin1Char(' ') + c.ordem), c.binds);
        while (q.next())
            out << q.value(1).toString();
        if (c.ordem.isEmpty())
            out.sort();
        return out;
    }
};

TEST_F(KitsTest, ProductListsMatchTheTypedTextLiterally)
{
    // The names are chosen to trip a careless LIKE: an apostrophe, a percent sign, a near twin of
    // it, and two spellings that differ in case.
    produto("1", "Papel d'arte");
    produto("2", "Moldura 10%");
    produto("3", "Moldura 10x");
    produto("4", "Álbum composto", -1);
    produto("5", "papel D'ARTE fino");
    const struct {
        FiltroKit filtro;
        const char* texto;
        QStringList esperado;
    } casos[] = {
        {FiltroKit::Iniciais, "", {"Moldura 10%", "Moldura 10x", "Papel d'arte", "papel D'ARTE fino"}},
        {FiltroKit::Parte, "d'arte", {"Papel d'arte", "papel D'ARTE fino"}},
        {FiltroKit::Inicio, "Papel d'", {"Papel d'arte", "papel D'ARTE fino"}},
        {FiltroKit::Inicio, "arte", {}},
        {FiltroKit::Parte, "10%", {"Moldura 10%"}},
        {FiltroKit::Parte, "10_", {}},
        {FiltroKit::Parte, "compos", {"Álbum composto"}},  // filtered lists hold composite products too
        // in the order of names: "Álbum" with the A's
        {FiltroKit::Todos, "", {"Álbum composto", "Moldura 10%", "Moldura 10x", "Papel d'arte", "papel D'ARTE fino"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        QStringList esperado = c.esperado;
        const ConsultaProdutos consulta = consultaProdutosKit(c.filtro, QString::fromUtf8(c.texto));
        if (consulta.ordem.isEmpty())
            esperado.sort();
        EXPECT_EQ(nomes(consulta), esperado);
    }
}

TEST_F(KitsTest, ALineIsAddedOnceAsAFrozenCopyAndRemoved)
{
    kit("001");
    kit("002");
    // No product with this code is stored, so the description, cost and price read back later can
    // only come from the line itself.
    const LinhaKit r{QStringLiteral("000000000000004"), QStringLiteral("Rolo"), 4, Currency::fromDouble(0.95),
                     Currency::fromDouble(3.75)};
    EXPECT_EQ(insereLinhaKit("001", r), InsercaoKit::Inserida);
    EXPECT_EQ(insereLinhaKit("001", r), InsercaoKit::Repetida);
    EXPECT_EQ(insereLinhaKit("002", r), InsercaoKit::Inserida);  // the same product in another kit
    // A line needs both a kit and a product; either one empty gives SemChave.
    EXPECT_EQ(insereLinhaKit("", r), InsercaoKit::SemChave);
    EXPECT_EQ(insereLinhaKit("001", LinhaKit{}), InsercaoKit::SemChave);
    LinhaKit b = r;
    b.produto = QStringLiteral("000000000000001");
    b.quant = -1;  // any quantity is taken
    EXPECT_EQ(insereLinhaKit("001", b), InsercaoKit::Inserida);

    const QList<LinhaKit> linhas = linhasKit("001");
    // Stops before the indexing below if a line is missing. The product ending in 4 comes first
    // although its code is the higher, so the order is that of entry and not of code.
    ASSERT_EQ(linhas.size(), 2);
    // in the order they were added
    EXPECT_EQ(linhas[0].produto, "000000000000004");
    EXPECT_EQ(linhas[0].pdescricao, "Rolo");
    EXPECT_EQ(linhas[0].quant, 4);
    EXPECT_EQ(linhas[0].pmc, Currency::fromDouble(0.95));
    EXPECT_EQ(linhas[0].preco, Currency::fromDouble(3.75));
    EXPECT_EQ(linhas[1].quant, -1);

    // True means a line was removed, so the second try gives false. Kit "001" keeps its other
    // line, and the same product stays in "002".
    EXPECT_TRUE(retiraLinhaKit("001", "000000000000004"));
    EXPECT_FALSE(retiraLinhaKit("001", "000000000000004"));
    EXPECT_EQ(linhasKit("001").size(), 1);
    EXPECT_EQ(linhasKit("002").size(), 1);
}

TEST_F(KitsTest, AKitWithLinesIsNotDeletedEvenWhenTheWindowSawNone)
{
    kit("001");
    // The source reads the kit while it has no lines, so what it remembers is out of date by the
    // time of the deletion.
    FonteKits f;
    f.carrega();
    // another station composes the kit after it was read
    insereLinhaKit("001", LinhaKit{QStringLiteral("000000000000004"), QStringLiteral("Rolo"), 1, {}, {}});
    // The refusal has to come from the table as it is now, not from what was loaded.
    EXPECT_THROW(f.eliminaActual(), Erro);
    EXPECT_EQ(db().scalar("select count(*) from kit").toInt(), 1);
    retiraLinhaKit("001", "000000000000004");
    // The kit is still the current record after the refusal, so no new load is needed once the
    // line is gone.
    f.eliminaActual();
    EXPECT_EQ(db().scalar("select count(*) from kit").toInt(), 0);
}

TEST_F(KitsTest, KitCodesAreFilledToThreeAndRefusedWhenRepeatedOrTooLong)
{
    FonteKits f;
    // Zeros are added on the left up to three characters, so even an empty code becomes a full
    // "000".
    EXPECT_EQ(f.normaliza("12"), "012");
    EXPECT_EQ(f.normaliza(""), "000");
    f.insere("012", {{QStringLiteral("Descricao"), QStringLiteral("A")}});
    // Both refusals throw, one for a repeated code and one for four characters in a field of
    // three. The count of 1 shows that neither left a row.
    EXPECT_THROW(f.insere("012", {}), Erro);
    EXPECT_THROW(f.insere("1234", {}), Erro);
    EXPECT_EQ(db().scalar("select count(*) from kit").toInt(), 1);
}

TEST(Promocoes, PriceOrDiscountNeverBoth)
{
    // Refused when both values are above zero, as with 7.99 and 15. Both at zero is accepted, and
    // a price of -1 does not count as a price, so it may stand beside a discount of 10.
    const struct {
        double preco, desconto;
        bool aceite;
    } casos[] = {{7.99, 15, false}, {7.99, 0, true}, {0, 0, true}, {0, 10, true}, {12.5, 10, false}, {-1, 10, true}};
    for (const auto& c : casos)
        EXPECT_EQ(precoOuDesconto(Currency::fromDouble(c.preco), Currency::fromDouble(c.desconto)), c.aceite)
            << c.preco << " " << c.desconto;
}

}
