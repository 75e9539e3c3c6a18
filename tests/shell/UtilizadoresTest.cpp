/*
 * Checks how users are listed, added, changed and deleted, starting each test from the same three
 * rows. Some tests call the rules directly, others work the list window and the editor it opens,
 * and one runs the edit cycle over its data source; the table is then read back to see what was
 * really stored. The logged-in user is session state that the rules and the windows both consult,
 * so tests about a clerk log in before acting. Notices are collected in rec, and confirmations are
 * answered from a queue in Alert. A second connection plays another station that changes rows
 * between a read and a save.
 */
#include "common/Alert.h"
#include "common/CicloEdicao.h"
#include "common/Codigos.h"
#include "common/Janelas.h"
#include "platform/Sessao.h"
#include "shell/AWMain.h"
#include "shell/Utilitarios.h"
#include "shell/Utilizadores.h"
#include "shell/VistaLista.h"
#include "shell/WUtilizadores.h"
#include "support/Fixtures.h"

#include <QSysInfo>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {
using Utilizadores::Modo;

// Inserts straight into the table, past the checks of Utilizadores::actualiza, so a test can store
// rows those checks would refuse, such as an empty movement password or the login "BIA" followed
// by a tab. The login password is scrambled here as a real save does it, while the movement
// password goes in as given.
void addUser(const QString& code, const QString& login, const QString& pass, const QString& passMov)
{
    db().exec("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, ?, ?, ?)",
              {code, login, CifraPassword(pass), passMov});
}

// The fixture starts with three rows, so a count still at 3 after a refusal shows that no row was
// added or lost.
int users() { return db().scalar("select count(*) from utilizadores").toInt(); }
// Each row's code and login, by code.
QString codigosELogins()
{
    QStringList out;
    QSqlQuery q = db().exec("select Codigo, Login from utilizadores order by Codigo");
    while (db().next(q))
        out << q.value(0).toString() + q.value(1).toString();
    // Code and login are joined without a separator, and the order by code keeps the result
    // stable: the starting rows give "01SUPERVISOR,02ANA,05RUI".
    return out.join(',');
}

// The column name is spliced into the statement because SQL cannot bind an identifier, so field
// must be a literal column name from the tests. The code is bound as a value. The result is the
// raw column, so a password comes back scrambled and needs DecifraPassword.
QString stored(const QString& code, const QString& field)
{
    return db().scalar(QString("select %1 from utilizadores where Codigo = ?").arg(field), {code}).toString();
}

// Starts with three users whose codes leave a gap at 03 and 04. In the list they stand by code, so
// row 0 is SUPERVISOR, row 1 is ANA and row 2 is RUI, and the tests select by those positions. The
// session starts as the maintenance account, which has no row in the table.
class UtilizadoresTest : public DbTest {
protected:
    void SetUp() override
    {
        addUser("01", "SUPERVISOR", "Chefe", "S1");
        addUser("02", "ANA", "ana", "A2");
        addUser("05", "RUI", "rui", "R5");
        loginAs("00", "NORTIK");
        // Alert keeps its queued answers and recorded requests in static state, so they are
        // cleared both before and after a test; an answer left over would otherwise confirm a
        // question in the next one.
        Alert::limpaTeste();
    }
    void TearDown() override { Alert::limpaTeste(); }
    // Sets the session alone and looks nothing up in the table, which is why tests can log in
    // under codes such as 00 or 09 that no row has.
    static void loginAs(const QString& code, const QString& name) { sessao().defineUtilizador(code, name); }
};
}

TEST_F(UtilizadoresTest, ProposedCodeFollowsTheHighest)
{
    EXPECT_EQ(Utilizadores::proximoCodigo(), "06"); // 03 and 04 are free, still 06
    // With no rows the numbering starts at 01, and with 41 as the sole row it goes on to 42: the
    // proposal depends on the highest stored code and not on how many users there are.
    db().exec("delete from utilizadores");
    EXPECT_EQ(Utilizadores::proximoCodigo(), "01");
    addUser("41", "X", "x", "X41");
    EXPECT_EQ(Utilizadores::proximoCodigo(), "42");
}

TEST_F(UtilizadoresTest, AfterCode99NoCodeIsProposed)
{
    addUser("98", "PENULTIMO", "u", "U98");
    EXPECT_EQ(Utilizadores::proximoCodigo(), "99");
    // 100 does not fit two characters; codes of deleted users are not given again
    addUser("99", "ULTIMO", "u", "U99");
    EXPECT_EQ(Utilizadores::proximoCodigo(), "");

    // "&Adicionar" then tells the supervisor so and opens no editor
    WUtilizadores w;
    w.show();
    w.Adicionar->click();
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_EQ(rec.textos(), QStringList{Utilizadores::avisoSemCodigos()});
    // The three starting rows plus 98 and 99; the click on Adicionar added nothing.
    EXPECT_EQ(users(), 5);
}

TEST_F(UtilizadoresTest, ListOnADamagedFileIsReportedOnceNotShownInPart)
{
    LUMORA_SO_SQLITE();
    {
        // Adds 200 rows, enough to make the table large, in one transaction. Writing the counter
        // in base 36 keeps the codes at two characters: 100 becomes "2s" and 299 becomes "8b", so
        // none collides with 01, 02 or 05.
        Transaction tx;
        for (int i = 100; i < 300; ++i)
            addUser(QString::number(i, 36), QString(20, 'L'), "senha", "");
        tx.commit();
    }
    tmp.danificaTabela("utilizadores");
    // Reading the damaged table must throw. If lista returns at all, the test fails and prints how
    // many of the 203 rows came back, because a short list would pass for a complete one.
    try {
        const int vistos = int(Utilizadores::lista(false).size());
        ADD_FAILURE() << vistos << " of 203 users listed as if they were all";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ProblemaBaseDados);
    }
    // Drops whatever was recorded so far, so the comparison below counts just the notices the
    // window itself gives while opening: exactly one.
    rec.clear();
    WUtilizadores w;
    w.show();
    EXPECT_EQ(rec.textos(), QStringList{"Ocorreu um problema na Base de Dados !\nTente Reparar a Base de Dados."});
}

