// The supplier settlement window the way a clerk uses it, opened from its
// menu item, and its listing, checking what was printed.
#include "common/EDatas.h"
#include "platform/LinhasGuardadas.h"
#include "janelas/WPesqTabelas.h"
#include "reports/partners/ImprimeLiquidacao.h"
#include "reports/partners/JanelaRelatorioTeste.h"
#include "reports/partners/WLisPagFor.h"
#include "support/FalhaPasso.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using namespace Escriturario;
using namespace RelParceiros;
using RelatorioTeste::lido;

namespace {

// Pads to the eight digits of a supplier code: 1 gives 00000001.
QString codigoFornecedor(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// The sale value is 99 in each row, a figure that occurs nowhere else in the rounding test, so
// finding it on paper would mean that sale values are printed.
void fornecedorLiquidado(const QString& fornecedor, const QString& nome, double custo)
{
    db().exec("insert into transaf (fornecedor, nomef, vcusto, vvenda) values (?, ?, ?, 99)", {fornecedor, nome, custo});
}

// The y of each supplier line of a page (the cost at x 110 from y 50 down).
QList<int> linhasPagamentos(const GravadorImpressao& g, int pagina)
{
    // The grand total is also printed at x 110, so the page that carries it gives one entry more
    // than it has suppliers.
    QList<int> out;
    for (const GravadorImpressao::Item& i : g.daPagina(pagina))
        if (i.op.tipo == OperacaoImp::Texto && i.op.y >= 50 && i.op.x == 110)
            out << int(i.op.y);
    return out;
}

class ImpTransaFTest : public RelatorioTeste::RelatorioDirectoTest {
protected:
    void SetUp() override { sessao().TipoPapel = 3; }
};

TEST_F(ImpTransaFTest, EachCostIsRoundedBeforeTheTotal)
{
    // Each 0.125 prints as 0,13, and three of them make 0,39. Adding first would give 0.375,
    // printed as 0,38, so the total shows that the rounding comes before the sum.
    fornecedorLiquidado(codigoFornecedor(1), "UM", 0.125);
    fornecedorLiquidado(codigoFornecedor(2), "DOIS", 0.125);
    fornecedorLiquidado("", "", 0.125);
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    ImpTransaF();
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(Alert::pedidos().size(), 1);
    // Suppliers are 4 apart and the total stands 11 below the last one: 58 + 11 = 69.
    EXPECT_EQ(linhasPagamentos(g, 1), (QList<int>{50, 54, 58, 69}));  // three suppliers and the total
    for (int y : {50, 54, 58})
        EXPECT_EQ(lido(g, 1, y, 110), "0,13");
    // the empty code first, without code or name
    EXPECT_EQ(lido(g, 1, 50, 0), "<nada>");
    EXPECT_EQ(lido(g, 1, 50, 39), "<nada>");
    EXPECT_EQ(lido(g, 1, 54, 0), codigoFornecedor(1));
    EXPECT_EQ(lido(g, 1, 54, 39), "UM");
    EXPECT_EQ(RelatorioTeste::textoEm(g, 1, 54, 39)->op.letra.tamanho, 8);
    EXPECT_EQ(RelatorioTeste::textoEm(g, 1, 54, 0)->op.letra.tamanho, 10);
    EXPECT_EQ(lido(g, 1, 69, 70), "TOTAL .......");
    EXPECT_EQ(lido(g, 1, 69, 110), "0,39");
    // the sale values are printed nowhere
    EXPECT_FALSE(g.procura("99"));
    EXPECT_EQ(lido(g, 1, 10, 18), "--------->  Listagem de Pagamentos as Fornecedores  <--------");
    for (const auto& [x, texto] : {std::pair{5, "Codigo"}, {44, "Nome do Fornecedor"}, {130, "Valor Custo"}})
        EXPECT_EQ(lido(g, 1, 40, x), texto);
}

TEST_F(ImpTransaFTest, PagesOf53SuppliersOnA4And21OnHalfA4)
{
    // 107 suppliers make 53 + 53 + 1. The last line of a full page stands at 50 + 52 * 4 = 258.
    for (int i = 1; i <= 107; ++i)
        fornecedorLiquidado(codigoFornecedor(i), "F", 1);
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    ImpTransaF();
    ASSERT_EQ(g.paginas, 3);
    EXPECT_EQ(linhasPagamentos(g, 1).size(), 53);
    EXPECT_EQ(linhasPagamentos(g, 1).last(), 258);
    EXPECT_EQ(linhasPagamentos(g, 2).size(), 53);
    EXPECT_EQ(linhasPagamentos(g, 3), (QList<int>{50, 61}));  // the last line and the total
    EXPECT_EQ(lido(g, 3, 61, 110), "107,00");
    EXPECT_EQ(RelatorioTeste::textoEm(g, 3, 0, 90)->op.letra.tamanho, 10);

    sessao().TipoPapel = 4;
    // The answer is queued again because the first run used up its own. The recorder now gives the
    // pages of the second run, where 21 lines end at 50 + 20 * 4 = 130.
    Alert::respostasDeTeste({1});
    ImpTransaF();
    EXPECT_EQ(linhasPagamentos(g, 1).size(), 21);
    EXPECT_EQ(linhasPagamentos(g, 1).last(), 130);
}

TEST_F(ImpTransaFTest, AFailureWhilePrintingDropsTheDocument)
{
    for (int i = 1; i <= 700; ++i)
        fornecedorLiquidado(codigoFornecedor(i), "F", 1);
    qint64 leituras = 0;
    // The failure comes at row 501 of 700, when lines have already been printed, so the run has to
    // give up a document under way.
    LinhasGuardadas::defineFalha([&leituras](qint64 linha) {
        leituras = linha;
        return linha == 501;
    });
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    ImpTransaF();
    // The hook refers to a local variable and must not outlive this test.
    LinhasGuardadas::defineFalha({});
    EXPECT_EQ(g.terminados, 0);
    // Exactly one message: the failure is not reported a second time on the way out.
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
}

class WLisPagForTest : public RelatorioTeste::JanelaRelatorioTest<WLisPagFor> {
protected:
    void SetUp() override
    {
        JanelaRelatorioTest::SetUp();
        db().exec("insert into fornecedor (codigo, nome) values ('00000004', 'QUATRO')");
        db().exec("insert into tabela_iva (CODIGO, taxa) values ('13', 13)");
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB) values ('A', 'ARTIGO A', '13')");
        // The purchase of 2 March gives the 6,78 expected from the cost history run: 3 units at 2
        // make 6, plus 13% tax.
        db().exec("insert into histpmc (data, fornecedor, produto, quant, pmc) values ('2009-03-02', '00000004', 'A', 3, 2)");
    }
    // The rows of transaf as texts, to compare the stored result before and after a run.
    QStringList transaf() { return fotografia({"transaf"}); }
};

TEST_F(WLisPagForTest, OpensInTheCornerWithTheBreakdownAvailable)
{
    abre("d0205");
    EXPECT_EQ(w->windowTitle(), "Listagem de Pagamentos a Fornecedores");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_TRUE(w->TFornecedor->isChecked());
    EXPECT_TRUE(w->TProduto->isChecked());
    // The supplier and product boxes can be used although both "all" boxes are ticked, and the
    // Enter walk stops at them.
    EXPECT_TRUE(w->Fornecedor->isEnabled());
    EXPECT_TRUE(w->PProduto->isEnabled());
    EXPECT_TRUE(w->Command1->isEnabled());
    EXPECT_FALSE(w->Command2->isVisible());
    EXPECT_FALSE(w->Bar->isVisible());
    EXPECT_EQ(w->Cancelar->text(), "Cancelar ( &5 )");
    EXPECT_TRUE(temFoco(w->DataIni));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(w->DataFim));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Fornecedor);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->PProduto);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Imprimir);
}

