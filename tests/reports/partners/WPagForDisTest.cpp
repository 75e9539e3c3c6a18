// The last supplier settlement by supplier and product, opened by the clerk
// from the settlement window's "&Discriminado": its grid and its listing.
#include "common/PaginaModel.h"
#include "reports/partners/ImprimeLiquidacao.h"
#include "reports/partners/JanelaRelatorioTeste.h"
#include "reports/partners/WLisPagFor.h"
#include "reports/partners/WPagForDis.h"
#include "support/FalhaPasso.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

using namespace Escriturario;
using namespace RelParceiros;
using RelatorioTeste::lido;
using RelatorioTeste::textoEm;

namespace {

// Follows the rows of transap into the grid of WPagForDis and into its printed listing. The
// fixture opens the settlement window from the menu, presses its access key to reach the detail
// window, and prints from there into a recorder. The grid keeps the rows read at opening while
// each print reads the table again, so the order of inserting, opening and printing decides what a
// check sees. A last test calls ImpPagForDis directly and makes its reads fail.
void liquidado(const QString& fornecedor, const QString& produto, double quant, double custo)
{
    db().exec("insert into transap (fornecedor, produto, quant, vcusto, vvenda) values (?, ?, ?, ?, 0)",
              {fornecedor, produto, quant, custo});
}

// Looks through the top-level windows, since the detail window is not a subwindow of the main one.
// Asking for a visible window leaves out one that is closed but not yet deleted. Null means none
// is open.
WPagForDis* aberta()
{
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<WPagForDis*>(t); w && w->isVisible())
            return w;
    return nullptr;
}

class WPagForDisTest : public RelatorioTeste::JanelaRelatorioTest<WLisPagFor> {
protected:
    // The base goes first, so that its set-up is complete before rows are added. The names are
    // needed because a settlement row shows only if its supplier and its product are both on file.
    void SetUp() override
    {
        JanelaRelatorioTest::SetUp();
        db().exec("insert into fornecedor (codigo, nome) values ('00000031', 'TRINTA E UM'), ('00000032', 'OUTRO')");
        db().exec("insert into produto (Codigo, NOME) values ('000000000000001', 'PAPEL'), "
                  "('000000000000002', 'TINTA')");
    }
    void TearDown() override
    {
        // A closed window is no longer visible, so each turn finds the next one until none is
        // left.
        while (WPagForDis* d = aberta())
            d->close();
        // Qt puts off the deletion of a closed window until its event loop runs. It is carried out
        // here, before the base takes down the main window that is its parent.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        JanelaRelatorioTest::TearDown();
    }
    // "&Discriminado" pressed by its access key in the settlement window.
    WPagForDis* discriminado()
    {
        abre("d0205");
        // the main window active again after a window of its own was closed
        m->activateWindow();
        EXPECT_EVENTUALLY(foco());
        tecla(Qt::Key_D, Qt::AltModifier);
        // the button is pressed as a click with its delay
        EXPECT_EVENTUALLY(aberta());
        // Null if the window did not appear in time, which is why the callers assert the result
        // before using it.
        return aberta();
    }
    // Its "Imprimir" pressed by Enter, the question answered on screen.
    void imprime(WPagForDis* d)
    {
        // Answer 1 is the screen. It has to be waiting before the button is pressed, because the
        // question comes up during the press.
        Alert::respostasDeTeste({1});
        // Enter presses the button only once its window is active and it has the focus
        d->activateWindow();
        // A failed assertion leaves only this helper, not the test. The callers learn of it from
        // their own check of the ended documents.
        ASSERT_EVENTUALLY(QApplication::activeWindow() == d);
        d->Command1->setFocus();
        ASSERT_EVENTUALLY(d->Command1->hasFocus());
        QTest::keyClick(d->Command1, Qt::Key_Return);
        // the button is pressed as a click with its delay
        ASSERT_TRUE(Escriturario::botoesSoltos(QPointer<QWidget>(d)));
    }
};

