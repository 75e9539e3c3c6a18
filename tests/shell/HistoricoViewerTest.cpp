/*
 * Exercises the history viewer from filter texts to printed pages, against rows put in the History
 * table for each test. A ConsultaHistorico describes filter and order, mostraHistorico loads it
 * into a PaginaModel, and WHistory shows that model in its grid and prints it. The model reads one
 * page at a time, so code that needs the full result must keep calling fetchMore. Printing is
 * observed through a recorder or a failing printer that stands in for the output. Several tests
 * share the session, the active window and a second connection to the same data.
 */
#include "common/Janelas.h"
#include "common/PaginaModel.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/Papel.h"
#include "janelas/WPesqTabelas.h"
#include "shell/AWMain.h"
#include "shell/ConsultaHistorico.h"
#include "shell/Utilitarios.h"
#include "shell/WHistory.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {
void addRow(const QString& user, const QString& text, const QString& when, const QString& name = "ANA",
            const QString& action = "Criação")
{
    // The binding order is not the parameter order: name and time go in before the text. All five
    // are bound, so a user code such as 1' is stored as typed.
    db().exec("insert into History (utilizador, Nome, datahora, observa, Accao) values (?, ?, ?, ?, ?)",
              {user, name, when, text, action});
}

// Gives only the rows the model has read so far, because rowCount grows with each fetchMore. The
// other overload reads to the end first.
QStringList texts(const PaginaModel* m)
{
    QStringList out;
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->texto(r, ColunaHistorico::Observa);
    return out;
}

// Every row of the query, as the grid reads them to the end.
QStringList texts(const ConsultaHistorico& c)
{
    PaginaModel m;
    mostraHistorico(m, c);
    while (m.canFetchMore({}))
        m.fetchMore({});
    return texts(&m);
}

// Lets a test prove that viewing, filtering and printing left the table as it was, or count what
// another station added.
int historyRows() { return db().scalar("select count(*) from History").toInt(); }

class HistoricoViewerTest : public DbTest {
protected:
    void SetUp() override
    {
        // The times sit on both edges of 3 February: its first and last second, the last second of
        // the day before and the first of the day after. A day filter that is one second off at
        // either end changes the result.
        addRow("01", "Cri.Ficheiro Clientes", "2004-02-03 00:00:00");
        addRow("05", "Alt.Ficheiro Clientes", "2004-02-03 23:59:59");
        addRow("05", "Lançamento FC  0000000007", "2004-02-04 00:00:00");
        addRow("05", "Nota d'O'Brien 50%", "2004-02-02 23:59:59");
        addRow("1'", "Eli.Tab. KIT", "2004-02-03 10:00:00");
    }
};
}

TEST(ConsultaHistorico, TypedPatternsAndCodes)
{
    const struct {
        const char *in, *out;
    } like[] = {{"Cli", "Cli"}, {"0*", "0%"}, {"?5", "_5"}, {"50%", "50\\%"}, {"a_b\\", "a\\_b\\\\"}, {"d'O", "d'O"}};
    for (const auto& c : like)
        EXPECT_EQ(PadraoLike(c.in), c.out) << c.in;
    // Only a lone digit gains a leading zero, after blanks are dropped: " 7" gives 07. Two digits,
    // letters, the empty text and 1' come back unchanged.
    const struct {
        const char *in, *out;
    } codes[] = {{"5", "05"}, {" 7", "07"}, {"12", "12"}, {"ab", "ab"}, {"", ""}, {"1'", "1'"}};
    for (const auto& c : codes)
        EXPECT_EQ(formataCodigoUtilizador(c.in), c.out) << c.in;
}

