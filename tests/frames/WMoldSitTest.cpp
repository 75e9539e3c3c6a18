// The situation window as the clerk reaches it: from the frame menu's
// "Situação de Molduras" inside the main window; the searches, the rights,
// the lines edited in "Conteudo da Moldura", the printed list and a deletion;
// and the stock verification from its menu item.
#include "common/Alert.h"
#include "common/Controlos.h"
#include "common/PaginaModel.h"
#include "common/SelOpta.h"
#include "common/Valor.h"
#include "frames/Frames.h"
#include "frames/WMoldMenu.h"
#include "frames/WMoldSit.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "support/TextoInteiro.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

using namespace Escriturario;
using namespace Molduras;

namespace {

// Drives the orders' situation window and the stock verification through the main window, over a
// database that each test fills before opening anything. Answers to question boxes are queued
// before the click that raises them, and windows opened on the way get a handler beforehand.
// Results are then read from the grid, the tables, the recorded messages or the captured print.
class WMoldSitTest : public ComPrograma {
protected:
    void SetUp() override
    {
        // A fatal failure inside arranca only leaves arranca itself; the macro makes SetUp return
        // too, so no test runs on a program that did not start.
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasMolduras));
        Relogio::define(QDateTime(QDate(2026, 3, 10), QTime(9, 15)));
    }
    void TearDown() override
    {
        Alert::limpaTeste();
        Relogio::define({});
        // The user name decides which buttons are shown, and not every test sets one, so it must
        // not pass from one test to the next.
        sessao().NomeUtilizador.clear();
        prog.reset();
    }
    void ordem(qint64 n, const QString& nome, const char* sit, int facturado = 0)
    {
        // The telephone is stored with blanks around it on purpose: the printed list is expected
        // to show "(912)". An invoiced order is given as -1.
        db().exec("insert into molduras (numero, data, dataentrega, cliente, nomecli, telefonecli, situacao, facturado) "
                  "values (?, '2026-03-01', '2026-03-20', '1', ?, ' 912 ', ?, ?)",
                  {n, nome, QString::fromLatin1(sit), facturado});
    }
    // The window from the frame menu's button.
    WMoldSit* abre()
    {
        // The handler is set before the item is triggered, because the menu is modal and has to be
        // answered while it is up.
        quando<WMoldMenu>([](WMoldMenu* d) { clica(d->Command2); });
        m->item(QStringLiteral("m09"))->trigger();
        WMoldSit* w = nullptr;
        EXPECT_EQ(Esperas::espera(
                      [this, &w] {
                          for (QMdiSubWindow* s : m->mdi()->subWindowList())
                              if (auto* x = qobject_cast<WMoldSit*>(s->widget()))
                                  w = x;
                          return w != nullptr;
                      },
                      "the orders' situation window"),
                  "");
        // An EXPECT and not an ASSERT, since a method that returns a value cannot use ASSERT. The
        // pointer may therefore come back null, and callers check it first.
        EXPECT_TRUE(w && janelaAssente(m));
        return w;
    }
    QList<qint64> linhas(WMoldSit* w)
    {
        QList<qint64> out;
        // Rows are read from top to bottom, so comparing the list checks the sort order as well as
        // which orders are shown.
        for (int r = 0; r < w->DMolduras->rowCount(); ++r)
            out << w->DMolduras->valor(r, 0).toLongLong();
        return out;
    }
};

