// The planner window the way a counter clerk uses it: the whole program
// started and logged in, the window opened from "Horários" (Ctrl+H), offscreen,
// with typed quantities, the confirmation dialog answered, the counters
// cleared; and the clearing failing at each statement.
#include "common/EDatas.h"
#include "common/EHora.h"
#include "planner/Desenho.h"
#include "planner/DialogosContador.h"
#include "planner/frmContador.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "ProgramaPlaneador.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

using namespace Escriturario;

namespace {

// A confirmation dialog that must not appear: cancelled if it does.
struct SemDialogo {
    // Written from inside the dialog's handler and read by the test after the entry, so the struct
    // has to outlive the click that could open the dialog.
    bool visto = false;
    // The handler holds `this`, so the object must stay where it was built. Pressing Cancelar ends
    // an unexpected dialog at once: the test then fails on `visto` and does not hang behind a
    // modal window.
    SempreQue<frmContadorConfirma> cancela{[this](frmContadorConfirma* d) {
        visto = true;
        d->cmdCancelar->click();
    }};
};

// "start-end counter repetitions" of each row of the list view.
QStringList linhasLista(QTreeWidget* l)
{
    QStringList out;
    // Column 0 is left out of the text. Column 4 is read even while the list hides it, so a slides
    // row still has four fields.
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = l->topLevelItem(i);
        out << QStringLiteral("%1 %2 %3 %4").arg(it->text(1), it->text(2), it->text(3), it->text(4));
    }
    return out;
}

// Fixture for the tests that go through the main window. The clock stands at 09:17, the time the
// labels and the "último entrou" line are checked against, and the configuration is written before
// each test.
class WContadorTest : public ProgramaPlaneadorTest {
protected:
    WContadorTest() : ProgramaPlaneadorTest(QTime(9, 17)) {}
    void SetUp() override
    {
        ProgramaPlaneadorTest::SetUp();
        gravaConfiguracao();
    }
    // "Horários" in the main window's menu; `f` works in the planner, which is closed after it.
    void noPlaneador(std::function<void(frmContador*)> f)
    {
        // Drops what was recorded before the planner opens, so that `avisos()` inside `f` holds
        // only the messages from the opening onwards.
        prog->rec.clear();
        bool corrido = false;
        // The handler is set before the menu action runs, because the window is worked while
        // `trigger()` is still under way. It writes to `corrido` by reference, which is why the
        // action has to finish before this method returns.
        quando<frmContador>([f, &corrido](frmContador* w) {
            f(w);
            corrido = true;
            if (QApplication::activeModalWidget() == w)
                clica(w->cmdFechar);
        });
        QAction* a = m->item(QStringLiteral("mnuHorarios"));
        // A failed ASSERT leaves only this helper, not the test that called it; `f` is then never
        // run.
        ASSERT_TRUE(a && a->isEnabled());
        EXPECT_EQ(a->shortcut(), QKeySequence(QStringLiteral("Ctrl+H")));
        a->trigger();
        // Without this check a planner that never opened would let the test pass, since every
        // expectation in `f` would simply be skipped.
        EXPECT_TRUE(corrido);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
};

// Types the quantity into the kind's box and confirms it.
void entra(frmContador* w, int i, const QString& texto)
{
    // Focus and key presses only reach a box in the active window, and offscreen nothing else
    // makes the planner active.
    QApplication::setActiveWindow(w);
    Esperas::assenta();
    // The kind is chosen first because that brings its frame forward; a box in a hidden frame
    // could not take the focus that `substitui` types into. The same index `i` picks the button,
    // the box and the confirm button.
    clica(w->opt[i]);
    w->txtQuantidade[i]->setFocus();
    QCoreApplication::processEvents();
    substitui(texto);
    clica(w->cmdConfirma[i]);
}

TEST_F(WContadorTest, OpensWithTodaysSlotsAndNoKindChosen)
{
    noPlaneador([](frmContador* w) {
        EXPECT_EQ(w->windowTitle(), "Horário de Filmes,Repetições e Slides");
        // The three frames lie on the same rectangle, so until a kind is chosen all of them count
        // as visible, and the date and hour are filled in on each one.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(w->opt[i]->isChecked());
            EXPECT_TRUE(w->fraOpcao[i]->isVisible());
            EXPECT_EQ(w->fraOpcao[i]->geometry(), w->fraOpcao[0]->geometry());
            EXPECT_EQ(w->lblData[i]->text(), "09-06-2009");
            EXPECT_EQ(w->lblHora[i]->text(), "09:17");
        }
        EXPECT_EQ(w->Timer1->interval(), 1000);
        EXPECT_TRUE(w->Timer1->isActive());
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(w->ListView1->columnWidth(c), Desenho::px(1411));  // 1411 twips in the program's font
        const QStringList l = linhasLista(w->ListView1);
        ASSERT_EQ(l.size(), 25);
        EXPECT_EQ(l.first(), "08:30 08:50 0 0");
        EXPECT_TRUE(l.contains("14:30 14:50 0 0"));  // "Fim" one minute on
        EXPECT_EQ(w->cmdFechar->text(), "&Fechar (&5)");
    });
}