TEST_F(HistoricoViewerTest, FiltersAreBoundValues)
{
    using C = ConsultaHistorico;
    // Fields holding only blanks count as empty. The next check uses a date in the right form that
    // no calendar has.
    EXPECT_EQ(C::validaFiltro({"  ", " ", ""}), "Não preencheu qualquer filtro !");
    EXPECT_EQ(C::validaFiltro({"", "", "31-02-2004"}), "Data Inválida !");
    // A quote, a percent sign or a quote in the user code are only text.
    EXPECT_EQ(texts(C::filtrada({"", "d'O'B", ""})), QStringList{"Nota d'O'Brien 50%"});
    // Were the percent sign a wildcard, the invoice text with its zeros would match too; only the
    // note containing 50% may.
    EXPECT_EQ(texts(C::filtrada({"", "0%", ""})), QStringList{"Nota d'O'Brien 50%"});
    EXPECT_EQ(texts(C::filtrada({"1'", "", ""})), QStringList{"Eli.Tab. KIT"});
    // The text is sought anywhere in the row and without regard to case, so cli finds Clientes.
    EXPECT_EQ(texts(C::filtrada({"", "cli", ""})), (QStringList{"Alt.Ficheiro Clientes", "Cri.Ficheiro Clientes"}));
    EXPECT_EQ(texts(C::filtrada({"", "TODOS", "03-02-2004"})).size(), 3);
    // The whole calendar day, from midnight to the last second.
    EXPECT_EQ(texts(C::filtrada({"", "", "3-2-2004"})),
              (QStringList{"Alt.Ficheiro Clientes", "Cri.Ficheiro Clientes", "Eli.Tab. KIT"}));
    // The three together.
    EXPECT_EQ(texts(C::filtrada({"05", "Clientes", "03-02-2004"})), QStringList{"Alt.Ficheiro Clientes"});
    // In the user field the star is a wildcard: 01 once and 05 three times match, 1' does not.
    EXPECT_EQ(texts(C::filtrada({"0*", "", ""})).size(), 4);
    EXPECT_EQ(historyRows(), 5);
}

TEST_F(HistoricoViewerTest, WindowOpensByTextAndTodosByTime)
{
    WHistory w;
    w.show();
    EXPECT_EQ(texts(w.modelo()), (QStringList{"Alt.Ficheiro Clientes", "Cri.Ficheiro Clientes", "Eli.Tab. KIT",
                                               "Lançamento FC  0000000007", "Nota d'O'Brien 50%"}));
    // Columns count from zero, so 3 is the action and 4 the date and time, shown day first
    // although stored year first.
    EXPECT_EQ(w.DBGrid1->model()->headerData(3, Qt::Horizontal).toString(), "Acção");
    EXPECT_EQ(w.DBGrid1->model()->index(0, 4).data().toString(), "03-02-2004 23:59:59");
    EXPECT_TRUE(w.DBGrid1->editTriggers() == QAbstractItemView::NoEditTriggers);
    // Command2 must ignore whatever the fields hold. With these filters applied only one row would
    // remain; instead the rows run from the earliest, on the 2nd, to the latest, on the 4th. The
    // click empties user and date but keeps the text.
    w.l_util->setText("05");
    w.L_data->setText("03-02-2004");
    w.l_combo->setText("Cli");
    w.Command2->click();
    EXPECT_EQ(texts(w.modelo()).first(), "Nota d'O'Brien 50%");
    EXPECT_EQ(texts(w.modelo()).last(), "Lançamento FC  0000000007");
    EXPECT_EQ(w.l_util->text(), "");
    EXPECT_EQ(w.L_data->text(), "");
    EXPECT_EQ(w.l_combo->text(), "Cli");
}

