// The card-period window and the history window the way a clerk uses them:
// the whole program logged in, the window opened from its menu item,
// offscreen, with keys, typed dates and clicks, checking what was stored.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/PaginaModel.h"
#include "common/Valor.h"
#include "platform/Relogio.h"
#include "reports/cash/Cartao.h"
#include "reports/cash/WMovCartao1.h"
#include "reports/cash/frmVHist.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "CartaoFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace Escriturario;
using namespace CartaoFixture;

namespace {

// Each test gets the whole program running with a fixed clock. The window under test is opened by
// abre and closed by fecha, which keep sub and w in step.
class WMovCartao1Test : public ComPrograma {
protected:
    void SetUp() override
    {
        // The clock is set before the program starts, because the window takes its proposed dates
        // from today: 01-03-2026 and 12-03-2026.
        Relogio::define(QDateTime(QDate(2026, 3, 12), QTime(10, 0)));
        // A fatal assertion inside a helper only leaves that helper. This wrapper stops the setup
        // as well, so no test goes on with a half-started program.
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasCartao));
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        // The window is closed while the program still exists, then the program goes, and the
        // fixed clock is lifted last.
        fecha();
        Alert::limpaTeste();
        prog.reset();
        Relogio::define({});
    }
    void abre()
    {
        // On the first call sub is still null, so fechaFilha has to accept a null pointer.
        fecha();
        prog->rec.clear();
        sub = abreDoMenu(m, "movcarthist");
        ASSERT_TRUE(sub) << "notices told: " << prog->rec.textos().join(QStringLiteral(" | ")).toStdString();
        w = qobject_cast<WMovCartao1*>(sub->widget());
        ASSERT_TRUE(w);
    }
    void fecha()
    {
        fechaFilha(sub);
        // Both pointers refer to a window that is gone after closing; clearing them keeps a later
        // fecha from touching it.
        sub = nullptr;
        w = nullptr;
    }
    // Read from the table and not from the window, because the point is what closing the window
    // has stored.
    double deduzirGuardado() { return db().scalar("select valor from wcartao.config").toDouble(); }

    QMdiSubWindow* sub = nullptr;
    WMovCartao1* w = nullptr;
};

// The rows the history grid shows: "datai cartao saldo".
QStringList grelha(const frmVHist& h)
{
    QStringList out;
    const PaginaModel* mo = h.modelo();
    for (int r = 0; r < mo->rowCount(); ++r)
        out << mo->texto(r, 0) + " " + mo->texto(r, 1) + " " + mo->texto(r, 6);
    return out;
}

}

TEST_F(WMovCartao1Test, OpensWithThisMonthAndTheStoredAmountAndKeepsTheAmountTypedWhenClosed)
{
    deduzir(25);
    ASSERT_NO_FATAL_FAILURE(abre());
    EXPECT_EQ(w->windowTitle(), "Movimentos de Cartão");
    EXPECT_EQ(w->DataIni->Conteudo(), "01-03-2026");
    // On opening, the end date is today and not the last day of the month. The last day is
    // proposed only when the start date is left.
    EXPECT_EQ(w->DataFim->Conteudo(), "12-03-2026");
    EXPECT_EQ(w->evalValor->valor(), Currency::fromInt(25));
    EXPECT_EQ(w->Frame1->title(), "Data Inicial");
    EXPECT_EQ(w->Frame2->title(), "Data Final");
    EXPECT_EQ(w->Frame3->title(), "Valor a Deduzir");
    EXPECT_EQ(w->Command1->text(), "Processar Listagem");
    EXPECT_EQ(w->Command2->text(), "Ver Histórico");
    EXPECT_EQ(w->Fechar->text(), "Cancela&r");

    // one instance
    m->item("movcarthist")->trigger();
    EXPECT_TRUE(janelaAssente(m));
    int abertas = 0;
    for (QMdiSubWindow* s : m->mdi()->subWindowList())
        abertas += qobject_cast<WMovCartao1*>(s->widget()) ? 1 : 0;
    EXPECT_EQ(abertas, 1);

    // typed, not processed, closed with "Cancela&r": stored; reopened: shown
    digita(w->evalValor, "17.35");
    // Alt+R is the shortcut given by the "&r" in the button's caption.
    tecla(Qt::Key_R, Qt::AltModifier);
    // The window closes through the event loop, so the check waits for it instead of looking once.
    EXPECT_EVENTUALLY(m->mdi()->subWindowList().isEmpty());
    // The window closed itself, so fecha did not clear this pointer. Left as it was, abre would
    // try to close a window that no longer exists.
    sub = nullptr;
    EXPECT_DOUBLE_EQ(deduzirGuardado(), 17.35);
    ASSERT_NO_FATAL_FAILURE(abre());
    EXPECT_EQ(w->evalValor->valor(), Currency::fromDouble(17.35));

    // closed by its frame: stored too
    digita(w->evalValor, "3");
    fecha();
    EXPECT_DOUBLE_EQ(deduzirGuardado(), 3);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
}

