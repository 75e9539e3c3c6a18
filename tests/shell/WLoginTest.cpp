/*
 * Works the login dialog by keys and clicks and checks what it shows, what it reports and what a
 * login leaves in the session. The fixture fills the users table and opens the dialog; a test then
 * enters a code, has it looked up with Enter or OK, and gives a password. Results are read from
 * signal spies, from the messages kept in `rec` and from `sessao()`. The two Aplicacao tests do
 * without the fixture: they start the program on a temporary drive, one going through login, main
 * window and log-out, the other naming a folder that does not exist.
 */
#include "common/Codigos.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "shell/AWMain.h"
#include "shell/Arranque.h"
#include "shell/Aplicacao.h"
#include "shell/Login.h"
#include "shell/WLogin.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {
// The password is stored as CifraPassword gives it, so a test types the plain text and the lookup
// has to match it with the scrambled form. The values are bound, which lets a login with a quote,
// such as D'ALMEIDA, go in unchanged.
void addUserLogin(const QString& code, const QString& login, const QString& pass)
{
    db().exec("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, ?, ?, ?)",
              {code, login, CifraPassword(pass), code});
}

// Two users with different rights: 01 logs in as supervisor, 02 does not. Codes 00 and 77 have no
// row here, and the tests of the maintenance account and of an unknown code depend on that.
class WLoginTest : public DbTest {
protected:
    void SetUp() override
    {
        addUserLogin("01", "SUPERVISOR", "Segredo");
        addUserLogin("02", "ANA", "ana");
        w = std::make_unique<WLogin>();
        w->show();
        // Focus is given to widgets of the active window, so without this the focus checks would
        // depend on when the window system activates the dialog.
        QApplication::setActiveWindow(w.get());
        w->Text1->setFocus();
    }
    // The keys go in at the cursor and do not clear the field first; tests that change a filled
    // field use setText instead.
    void type(QWidget* f, const QString& text)
    {
        f->setFocus();
        QTest::keyClicks(f, text);
    }
    // In the code field Enter runs the lookup and moves on; in the password field it acts as OK.
    void enter(QWidget* f)
    {
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Return);
    }
    std::unique_ptr<WLogin> w;
};
}

TEST_F(WLoginTest, MaintenanceAccountOnEmptyCode)
{
    QSignalSpy accepted(w.get(), &QDialog::accepted);
    enter(w->Text1); // empty code → "00"
    EXPECT_EQ(w->Text1->text(), "00");
    EXPECT_EQ(w->txtUserName->text(), "NORTIK");
    type(w->txtPassword, "qualquercoisa");
    enter(w->txtPassword);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(sessao().CodUtilizador, "00");
    EXPECT_EQ(sessao().NomeUtilizador.trimmed(), "NORTIK");
    // The session holds the name at a fixed width of 20, so the 6 letters of NORTIK come with 14
    // blanks. That is why the line above trims before comparing.
    EXPECT_EQ(sessao().NomeUtilizador.size(), 20);
    EXPECT_TRUE(sessao().eSupervisor());
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(WLoginTest, UserCodeIsPaddedAndPasswordIsExact)
{
    QSignalSpy accepted(w.get(), &QDialog::accepted);
    // The blanks are dropped and the code is filled with a zero to two digits: " 2 " becomes "02",
    // the form stored in the table.
    type(w->Text1, " 2 ");
    enter(w->Text1);
    EXPECT_EQ(w->Text1->text(), "02");
    EXPECT_EQ(w->txtUserName->text(), "ANA");
    // The capitals match the login but not the password, which was stored from "ana".
    type(w->txtPassword, "ANA");
    enter(w->txtPassword);
    EXPECT_EQ(accepted.count(), 0);
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, "PassWord Inválida");
    EXPECT_EQ(rec.msgs[0].titulo, "Login");
    // The refused text stays selected, so the next key typed replaces it.
    EXPECT_EQ(w->txtPassword->selectedText(), "ANA");
    w->txtPassword->setText("ana");
    enter(w->txtPassword);
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_FALSE(sessao().eSupervisor());
    EXPECT_EQ(sessao().TextoLocMold, LocMoldOmissao());
    // The first login found no such setting and took the default. The value is read at each login,
    // so a second one on the same dialog picks up the new text.
    SaveSetting("Lumora", "Config", "LocMold", "9000 FUNCHAL");
    w->Text1->setText("01");
    w->txtPassword->setText("Segredo");
    w->cmdOK->click();
    EXPECT_EQ(sessao().TextoLocMold, "9000 FUNCHAL");
    // Left in place, the setting would make the check against LocMoldOmissao() fail the next time
    // this test runs.
    DeleteSetting("Lumora", "Config", "LocMold");
}

