// The kits window the way a clerk uses it: the whole program started and
// logged in, the window opened from its menu item "Tabela de Kits", offscreen,
// with typed codes and values, Enter and the buttons, checking what was stored
// and listed.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "common/Valor.h"
#include "platform/Sessao.h"
#include "products/Produtos.h"
#include "products/WKit.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <array>
#include <ostream>
#include <string>

using namespace Escriturario;

namespace {

using Estado = WKit::Estado;

// Puts a kit in the table directly, past the window, so that a test starts from known rows; a
// window already open has to be reopened before it is sure to show them.
void kit(const QString& codigo, const QString& descricao, double preco = 10)
{
    db().exec(QStringLiteral("insert into kit (Codigo, Descricao, Preco) values (?, ?, ?)"), {codigo, descricao, preco});
}

// The line's description is the fixed text 'L', and the product code is not looked up here: tests
// use 000000000000004 without storing such a product themselves.
void linha(const QString& kit, const QString& produto, double quant = 1, double preco = 1, double pmc = 1)
{
    db().exec(QStringLiteral("insert into kitlin (kit, produto, pdescricao, quant, preco, pmc) values (?, ?, 'L', ?, ?, ?)"),
              {kit, produto, quant, preco, pmc});
}

// A price or cost left out is an invalid QVariant, which binds as null rather than 0. The cost
// goes to prec_medio, and composto is 0 for a plain product or -1 for a composite one.
void produto(const QString& codigo, const QString& nome, const QVariant& pvenda1 = {}, const QVariant& pmc = {},
             int composto = 0)
{
    db().exec(QStringLiteral("insert into produto (Codigo, NOME, pvenda1, prec_medio, COMPOSTO, Contador) "
                             "values (?, ?, ?, ?, ?, 0)"),
              {codigo, nome, pvenda1, pmc, composto});
}

// Reads the table back as one text per kit, "012:KIT FERIAS:12.50", so that a single comparison
// covers the codes, descriptions, prices and the number of rows. QString::number writes a point
// whatever separators the session has.
QStringList kits()
{
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("select Codigo, Descricao, Preco from kit order by Codigo"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char(':') + q.value(1).toString() + QLatin1Char(':')
                   + QString::number(q.value(2).toDouble(), 'f', 2);
    return out;
}

// Lists the recorded actions as "observa/Accao" in rowid order, so a missing or an extra record
// fails the comparison as well as a wrong text.
QStringList historico()
{
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("select observa, Accao from History order by rowid"));
    while (q.next())
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    return out;
}

// Each test starts the whole program anew; prog and the main window m come from ComPrograma. A
// test stores its rows first, then calls abre, which leaves the window in w and its frame in sub.
class WKitTest : public ComPrograma {
protected:
    void SetUp() override
    {
        // A fatal failure inside arranca would only return from arranca itself; the macro stops
        // SetUp too, so nothing goes on with a program half started.
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasProdutos));
        Alert::limpaTeste();
        // Clears what is already in History, so that historico() gives the test's own actions
        // alone.
        db().exec(QStringLiteral("delete from History"));
    }
    void TearDown() override
    {
        // The window goes first, while the program and its database still exist; prog is released
        // last.
        fecha();
        Alert::limpaTeste();
        Janelas::setBDireito({});
        // EveryFigureIsListedInItsColumnsForm changes the separators, so they are put back here
        // even when that test stops halfway.
        sessao().SepMilhar = QStringLiteral(".");
        sessao().SepDecimal = QStringLiteral(",");
        // TearDown also runs after a SetUp that failed, when there may be no main database to take
        // the hook from.
        if (Db::hasMain())
            db().setFailureHook({});
        prog.reset();
    }

    // "Tabela de Kits" in the main window's menu.
    void abre()
    {
        // Closing what is open lets a test call abre again to have the window read the tables
        // afresh; the messages recorded until then are dropped as well.
        fecha();
        prog->rec.clear();
        sub = abreDoMenu(m, QStringLiteral("t10"));
        ASSERT_TRUE(sub);
        w = qobject_cast<WKit*>(sub->widget());
        ASSERT_TRUE(w);
        EXPECT_EVENTUALLY(sub->isMaximized());
        // its activation done: the kit grid has the focus
        ASSERT_EVENTUALLY(w->DBGrid2->hasFocus());
    }
    // Also called with no window open, as by the first abre of a test, so fechaFilha is expected
    // to return true for a null frame too.
    void fecha()
    {
        EXPECT_TRUE(fechaFilha(sub));
        sub = nullptr;
        w = nullptr;
    }
    // Shows the composition page by its index and lets the events of the change run before the
    // test looks at the lists.
    void composicao()
    {
        w->Paginas->setCurrentIndex(1);
        QCoreApplication::processEvents();
    }
    // Gives the five columns of a composition line as texts. A row that does not exist gives an
    // empty list, so a comparison fails instead of a null item being read.
    QStringList linhaLista(int i)
    {
        QStringList out;
        QTreeWidgetItem* it = w->ListView2->topLevelItem(i);
        for (int c = 0; it && c < 5; ++c)
            out << it->text(c);
        return out;
    }
    // The names stand in column 1 of the product grid's model; they come in the order shown, which
    // lets a test check the sorting too.
    QStringList nomesGrelha()
    {
        QStringList out;
        for (int r = 0; r < w->DBGrid1->model()->rowCount(); ++r)
            out << w->DBGrid1->model()->index(r, 1).data().toString();
        return out;
    }
    // Counts the lines of all kits together, so a line stored under a wrong kit is noticed as
    // well.
    int linhasGuardadas() { return db().scalar(QStringLiteral("select count(*) from kitlin")).toInt(); }

    // QPointer turns null by itself when the widget is destroyed; the test that closes with Fechar
    // waits for exactly that.
    QPointer<QMdiSubWindow> sub;
    QPointer<WKit> w;
};

