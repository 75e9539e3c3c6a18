/*
 * Checks the table lookup from its SQL text up to the keys and clicks of its window. MontaPesquisa
 * and PadraoPesquisa are tested as plain functions; the rest runs against a small table that the
 * fixture fills before each test. A test opens the window, sends a key through procura, then
 * compares the model's rows, the count in TotReg and the session's RetPesquisa. RetPesquisa starts
 * with a marker value, so a lookup that left it alone can be told from one that was cancelled or
 * one that chose a row. The sort direction belongs to the class, not to a window, and so carries
 * over between tests in one process.
 */
#include "common/PaginaModel.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Motor.h"
#include "platform/Sessao.h"
#include "support/Fixtures.h"
#include "support/Modais.h"
#include "support/GrelhaLonga.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeySequence>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
// Campos and Titulos pair up by position, and the widths passed beside them follow the same order;
// a call whose lists differ in length is refused with a message.
const QStringList Campos{"codigo", "nome"};
const QStringList Titulos{"Codigo", "Nome"};

class Pesquisa : public DbTest {
protected:
    // The table has a third column, modulo, that is not in Campos: conditions filter on it
    // although the grid does not show it.
    void SetUp() override
    {
        // with the row id every table of the program has, on either engine
        const QString linha = db().motor().colunaLinha();
        // The comma travels with the row id column, so an engine that gives an empty definition
        // still gets a valid statement.
        db().exec(QStringLiteral("create table teste_pesq (codigo integer, nome text, modulo text%1)")
                      .arg(linha.isEmpty() ? QString() : QStringLiteral(", ") + linha));
        // Each row serves a case: an apostrophe, an ampersand, codes 9 and 10 to tell text order
        // from number order, a literal % and _, and a null name, which the grid shows as empty
        // text.
        const QVariantList linhas[] = {
            {1, "JOANA D'ARC", "ST"}, {2, "SILVA & FILHOS", "FC"}, {9, "ANTONIO SILVA", "CL"},
            {10, "100% ALGODAO", "ST"}, {11, "A_B LDA", "ST"}, {12, QVariant(QMetaType::fromType<QString>()), "FC"},
        };
        for (const QVariantList& l : linhas)
            db().exec("insert into teste_pesq (codigo, nome, modulo) values (?, ?, ?)", l);
        // A marker no lookup writes: finding it later proves that the result was not touched,
        // while a cancel leaves three empty strings.
        sessao().RetPesquisa = QStringList{"antes"};
    }
    // ordem is the sort column counted from 1, so the default 2 sorts by nome. The caller owns the
    // window, which is destroyed at the end of the test.
    std::unique_ptr<WPesqTabelas> janela(const CondicaoPesquisa& condicao = {}, int ordem = 2,
                                         const QString& tabela = "teste_pesq")
    {
        auto w = std::make_unique<WPesqTabelas>(ordem, "Pesquisa de Teste", condicao, Campos, Titulos,
                                                QList<int>{4, 30}, tabela);
        EXPECT_TRUE(w->abre());
        w->show();
        // Without an active window no widget gets the focus, and the tests that look at
        // QApplication::focusWidget() would fail.
        QApplication::setActiveWindow(w.get());
        return w;
    }
    static QStringList coluna(const WPesqTabelas& w, int c)
    {
        // Reads only the rows the model has loaded so far. That is the whole result for the
        // six-row table, but not for a list longer than a page.
        QStringList out;
        for (int i = 0; i < w.modelo()->rowCount(); ++i)
            out << w.modelo()->texto(i, c);
        return out;
    }
    // Runs a search as a user would: picks the column, types the key and presses Return in the key
    // box. coluna counts from 1 while the combo box index counts from 0, hence the subtraction.
    static void procura(WPesqTabelas& w, const QString& chave, int coluna = 2)
    {
        w.C_Coluna->setCurrentIndex(coluna - 1);
        w.Chave->setText(chave);
        w.Chave->setFocus();
        QTest::keyClick(w.Chave, Qt::Key_Return);
    }
};
}

