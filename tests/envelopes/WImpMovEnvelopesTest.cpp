// The envelope movement listing the way a clerk uses it: opened from its menu
// item inside the main window, offscreen; the pages read back from the
// preview file.
#include "app/ProgramaInteiro.h"
#include "common/Alert.h"
#include "common/EDatas.h"
#include "envelopes/FrmImpMovEnvelopes.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/Impressao.h"
#include "report/WEcran.h"
#include "reports/stock/Listagens.h"
#include "support/Escriturario.h"
#include "tables/Preview.h"
#include "ExemploEnvelopes.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Escriturario;

namespace {

using namespace exemplo;

// Starts the whole program under a fixed clock and keeps the listing window (w) with the MDI child
// around it (sub). A test seeds its envelopes, calls abre(), toggles the boxes, calls imprime()
// and then compares the preview's texts by page and depth.
class WImpMovEnvelopesTest : public ComPrograma {
protected:
    void SetUp() override
    {
        // Set before the program starts, since the window's last date and the printed issue date
        // both come from it: 15-03-2027.
        Relogio::define(QDateTime(QDate(2027, 3, 15), QTime(10, 0)));
        // An ASSERT inside arranca would return only from arranca; the wrapper stops SetUp as well
        // when the start fails.
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas));
        Alert::limpaTeste();
        sessao().TipoPapel = 3;  // A4
        // The separators decide the printed amounts, such as 5,00, which the tests compare as
        // text.
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
    }
    void TearDown() override
    {
        if (WEcran* e = WEcran::aberta())
            e->close();
        // Windows given to deleteLater() are deleted here and now, before the listing window is
        // closed and the next test starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fechaFilha(sub);
        Alert::limpaTeste();
        // Cleared here too, so a test that ends early cannot leave its failing reads, or the fixed
        // date, to the next one.
        db().setFailureHook({});
        Relogio::define({});
    }
    void abre()
    {
        sub = abreDoMenu(m, "mnuImpMovEnvelopes");
        ASSERT_TRUE(sub);
        w = qobject_cast<FrmImpMovEnvelopes*>(sub->widget());
        ASSERT_TRUE(w);
        // Gives the tests one period, 01-03-2027 to the clock's 15-03-2027. The last date is left
        // as the window proposes it.
        w->DataIni->setConteudo("01-03-2027");
    }
    void imprime(int resposta = 1)
    {
        // Queued before the click, which asks for the type of listing; without an answer waiting
        // the question would have none to take.
        Alert::respostasDeTeste({resposta});
        clica(w->cmdImprimir);
    }
    // The texts of page p at depth y, "text@x" left to right.
    static QStringList em(int p, int y) { return preview::textosEm(preview::pagina(p), y); }

    QMdiSubWindow* sub = nullptr;
    FrmImpMovEnvelopes* w = nullptr;
};

}

TEST_F(WImpMovEnvelopesTest, OpensWithItsDefaultsAndTheProductBox)
{
    db().exec("insert into produto (Codigo, NOME, Contador) values (?, 'ROLO', 0)", {P4});
    abre();
    EXPECT_EQ(w->windowTitle(), "Listagem de Movimento de Envelopes");
    EXPECT_EQ(w->DataFim->Conteudo(), "15-03-2027");
    EXPECT_TRUE(w->Todos_Pro->isChecked());
    EXPECT_FALSE(w->ProIni->isEnabled());
    EXPECT_FALSE(w->P1->isEnabled());
    EXPECT_FALSE(w->chkKits->isChecked());
    EXPECT_TRUE(w->chkVerCusto->isChecked());
    EXPECT_TRUE(w->chkPVenda->isChecked());
    EXPECT_FALSE(w->chkVerSoFacturados->isChecked());
    EXPECT_EQ(w->Fechar->text(), "&Cancelar");

    // marca toggles the box: here it unticks it, which enables the product field and moves the
    // focus there. The same call further down ticks it again.
    marca(w->Todos_Pro);
    EXPECT_EQ(foco(), w->ProIni);
    escreve("4");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->ProIni->text(), P4);
    EXPECT_EQ(w->DProIni->text(), "ROLO");
    EXPECT_EQ(foco(), w->cmdImprimir);
    // A code that was found sent the focus on to the print button, so it is brought back before
    // the next one is typed.
    w->ProIni->setFocus();
    QCoreApplication::processEvents();
    substitui("99");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->ProIni->text(), "");
    EXPECT_EQ(foco(), w->ProIni);

    // ticking "Todos Produtos" empties and disables the product
    escreve("4");
    tecla(Qt::Key_Return);
    marca(w->Todos_Pro);
    EXPECT_EQ(w->ProIni->text(), "");
    EXPECT_EQ(w->DProIni->text(), "");
    EXPECT_FALSE(w->ProIni->isEnabled());
}

