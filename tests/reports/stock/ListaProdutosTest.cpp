// The product list's selection as one bound query: each criterion alone and
// the two orders, on a few products.
#include "platform/Db.h"
#include "reports/stock/ListaProdutos.h"
#include "support/Fixtures.h"

#include <QSqlQuery>
#include <functional>

using namespace RelStock;

namespace {

class ListaProdutosTest : public DbTest {
protected:
    void SetUp() override
    {
        // Products 1 and 4 share a family, 3 and 4 a supplier, 1 and 3 a situation, so each
        // criterion picks a different pair.
        produto("000000000000001", "Rolo", "001", "00000001", "A", 1.5);
        // Null in all the optional columns, which a blank family must find. The small letter here
        // and the accent in Água below test the name order: compared by bytes, both would come
        // after Rolo.
        produto("000000000000002", "agenda", {}, {}, {}, {});
        produto("000000000000003", "Água", "002", "00000002", "A", 3);
        produto("000000000000004", "Azul", "001", "00000002", "B", 4);
    }
    void produto(const QString& codigo, const QString& nome, const QVariant& familia, const QVariant& fornecedor,
                 const QVariant& situacao, const QVariant& ptab)
    {
        db().exec("insert into produto (Codigo, NOME, FAMILIA, FORNEC_EXT, SITUACAO, PTab, Contador) "
                  "values (?, ?, ?, ?, ?, ?, 0)",
                  {codigo, nome, familia, fornecedor, situacao, ptab});
    }
    // Runs the selection and gives the last digit of each code, in the order the rows come. The
    // lists are compared as they stand, so a wrong order fails as well as a wrong choice.
    QStringList codigos(const SelecaoProdutos& s)
    {
        const Consulta c = consultaProdutos(s);
        QSqlQuery q = db().exec(c.sql, c.binds);
        QStringList out;
        while (db().next(q))
            out << q.value("codigo").toString().right(1);
        return out;
    }
};

TEST_F(ListaProdutosTest, EachCriterionAndBothOrders)
{
    struct Caso {
        const char* nome;
        std::function<void(SelecaoProdutos&)> define;
        QStringList esperado;
    };
    // Each case changes only its own criterion and leaves the rest at the defaults, which select
    // everything in code order.
    const QList<Caso> casos = {
        {"everything", [](SelecaoProdutos&) {}, {"1", "2", "3", "4"}},
        {"by name, in the alphabet's order", [](SelecaoProdutos& s) { s.porNome = true; }, {"2", "3", "4", "1"}},
        {"family 001", [](SelecaoProdutos& s) { s.todasFamilias = false; s.familia = "001"; }, {"1", "4"}},
        {"blank family: the products without one",
         [](SelecaoProdutos& s) { s.todasFamilias = false; s.familia = ""; }, {"2"}},
        {"supplier", [](SelecaoProdutos& s) { s.todosFornecedores = false; s.fornecedor = "00000002"; }, {"3", "4"}},
        {"situation, both trimmed", [](SelecaoProdutos& s) { s.todasSituacoes = false; s.situacao = "A "; },
         {"1", "3"}},
        {"range", [](SelecaoProdutos& s) {
             s.todosProdutos = false;
             s.proIni = "000000000000002";
             // The leading blank must be trimmed before comparing. Both ends of the range are
             // included.
             s.proFim = " 000000000000003";
         }, {"2", "3"}},
        {"blank last code: nothing", [](SelecaoProdutos& s) {
             s.todosProdutos = false;
             s.proIni = "000000000000002";
         }, {}},
        {"blank first code: no lower bound", [](SelecaoProdutos& s) {
             s.todosProdutos = false;
             s.proFim = "000000000000002";
         }, {"1", "2"}},
        {"a quote is a code like any other", [](SelecaoProdutos& s) {
             s.todosProdutos = false;
             // Written into the statement as text, this would hold for each row and give all four
             // products; bound as a value it is only a code that no product has.
             s.proIni = "0' or '1'='1";
             s.proFim = "0' or '1'='1";
         }, {}},
    };
    for (const Caso& c : casos) {
        SelecaoProdutos s;
        c.define(s);
        EXPECT_EQ(codigos(s), c.esperado) << c.nome;
    }
}

TEST_F(ListaProdutosTest, ThePriceKindChoosesTheFieldAndTheHeading)
{
    // Gives product 1 a different value for each price kind, so a wrong column shows at once. Its
    // table price stays at the 1.5 of SetUp, and the last one is null on purpose.
    db().exec("update produto set pvenda2 = 7.25, prec_medio = 2, ultprectab = null where Codigo = '000000000000001'");
    struct Caso {
        const char* chave;
        QVariant preco;
        const char* titulo;
    };
    for (const Caso& c : {Caso{"2", 7.25, "Preço Venda"}, Caso{"4", 1.5, "Preço Tabela"},
                          Caso{"5", 2.0, "Preço Médio"}, Caso{"6", QVariant(), "Ult. Prec. Tab."}}) {
        SelecaoProdutos s;
        s.tipoPreco = c.chave;
        const Consulta q = consultaProdutos(s);
        QSqlQuery r = db().exec(q.sql, q.binds);
        // Only the first row is read; in the default code order that is product 1.
        ASSERT_TRUE(db().next(r));
        EXPECT_EQ(r.value("preco").isNull(), c.preco.isNull()) << c.chave;
        if (!c.preco.isNull()) {
            EXPECT_DOUBLE_EQ(r.value("preco").toDouble(), c.preco.toDouble()) << c.chave;
        }
        EXPECT_EQ(tipoPreco(c.chave).titulo, c.titulo);
    }
    // The choices are key:label pairs, each closed by a semicolon. The labels are not the printed
    // headings: key 2 is Preço Venda 2 here and Preço Venda as titulo.
    EXPECT_EQ(listaTiposPreco(), "1:Preco Venda 1;2:Preço Venda 2;3:Preço Venda 3;4:Preço Tabela;5:Preço Méd. "
                                 "Custo;6:Ult. Prec. Tab.;");
    EXPECT_FALSE(semProdutos());
    // Empties the table, since semProdutos must turn true only when no product is left.
    db().exec("delete from produto");
    EXPECT_TRUE(semProdutos());
}

}