TEST(MontaPesquisa, QueryText)
{
    struct Case { CondicaoPesquisa cond; int col; const char* chave; const char* sql; QVariantList binds; };
    // A blank key adds no like test and " SILVA " is trimmed before it is wrapped. One condition
    // value gives "= ?", several give "in (?,?)". The binds follow the order of the placeholders,
    // conditions first and key last: ST and FC with the key VENDA bind as ST, FC, %VENDA%.
    const Case cases[] = {
        {{}, 2, "", R"(select "codigo","nome" from "clientes")", {}},
        {{}, 2, "  ", R"(select "codigo","nome" from "clientes")", {}},
        {{{"modulo", {"CL"}}}, 2, "", R"(select "codigo","nome" from "clientes" where "modulo" = ?)", {"CL"}},
        {{}, 2, " SILVA ", R"(select "codigo","nome" from "clientes" where "nome" like ? escape '\')", {"%SILVA%"}},
        {{{"modulo", {"ST", "FC"}}}, 1, "VENDA",
         R"(select "codigo","nome" from "clientes" where "modulo" in (?,?) and "codigo" like ? escape '\')",
         {"ST", "FC", "%VENDA%"}},
        {{}, 2, "ção", R"(select "codigo","nome" from "clientes" where "nome" like ? escape '\')", {"%ção%"}},
        {{{"modulo", {"ST"}}, {"x", {1}}}, 2, "",
         R"(select "codigo","nome" from "clientes" where "modulo" = ? and "x" = ?)", {"ST", 1}},
        // a value is never statement text, whatever it holds
        {{{"modulo", {"X' or 1=1 --"}}}, 2, "",
         R"(select "codigo","nome" from "clientes" where "modulo" = ?)", {"X' or 1=1 --"}},
    };
    for (const Case& k : cases) {
        const ConsultaPesquisa q = MontaPesquisa(Campos, "clientes", k.cond, k.col, QString::fromUtf8(k.chave));
        EXPECT_EQ(q.sql, QString::fromUtf8(k.sql));
        EXPECT_EQ(q.binds, k.binds) << q.sql.toStdString();
    }
    // Column names cannot be bound as values, so they go into the statement as text and must be
    // plain identifiers. Each bad name is tried both as a field and as a condition column, and
    // either must throw Erro before there is a statement to run.
    for (const char* mau : {"clientes; drop table x", "nome]", "a.b.c", "", "1abc", "no me", "x\"y"}) {
        EXPECT_THROW(MontaPesquisa({QString::fromLatin1(mau)}, "clientes", {}, 1, "x"), Erro) << mau;
        EXPECT_THROW(MontaPesquisa(Campos, "clientes", {{QString::fromLatin1(mau), {"x"}}}, 1, "x"), Erro) << mau;
    }
}