// The code is filled with zeros on the left to three places: "7" becomes "007", and an empty box
// becomes "000", which is accepted as a code like the others.
TEST_F(WKitTest, ANewKitIsStoredWithItsCodeFilledToThreeAndRecorded)
{
    const struct {
        const char* digitado;
        const char* guardado;
    } casos[] = {{"12", "012"}, {"7", "007"}, {"", "000"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Both tables are emptied for each case, since the checks at the end compare the whole of
        // them with a single row.
        db().exec(QStringLiteral("delete from kit"));
        db().exec(QStringLiteral("delete from History"));
        abre();
        clica(w->Novo);
        ASSERT_EQ(w->estado(), Estado::Novo);
        ASSERT_TRUE(temFoco(w->Numero));
        escreve(QString::fromLatin1(c.digitado));
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->Numero->text(), c.guardado);  // filled when the field is left
        ASSERT_TRUE(temFoco(w->Descricao));
        escreve("KIT FERIAS");
        tecla(Qt::Key_Return);
        ASSERT_TRUE(temFoco(w->Preco));
        // Typed with a point although the session's decimal separator is a comma; the price is
        // still stored as 12.50.
        escreve("12.5");
        tecla(Qt::Key_Return);
        ASSERT_TRUE(temFoco(w->Aceitar));
        tecla(Qt::Key_Escape);  // Esc walks back
        ASSERT_TRUE(temFoco(w->Preco));
        tecla(Qt::Key_Return);
        ASSERT_TRUE(temFoco(w->Aceitar));
        tecla(Qt::Key_Return);  // Enter on the button presses it
        EXPECT_EQ(w->estado(), Estado::Consulta);
        EXPECT_EQ(kits(), QStringList{QString::fromLatin1(c.guardado) + ":KIT FERIAS:12.50"});
        EXPECT_EQ(historico(), QStringList{"Criação.Tab. KIT/Criação"});
        EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    }
}

// Covers a change and then a duplicate code in the same window, so the second part starts from the
// state that the first save left.
TEST_F(WKitTest, AChangedKitIsRecordedAsACreationAndARefusedCodeStaysForCorrection)
{
    kit("001", "PRIMEIRO", 5);
    kit("002", "SEGUNDO", 6);
    abre();
    EXPECT_EQ(w->Numero->text(), "001");
    EXPECT_EQ(w->Preco->valor(), Currency::fromInt(5));
    clicaLinha(w->DBGrid2, 1);
    EXPECT_EQ(w->Descricao->text(), "SEGUNDO");
    EXPECT_EQ(w->Label1->text(), "SEGUNDO");
    clica(w->Alterar);
    ASSERT_EQ(w->estado(), Estado::Alterar);
    // The code is locked during a change, so the save cannot move the kit to another key.
    EXPECT_FALSE(w->Numero->isEnabled());
    ASSERT_TRUE(temFoco(w->Descricao));
    substitui("MUDADO");
    clica(w->Aceitar);
    EXPECT_EQ(kits(), (QStringList{"001:PRIMEIRO:5.00", "002:MUDADO:6.00"}));
    // The change leaves the same text in History as a new kit does; one entry shows that it was
    // recorded once.
    EXPECT_EQ(historico(), QStringList{"Criação.Tab. KIT/Criação"});
    EXPECT_EQ(w->Numero->text(), "001");  // the first kit is shown again

    // a code already there is refused and the kit stays for a correction
    clica(w->Novo);
    // The "2" is filled to "002" when the box is left, and that is the code of the kit just
    // changed.
    escreve("2");
    digita(w->Descricao, "OUTRO");
    clica(w->Aceitar);
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_EQ(w->Descricao->text(), "OUTRO");
    // Only the code is typed again: the description kept from the refused attempt has to reach the
    // table with "003". No price was typed, so it is stored as 0.00.
    digita(w->Numero, "3");
    clica(w->Aceitar);
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_EQ(kits(), (QStringList{"001:PRIMEIRO:5.00", "002:MUDADO:6.00", "003:OUTRO:0.00"}));
}

