// The stock of every product in one statement against StockProduto, and the
// inventory map and the list of products missing from the shop read back
// from the recorder, opened from their menu items.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/WEcran.h"
#include "reports/stock/ImprimeInventario.h"
#include "reports/stock/WMapaInv.h"
#include "stock/Stock.h"
#include "support/Escriturario.h"
#include "JanelaStock.h"
#include "Listagens.h"
#include "support/Fixtures.h"
#include "reports/TextosGravados.h"
#include "app/ProgramaInteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTimer>

using namespace Escriturario;
using namespace RelStock;

namespace {

// Pads n with zeros to the 15 digits the product tables hold, so 1 gives 000000000000001. The code
// fields of the windows pad what is typed to the same form, which is why the tests can compare the
// two directly.
QString codigoInventario(int n) { return QStringLiteral("%1").arg(n, 15, 10, QLatin1Char('0')); }

// Adds one stock row for a product in one warehouse. The stock is what came in less what went out:
// qea 5 and qsa 1 count as 4. The value columns are set to zero because the tests here look at
// quantities only.
void stockInventario(int produto, const QString& armazem, double qea, double qsa)
{
    db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, ?, ?, ?, 0, 0, 0)",
              {codigoInventario(produto), armazem, qea, qsa});
}

class StockProdutosTest : public DbTest {};

TEST_F(StockProdutosTest, EqualsStockProdutoForEveryProduct)
{
    // Product 1 ends with 7.5 in warehouse 001, 3.2 in 002 and -0.1 in "03 ". The trailing blank
    // in that last code is deliberate: the loop asks for "03" without it.
    stockInventario(1, "001", 10, 2.5);
    stockInventario(1, "002", 3.3, 0.1);
    stockInventario(1, "03 ", 0.1, 0.2);
    // Product 2 comes to 0.3 - (0.1 + 0.2). In binary floating point that leaves about -5.6e-17,
    // which EXPECT_DOUBLE_EQ does not take for 0.0, so the statement has to give a clean zero for
    // it.
    stockInventario(2, "002", 0.3, 0.1);
    db().exec("update proacu set qsa = qsa + 0.2 where produto = ?", {codigoInventario(2)});
    // The loop only asks that the two ways of reading the stock agree, whatever the spelling of
    // the warehouse: blank, exact, with a leading blank, without the stored trailing blank, and a
    // code that has no rows.
    for (const QString& armazem : {QString(), QString("002"), QString(" 002"), QString("03"), QString("009")}) {
        QVariantList binds;
        const QString sql = StockProdutos(armazem, binds);
        QMap<QString, double> conjunto;
        QSqlQuery q = db().exec(sql, binds);
        while (db().next(q))
            conjunto[q.value("produto").toString()] = q.value("stock").toDouble();
        // Product 3 has no stock row, so it is absent from the map and the default 0.0 stands for
        // it; StockProduto must answer zero there too.
        for (int p : {1, 2, 3}) {
            SCOPED_TRACE(armazem.toStdString() + " / " + std::to_string(p));
            EXPECT_DOUBLE_EQ(conjunto.value(codigoInventario(p), 0.0), StockProduto(codigoInventario(p), armazem));
        }
    }
    QVariantList binds;
    // The statement also has to work as a subquery with the column names produto and stock. Only
    // the product code is bound, so for a blank warehouse it must bring no placeholder of its own.
    EXPECT_DOUBLE_EQ(db().scalar("select stock from (" + StockProdutos("", binds) + ") as s where produto = ?",
                                 {codigoInventario(2)}).toDouble(), 0.0);
}