TEST(PadraoPesquisa, WildcardsAndEscapes)
{
    struct Case { const char* chave; const char* padrao; };
    // The user's * and ? become % and _, while a typed %, _ or backslash gets a backslash before
    // it, to match the escape clause in the statement. So 100% becomes %100\%%, where only the
    // outer two % signs are wildcards. An empty key gives %%, though MontaPesquisa leaves the test
    // out altogether for a blank key.
    const Case cases[] = {
        {"SILVA", "%SILVA%"}, {"D'ARC", "%D'ARC%"}, {"J*ARC", "%J%ARC%"}, {"SILV?", "%SILV_%"},
        {"100%", "%100\\%%"}, {"A_B", "%A\\_B%"},   {"c:\\x", "%c:\\\\x%"},  {"", "%%"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(PadraoPesquisa(QString::fromLatin1(k.chave)), QString::fromLatin1(k.padrao)) << k.chave;
}

TEST_F(Pesquisa, OpensSortedAsTextWithTheCount)
{
    // Sorts by the first column, while the column to search, checked below, still starts at 2: the
    // two are set apart from each other.
    auto w = janela({}, 1);
    EXPECT_EQ(w->windowTitle(), "Pesquisa de Teste");
    EXPECT_EQ(w->TotReg->text(), "6");
    EXPECT_EQ(w->C_TipoOrd->text(), "Codigo  (Asc)");
    EXPECT_EQ(coluna(*w, 0), (QStringList{"1", "10", "11", "12", "2", "9"})); // 10 before 9
    EXPECT_EQ(w->C_Coluna->currentText(), "2");
    EXPECT_EQ(w->C_Coluna->count(), 2);
    EXPECT_EQ(w->modelo()->headerData(1, Qt::Horizontal).toString(), "Nome");
    EXPECT_EQ(QApplication::focusWidget(), w->Chave);
    EXPECT_TRUE(w->Sair->isEnabled());
    // "&Sair Selecionando" without touching the list takes the first row
    w->Sair->click();
    // The result has an empty string at position 0 and then the row's fields, so field n of
    // Campos, counted from 1, is found at index n.
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "1", "JOANA D'ARC"}));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Pesquisa, ApostropheIsSearchedNotPasted)
{
    auto w = janela();
    // The lower-case key must find the upper-case name. With a hit the focus moves to the list, so
    // the Return sent there takes the first row with no other key in between.
    procura(*w, "d'arc");
    EXPECT_TRUE(rec.msgs.isEmpty());
    EXPECT_EQ(w->TotReg->text(), "1");
    EXPECT_EQ(QApplication::focusWidget(), w->ListView1);
    QTest::keyClick(w->ListView1, Qt::Key_Return);
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "1", "JOANA D'ARC"}));
}

TEST_F(Pesquisa, ConditionWithOrIsKeptWhole)
{
    auto w = janela({{"modulo", {"ST", "FC"}}});
    // Three rows of module ST and two of FC; only ANTONIO SILVA, of CL, is left out.
    EXPECT_EQ(w->TotReg->text(), "5");
    procura(*w, "SILVA");
    // ANTONIO SILVA is of module CL: the condition binds before the key test
    EXPECT_EQ(coluna(*w, 1), QStringList{"SILVA & FILHOS"});
}

TEST_F(Pesquisa, WildcardsAndLiteralPatternCharacters)
{
    auto w = janela();
    struct Case { const char* chave; int coluna; QStringList nomes; };
    // The one window is used for all the keys, so each search has to replace the result before it.
    // "_" finds a single name because it is escaped; as a wildcard it would match any name that
    // has a character. "1?" on the codes needs a character after the 1, so it finds 10, 11 and 12
    // but not 1. Those rows still come in name order, the empty name first: the sort column is the
    // window's own, not the column searched.
    const Case cases[] = {
        {"j*arc", 2, {"JOANA D'ARC"}},
        {"SILV?", 2, {"ANTONIO SILVA", "SILVA & FILHOS"}},
        {"100%", 2, {"100% ALGODAO"}},
        {"_", 2, {"A_B LDA"}},
        {"1?", 1, {"", "100% ALGODAO", "A_B LDA"}},
        {"nada", 2, {}},
        {"", 2, {"", "100% ALGODAO", "A_B LDA", "ANTONIO SILVA", "JOANA D'ARC", "SILVA & FILHOS"}},
    };
    for (const Case& k : cases) {
        procura(*w, QString::fromLatin1(k.chave), k.coluna);
        EXPECT_EQ(coluna(*w, 1), k.nomes) << k.chave;
        EXPECT_EQ(w->TotReg->text(), QString::number(k.nomes.size())) << k.chave;
    }
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(Pesquisa, AccentedKeyInAnyCase)
{
    const QString insere = "insert into teste_pesq (codigo, nome, modulo) values (?, ?, ?)";
    db().exec(insere, {20, QString::fromUtf8("JOÃO CONCEIÇÃO"), "CL"});
    db().exec(insere, {21, QString::fromUtf8("Ana Conceição"), "CL"});
    auto w = janela();
    // The key must match whatever the case of its accented letters. Folding ASCII letters alone
    // would keep ç and Ç apart and lose one of the two rows. Ana sorts before JOÃO, hence 21
    // before 20.
    for (const char* chave : {"conceição", "CONCEIÇÃO", "Conceição"}) {
        procura(*w, QString::fromUtf8(chave));
        EXPECT_EQ(coluna(*w, 0), (QStringList{"21", "20"})) << chave;
    }
    procura(*w, QString::fromUtf8("joão"));
    EXPECT_EQ(coluna(*w, 0), QStringList{"20"});
}

TEST_F(Pesquisa, NothingFoundAndEmptyOpening)
{
    auto w = janela();
    // The window opened with rows, so the button stays enabled after an empty result; it is the
    // click itself that must do nothing when there is no row to take.
    procura(*w, "nada");
    EXPECT_EQ(w->TotReg->text(), "0");
    EXPECT_TRUE(w->Sair->isEnabled());
    w->Sair->click(); // nothing to take: the window stays
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(sessao().RetPesquisa, QStringList{"antes"});
    w->Cancelar->click();
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "", ""}));

    // A window that opens with no rows starts with the button disabled, and a search that again
    // finds nothing must not enable it.
    auto v = janela({{"modulo", {"XX"}}});
    EXPECT_EQ(v->TotReg->text(), "0");
    EXPECT_FALSE(v->Sair->isEnabled());
    procura(*v, "");
    EXPECT_FALSE(v->Sair->isEnabled());
}