// "&Fechar (&5)" closes the planner with either key it shows.
TEST_F(WContadorTest, BothKeysOfFecharCloseIt)
{
    // The planner is opened afresh for each key, as the first key has already closed it.
    // `noPlaneador` then finds that the window is no longer the active modal one and skips its own
    // click on Fechar.
    for (Qt::Key k : {Qt::Key_F, Qt::Key_5}) {
        SCOPED_TRACE(k);
        noPlaneador([k](frmContador* w) {
            QApplication::setActiveWindow(w);
            Esperas::assenta();
            // The focus is put on the list so that the key has to work as a shortcut from
            // elsewhere in the window, not as a press on a focused button.
            w->ListView1->setFocus();
            tecla(k, Qt::AltModifier);
            EXPECT_EVENTUALLY(QApplication::activeModalWidget() != w);
        });
    }
}

TEST_F(WContadorTest, WithoutAConfigurationRowItOpensEmptyWithItsClockRunning)
{
    // Undoes what `SetUp` wrote, before the planner is opened and reads it.
    db().exec("delete from ConfiguraContadores");
    noPlaneador([this](frmContador* w) {
        // the clerk is told where the shifts are set, not the engine's error
        EXPECT_EQ(avisos(), QStringList{"Não existem Horários configurados! Preencha os turnos em Utilitários, "
                                        "Configuração de Horarios."});
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
        EXPECT_EQ(w->lblHora[0]->text(), "09:17");
        EXPECT_TRUE(w->Timer1->isActive());
    });
}

// The quantity typed, read whole as the clerk typed it: a count is a whole
// number (a fraction is refused, never cut), "," or "." before decimals of
// none; a text that only begins with a number is no quantity; a negative
// count passes (it takes units back).
TEST_F(WContadorTest, QuantitiesAreReadWholeAsTypedAndChecked)
{
    const QString invalida = QStringLiteral("Quantidade Inválida!");
    const QString inteira = invalida + "\nO número tem que ser inteiro, sem casas decimais.";
    const QString milhares =
        invalida + "\nEscreva o número sem separador de milhares, com \",\" ou \".\" só antes das casas decimais.";
    const QString letras = invalida + "\nO número não pode ter letras.";
    const QString expoente = invalida + "\nO número não pode ter expoente: escreva 1000 e não 1e3.";
    const QString outro = invalida + "\nO número só pode ter algarismos, o sinal \"-\" à frente e \",\" ou \".\" antes "
                                     "das casas decimais.";
    const QString agrupada = invalida + "\nUm \",\" ou \".\" seguido de três algarismos lê-se como separador de "
                                        "milhares, que a caixa não aceita: escreva 1000 para mil.";
    // One typed text and its outcome. An empty `aviso` means the quantity is accepted and `entra`
    // is the sum expected in the table; otherwise `aviso` is the exact message, and `entra` is not
    // looked at.
    struct Caso {
        QString texto;
        QString aviso;  // or what is stored
        int entra;
    };
    // The pairs show which message wins. "0,4x" has decimals and a letter and is told about the
    // letter; "1.000" has three digits after the point and is taken for grouping, while "1000.01"
    // has two and is refused as a fraction. "12,0" passes as 12, spaces around " 7 " are ignored,
    // and the limit lies between 1000 and 1001.
    const QList<Caso> casos{
        {"0,4", inteira, 0},  {"0.4", inteira, 0},       {"0,4x", letras, 0},        {"1e3", expoente, 0},
        {"-1", {}, -1},       {"1.234,5", milhares, 0},  {"", invalida + "\nA caixa não pode ficar vazia.", 0},
        {"7", {}, 7},         {"abc", letras, 0},        {"-0", invalida + "\nO número não pode ser 0.", 0},
        {" 7abc", letras, 0}, {"1-2", outro, 0},         {"1.000", agrupada, 0},     {"1,000", agrupada, 0},
        {"2.5", inteira, 0},  {"1000.01", inteira, 0},   {"1001", "O máximo de cada vez é 1000!", 0},
        {"1000", {}, 1000},   {"12,0", {}, 12},          {" 7 ", {}, 7},
    };
    noPlaneador([this, &casos](frmContador* w) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.texto.toStdString());
            // The table is emptied for each case, so the sum read below belongs to this text alone
            // and the count after a refusal must be 0.
            db().exec("delete from MovContador");
            prog->rec.clear();
            // Only an accepted quantity gets as far as the confirmation, so the answer is prepared
            // for those cases alone. A handler left waiting by a refused case could answer a later
            // dialog.
            if (c.aviso.isEmpty())
                quando<frmContadorConfirma>([](frmContadorConfirma* d) { clica(d->cmdConfirma); });
            entra(w, 0, c.texto);
            if (!c.aviso.isEmpty()) {
                // every character the clerk typed stays in the box
                EXPECT_EQ(avisos(), QStringList{c.aviso});
                EXPECT_EQ(foco(), w->txtQuantidade[0]);
                EXPECT_EQ(w->txtQuantidade[0]->text(), c.texto);
                EXPECT_EQ(db().scalar("select count(*) from MovContador").toInt(), 0);
            } else {
                EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
                // Box 0 is stored as Tipo '1'. The sum is compared, not a single row, because one
                // quantity may be split over several rows.
                EXPECT_EQ(db().scalar("select sum(Quantidade) from MovContador where Tipo = '1'").toInt(), c.entra);
            }
        }
    });
}