class InventarioTest : public JanelaStockTest {
protected:
    void SetUp() override
    {
        JanelaStockTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure has to
        // be looked for here before the database is used.
        if (HasFatalFailure())
            return;
        // The listing of missing products proposes 002 as the warehouse and 001 as the shop, and
        // shows these descriptions beside them.
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'LOJA'), ('002', 'ARMAZEM')");
    }
    // Arguments left out are bound as null: a product made with a name only has no average price,
    // no table price and no family.
    void produto(int n, const QVariant& nome, const QVariant& prec = {}, const QVariant& ptab = {},
                 const QVariant& familia = {})
    {
        db().exec("insert into produto (Codigo, NOME, prec_medio, PTab, FAMILIA, Contador) values (?, ?, ?, ?, ?, 0)",
                  {codigoInventario(n), nome, prec, ptab, familia});
    }
    // Keeps the child window in `sub`, which TearDown closes. The result is null when the menu
    // item opens nothing or its window is not a W, so callers check it before going on.
    template <class W>
    W* abre(const char* item)
    {
        sub = abreDoMenu(m, item);
        if (!sub)
            return nullptr;
        return qobject_cast<W*>(sub->widget());
    }
    // The print is started from the keyboard, so callers put the focus on Command2 first. That
    // move also leaves the last code field, which completes and checks the code typed in it.
    void imprime(int resposta = 1) { imprimePorTecla(resposta); }
    // The texts found at height y of page p, each written as text@x: "ROLO@39" is ROLO printed at
    // x 39.
    static QStringList em(const GravadorImpressao& g, int p, int y) { return textosEm(g, p, y); }

};