TEST_F(Pesquisa, HeadingClicksFlipTheDirectionForTheWholeRun)
{
    auto w = janela();
    // The direction is read and not assumed, because an earlier test in the same process may have
    // left it either way. What is expected below follows from this starting value.
    const int d0 = WPesqTabelas::direccao();
    // Emits the header's signal directly, so the connected code runs without a mouse event or a
    // position to work out.
    w->ListView1->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(WPesqTabelas::direccao(), 1 - d0);
    const bool desc = d0 == 0;
    EXPECT_EQ(w->C_TipoOrd->text(), desc ? "Codigo  (Des)" : "Codigo  (Asc)");
    // The codes sort as text, so descending begins with 9 and not with 12.
    EXPECT_EQ(coluna(*w, 0).first(), desc ? "9" : "1");
    w->ListView1->horizontalHeader()->sectionClicked(1);
    EXPECT_EQ(WPesqTabelas::direccao(), d0);
    EXPECT_EQ(w->C_TipoOrd->text(), desc ? "Nome  (Asc)" : "Nome  (Des)");
    // the flag outlives the window
    w->ListView1->horizontalHeader()->sectionClicked(1);
    auto v = janela();
    EXPECT_EQ(WPesqTabelas::direccao(), 1 - d0);
    // a search sorts ascending on the sort column again
    v->ListView1->horizontalHeader()->sectionClicked(0);
    procura(*v, "");
    EXPECT_EQ(v->C_TipoOrd->text(), "Nome  (Asc)");
    EXPECT_EQ(coluna(*v, 1).first(), "");
}

TEST_F(Pesquisa, CancelCloseBoxAndEsc)
{
    auto w = janela();
    // Esc must neither close the window nor write a result; the close box, below, ends the lookup
    // exactly as Cancelar does.
    QTest::keyClick(w->Chave, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(sessao().RetPesquisa, QStringList{"antes"});
    w->close(); // the close box
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "", ""}));
}

