// The product search and the stock of a product in each warehouse.
#include "products/PesquisaProdutos.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Produtos;

namespace {

// Inserts known rows into a test database, runs the product search queries on them and compares
// the results, order included, with expected lists. Rows go in through produto, and corre reduces
// a query's answer to short marks, so that one list comparison covers which products matched,
// their order and their service flag. The second test does the same for stock, comparing
// quantities and values as formatted text.
class PesquisaProdutosTest : public DbTest {
protected:
    void produto(const QString& codigo, const QString& nome, const QString& familia, const QString& fornecedor,
                 bool servico = false)
    {
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, FAMILIA, SITUACAO, SERVICO, FORNEC_EXT, Contador) "
                                 "values (?, ?, ?, '1', ?, ?, 0)"),
                  {codigo, nome, familia, servico ? -1 : 0, fornecedor});
    }
    // The query and its order clause come as separate texts and are joined here. The last digit of
    // column 0 and the text of column 4 form the mark: code 000000000000003 stored with SERVICO -1
    // gives "3S".
    QStringList corre(const ConsultaPesquisa& c)
    {
        QStringList out;
        QSqlQuery q = db().exec(c.sql + QLatin1Char(' ') + c.ordem, c.binds);
        while (q.next())
            out << q.value(0).toString().right(1) + q.value(4).toString();
        return out;
    }
};

TEST_F(PesquisaProdutosTest, EachBoxMatchesAnywhereInItsFieldAndTypedWildcardsAreLiteral)
{
    produto("000000000000001", "D ROLO 10_", "002", "00000045");
    produto("000000000000002", "C ROLO 10A", "020", "00004512");
    produto("000000000000003", "B REVELAR", "123", "00000077", true);
    produto("000000000000004", "A MOLDURA", "003", "00000099");
    // Family "2" finds 002, 020 and 123, listed by name as B, C, D, hence 3S, 2N, 1N. "10_" must
    // not find "ROLO 10A", which it would if the underscore stood for any character.
    const struct {
        FiltrosPesquisa f;
        QStringList esperado;
    } casos[] = {
        {{{}, QStringLiteral("2"), {}, {}, {}}, {"3S", "2N", "1N"}},
        {{{}, {}, {}, {}, QStringLiteral("45")}, {"2N", "1N"}},
        {{QStringLiteral("10_"), {}, {}, {}, {}}, {"1N"}},
        {{QStringLiteral("10%"), {}, {}, {}, {}}, {}},
        {{{}, {}, {}, QStringLiteral("s"), {}}, {"3S"}},
        {{{}, {}, {}, QStringLiteral("N"), {}}, {"4N", "2N", "1N"}},
        {{QStringLiteral("  rolo "), QStringLiteral(" 0 "), QStringLiteral("1"), {}, QStringLiteral("  ")},
         {"2N", "1N"}},
        // every box empty: by name
        {{}, {"4N", "3S", "2N", "1N"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.esperado.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(corre(PesquisaFiltrada(c.f)), c.esperado);
    }
    // "Ver Todos": by code
    EXPECT_EQ(corre(PesquisaTodos()), (QStringList{"1N", "2N", "3S", "4N"}));
    EXPECT_FALSE(SemProdutos());
    db().exec("delete from produto");
    EXPECT_TRUE(SemProdutos());
}

TEST_F(PesquisaProdutosTest, StockPerWarehouseWithItsValueAtTheAverageCost)
{
    const QString p = QStringLiteral("000000000000001");
    db().exec("insert into armazem (CODIGO, DESCRICAO) values ('002', 'LOJA'), ('001', 'SEDE')");
    db().exec("insert into proacu (produto, armazem, qea, qsa) values (?, '002', 7.5, 2.25), (?, '777', 10, 4), "
              "('000000000000002', '001', 1, 0)",
              {p, p});
    // The balance is qea less qsa, 7.5 - 2.25 = 5.25, and its value at cost 4 is 21. Warehouse 777
    // has stock but no armazem row, so it is still listed, with a single blank as its name.
    const QList<LinhaExistencia> l = Existencias(p, Currency::fromInt(4));
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].armazem, QStringLiteral("002"));
    EXPECT_EQ(l[0].designacao, QStringLiteral("LOJA"));
    EXPECT_EQ(FormataQuantStock(l[0].qea), QStringLiteral("7,50000000000000"));
    EXPECT_EQ(FormataQuantStock(l[0].qsa), QStringLiteral("2,25000000000000"));
    EXPECT_EQ(FormataExistencia(l[0].existencia), QStringLiteral("5,250000"));
    EXPECT_EQ(FormataExistencia(l[0].valor), QStringLiteral("21,000000"));
    EXPECT_EQ(l[1].designacao, QStringLiteral(" "));
    EXPECT_EQ(FormataExistencia(l[1].existencia), QStringLiteral("6,000000"));
    EXPECT_TRUE(Existencias(QStringLiteral("000000000000003"), Currency::fromInt(4)).isEmpty());
}

}