// With no kit stored both buttons answer with a message of their own, in the order pressed, and
// the window neither leaves browsing nor records anything.
TEST_F(WKitTest, AlterarAndEliminarOnAnEmptyTableOnlyTellSo)
{
    abre();
    clica(w->Alterar);
    clica(w->Eliminar);
    EXPECT_EQ(prog->rec.textos(),
              (QStringList{"Não existem Kits para alterar!", "Não Existem registos para Eliminar !"}));
    EXPECT_EQ(w->estado(), Estado::Consulta);
    EXPECT_TRUE(historico().isEmpty());
}

TEST_F(WKitTest, AKitWithALineIsDeletedOnlyAfterRetirarAndOnlyWhenConfirmed)
{
    kit("001", "UNICO");
    linha("001", "000000000000004");
    abre();
    clica(w->Eliminar);
    // The line stops the deletion before it is confirmed: no answer has been queued yet and the
    // kit is still there.
    EXPECT_EQ(prog->rec.textos(), QStringList{"Este Kit tem composição de produtos, tem de os eliminar."});
    EXPECT_EQ(kits().size(), 1);

    composicao();
    ASSERT_EQ(w->ListView2->topLevelItemCount(), 1);
    clicaLinha(w->ListView2, 0);
    clica(w->Retirar);
    EXPECT_EQ(w->ListView2->topLevelItemCount(), 0);
    // Retirar takes the line out of the table at once, not just out of the list, which is what
    // makes the kit deletable below.
    EXPECT_EQ(linhasGuardadas(), 0);
    clica(w->Retirar);  // an empty list: nothing

    w->Paginas->setCurrentIndex(0);
    // declined: nothing deleted, nothing recorded
    Alert::respostasDeTeste({0});
    clica(w->Eliminar);
    EXPECT_EQ(kits().size(), 1);
    EXPECT_TRUE(historico().isEmpty());

    // The answer 1 confirms and 0, used above, declines. It is queued before the click because the
    // question is asked while the click is handled.
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_TRUE(kits().isEmpty());
    EXPECT_EQ(historico(), QStringList{"Eli.Tab. KIT/Eliminação"});
    // It was the only kit, so the fields are left empty and the window returns to browsing.
    EXPECT_EQ(w->Numero->text(), "");
    EXPECT_EQ(w->Descricao->text(), "");
    EXPECT_EQ(w->estado(), Estado::Consulta);
}