TEST_F(UtilizadoresTest, RefusalsSaveNothing)
{
    // One attempted save and the notice it must give. Utilizador has room for one copy of each
    // password, so the repeated entries travel apart from it in conf and confMov.
    struct Caso {
        Modo modo;
        Utilizador u;
        QString conf, confMov, aviso;
    };
    // Each case breaks one rule and keeps the other values acceptable, so the notice can be traced
    // to that rule. "Segredo" against "segredo" shows that the confirmation respects case, while
    // "a2" clashes with ANA's "A2" and "ana " with her login, so those two comparisons ignore
    // case. The long password when adding has 21 characters, one over the limit; the one when
    // changing has 25.
    const Caso casos[] = {
        {Modo::Adicionar, {"06", "  ", "pw", "M6"}, "pw", "M6", "O Login não pode ser em Branco"},
        {Modo::Adicionar, {"06", "EVA", "   ", "M6"}, "   ", "M6", "A Password não pode ser em Branco"},
        {Modo::Adicionar, {"06", "EVA", "Segredo", "M6"}, "segredo", "M6", "As Passwords não condizem !"},
        {Modo::Adicionar, {"06", "EVA", "pw", "M6"}, "pw", "M7", "As Passwords de Lançamento não condizem !"},
        {Modo::Adicionar, {"06", "EVA", "pw", ""}, "pw", "", "A Password de Lançamentos não pode ser em Branco"},
        {Modo::Adicionar, {"06", "EVA", "pw", "a2"}, "pw", "a2",
         "Essa Password de Lançamentos já pertence a outro Utilizador !"},
        {Modo::Adicionar, {"06", "ana ", "pw", "M6"}, "pw", "M6", "Já existe um Utilizador com esse Login !"},
        {Modo::Adicionar, {"06", "EVA", "5€", "M6"}, "5€", "M6", "A Password tem caracteres não permitidos !"},
        {Modo::Adicionar, {"06", "EVA", "123456789012345678901", "M6"}, "123456789012345678901", "M6",
         "A Password não pode ter mais de 20 caracteres !"},
        {Modo::Alterar, {"02", "ANA", "uma password bem comprida", "A2"}, "uma password bem comprida", "A2",
         "A Password não pode ter mais de 20 caracteres !"},
        {Modo::Alterar, {"02", "ANA", "nova", "R5"}, "nova", "R5",
         "Essa Password de Lançamentos já pertence a outro Utilizador !"},
        {Modo::Alterar, {"02", "ANA", "nova", " "}, "nova", " ", "A Password de Lançamentos não pode ser em Branco"},
    };
    // The table is not reset between cases, so a case that saved something would disturb those
    // after it. ANA's passwords are read back because the change cases aim at her row, and a row
    // count would not reveal an overwrite.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.aviso.toStdString());
        const Utilizadores::Resultado r = Utilizadores::actualiza(c.modo, c.u, c.conf, c.confMov);
        EXPECT_FALSE(r.gravado);
        EXPECT_EQ(r.aviso, c.aviso);
        EXPECT_EQ(users(), 3);
        EXPECT_EQ(DecifraPassword(stored("02", "Password")), "ana");
        EXPECT_EQ(stored("02", "PassMov"), "A2");
    }
}

TEST_F(UtilizadoresTest, AddAndChangeStoreScrambledPasswords)
{
    auto r = Utilizadores::actualiza(Modo::Adicionar, {"06", "EVA", "Eva#1", "E6"}, "Eva#1", "E6");
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(stored("06", "Login"), "EVA");
    // Compares the raw column first: DecifraPassword giving back "Eva#1" would not by itself prove
    // that the stored text differs from what was typed.
    EXPECT_NE(stored("06", "Password"), "Eva#1");
    EXPECT_EQ(DecifraPassword(stored("06", "Password")), "Eva#1");
    // A change keeps its own movement password and cannot touch code or login:
    // a login other than the one stored names another user, and nothing is saved.
    r = Utilizadores::actualiza(Modo::Alterar, {"06", "OUTRO", "Nova", "E6"}, "Nova", "E6");
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(stored("06", "Login"), "EVA");
    EXPECT_EQ(DecifraPassword(stored("06", "Password")), "Eva#1");
    r = Utilizadores::actualiza(Modo::Alterar, {"06", "EVA", "Nova", "E6"}, "Nova", "E6");
    ASSERT_TRUE(r.gravado);
    EXPECT_EQ(stored("06", "Login"), "EVA");
    EXPECT_EQ(DecifraPassword(stored("06", "Password")), "Nova");
    // A row deleted meanwhile by another station: nothing saved, no notice.
    db().exec("delete from utilizadores where Codigo = '06'");
    r = Utilizadores::actualiza(Modo::Alterar, {"06", "EVA", "x", "E6"}, "x", "E6");
    // The result can be unsaved and yet carry no notice, so a caller has to look at gravado; an
    // empty aviso does not mean that the save went through.
    EXPECT_FALSE(r.gravado);
    EXPECT_TRUE(r.aviso.isEmpty());
    EXPECT_EQ(users(), 3);
}

TEST_F(UtilizadoresTest, ClerkChangesOnlyTheirOwnRow)
{
    loginAs("02", "ANA");
    // The values would be acceptable on their own, and the same kind of change succeeds below on
    // ANA's own row. What is refused is the row, which belongs to somebody else, and RUI's
    // password must still decipher to "rui".
    auto r = Utilizadores::actualiza(Modo::Alterar, {"05", "RUI", "tomado", "T5"}, "tomado", "T5");
    EXPECT_FALSE(r.gravado);
    EXPECT_EQ(DecifraPassword(stored("05", "Password")), "rui");
    r = Utilizadores::actualiza(Modo::Alterar, {"02", "ANA", "minha", "A9"}, "minha", "A9");
    EXPECT_TRUE(r.gravado);
    EXPECT_EQ(stored("02", "PassMov"), "A9");
    EXPECT_FALSE(Utilizadores::elimina("05"));
    EXPECT_EQ(users(), 3);
}