TEST_F(HistoricoViewerTest, FieldsAreRewrittenOnLeavingAndFiltered)
{
    WHistory w;
    w.show();
    // Focus moves only inside the active window, and the rewriting of the fields hangs on focus
    // leaving them.
    QApplication::setActiveWindow(&w);
    w.Command3->click();
    EXPECT_EQ(rec.textos(), QStringList{"Não preencheu qualquer filtro !"});
    // Emptied so that the later check sees the date notice alone.
    rec.clear();

    w.l_util->setFocus();
    QTest::keyClicks(w.l_util, "5");
    QTest::keyClick(w.l_util, Qt::Key_Tab);
    EXPECT_EQ(w.l_util->text(), "05");

    w.L_data->setFocus();
    QTest::keyClicks(w.L_data, "31-2-2004");
    QTest::keyClick(w.L_data, Qt::Key_Tab);
    EXPECT_EQ(rec.textos(), QStringList{"Data Inválida !"});
    // A refused date is wiped and the focus stays in its field, which is why the next keys are
    // typed without setting the focus again.
    EXPECT_EQ(w.L_data->text(), "");
    EXPECT_EQ(QApplication::focusWidget(), w.L_data);

    QTest::keyClicks(w.L_data, "3-2-2004");
    QTest::keyClick(w.L_data, Qt::Key_Tab);
    EXPECT_EQ(w.L_data->text(), "03-02-2004");
    w.Command3->click();
    // The text field is empty, so user 05 and the day alone select: of the three rows of 05 just
    // one falls on the 3rd.
    EXPECT_EQ(texts(w.modelo()), QStringList{"Alt.Ficheiro Clientes"});
}

TEST_F(HistoricoViewerTest, PrintingPagesAndNothingWhenEmpty)
{
    db().exec("delete from History");
    // Two-digit numbers make the order by text equal to the numeric order, so the line expected at
    // each place is known.
    for (int i = 0; i < 70; ++i)
        addRow("01", QString("Linha %1").arg(i, 2, 10, QChar('0')), "2004-02-03 10:00:00", "RUI", "Alteração");
    WHistory w;
    {
        GravadorImpressao g;
        w.Imprimir->click();
        EXPECT_EQ(g.documentos, 1);
        EXPECT_EQ(g.terminados, 1);
        EXPECT_EQ(g.paginas, 2);
        const QList<GravadorImpressao::Item> p1 = g.daPagina(1);
        // Each row prints four items: name, text, action and time. A page takes 62 rows, 4 mm
        // apart: the first at 20, the last at 20 + 61 * 4 = 264. The other 8 go to page two, which
        // starts at 20 again.
        ASSERT_EQ(p1.size(), 62 * 4);
        EXPECT_EQ(p1[0].destino, 2);
        EXPECT_EQ(p1[0].op.texto, "RUI");
        EXPECT_DOUBLE_EQ(p1[0].op.y, 20);
        EXPECT_DOUBLE_EQ(p1[0].op.x, 0);
        EXPECT_EQ(p1[1].op.texto, "Linha 00");
        EXPECT_DOUBLE_EQ(p1[1].op.x, 25);
        EXPECT_DOUBLE_EQ(p1[2].op.x, 90);
        EXPECT_EQ(p1[3].op.texto, "03-02-2004 10:00:00");
        EXPECT_DOUBLE_EQ(p1[3].op.x, 126);
        EXPECT_DOUBLE_EQ(p1.last().op.y, 264);
        const QList<GravadorImpressao::Item> p2 = g.daPagina(2);
        ASSERT_EQ(p2.size(), 8 * 4);
        EXPECT_EQ(p2[1].op.texto, "Linha 62");
        EXPECT_DOUBLE_EQ(p2[0].op.y, 20);
    }
    w.l_combo->setText("nada disto");
    w.Command3->click();
    // With no rows the print must stop at a notice, before any document is begun.
    ASSERT_EQ(w.modelo()->rowCount(), 0);
    GravadorImpressao g;
    w.Imprimir->click();
    EXPECT_EQ(g.documentos, 0);
    EXPECT_TRUE(g.itens.isEmpty());
    EXPECT_EQ(rec.textos(), QStringList{"Não Existem Registos para imprimir !"});
    EXPECT_EQ(historyRows(), 70); // viewing and printing write nothing
}