TEST_F(Pesquisa, ModalCallReturnsTheRow)
{
    // PesquisaTabela does not return until its window is closed, so the keys have to be handed
    // over before the call. The search leaves ANTONIO SILVA and SILVA & FILHOS in name order, and
    // one Down reaches the second, code 2.
    quando<WPesqTabelas>([](WPesqTabelas* w) {
        QTest::keyClicks(w->Chave, "silva");
        QTest::keyClick(w->Chave, Qt::Key_Return);
        QTest::keyClick(w->ListView1, Qt::Key_Down);
        QTest::keyClick(w->ListView1, Qt::Key_Return);
    });
    EXPECT_TRUE(PesquisaTabela(2, "Pesquisa", {}, Campos, Titulos, {4, 30}, "teste_pesq"));
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "2", "SILVA & FILHOS"}));

    quando<WPesqTabelas>([](WPesqTabelas* w) { w->close(); });
    // a cancel: nothing chosen, for the caller to leave its boxes as they were
    EXPECT_FALSE(PesquisaTabela(2, "Pesquisa", {}, Campos, Titulos, {4, 30}, "teste_pesq"));
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "", ""}));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(Pesquisa, BadCallsAreReportedNotCrashed)
{
    // Lists of different lengths are refused before the lookup begins, so the marker in
    // RetPesquisa survives. A missing table is found out later, when the result has already been
    // emptied.
    EXPECT_FALSE(PesquisaTabela(2, "Pesquisa", {}, Campos, {"Codigo"}, {4}, "teste_pesq"));
    EXPECT_EQ(rec.textos(), QStringList{"Arrays mal definidos !"});
    EXPECT_EQ(sessao().RetPesquisa, QStringList{"antes"});
    rec.clear();
    EXPECT_FALSE(PesquisaTabela(2, "Pesquisa", {}, Campos, Titulos, {4, 30}, "nao_existe"));
    EXPECT_EQ(rec.textos(), QStringList{"A Tabela não existe !"});
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "", ""}));
    rec.clear();
    EXPECT_FALSE(
        PesquisaTabela(2, "Pesquisa", {}, {"codigo", "nome; delete from teste_pesq"}, Titulos, {4, 30}, "teste_pesq"));
    EXPECT_EQ(rec.msgs.size(), 1);
    // The field name with a statement inside it was refused with one message, and the six rows are
    // still there.
    EXPECT_EQ(db().scalar("select count(*) from teste_pesq").toInt(), 6);
}

TEST_F(Pesquisa, LargeTableOpensAPageAndKeepsNoReadOpen)
{
    {
        Transaction tx;
        // Adds codes 100 to 100099, that is 100000 rows, to the six of the fixture: 100006 in all.
        // The block ends the transaction before the window opens.
        db().exec("with recursive n(i) as (select 100 union all select i + 1 from n where i < 100099) "
                  "insert into teste_pesq (codigo, nome, modulo) select i, 'CLIENTE ' || i, 'CL' from n");
        tx.commit();
    }
    auto w = janela();
    QApplication::processEvents();
    PaginaModel* m = w->modelo();
    // conta() is the size of the whole result while carregadas() is only what has been read so
    // far; opening must read a small part and still show the full count.
    EXPECT_EQ(m->conta(), 100006);
    EXPECT_EQ(w->TotReg->text(), "100006");
    EXPECT_LT(m->carregadas(), 2000);
    // another station commits while the lookup is open
    auto outra = tmp.outraEstacao();
    {
        Transaction tx(*outra);
        outra->exec("insert into teste_pesq (codigo, nome, modulo) values (?, ?, ?)", {7, "OUTRA", "ST"});
        EXPECT_NO_THROW(tx.commit());
    }
    // scrolling to the end reads the next page
    const int antes = m->carregadas();
    w->ListView1->scrollToBottom();
    QApplication::processEvents();
    // Scrolling may not have made the view ask for more rows, so the next page is asked for here
    // if there is one.
    if (m->canFetchMore())
        m->fetchMore();
    EXPECT_GT(m->carregadas(), antes);
    // 100007 is the whole table with the other station's row; the end must still be far off after
    // one more page.
    EXPECT_LT(m->carregadas(), 100007);
    EXPECT_FALSE(m->noFim());
    // a search over the large table
    procura(*w, "CLIENTE 10009?");
    EXPECT_EQ(w->TotReg->text(), "10");
}

TEST_F(Pesquisa, DoubleClickChoosesAndConditionWorks)
{
    auto w = janela({{"modulo", {"ST"}}});
    EXPECT_EQ(coluna(*w, 1), (QStringList{"100% ALGODAO", "A_B LDA", "JOANA D'ARC"}));
    // Row 1 in name order is A_B LDA, code 11. The clicks go to the viewport because the cells are
    // drawn there and visualRect gives its coordinates.
    const QModelIndex i = w->modelo()->index(1, 1);
    QWidget* vp = w->ListView1->viewport();
    const QPoint p = w->ListView1->visualRect(i).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, p);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, p);
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "11", "A_B LDA"}));
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Pesquisa, SearchFailureIsReportedAndTheWindowStays)
{
    auto w = janela();
    // Takes the table away under an open window, so that the next search fails in the database.
    // One message, a count of 0 and a window that can still be cancelled are expected.
    db().exec("drop table teste_pesq");
    procura(*w, "SILVA");
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(w->TotReg->text(), "0");
    EXPECT_TRUE(w->isVisible());
    w->Cancelar->click();
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "", ""}));
}