TEST_F(WMoldSitTest, SearchesRightsAndTheEnterWalk)
{
    ordem(1, "MARIANA", "N");
    ordem(2, "ANA", "A", -1);
    ordem(3, "ZE", "F");
    ordem(4, "ANA", "P");
    sessao().NomeUtilizador = QStringLiteral("MARIA");
    WMoldSit* w = abre();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Situação de Molduras");
    EXPECT_EQ(textosCortados(w), QStringList{});
    // Order 3 is in "F" and is left out of the opening list.
    EXPECT_EQ(linhas(w), (QList<qint64>{1, 2, 4}));
    EXPECT_FALSE(w->Eliminar->isVisible());
    EXPECT_FALSE(w->VerTodos->isVisible());
    EXPECT_EQ(w->DBGrid1->model()->index(0, 2).data().toString(), "01-03-2026");

    // Enter walks Numero, Nome, Pesquisar, Exclui, Situacao
    w->Numero->Text1->setFocus();
    Esperas::assenta();
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(w->Nome));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(w->Pesquisar));
    w->Exclui->setFocus();
    Esperas::assenta();
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(w->Situacao));

    // "Nome" then "Qualquer Parte", only the ones not invoiced
    substitui(w->Nome, "ANA");
    w->ExcFac->setChecked(true);
    Alert::respostasDeTeste({2, 2});
    clica(w->Pesquisar);
    // Order 2 is also "ANA" but is invoiced, so ExcFac drops it. "MARIANA" holds "ANA" inside, so
    // order 1 matches, and it follows 4 because the rows come by name.
    EXPECT_EQ(linhas(w), (QList<qint64>{4, 1}));
    EXPECT_TRUE(temFoco(w->Numero));
    // by number among the rows shown
    w->Numero->setValor(Currency::fromInt(1));
    Alert::respostasDeTeste({1});
    clica(w->Pesquisar);
    // The rows shown are 4 and 1, so order 1 is at index 1.
    EXPECT_EQ(w->DBGrid1->currentIndex().row(), 1);
    w->Numero->setValor(Currency::fromInt(2));
    Alert::respostasDeTeste({1});
    clica(w->Pesquisar);
    // Order 2 is in the table but was filtered out as invoiced; the search by number looks only at
    // the rows shown.
    EXPECT_EQ(prog->rec.textos().value(prog->rec.textos().size() - 1), "Número de Moldura Inexistente ou já Facturada !");
    // a cancel of the first question: every order not "F" by date
    Alert::respostasDeTeste({0});
    clica(w->Pesquisar);
    // These are 1, 2 and 4. ExcFac was ticked above and the test does not untick it, yet the
    // invoiced order 2 is back.
    EXPECT_EQ(linhas(w).size(), 3);

    // Exc with Exclui on "A"
    w->Nome->clear();
    w->Exclui->setChecked(true);
    w->Situacao->setChave("A");
    clica(w->Exc);
    EXPECT_EQ(linhas(w), (QList<qint64>{1, 4}));

    // NORTIK sees both buttons at the next activation
    sessao().NomeUtilizador = QStringLiteral("NORTIK");
    // "Cancelar ( &5 )" closes it and shows the frame menu again
    bool menu = false;
    quando<WMoldMenu>([&](WMoldMenu* d) {
        menu = true;
        d->reject();
    });
    clica(w->Fechar);
    // The handler writes to a local variable, so the test waits here for it to run before going on
    // to reopen the window.
    LUMORA_EVENTUALLY(menu, EXPECT_TRUE);
    w = abre();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Eliminar->isVisible());
    EXPECT_TRUE(w->VerTodos->isVisible());
    clica(w->VerTodos);
    // Only the order in "F" is listed, the one the other searches leave out.
    EXPECT_EQ(linhas(w), QList<qint64>{3});
}

TEST_F(WMoldSitTest, TheContentsAreStoredOnLeavingARowAndASupervisorDeletes)
{
    ordem(1, "ANA", "N");
    ordem(2, "RUI", "P", -1);
    db().exec("insert into moldlin (numero, produto, pdescricao, quant, tipocalc, tipodiv, aguarda, obs) values "
              "(1, 'A', 'DA', 0, 'A', 0, 0, ''), (1, 'B', 'DB', 0, 'U', 0, 0, '')");
    sessao().NomeUtilizador = QStringLiteral("SUPERVISOR");
    WMoldSit* w = abre();
    ASSERT_TRUE(w);
    // The edits are made inside the handler, while the contents window is up; Command1 at its end
    // closes it and lets the click below return.
    quando<WContMold>([](WContMold* d) {
        auto* mdl = static_cast<QStandardItemModel*>(d->DBGrid1->model());
        d->DBGrid1->setCurrentIndex(mdl->index(0, 4));
        mdl->item(0, 4)->setText("VIDRO");
        mdl->item(0, 0)->setCheckState(Qt::Checked);
        // Moving from row 0 to row 1 is what stores row 0, so the table is read at once, with the
        // window still open. Row 1 has no later move and is stored by the closing.
        d->DBGrid1->setCurrentIndex(mdl->index(1, 4));
        EXPECT_EQ(db().scalar("select obs from moldlin where produto = 'A'").toString(), "VIDRO");
        // Compared with 0 and not with 1, since true is held as -1 elsewhere in these tables.
        EXPECT_NE(db().scalar("select aguarda from moldlin where produto = 'A'").toInt(), 0);
        mdl->item(1, 4)->setText("FIM");
        clica(d->Command1);
    });
    clica(w->Command1);
    EXPECT_EQ(db().scalar("select obs from moldlin where produto = 'B'").toString(), "FIM");

    // an invoiced order is refused; then the first is deleted and the grid read again
    mostraLinha(w->DBGrid1, 1);
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(prog->rec.textos().value(prog->rec.textos().size() - 1),
              "Esta Moldura já foi Facturada pelo Front Office. Impossivel Eliminar o Talão sem primeiro eliminar a Venda!");
    mostraLinha(w->DBGrid1, 0);
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    // Both lines of order 1 go with it; order 2 never had any.
    EXPECT_EQ(db().scalar("select count(*) from moldlin").toInt(), 0);
    EXPECT_EQ(linhas(w), QList<qint64>{2});
    // an empty grid: nothing to act on
    db().exec("delete from molduras");
    Alert::respostasDeTeste({0});
    clica(w->Pesquisar);
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    // The queued 1 would have confirmed a deletion, so the test makes sure that the confirmation
    // was not even the last question asked.
    EXPECT_TRUE(Alert::pedidos().last().Messa != "Confirma a Eliminação do Talão ?");
}