TEST_F(WMovCartao1Test, ACardFileWithoutItsConfigRowIsReportedAndNoWindowOpens)
{
    // The window needs the stored amount to open. Without the row the error becomes one message,
    // and no empty window is left behind.
    db().exec("delete from wcartao.config");
    m->item("movcarthist")->trigger();
    Esperas::assenta();
    EXPECT_TRUE(m->mdi()->subWindowList().isEmpty());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Não existe registo actual.");
}

TEST_F(WMovCartao1Test, LeavingTheStartDateProposesTheLastDayOfItsMonth)
{
    ASSERT_NO_FATAL_FAILURE(abre());
    // An empty start date empties the end date too, instead of leaving the previous proposal
    // standing.
    const QList<std::pair<QString, QString>> casos = {
        {"07-02-2028", "29-02-2028"}, {"20-11-2025", "30-11-2025"}, {"03-12-2026", "31-12-2026"},
        {"30-04-2027", "30-04-2027"}, {"", ""}};
    for (const auto& [ini, fim] : casos) {
        SCOPED_TRACE(ini.toStdString());
        digita(w->DataIni, ini);
        tecla(Qt::Key_Return);
        EXPECT_TRUE(temFoco(w->DataFim));
        EXPECT_EQ(w->DataFim->Conteudo(), fim);
    }
    // the end date stays free to change; Esc walks back
    digita(w->DataIni, "01-05-2026");
    tecla(Qt::Key_Return);
    // Return has moved the focus to the end date, so this replaces the proposed 31-05-2026.
    // Leaving the field must not bring the proposal back.
    substitui("20-05-2026");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->DataFim->Conteudo(), "20-05-2026");
    w->DataFim->Text1->setFocus();
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(temFoco(w->DataIni));
}

TEST_F(WMovCartao1Test, ProcessingFromTheWindowStoresThePeriodWithTheAmountShown)
{
    cliente("00000001", "ANA", "111");
    // The sale carries the short code "1" and still has to reach customer 00000001. The purchases
    // of 40 cover the 30, which leaves a balance of 10.00.
    linha("FR", "2026-02-03", "1", 40, 1);
    ASSERT_NO_FATAL_FAILURE(abre());
    digita(w->DataIni, "01-02-2026");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->DataFim->Conteudo(), "28-02-2026");
    // Typed but not yet stored, so the run must take the amount from the window and not from the
    // config row.
    digita(w->evalValor, "30");
    Alert::respostasDeTeste({1});
    clica(w->Command1);
    EXPECT_EQ(resultados("2026-02-01"), QStringList{"111 00000001 ANA 40.00 40.00 30.00 10.00"});
    EXPECT_EQ(prog->rec.textos(), QStringList{"Processamento Efectuado com sucesso!\nForam processados 1 Clientes,"});

    // a start not on day 1: the notice, the focus back in the start date
    prog->rec.clear();
    digita(w->DataIni, "02-02-2026");
    // The focus is moved away from the start date first; finding it there afterwards shows that
    // the refusal put it back.
    w->Command1->setFocus();
    Alert::respostasDeTeste({1});
    clica(w->Command1);
    EXPECT_EQ(prog->rec.textos(), QStringList{"O dia da data inicial , tem que ser o primeiro do mês "});
    EXPECT_TRUE(temFoco(w->DataIni));
}