TEST_F(UtilizadoresTest, SupervisorAddsThroughTheWindowWithTheKeyboard)
{
    WUtilizadores w;
    w.show();
    ASSERT_EQ(w.ListView1->linhas(), 3);
    EXPECT_EQ(w.ListView1->vista(), VistaLista::Vista::Lista);
    // The columns are login, code, password and movement password, in that order. Row 1 is ANA
    // because the rows follow the code and not the login.
    EXPECT_EQ(w.ListView1->texto(1, 0), "ANA");
    EXPECT_EQ(w.ListView1->texto(1, 1), "02");
    EXPECT_EQ(w.ListView1->texto(1, 2), "ana"); // in clear
    EXPECT_EQ(w.ListView1->texto(1, 3), "A2");
    EXPECT_TRUE(w.Adicionar->isEnabled());
    EXPECT_TRUE(w.Eliminar->isEnabled());

    w.Adicionar->click();
    EXPECT_EQ(w.TipoAct->text(), "1");
    WUtilizadores1* ed = w.editor();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->Codigo->text(), "06");
    EXPECT_FALSE(ed->Codigo->isEnabled());
    QApplication::setActiveWindow(ed);
    // Activation and focus arrive through the event loop, so the test waits for them; keys sent
    // earlier would go to whichever widget had the focus before.
    ASSERT_EVENTUALLY((QApplication::focusWidget()) == (ed->Login));
    // Types into whatever holds the focus instead of a named field, so the test also proves that
    // Return moves on in the right order: Login, Password, ConfPassword, PassMov, PassMov1 and
    // finally Actualizar. The widget is kept in f so that the text and its Return reach the same
    // field.
    auto typeAndEnter = [](const QString& text) {
        QWidget* f = QApplication::focusWidget();
        QTest::keyClicks(f, text);
        QTest::keyClick(f, Qt::Key_Return);
    };
    typeAndEnter("EVA");
    EXPECT_EQ(QApplication::focusWidget(), ed->Password);
    typeAndEnter("Pw");
    typeAndEnter("pw"); // differs in case
    typeAndEnter("E6");
    typeAndEnter("E6");
    // the four password fields echo "@"
    for (QLineEdit* c : {ed->Password, ed->ConfPassword, ed->PassMov, ed->PassMov1})
        EXPECT_EQ(c->displayText(), "@@") << c->objectName().toStdString();
    ASSERT_EQ(QApplication::focusWidget(), ed->Actualizar);
    QTest::keyClick(ed->Actualizar, Qt::Key_Return);
    EXPECT_EQ(rec.textos(), QStringList{"As Passwords não condizem !"});
    EXPECT_EQ(users(), 3);
    ASSERT_TRUE(ed->isVisible());

    // The refusal left the editor open with its entries, so correcting the confirmation alone is
    // enough for the second attempt to save under the code 06 proposed at the start.
    ed->ConfPassword->setText("Pw");
    QTest::keyClick(ed->Actualizar, Qt::Key_Return);
    ASSERT_EVENTUALLY(w.editor() == nullptr);
    EXPECT_EQ(users(), 4);
    EXPECT_EQ(DecifraPassword(stored("06", "Password")), "Pw");
    EXPECT_EQ(stored("06", "PassMov"), "E6");
    ASSERT_EQ(w.ListView1->linhas(), 4);
    EXPECT_EQ(w.ListView1->texto(3, 0), "EVA");
}

TEST_F(UtilizadoresTest, SupervisorChangesAnyRowWithCodeAndLoginLocked)
{
    WUtilizadores w;
    w.show();
    w.ListView1->selecciona(2); // RUI
    w.Alterar->click();
    // TipoAct tells which operation is under way: "1" while adding, "2" while changing, and "0"
    // when the list is opened and again after an add has been saved.
    EXPECT_EQ(w.TipoAct->text(), "2");
    WUtilizadores1* ed = w.editor();
    ASSERT_TRUE(ed);
    EXPECT_FALSE(ed->Codigo->isEnabled());
    EXPECT_FALSE(ed->Login->isEnabled());
    EXPECT_EQ(ed->Login->text(), "RUI");
    EXPECT_EQ(ed->Password->text(), "rui");
    EXPECT_EQ(ed->ConfPassword->text(), "rui");
    EXPECT_EQ(ed->PassMov1->text(), "R5");
    ed->Password->setText("novo");
    ed->ConfPassword->setText("novo");
    ed->Actualizar->click();
    ASSERT_EVENTUALLY(w.editor() == nullptr);
    EXPECT_EQ(DecifraPassword(stored("05", "Password")), "novo");
    // The list is refreshed after the save, so the supervisor sees the new password in clear
    // without reopening the window.
    EXPECT_EQ(w.ListView1->texto(2, 2), "novo");
}

TEST_F(UtilizadoresTest, DeleteAsksFirst)
{
    WUtilizadores w;
    w.show();
    w.ListView1->selecciona(2);
    // The answer has to be queued before the click, because the question is asked while the click
    // is being handled. 0 turns the deletion down and the row stays; 1, queued further down,
    // confirms it.
    Alert::respostasDeTeste({0});
    w.Eliminar->click();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "ELIMINAÇÃO");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a eliminação do Utilizador RUI  ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confirma");
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "");
    EXPECT_EQ(users(), 3);
    Alert::respostasDeTeste({1});
    // The selection outlives the declined question, so the second click asks about the same row
    // without selecting it again.
    w.Eliminar->click();
    EXPECT_EQ(users(), 2);
    EXPECT_EQ(w.ListView1->linhas(), 2);
}

