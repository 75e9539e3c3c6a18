// The telephone follow-up windows as the clerk uses them: the list from its
// menu item, the history dialog with its calendar, deletion and printing, and
// the reasons' list and dialog.
#include "common/Alert.h"
#include "common/Inteiro.h"
#include "frames/Frames.h"
#include "frames/WTelefonemas.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QMdiArea>
#include <QAction>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

using namespace Escriturario;
using namespace Molduras;

namespace {

// Fixture for the dialogs run on their own. Order 1 has a total and no Insistencia, order 2 has
// one two days after the fixed clock. Tests that need reasons insert them, because
// ConfiguraTelefMold is expected to start empty.
class WTelefonemasTest : public DbTest {
protected:
    void SetUp() override
    {
        // Today is fixed at 10 March 2026, and the dates expected below are worked out from it.
        Relogio::define(QDateTime(QDate(2026, 3, 10), QTime(9, 15)));
        sessao().NomeUtilizador = QStringLiteral("SUPERVISOR");
        db().exec("insert into molduras (numero, data, cliente, nomecli, situacao, total) values (1, '2026-03-01', '1', 'ANA', 'P', 98765.4)");
        db().exec("insert into molduras (numero, data, cliente, situacao, Insistencia) values (2, '2026-03-01', '1', 'P', '2026-03-12')");
    }
    void TearDown() override
    {
        // The clock and the alert state outlive the fixture object, so both are put back here;
        // otherwise the next test would run on 10 March.
        Relogio::define({});
        Alert::limpaTeste();
    }
};

TEST_F(WTelefonemasTest, TheTotalReadsWithCommaThousandsAndTheFreeTextClearsTheDay)
{
    frmTelefMoldIns d;
    // The steps are handed over before ShowForm is called and run while the dialog is open. They
    // must end by closing it, here with reject, or ShowForm would not return.
    quando(d, [&] {
        // The 98765.4 given to ShowForm is grouped with a dot and padded to two decimals after a
        // comma.
        EXPECT_EQ(d.lblTotal->text(), "98.765,40 €");
        EXPECT_FALSE(d.Mes1->temDia());
        d.txtTexto->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClicks(d.txtTexto, "LIGOU");
        EXPECT_TRUE(d.Mes1->isEnabled());
        d.Mes1->escolhe(QDate(2026, 3, 12));
        // One more typed character is enough to drop the 12 March just chosen.
        QTest::keyClicks(d.txtTexto, "!");
        EXPECT_FALSE(d.Mes1->temDia());
        // emptied and left: today, the calendar disabled
        d.txtTexto->clear();
        // Leaving the empty box is what brings today back, so the focus really moves, and the
        // events are processed before the calendar is read.
        d.cmdImprimir->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_TRUE(d.Mes1->temDia());
        EXPECT_EQ(d.Mes1->dia(), QDate(2026, 3, 10));
        EXPECT_FALSE(d.Mes1->isEnabled());
        d.reject();
    });
    d.ShowForm(1, "2026-03-01", "", "ANA", "", Currency::fromDouble(98765.4));
    frmTelefMoldIns zero;
    quando(zero, [&] {
        EXPECT_EQ(zero.lblTotal->text(), "0,00 €");
        zero.reject();
    });
    zero.ShowForm(1, "2026-03-01", "", "ANA", "", Currency());
}

TEST_F(WTelefonemasTest, RegisteringNeedsAReasonOrTheDefaultRowAndDeletingNeedsTheSupervisor)
{
    frmTelefMoldIns d;
    quando(d, [&] {
        d.txtTexto->setFocus();
        QCoreApplication::processEvents();
        d.cmdImprimir->setFocus(Qt::TabFocusReason);  // left empty: today
        QCoreApplication::processEvents();
        // Empty text with today's date asks for a reason to pick, and the table has none.
        clica(d.cmdRegistar);
        EXPECT_EQ(rec.textos(), QStringList{"Não existe nenhum Motivo para Seleccionar !"});
        rec.clear();
        d.txtTexto->setText("LIGOU");
        // The day is set after the text, since typing in the box clears a chosen day.
        d.Mes1->escolhe(QDate(2026, 3, 10));
        clica(d.cmdRegistar);
        EXPECT_EQ(rec.textos(), QStringList{"Não existe o Motivo por defeito (sem descrição) !"});
        d.reject();
    });
    d.ShowForm(1, "2026-03-01", "", "ANA", "", Currency());
    // Neither refused attempt left a history row.
    EXPECT_EQ(db().scalar("select count(*) from HistTelefMold").toInt(), 0);

    // The default reason is the row with an empty description; Dias is stored as two-digit text,
    // so '04' means four days.
    db().exec("insert into ConfiguraTelefMold (Descricao, Dias) values ('', '04'), ('NAO ATENDE', '01')");
    frmTelefMoldIns e;
    quando(e, [&] {
        e.txtTexto->setText("LIGOU");
        e.Mes1->escolhe(QDate(2026, 3, 10));
        clica(e.cmdRegistar);
    });
    e.ShowForm(1, "2026-03-01", "", "ANA", "", Currency());
    // 10 March plus the default row's 4 days gives 14 March, both returned by the dialog and
    // stored in the order. The chosen day is also today, so this does not tell which of the two
    // the days are counted from.
    EXPECT_EQ(e.registada(), QDate(2026, 3, 14));
    EXPECT_EQ(db().scalar("select Insistencia from molduras where numero = 1").toString(), "2026-03-14");

    for (const char* nome : {"JOANA", "NORTIK"}) {
        // The user is set before the dialog is built, because the button is checked straight after
        // construction, without ShowForm.
        sessao().NomeUtilizador = QString::fromLatin1(nome);
        frmTelefMoldIns f;
        EXPECT_FALSE(f.cmdEliminar->isEnabled()) << nome;
    }
}

TEST_F(WTelefonemasTest, FortyNotesPrintOnThreePagesEachWithItsHeader)
{
    // The times run from 10:00 to 10:39, padded to two digits, so each note has its own and they
    // sort correctly as text.
    for (int i = 0; i < 40; ++i)
        db().exec("insert into HistTelefMold (Numero, Data, Hora, Descricao, Insistencia) values (1, '2026-03-01', ?, 'X', '')",
                  {QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0'))});
    // The recorder has to exist before the print button is clicked, as the pages are read from it
    // afterwards.
    GravadorImpressao g;
    frmTelefMoldIns d;
    quando(d, [&] {
        clica(d.cmdImprimir);
        d.reject();
    });
    d.ShowForm(1, "2026-03-01", "", "ANA", "", Currency());
    EXPECT_EQ(g.paginas, 3);
    for (int p = 1; p <= 3; ++p) {
        const QStringList t = g.textos(p);
        // 18 + 18 + 4 makes the 40 notes, so none is lost or repeated at a page break.
        EXPECT_EQ(t.count("X"), p < 3 ? 18 : 4);
        EXPECT_TRUE(t.contains(QStringLiteral("Pag. :%1").arg(p)));
    }
}

TEST_F(WTelefonemasTest, TheReasonsListStoresTheirDaysAndACancelChangesNothing)
{
    frmConfiguraTelefMold w;
    struct Resposta {
        bool ok;
        int dias;
        QString descricao;
    };
    // One answer for each opening of the dialog, in order: three for Adicionar, the last for
    // Alterar. A further opening would call takeFirst on an empty list.
    QList<Resposta> respostas = {{true, 7, "NAO ATENDE"}, {true, 250, "VOLTA"}, {false, 9, "X"}, {true, 0, ""}};
    // Stands in for the reason dialog. It writes the values even when it returns false, so the
    // cancelled 9 shows that the list goes by the result alone.
    w.pedeMotivo = [&](int& dias, QString& descricao) {
        const Resposta r = respostas.takeFirst();
        dias = r.dias;
        descricao = r.descricao;
        return r.ok;
    };
    clica(w.cmdAdicionar);
    clica(w.cmdAdicionar);
    clica(w.cmdAdicionar);
    // 7 is padded to "07" while 250 keeps its three digits; the order is that of text.
    EXPECT_EQ(linhasTexto("select Dias from ConfiguraTelefMold order by Dias"), (QStringList{"07", "250"}));
    clicaLinha(w.dbgFeriados, 0);
    clica(w.cmdAlterar);  // to an empty description: a default row, "00"
    clica(w.cmdRefresh);
    EXPECT_EQ(w.dbgFeriados->model()->index(0, 1).data().toString(), "00");
    EXPECT_EQ(DiasPorDefeito(), 0);
    // Two reasons were stored, so deleting one leaves one.
    clica(w.cmdEliminar);
    EXPECT_EQ(motivos(true).size(), 1);
}

}

namespace {

// The list opened with Ctrl+T inside the main window.
TEST(WTelefonemasMenu, CtrlTListsTheOrdersDueAndTheCompleteListOnChoice)
{
    Programa prog;
    AWMain* m = entra(prog, registaJanelasMolduras);
    ASSERT_TRUE(m);
    Relogio::define(QDateTime(QDate(2026, 3, 10), QTime(9, 15)));
    db().exec("insert into molduras (numero, data, cliente, situacao, Insistencia) values "
              "(1, '2026-03-01', '1', 'P', '2026-03-12'), (2, '2026-03-01', '1', 'P', NULL)");
    EXPECT_EQ(m->item("mnuTelef")->shortcut(), QKeySequence("Ctrl+T"));
    QMdiSubWindow* sub = abreDoMenu(m, "mnuTelef");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<frmTelefMold*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Histórico de Talões de Molduras");
    // Order 1 is to be called on 12 March, still ahead of today, so it is left out; order 2 has no
    // date and counts as due.
    ASSERT_EQ(w->linhas().size(), 1);
    EXPECT_EQ(w->linhas().at(0).numero, 2);
    escolhe(w->optCompleto);
    EXPECT_EQ(w->linhas().size(), 2);
    // Order 1 comes second in the complete list, its stored 2026-03-12 shown day first.
    EXPECT_EQ(w->DBGrid1->model()->index(1, 6).data().toString(), "12-03-2026");
    EXPECT_TRUE(w->Timer1->isActive());
    // In milliseconds, about 65.5 seconds.
    EXPECT_EQ(w->Timer1->interval(), 65535);

    // nothing to call: Editar opens nothing
    db().exec("delete from molduras");
    // The refresh makes the open list notice that its rows are gone before Editar is tried.
    clica(w->cmdRefresh);
    clica(w->cmdEditar);
    EXPECT_FALSE(QApplication::activeModalWidget());
    EXPECT_TRUE(fechaFilha(sub));
    // This test does not use the fixture, so it puts the clock back itself.
    Relogio::define({});
}

TEST_F(WTelefonemasTest, TheReasonDialogGivesBackItsValuesAndOnlyOkAnswersTrue)
{
    frmConfiguraTelefMoldIns d;
    int dias = 5;
    QString descricao = "OCUPADO";
    quando(d, [&] {
        EXPECT_EQ(d.txtDescricao->text(), "OCUPADO");
        d.txtDescricao->setText("LIGAR");
        d.close();  // the close box
    });
    // False, yet descricao already holds the text typed before closing; dias stays 5 because that
    // field was not touched.
    EXPECT_FALSE(d.ShowForm(dias, descricao));
    EXPECT_EQ(dias, 5);
    frmConfiguraTelefMoldIns e;
    quando(e, [&] {
        e.eintDias->setValor(Currency::fromInt(12));
        clica(e.cmdOK);
    });
    // the values on screen come back either way; the caller keeps them only for "&OK"
    EXPECT_EQ(descricao, "LIGAR");
    // This dialog starts from the 5 and "LIGAR" left by the first one and changes only the days,
    // hence 12 with the same description.
    EXPECT_TRUE(e.ShowForm(dias, descricao));
    EXPECT_EQ(dias, 12);
    EXPECT_EQ(descricao, "LIGAR");
}

}