TEST_F(HistoricoViewerTest, PrintShowsTheRowsOfTheGrid)
{
    WHistory w;
    w.l_util->setText("05");
    w.l_combo->setText("cli");
    w.Command3->click();
    // One row in the grid has to give exactly four printed items; more would mean that the print
    // ignored the filter.
    ASSERT_EQ(w.modelo()->rowCount(), 1);
    GravadorImpressao g;
    w.Imprimir->click();
    ASSERT_EQ(g.itens.size(), 4);
    EXPECT_EQ(g.itens[1].op.texto, "Alt.Ficheiro Clientes");
    EXPECT_EQ(g.itens[3].op.texto, "03-02-2004 23:59:59");

    // Todos: by date and time
    w.Command2->click();
    // Printing follows the order of the grid as well as its rows, so after Command2 the column at
    // 126, the time, must rise from line to line.
    GravadorImpressao todos;
    w.Imprimir->click();
    QStringList datas;
    for (const GravadorImpressao::Item& i : todos.itens)
        if (i.op.x == 126)
            datas << i.op.texto;
    EXPECT_EQ(datas, (QStringList{"02-02-2004 23:59:59", "03-02-2004 00:00:00", "03-02-2004 10:00:00",
                                  "03-02-2004 23:59:59", "04-02-2004 00:00:00"}));
}

TEST_F(HistoricoViewerTest, PrintStaysOnTheSheetOfEveryPaperKind)
{
    db().exec("delete from History");
    for (int i = 0; i < 70; ++i)
        addRow("01", QString("Linha %1").arg(i, 2, 10, QChar('0')), "2004-02-03 10:00:00", "RUI", "Alteração");
    // Each case pairs a paper kind with the rows expected on each page, and each list adds up to
    // 70, as in 29 + 29 + 12.
    const struct {
        int tipo;
        QList<int> linhasPorPagina;
    } casos[] = {{3, {62, 8}}, {1, {62, 8}}, {6, {62, 8}}, {4, {29, 29, 12}}, {2, {30, 30, 10}}};
    // The paper kind belongs to the session, which outlives this window, so it is kept here and
    // put back at the end.
    const int tipoAntes = sessao().TipoPapel;
    WHistory w;
    for (const auto& c : casos) {
        sessao().TipoPapel = c.tipo;
        // An inch has 1440 twips and 25.4 mm, hence about 56.7 twips to the millimetre.
        const double alturaMm = papelInfo(c.tipo)->alturaTwips / 56.7;
        GravadorImpressao g;
        w.Imprimir->click();
        // Must hold before the loop below, which uses the page number as an index into the
        // expected list.
        ASSERT_EQ(g.paginas, c.linhasPorPagina.size()) << c.tipo;
        QStringList linhas;
        for (int p = 1; p <= g.paginas; ++p) {
            const QList<GravadorImpressao::Item> itens = g.daPagina(p);
            EXPECT_EQ(itens.size(), c.linhasPorPagina[p - 1] * 4) << c.tipo << " page " << p;
            for (const GravadorImpressao::Item& i : itens) {
                // a line of courier 10 is some 4 mm high
                EXPECT_LE(i.op.y + 4, alturaMm) << c.tipo << " page " << p << " " << i.op.texto.toStdString();
                if (i.op.x == 25)
                    linhas << i.op.texto;
            }
        }
        // The texts gathered over all pages must be the 70 lines in order, which shows that no
        // page break drops or repeats one.
        ASSERT_EQ(linhas.size(), 70) << c.tipo;
        for (int i = 0; i < 70; ++i)
            EXPECT_EQ(linhas[i], QString("Linha %1").arg(i, 2, 10, QChar('0'))) << c.tipo;
    }
    sessao().TipoPapel = tipoAntes;
}

