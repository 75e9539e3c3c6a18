// The sales listing by movement read back from the recorder: columns by the
// type's effect, document subtotals with filters, carried and final totals,
// the empty cases and failures; and its window opened from its menu item.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "reports/stock/ImprimeVendas.h"
#include "reports/stock/WLisDivStk.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "reports/TextosGravados.h"
#include "JanelaStock.h"
#include "Listagens.h"
#include "app/ProgramaInteiro.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Escriturario;
using namespace RelStock;

namespace {

// Texts read back carry their horizontal position after an "@". This is the first item of a
// subtotal row; the amounts follow it.
const QString Sub = QStringLiteral("******* Sub Total do Documento Anterior........:@11");

// Fifteen digits with leading zeros, so 7 becomes 000000000000007, the form the product field of
// the window also fills in.
QString produtoDiverso(int n) { return QStringLiteral("%1").arg(n, 15, 10, QLatin1Char('0')); }

// The last column decides where a line's value goes: D+ to debits, C- to credits, S+ to both. NA
// keeps the line off the listing, while the unknown ZZ prints it with a quantity but no amounts.
void tipos()
{
    db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli) values ('AJ', 'AJUSTE', 'ST', 'NA'), "
              "('DV', 'DEVOLUCAO', 'FC', 'C-'), ('VD', 'VENDA', 'FC', 'D+'), ('SX', 'AMBOS', 'CL', 'S+'), "
              "('ZZ', 'OUTRO', 'ST', 'ZZ')");
}

// Prices and discount are QVariants so that a case can leave them null; the cost and the discount
// are null unless given.
void linha(const QString& data, const QString& tipo, const QString& numero, int p, double quant, QVariant punit,
           QVariant pcusto = {}, QVariant descv = {}, const QString& cliente = QStringLiteral("00000001"))
{
    db().exec("insert into movpro (data, tipo, numero, produto, nomep, cliente, quant, punit, pcusto, descv) "
              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {data, tipo, numero, produtoDiverso(p), QStringLiteral("PRODUTO %1").arg(p), cliente, quant, punit, pcusto,
               descv});
}

// The day of the examples: an adjustment, a return and a sale of three lines.
void diaDeVendas()
{
    // The listing goes by type and number within the date, so the adjustment comes first, then the
    // return, then the sale. The sale's second line is the one with a discount.
    tipos();
    linha("2025-11-04", "AJ", "0000000003", 9, 1, 7.0, 7.0);
    linha("2025-11-04", "DV", "0000000001", 1, 1, 5.0, 4.0);
    linha("2025-11-04", "VD", "0000000008", 1, 3, 5.0, 4.0);
    linha("2025-11-04", "VD", "0000000008", 2, 1, 12.0, 10.0, 2.0);
    linha("2025-11-04", "VD", "0000000008", 3, 2, 1.25, 1.0);
}

// Amounts are printed with the session's separators and pages follow its paper type, so both are
// fixed here. Alert is cleared on both sides of a test so that its answers and requests do not
// pass from one to the next.
class VendasDiversasTest : public DbTest {
protected:
    void SetUp() override
    {
        sessao().TipoPapel = 3;
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
        Alert::limpaTeste();
    }
    void TearDown() override { Alert::limpaTeste(); }
    // One day as both ends of the period, with no product, type or customer filter. The flag
    // chooses the sale price or, when false, the cost.
    static SelecaoVendas dia(bool pvp = true)
    {
        SelecaoVendas s;
        s.dataIni = s.dataFim = "2025-11-04";
        s.precoVenda = pvp;
        return s;
    }
    // The answer has to be queued before the call, because the listing asks its question while it
    // runs. The two dates passed as text are the ones shown in the heading.
    static void imprime(const SelecaoVendas& s)
    {
        Alert::respostasDeTeste({1});
        imprimeVendasDiversas(s, "04-11-2025", "04-11-2025");
    }
    static QStringList em(const GravadorImpressao& g, int p, int y) { return textosEm(g, p, y); }
};