TEST_F(WImpMovEnvelopesTest, EveryProductWithTheKitsPrintsThreeListingsWithTheirTotals)
{
    doisEnvelopes();
    abre();
    marca(w->chkKits);
    imprime();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos().first().Messa, "Tipo de Listagem Pretendida");
    // One page for each listing: products, components of the kits, kits. The page number runs on
    // from one to the next.
    ASSERT_EQ(estadoImpressao().TotalPaginas, 3);
    EXPECT_EQ(em(1, 10), QStringList{"Listagem de Produtos em Envelopes@5"});
    EXPECT_EQ(em(1, 20), QStringList{"De : 01-03-2027 a 15-03-2027@5"});
    EXPECT_EQ(em(1, 30), (QStringList{"Data de Emissão :15-03-2027@5", "Página:@150", "1@170"}));
    EXPECT_EQ(em(1, 40), (QStringList{"Codigo@0", "Descrição@35", "Quant@125", "V. Tabela@146", "V. Custo@180"}));
    EXPECT_EQ(em(1, 50), (QStringList{P4 + "@0", "D004@35", "5,00@110", "4,50@140", "1,90@170"}));
    EXPECT_EQ(em(1, 54), (QStringList{P5 + "@0", "D005@35", "5,00@110", "2,00@140", "0,75@170"}));
    // The sums of the two lines: 5 + 5 = 10, 4,50 + 2,00 = 6,50 and 1,90 + 0,75 = 2,65. Lines are
    // 4 apart and the totals come 2 below the next free one: 54 + 4 + 2 = 60.
    EXPECT_EQ(em(1, 60), (QStringList{"TOTAIS...............@35", "10,00@110", "6,50@140", "2,65@170"}));

    EXPECT_EQ(em(2, 10), QStringList{"Listagem de Produtos em envelopes (composição dos Kits)@5"});
    EXPECT_EQ(em(2, 30).value(2), "2@170");
    EXPECT_EQ(em(2, 50), (QStringList{P6 + "@0", "PILHA@35", "2,00@110", "2,50@140", "1,20@170"}));
    EXPECT_EQ(em(2, 56).value(0), "TOTAIS...............@35");

    EXPECT_EQ(em(3, 10), QStringList{"Produtos em envelopes (Kits)@5"});
    EXPECT_EQ(em(3, 30).value(2), "3@170");
    EXPECT_EQ(em(3, 50), (QStringList{"012@0", "D012@35", "2,00@110", "12,00@140", "4,40@170"}));
    // Whatever the window showed while printing must be gone when the run ends.
    EXPECT_EQ(w->lblInfo->text(), "");
}

TEST_F(WImpMovEnvelopesTest, WithoutTheKitsNothingOfTheKitPrints)
{
    doisEnvelopes();
    abre();
    imprime();
    ASSERT_EQ(estadoImpressao().TotalPaginas, 1);
    // The same data with the kits ticked gives P4 a quantity of 5,00; here only 1,00 counts, and
    // the totals fall to 6,00, 4,50 and 1,85.
    EXPECT_EQ(em(1, 50), (QStringList{P4 + "@0", "D004@35", "1,00@110", "2,50@140", "1,10@170"}));
    EXPECT_EQ(em(1, 60), (QStringList{"TOTAIS...............@35", "6,00@110", "4,50@140", "1,85@170"}));
}

TEST_F(WImpMovEnvelopesTest, FiltersAndTheEmptyResult)
{
    doisEnvelopes();
    // Puts P5 on file so that the typed 5 passes the product check. The page still prints D005 and
    // not PILHA, so the description does not come from this row.
    db().exec("insert into produto (Codigo, NOME, Contador) values (?, 'PILHA', 0)", {P5});
    abre();
    // no product typed, kits unticked: the empty code finds nothing
    marca(w->Todos_Pro);
    imprime();
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem Registos !"});
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs.first().icone, Icone::Erro);
    EXPECT_EQ(WEcran::aberta(), nullptr);
    // Emptied so that the last check of the test sees its own message alone.
    prog->rec.clear();

    // a chosen code with the kits: only its rows
    marca(w->chkKits);
    w->ProIni->setFocus();
    QCoreApplication::processEvents();
    escreve("5");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->ProIni->text(), P5);
    imprime();
    ASSERT_EQ(estadoImpressao().TotalPaginas, 3);
    EXPECT_EQ(em(1, 50), (QStringList{P5 + "@0", "D005@35", "5,00@110", "2,00@140", "0,75@170"}));
    // Totals at 56 mean a single line above them: 50 + 4 + 2.
    EXPECT_EQ(em(1, 56).value(0), "TOTAIS...............@35");
    // No kit matches P5, yet the kits page prints all the same: with no line the totals move up to
    // 50 + 2 = 52 and show zeros.
    EXPECT_EQ(em(3, 52), (QStringList{"TOTAIS...............@35", "0,00@110", "0,00@140", "0,00@170"}));
    if (WEcran* e = WEcran::aberta())
        e->close();

    // invoiced only, every product, no first date
    marca(w->Todos_Pro);
    // A toggle again: the kits were ticked above and are now off, hence the single page.
    marca(w->chkKits);
    marca(w->chkVerSoFacturados);
    // A blank first date sets no lower limit, whereas a blank last date, tried at the end, lets
    // nothing through.
    w->DataIni->setConteudo("");
    imprime();
    ASSERT_EQ(estadoImpressao().TotalPaginas, 1);
    EXPECT_EQ(em(1, 50).value(0), P4 + "@0");
    EXPECT_EQ(em(1, 56).value(0), "TOTAIS...............@35");
    if (WEcran* e = WEcran::aberta())
        e->close();

    // an empty last date matches nothing
    w->DataFim->setConteudo("");
    imprime();
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem Registos !"});
}

