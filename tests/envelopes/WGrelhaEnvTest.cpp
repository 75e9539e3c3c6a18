// The envelope number grid the way a clerk uses it: the whole program logged
// in, the grid opened from its menu item beside the main window, cells picked
// with the keys, the type question answered, the envelope window opened.
#include "ProgramaEnvelopes.h"
#include "common/Alert.h"
#include "envelopes/Series.h"
#include "common/Valor.h"
#include "envelopes/WEnvProd.h"
#include "envelopes/WEnvelope.h"
#include "envelopes/WGrelhaEnv.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <optional>

using namespace Escriturario;

namespace {

// Fills a series table with consecutive numbers from `primeiro`. A second call can extend the run
// in another colour, as 777001 to 777010 followed by 777011 to 777015 does further down.
void numeros(const char* tabela, qint64 primeiro, int quantos, int cor = 16777215)
{
    QVariantList n, s, c;
    for (int i = 0; i < quantos; ++i) {
        n << primeiro + i;
        // A row coloured 255, the red of these tests, also gets sit -1; with another colour sit
        // stays 0.
        s << (cor == 255 ? -1 : 0);
        c << cor;
    }
    // The table name is pasted in because SQL placeholders stand for values only. The three lists
    // are bound as columns, so they must be equally long.
    db().execLote(QStringLiteral("insert into %1 (Numero, sit, cor) values (?, ?, ?)").arg(QLatin1String(tabela)),
                  {n, s, c});
}

// Runs the grid inside the started program. Numbers go into seried (grid D) and seriea (grid A)
// before abre(), since the grid takes them when it loads. Cells fill downwards, ten to a column:
// the nth number, counted from 0, sits at row n % 10, column n / 10.
class WGrelhaEnvTest : public ProgramaEnvelopes {
protected:
    void SetUp() override
    {
        ProgramaEnvelopes::SetUp();
        // the envelope window's product picker, closed as it comes
        fechaPicker.emplace([](WEnvProd* d) { d->reject(); });
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, so the picker closer is gone before the program it
        // watches is torn down.
        fechaPicker.reset();
        ProgramaEnvelopes::TearDown();
    }
    // "Lançamento de Envelopes" in the main window's menu.
    void abre(const char* item = "m08")
    {
        // Forgets messages of the start-up and of earlier steps, so the tests can compare the
        // whole list.
        prog->rec.clear();
        QAction* a = m->item(QString::fromLatin1(item));
        ASSERT_TRUE(a && a->isEnabled());
        a->trigger();
        g = WGrelhaEnv::carregada();
        ASSERT_TRUE(g);
        ASSERT_TRUE(g->isWindow());
        // Typed keys go to the active window, and activation may come after trigger() has
        // returned; a test that typed sooner could miss the grid.
        ASSERT_EVENTUALLY(g->isVisible() && QApplication::activeWindow() == g);
    }
    // The cell at `linha`, `coluna` of the grid made current with the arrow keys.
    void vai(QTableView* grelha, int linha, int coluna)
    {
        // The steps are counted from cell 0, 0, the current one after opening. Called with another
        // cell current it would overshoot, which the two checks at the end report.
        ASSERT_TRUE(temFoco(grelha));
        for (int i = 0; i < linha; ++i)
            tecla(Qt::Key_Down);
        for (int i = 0; i < coluna; ++i)
            tecla(Qt::Key_Right);
        ASSERT_EQ(grelha->currentIndex().row(), linha);
        ASSERT_EQ(grelha->currentIndex().column(), coluna);
    }
    // Grid letter, row and column of the last pick, as text; three blanks while nothing has been
    // picked.
    QStringList escolha() const { return {g->NGrid->text(), g->Lin->text(), g->Col->text()}; }

    // Turns null by itself when the window is deleted, which is how a closed grid is told from a
    // hidden one.
    QPointer<WGrelhaEnv> g;
    // Optional so that its life can start after the base SetUp and end before the base TearDown; a
    // plain member would last until the fixture is destroyed.
    std::optional<SempreQue<WEnvProd>> fechaPicker;
};

}