TEST_F(UtilizadoresTest, ClerkSeesOnlyTheirOwnRowAndChangesOnlyIt)
{
    loginAs("02", "ANA");
    WUtilizadores w;
    w.show();
    EXPECT_FALSE(w.Adicionar->isEnabled());
    EXPECT_FALSE(w.Eliminar->isEnabled());
    EXPECT_EQ(w.ListView1->texto(1, 2), "ana");
    // The test demands just that another user's passwords do not appear to a clerk. It leaves open
    // what the cells show in their place, hence the comparison for inequality.
    EXPECT_NE(w.ListView1->texto(2, 2), "rui");
    EXPECT_NE(w.ListView1->texto(2, 3), "R5");

    w.ListView1->selecciona(2); // RUI: nothing happens
    // For a row that is not the clerk's own, the click is ignored without a notice: no editor
    // opens and rec stays empty.
    w.Alterar->click();
    EXPECT_EQ(w.editor(), nullptr);
    EXPECT_TRUE(rec.msgs.isEmpty());

    w.ListView1->selecciona(1); // their own row, by a double click
    // Emits the list's signal directly in place of a mouse event. Opening by double click must
    // lock the code and login as the button does, which leaves Password as the first field to take
    // the focus.
    Q_EMIT w.ListView1->duploClique(1);
    WUtilizadores1* ed = w.editor();
    ASSERT_TRUE(ed);
    EXPECT_FALSE(ed->Login->isEnabled());
    EXPECT_FALSE(ed->Codigo->isEnabled());
    QApplication::setActiveWindow(ed);
    ASSERT_EVENTUALLY((QApplication::focusWidget()) == (ed->Password));
    ed->Command1->click();
    ASSERT_EVENTUALLY(w.editor() == nullptr);
}