TEST_F(WImpMovEnvelopesTest, APageBreakCarriesTheTotalsAndTheKitsListingsFollowOnTheNextPages)
{
    // 60 characters, of which the page must show the 45 A's; a B in the printed text would mean
    // the description was not cut there.
    const QString longa = QString(45, QLatin1Char('A')) + QString(15, QLatin1Char('B'));
    // The codes are the loop counter padded to fifteen digits. Quantity and cost are 1 in each
    // line, so a total equals the number of lines added up so far.
    for (int i = 1; i <= 52; ++i)
        linha(QString::number(i), "2027-03-02", QStringLiteral("%1").arg(i, 15, 10, QLatin1Char('0')), 1, 2.00,
              1.00, false, 0, longa);
    // The id of the kit's line is kept because the component inserted next is tied to it through
    // envreco.
    const qint64 k = linha("99", "2027-03-02", "012", 1, 6.00, 2.00, true, 0);
    db().exec("insert into envlinkit (envelope, produto, DescPro, Quant, Preco, PMC, envreco) values "
              "('99', '000000000000099', 'PILHA', 1, 1.25, 0.60, ?)",
              {k});
    abre();
    marca(w->chkKits);
    // Unticks the sale price, so the V. Tabela heading and the amounts at x 140 disappear from
    // every listing.
    marca(w->chkPVenda);
    imprime();
    // page 1 holds 50 lines (y 50 to 246); the 51st, at y 250 >= 260 - 13, moves on
    ASSERT_EQ(estadoImpressao().TotalPaginas, 4);
    EXPECT_EQ(em(1, 40), (QStringList{"Codigo@0", "Descrição@35", "Quant@125", "V. Custo@180"}));
    EXPECT_EQ(em(1, 50), (QStringList{"000000000000001@0", QString(45, QLatin1Char('A')) + "@35", "1,00@110",
                                      "1,00@170"}));
    // The carry line stands 2 below the place the 51st line would have had, 250 + 2, with the 50
    // lines printed so far.
    EXPECT_EQ(em(1, 252), (QStringList{"A Transportar...............@35", "50,00@110", "50,00@170"}));
    EXPECT_TRUE(em(1, 250).isEmpty());
    EXPECT_EQ(em(2, 30).value(2), "2@170");
    EXPECT_EQ(em(2, 50), (QStringList{"Transporte ........@35", "50,00@110", "50,00@170"}));
    EXPECT_EQ(em(2, 56).value(0), "000000000000051@0");
    // The two remaining lines stand at 56 and 60, so the totals come at 64 + 2 = 66. The 52,00 is
    // the 50,00 carried over plus those two.
    EXPECT_EQ(em(2, 66), (QStringList{"TOTAIS...............@35", "52,00@110", "52,00@170"}));
    // the components and the kits on the next page numbers
    EXPECT_EQ(em(3, 10), QStringList{"Listagem de Produtos em envelopes (composição dos Kits)@5"});
    EXPECT_EQ(em(3, 30).value(2), "3@170");
    EXPECT_EQ(em(3, 50), (QStringList{"000000000000099@0", "PILHA@35", "1,00@110", "0,60@170"}));
    EXPECT_EQ(em(4, 10), QStringList{"Produtos em envelopes (Kits)@5"});
    EXPECT_EQ(em(4, 30).value(2), "4@170");
    EXPECT_EQ(em(4, 50), (QStringList{"012@0", "D012@35", "1,00@110", "2,00@170"}));
}

TEST_F(WImpMovEnvelopesTest, AFailedReadOfTheKitComponentsIsReportedOnceAndPrintsNothing)
{
    doisEnvelopes();
    abre();
    marca(w->chkKits);
    // Fails just the statements that name envlinkit, and is set only after the data is in and the
    // window open, so neither is disturbed.
    db().setFailureHook([](const QString& sql) { return sql.contains("envlinkit"); });
    imprime();
    db().setFailureHook({});
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    // The products could still be read, but no preview may open with part of the listings.
    EXPECT_EQ(WEcran::aberta(), nullptr);
    // The failed run must also take back any wait cursor, or the program would go on looking busy.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    // the window stays usable: the next run prints
    imprime();
    EXPECT_EQ(estadoImpressao().TotalPaginas, 3);
}