// The lookup over a list longer than its page, scrolled to its end first (the
// bar dragged there reads the list from its end), then searched and
// re-sorted: each result opens at its top with its first row selected, the bar
// at its top, and every row is reached by the arrows, PageDown and the bar,
// for results that fit the grid, that are a row or two longer than it, that
// are longer but within a page, and that run to several pages.
TEST_F(Pesquisa, EveryResultOpensAtItsTopWithEveryRowReachableAfterTheEnd)
{
    // A small page, so that lists of 70 rows and more run over several pages without a large
    // table.
    constexpr int Pagina = 30;
    const QString insere = QStringLiteral("insert into teste_pesq (codigo, nome, modulo) values (?, ?, 'CL')");
    int codigo = 100;
    // Adds n rows in one transaction. The number is padded to two digits so that text order is
    // also numeric order, and codigo runs on between calls to keep the codes distinct.
    const auto linhas = [&](const QString& nome, int n) {
        Transaction tx;
        for (int i = 0; i < n; ++i)
            db().exec(insere, {codigo++, QStringLiteral("%1 %2").arg(nome).arg(i, 2, 10, QLatin1Char('0'))});
        tx.commit();
    };
    linhas(QStringLiteral("CLIENTE"), 90);
    linhas(QStringLiteral("PEREIRA"), 70);
    // Built here and not by janela(), because the page size has to be set before abre() reads the
    // first page.
    auto w = std::make_unique<WPesqTabelas>(2, "Pesquisa de Teste", CondicaoPesquisa{}, Campos, Titulos,
                                            QList<int>{8, 50}, "teste_pesq");
    w->modelo()->setTamanhoPagina(Pagina);
    ASSERT_TRUE(w->abre());
    w->show();
    QApplication::setActiveWindow(w.get());
    QCoreApplication::processEvents();
    QTableView* v = w->ListView1;
    // the name as wide as the grid leaves it beside the scroll bar and a little
    // more, as in the counter's customer lookup: the rows that fit then depend
    // on whether the bar shows (with it, the bar along the bottom shows too)
    v->setColumnWidth(1, v->viewport()->width() + v->verticalScrollBar()->sizeHint().width() - v->columnWidth(0) - 7);
    QCoreApplication::processEvents();
    // the rows the grid shows whole
    const int vistas = v->verticalScrollBar()->pageStep();
    // These bounds keep the cases below apart: three rows must fit the grid with room to spare,
    // and two rows more than the grid must still be less than a page.
    ASSERT_GT(vistas, 3);
    ASSERT_LT(vistas + 2, Pagina);
    const struct {
        const char* chave;
        int linhas;
    } casos[] = {{"RUIVO", 3}, {"SANTOS A", vistas}, {"SANTOS B", vistas + 1}, {"SANTOS C", vistas + 2},
                 {"SANTOS D", Pagina - 1}, {"PEREIRA", 70}};
    // The PEREIRA rows are already in the table: the list had to be longer than the grid before
    // the visible rows could be counted.
    for (const auto& c : casos)
        if (QLatin1String(c.chave) != QLatin1String("PEREIRA"))
            linhas(QString::fromLatin1(c.chave), c.linhas);
    const int todas = db().scalar("select count(*) from teste_pesq").toInt();

    // the bar dragged to the end in one move (the list then read from its
    // end), or held there until the whole list was read from its start
    for (const int passos : {1, 8}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(passos);
            // An empty key brings the whole list back, so that each case starts from the far end
            // of a long list and not from the result before it.
            procura(*w, QString());
            GrelhaLonga::arrastaAoFim(v, passos);
            ASSERT_EQ(w->modelo()->noInicio(), passos > 1) << "the list read from its end";
            procura(*w, QString::fromLatin1(c.chave));
            QCoreApplication::processEvents();
            EXPECT_EQ(w->TotReg->text(), QString::number(c.linhas)) << c.chave;
            // An ASSERT inside a helper only leaves that helper; this wrapper ends the test too,
            // so the checks that follow do not run on a broken grid.
            ASSERT_NO_FATAL_FAILURE(GrelhaLonga::abertaNoTopo(v, c.chave));
            ASSERT_NO_FATAL_FAILURE(GrelhaLonga::todasAlcancaveis(v, c.linhas, c.chave));
        }
    }
    // the whole list again
    procura(*w, QString());
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(GrelhaLonga::abertaNoTopo(v, "all"));
    ASSERT_NO_FATAL_FAILURE(GrelhaLonga::todasAlcancaveis(v, todas, "all"));

    // a heading clicked at the end of the list sorts it again from its top
    procura(*w, QStringLiteral("SANTOS B"));
    GrelhaLonga::arrastaAoFim(v);
    v->horizontalHeader()->sectionClicked(1);
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(GrelhaLonga::abertaNoTopo(v, "sorted"));
    ASSERT_NO_FATAL_FAILURE(GrelhaLonga::todasAlcancaveis(v, vistas + 1, "sorted"));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// A lookup wider than its grid (a product's 15 places and a name of 50) keeps
