// The frame order at the counter without its window: the list and its
// searches, the costs of its lines brought up to date, the order read again,
// and the loyalty card's discount on the order's date.
#include "BalcaoFixture.h"
#include "common/PaginaModel.h"
#include "counter/MolduraBalcao.h"

#include <QSqlQuery>

namespace {

// Six orders share one customer, and two must stay out of the list: 3 is already invoiced and 4 is
// in situation A. The dates run against the numbers, so sorting by one cannot pass for sorting by
// the other.
class MolduraBalcaoTest : public BalcaoTest {
protected:
    void SetUp() override
    {
        BalcaoTest::SetUp();
        db().exec("insert into molduras (numero, data, cliente, nomecli, tipotrabalho, situacao, total, totalcusto, "
                  "facturado) values "
                  "(1, '2024-12-05', '00000001', 'SOUSA LDA', 'Quadro', 'P', 80, 20, 0), "
                  "(2, '2024-12-01', '00000001', 'ANA SOUSA', 'Espelho', 'P', 50, 10, 0), "
                  "(3, '2024-12-02', '00000001', 'SOUSA & FILHOS', 'Quadro', 'P', 30, 5, -1), "
                  "(4, '2024-12-03', '00000001', 'SOUSA RUI', 'Quadro', 'A', 30, 5, 0), "
                  "(5, '2024-12-04', '00000001', 'LOJA 50%', 'Quadro', 'P', 30, 5, 0), "
                  "(6, '2024-12-04', '00000001', 'LOJA 500', 'Quadro', 'P', 30, 5, 0)");
    }
    // The numbers a query lists, in its order.
    QList<qint64> numeros(const ConsultaMolduras& c)
    {
        // The query and its order clause come apart and are joined only here. The order's number
        // has to be the first column, as it is read by position.
        QList<qint64> out;
        QSqlQuery q = db().exec(c.sql + " " + c.ordem, c.binds);
        while (q.next())
            out << q.value(0).toLongLong();
        return out;
    }
};

}

// By date, orders 5 and 6 share a day and follow their numbers. The search text is trimmed. With
// false it must begin the name, so ANA SOUSA is left out; with true it may stand anywhere. The
// percent sign is matched as itself, otherwise "50%" would also find LOJA 500. An empty text lists
// all four ready orders, and lower case finds the same names as upper case.
TEST_F(MolduraBalcaoTest, OnlyReadyUninvoicedOrdersAreListedAndSearchedByName)
{
    EXPECT_EQ(numeros(MoldurasProntas()), QList<qint64>({1, 2, 5, 6}));
    EXPECT_EQ(numeros(MoldurasPorData()), QList<qint64>({2, 5, 6, 1}));
    EXPECT_EQ(numeros(MoldurasPorNome(" SOUSA ", false)), QList<qint64>({1}));
    EXPECT_EQ(numeros(MoldurasPorNome("SOUSA", true)), QList<qint64>({2, 1}));
    EXPECT_EQ(numeros(MoldurasPorNome("50%", true)), QList<qint64>({5}));
    EXPECT_EQ(numeros(MoldurasPorNome("", false)).size(), 4);
    // the grid's model takes the query as it is
    PaginaModel m;
    const ConsultaMolduras c = MoldurasPorNome("sousa", true);
    m.define(c.sql, c.binds, c.ordem);
    EXPECT_EQ(m.rowCount(), 2);
}