TEST_F(WGrelhaEnvTest, AThousandNumbersFillTheGridAndTheThousandAndFirstTakesAColumnOfItsOwn)
{
    // Opens 777001 to 778000, exactly 1000 numbers in ten rows by 100 columns. The last one, n =
    // 999, falls on row 9, column 99.
    ASSERT_TRUE(Envelopes::AbreSerie("777001"));
    // 777005 is n = 4, hence row 4, column 0. The row is changed before the grid opens, so its
    // colour has to come from the table.
    db().exec("update seried set sit = -1, cor = 65280 where Numero = 777005");
    abre();
    EXPECT_EQ(g->GridD->model()->columnCount(), 100);
    EXPECT_EQ(g->textoCelula("D", 0, 0), "777001");
    EXPECT_EQ(g->textoCelula("D", 9, 99), "778000");
    EXPECT_EQ(g->corCelula("D", 4, 0), 65280);
    EXPECT_EQ(g->GridD->model()->index(4, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0, 255, 0));
    EXPECT_EQ(g->GridD->currentIndex(), g->GridD->model()->index(0, 0));
    EXPECT_EQ(g->GridA->model()->columnCount(), 100);
    EXPECT_EQ(g->textoCelula("A", 0, 0), "");
    tecla(Qt::Key_Escape);
    // Waits for the window to be deleted, because a grid that was merely hidden would be shown
    // again with its old numbers instead of loading the new series.
    EXPECT_EVENTUALLY(!g);

    db().exec("delete from seried");
    // Starting on the round number gives 555000 to 556000, 1001 numbers. The last, n = 1000, goes
    // to row 0, column 100, so 101 columns are needed.
    ASSERT_TRUE(Envelopes::AbreSerie("555000"));
    abre();
    EXPECT_EQ(g->GridD->model()->columnCount(), 101);
    EXPECT_EQ(g->textoCelula("D", 9, 99), "555999");
    EXPECT_EQ(g->textoCelula("D", 0, 100), "556000");
}

TEST_F(WGrelhaEnvTest, AnEmptyCellIsToldSo)
{
    abre();
    tecla(Qt::Key_D);
    ASSERT_TRUE(temFoco(g->GridD));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_A);
    ASSERT_TRUE(temFoco(g->GridA));
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList(2, "Esta Celula não contém nenhum número de Envelope "));
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_FALSE(WEnvelope::aberta());
}

TEST_F(WGrelhaEnvTest, APickInGridAAnsweredRepetitionsHidesTheGridAndOpensTheEnvelope)
{
    numeros("seried", 777001, 30);
    numeros("seriea", 500000, 300);
    abre();
    tecla(Qt::Key_A);
    // Row 4, column 17 is n = 17 * 10 + 4 = 174, so the envelope must be 500000 + 174 = 500174.
    vai(g->GridA, 4, 17);
    // Queued before Return, because the question is asked while the key is handled. The 2 stands
    // for the second option, Repetições.
    Alert::respostasDeTeste({2});
    tecla(Qt::Key_Return);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    const Alert::Pedido p = Alert::pedidos().first();
    EXPECT_EQ(QStringList({p.Titulo, p.Messa, p.Opcao1, p.Opcao2}),
              QStringList({"Envelopes", "Tipo de Envelope", "Filmes", "Repetições"}));
    EXPECT_EQ(escolha(), QStringList({"A", "4", "17"}));
    EXPECT_EQ(g->Cancela->text(), "1");
    EXPECT_FALSE(g->isVisible());
    WEnvelope* e = WEnvelope::aberta();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->NumEnvelope->text(), "500174");
    EXPECT_TRUE(e->Repeticoes->isChecked());
    EXPECT_FALSE(e->Filmes->isChecked());
    EXPECT_EQ(m->mdi()->activeSubWindow() ? m->mdi()->activeSubWindow()->widget() : nullptr, e);

    // the envelope window repaints its cell and brings the grid back as it is
    g->pintaCelula("A", 4, 17, 65280);
    e->fechar();
    EXPECT_EVENTUALLY(g->isVisible());
    EXPECT_EQ(g->corCelula("A", 4, 17), 65280);
    EXPECT_EQ(g->corCelula("A", 5, 17), 16777215);
}

TEST_F(WGrelhaEnvTest, ACancelledQuestionChangesNothing)
{
    numeros("seried", 777001, 30);
    abre();
    tecla(Qt::Key_D);
    vai(g->GridD, 2, 1);
    // 0 is the answer of a cancelled question: the three pick fields stay blank, Cancela stays at
    // 0 and the grid remains in view.
    Alert::respostasDeTeste({0});
    tecla(Qt::Key_Return);
    EXPECT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(escolha(), QStringList({"", "", ""}));
    EXPECT_EQ(g->Cancela->text(), "0");
    EXPECT_TRUE(g->isVisible());
    EXPECT_FALSE(WEnvelope::aberta());
}