// its first column in view whatever key moves through its rows: the codes
// never lose their first digits to a scroll sideways.
TEST_F(Pesquisa, NoKeyScrollsTheColumnsOutOfView)
{
    {
        Transaction tx;
        for (int i = 0; i < 120; ++i)
            db().exec("insert into teste_pesq (codigo, nome, modulo) values (?, ?, 'ST')",
                      {100000000 + i, QStringLiteral("PRODUTO DE NOME COMPRIDO QUE ENCHE A SUA COLUNA %1").arg(i)});
        tx.commit();
    }
    auto w = std::make_unique<WPesqTabelas>(2, "Pesquisa de Teste", CondicaoPesquisa{}, Campos, Titulos,
                                            QList<int>{15, 50}, "teste_pesq");
    w->modelo()->setTamanhoPagina(30);
    ASSERT_TRUE(w->abre());
    w->show();
    QApplication::setActiveWindow(w.get());
    QCoreApplication::processEvents();
    QTableView* v = w->ListView1;
    // If the columns fitted, the scroll value would be 0 whatever the keys did and the loop would
    // prove nothing.
    ASSERT_GT(v->horizontalScrollBar()->maximum(), 0) << "the columns are wider than the grid";
    v->setFocus();
    // The order matters: Ctrl+End comes again before PageUp and Up, so that these have rows above
    // them to move to.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> teclas[] = {
        {Qt::Key_End, Qt::ControlModifier}, {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::NoModifier},
        {Qt::Key_Home, Qt::NoModifier},      {Qt::Key_PageDown, Qt::NoModifier}, {Qt::Key_Right, Qt::NoModifier},
        {Qt::Key_Down, Qt::NoModifier},      {Qt::Key_End, Qt::ControlModifier}, {Qt::Key_PageUp, Qt::NoModifier},
        {Qt::Key_Up, Qt::NoModifier}};
    for (const auto& [tecla, mods] : teclas) {
        QTest::keyClick(v, tecla, mods);
        QCoreApplication::processEvents();
        EXPECT_EQ(v->horizontalScrollBar()->value(), 0) << QKeySequence(tecla | mods).toString().toStdString();
    }
    // Ctrl+End reached the last row
    QTest::keyClick(v, Qt::Key_End, Qt::ControlModifier);
    // rowCount() covers only the loaded rows, so being on the last of them is not enough; noFim()
    // confirms that the loading reached the end of the list.
    EXPECT_EQ(v->currentIndex().row(), w->modelo()->rowCount() - 1);
    EXPECT_TRUE(w->modelo()->noFim());
}