TEST_F(UtilizadoresTest, CtrlPSwitchesReportAndSmallIcons)
{
    WUtilizadores w;
    w.show();
    // The list opens in the Lista view, and the first Ctrl+P leaves it for the report. From then
    // on the key alternates between report and small icons and does not come back to Lista.
    // vistaActual() is asked again before each key, so the key goes to the view in use at that
    // moment.
    QTest::keyClick(w.ListView1->vistaActual(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(w.ListView1->vista(), VistaLista::Vista::Relatorio);
    QTest::keyClick(w.ListView1->vistaActual(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(w.ListView1->vista(), VistaLista::Vista::IconesPequenos);
    QTest::keyClick(w.ListView1->vistaActual(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(w.ListView1->vista(), VistaLista::Vista::Relatorio);
}

TEST_F(UtilizadoresTest, AnotherStationsLockLeavesTheEditorOpenAndACodeItTookMeanwhileIsNotRefused)
{
    WUtilizadores w;
    w.show();
    w.Adicionar->click();
    WUtilizadores1* ed = w.editor();
    ASSERT_TRUE(ed);
    ASSERT_EQ(ed->Codigo->text(), "06");
    ed->Login->setText("EVA");
    ed->Password->setText("pw");
    ed->ConfPassword->setText("pw");
    ed->PassMov->setText("E6");
    ed->PassMov1->setText("E6");

    // another station is in the middle of a posting
    auto outra = tmp.outraEstacao();
    const EsperaCurta curta(50);
    {
        // The uncommitted insert keeps the other station's write transaction open, so the save
        // meets a locked database. It must end with one notice, no new row and the editor still on
        // screen; the commit at the end of the block releases the lock for the next attempt.
        Transaction posting(*outra);
        outra->exec("insert into History (observa) values ('x')");
        ed->Actualizar->click();
        ASSERT_EQ(rec.msgs.size(), 1);
        EXPECT_TRUE(avisoDeOcupado(rec.msgs[0].texto, QSysInfo::machineHostName())) << rec.msgs[0].texto.toStdString();
        EXPECT_TRUE(ed->isVisible());
        EXPECT_EQ(users(), 3);
        posting.commit();
    }

    // meanwhile the other station took the proposed code for its own user: the
    // proposal is taken again inside the save, and EVA goes under the next code
    rec.clear();
    outra->exec("insert into utilizadores (Codigo, Login, Password, PassMov) values ('06', 'LUIS', 'x', 'L6')");
    ed->Actualizar->click();
    ASSERT_EVENTUALLY(w.editor() == nullptr);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(stored("07", "Login"), "EVA");
    EXPECT_EQ(stored("06", "Login"), "LUIS");
    // The three starting rows, LUIS under 06 and EVA under 07.
    EXPECT_EQ(users(), 5);
}

TEST_F(UtilizadoresTest, APastedLineFeedOrTabInTheLoginIsStoredAsTheBlankTheBoxShows)
{
    const struct {
        QString colado, mostrado;
    } casos[] = {
        {"EVA\nMAIA", "EVA MAIA"},
        {"ZE\tSA", "ZE SA"},
    };
    int n = 0;
    for (const auto& c : casos) {
        WUtilizadores w;
        w.show();
        w.Adicionar->click();
        WUtilizadores1* ed = w.editor();
        ASSERT_TRUE(ed);
        // Each round saves a user, so the proposed code moves on from 06 to 07; it is read from
        // the editor to look up the right row afterwards.
        const QString codigo = ed->Codigo->text();
        ed->Login->setFocus();
        QGuiApplication::clipboard()->setText(c.colado);
        ed->Login->paste();
        // text() is checked as well as displayText() because QLineEdit draws control characters as
        // blanks while it may still hold them in its text. What is saved comes from the text, so
        // that is where the blank has to be.
        EXPECT_EQ(ed->Login->text(), c.mostrado);
        EXPECT_EQ(ed->Login->displayText(), c.mostrado);
        // Movement passwords must differ between users, so the rounds use M1 and M2; a repeated
        // one would be refused and hide what is being tested.
        const QString mov = QStringLiteral("M%1").arg(++n);
        ed->Password->setText("pw");
        ed->ConfPassword->setText("pw");
        ed->PassMov->setText(mov);
        ed->PassMov1->setText(mov);
        ed->Actualizar->click();
        ASSERT_EVENTUALLY(w.editor() == nullptr);
        EXPECT_EQ(stored(codigo, "Login"), c.mostrado);
    }
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(UtilizadoresTest, APasswordTypedLongerThanItsWidthIsRefusedWholeNotCut)
{
    // cut at 20 without a word, the password stored would not be the one the
    // clerk types at the login window
    const QString longa = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    WUtilizadores w;
    w.show();
    w.Adicionar->click();
    WUtilizadores1* ed = w.editor();
    ASSERT_TRUE(ed);
    ed->Login->setText("EVA");
    // The text has 25 letters and is typed key by key, as a clerk would enter it. The box has to
    // keep all 25, so that the refusal comes from the save and nothing is dropped on the way
    // there.
    QTest::keyClicks(ed->Password, longa);
    QTest::keyClicks(ed->ConfPassword, longa);
    ed->PassMov->setText("E6");
    ed->PassMov1->setText("E6");
    EXPECT_EQ(ed->Password->text(), longa);
    ed->Actualizar->click();
    EXPECT_EQ(rec.textos(), QStringList{"A Password não pode ter mais de 20 caracteres !"});
    ASSERT_EQ(w.editor(), ed);
    EXPECT_EQ(ed->Password->text(), longa);
    EXPECT_EQ(ed->ConfPassword->text(), longa);
    EXPECT_EQ(users(), 3);

    // twenty characters are stored whole and log in
    rec.clear();
    ed->Password->setText(longa.left(20));
    ed->ConfPassword->setText(longa.left(20));
    ed->Actualizar->click();
    ASSERT_EVENTUALLY(w.editor() == nullptr);
    EXPECT_EQ(DecifraPassword(stored("06", "Password")), longa.left(20));
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
}

TEST_F(UtilizadoresTest, AlterarEditsTheRowAsAnotherStationLeftIt)
{
    WUtilizadores w;
    w.show();
    // RUI changes his own passwords at another station after the list was filled
    auto outra = tmp.outraEstacao();
    outra->exec("update utilizadores set Password = ?, PassMov = 'R9' where Codigo = '05'", {CifraPassword("nova")});
    w.ListView1->selecciona(2);
    w.Alterar->click();
    WUtilizadores1* ed = w.editor();
    ASSERT_TRUE(ed);
    // The list still holds the passwords read when the window opened, so these values prove that
    // Alterar reads the row again. Taken from the list, the password would be "rui", and saving
    // the new movement password would put it back over "nova".
    EXPECT_EQ(ed->Password->text(), "nova");
    EXPECT_EQ(ed->ConfPassword->text(), "nova");
    EXPECT_EQ(ed->PassMov->text(), "R9");
    EXPECT_EQ(ed->PassMov1->text(), "R9");
    // the supervisor changes only the movement password: RUI's new password stays
    ed->PassMov->setText("R7");
    ed->PassMov1->setText("R7");
    ed->Actualizar->click();
    ASSERT_EVENTUALLY(w.editor() == nullptr);
    EXPECT_EQ(DecifraPassword(stored("05", "Password")), "nova");
    EXPECT_EQ(stored("05", "PassMov"), "R7");
}

TEST_F(UtilizadoresTest, AlterarStoresNothingOnceAnotherStationDeletedTheUserOrGaveTheCodeToAnother)
{
    // outraEstacao holds the statements the other station runs while the editor is open, and
    // utilizadores the row count expected afterwards: 2 when RUI is just deleted, 3 when LUIS has
    // taken his code.
    struct Caso {
        const char* nome;
        QStringList outraEstacao;
        int utilizadores;
    };
    const Caso casos[] = {
        {"deleted", {"delete from utilizadores where Codigo = '05'"}, 2},
        {"code given to a new user",
         {"delete from utilizadores where Codigo = '05'",
          "insert into utilizadores (Codigo, Login, Password, PassMov) values ('05', 'LUIS', 'luis', 'L5')"},
         3},
    };
    for (const Caso& c : casos) {
        // The previous round left code 05 deleted or in LUIS's hands, so RUI's row is removed and
        // made again before a new window reads the list.
        db().exec("delete from utilizadores where Codigo = '05'");
        addUser("05", "RUI", "rui", "R5");
        WUtilizadores w;
        w.show();
        w.ListView1->selecciona(2);
        w.Alterar->click();
        WUtilizadores1* ed = w.editor();
        ASSERT_TRUE(ed) << c.nome;
        ASSERT_EQ(ed->Login->text(), "RUI");
        auto outra = tmp.outraEstacao();
        for (const QString& sql : c.outraEstacao)
            outra->exec(sql);
        for (QLineEdit* f : {ed->Password, ed->ConfPassword})
            f->setText("nova");
        for (QLineEdit* f : {ed->PassMov, ed->PassMov1})
            f->setText("R7");
        ed->Actualizar->click();
        // Lets a pending close take effect first; without it, the check that the editor is still
        // open could pass merely because the events had not run yet.
        QCoreApplication::processEvents();
        EXPECT_EQ(w.editor(), ed) << c.nome;
        EXPECT_EQ(users(), c.utilizadores) << c.nome;
        if (c.utilizadores == 3) {
            EXPECT_EQ(stored("05", "Login"), "LUIS");
            // LUIS's password was inserted unscrambled by the statement above, so it is compared
            // raw: a save over his row would have replaced it with scrambled text.
            EXPECT_EQ(stored("05", "Password"), "luis") << c.nome;
            EXPECT_EQ(stored("05", "PassMov"), "L5") << c.nome;
        }
        // A refused save has to end its own transaction. One left open would hold its lock and
        // take in whatever this connection writes next.
        EXPECT_EQ(db().transactionDepth(), 0);
        ed->Command1->click();
        QCoreApplication::processEvents();
    }
}

TEST_F(UtilizadoresTest, EliminarDeletesOnlyTheUserConfirmed)
{
    WUtilizadores w;
    w.show();
    // after the list was read, another station deletes RUI and gives his code
    // to a new user
    auto outra = tmp.outraEstacao();
    outra->exec("delete from utilizadores where Codigo = '05'");
    outra->exec("insert into utilizadores (Codigo, Login, Password, PassMov) values ('05', 'LUIS', 'x', 'L5')");
    // Row 2 still says RUI, from the earlier read, although code 05 now belongs to LUIS. The
    // question names RUI and is confirmed, so the deletion must match the login as well as the
    // code; by code alone it would remove LUIS.
    w.ListView1->selecciona(2);
    Alert::respostasDeTeste({1});
    w.Eliminar->click();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a eliminação do Utilizador RUI  ?");
    EXPECT_EQ(stored("05", "Login"), "LUIS");
    EXPECT_EQ(users(), 3);
    // the list now shows what is stored
    EXPECT_EQ(w.ListView1->texto(2, 0), "LUIS");
}

// The rights hold in the logic whatever a window offers: only the supervisor
// and the maintenance account add users, a change never renames, the
// maintenance account's name is never a row's and "SUPERVISOR" one row's only.
TEST_F(UtilizadoresTest, RightsAndTheNamesWithRightsHoldInTheLogic)
{
    struct Caso {
        const char* sessao;  // who is logged in
        Modo modo;
        Utilizador u;
        QString aviso;       // empty: refused without a word
    };
    // An empty notice marks a refusal for lack of rights or for an attempted rename, and a filled
    // one a refusal of the name itself. The padded names, with blanks or tabs at either end, show
    // that white space is trimmed before a login is compared with the two special ones.
    const Caso casos[] = {
        // an ordinary user adds nobody, under any name
        {"ANA", Modo::Adicionar, {"06", "EVA", "pw", "E6"}, ""},
        {"ANA", Modo::Adicionar, {"06", "SUPERVISOR", "pw", "E6"}, ""},
        {"ANA", Modo::Adicionar, {"06", "NORTIK", "pw", "E6"}, ""},
        // nor renames their own row, nor touches the supervisor's
        {"ANA", Modo::Alterar, {"02", "SUPERVISOR", "pw", "A2"}, ""},
        {"ANA", Modo::Alterar, {"02", "NORTIK", "pw", "A2"}, ""},
        {"ANA", Modo::Alterar, {"01", "SUPERVISOR", "pw", "S1"}, ""},
        // the supervisor renames nobody either
        {"SUPERVISOR", Modo::Alterar, {"05", "SUPERVISOR", "pw", "R5"}, ""},
        {"NORTIK", Modo::Alterar, {"05", "NORTIK", "pw", "R5"}, ""},
        // the maintenance account's name is never a row's
        {"SUPERVISOR", Modo::Adicionar, {"06", "NORTIK", "pw", "E6"}, "Esse Login está reservado !"},
        {"NORTIK", Modo::Adicionar, {"06", " NORTIK\t", "pw", "E6"}, "Esse Login está reservado !"},
        // and "SUPERVISOR" belongs to its one row
        {"NORTIK", Modo::Adicionar, {"06", "SUPERVISOR ", "pw", "E6"}, "Já existe um Utilizador com esse Login !"},
        {"SUPERVISOR", Modo::Adicionar, {"06", "\tSUPERVISOR", "pw", "E6"}, "Já existe um Utilizador com esse Login !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.sessao).arg(int(c.modo)).arg(c.u.login).toStdString());
        // No row has code 09, yet the supervisor and the maintenance account still get as far as
        // the checks on the name and receive their notices. Their right to add therefore goes by
        // the login and not by the code.
        loginAs("09", c.sessao);
        // Each entry serves as its own confirmation, so a mismatch between passwords cannot be the
        // reason for the refusal.
        const Utilizadores::Resultado r = Utilizadores::actualiza(c.modo, c.u, c.u.password, c.u.passMov);
        EXPECT_FALSE(r.gravado);
        EXPECT_EQ(r.aviso, c.aviso);
        EXPECT_EQ(users(), 3);
        EXPECT_EQ(codigosELogins(), "01SUPERVISOR,02ANA,05RUI");
        EXPECT_EQ(DecifraPassword(stored("02", "Password")), "ana");
        EXPECT_EQ(DecifraPassword(stored("05", "Password")), "rui");
        EXPECT_EQ(db().transactionDepth(), 0);
    }

    // with the supervisor's row gone, the maintenance account makes it again
    db().exec("delete from utilizadores where Codigo = '01'");
    loginAs("00", "NORTIK");
    EXPECT_TRUE(Utilizadores::actualiza(Modo::Adicionar, {"06", "SUPERVISOR", "pw", "S6"}, "pw", "S6").gravado);
    // The new supervisor's row has code 06 and not the old 01: the special standing belongs to the
    // login, whatever code it is stored under.
    EXPECT_EQ(stored("06", "Login"), "SUPERVISOR");
    // and only a supervisor deletes
    loginAs("02", "ANA");
    EXPECT_FALSE(Utilizadores::elimina("06"));
    EXPECT_EQ(stored("06", "Login"), "SUPERVISOR");
}

// The list's edit cycle over the users table: two saves of the same proposal
// store two codes; a change edits only the user it was asked for.
TEST_F(UtilizadoresTest, TheListsCycleTakesTheCodeInsideTheSaveAndEditsOnlyTheUserAskedFor)
{
    using Utilizadores::Campo::ConfPassMov;
    using Utilizadores::Campo::ConfPassword;
    using Utilizadores::Campo::Login;
    using Utilizadores::Campo::PassMov;
    using Utilizadores::Campo::Password;
    CicloEdicao::Regras regras;
    regras.propoeCodigo = true;
    Utilizadores::FonteUtilizadores fonte;
    CicloEdicao ciclo(fonte, regras);
    fonte.carrega(true);
    // novo() has to come before the save, since it starts the entry and proposes the code. LUIS
    // then takes 06 from the other station, so gravar is called with "06" and stores EVA under 07;
    // codigoGravado() tells the caller which code was really used.
    ASSERT_EQ(ciclo.novo(), "06");
    auto outra = tmp.outraEstacao();
    outra->exec("insert into utilizadores (Codigo, Login, Password, PassMov) values ('06', 'LUIS', 'x', 'L6')");
    const QVariantMap eva{{Login, "EVA"}, {Password, "pw"}, {ConfPassword, "pw"}, {PassMov, "E6"}, {ConfPassMov, "E6"}};
    EXPECT_EQ(ciclo.gravar("06", eva), CicloEdicao::Gravacao::Gravada);
    EXPECT_EQ(ciclo.codigoGravado(), "07");
    EXPECT_EQ(stored("07", "Login"), "EVA");
    EXPECT_EQ(stored("06", "Login"), "LUIS");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();

    // a refusal by the checks keeps the entry and says why through the source
    ASSERT_FALSE(ciclo.novo().isEmpty());
    // The copy keeps EVA's login and movement password, both already stored under 07, and spoils
    // just the confirmation. The notice speaks of the mismatch, so that check comes before the
    // ones for duplicates.
    QVariantMap outro = eva;
    outro[ConfPassword] = "PW";
    EXPECT_EQ(ciclo.gravar(ciclo.proposta(), outro), CicloEdicao::Gravacao::Recusada);
    EXPECT_EQ(fonte.aviso(), "As Passwords não condizem !");
    // A refusal by the rules is not a database failure, so the failure number stays 0 and nothing
    // reaches rec; the reason is found in the source's aviso().
    EXPECT_EQ(ciclo.ultimaFalha(), 0);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();

    // the last code taken meanwhile: no code is left inside the save
    ciclo.cancelar();
    addUser("98", "PENULTIMO", "u", "U98");
    ASSERT_EQ(ciclo.novo(), "99");
    outra->exec("insert into utilizadores (Codigo, Login, Password, PassMov) values ('99', 'ULTIMO', 'x', 'U99')");
    outro = eva;
    // A new login and movement password keep the duplicate checks out of the way, so that running
    // out of codes is the one possible reason for the refusal.
    outro[Login] = "ZE";
    outro[PassMov] = outro[ConfPassMov] = "Z1";
    EXPECT_EQ(ciclo.gravar("99", outro), CicloEdicao::Gravacao::Recusada);
    EXPECT_EQ(fonte.aviso(), Utilizadores::avisoSemCodigos());
    // The three starting rows, LUIS under 06, EVA under 07, and the users under 98 and 99.
    EXPECT_EQ(users(), 7);
    ciclo.cancelar();

    // RUI's code given to LUIS at another station after the list was read:
    // nothing of LUIS is shown for the change, nor stored over him
    fonte.carrega(true);
    // Places the source on RUI's row while it is still his; the other station changes the table
    // after this, and alterar() then works from that position.
    ASSERT_TRUE(fonte.procuraCodigo("05"));
    outra->exec("delete from utilizadores where Codigo = '05'");
    outra->exec("insert into utilizadores (Codigo, Login, Password, PassMov) values ('05', 'LUIS', ?, 'L5')",
                {CifraPassword("luis")});
    ASSERT_TRUE(ciclo.alterar());
    // Row 05 no longer carries RUI's login, so the entry keeps what the list had read about him.
    // The save then finds another user under the code and is refused without a notice.
    EXPECT_EQ(fonte.editado().login, "RUI");
    EXPECT_EQ(fonte.editado().password, "rui");
    QVariantMap rui{{Login, "RUI"}, {Password, "nova"}, {ConfPassword, "nova"}, {PassMov, "R7"}, {ConfPassMov, "R7"}};
    EXPECT_EQ(ciclo.gravar("05", rui), CicloEdicao::Gravacao::Recusada);
    EXPECT_TRUE(fonte.aviso().isEmpty());
    EXPECT_EQ(DecifraPassword(stored("05", "Password")), "luis");
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(db().transactionDepth(), 0);
}

// The list as the menu opens it inside the main window: a child in the top
// left corner with no control box, the main window's pop-up menu on the right
// button, and the keys of the list and of the editor.
TEST_F(UtilizadoresTest, FromTheMenuTheListIsAChildWindowWorkedWithItsKeys)
{
    registaJanelasUtilitarios();
    // These windows delete themselves when closed. A QPointer turns null at that moment, which
    // lets the end of the test prove that the window and its frame are gone and not merely hidden.
    QPointer<AWMain> m = new AWMain;
    m->resize(1200, 800);
    m->show();
    ASSERT_TRUE(Janelas::abre("t09"));
    ASSERT_EQ(m->mdi()->subWindowList().size(), 1);
    QPointer<QMdiSubWindow> sub = m->mdi()->subWindowList().first();
    auto* w = qobject_cast<WUtilizadores*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinMaxButtonsHint);
    ASSERT_EQ(w->ListView1->linhas(), 3);
    EXPECT_EQ(w->TipoAct->text(), "0");

    int menus = 0;
    // The handler counts into a local variable by reference, so it has to be taken out again
    // below; left in place, it would write to menus after the test had returned.
    Janelas::setBDireito([&](const QPoint&) { ++menus; });
    QContextMenuEvent direito(QContextMenuEvent::Mouse, QPoint(2, 2));
    QApplication::sendEvent(w, &direito);
    EXPECT_EQ(menus, 1);
    Janelas::setBDireito({});

    QApplication::setActiveWindow(m);
    w->ListView1->setFocus();
    // Alt+A is the mnemonic of the "&Adicionar" button, sent while the list has the focus, so the
    // key has to work from there and not just on the button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    ASSERT_EVENTUALLY(w->editor() != nullptr);
    WUtilizadores1* ed = w->editor();
    EXPECT_EQ(w->TipoAct->text(), "1");
    EXPECT_EQ(ed->Codigo->text(), "06");
    QApplication::setActiveWindow(ed);
    ASSERT_EVENTUALLY(QApplication::focusWidget() == ed->Login);
    for (const char* t : {"EVA", "pw", "pw", "E6", "E6"}) {
        QTest::keyClicks(QApplication::focusWidget(), t);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), ed->Actualizar);
    QTest::keyClick(ed->Actualizar, Qt::Key_Return);
    ASSERT_EVENTUALLY(w->editor() == nullptr);
    EXPECT_EQ(stored("06", "Login"), "EVA");
    EXPECT_EQ(w->TipoAct->text(), "0");
    EXPECT_EQ(w->ListView1->linhas(), 4);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();

    // "&Fechar" closes the child together with its frame
    QTest::mouseClick(w->Fechar, Qt::LeftButton);
    ASSERT_EVENTUALLY(sub.isNull());
    m->close();
    ASSERT_EVENTUALLY(m.isNull());
}

// Two logins that differ only in white space at their ends (of any kind) or in
// letter case look alike in every list and at the login: the second is a
// duplicate, whichever was stored first. A control character inside a login,
// or half a surrogate pair, is refused outright.
TEST_F(UtilizadoresTest, ALoginAlikeOnceTrimmedOfAnyWhiteSpaceIsADuplicate)
{
    const QString duplicado = QStringLiteral("Já existe um Utilizador com esse Login !");
    const QString controlo = QStringLiteral("O Login não pode conter caracteres de controlo !");
    int n = 6;
    // Tries to add a login and returns "" when it was saved, otherwise the notice. n advances only
    // on a save: once BIA is stored under 06, each refused login tries again with 07 and M7, both
    // unused, so neither the code nor the movement password can be the cause of a refusal.
    auto adiciona = [&](const QString& login) {
        const QString codigo = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        const QString mov = QStringLiteral("M%1").arg(n);
        const Utilizadores::Resultado r =
            Utilizadores::actualiza(Modo::Adicionar, {codigo, login, "pw", mov}, "pw", mov);
        if (r.gravado)
            ++n;
        EXPECT_EQ(db().transactionDepth(), 0);
        return r.gravado ? QString() : r.aviso;
    };
    EXPECT_EQ(adiciona("BIA"), "");
    // The first group differs from BIA or RUI by case and by white space at the ends, including
    // the no-break space U+00A0, the em space U+2003 and the ideographic space U+3000. Then come
    // control characters and line separators, refused even at the end of a login as with U+0085,
    // and last a lone high surrogate, which has a notice of its own.
    const struct {
        QString login, aviso;
    } casos[] = {
        {"BIA\t", duplicado},
        {" bia ", duplicado},
        {QStringLiteral("BIA") + QChar(0x00A0), duplicado},
        {QChar(0x2003) + QStringLiteral("Bia\r\n"), duplicado},
        {QStringLiteral("bIa") + QChar(0x3000), duplicado},
        {QStringLiteral("\vrui\f"), duplicado},
        {"BI\tA", controlo},
        {QStringLiteral("LUIS") + QChar(0x01), controlo},
        {QStringLiteral("EVA") + QChar(0x2028) + QStringLiteral("MAIA"), controlo},
        {QStringLiteral("ZE") + QChar(0x85), controlo},  // no stored ZE: the line break itself
        {QStringLiteral("BI") + QChar(0xD800) + QStringLiteral("A"), "O campo Login tem um carácter inválido."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.login.toStdString());
        EXPECT_EQ(adiciona(c.login), c.aviso);
        EXPECT_EQ(codigosELogins(), "01SUPERVISOR,02ANA,05RUI,06BIA");
    }
    // a login stored with a tab before this check (an old file) keeps its place
    db().exec("delete from utilizadores where Codigo = '06'");
    addUser("06", "BIA\t", "pw", "M6");
    // Here the white space is on the stored side, so both logins have to be trimmed before they
    // are compared; trimming the new one alone would let a second BIA in.
    EXPECT_EQ(adiciona("BIA"), duplicado);
    EXPECT_EQ(adiciona(QStringLiteral("bia") + QChar(0x00A0)), duplicado);
    EXPECT_EQ(adiciona("BIANCA"), "");
    // BIANCA is accepted because whole logins are compared, not their beginnings. That makes five:
    // the three starting rows, the old BIA under 06 and BIANCA under 07.
    EXPECT_EQ(users(), 5);
}

// The same through the users list as the supervisor reaches it: the editor
// tells the clerk and stays open, and nothing is stored.
TEST_F(UtilizadoresTest, TheEditorRefusesALoginAlikeOnceTrimmed)
{
    registaJanelasUtilitarios();
    QPointer<AWMain> m = new AWMain;
    m->resize(1200, 800);
    m->show();
    ASSERT_TRUE(Janelas::abre("t09"));
    auto* w = qobject_cast<WUtilizadores*>(m->mdi()->subWindowList().first()->widget());
    ASSERT_TRUE(w);
    // The order of the cases matters: the first one saves BIA, and the next three are refused
    // because that row exists.
    const struct {
        QString login, aviso;
    } casos[] = {
        {"BIA", ""},
        {"BIA\t", "Já existe um Utilizador com esse Login !"},  // the box shows the tab as a blank
        {" bia ", "Já existe um Utilizador com esse Login !"},
        {QStringLiteral("BIA") + QChar(0x00A0), "Já existe um Utilizador com esse Login !"},
        {QStringLiteral("Meio") + QChar(0xD800) + QStringLiteral("Surrog"), "O campo Login tem um carácter inválido."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.login.toStdString());
        rec.clear();
        const QString antes = codigosELogins();
        // The previous round's editor had taken the activation, so the main window and the list
        // get it back before Alt+A is sent.
        QApplication::setActiveWindow(m);
        w->ListView1->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
        ASSERT_EVENTUALLY(w->editor() != nullptr);
        WUtilizadores1* ed = w->editor();
        QApplication::setActiveWindow(ed);
        ASSERT_EVENTUALLY(QApplication::focusWidget() == ed->Login);
        ed->Login->insert(c.login);  // as pasted
        // The login is already filled in, so each step sends Return first and then types into the
        // field it leads to, the reverse of a loop that types first. The Return after the loop
        // leaves PassMov1 for Actualizar. Once BIA is stored, B6 is a duplicate too, yet the
        // notice is still the one about the login, so that is checked first.
        for (const char* t : {"pw", "pw", "B6", "B6"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QTest::keyClicks(QApplication::focusWidget(), t);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), ed->Actualizar);
        QTest::keyClick(ed->Actualizar, Qt::Key_Return);
        if (c.aviso.isEmpty()) {
            ASSERT_EVENTUALLY(w->editor() == nullptr);
            EXPECT_EQ(stored("06", "Login"), "BIA");
            EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            continue;
        }
        EXPECT_EQ(rec.textos(), QStringList{c.aviso});
        EXPECT_EQ(codigosELogins(), antes);
        ASSERT_TRUE(w->editor() && w->editor()->isVisible());
        // Leaves the editor without saving; it must be gone before the next round, which waits for
        // a new one to open.
        ed->Command1->click();
        ASSERT_EVENTUALLY(w->editor() == nullptr);
    }
    EXPECT_EQ(users(), 4);
    m->close();
    ASSERT_EVENTUALLY(m.isNull());
}