TEST_F(HistoricoViewerTest, PrintCutsLongTextsToTheirColumns)
{
    db().exec("delete from History");
    addRow("01", "Lançamento FC  0000000007 Ré", "2004-02-03 10:00:00", "JOÃO ANTÓNIO FERNAND",
           "Reparação da Base Da");
    WHistory w;
    GravadorImpressao g;
    w.Imprimir->click();
    const QList<GravadorImpressao::Item> p1 = g.daPagina(1);
    ASSERT_EQ(p1.size(), 4);
    // courier 10: 0.6 of 10 points a character
    const double passo = 6 * 25.4 / 72;
    const int colunas[] = {0, 25, 90, 126};
    // The last column is left out, as it has no neighbour to run into.
    for (int c = 0; c < 3; ++c) {
        EXPECT_DOUBLE_EQ(p1[c].op.x, colunas[c]);
        EXPECT_LE(colunas[c] + p1[c].op.texto.size() * passo, colunas[c + 1]) << p1[c].op.texto.toStdString();
    }
    EXPECT_EQ(p1[0].op.texto, "JOÃO ANTÓNI");
    EXPECT_EQ(p1[1].op.texto, "Lançamento FC  0000000007 Ré");
    EXPECT_EQ(p1[2].op.texto, "Reparação da Bas");
    EXPECT_EQ(p1[3].op.texto, "03-02-2004 10:00:00");
}

TEST_F(HistoricoViewerTest, GridReadsPagesAndPrintsThemAll)
{
    db().exec("delete from History");
    {
        Transaction tx;
        for (int i = 0; i < 450; ++i)
            addRow("01", QString("L%1").arg(i, 3, 10, QChar('0')), "2004-02-03 10:00:00");
        tx.commit();
    }
    PaginaModel m;
    mostraHistorico(m, ConsultaHistorico::todos(ConsultaHistorico::Ordem::Observa));
    // The first load brings exactly one page, and that page must be smaller than the table or the
    // paging would go untested.
    EXPECT_EQ(m.rowCount(), m.tamanhoPagina());
    EXPECT_LT(m.rowCount(), 450);
    while (m.canFetchMore({}))
        m.fetchMore({});
    ASSERT_EQ(m.rowCount(), 450);
    EXPECT_EQ(m.texto(449, ColunaHistorico::Observa), "L449");

    WHistory w;
    GravadorImpressao g;
    w.Imprimir->click();
    // The window was never scrolled, so the print itself has to reach the rows beyond the first
    // page.
    EXPECT_EQ(g.itens.size(), 450 * 4);
}

// The grid reads a page and ends its statement: while the clerk looks at it,
// another station's posting commits at once.
TEST_F(HistoricoViewerTest, GridHoldsNoReadBetweenPages)
{
    {
        Transaction tx;
        for (int i = 0; i < 450; ++i)
            addRow("01", QString("L%1").arg(i, 3, 10, QChar('0')), "2004-02-03 10:00:00");
        tx.commit();
    }
    auto outra = tmp.outraEstacao();
    const EsperaCurta curta(50);
    // Checks that this station has no read open, then writes through the other connection. It is
    // called after the first load, after a further page and after a change of order.
    const auto posta = [&outra] {
        EXPECT_FALSE(db().leituraAberta());
        Transaction tx(*outra);
        outra->exec("insert into History (utilizador, observa, Accao) values ('09', 'Outra', 'C')");
        tx.commit();
    };
    WHistory w;
    w.show();
    // 455 is the 450 rows plus the 5 from SetUp. Fewer in the grid means there are pages left to
    // read, the moment when a statement could still be open.
    ASSERT_LT(w.modelo()->rowCount(), 455);
    EXPECT_NO_THROW(posta());
    w.DBGrid1->scrollToBottom();
    w.modelo()->fetchMore({});
    EXPECT_NO_THROW(posta());
    w.Command2->click();
    EXPECT_NO_THROW(posta());
    // The 455 rows and one from each of the three postings.
    EXPECT_EQ(historyRows(), 458);
}

namespace {
// A printer that fails at its third line.
class ImpressoraAvariada : public SaidaImpressao {
public:
    // The object makes itself the print output for as long as it lives, and the destructor takes
    // it out again, so no pointer to a dead object remains.
    ImpressoraAvariada() { setSaidaDeTeste(this); }
    ~ImpressoraAvariada() override { setSaidaDeTeste(nullptr); }
    int linhas = 0;
    void inicia(int, bool) override {}
    void desenha(int, const OperacaoImp&, qint32) override
    {
        // Counts before it compares, so the third call throws and later ones would not. A count
        // still at 3 afterwards proves that nothing more was drawn.
        if (++linhas == 3)
            throw Erro(ErrNo::ErroImpressora, "sem papel");
    }
    void novaPagina(int, int) override {}
    void termina(int) override {}
};
}