// Order 1 has a line whose stored cost is out of date: P1 goes from 2.00 to its average price of
// 2.40. The CF line is costed from its parts, 2 x 0.30 + 1 x 0.15 = 0.75, and is already right.
// The order's cost becomes 2 x 2.40 + 4 x 0.75 = 7.80.
TEST_F(MolduraBalcaoTest, TheLineCostsAreBroughtUpToDate)
{
    db().exec("insert into produto (Codigo, NOME, prec_medio) values ('P1', 'VARA', 2.40)");
    db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pcusto) values ('CF', 'A', 2, 0.30), "
              "('CF', 'B', 1, 0.15)");
    db().exec("insert into moldlin (numero, produto, quant, tipodiv, pcusto) values (1, 'P1', 2, 0, 2.00), "
              "(1, 'CF', 4, -1, 0.75), (2, 'P1', 1, 0, 2.40), (2, 'CF', 1, -1, 0.75)");
    ASSERT_TRUE(TotalMoldura(1));
    EXPECT_DOUBLE_EQ(db().scalar("select pcusto from moldlin where numero = 1 and produto = 'P1'").toDouble(), 2.40);
    EXPECT_DOUBLE_EQ(db().scalar("select pcusto from moldlin where numero = 1 and produto = 'CF'").toDouble(), 0.75);
    EXPECT_DOUBLE_EQ(db().scalar("select totalcusto from molduras where numero = 1").toDouble(), 7.80);
    // every line as stored: the order's cost stays, even unlike their sum
    ASSERT_TRUE(TotalMoldura(2));
    // The lines of order 2 add up to 2.40 + 0.75 = 3.15, but none of them changed, so the stored
    // 10 is not touched.
    EXPECT_DOUBLE_EQ(db().scalar("select totalcusto from molduras where numero = 2").toDouble(), 10);
    // Order 5 is stored but has no lines, and that too is reported as not found.
    EXPECT_FALSE(TotalMoldura(5));
    EXPECT_EQ(rec.textos(), QStringList{"Não encontro a Moldura Nº5"});
}

// An invoiced order or one not ready is still read, only marked as unavailable; a number that does
// not exist gives nothing.
TEST_F(MolduraBalcaoTest, TheOrderIsReadAgainAndFoundOnTheSale)
{
    auto m = LeMoldura(1);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->disponivel);
    EXPECT_EQ(m->total, cur("80"));
    EXPECT_EQ(m->data, QDate(2024, 12, 5));
    EXPECT_FALSE(LeMoldura(3)->disponivel);
    EXPECT_FALSE(LeMoldura(4)->disponivel);
    EXPECT_FALSE(LeMoldura(99));
    EstadoVenda v;
    v.NumMold = "1";
    adicionaLinha(v, "M");
    // Number 2 goes on the sale as an envelope, so the search for order 2 must look at the kind of
    // line and not only at its number.
    v.NEnvelope = "2";
    adicionaLinha(v, "E");
    EXPECT_TRUE(MolduraNaVenda(v, 1));
    EXPECT_FALSE(MolduraNaVenda(v, 2));
}

// On a total of 80 the card gives 2 + 3 = 5%, which is 4 off and leaves 76. A promotion takes the
// place of that sum: 15% takes off 12 and leaves 68. One of 0% leaves the typed 10% in force, 8
// off, which gives 72.
TEST_F(MolduraBalcaoTest, TheCardDiscountOnTheOrdersDate)
{
    db().exec("update configura set descontocartao = 2");
    struct Caso {
        const char* nome;
        const char* promocao;  // its discount, from 1 to 10 December; none without
        const char* data;
        const char* preco;
    };
    const QList<Caso> casos = {
        {"no promotion: 2% + card 3%", nullptr, "2024-12-05", "76"},
        {"a promotion of 0% keeps the typed 10%", "0", "2024-12-05", "72"},
        {"a promotion of 15%", "15", "2024-12-05", "68"},
        {"the order's date outside the promotion", "15", "2024-11-30", "76"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec("delete from promocoes");
        // an older promotion covering both dates loses to the latest start
        db().exec("insert into promocoes (produto, dataini, datafim, desconto) values "
                  "('MOLD', '2024-11-01', '2024-12-31', 40)");
        if (c.promocao)
            db().exec("insert into promocoes (produto, dataini, datafim, desconto) values "
                      "('MOLD', '2024-12-01', '2024-12-10', ?)",
                      {QString::fromLatin1(c.promocao).toDouble()});
        // Rows with no newer promotion on the order's date must not meet the older one either, as
        // its 40% would then apply and leave 48. Dates written year first compare correctly as
        // text.
        if (!c.promocao || QLatin1String(c.data) < QLatin1String("2024-12-01"))
            db().exec("delete from promocoes where desconto = 40");
        const CartaoMoldura r =
            DescontoCartaoMoldura(cur("80"), cur("10"), QDate::fromString(c.data, Qt::ISODate), cur("3"));
        // The function returns the amount taken off, not a percentage, so the price is what
        // remains of the total.
        EXPECT_EQ(cur("80") - r.montante, cur(c.preco));
    }
}
