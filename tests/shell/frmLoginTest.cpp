/*
 * Takes the lock screen through its states and checks the caption, the messages and how it closes.
 * State "0" asks for a password, "1" has it typed again and "2" is locked until the same text is
 * given. Most cases are rows of a table played by one loop, each on a new window, with the
 * recorder and the count of program ends set back before each row. Ending the program goes through
 * a callback that the fixture replaces, so a test can see that it was asked for and carry on.
 */
#include "platform/Sessao.h"
#include "shell/frmLogin.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {
// The lock screen as the user works it: each step types a text into the
// password field (replacing what is there) and presses a key.
struct Passo {
    const char* texto;
    Qt::Key tecla;
};

// `estado` is read even after the window has closed: a lock that was opened still reads "2".
struct Caso {
    const char* nome;
    QList<Passo> passos;
    const char* estado;        // the state at the end
    const char* titulo;        // the caption at the end
    QStringList mensagens;
    int fechou;                // -1 still open, else the result
    bool terminou;             // the program was ended
};

class frmLoginTest : public ::testing::Test {
protected:
    MsgRecorder rec;
    int terminou = 0;
    void SetUp() override
    {
        frmLogin::setTerminaPrograma([this] { ++terminou; });
    }
    // The callback is kept by the class and not by a window, and it holds `this`; left set, it
    // would point to a destroyed fixture.
    void TearDown() override { frmLogin::setTerminaPrograma({}); }
};
}

TEST_F(frmLoginTest, States)
{
    // In the third row x1 leads from "0" to "1" and x1 again to "2"; X1 is refused, as letter case
    // counts, and the last x1 closes with Accepted. A failed confirmation also ends at "2", but it
    // closes with Rejected and keeps the caption of the confirming step.
    const Caso casos[] = {
        {"blank refused", {{"   ", Qt::Key_Return}}, "0", "PassWord de Bloqueio",
         {"A Password não pode ser Vazia !"}, -1, false},
        {"set and confirm", {{" a b ", Qt::Key_Return}, {" a b ", Qt::Key_Return}}, "2", "Sistema Bloqueado !", {},
         -1, false},
        {"wrong keeps the lock, right opens",
         {{"x1", Qt::Key_Return}, {"x1", Qt::Key_Return}, {"X1", Qt::Key_Return}, {"x1", Qt::Key_Return}}, "2",
         "Sistema Bloqueado !", {"PassWord ERRADA !!"}, QDialog::Accepted, false},
        {"confirmation in another case", {{"abc", Qt::Key_Return}, {"ABC", Qt::Key_Return}}, "2",
         "Confirme a Password !", {"Passwords não condizem !!"}, QDialog::Rejected, false},
        {"cancel while setting", {{"abc", Qt::Key_Escape}}, "0", "PassWord de Bloqueio", {}, QDialog::Rejected, false},
        {"cancel while confirming", {{"abc", Qt::Key_Return}, {"", Qt::Key_Escape}}, "1", "Confirme a Password !", {},
         QDialog::Rejected, false},
        {"cancel while locked ends the program",
         {{"abc", Qt::Key_Return}, {"abc", Qt::Key_Return}, {"", Qt::Key_Escape}}, "2", "Sistema Bloqueado !", {}, -1,
         true},
    };
    for (const Caso& c : casos) {
        rec.clear();
        terminou = 0;
        // Set to another value first, so the check below shows that building the window puts the
        // colon back.
        sessao().SepHora = ".";
        frmLogin w;
        EXPECT_EQ(sessao().SepHora, ":");
        EXPECT_EQ(w.estado(), "0");
        QSignalSpy fim(&w, &QDialog::finished);
        w.show();
        QApplication::setActiveWindow(&w);
        for (const Passo& p : c.passos) {
            // A closed window takes no more keys, so the steps left are skipped.
            if (!w.isVisible())
                break;
            w.txtPassword->setFocus();
            w.txtPassword->clear();
            QTest::keyClicks(w.txtPassword, QString::fromUtf8(p.texto));
            // Read after the typing and just before the key, so a different caption afterwards
            // means that this key changed the state.
            const QString tituloAntes = w.windowTitle();
            QTest::keyClick(w.txtPassword, p.tecla);
            if (w.isVisible() && w.windowTitle() != tituloAntes) {
                // a new state starts with an empty field that has the focus
                EXPECT_TRUE(w.txtPassword->text().isEmpty()) << c.nome;
                EXPECT_TRUE(w.txtPassword->hasFocus()) << c.nome;
            }
        }
        EXPECT_EQ(w.estado(), c.estado) << c.nome;
        EXPECT_EQ(w.windowTitle(), c.titulo) << c.nome;
        EXPECT_EQ(rec.textos(), c.mensagens) << c.nome;
        for (const auto& m : rec.msgs)
            EXPECT_EQ(m.titulo, AppTitulo()) << c.nome;
        // Rejected is 0 and Accepted is 1, so -1 is free to mean that no result was given.
        if (c.fechou < 0) {
            EXPECT_TRUE(w.isVisible()) << c.nome;
            EXPECT_EQ(fim.count(), 0) << c.nome;
        } else {
            EXPECT_FALSE(w.isVisible()) << c.nome;
            ASSERT_EQ(fim.count(), 1) << c.nome;
            EXPECT_EQ(fim[0][0].toInt(), c.fechou) << c.nome;
        }
        // When a cancel ends the program the window is still open here, because the test's
        // callback counts the request and returns.
        EXPECT_EQ(terminou > 0, c.terminou) << c.nome;
    }
}

TEST_F(frmLoginTest, LockedWindowCannotBeClosedByTheWindowSystem)
{
    frmLogin w;
    w.show();
    // The first "pw" sets the password and the second confirms it, which locks the window.
    for (const char* t : {"pw", "pw"}) {
        w.txtPassword->setText(t);
        w.cmdOK->click();
    }
    ASSERT_EQ(w.estado(), "2");
    // close() returns false when the window refuses the close event; the password remains the way
    // out.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    w.txtPassword->setText("pw");
    w.cmdOK->click();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(frmLoginTest, PasswordIsEchoedAsStars)
{
    frmLogin w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.txtPassword->setFocus();
    QTest::keyClicks(w.txtPassword, "abc");
    EXPECT_EQ(w.txtPassword->displayText(), "***");
}