// A line takes 4 mm, a discounted one 5 and a subtotal 6. So the return is at 50 and its subtotal
// at 54, the sale at 60, 64 and 69 with its subtotal at 73, the rule at 79 and the total at 83.
TEST_F(VendasDiversasTest, ColumnsSubtotalsAndTotalsOfADay)
{
    diaDeVendas();
    GravadorImpressao g;
    imprime(dia());
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(em(g, 1, 10), QStringList{"--------->  Listagem de Vendas (Diversos)  <--------@58"});
    EXPECT_EQ(em(g, 1, 20), QStringList{"De : 04-11-2025 a 04-11-2025@65"});
    EXPECT_EQ(em(g, 1, 40), (QStringList{"Data@0", "Cli@11", "Tip@27", "Descrição@34", "Numero@91", "AF@111",
                                         "Quant@120", "P.Unit@143", "V.Débitos@160", "V. Créditos@183"}));
    // no adjustment line and no subtotal for its document
    EXPECT_EQ(em(g, 1, 50), (QStringList{"04-11@0", "00000001@11", "DV@27", "PRODUTO 1@34", "0000000001@91",
                                         "CR@113", "1,0@115", "5,00@130", "5,00@178"}));
    EXPECT_EQ(em(g, 1, 54), (QStringList{Sub, "5,00@178"}));
    // mid(5) drops date, customer, type, name and number, leaving the columns from the effect
    // onwards.
    EXPECT_EQ(em(g, 1, 60).mid(5), (QStringList{"DE@113", "3,0@115", "5,00@130", "15,00@154"}));
    EXPECT_EQ(em(g, 1, 64).mid(2), (QStringList{"VD@27", "PRODUTO 2@34", "0000000008@91", "DE@113", "1,0@115",
                                                "12,00@130", "12,00@154"}));
    // the discounted line takes 5 mm
    EXPECT_EQ(em(g, 1, 69).mid(6), (QStringList{"2,0@115", "1,25@130", "2,50@154"}));
    // 15,00 + 12,00 + 2,50 = 29,50. The discount of 2 on the second line changes its depth but not
    // its value, which stays 1 x 12,00.
    EXPECT_EQ(em(g, 1, 73), (QStringList{Sub, "29,50@154"}));
    EXPECT_EQ(em(g, 1, 79), QStringList{QString(130, '-') + "@0"});
    EXPECT_EQ(em(g, 1, 83), (QStringList{"Total.......@70", "29,50@154", "5,00@178"}));
    const GravadorImpressao::Item* t = g.procura("Total.......");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->op.letra.tamanho, 12);
    EXPECT_EQ(g.procura("Listagem de Vendas")->op.letra.tamanho, 10);
    EXPECT_EQ(g.procura("V.Débitos")->op.letra.tamanho, 8);
    EXPECT_EQ(g.paginas, 1);
}

// At cost, 2 x 3 = 6 goes to both columns for SX, and the sale price of 9 is ignored. The ZZ line
// shows no price or value, so its subtotal is a bare label and the total stays at 6.
TEST_F(VendasDiversasTest, CostPricesBothColumnsAndTypesOfNoColumn)
{
    tipos();
    linha("2025-11-04", "SX", "0000000001", 1, 2, 9.0, 3.0);
    linha("2025-11-04", "VD", "0000000002", 2, 1, 9.0, {});  // a missing cost counts 0
    linha("2025-11-04", "ZZ", "0000000003", 3, 1234.5, 9.0, 3.0);
    GravadorImpressao g;
    imprime(dia(false));
    EXPECT_EQ(em(g, 1, 50).mid(5), (QStringList{"SI@113", "2,0@115", "3,00@130", "6,00@154", "6,00@178"}));
    EXPECT_EQ(em(g, 1, 54), (QStringList{Sub, "6,00@154", "6,00@178"}));
    EXPECT_EQ(em(g, 1, 60).mid(5), (QStringList{"DE@113", "1,0@115", "0,00@130", "0,00@154"}));
    EXPECT_EQ(em(g, 1, 70).mid(5), (QStringList{"NAF@113", "1.234,5@115"}));
    EXPECT_EQ(em(g, 1, 74), QStringList{Sub});
    EXPECT_EQ(em(g, 1, 84), (QStringList{"Total.......@70", "6,00@154", "6,00@178"}));
}

// A line whose type tipo_mov does not hold closes the document before it and
// opens its own, but prints nothing: no line, no subtotal.
TEST_F(VendasDiversasTest, ALineOfATypeNotInTheTablePrintsNothing)
{
    tipos();
    linha("2025-11-04", "VD", "0000000001", 1, 1, 5.0);
    linha("2025-11-04", "QQ", "0000000002", 2, 1, 7.0);
    linha("2025-11-04", "VD", "0000000003", 3, 1, 5.0);
    GravadorImpressao g;
    imprime(dia());
    // The unlisted line takes no depth either: the first sale's subtotal at 54 is followed by the
    // third document at 60. Its 7,00 is missing from the total, 5 + 5 = 10.
    EXPECT_EQ(em(g, 1, 50).mid(5), (QStringList{"DE@113", "1,0@115", "5,00@130", "5,00@154"}));
    EXPECT_EQ(em(g, 1, 54), (QStringList{Sub, "5,00@154"}));
    EXPECT_EQ(em(g, 1, 60).value(4), "0000000003@91");
    EXPECT_EQ(em(g, 1, 60).mid(5), (QStringList{"DE@113", "1,0@115", "5,00@130", "5,00@154"}));
    EXPECT_EQ(em(g, 1, 64), (QStringList{Sub, "5,00@154"}));
    EXPECT_EQ(em(g, 1, 74), (QStringList{"Total.......@70", "10,00@154", "0,00@178"}));
}