TEST_F(WLisPagForTest, CodeFieldsArePaddedAndSought)
{
    abre("d0205");
    digita(w->Fornecedor, "4");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Fornecedor->text(), "00000004");
    EXPECT_EQ(w->FornecedorD->text(), "QUATRO");
    EXPECT_EQ(foco(), w->PProduto);

    // an unknown supplier: the box emptied, the focus back, the name kept
    digita(w->Fornecedor, "99");
    // The supplier's code is emptied but the name found before stays beside it, so the name alone
    // does not tell which supplier is chosen.
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Fornecedor Inexistente !"});
    EXPECT_EQ(w->Fornecedor->text(), "");
    EXPECT_EQ(w->FornecedorD->text(), "QUATRO");
    EXPECT_EQ(foco(), w->Fornecedor);

    // an unknown product: the padded code kept, the focus goes on
    prog->rec.clear();
    digita(w->PProduto, "123");
    // A product code is padded to 15 digits. Unlike a supplier's, an unknown one stays in its box
    // and the walk goes on to the button.
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->PProduto->text(), "000000000000123");
    EXPECT_EQ(foco(), w->Imprimir);

    // a cancelled product lookup empties the code and the name
    w->DProduto->setText("ANTES");
    QString titulo;
    // The handler is set before the click because the search window opens during it and has to be
    // cancelled from inside.
    quando<WPesqTabelas>([&titulo](WPesqTabelas* p) {
        titulo = p->windowTitle();
        p->Cancelar->click();
    });
    clica(w->P2);
    // The main window is made active again and the events are handled, so the focus is back before
    // the checks.
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    EXPECT_EQ(titulo, "Pesquisa de Produtos");
    // After the cancel both the code and the name set beforehand are still there.
    EXPECT_EQ(w->PProduto->text(), "000000000000123");
    EXPECT_EQ(w->DProduto->text(), "ANTES");
}