TEST_F(InventarioTest, TheMapsFiguresWithFramesEnvelopesAndTotals)
{
    // The update changes nothing when configura is empty; the insert below then creates the row,
    // so the 25 is in force either way.
    db().exec("update configura set p_agrava = 25");
    if (db().scalar("select count(*) from configura").toInt() == 0)
        db().exec("insert into configura (p_agrava) values (25)");
    // Average price 1.5 and table price 4.0, with a stock of 6 + (5 - 1) = 10. The cost column is
    // then 10 x 1.5 = 15,00 and the table column 10 x 4 x 1.25 = 50,00, the 1.25 being the 25 of
    // p_agrava.
    produto(1, "ROLO", 1.5, 4.0);
    stockInventario(1, "001", 6, 0);
    stockInventario(1, "002", 5, 1);
    // With the emission date of 12-12-2026 the first two frames count: 15 + 10 = 25 at cost and 40
    // + 25 = 65 in total. The second is dated that very day, so the limit is inclusive; the third
    // is a day late and the fourth has situation A.
    db().exec("insert into molduras (numero, data, situacao, facturado, total, totalcusto) values "
              "('1', '2026-12-01', 'P', 0, 40, 15), ('2', '2026-12-12', 'P', 0, 25, 10), "
              "('3', '2026-12-13', 'P', 0, 99, 99), ('4', '2026-12-01', 'A', 0, 99, 99)");
    // Three envelope rows count and the one not processed does not. The line prints the number of
    // rows, 3, not the 6 pieces; the values do use quant: 2 x 0.75 + 3 x 1 + 1 x 0.5 = 5 at cost
    // and 4 + 7.5 + 1 = 12.5 at the unit price.
    db().exec("insert into envelopes (data, processado, facturado, quant, pmc, punit) values "
              "('2026-12-01', 'S', 0, 2, 0.75, 2), ('2026-12-02', 'S', 0, 3, 1, 2.5), "
              "('2026-12-12', 'S', 0, 1, 0.5, 1), ('2026-12-02', 'N', 0, 9, 9, 9)");
    auto* w = abre<WMapaInv>("d0302");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ProIni->text(), codigoInventario(1));
    EXPECT_EQ(w->DProFim->text(), "ROLO");
    EXPECT_TRUE(w->Vazio->isChecked());
    EXPECT_TRUE(w->Todos_Pro->isHidden());
    w->DatEmissao->setConteudo("12-12-2026");
    // One recorder serves the whole test. The texts and the page count are those of the latest
    // document, while documentos goes on counting across prints.
    GravadorImpressao g;
    w->Command2->setFocus();
    imprime();
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(em(g, 1, 10), QStringList{"--------->  Mapa de Inventário  <--------@48"});
    EXPECT_EQ(em(g, 1, 40), (QStringList{"Codigo@5", "Descrição@44", "Exist.@120", "@150", "@180"}));
    EXPECT_EQ(em(g, 1, 50), (QStringList{codigoInventario(1) + "@0", "ROLO@39", "13,0000@100", "15,00@140", "50,00@170"}));
    EXPECT_EQ(em(g, 1, 54), (QStringList{"Molduras em Stock@39", "2,0000@100", "25,00@140", "65,00@170"}));
    EXPECT_EQ(em(g, 1, 58), (QStringList{"Envelopes em Stock@39", "3,0000@100", "5,00@140", "12,50@170"}));
    // The totals add the three lines above: 15 + 25 + 5 = 45 and 50 + 65 + 12.5 = 127.5.
    EXPECT_EQ(em(g, 1, 64), (QStringList{"TOTAIS.......@80", "45,00@140", "127,50@170"}));

    // VPTabela unticked: the bare stock, no table column
    w->VPTabela->setChecked(false);
    // Vazio, ticked on opening, printed the value columns without captions; Normal brings the
    // caption back. The table column and its caption are gone because VPTabela is off.
    w->Normal->setChecked(true);
    w->Command2->setFocus();
    imprime();
    EXPECT_EQ(em(g, 1, 50), (QStringList{codigoInventario(1) + "@0", "ROLO@39", "10,0000@100", "15,00@140"}));
    EXPECT_EQ(em(g, 1, 40), (QStringList{"Codigo@5", "Descrição@44", "Exist.@120", "V. P.M.C@150"}));

    // no values: no captions, values nor totals; the quantities stay
    w->SemValores->setChecked(true);
    w->CalcMold->setChecked(false);
    w->Command2->setFocus();
    imprime();
    EXPECT_EQ(em(g, 1, 40), (QStringList{"Codigo@5", "Descrição@44", "Exist.@120"}));
    EXPECT_EQ(em(g, 1, 50), (QStringList{codigoInventario(1) + "@0", "ROLO@39", "10,0000@100"}));
    // without the frames line the envelopes line stands 8 mm below the product
    EXPECT_EQ(em(g, 1, 58), (QStringList{"Envelopes em Stock@39", "3,0000@100"}));
    EXPECT_TRUE(em(g, 1, 64).isEmpty());

    // one warehouse's stock
    w->SemValores->setChecked(false);
    // The click is aimed at x 6, on the box itself, because a click on the empty part of a wide
    // check box does not toggle it. Unticking moves the focus to the warehouse field, ready for
    // typing.
    QTest::mouseClick(w->Todos_Arm, Qt::LeftButton, {}, QPoint(6, w->Todos_Arm->height() / 2));
    EXPECT_EQ(foco(), w->ArmazemC);
    escreve("2");
    w->Command2->setFocus();
    EXPECT_EQ(w->ArmazemD->text(), "ARMAZEM");
    imprime();
    // Warehouse 002 alone holds 5 - 1 = 4; the 6 in 001 are left out.
    EXPECT_EQ(em(g, 1, 50).value(2), "4,0000@100");

    // half a page: neither the products nor the lines after them pass its depth
    {
        // With these twenty there are 21 products, one line each at 4 mm from y 50, so the last
        // stands at 50 + 20 x 4 = 130, the very limit. The envelopes line no longer fits and must
        // open page 2.
        Transaction tx;
        for (int i = 2; i <= 21; ++i)
            produto(i, QStringLiteral("PRODUTO %1").arg(i));
        tx.commit();
    }
    // SetUp puts the paper back to 3 for the next test.
    sessao().TipoPapel = 4;
    // The range was proposed when ROLO was the only product and is not proposed again without a
    // new activation, so its end has to be moved by hand to take in the new ones.
    w->ProFim->setText(codigoInventario(21));
    w->Command2->setFocus();
    imprime();
    EXPECT_EQ(g.paginas, 2);
    for (const GravadorImpressao::Item& i : g.itens)
        EXPECT_LE(i.op.y, 130) << i.op.texto.toStdString();
    ASSERT_FALSE(em(g, 2, 50).isEmpty());
    EXPECT_EQ(em(g, 2, 50).first(), "Envelopes em Stock@39");  // the frames line was unticked above
}