TEST_F(WContadorTest, AnEntryShowsItsReadyTimeAndIsStoredOnlyWhenConfirmed)
{
    // Five units are already in the 09:10 slot before the clerk enters ten more, so the new job
    // fills what is left of that slot and runs over into the next.
    movimento(Terca, "09:15", "1", 5);
    noPlaneador([this](frmContador* w) {
        const QString info = "O último entrou às 09:17 e  está pronto em 09-06-2009 às 10:15";
        // cancelled: nothing stored, the line written all the same, the list read again
        db().exec("insert into MovContador (DataEnquadrada, HoraEnquadrada, Tipo, Quantidade) values "
                  "('2009-06-09', '08:35', '1', 1)");
        // The row for 08:35 was inserted without the planner knowing, so its appearance in the
        // list shows that cancelling reads the table again. The count of 2 is this row and the one
        // from the start: the ten units were not stored.
        quando<frmContadorConfirma>([](frmContadorConfirma* d) { clica(d->cmdCancelar); });
        entra(w, 0, "10");
        EXPECT_EQ(db().scalar("select count(*) from MovContador").toInt(), 2);
        EXPECT_EQ(w->lblInfo->text(), info);
        EXPECT_TRUE(linhasLista(w->ListView1).contains("08:30 08:50 1 0"));
        EXPECT_TRUE(w->txtQuantidade[0]->text().isEmpty());
        // Takes the extra row out again, so that the counts below start from one row.
        db().exec("delete from MovContador where HoraEnquadrada = '08:35'");

        QString mostrado;
        quando<frmContadorConfirma>([&mostrado](frmContadorConfirma* d) {
            mostrado = d->lblInfo->text();
            EXPECT_EQ(d->windowTitle(), "Confirma?");
            d->cmdConfirma->setFocus();
            tecla(Qt::Key_Escape);  // Esc on "&1 - Confirma" goes nowhere
            EXPECT_TRUE(d->isVisible());
            clica(d->cmdConfirma);
        });
        entra(w, 0, "10");
        EXPECT_EQ(mostrado, "O Serviço está pronto em 09-06-2009 às 10:15");
        // One row was there and the job adds two. Of its ten units, three join the five at 09:10
        // and make 8, and the other seven go to 09:30.
        EXPECT_EQ(db().scalar("select count(*) from MovContador").toInt(), 3);
        const QStringList l = linhasLista(w->ListView1);
        EXPECT_TRUE(l.contains("09:10 09:30 8 0")) << l.join('|').toStdString();
        EXPECT_TRUE(l.contains("09:30 09:50 7 0")) << l.join('|').toStdString();
        EXPECT_EQ(w->lblInfo->text(), info);
        EXPECT_TRUE(w->txtQuantidade[0]->text().isEmpty());
        EXPECT_EQ(w->focusWidget(), w->optFilmes);
    });
}