TEST_F(WKitTest, ALineIsAFrozenCopyWithTheCorrectedCostListedInItsColumnsForm)
{
    kit("001", "UNICO");
    produto("000000000000007", "ROLO R", 3.75, 0.8);
    // Price and cost are null here, for the check further down that they are shown as 0.
    produto("000000000000008", "ALBUM", {}, {});
    abre();
    composicao();
    EXPECT_EQ(nomesGrelha(), (QStringList{"ALBUM", "ROLO R"}));
    // The grid is sorted by name, so row 1 is ROLO R, although its code is the lower one.
    clicaLinha(w->DBGrid1, 1);
    EXPECT_EQ(w->MPMC->valor(), Currency::fromDouble(0.8));
    EXPECT_EQ(w->MPVenda->valor(), Currency::fromDouble(3.75));
    // The cost is corrected from 0.8 to 0.95 for this line before it is added; the price 3.75 is
    // left as the product brought it.
    digita(w->MPMC, "0.95");
    tecla(Qt::Key_Return);
    ASSERT_TRUE(temFoco(w->QuantRef));
    escreve("4");
    tecla(Qt::Key_Return);  // Enter in the quantity adds the line

    QSqlQuery q = db().exec(QStringLiteral("select kit, produto, pdescricao, quant, preco, pmc from kitlin"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "001");
    EXPECT_EQ(q.value(1).toString(), "000000000000007");
    EXPECT_EQ(q.value(2).toString(), "ROLO R");
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 4);
    EXPECT_DOUBLE_EQ(q.value(4).toDouble(), 3.75);
    // The typed 0.95 is stored and not the product's 0.8.
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 0.95);
    EXPECT_FALSE(q.next());
    // The list shows the cost before the price, the opposite of their order in the query above.
    EXPECT_EQ(linhaLista(0),
              (QStringList{"000000000000007", "ROLO R", "4,00", "0,95", "3,75"}));

    // the same product again
    clica(w->Inserir);
    // The product is still the current one, so Inserir tries to add it twice; it is refused with
    // the focus back on the products.
    EXPECT_EQ(prog->rec.textos(), QStringList{"Já existe este Produto na Composição do Kit"});
    EXPECT_TRUE(temFoco(w->DBGrid1));
    EXPECT_EQ(linhasGuardadas(), 1);

    // a product without a price or cost brings 0
    clicaLinha(w->DBGrid1, 0);
    EXPECT_EQ(w->MPMC->valor(), Currency());
    EXPECT_EQ(w->MPVenda->valor(), Currency());

    // the line keeps what it had when the product changes
    db().exec(QStringLiteral("update produto set NOME = 'OUTRO', pvenda1 = 9 where Codigo = '000000000000007'"));
    // Reopening makes the window read the line from the table again, so the old name and price
    // prove that they were copied and are not fetched from the product.
    abre();
    composicao();
    EXPECT_EQ(linhaLista(0).at(1), "ROLO R");
    EXPECT_EQ(linhaLista(0).at(4), "3,75");
}

// Every figure of a line in its column's form, the quantity's and the
// amounts' alike, with the program's separators (the shop's, as on its
// printed documents) and a zero before the decimals, at the column's right.
TEST_F(WKitTest, EveryFigureIsListedInItsColumnsForm)
{
    for (const auto& [milhar, decimal, figuras] :
         {std::tuple{",", ".", QStringList{"2.50", "0.00", "1,234.50"}},
          std::tuple{".", ",", QStringList{"2,50", "0,00", "1.234,50"}}}) {
        SCOPED_TRACE(decimal);
        // The separators are set before the window opens, so both the figures and the list are
        // built under them.
        sessao().SepMilhar = QString::fromLatin1(milhar);
        sessao().SepDecimal = QString::fromLatin1(decimal);
        db().exec("delete from kitlin");
        db().exec("delete from kit");
        kit("001", "UNICO");
        linha("001", "000000000000004", 2.5, 1234.5, 0);
        abre();
        composicao();
        // mid(2) leaves out code and description. What remains is quantity 2.5, cost 0 and price
        // 1234.5, the last long enough to need the thousands separator.
        EXPECT_EQ(linhaLista(0).mid(2), figuras);
        for (int c : {2, 3, 4})
            EXPECT_TRUE(w->ListView2->topLevelItem(0)->textAlignment(c) & Qt::AlignRight) << c;
        fecha();
    }
}

// The names hold an apostrophe and a percent sign, both of which mean something in SQL, with near
// twins that would be found too if they were not taken as text.
TEST_F(WKitTest, TheProductFiltersMatchTheTypedTextLiterally)
{
    produto("000000000000001", "PAPEL D'ARTE", {}, {}, -1);
    produto("000000000000002", "Papel d'arte fino");
    produto("000000000000003", "PAPEL DARTE");
    produto("000000000000004", "MOLDURA 10%");
    produto("000000000000005", "MOLDURA 100");
    abre();
    composicao();
    // at first the products that are not composite, in the order of names
    EXPECT_EQ(nomesGrelha(), (QStringList{"MOLDURA 10%", "MOLDURA 100", "Papel d'arte fino", "PAPEL DARTE"}));
    // Finds both spellings whatever their case, also the composite product hidden at first, but
    // not PAPEL DARTE, which lacks the apostrophe.
    digita(w->Text1, "d'arte");
    clica(w->PQParte);
    QStringList achados = nomesGrelha();
    // Sorted here so that the check does not depend on the order in which the window puts names
    // that differ in case.
    achados.sort();
    EXPECT_EQ(achados, (QStringList{"PAPEL D'ARTE", "Papel d'arte fino"}));
    digita(w->Text1, "10%");
    clica(w->PInicio);
    EXPECT_TRUE(nomesGrelha().isEmpty());
    // Were "%" a wildcard, MOLDURA 100 would match as well.
    digita(w->Text1, "MOLDURA 10%");
    clica(w->PInicio);
    EXPECT_EQ(nomesGrelha(), QStringList{"MOLDURA 10%"});
    clica(w->Todos);
    EXPECT_EQ(nomesGrelha().size(), 5);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
}