TEST_F(InventarioTest, TheRangeIsProposedAtEveryActivationOnly)
{
    produto(1, "ROLO");
    produto(2, "PILHA");
    produto(3, "ALBUM");
    auto* w = abre<WMapaInv>("d0302");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ProFim->text(), codigoInventario(3));
    substitui(w->ProFim, "2");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->ProFim->text(), codigoInventario(2));
    // a question and a lookup over the window leave the typed range
    Alert::respostasDeTeste({0});
    Pergunta("Imprimir", "?", "Ecran", "Impressora");
    // Has to be arranged before the click: the lookup is modal and clica does not return until
    // something closes it.
    quando<QWidget>([](QWidget* p) {
        for (QPushButton* b : p->findChildren<QPushButton*>())
            if (b->objectName() == "Cancelar")
                b->click();
    });
    clica(w->P1);
    Esperas::assenta();
    EXPECT_EQ(w->ProFim->text(), codigoInventario(2));
    // another child, then back: the range again
    QMdiSubWindow* outra = abreItem(m, "d0301");
    ASSERT_TRUE(outra && outra != sub);
    m->mdi()->setActiveSubWindow(sub);
    ASSERT_TRUE(janelaAssente(m));
    // The typed 2 gives way to the proposed last code, 3, and the description follows it.
    EXPECT_EQ(w->ProFim->text(), codigoInventario(3));
    EXPECT_EQ(w->DProFim->text(), "ALBUM");
    // TearDown closes only `sub`, so the second child is closed here.
    fechaFilha(outra);
}

TEST_F(InventarioTest, MissingFromTheShop)
{
    // A null textoArmazem marks a product that must not be listed. Those listed have stock in the
    // warehouse and zero or less in the shop.
    struct Caso {
        double armazem, loja;
        const char* textoArmazem;
        const char* textoLoja;
    };
    const Caso casos[] = {
        {3, 0, "3", "0"}, {4, -1.5, "4", "-1,5"}, {0.75, 0, "0,75", "0"},
        {2, 0.5, nullptr, nullptr}, {0, -2, nullptr, nullptr}, {-1, -1, nullptr, nullptr},
    };
    int n = 0;
    for (const Caso& c : casos) {
        ++n;
        // The letters run from Y for product 1 down to T for product 6, so name order is the
        // reverse of code order. The name is longer than its column and is cut at 40 characters,
        // after "COMPRIDO PAR".
        produto(n, QStringLiteral("PRODUTO %1 COM UM NOME MUITO COMPRIDO PARA A COLUNA").arg(char('Z' - n)), {}, {},
                "001");
        stockInventario(n, "002", c.armazem, 0);
        stockInventario(n, "001", c.loja, 0);
    }
    auto* w = abre<WLisZero>("d0308");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->ArmazemDO->text(), "ARMAZEM");
    EXPECT_EQ(w->ArmazemDD->text(), "LOJA");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    GravadorImpressao g;
    w->Command2->setFocus();
    imprime();
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(em(g, 1, 10), QStringList{"--------->  Listagem de Prod em Falta na Loja  <--------@58"});
    EXPECT_EQ(em(g, 1, 40), (QStringList{"Produto@0", "Descrição do Produto@30", "Exis.Arm@120", "Exis.Loja@150"}));
    int y = 50;
    n = 0;
    // A product left out must take up no line: y moves only for those printed, giving 50, 54 and
    // 58, and nothing may stand at 62.
    for (const Caso& c : casos) {
        ++n;
        if (!c.textoArmazem)
            continue;
        const QString nome = QStringLiteral("PRODUTO %1 COM UM NOME MUITO COMPRIDO PARA A COLUNA").arg(char('Z' - n));
        EXPECT_EQ(em(g, 1, y), (QStringList{codigoInventario(n) + "@0", nome.left(40).trimmed() + "@30",
                                            QString(c.textoArmazem) + "@120", QString(c.textoLoja) + "@150"}));
        y += 4;
    }
    EXPECT_TRUE(em(g, 1, y).isEmpty());

    // name order: the names run backwards
    QTest::mouseClick(w->OrdNom, Qt::LeftButton, {}, QPoint(6, w->OrdNom->height() / 2));
    w->Command2->setFocus();
    imprime();
    EXPECT_EQ(em(g, 1, 50).first(), codigoInventario(3) + "@0");

    // both fields blank: the header only
    w->ArmazemO->clear();
    w->ArmazemD->clear();
    w->Command2->setFocus();
    const int antes = g.documentos;
    imprime();
    EXPECT_EQ(g.documentos, antes + 1) << prog->rec.textos().join('|').toStdString();
    EXPECT_TRUE(em(g, 1, 50).isEmpty()) << em(g, 1, 50).join('|').toStdString();
    // Todos_Fam unticked with Fam blank: the header only
    w->ArmazemO->setText("002");
    w->ArmazemD->setText("001");
    w->Todos_Fam->setChecked(false);
    w->Command2->setFocus();
    imprime();
    EXPECT_EQ(g.paginas, 1);
    EXPECT_TRUE(em(g, 1, 50).isEmpty());
}

