// The lines of a frame order: the material pending budgets reserve, the
// virtual stock and the material check, and the group and configuration lines.
#include "frames/Linhas.h"
#include "platform/Db.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Molduras;

namespace {

// Checks the arithmetic and the rows behind the lines of a frame order. The helpers insert orders
// and lines with just the columns that decide whether material is reserved. Reserved material is
// taken from the stock to give the virtual stock, against which the perimeter of a new frame is
// compared. The later tests add group and configuration lines to an order, then list the products
// on offer.
class LinhasTest : public DbTest {
protected:
    void ordem(qint64 n, const char* sit, int orcamento, double comp, double larg, int facturado = 0)
    {
        db().exec(QStringLiteral("insert into molduras (numero, data, cliente, situacao, orcamento, orcacomp, orcalarg, "
                                 "facturado) values (?, '2026-01-01', '1', ?, ?, ?, ?, ?)"),
                  {n, QString::fromLatin1(sit), orcamento, comp, larg, facturado});
    }
    void linha(qint64 n, const char* produto)
    {
        db().exec(QStringLiteral("insert into moldlin (numero, produto) values (?, ?)"), {n, QString::fromLatin1(produto)});
    }
};

TEST_F(LinhasTest, PendingBudgetsReserveTheirPerimeterOnceForEachLineOfTheProduct)
{
    EXPECT_EQ(MatReservado("P"), Currency());
    ordem(1, "N", -1, 1.0, 0.5);
    linha(1, "P");
    linha(1, "P");
    // The perimeter is 2 x (1.0 + 0.5) = 3, counted once for each of the two lines: 6.
    EXPECT_EQ(MatReservado("P"), Currency::fromInt(6));
    ordem(2, "A", -1, 0.4, 0.3);
    linha(2, "P");
    // The second order adds 2 x (0.4 + 0.3) = 1.4, giving 7.4. Raw values hold four decimals,
    // hence 74000.
    EXPECT_EQ(MatReservado("P"), Currency::fromRaw(74000));
    // invoiced, closed, unbudgeted, or of another product: nothing
    ordem(3, "A", -1, 5, 5, -1);
    linha(3, "P");
    ordem(4, "P", -1, 5, 5);
    linha(4, "P");
    ordem(5, "N", 0, 5, 5);
    linha(5, "P");
    ordem(6, "N", -1, 5, 5);
    linha(6, "Q");
    EXPECT_EQ(MatReservado("P"), Currency::fromRaw(74000));
    // The code is compared as plain text, quote included, and matches no product; joined into the
    // statement it would have matched every line.
    EXPECT_EQ(MatReservado("P' or 1=1 --"), Currency());

    db().exec("insert into proacu (produto, armazem, qea, qsa) values ('P', '001', 10, 0)");
    // 10 in stock less 7.4 reserved leaves 2.6.
    EXPECT_EQ(ExistenciaVirtual("P"), Currency::fromRaw(26000));
}

TEST_F(LinhasTest, TheMaterialCheckComparesThePerimeterWithTheVirtualStock)
{
    const struct {
        double virtual_, comp, larg;
        bool falta;
    } casos[] = {
        {7, 2.00, 1.50, false}, {7, 2.00, 1.51, true}, {7, 0, 9, false}, {-1, 0.01, 0.01, true}, {-1, 0, 0, false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FaltaMaterial(Currency::fromDouble(c.virtual_), Currency::fromDouble(c.comp), Currency::fromDouble(c.larg)),
                  c.falta)
            << c.virtual_ << " " << c.comp << " " << c.larg;
}

TEST_F(LinhasTest, AGroupLineWaitsWithoutStockAndAConfigurationLineIsPricedFromItsProducts)
{
    ordem(12, "P", 0, 0, 0);
    ProdutoMoldura p{"P", Currency::fromDouble(3.5), Currency::fromDouble(1.25), false, true, true};
    // +2 in one warehouse and -2 in another: no stock
    db().exec("insert into proacu (produto, armazem, qea, qsa) values ('P', '001', 2, 0), ('P', '002', 0, 2)");
    // The stock is summed over the warehouses, 2 - 2 = 0, so the line is marked as waiting, the
    // call returns true and the whole order goes to "A".
    EXPECT_TRUE(AdicionaLinhaGrupo(12, {"P", "MOLDURA OURO"}, p, "canto"));
    EXPECT_EQ(db().scalar("select situacao from molduras where numero = 12").toString(), "A");
    // Put back to "P", or the second call could not show that it leaves the state alone. The stock
    // is then 5 - 2 = 3.
    db().exec("update molduras set situacao = 'P'");
    db().exec("update proacu set qea = 5 where armazem = '001'");
    EXPECT_FALSE(AdicionaLinhaGrupo(12, {"P", "MOLDURA OURO"}, p, ""));
    EXPECT_EQ(db().scalar("select situacao from molduras where numero = 12").toString(), "P");
    QStringList linhas;
    QSqlQuery q = db().exec("select produto, pdescricao, pvenda, pcusto, tipocalc, tipodiv, obs, aguarda, quant from moldlin "
                            "order by record");
    while (q.next()) {
        QStringList c;
        for (int i = 0; i < 9; ++i)
            c << q.value(i).toString();
        linhas << c.join('|');
    }
    // The two rows differ only in the remark and the waiting mark, -1 against 0; both start with
    // quantity 0.
    EXPECT_EQ(linhas, (QStringList{"P|MOLDURA OURO|3.5|1.25|C|0|canto|-1|0", "P|MOLDURA OURO|3.5|1.25|C|0||0|0"}));

    db().exec("insert into tabdivmolduras (Codigo, Descricao) values ('010', 'KIT VIDRO'), ('011', 'VAZIA')");
    db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pvenda, pcusto) values "
              "('010', 'A', 3, 0.8, 0.3), ('010', 'B', 0.5, 4.2, 1.9)");
    // The group lines are removed so that the query below finds nothing but the configuration
    // line.
    db().exec("delete from moldlin");
    EXPECT_TRUE(AdicionaLinhaConfiguracao(12, "010"));
    // A configuration without products returns false and adds no line, as the last q.next()
    // confirms.
    EXPECT_FALSE(AdicionaLinhaConfiguracao(12, "011"));
    q = db().exec("select produto, pdescricao, pvenda, pcusto, tipocalc, tipodiv, obs, aguarda from moldlin");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "010");
    EXPECT_EQ(q.value(1).toString(), "KIT VIDRO");
    // Price and cost are sums of quantity times value: 3 x 0.8 + 0.5 x 4.2 = 4.5 and 3 x 0.3 + 0.5
    // x 1.9 = 1.85.
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 4.5);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 1.85);
    EXPECT_EQ(q.value(4).toString(), "U");
    // The mark that makes the fabrication take the products of the configuration instead of its
    // code.
    EXPECT_EQ(q.value(5).toInt(), -1);
    EXPECT_EQ(q.value(6).toString(), "");
    EXPECT_EQ(q.value(7).toInt(), 0);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(db().scalar("select situacao from molduras where numero = 12").toString(), "P");
}

TEST_F(LinhasTest, OnlyFrameProductsThatAreNotCompositeAreOffered)
{
    // C is composite and D is not a frame product, so both are left out. B is inserted before A to
    // show that the list comes in code order.
    db().exec("insert into produto (Codigo, NOME, MOLDURAS, COMPOSTO, CALCAREA, Contador) values "
              "('B', 'b', -1, 0, -1, 0), ('A', 'a', -1, 0, 0, 0), ('C', 'c', -1, -1, 0, 0), ('D', 'd', 0, 0, 0, 0)");
    const QList<ProdutoMoldura> ps = ProdutosMoldura();
    ASSERT_EQ(ps.size(), 2);
    EXPECT_EQ(ps[0].codigo, "A");
    EXPECT_EQ(ps[1].codigo, "B");
    EXPECT_TRUE(ps[1].calcarea);
}

}