TEST_F(WLoginTest, UnknownCodeClearsTheKeptPassword)
{
    QSignalSpy accepted(w.get(), &QDialog::accepted);
    // The maintenance account was looked up first, then an unknown code:
    // its password must not log the unknown code in.
    enter(w->Text1);
    w->Text1->setText("77");
    enter(w->Text1);
    EXPECT_EQ(rec.textos(), QStringList{"Codigo de Utilizador inexistente !"});
    // The failed lookup must also wipe the name that the first one had put here.
    EXPECT_EQ(w->txtUserName->text(), "");
    w->txtPassword->setText("qualquercoisa");
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    EXPECT_EQ(accepted.count(), 0);
}

TEST_F(WLoginTest, UserNameIsReadOnlyAndRightsFollowTheRow)
{
    EXPECT_TRUE(w->txtUserName->isReadOnly());
    QSignalSpy accepted(w.get(), &QDialog::accepted);
    // Padding applies to text set by the program too: "1" finds the row of "01".
    w->Text1->setText("1");
    enter(w->Text1);
    EXPECT_EQ(w->txtUserName->text(), "SUPERVISOR");
    w->txtPassword->setText("Segredo");
    QTest::mouseClick(w->cmdOK, Qt::LeftButton);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_TRUE(sessao().eSupervisor());
}

TEST_F(WLoginTest, OkLooksUpTheCodeNowInTheField)
{
    QSignalSpy accepted(w.get(), &QDialog::accepted);
    w->Text1->setText("02");
    enter(w->Text1);
    // The code is changed without leaving the field: OK looks it up again.
    w->Text1->setText("01");
    // This is the right password for 02, the code last looked up with Enter. Accepting it here
    // would log in 01 with another user's password.
    w->txtPassword->setText("ana");
    w->cmdOK->click();
    EXPECT_EQ(accepted.count(), 0);
    w->txtPassword->setText("Segredo");
    w->cmdOK->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(sessao().CodUtilizador, "01");
}