TEST_F(WLisPagForTest, TheCostHistoryRunAsksTwiceAndKeepsWhatACancelLeaves)
{
    // An older result is stored first. It shows whether a run left the table alone or replaced it.
    fornecedorLiquidado("00000009", "ANTES", 5);
    const QStringList antes = transaf();
    abre("d0205");
    w->DataIni->setConteudo("01-03-2009");
    w->DataFim->setConteudo("31-03-2009");
    GravadorImpressao g;

    // a cancel at the first question changes nothing
    imprime(3);
    EXPECT_EQ(transaf(), antes);
    EXPECT_EQ(Alert::pedidos().size(), 1);

    // a cancel at the listing's question keeps the new result
    Alert::respostasDeTeste({1, 3});
    acesso(Qt::Key_I);
    // The count goes on from the cancelled run: one question there and two here.
    ASSERT_EQ(Alert::pedidos().size(), 3);
    EXPECT_EQ(g.documentos, 0);
    // The old row is gone and supplier 00000004 is in its place, although nothing was printed: the
    // result is stored before the listing asks its question.
    EXPECT_EQ(transaf().size(), 1);
    EXPECT_TRUE(transaf().first().contains("fornecedor=00000004")) << transaf().join('\n').toStdString();

    // answered twice: the listing
    Alert::respostasDeTeste({1, 1});
    acesso(Qt::Key_I);
    ASSERT_EVENTUALLY(g.terminados > 0);
    ASSERT_EQ(g.terminados, 1);
    // With a single supplier the line and the total are the same amount, the total 11 below the
    // line.
    EXPECT_EQ(lido(g, 1, 50, 110), "6,78");
    EXPECT_EQ(lido(g, 1, 61, 110), "6,78");
    EXPECT_FALSE(w->Bar->isVisible());
}

TEST_F(WLisPagForTest, AJanuaryStartSettlesTheSaleLines)
{
    // The amount comes from the cost of the sale line, 3 * 2.10 = 6,30, and not from its price,
    // which would give 12.
    db().exec("insert into movpro (data, cliente, tipoproduto, produto, quant, fornecedor, pcusto, punit) "
              "values ('2009-01-20', '00000002', 'P', 'A', 3, '00000004', 2.10, 4)");
    abre("d0205");
    // The start in January makes the run use the sale lines instead of the cost history, and then
    // only the listing asks a question.
    w->DataIni->setConteudo("15-01-2009");
    w->DataFim->setConteudo("31-01-2009");
    GravadorImpressao g;
    imprime(1);
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(Alert::pedidos().size(), 1);  // one question: the listing's
    EXPECT_EQ(lido(g, 1, 50, 0), "00000004");
    EXPECT_EQ(lido(g, 1, 50, 110), "6,30");

    // no sale line: the notice and the focus to the start date
    w->DataFim->setConteudo("16-01-2009");
    prog->rec.clear();
    imprime(1);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem movimentos nestas datas !"});
    EXPECT_TRUE(temFoco(w->DataIni));
    EXPECT_EQ(g.documentos, 1);
}

}
