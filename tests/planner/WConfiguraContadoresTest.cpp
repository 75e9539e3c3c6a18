// The planner's configuration the way a supervisor uses it: the whole program
// started and logged in, the window opened from "Configuração de Horarios",
// offscreen, with typed hours and numbers, Enter and Esc, checking what was
// stored; and the save failing at each statement.
#include "platform/Sql.h"
#include "common/Alert.h"
#include "common/EHora.h"
#include "common/Inteiro.h"
#include "common/Janelas.h"
#include "common/Valor.h"
#include "planner/Contadores.h"
#include "planner/Planeador.h"
#include "planner/frmConfiguraContadores.h"
#include "planner/frmConfiguraContadoresFeriadosIns.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "ProgramaPlaneador.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace Escriturario;

namespace {

// A column name cannot be bound as a parameter, so it is put into the statement through Sql::nome.
// The value comes back as text, which is why numbers are compared with strings such as "25".
QString campo(const char* nome)
{
    return db().scalar(QStringLiteral("select %1 from ConfiguraContadores").arg(Sql::nome(QLatin1String(nome)))).toString();
}
int linhasConfiguracao() { return db().scalar("select count(*) from ConfiguraContadores").toInt(); }

QStringList feriadosGuardados()
{
    QStringList out;
    // The year leads the order, so holidays stored with year 0000 come before those of 2010,
    // whatever their day and month.
    QSqlQuery q = db().exec("select Dia, Mes, Ano, Descricao from configuracontadoresferiados order by Ano, Mes, Dia");
    while (q.next())
        out << QStringLiteral("%1/%2/%3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                  q.value(3).toString());
    return out;
}

// Types the day, month, year and description from the first box, with Enter.
void escreveFeriado(frmConfiguraContadoresFeriadosIns* d, const QString& dia, const QString& mes, const QString& ano,
                    const QString& descricao)
{
    d->eintDia->Valor1->Text1->setFocus();
    substitui(dia);
    tecla(Qt::Key_Return);
    substitui(mes);
    tecla(Qt::Key_Return);
    substitui(ano);
    tecla(Qt::Key_Return);
    substitui(descricao);
    // This last Enter only moves the focus to the OK button. Nothing is stored until the caller
    // presses Enter once more or clicks a button.
    tecla(Qt::Key_Return);
}

class WConfiguraContadoresTest : public ProgramaPlaneadorTest {
protected:
    WConfiguraContadoresTest() : ProgramaPlaneadorTest(QTime(10, 0)) {}
    void TearDown() override
    {
        // A test that ended with the window open has it closed here. The wait lets it be destroyed
        // before the base class takes down the program it lives in.
        if (sub) {
            QPointer<QMdiSubWindow> s = sub;
            s->close();
            EXPECT_EVENTUALLY(!s);
        }
        ProgramaPlaneadorTest::TearDown();
    }
    void abre()
    {
        // Messages from before the opening are dropped, so avisos() tells only what this window
        // caused.
        prog->rec.clear();
        sub = abreDoMenu(m, QStringLiteral("mnuConfHorarios"));
        ASSERT_TRUE(sub);
        // The cast gives null for any other kind of window, which the next line turns into a
        // failure.
        w = qobject_cast<frmConfiguraContadores*>(sub->widget());
        ASSERT_TRUE(w);
    }
    void fechada()
    {
        // A QPointer turns null when its object is destroyed, so this waits for the window to be
        // gone and not just hidden. sub is null from then on as well, and TearDown has nothing
        // left to close.
        QPointer<QMdiSubWindow> s = sub;
        ASSERT_EVENTUALLY(!s);
    }
    void escreveEm(QLineEdit* e, const QString& texto)
    {
        // The focus is given as a mouse click would give it, and the events are run before typing,
        // so that whatever the box does on being entered is over when the text is replaced.
        e->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        substitui(texto);
    }
    // A number box keeps its line edit in Text1, and that is what takes the focus and the keys.
    void escreveEm(Valor* v, const QString& texto) { escreveEm(v->Text1, texto); }
    // Both are guarded pointers because the window is destroyed on closing, while the fixture
    // lives on and may open another.
    QPointer<QMdiSubWindow> sub;
    QPointer<frmConfiguraContadores> w;
};

TEST_F(WConfiguraContadoresTest, AnEmptyTableOpensEmptyAndTheSaveInsertsOneRowThenRewritesIt)
{
    // No configuration is written first, so the table has no row at all and the save has to insert
    // one.
    abre();
    EXPECT_EQ(w->windowTitle(), "Configurações de Contadores");
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    QStringList abas;
    for (int i = 0; i < w->SSTab1->count(); ++i)
        abas << w->SSTab1->tabText(i);
    EXPECT_EQ(abas, (QStringList{"Filmes", "Slides", "Feriados"}));
    EXPECT_EQ(w->cmdActualizar->text(), "&Actualizar");
    EXPECT_EQ(w->cmdSair->text(), "&Sair");
    for (const auto* h : {&w->txtFilmesInicio1, &w->txtSlidesFim2})
        for (EHora* e : *h)
            EXPECT_TRUE(e->text().isEmpty());
    EXPECT_EQ(w->evalFilmesTempo->valor(), Currency());
    EXPECT_EQ(w->evalSlidesTolerancia->valor(), Currency());
    // opening it again brings the same window forward
    m->item(QStringLiteral("mnuConfHorarios"))->trigger();
    // The second trigger must settle before the windows are counted, or a duplicate still on its
    // way could be missed.
    EXPECT_TRUE(janelaAssente(m));
    EXPECT_EQ(m->mdi()->subWindowList().size(), 1);
    EXPECT_EQ(m->mdi()->activeSubWindow(), sub);

    escreveEm(w->evalFilmesTempo, "25");
    tecla(Qt::Key_Return);  // Enter moves on
    EXPECT_EQ(foco(), w->evalFilmesTolerancia->Text1);
    // The 40 is typed and then left with Esc; the stored tolerance below shows that going back
    // keeps what was typed.
    escreve("40");
    tecla(Qt::Key_Escape);  // Esc goes back
    EXPECT_EQ(foco(), w->evalFilmesTempo->Text1);
    // The boxes count from 0 and the columns from 1: index 5 is Saturday, stored in FilmesInicio16
    // (shift 1, day 6). Leaving the box completes the hour, "8" to 08:00 and "1315" to 13:15.
    escreveEm(w->txtFilmesInicio1[5], "8");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->txtFilmesFim1[5]);  // row by row, left to right
    escreve("1315");
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->txtFilmesInicio2[5]);
    clica(w->cmdActualizar);
    fechada();
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
    EXPECT_EQ(linhasConfiguracao(), 1);
    EXPECT_EQ(campo("FilmesTempo"), "25");
    EXPECT_EQ(campo("FilmesTolerancia"), "40");
    // Nothing was typed for reprints: the save gives them the time and tolerance of the films.
    EXPECT_EQ(campo("RepeticoesTempo"), "25");
    EXPECT_EQ(campo("RepeticoesTolerancia"), "40");
    EXPECT_EQ(campo("FilmesInicio16"), "08:00");
    EXPECT_EQ(campo("FilmesFim16"), "13:15");
    // empty hours are empty texts, never missing values
    EXPECT_EQ(db().scalar("select count(*) from ConfiguraContadores where FilmesInicio11 = '' and SlidesFim27 = ''").toInt(), 1);