// Three situations in which a line has no owner or no product: no kit stored, a kit still being
// entered, and no row chosen. Each has to end without a row and without a message.
TEST_F(WKitTest, InserirStoresNothingWithoutASavedKitOrAProduct)
{
    produto("000000000000007", "ROLO R", 3.75, 0.8);
    abre();
    composicao();
    // an empty kit table
    clicaLinha(w->DBGrid1, 0);
    clica(w->Inserir);
    EXPECT_EQ(linhasGuardadas(), 0);

    kit("001", "UNICO");
    abre();
    // a new kit not yet accepted
    clica(w->Novo);
    escreve("5");
    composicao();
    clica(w->Inserir);
    EXPECT_EQ(linhasGuardadas(), 0);
    w->Paginas->setCurrentIndex(0);
    clica(w->Cancelar);

    // no product chosen
    composicao();
    // clear() drops the current index as well as the selection, so no product is left for Inserir
    // to take.
    w->DBGrid1->selectionModel()->clear();
    clica(w->Inserir);
    EXPECT_EQ(linhasGuardadas(), 0);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
}

TEST_F(WKitTest, ClosingWithAPendingKitLeavesTheTableUnchanged)
{
    kit("001", "UNICO", 5);
    linha("001", "000000000000004");
    abre();
    EXPECT_EQ(w->ListView2->topLevelItemCount(), 1);
    // a new kit starts with price 0 and no lines; Cancelar shows the first kit again
    clica(w->Novo);
    EXPECT_EQ(w->Preco->valor(), Currency());
    EXPECT_EQ(w->ListView2->topLevelItemCount(), 0);
    clica(w->Cancelar);
    EXPECT_EQ(w->Numero->text(), "001");
    EXPECT_EQ(w->Preco->valor(), Currency::fromInt(5));
    EXPECT_EQ(w->ListView2->topLevelItemCount(), 1);
    clica(w->Novo);
    escreve("9");
    digita(w->Descricao, "PENDENTE");
    clica(w->Fechar);
    // The frame is destroyed later by the event loop, so the test waits until both pointers are
    // null instead of checking once.
    EXPECT_EVENTUALLY(!w && !sub);  // the window and its frame gone
    sub = nullptr;
    abre();
    clica(w->Alterar);
    substitui("MUDADO");
    // Here the frame is closed during a change rather than by the button during a new entry;
    // neither way may store or record anything.
    fecha();
    EXPECT_EQ(kits(), QStringList{"001:UNICO:5.00"});
    EXPECT_TRUE(historico().isEmpty());
}

// ---------------------------------------------------------------------------
// The database failing at each statement of Aceitar, Inserir and Eliminar.

enum class AccaoKit { NovoKit, AlteraKit, Inserir, Eliminar };