// 54 products fill page 1 (y 50 to 262); a product read after them opens
// page 2 with the header only, whether or not it is printed, and whatever
// its family: only when none follows does the list end on page 1.
TEST_F(InventarioTest, MissingFromTheShopOpensAPageForAProductReadAfterAFullOne)
{
    {
        // Each has 1 in the warehouse and 0 in the shop, so all 54 are listed, the last at 50 + 53
        // x 4 = 262. The two digits in the names keep name order equal to code order.
        Transaction tx;
        for (int n = 1; n <= 54; ++n) {
            produto(n, QStringLiteral("PRODUTO %1").arg(n, 2, 10, QLatin1Char('0')), {}, {}, "001");
            stockInventario(n, "002", 1, 0);
        }
        tx.commit();
    }
    // One extra product per case. It gets no stock row and so is never printed; the case only
    // settles whether it is read after the 54 others, and the expected pages follow from that.
    struct Caso {
        int codigo;          // of the product not printed
        const char* nome;
        const char* familia;
        bool porNome;
        bool todasFamilias;
        int paginas;
    };
    const Caso casos[] = {
        {55, "ZZ", "001", false, true, 2},   // last by code
        {0, "ZZ", "001", false, true, 1},    // first by code
        {0, "ZZ", "001", true, true, 2},     // last by name
        {55, "AA", "001", true, true, 1},    // first by name
        {55, "ZZ", "002", false, false, 2},  // of another family
        {55, "ZZ", "002", true, false, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::to_string(c.codigo) + c.nome + c.familia + (c.porNome ? " by name" : " by code"));
        // Takes away the extra product of the case before, whichever code it had, so that there
        // are 55 products in each case.
        db().exec("delete from produto where codigo in (?, ?)", {codigoInventario(0), codigoInventario(55)});
        produto(c.codigo, c.nome, {}, {}, c.familia);
        SelecaoZero s;
        s.armazemO = "002";
        s.armazemD = "001";
        s.porNome = c.porNome;
        s.todasFamilias = c.todasFamilias;
        s.familia = "001";
        GravadorImpressao g;
        // imprimeZero is called here without its window, so the answer to its question is queued
        // by hand.
        Alert::respostasDeTeste({1});
        imprimeZero(s);
        EXPECT_EQ(g.terminados, 1);
        EXPECT_EQ(g.paginas, c.paginas);
        EXPECT_EQ(em(g, 1, 262).value(0), codigoInventario(54) + "@0");
        EXPECT_TRUE(em(g, 2, 50).isEmpty());
        EXPECT_TRUE(g.procura(codigoInventario(c.codigo)) == nullptr);
    }
}

TEST_F(InventarioTest, AnAbsentProposedWarehouseIsToldOnceAndAFailureLeavesNoDocument)
{
    // Must come before the window opens, since the proposed code is looked up during the
    // activation.
    db().exec("delete from armazem where CODIGO = '002'");
    auto* w = abre<WLisZero>("d0308");
    ASSERT_TRUE(w);
    // Lets pending events run first, so that a second notice, if one came, would be in the list
    // compared below.
    Esperas::assenta();
    EXPECT_EQ(prog->rec.textos(), QStringList{"Armazem Inexistente !"});
    EXPECT_EQ(w->ArmazemO->text(), "");

    produto(1, "ROLO");
    prog->rec.clear();
    GravadorImpressao g;
    // Makes each statement that names proacu fail, as a lost database would in the middle of the
    // listing. The clerk must get one message and the recorder no document, not even an empty one.
    db().setFailureHook([](const QString& sql) { return sql.contains("proacu"); });
    w->Command2->setFocus();
    imprime();
    db().setFailureHook({});
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(g.documentos, 0);
}

}