    // a second save rewrites the row
    abre();
    // The window reads back the completed hour, not the "8" that was typed.
    EXPECT_EQ(w->txtFilmesInicio1[5]->text(), "08:00");
    EXPECT_EQ(w->evalFilmesTempo->valor(), Currency::fromInt(25));
    // The slides boxes are on the second tab, which has to be in front for one of them to take the
    // focus.
    w->SSTab1->setCurrentIndex(1);
    escreveEm(w->evalSlidesNumUnidades, "6");
    clica(w->cmdActualizar);
    fechada();
    // Still one row: the second save updates it, and the films' time, not touched this time, keeps
    // its 25.
    EXPECT_EQ(linhasConfiguracao(), 1);
    EXPECT_EQ(campo("SlidesNumUnidades"), "6");
    EXPECT_EQ(campo("FilmesTempo"), "25");
}

TEST_F(WConfiguraContadoresTest, AnInvalidHourIsRefusedAndEmptied)
{
    abre();
    // 25 is past the last hour of the day, and the check comes when Enter tries to leave the box.
    escreveEm(w->txtSlidesInicio1[0], "25");
    tecla(Qt::Key_Return);
    EXPECT_EQ(avisos(), QStringList{"Hora Inválida!"});
    EXPECT_TRUE(w->txtSlidesInicio1[0]->text().isEmpty());
    EXPECT_EQ(foco(), w->txtSlidesInicio1[0]);
}