TEST_F(WPagForDisTest, GridOfTheRowsStillOnFileAndTheirListing)
{
    // Of these four rows the last two drop out, one for its missing product and one for its
    // missing supplier, so two remain.
    liquidado("00000031", "000000000000001", 2345.5, 2345.50);
    liquidado("00000032", "000000000000002", 1, 3);
    liquidado("00000031", "000000000000099", 1, 1);  // product deleted
    liquidado("00000099", "000000000000001", 1, 1);  // supplier deleted
    WPagForDis* d = discriminado();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Pagamentos a Fornecedores (Discriminado por produto)");
    EXPECT_TRUE(d->isMaximized());
    EXPECT_FALSE(d->isModal());
    // The window belongs to the main window but does not block it.
    EXPECT_EQ(d->parentWidget() ? d->parentWidget()->window() : nullptr, m->window());
    EXPECT_FALSE(d->DBGrid1->verticalHeader()->isVisible());
    EXPECT_EQ(d->DBGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    PaginaModel* mo = d->modelo();
    ASSERT_EQ(mo->rowCount(), 2);
    QStringList cab;
    for (int c = 0; c < mo->columnCount(); ++c)
        cab << mo->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(cab, (QStringList{"Fornecedor", "Nome", "Produto", "Descrição", "Quant", "Valor Custo"}));
    // The grid shows quantities to four places and values to two, with a point for the thousands:
    // 2345.5 gives "2.345,5000" and "2.345,50".
    EXPECT_EQ(mo->linha(0), (QStringList{"00000031", "TRINTA E UM", "000000000000001", "PAPEL", "2.345,5000",
                                         "2.345,50"}));
    EXPECT_EQ(mo->linha(1).first(), "00000032");

    // read when it opens: a later settlement shows at the next opening
    liquidado("00000032", "000000000000001", 1, 1);
    EXPECT_EQ(mo->rowCount(), 2);

    GravadorImpressao g;
    imprime(d);
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(lido(g, 1, 50, 0), "00000031");
    EXPECT_EQ(lido(g, 1, 50, 18), "000000000000001");
    EXPECT_EQ(lido(g, 1, 50, 55), "PAPEL");
    // On paper the quantity has two places, not the grid's four.
    EXPECT_EQ(lido(g, 1, 50, 140), "2.345,50");
    EXPECT_EQ(lido(g, 1, 50, 170), "2.345,50");
    EXPECT_EQ(textoEm(g, 1, 50, 0)->op.letra.tamanho, 8);
    // the listing reads afresh: the row added since is printed
    EXPECT_EQ(lido(g, 1, 54, 0), "00000032");
    // Rows are printed by supplier and then by product: the row added last, supplier 32 with
    // product 1, comes before that supplier's product 2.
    EXPECT_EQ(lido(g, 1, 54, 18), "000000000000001");
    EXPECT_EQ(lido(g, 1, 58, 18), "000000000000002");
    // "<nada>" is what lido gives where no text was printed. Here it shows that the listing ended
    // after three rows.
    EXPECT_EQ(lido(g, 1, 62, 0), "<nada>");
    EXPECT_EQ(lido(g, 1, 10, 18), "--------->  Listagem de Pagamentos as Fornecedores  <--------");
    for (const auto& [x, t] : {std::pair{0, "Forne."}, {18, "Codigo e Descrição do Produto"}, {140, "Quantidade"},
                               {170, "Valor Custo"}})
        EXPECT_EQ(lido(g, 1, 40, x), QString::fromUtf8(t));

    // Closing must delete the window and not just hide it: the QPointer turns null when the object
    // is destroyed.
    QPointer<WPagForDis> p = d;
    d->activateWindow();
    ASSERT_EVENTUALLY(QApplication::activeWindow() == d);
    d->Command2->setFocus();
    ASSERT_EVENTUALLY(d->Command2->hasFocus());
    QTest::keyClick(d->Command2, Qt::Key_Return);
    EXPECT_EVENTUALLY(!p);
}

TEST_F(WPagForDisTest, FiftyThreeRowsAPageAndAnEmptySettlement)
{
    WPagForDis* d = discriminado();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->modelo()->rowCount(), 0);
    GravadorImpressao vazio;
    imprime(d);
    ASSERT_EQ(vazio.terminados, 1);
    // With no rows the document is still printed: one page with its heading and nothing at the
    // first row.
    EXPECT_EQ(vazio.paginas, 1);
    EXPECT_EQ(lido(vazio, 1, 50, 0), "<nada>");
    // Closed before the next opening, or aberta() could return this window, whose grid was read
    // while the table was empty.
    d->close();

    // Codes 101 to 154 in fifteen digits keep clear of products 1 and 2 of the set-up and sort in
    // the order of i.
    for (int i = 1; i <= 54; ++i)
        db().exec("insert into produto (Codigo, NOME) values (?, 'P')", {QStringLiteral("%1").arg(100 + i, 15, 10, QLatin1Char('0'))});
    for (int i = 1; i <= 54; ++i)
        liquidado("00000031", QStringLiteral("%1").arg(100 + i, 15, 10, QLatin1Char('0')), i, i);
    d = discriminado();
    ASSERT_TRUE(d);
    GravadorImpressao g;
    imprime(d);
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(g.paginas, 2);
    // The 53rd row stands at 50 + 52 × 4 = 258 and is the last of its page. The 54th opens page 2
    // at y 50.
    EXPECT_EQ(lido(g, 1, 258, 170), "53,00");
    EXPECT_EQ(lido(g, 2, 50, 170), "54,00");
    EXPECT_EQ(textoEm(g, 1, 0, 90)->op.letra.tamanho, 10);
    // The first line is in size 10 on page 1 and in the rows' size 8 on the page after it.
    EXPECT_EQ(textoEm(g, 2, 0, 90)->op.letra.tamanho, 8);
    EXPECT_EQ(lido(g, 2, 30, 170), "2");
}

class PagForDisDirectoTest : public RelatorioTeste::RelatorioDirectoTest {
protected:
    void SetUp() override { sessao().TipoPapel = 3; }
};

TEST_F(PagForDisDirectoTest, AFailedReadIsReportedOnceWithoutADocument)
{
    db().exec("insert into fornecedor (codigo, nome) values ('00000031', 'UM')");
    db().exec("insert into produto (Codigo, NOME) values ('000000000000001', 'PAPEL')");
    // The supplier, the product and the settlement row match, so there is a row for the listing to
    // read.
    liquidado("00000031", "000000000000001", 1, 1);
    RelatorioTeste::cadaLeituraFalha([] {
        // Set inside the function that is passed on, so the question finds its answer whenever
        // that function is called.
        Alert::respostasDeTeste({1});
        ImpPagForDis();
    });
}

}