TEST_F(WLoginTest, EscEndsTheLogin)
{
    QSignalSpy rejected(w.get(), &QDialog::rejected);
    QTest::keyClick(w->txtPassword, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
}

TEST_F(WLoginTest, EscInTheCodeFieldEndsWithoutALookup)
{
    QSignalSpy rejected(w.get(), &QDialog::rejected);
    // No row has this code, so a lookup on the way out would leave a message; the empty list at
    // the end shows that none ran.
    type(w->Text1, "77");
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    EXPECT_EQ(rejected.count(), 1);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(WLoginTest, UnreadableUsersTableIsReportedOnce)
{
    db().exec("drop table utilizadores");
    QSignalSpy accepted(w.get(), &QDialog::accepted);
    w->Text1->setText("01");
    enter(w->Text1);
    EXPECT_EQ(rec.textos(), QStringList{"A Tabela não existe !"});
    // The focus stays on the code, so the lookup can be tried again from there.
    EXPECT_EQ(QApplication::focusWidget(), w->Text1);
    EXPECT_EQ(w->txtUserName->text(), "");
    // With no user found there is nothing to compare with, so an empty password must be refused as
    // well.
    w->txtPassword->setText("");
    w->cmdOK->click();
    EXPECT_EQ(accepted.count(), 0);
}

TEST_F(WLoginTest, PesquisarLooksUpTheUsers)
{
    addUserLogin("03", "D'ALMEIDA", "x");
    EXPECT_TRUE(w->Command2->isEnabled());
    auto naPesquisa = [](std::function<void(WPesqTabelas*)> f) {
        quando<WPesqTabelas>(f);
    };
    // The handler is given before the click because it has to act while the lookup is open: the
    // lines after the click already read what was chosen.
    naPesquisa([](WPesqTabelas* p) {
        EXPECT_EQ(p->windowTitle(), "Pesquisa de Utilizadores");
        // The two users of the fixture and the one added above.
        EXPECT_EQ(p->TotReg->text(), "3");
        EXPECT_EQ(p->C_TipoOrd->text(), "Login  (Asc)");
        // Small letters have to find the capitals of the login, and the quote must be taken as
        // part of the text searched for.
        QTest::keyClicks(p->Chave, "d'al");
        QTest::keyClick(p->Chave, Qt::Key_Return);
        EXPECT_EQ(p->TotReg->text(), "1");
        QTest::keyClick(p->ListView1, Qt::Key_Return);
    });
    w->Command2->click();
    QApplication::setActiveWindow(w.get()); // back from the lookup
    // The chosen row starts at position 1: the code, then the login. Position 0 stays empty.
    EXPECT_EQ(sessao().RetPesquisa, (QStringList{"", "03", "D'ALMEIDA"}));
    EXPECT_EQ(w->Text1->text(), "03");
    // Choosing a row fills in just the code. The name and the password to compare come from the
    // usual lookup when the field is left.
    EXPECT_EQ(w->focusWidget(), w->Text1);
    enter(w->Text1); // leaving the field looks the code up
    EXPECT_EQ(w->txtUserName->text(), "D'ALMEIDA");
    EXPECT_EQ(QApplication::focusWidget(), w->txtPassword);

    // a cancelled lookup leaves the code as it was
    naPesquisa([](WPesqTabelas* p) { p->Cancelar->click(); });
    w->Command2->click();
    QApplication::setActiveWindow(w.get());
    EXPECT_EQ(w->Text1->text(), "03");
    enter(w->Text1);
    EXPECT_EQ(w->txtUserName->text(), "D'ALMEIDA");
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(WLoginTest, ButtonsWalkedToWithTabArePressedWithEnter)
{
    // The login window is the program's first: Enter on the button the clerk
    // tabbed to presses it there too, before any main window exists.
    QSignalSpy rejeitado(w.get(), &QDialog::rejected);
    w->Command2->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(atende<WPesqTabelas>([&] { QTest::keyClick(w->Command2, Qt::Key_Return); },
                                     [](WPesqTabelas* p) { p->Cancelar->click(); }))
        << "Enter on Pesquisar opened no lookup";
    QApplication::setActiveWindow(w.get());
    // Neither the Enter nor the cancelled lookup may end the login itself.
    EXPECT_EQ(rejeitado.count(), 0);
    w->cmdCancel->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->cmdCancel, Qt::Key_Return);
    EXPECT_EQ(rejeitado.count(), 1);
}

TEST(Aplicacao, LoginMainWindowAndBackAgain)
{
    MsgRecorder rec;
    QTemporaryDir drive;
    // Gives the folder used as drive j. It must be set before the program starts, since the shop
    // folder is looked for under it.
    qputenv("LUMORA_DRIVE_J", drive.path().toLocal8Bit());
    QDir(drive.path()).mkdir("loja");
    Aplicacao app({"j", "loja", "SE"});
    ASSERT_TRUE(app.mostraLogin());
    ASSERT_TRUE(app.login());
    app.login()->Text1->setText("00");
    app.login()->txtPassword->setText("qualquercoisa");
    QTest::mouseClick(app.login()->cmdOK, Qt::LeftButton);
    // The main window need not be there as soon as the click returns, so the test waits for it, as
    // it does below for the login after the log-out.
    ASSERT_EVENTUALLY(app.principal() != nullptr);
    EXPECT_EQ(app.principal()->windowTitle(), "Lumora Pro Ver 2.0     KORA  7 Lda. (EUROS)");
    app.principal()->item("saida")->trigger();  // "Sair ( &5 )": log-out
    ASSERT_EVENTUALLY(app.login() != nullptr && app.login()->isVisible());
    // The login shown after a log-out starts blank and does not keep the "00" of the last user.
    EXPECT_EQ(app.login()->Text1->text(), "");
    EXPECT_TRUE(rec.msgs.isEmpty());
    app.login()->close();
    // The temporary folder is deleted when `drive` goes out of scope, so the database is closed
    // first.
    Db::closeMain();
}

TEST(Aplicacao, FailedStartupReportsAndRefuses)
{
    MsgRecorder rec;
    QTemporaryDir drive;
    qputenv("LUMORA_DRIVE_J", drive.path().toLocal8Bit());
    const QString before = QDir::currentPath();
    QDir::setCurrent(drive.path()); // where the error log of a failed start goes
    {
        // the log is there already (a folder without one is not given one)
        QFile log(drive.filePath("DBErros.db"));
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    }
    Aplicacao app({"j", "sem_pasta", "SE"});
    EXPECT_FALSE(app.mostraLogin());
    // the folder that is not there is named
    EXPECT_EQ(rec.textos(), QStringList{"Caminho não encontrado\n" + drive.filePath("sem_pasta")});
    // The log was created empty and closed at the end of its block, so a size above 0 is text
    // written by the failed start.
    EXPECT_GT(QFileInfo(drive.filePath("DBErros.db")).size(), 0);
    // The current folder belongs to the whole process and this one is deleted on return; later
    // tests need the old one back.
    QDir::setCurrent(before);
}

TEST_F(WLoginTest, RowWithCodeZeroZeroNeverLogsIn)
{
    // The table may hold a row with the maintenance code. The built-in account still wins: its
    // name is shown and the password of the row is refused.
    addUserLogin("00", "SUPERVISOR", "x");
    QSignalSpy accepted(w.get(), &QDialog::accepted);
    w->Text1->setText("00");
    enter(w->Text1);
    EXPECT_EQ(w->txtUserName->text(), "NORTIK");
    w->txtPassword->setText("x");
    enter(w->txtPassword);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_EQ(rec.textos(), QStringList{"PassWord Inválida"});
}

TEST_F(WLoginTest, StoredPasswordOfAnyLatinCharacterLogsIn)
{
    // "ÿ" scrambles to the character of code 0, "\x0F" to code 255: the stored
    // form must come back whole from the database.
    struct Case { const char* code; QString pass; };
    // The first literal is split because "b" is a hex digit and would otherwise be read as part of
    // the escape before it.
    const Case cases[] = {{"05", QString::fromLatin1("a\xFF" "b")}, {"06", QString::fromLatin1("\xFF")},
                          {"07", QString::fromLatin1("\x0F\xE7\xE3o")}};
    // The rows share one login, so the code alone tells them apart.
    for (const Case& k : cases)
        addUserLogin(k.code, "U", k.pass);
    for (const Case& k : cases) {
        Login l;
        ASSERT_TRUE(l.procura(k.code)) << k.code;
        EXPECT_TRUE(l.confere(k.pass)) << k.code;
        // One character too many must fail, so a match on the beginning of the password is not
        // enough.
        EXPECT_FALSE(l.confere(k.pass + "x")) << k.code;
    }
}

TEST_F(WLoginTest, PasswordIsEchoedAsStars)
{
    type(w->txtPassword, "Segredo");
    // displayText() gives what is drawn in the field, while text() would give the password itself.
    EXPECT_EQ(w->txtPassword->displayText(), "*******");
}