// Text dragged from elsewhere and dropped on a box: the box gets it without
// the focus, so it is never left.
void larga(QLineEdit* caixa, const QString& texto)
{
    // Both events only point to this data, so it has to outlive them. sendEvent delivers before it
    // returns, which makes a local enough.
    QMimeData dados;
    dados.setText(texto);
    // Qt offers a drop only after the drag has entered the widget, so the two events are sent in
    // that order.
    QDragEnterEvent entra(QPoint(2, 2), Qt::CopyAction, &dados, Qt::LeftButton, {});
    QApplication::sendEvent(caixa, &entra);
    QDropEvent larga(QPointF(2, 2), Qt::CopyAction, &dados, Qt::LeftButton, {});
    QApplication::sendEvent(caixa, &larga);
    QCoreApplication::processEvents();
}

TEST_F(WConfiguraContadoresTest, AnHourDroppedOnABoxNeverLeftIsCheckedByTheSave)
{
    gravaConfiguracao();
    const QStringList antes = fotografia({"ConfiguraContadores"});
    abre();
    // Index 6 is Sunday, and its second shift's end is stored in FilmesFim27. The sample
    // configuration leaves it empty, so the box holds only what is dropped on it.
    EHora* domingo = w->txtFilmesFim2[6];
    // With the focus here, the click on the button could make the box check itself on being left,
    // and the save's own check would go untested.
    ASSERT_NE(foco(), domingo);
    // Two digits, a null character and 17 letters. The box shows the null as a space and keeps all
    // 20 characters, so a drop can bring in text that is no hour at all.
    larga(domingo, QStringLiteral("12") + QChar(0) + QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(domingo->text(), QStringLiteral("12 abcdefghijklmnopq"));
    clica(w->cmdActualizar);
    EXPECT_EQ(avisos(), QStringList{"Hora Inválida!"});
    EXPECT_TRUE(domingo->text().isEmpty());
    // The save stops at the bad box, empties it and puts the focus there, with the window open and
    // the row unchanged.
    EXPECT_EQ(foco(), domingo);
    EXPECT_TRUE(sub && sub->isVisible());
    EXPECT_EQ(fotografia({"ConfiguraContadores"}), antes);

    // a good one is completed by the save as by leaving the box
    prog->rec.clear();
    // The refusal left the focus on the Sunday box. It is moved away so that the second drop also
    // lands on a box without the focus.
    w->txtFilmesInicio1[0]->setFocus();
    larga(domingo, QStringLiteral("1830"));
    clica(w->cmdActualizar);
    fechada();
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
    EXPECT_EQ(campo("FilmesFim27"), "18:30");
}

TEST_F(WConfiguraContadoresTest, SairLeavesTheRowAndTheSavedHoursReachTheNextPlanner)
{
    gravaConfiguracao();
    const QStringList antes = fotografia({"ConfiguraContadores"});
    abre();
    EXPECT_EQ(w->txtFilmesInicio1[0]->text(), "08:30");
    EXPECT_EQ(w->evalFilmesNumUnidades->valor(), Currency::fromInt(8));
    // Both changes are valid, so a save would have stored them; leaving with Sair must drop them
    // without touching the row.
    escreveEm(w->txtFilmesInicio1[5], "10");
    escreveEm(w->evalFilmesNumUnidades, "3");
    clica(w->cmdSair);
    fechada();
    EXPECT_EQ(fotografia({"ConfiguraContadores"}), antes);

    abre();
    escreveEm(w->txtFilmesInicio1[5], "1000");
    escreveEm(w->txtFilmesFim1[5], "1100");
    clica(w->cmdActualizar);
    fechada();
    // This planner is made after the save and owes nothing to the window; the new hours can reach
    // it only through the table.
    Planeador p;
    p.CriaHorariosDia(QStringLiteral("2009-06-13"), TipoContador::Filmes);  // a Saturday
    // One hour in slots of 20 minutes gives three, each ending a minute before the next begins.
    // The former Saturday, 09:00 to 12:20, would have given ten.
    EXPECT_EQ(horarios(p.Lista(TipoContador::Filmes), QStringLiteral("2009-06-13")),
              (QStringList{"10:00-10:19*", "10:20-10:39", "10:40-10:59"}));
}

TEST_F(WConfiguraContadoresTest, ANumberThePlannerCannotReadIsRefusedWithNothingStored)
{
    gravaConfiguracao();
    const QStringList antes = fotografia({"ConfiguraContadores"});
    abre();
    // 32767 is the largest signed 16-bit number, and 40000 is beyond it.
    escreveEm(w->evalFilmesNumUnidades, "40000");
    // Another tab is brought forward before saving, so the refusal has to return to the films tab
    // by itself to show the box at fault.
    w->SSTab1->setCurrentIndex(1);
    clica(w->cmdActualizar);
    EXPECT_EQ(avisos(), QStringList{"O valor tem que estar entre 0 e 32767 !"});
    EXPECT_EQ(foco(), w->evalFilmesNumUnidades->Text1);
    EXPECT_EQ(w->SSTab1->currentIndex(), 0);
    EXPECT_TRUE(sub && sub->isVisible());
    EXPECT_EQ(fotografia({"ConfiguraContadores"}), antes);
}

TEST_F(WConfiguraContadoresTest, HolidaysAreAddedAlteredAndDeletedThroughTheDialog)
{
    // Stored before the window opens, so it is in the list from the start.
    feriado("01", "01", "2010");
    abre();
    w->SSTab1->setCurrentIndex(2);
    ASSERT_EQ(w->dbgFeriados->model()->rowCount(), 1);
    QStringList colunas;
    for (int c = 0; c < 4; ++c)
        colunas << w->dbgFeriados->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(colunas, (QStringList{"dia", "mes", "ano", "descricao"}));

    // typed from the day with Enter, Enter on "&OK" stores it
    quando<frmConfiguraContadoresFeriadosIns>([](frmConfiguraContadoresFeriadosIns* d) {
        // The day and month are stored with two digits and the year with four, so a year typed as
        // 0 becomes 0000.
        escreveFeriado(d, "3", "3", "0", "Nada");
        EXPECT_EQ(foco(), d->cmdOK);
        tecla(Qt::Key_Return);
    });
    // The dialog's answers are registered before the click that opens it, since the click comes
    // back only when the dialog is done.
    clica(w->cmdAdicionar);
    ASSERT_EQ(feriadosGuardados(), (QStringList{"03/03/0000 Nada", "01/01/2010 Feriado"}));
    clica(w->cmdEliminar);  // the first row, the one just listed at the top
    ASSERT_EQ(feriadosGuardados(), (QStringList{"01/01/2010 Feriado"}));

    // After an earlier holiday was added, the dialog must start empty again; this time it is
    // filled in and cancelled, and the table must not change.
    quando<frmConfiguraContadoresFeriadosIns>([](frmConfiguraContadoresFeriadosIns* d) {
        EXPECT_EQ(d->windowTitle(), "Configuração de Feriados");
        EXPECT_EQ(d->eintDia->valor(), Currency());
        EXPECT_TRUE(d->txtDescricao->text().isEmpty());
        escreveFeriado(d, "8", "12", "0", "Imaculada");
        clica(d->cmdCancelar);
    });
    clica(w->cmdAdicionar);
    EXPECT_EQ(feriadosGuardados(), (QStringList{"01/01/2010 Feriado"}));

    quando<frmConfiguraContadoresFeriadosIns>([](frmConfiguraContadoresFeriadosIns* d) {
        d->eintDia->Valor1->Text1->setFocus();
        // The day is the first box, so there is none to go back to. The key must not close the
        // dialog either, as Escape does by default in a QDialog.
        tecla(Qt::Key_Escape);  // Esc on the day goes nowhere
        EXPECT_TRUE(d->isVisible());
        escreveFeriado(d, "8", "12", "0", "Imaculada");
        clica(d->cmdOK);
    });
    clica(w->cmdAdicionar);
    EXPECT_EQ(feriadosGuardados(), (QStringList{"08/12/0000 Imaculada", "01/01/2010 Feriado"}));
    // listed at once in its sorted place
    ASSERT_EQ(w->dbgFeriados->model()->rowCount(), 2);
    EXPECT_EQ(w->dbgFeriados->model()->index(0, 0).data().toString(), "08");
    EXPECT_EQ(w->dbgFeriados->model()->index(0, 2).data().toString(), "0000");

    // Altering works on the row picked in the grid; row 0 is the holiday with year 0000, which the
    // dialog shows as zero.
    clicaLinha(w->dbgFeriados, 0);
    quando<frmConfiguraContadoresFeriadosIns>([](frmConfiguraContadoresFeriadosIns* d) {
        EXPECT_EQ(d->eintDia->valor(), Currency::fromInt(8));
        EXPECT_EQ(d->eintMes->valor(), Currency::fromInt(12));
        EXPECT_EQ(d->eintAno->valor(), Currency());
        EXPECT_EQ(d->txtDescricao->text(), "Imaculada");
        d->txtDescricao->setFocus();
        substitui("Imaculada Conceicao");
        clica(d->cmdOK);
    });
    clica(w->cmdAlterar);
    EXPECT_EQ(feriadosGuardados(), (QStringList{"08/12/0000 Imaculada Conceicao", "01/01/2010 Feriado"}));

    clicaLinha(w->dbgFeriados, 1);
    clica(w->cmdEliminar);
    EXPECT_EQ(feriadosGuardados(), (QStringList{"08/12/0000 Imaculada Conceicao"}));
    // No row is clicked in between: after a deletion the button acts on the row that remains.
    clica(w->cmdEliminar);
    EXPECT_TRUE(feriadosGuardados().isEmpty());
    EXPECT_EQ(w->dbgFeriados->model()->rowCount(), 0);

    // on an empty list neither opens anything nor fails
    clica(w->cmdAlterar);
    clica(w->cmdEliminar);
    // Had either button opened a dialog on the empty list, it would still be here as the active
    // modal window.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();

    // Refresh shows what another station added
    feriado("25", "04", "0000");
    // The row was written straight to the table, so the grid does not know of it until the button
    // reads the list again.
    EXPECT_EQ(w->dbgFeriados->model()->rowCount(), 0);
    clica(w->cmdRefresh);
    EXPECT_EQ(w->dbgFeriados->model()->rowCount(), 1);
}

// The window over a temporary database, for the failure sweep of the save.
class Cena {
public:
    Cena()
    {
        // The row is stored before the window is made, so the save in the sweep rewrites a row and
        // never inserts one.
        gravaConfiguracao();
        w = new frmConfiguraContadores;
        w->show();
        // Without an active window no box can hold the focus, and here no main window does this.
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
    // A successful save may already have destroyed the window. The guarded pointer is then null,
    // and deleting null does nothing.
    ~Cena() { delete w.data(); }
    static QStringList dados() { return fotografia({QStringLiteral("ConfiguraContadores")}); }
    void grava()
    {
        // Both values differ from the stored ones, 18:10 and 60, so a save that went through is
        // told apart from one that did nothing. Index 2 is Wednesday, column FilmesFim23.
        w->txtFilmesFim2[2]->setText(QStringLiteral("19:00"));
        w->evalSlidesTempo->setValor(Currency::fromInt(45));
        clica(w->cmdActualizar);
        QCoreApplication::processEvents();
    }
    QPointer<frmConfiguraContadores> w;
};

TEST(FalhaPassoConfiguraContadores, ASaveFailingAtEachStatementLeavesTheRowAndTheWindowOpen)
{
    EmCadaPasso<Cena>(
        [] { return std::make_unique<Cena>(); }, [](Cena& c) { c.grava(); },
        [](Cena& c, MsgRecorder& rec) {
            EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            EXPECT_EQ(db().scalar("select SlidesTempo from ConfiguraContadores").toInt(), 45);
            EXPECT_EQ(db().scalar("select FilmesFim23 from ConfiguraContadores").toString(), "19:00");
            // After a good save the window may be hidden first and destroyed later; either counts
            // as closed.
            ASSERT_EVENTUALLY(!c.w || !c.w->isVisible());
        },
        [](Cena& c, const Passo& p) {
            EXPECT_EQ(p.depois, p.antes);
            // Exactly one message: a failure must be told, and not once more by each layer it
            // passes through.
            EXPECT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('|').toStdString();
            ASSERT_TRUE(c.w);
            EXPECT_TRUE(c.w->isVisible());
            // The hour set before the failed save is still in its box, so the user can try again
            // without typing it anew.
            EXPECT_EQ(c.w->txtFilmesFim2[2]->text(), "19:00");
        },
        10);
}

}

namespace {

enum class AccaoFeriado { Adicionar, Alterar, Eliminar };

// The holiday tab over a temporary database with one holiday.
class CenaFeriados : public Cena {
public:
    // The base constructor has already opened the window, so a holiday inserted now is not in its
    // list; the click on Refresh brings it in.
    CenaFeriados()
    {
        feriado("01", "01", "2010");
        clica(w->cmdRefresh);
        w->SSTab1->setCurrentIndex(2);
    }
    // This hides the base's dados, so the sweep over this scene looks at the holidays and not at
    // the configuration row.
    static QStringList dados() { return fotografia({QStringLiteral("configuracontadoresferiados")}); }
    void faz(AccaoFeriado a)
    {
        // One holiday is listed, so altering and deleting need no click on a row first.
        switch (a) {
        case AccaoFeriado::Adicionar:
            quando<frmConfiguraContadoresFeriadosIns>([](frmConfiguraContadoresFeriadosIns* d) {
                escreveFeriado(d, "8", "12", "0", "Imaculada");
                clica(d->cmdOK);
            });
            clica(w->cmdAdicionar);
            break;
        case AccaoFeriado::Alterar:
            quando<frmConfiguraContadoresFeriadosIns>([](frmConfiguraContadoresFeriadosIns* d) {
                // Day and description both change, from 01/01/2010 "Feriado" to 02/01/2010
                // "Outro", so the altered row differs from the stored one.
                escreveFeriado(d, "2", "1", "2010", "Outro");
                clica(d->cmdOK);
            });
            clica(w->cmdAlterar);
            break;
        case AccaoFeriado::Eliminar:
            clica(w->cmdEliminar);
            break;
        }
    }
};

}

TEST(FalhaPassoConfiguraContadores, AHolidayChangeFailingAtEachStatementIsToldAndLeavesNoHalf)
{
    // Each change gets a sweep of its own, with a new scene for each pass, so none starts from the
    // rows another left.
    for (AccaoFeriado a : {AccaoFeriado::Adicionar, AccaoFeriado::Alterar, AccaoFeriado::Eliminar}) {
        SCOPED_TRACE(int(a));
        EmCadaPasso<CenaFeriados>(
            [] { return std::make_unique<CenaFeriados>(); }, [a](CenaFeriados& c) { c.faz(a); },
            [](CenaFeriados& c, MsgRecorder& rec) {
                EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
                // The grid must agree with the table without a Refresh: two rows after adding, one
                // after altering, none after deleting.
                EXPECT_EQ(c.w->dbgFeriados->model()->rowCount(), int(CenaFeriados::dados().size()));
            },
            [](CenaFeriados& c, const Passo& p) {
                // a failed change is told; a read failing after a stored one is told too
                EXPECT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('|').toStdString();
                // The rows are not compared here, because a failure in the reading that follows
                // comes when the change is already stored.
                ASSERT_TRUE(c.w);
                EXPECT_TRUE(c.w->isVisible());
            },
            10);
        // A fatal failure inside the sweep leaves only the function it happened in, so the loop
        // has to stop by itself before the next change.
        if (::testing::Test::HasFatalFailure())
            return;
    }
}