TEST_F(WContadorTest, AJobWithNoSlotIsToldAndKeepsItsQuantity)
{
    // On each day the first shift starts at 16:00 and ends at 08:00, before its start, and the
    // second is blank, which leaves the films without a single slot.
    for (int dia = 1; dia <= 7; ++dia) {
        defineTurno("Filmes", 1, dia, "16:00", "08:00");
        defineTurno("Filmes", 2, dia, "", "");
    }
    noPlaneador([this](frmContador* w) {
        // It must be in place before the entry, as the refusal is expected to come before any
        // confirmation is asked for.
        SemDialogo sem;
        entra(w, 0, "5");
        EXPECT_FALSE(sem.visto);
        EXPECT_EQ(avisos(), QStringList{"Não existe horário disponível para este serviço!"});
        EXPECT_TRUE(w->lblInfo->text().isEmpty());
        EXPECT_EQ(w->txtQuantidade[0]->text(), "5");
        EXPECT_EQ(db().scalar("select count(*) from MovContador").toInt(), 0);
    });
}

TEST_F(WContadorTest, TheKindsShowTheirLineAndColumnsAndKeepTheSelectedRow)
{
    // Cuts the slides down to four rows, fewer than the films have, so that a selected row can
    // fall beyond the end when the kind changes.
    defineTurno("Slides", 1, 2, "10:00", "13:59");
    noPlaneador([](frmContador* w) {
        clica(w->optSlides);
        EXPECT_TRUE(w->fraOpcao[2]->isVisible());
        EXPECT_FALSE(w->fraOpcao[0]->isVisible());
        EXPECT_TRUE(w->ListView1->isColumnHidden(4));
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 4);
        EXPECT_TRUE(w->optSlides->styleSheet().contains("#ffff00"));
        EXPECT_TRUE(w->optFilmes->styleSheet().isEmpty());
        w->optSlides->setFocus();
        tecla(Qt::Key_Escape);  // Esc on a kind's button goes nowhere
        EXPECT_EQ(foco(), w->optSlides);

        clica(w->optFilmes);
        EXPECT_FALSE(w->ListView1->isColumnHidden(4));
        EXPECT_EQ(w->ListView1->columnWidth(3), Desenho::px(800));
        EXPECT_EQ(w->ListView1->columnWidth(4), Desenho::px(800));
        // Row 8 exists for the films but not among the four rows of the slides, so the selection
        // falls back to the last one, index 3, instead of being lost.
        clicaLinha(w->ListView1, 8);
        ASSERT_EQ(w->ListView1->indexOfTopLevelItem(w->ListView1->currentItem()), 8);
        clica(w->optSlides);
        EXPECT_EQ(w->ListView1->indexOfTopLevelItem(w->ListView1->currentItem()), 3);
        // Enter and Esc walk the controls; Esc in a quantity box goes back
        w->txtQuantidade[2]->setFocus();
        tecla(Qt::Key_Escape);
        EXPECT_NE(foco(), w->txtQuantidade[2]);
    });
}

// Ticks films, keeps "Limpar até" with the hour typed, and confirms.
void limpaFilmesAte(frmContadorLimpar* d, const QString& hora)
{
    // "Limpar até" is kept by leaving the option buttons alone, as it is already chosen when the
    // dialog opens. The hour is typed as bare digits, "1100", and Return is pressed in the box
    // before the confirmation is clicked.
    d->chkFilmes->setChecked(true);
    d->txtHora->setFocus();
    substitui(hora);
    tecla(Qt::Key_Return);
    clica(d->cmdConfirma);
}

TEST_F(WContadorTest, ClearingUpToACutOffMovesTheLaterJobsForward)
{
    movimentosDaLimpeza();
    noPlaneador([this](frmContador* w) {
        // The dialog's handler is set before the click on Limpar, since the dialog is answered
        // while that click is still being handled.
        quando<frmContadorLimpar>([](frmContadorLimpar* d) {
            EXPECT_EQ(d->windowTitle(), "Limpar Contadores");
            EXPECT_FALSE(d->chkFilmes->isChecked());
            EXPECT_FALSE(d->chkSlides->isChecked());
            EXPECT_TRUE(d->optLimpaAte->isChecked());
            EXPECT_EQ(d->edatData->Conteudo(), "09-06-2009");
            EXPECT_EQ(d->txtHora->text(), "11:05");
            limpaFilmesAte(d, "1100");
        });
        clica(w->cmdLimpar);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
        // Sorted because the order in which the rows come back is not what is tested. Each text is
        // date, hour, kind and quantity; the row of kind 3 at 10:20 stays although it is before
        // 11:00, as only the films were ticked.
        QStringList l = linhas();
        l.sort();
        EXPECT_EQ(l, (QStringList{"2009-06-09 10:20 3 3", "2009-06-09 11:05 1 8", "2009-06-09 11:25 2 4"}));
        // no kind chosen: the slides are listed
        EXPECT_EQ(w->ListView1->topLevelItemCount(), 6);
    });
}