TEST_F(WMoldSitTest, TheListBeginsAtTheCurrentRowTwentyOneAPage)
{
    // Order 3 has the long name and will head the list, 4 is the one not done and 5 the invoiced
    // one; the rest are plain "P".
    for (int n = 1; n <= 24; ++n)
        ordem(n, n == 3 ? QString(50, QLatin1Char('N')) : QStringLiteral("ANA"), n == 4 ? "N" : "P", n == 5 ? -1 : 0);
    WMoldSit* w = abre();
    ASSERT_TRUE(w);
    mostraLinha(w->DBGrid1, 2);
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    clica(w->Imprimir);
    EXPECT_EQ(Alert::pedidos().last().Messa, "Tipo de Listagem Pretendida ?");
    // Starting at index 2 prints orders 3 to 24, which is 22 rows: 21 on the first page and order
    // 24 alone on the second.
    EXPECT_EQ(g.paginas, 2);
    const QStringList p1 = g.textos(1);
    // An ASSERT, because the next line reads through the pointer that procura returns.
    ASSERT_TRUE(g.procura(QString(50, QLatin1Char('N')) + "(912)"));
    EXPECT_EQ(g.procura(QString(50, QLatin1Char('N')) + "(912)")->op.y, 50);
    EXPECT_TRUE(p1.contains("01-03-26"));
    EXPECT_TRUE(p1.contains("20-03-26"));
    EXPECT_TRUE(p1.contains("Facturada"));
    EXPECT_TRUE(p1.contains("Não Efectuado"));
    // Of the 21 rows on the page, order 4 prints "Não Efectuado" and order 5 "Facturada" although
    // it is in "P", which leaves 19.
    EXPECT_EQ(p1.count("Pronto"), 21 - 2);
    EXPECT_EQ(g.textos(2).count("Pronto"), 1);
    EXPECT_TRUE(g.textos(2).contains("24"));

    db().exec("delete from molduras");
    Alert::respostasDeTeste({0});
    clica(w->Pesquisar);
    Alert::respostasDeTeste({1});
    clica(w->Imprimir);
    EXPECT_EQ(prog->rec.textos().value(prog->rec.textos().size() - 1), "Não Existem Registos para imprimir !");
}

TEST_F(WMoldSitTest, TheVerificationFromItsMenuItem)
{
    ordem(1, "ANA", "A");
    // The order is in "A" with one line marked aguarda, and its product has qea 3 against qsa 0,
    // so the verification is expected to move the order to "N".
    db().exec("insert into moldlin (numero, produto, pdescricao, quant, tipocalc, tipodiv, aguarda) values (1, 'S', 'DS', 0, 'U', 0, -1)");
    db().exec("insert into proacu (produto, armazem, qea, qsa) values ('S', '001', 3, 0)");
    QMdiSubWindow* sub = abreDoMenu(m, "mnuverstkmold");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<frmVerificaStockMolduras*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Verificação de Stocks Molduras");
    EXPECT_TRUE(w->chkProcAguarda->isChecked());
    EXPECT_TRUE(w->chkProcFabrico->isChecked());
    Alert::respostasDeTeste({1});
    clica(w->cmdProcessar);
    EXPECT_EQ(db().scalar("select situacao from molduras").toString(), "N");
    EXPECT_EQ(w->lblTalao->text(), "1");
    EXPECT_EQ(w->lblDescPro->text(), "DS");
    EXPECT_EQ(prog->rec.textos().value(prog->rec.textos().size() - 1), "Operação terminada!");
    EXPECT_TRUE(fechaFilha(sub));
}

}