TEST_F(WMovCartao1Test, TheHistoryOpensModallyMaximisedOverTheWindow)
{
    periodo("1", "2026-03-01", "2026-03-31", 1, "B");
    ASSERT_NO_FATAL_FAILURE(abre());
    QPointer<frmVHist> visto;
    bool maximizada = false;
    // Registered before the click, because a modal window holds the click until it is closed. The
    // function checks the history and closes it itself; without that the test would not come back
    // from the click.
    quando<frmVHist>([&](frmVHist* h) {
        visto = h;
        maximizada = visto->isMaximized();
        EXPECT_EQ(visto->windowTitle(), "Histórico de Movimentos de Cartão");
        EXPECT_EQ(grelha(*visto), QStringList{"2026-03-01 B 1,00"});
        clica(visto->cmdFechar);
    });
    clica(w->Command2);
    EXPECT_TRUE(maximizada);
    // The QPointer turns null when its object is destroyed, so this shows that closing the history
    // also freed it.
    EXPECT_FALSE(visto);
}

TEST_F(WMovCartao1Test, TheHistoryFiltersAndDeletesAMonthOfOneYear)
{
    periodo("1", "2026-03-01", "2026-03-31", 1234.5, "B");
    periodo("2", "2026-03-01", "2026-03-31", 2, "A");
    periodo("3", "2025-03-01", "2025-03-31", 3, "C");
    periodo("4", "2026-04-01", "2026-04-30", 4, "D");
    periodo("5", "2025-03-01", "2025-03-31", 5, "A");
    ASSERT_NO_FATAL_FAILURE(abre());
    // Built directly on w and shown without being modal, so the test can click in it step by step.
    // As a local it is destroyed before TearDown closes w.
    frmVHist h(w);
    h.show();
    EXPECT_EQ(grelha(h).size(), 5);
    EXPECT_EQ(h.modelo()->texto(0, 3), "0,00");
    EXPECT_EQ(h.modelo()->texto(0, 6), "1.234,50");

    clica(h.Command2);  // "Ver Tudo": by start, then card
    EXPECT_EQ(grelha(h), (QStringList{"2025-03-01 A 5,00", "2025-03-01 C 3,00", "2026-03-01 A 2,00",
                                      "2026-03-01 B 1.234,50", "2026-04-01 D 4,00"}));

    // Row 2 of the full list is card A of March 2026. The filter takes its month and year from the
    // selected row, so the March 2025 rows drop out.
    clicaLinha(h.DBGrid1, 2);
    clica(h.Command1);  // only March 2026, by card
    EXPECT_EQ(grelha(h), (QStringList{"2026-03-01 A 2,00", "2026-03-01 B 1.234,50"}));

    // declined: everything stays
    Alert::respostasDeTeste({0});
    clica(h.cmdEliminar);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Eliminar");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a Eliminação ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confirma");
    // The question was asked and declined, so all five rows are still there.
    EXPECT_EQ(contaPeriodos(), 5);

    // confirmed: March 2026 alone goes; the filtered grid is run again
    Alert::respostasDeTeste({1});
    clica(h.cmdEliminar);
    EXPECT_TRUE(grelha(h).isEmpty());
    // Five rows less the two of March 2026. The check that follows confirms that both rows of
    // March 2025 survived.
    EXPECT_EQ(contaPeriodos(), 3);
    EXPECT_EQ(db().scalar("select count(*) from wcartao.movcartao where datai = '2025-03-01'").toInt(), 2);

    // an empty grid: the filter does nothing, the delete reports and asks nothing
    Alert::limpaTeste();
    // A confirmation is waiting on purpose: if the delete did go ahead on an empty grid, it would
    // be carried out and the count of 3 below would fail.
    Alert::respostasDeTeste({1});
    clica(h.Command1);
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    clica(h.cmdEliminar);
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Não existe registo actual.");
    EXPECT_EQ(contaPeriodos(), 3);

    // Showing everything again also recovers from the empty grid, and lists the three rows left by
    // start date and then card.
    clica(h.Command2);
    EXPECT_EQ(grelha(h), (QStringList{"2025-03-01 A 5,00", "2025-03-01 C 3,00", "2026-04-01 D 4,00"}));
}