// A scene for the failure runs: two kits, one product and the window on its own, without the main
// program. EmCadaPasso gets a function that builds a new one, so no run inherits rows from
// another.
class CenaKit {
public:
    CenaKit()
    {
        db().exec(QStringLiteral("insert into kit (Codigo, Descricao, Preco) values ('001', 'UM', 1), ('002', 'DOIS', 2)"));
        produto("000000000000007", "ROLO R", 3.75, 0.8);
        w = std::make_unique<WKit>();
        w->show();
        // Makes the window active, as the typing and clicking depend on the keyboard focus.
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    ~CenaKit()
    {
        w.reset();
        Alert::limpaTeste();
    }
    // The state that is compared covers kit and kitlin but not History, so a failed record alone
    // does not count as a difference.
    static QStringList dados() { return fotografia({QStringLiteral("kit"), QStringLiteral("kitlin")}); }
    // Performs one action from start to end without assertions, because any statement in it may be
    // the one that fails.
    void faz(AccaoKit a)
    {
        switch (a) {
        case AccaoKit::NovoKit:
            clica(w->Novo);
            substitui(w->Numero, QStringLiteral("005"));
            substitui(w->Descricao, QStringLiteral("NOVO"));
            clica(w->Aceitar);
            break;
        case AccaoKit::AlteraKit:
            clica(w->Alterar);
            if (w->estado() != Estado::Alterar)
                return;  // the kit could not be read again: still browsing
            substitui(w->Descricao, QStringLiteral("MUDADO"));
            clica(w->Aceitar);
            break;
        case AccaoKit::Inserir:
            w->Paginas->setCurrentIndex(1);
            clicaLinha(w->DBGrid1, 0);
            clica(w->Inserir);
            break;
        case AccaoKit::Eliminar:
            // Queued before the click; without it the deletion would have no confirmation to go on
            // with.
            Alert::respostasDeTeste({1});
            clica(w->Eliminar);
            break;
        }
    }
    std::unique_ptr<WKit> w;
};

// One test an action, so that the four run side by side.
class FalhaPassoKits : public ::testing::TestWithParam<AccaoKit> {};

// The four functions passed build the scene, act, check the undisturbed run, and check the state
// after each failure. The tables must then match the full result, or the action must be repeatable
// until they do.
TEST_P(FalhaPassoKits, EachActionFailingAtEachStatementLeavesAllOrNothing)
{
    const AccaoKit a = GetParam();
    EmCadaPasso<CenaKit>(
        [] { return std::make_unique<CenaKit>(); }, [a](CenaKit& c) { c.faz(a); },
        [](CenaKit& c, MsgRecorder& rec) {
            ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            ASSERT_EQ(c.w->estado(), Estado::Consulta);
        },
        [a](CenaKit& c, const Passo& p) {
            if (p.falha.sql().startsWith(QLatin1String("insert into History"))) {
                // recording never stops or undoes the action recorded
                EXPECT_EQ(p.depois, p.esperado);
                EXPECT_TRUE(p.rec.msgs.isEmpty());
                return;
            }
            // the failure is reported
            ASSERT_FALSE(p.rec.msgs.isEmpty());
            EXPECT_EQ(p.rec.textos().at(0), textoBloqueado());
            // Either the data had already been stored when the failure came, or the action has no
            // entry to keep; in both cases the window must be back in browsing.
            if (p.depois == p.esperado || a == AccaoKit::Inserir || a == AccaoKit::Eliminar) {
                EXPECT_EQ(c.w->estado(), Estado::Consulta);
                return;
            }
            // Drops the reported failure, so that the last check sees just the messages of the
            // second try.
            p.rec.clear();
            if (c.w->estado() == Estado::Consulta) {
                // Alterar refused: done again, it is stored
                ASSERT_EQ(a, AccaoKit::AlteraKit);
                c.faz(a);
            } else {
                // the kit stays for another try
                EXPECT_EQ(c.w->Descricao->text(), a == AccaoKit::NovoKit ? "NOVO" : "MUDADO");
                // Nothing is typed again: pressing Aceitar must be enough to store the entry that
                // was kept.
                clica(c.w->Aceitar);
            }
            EXPECT_EQ(c.dados(), p.esperado);
            EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
            EXPECT_EQ(c.w->estado(), Estado::Consulta);
        },
        30);
}

// The names follow the order of AccaoKit, whose value is the index; a new action needs its name at
// the same place, and at() throws if there is none.
const char* nomeAccaoKit(AccaoKit a)
{
    static const std::array<const char*, 4> nomes{"NovoKit", "AlteraKit", "Inserir", "Eliminar"};
    return nomes.at(size_t(a));
}

// GoogleTest finds this by its name and prints the action's name instead of its bytes.
void PrintTo(AccaoKit a, std::ostream* os) { *os << nomeAccaoKit(a); }

std::string nomeTesteKit(const ::testing::TestParamInfo<AccaoKit>& i) { return nomeAccaoKit(i.param); }

// Makes one test of each action, named by the function, for example
// Accoes/FalhaPassoKits.EachActionFailingAtEachStatementLeavesAllOrNothing/Inserir.
INSTANTIATE_TEST_SUITE_P(Accoes, FalhaPassoKits,
                         ::testing::Values(AccaoKit::NovoKit, AccaoKit::AlteraKit, AccaoKit::Inserir,
                                           AccaoKit::Eliminar),
                         nomeTesteKit);

}