TEST_F(WContadorTest, TheClearingDialogChecksItsChoicesAndCancelChangesNothing)
{
    movimento(Terca, "09:15", "1", 6);
    movimento(Terca, "10:20", "3", 3);
    const QStringList antes = linhas();
    noPlaneador([this, &antes](frmContador* w) {
        // Both refusals leave the dialog open, so a single handler goes through them in turn and
        // then cancels. The messages are cleared in between, so each check sees only its own.
        quando<frmContadorLimpar>([this](frmContadorLimpar* d) {
            clica(d->cmdConfirma);
            EXPECT_EQ(avisos(), QStringList{"Não seleccionou nada para eliminar!"});
            EXPECT_EQ(foco(), d->chkFilmes);
            tecla(Qt::Key_Escape);  // Esc on the first box goes nowhere
            EXPECT_EQ(foco(), d->chkFilmes);
            prog->rec.clear();
            d->chkSlides->setChecked(true);
            d->txtHora->clear();
            clica(d->cmdConfirma);
            EXPECT_EQ(avisos(), QStringList{"Tem que Seleccionar uma Data e Hora!"});
            clica(d->cmdCancelar);
        });
        clica(w->cmdLimpar);
        EXPECT_EQ(linhas(), antes);

        // everything: the empty boxes do not matter
        prog->rec.clear();
        // A second dialog needs a second handler. The hour is emptied as in the refused attempt
        // above, but with "Limpa tudo" chosen the confirmation goes through, and only the slides
        // go: the film job of 09:15 remains.
        quando<frmContadorLimpar>([](frmContadorLimpar* d) {
            d->chkSlides->setChecked(true);
            d->txtHora->clear();
            escolhe(d->optLimpatudo);
            EXPECT_FALSE(d->txtHora->isEnabled());
            EXPECT_FALSE(d->edatData->isEnabled());
            clica(d->cmdConfirma);
        });
        clica(w->cmdLimpar);
        EXPECT_TRUE(avisos().isEmpty()) << avisos().join('|').toStdString();
        EXPECT_EQ(linhas(), QStringList{"2009-06-09 09:15 1 6"});
    });
}

// The planner over a temporary database, for the failure sweep of the clearing.
class CenaContador {
public:
    // The configuration and the jobs are written before the planner is created, so it opens on
    // them. It is shown directly, without the main window or its menu, and the pending events are
    // handled so that it is ready for clicks.
    CenaContador()
    {
        gravaConfiguracao();
        movimentosDaLimpeza();
        w = new frmContador;
        w->show();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
    ~CenaContador()
    {
        // If the window has already been destroyed the pointer is null, and deleting null does
        // nothing.
        delete w.data();
        Relogio::define({});
    }
    // The photograph takes in only the table that the clearing changes; two of them being equal
    // means the clearing left no trace.
    static QStringList dados() { return fotografia({QStringLiteral("MovContador")}); }
    void limpa()
    {
        // Runs once for each statement made to fail, always with the same choices: films, up to
        // 11:00.
        quando<frmContadorLimpar>([](frmContadorLimpar* d) { limpaFilmesAte(d, "1100"); });
        clica(w->cmdLimpar);
    }
    QPointer<frmContador> w;
};

TEST(FalhaPassoContador, AClearingFailingAtEachStatementLeavesTheRowsAndKeepsTheDialogsChoices)
{
    // The sweep is given four functions: one builds a fresh scene, one runs the clearing, one
    // checks a run without failure, which must give no message, and one checks each run in which a
    // statement failed.
    EmCadaPasso<CenaContador>(
        [] { return std::make_unique<CenaContador>(); }, [](CenaContador& c) { c.limpa(); },
        [](CenaContador&, MsgRecorder& rec) { EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString(); },
        [](CenaContador& c, const Passo& p) {
            // Rows that differ from those before mean that the clearing had already been stored
            // when the failure came, so the checks for a clearing undone do not apply. If they are
            // equal, the clerk must have been told.
            if (p.depois != p.antes)
                return;  // stored whole; a read after it failed
            EXPECT_FALSE(p.rec.msgs.isEmpty());
            // the dialog comes back with the choices last made
            bool marcado = false;
            // Opens the dialog a second time and cancels it, so looking at it changes no rows. The
            // films box is unticked when the dialog is first opened, so finding it ticked here
            // shows that the choice from the failed attempt was kept.
            quando<frmContadorLimpar>([&marcado](frmContadorLimpar* d) {
                marcado = d->chkFilmes->isChecked();
                clica(d->cmdCancelar);
            });
            clica(c.w->cmdLimpar);
            EXPECT_TRUE(marcado);
        },
        60);
}

}