TEST_F(WGrelhaEnvTest, ARedDailyCellOpensAtOnceOverTheGridAndNamesItsCell)
{
    numeros("seried", 777001, 10);
    numeros("seried", 777011, 5, 255);
    abre();
    tecla(Qt::Key_D);
    // n = 12 is 777013, one of the five red rows. A red cell skips the type question, and the grid
    // stays visible behind the envelope, unlike after an answered pick.
    vai(g->GridD, 2, 1);
    // a double click on it, as Enter would
    const QRect r = g->GridD->visualRect(g->GridD->currentIndex());
    QTest::mouseClick(g->GridD->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(g->GridD->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_TRUE(g->isVisible());
    EXPECT_EQ(escolha(), QStringList({"D", "2", "1"}));
    WEnvelope* e = WEnvelope::aberta();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->NumEnvelope->text(), "777013");
}

TEST_F(WGrelhaEnvTest, TheSearchNamesTheCellOfAListedNumberAndOnlyThat)
{
    numeros("seried", 777001, 30);
    numeros("seriea", 500000, 300);
    abre();
    // a number of grid A: its cell
    substitui(g->NumEnvAnt, " 500123 ");
    clica(g->Procurar);
    // 500123 is n = 123 of grid A: row 3, column 12. The blanks typed around the number do not
    // count.
    EXPECT_EQ(escolha(), QStringList({"A", "3", "12"}));
    ASSERT_TRUE(WEnvelope::aberta());
    EXPECT_EQ(WEnvelope::aberta()->NumEnvelope->text(), "500123");
    EXPECT_TRUE(g->isVisible());
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    // a number no grid shows: no series row for it
    g->activateWindow();
    substitui(g->NumEnvAnt, "123456");
    clica(g->Procurar);
    // The A of the search before must go, or the envelope would seem to belong to a cell that does
    // not hold its number.
    EXPECT_EQ(g->NGrid->text(), "");
    EXPECT_EQ(WEnvelope::aberta()->NumEnvelope->text(), "123456");
    // not a number: nothing opens
    WEnvelope::aberta()->NumEnvelope->clear();
    // A letter, a blank and a sign are each refused. The envelope's number was emptied first, so
    // any text in it would betray a search that went through.
    for (const char* t : {"12x", "", "-5"}) {
        prog->rec.clear();
        substitui(g->NumEnvAnt, QString::fromLatin1(t));
        clica(g->Procurar);
        EXPECT_EQ(prog->rec.textos(), QStringList{"O Numero do Envelope tem que ser numérico !"}) << t;
        EXPECT_EQ(WEnvelope::aberta()->NumEnvelope->text(), "");
    }
}

TEST_F(WGrelhaEnvTest, TheMenuShowsAHiddenGridAgainWithoutReloadingIt)
{
    numeros("seriea", 500000, 20);
    abre();
    tecla(Qt::Key_A);
    Alert::respostasDeTeste({1});
    tecla(Qt::Key_Return);
    ASSERT_FALSE(g->isVisible());
    ASSERT_TRUE(WEnvelope::aberta());
    EXPECT_TRUE(WEnvelope::aberta()->Filmes->isChecked());
    // the envelope window's picker has come and gone
    ASSERT_EVENTUALLY(!QApplication::activeModalWidget() && temFoco(WEnvelope::aberta()->Quantidade));
    Esperas::assenta();
    QPointer<WGrelhaEnv> antes = g;
    // Changes the table behind the hidden grid. A reload would bring red cells and the lower
    // number 400000, so the old text and white found afterwards show that nothing was read again.
    db().exec("update seriea set cor = 255");
    numeros("seriea", 400000, 1);
    // the counter's button and the other menu item open the same entry
    abre("Op3");
    EXPECT_EQ(g, antes);
    EXPECT_EQ(g->textoCelula("A", 0, 0), "500000");
    EXPECT_EQ(g->corCelula("A", 0, 0), 16777215);
    EXPECT_EQ(escolha(), QStringList({"A", "0", "0"}));
}