// A filter picks lines, not documents, and the subtotal adds up the lines printed. For product 1
// the sale gives 15,00 + 2,00 = 17,00.
TEST_F(VendasDiversasTest, FiltersKeepTheDocumentWhole)
{
    diaDeVendas();
    // Puts product 1 on both sides of the lines the filter drops, so the subtotal must not break
    // where they are skipped.
    linha("2025-11-04", "VD", "0000000008", 1, 1, 2.0);  // VD's 4th line: P1 again
    linha("2025-11-05", "VD", "0000000009", 1, 1, 1.0, {}, {}, "00000002");
    struct Caso {
        const char* nome;
        SelecaoVendas s;
        QList<QStringList> linhas;  // from y 50, each a line's columns from x 113 or a subtotal
    };
    SelecaoVendas p1 = dia(), p2 = dia(), cli = dia(), tipo = dia(), semCliente = dia(), letras = dia();
    p1.todosProdutos = false;
    // The blank before the code, like the one after "DV " below, must not stop the filter from
    // matching.
    p1.produto = " " + produtoDiverso(1);
    p2.todosProdutos = false;
    p2.produto = produtoDiverso(2);
    cli.todosClientes = false;
    cli.cliente = "00000002";
    // The second customer's one line is on the next day, so the period has to reach it.
    cli.dataFim = "2025-11-05";
    tipo.todosTipos = false;
    tipo.tipo = "DV ";
    semCliente.todosClientes = false;
    letras.todosTipos = false;
    letras.tipo = "dv";
    const Caso casos[] = {
        {"1st and 4th lines of the sale", p1,
         {{"CR@113", "1,0@115", "5,00@130", "5,00@178"}, {Sub, "5,00@178"},
          {"DE@113", "3,0@115", "5,00@130", "15,00@154"}, {"DE@113", "1,0@115", "2,00@130", "2,00@154"},
          {Sub, "17,00@154"}}},
        {"the sale's middle line", p2, {{"DE@113", "1,0@115", "12,00@130", "12,00@154"}, {Sub, "12,00@154"}}},
        {"another customer", cli, {{"DE@113", "1,0@115", "1,00@130", "1,00@154"}, {Sub, "1,00@154"}}},
        {"one type", tipo, {{"CR@113", "1,0@115", "5,00@130", "5,00@178"}, {Sub, "5,00@178"}}},
        {"a blank customer: lines without one", semCliente, {}},
        {"a type typed in other letters: the codes compare exactly", letras, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        GravadorImpressao g;
        imprime(c.s);
        ASSERT_EQ(g.documentos, 1);
        int y = 50;
        for (const QStringList& l : c.linhas) {
            const QStringList impresso = em(g, 1, y);
            // A subtotal row is compared whole; a line loses its first five columns.
            const bool subtotal = l.first() == Sub;
            EXPECT_EQ(subtotal ? impresso : impresso.mid(5), l) << y;
            // The next row's depth follows from the one just read. The price of 12,00 marks the
            // discounted line, which takes 5 mm.
            y += subtotal ? 6 : (impresso.contains("12,00@130") ? 5 : 4);
        }
        // The rule directly under the last expected row shows that no further line was printed.
        // With no rows expected it stands at 50, and the document is still produced.
        EXPECT_EQ(em(g, 1, y), QStringList{QString(130, '-') + "@0"});
    }
}

TEST_F(VendasDiversasTest, AFullPageCarriesTheRunningTotals)
{
    tipos();
    {
        Transaction tx;
        for (int i = 1; i <= 56; ++i)
            linha("2025-11-04", "VD", "0000000001", i, 1, 1.0);
        tx.commit();
    }
    GravadorImpressao g;
    imprime(dia());
    ASSERT_EQ(g.paginas, 2);
    EXPECT_EQ(em(g, 1, 266).value(3), "PRODUTO 55@34");
    EXPECT_EQ(em(g, 1, 273), (QStringList{QString(100, '-') + "@0", "Transporte .@70", "55,00@154", "0,00@178"}));
    EXPECT_EQ(g.procura("Transporte .")->op.letra.tamanho, 12);
    EXPECT_EQ(em(g, 2, 50).value(3), "PRODUTO 56@34");
    EXPECT_EQ(em(g, 2, 30).value(1), "Página:@150");
    // The carried total is printed in size 12, so the next page's title must not inherit that
    // size; there it is 8.
    for (const GravadorImpressao::Item& i : g.daPagina(2)) {
        if (i.op.tipo == OperacaoImp::Texto && int(i.op.y) == 10) {
            EXPECT_EQ(i.op.letra.tamanho, 8);
        }
    }
    // The subtotal belongs to the document and not to the page: it holds the 55 lines before the
    // break as well.
    EXPECT_EQ(em(g, 2, 54), (QStringList{Sub, "56,00@154"}));

    // half a page: nothing printed below its depth, the total included
    sessao().TipoPapel = 4;
    // The same recorder serves a second listing, and its page count is that of the latest
    // document.
    imprime(dia());
    EXPECT_GE(g.paginas, 3);
    for (const GravadorImpressao::Item& i : g.itens)
        EXPECT_LE(i.op.y, sessao().LimitePagina) << i.op.texto.toStdString();
    EXPECT_FALSE(em(g, g.paginas, 50).isEmpty());
}

// What matters is whether there are lines from the start date on. The line of the 6th lets a
// listing of the 4th come out with zero totals, while one starting on the 7th gives the notice and
// no document.
TEST_F(VendasDiversasTest, EmptyPeriods)
{
    tipos();
    linha("2025-11-06", "VD", "0000000001", 1, 1, 1.0);
    GravadorImpressao g;
    imprime(dia());
    EXPECT_EQ(g.documentos, 1);
    EXPECT_EQ(em(g, 1, 50), QStringList{QString(130, '-') + "@0"});
    EXPECT_EQ(em(g, 1, 54), (QStringList{"Total.......@70", "0,00@154", "0,00@178"}));
    SelecaoVendas depois = dia();
    depois.dataIni = depois.dataFim = "2025-11-07";
    imprime(depois);
    EXPECT_EQ(g.documentos, 1);
    EXPECT_EQ(rec.textos(), QStringList{"Não existem Movimentos "});
}

TEST_F(VendasDiversasTest, AFailingStatementLeavesNoDocument)
{
    diaDeVendas();
    // The rows are laid once and serve each pass, while imprime queues the answer anew for each
    // one.
    falhaCadaPasso(rec, [&] { imprime(dia()); });
}

class WLisDivStkTest : public JanelaStockTest {};

TEST_F(WLisDivStkTest, TheClerksWayFromTheMenu)
{
    diaDeVendas();
    // Product 2 is the only one on file, so the 7 typed below is sure to be missing.
    db().exec("insert into produto (Codigo, NOME, Contador) values (?, 'PRODUTO 2', 0)", {produtoDiverso(2)});
    sub = abreDoMenu(m, "d0305");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WLisDivStk*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w->LisPMC->isChecked());
    for (QCheckBox* c : {w->TProduto, w->TTipo, w->TCliente})
        EXPECT_TRUE(c->isChecked());
    // The date field may hand the focus to an inner widget, so either counts.
    EXPECT_TRUE(w->DataIni->isAncestorOf(foco()) || foco() == w->DataIni);
    w->DataIni->setConteudo("04-11-2025");
    w->DataFim->setConteudo("04-11-2025");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->PProduto);
    // a product not on file: the notice only, the filled code kept, on to the type
    escreve("7");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->PProduto->text(), produtoDiverso(7));
    EXPECT_EQ(foco(), w->PTipo);
    // a type in small letters is sought in capitals; one not on file is emptied
    escreve("vd");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->PTipo->text(), "VD");
    EXPECT_EQ(w->DTipo->text(), "VENDA");
    EXPECT_EQ(foco(), w->PCliente);
    tecla(Qt::Key_Escape);
    substitui("xx");
    tecla(Qt::Key_Return);
    // Unlike the missing product, whose code stays, a missing type is emptied; in both cases the
    // focus still moves on.
    EXPECT_EQ(w->PTipo->text(), "");
    EXPECT_EQ(prog->rec.textos().last(), "Tipo de Movimento Inexistente!");
    EXPECT_EQ(foco(), w->PCliente);
    // the product box unticked, its field on the sale's middle line
    marca(w->TProduto);
    EXPECT_FALSE(w->TProduto->isChecked());
    substitui(w->PProduto, "2");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->DProduto->text(), "PRODUTO 2");
    // The window opens on cost, which would print 10,00 for this line; the sale price gives 12,00.
    escolhe(w->LisPVP);
    GravadorImpressao g;
    w->PCliente->setFocus();
    imprimePorTecla();
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(textosEm(g, 1, 50).mid(5), (QStringList{"DE@113", "1,0@115", "12,00@130", "12,00@154"}));
    // The subtotal is at 55 and not 54 because the line above it is the discounted one.
    EXPECT_EQ(textosEm(g, 1, 55), (QStringList{Sub, "12,00@154"}));
    // Cancelar closes it
    tecla(Qt::Key_5, Qt::AltModifier);
    EXPECT_TRUE(fechaFilha(sub));
    // The window is closed, so the fixture's member must no longer point to it.
    sub = nullptr;
}

}