TEST_F(HistoricoViewerTest, PrinterFailureIsShownWithNoReadLeftOpen)
{
    auto outra = tmp.outraEstacao();
    const EsperaCurta curta(50);
    WHistory w;
    ImpressoraAvariada impressora;
    QStringList avisos;
    // Both flags start at the failing value, so the test also fails if the notice never comes.
    bool outraGravou = false;
    bool lendo = true;
    // While the clerk reads the notice, another station posts.
    setMsgSink([&](const QString& texto, const QString&, Icone) {
        avisos << texto;
        lendo = db().leituraAberta();
        // A refused write is caught here, so that it does not escape through the code showing the
        // notice; outraGravou then stays false and the test fails on that.
        try {
            Transaction tx(*outra);
            outra->exec("insert into History (utilizador, observa, Accao) values ('09', 'Outra', 'C')");
            tx.commit();
            outraGravou = true;
        } catch (const Erro&) {
        }
    });
    w.Imprimir->click();
    // The clerk sees the general printer text, not the "sem papel" given when the error was
    // thrown.
    EXPECT_EQ(avisos, QStringList{"Erro de Impressora"});
    EXPECT_FALSE(lendo);
    EXPECT_TRUE(outraGravou);
    EXPECT_EQ(impressora.linhas, 3); // the document ends at the failure
    EXPECT_EQ(historyRows(), 6);
}

TEST_F(HistoricoViewerTest, FromTheMenuInTheTopLeftCorner)
{
    registaJanelasUtilitarios();
    sessao().defineUtilizador("00", "NORTIK");
    // The pointer turns null when the window is destroyed, which is how the end of the test sees
    // that closing also deletes it. The wait is there because the deletion may come only once
    // events are processed.
    QPointer<AWMain> m = new AWMain;
    m->resize(1200, 800);
    m->show();
    ASSERT_TRUE(Janelas::abre("u01"));
    ASSERT_EQ(m->mdi()->subWindowList().size(), 1);
    QMdiSubWindow* sub = m->mdi()->subWindowList().first();
    ASSERT_TRUE(qobject_cast<WHistory*>(sub->widget()));
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(qobject_cast<WHistory*>(sub->widget())->modelo()->rowCount(), 5);
    m->close();
    ASSERT_EVENTUALLY(m.isNull());
}

// "&Filtrar" by its access key while a field is still being typed: the field
// is left first, so the user code is written with two digits and the date
// checked, as when the clerk moves on with the mouse or Tab.
TEST_F(HistoricoViewerTest, AccessKeyOfFiltrarLeavesTheFieldFirst)
{
    WHistory w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.l_util->setFocus();
    QTest::keyClicks(w.l_util, "5");
    QTest::keyClick(w.l_util, Qt::Key_F, Qt::AltModifier);
    // The key press may take effect after keyClick returns, so the result is awaited. Three rows
    // are those of 05; an unpadded 5 would match none.
    EXPECT_EVENTUALLY(w.modelo()->rowCount() == 3);
    EXPECT_EQ(w.l_util->text(), "05");
    EXPECT_TRUE(rec.msgs.isEmpty());

    w.L_data->setFocus();
    QTest::keyClicks(w.L_data, "31-2-2004");
    QTest::keyClick(w.L_data, Qt::Key_F, Qt::AltModifier);
    EXPECT_EQ(rec.textos(), QStringList{"Data Inválida !"});
    EXPECT_EQ(QApplication::focusWidget(), w.L_data);
    // The refused date stops the filter from running, so the grid still shows the three rows of
    // the earlier one.
    EXPECT_EQ(w.modelo()->rowCount(), 3);
}
