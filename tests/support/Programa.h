#pragma once
// The whole program on drive j:, started as a clerk starts it, with its login
// typed at the keyboard. Header only: the tests that use it link the shell.
#include "platform/Db.h"
#include "shell/AWMain.h"
#include "shell/Aplicacao.h"
#include "shell/WLogin.h"
#include "support/Fixtures.h"
#include "support/Modais.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

struct Programa {
    MsgRecorder rec;
    QTemporaryDir drive;
    std::unique_ptr<BaseTeste> base;
    std::unique_ptr<Aplicacao> app;
    Programa()
    {
        qputenv("LUMORA_DRIVE_J", drive.path().toLocal8Bit());
        QDir(drive.path()).mkdir("loja");
        base = std::make_unique<BaseTeste>(loja());
        app = std::make_unique<Aplicacao>(QStringList{"j", "loja", "SE"});
    }
    ~Programa()
    {
        delete app->principal();
        delete app->login();
        Db::closeMain();
    }
    // The shop's folder on drive j:, and a file in it.
    QString loja() const { return QDir(drive.path()).filePath("loja"); }
    QString file(const QString& n) const { return QDir(loja()).filePath(n); }
    // Types the code and the password, each ended with Enter; true once the
    // main window is up.
    bool login(const QString& codigo, const QString& password)
    {
        WLogin* w = app->login();
        if (!w)
            return false;
        w->Text1->setFocus();
        QTest::keyClicks(w->Text1, codigo);
        QTest::keyClick(w->Text1, Qt::Key_Return);
        QTest::keyClicks(w->txtPassword, password);
        QTest::keyClick(w->txtPassword, Qt::Key_Return);
        const std::string falta = Esperas::espera([this] { return app->principal() && app->principal()->isVisible(); },
                                                  "the main window after the login");
        if (!falta.empty())
            ADD_FAILURE() << falta;
        return falta.empty();
    }
};

// The program started as a clerk starts it, the windows that `regista...` put
// on the menus registered first, and the maintenance account logged in: its
// main window, or nothing when the login failed.
template <class... Regista>
AWMain* entra(Programa& p, Regista... regista)
{
    (regista(), ...);
    if (!p.app->mostraLogin() || !p.login("", "qualquercoisa"))
        return nullptr;
    return p.app->principal();
}

// What a window test starts from: the program started by entra() in its
// SetUp (`prog`, ended with the fixture, or earlier by prog.reset() in a
// TearDown that must undo things with the program still up, or after it is
// gone) and the main window `m`.
class ComPrograma : public ::testing::Test {
protected:
    // In SetUp: ASSERT_NO_FATAL_FAILURE(arranca(registaJanelas...)).
    template <class... Regista>
    void arranca(Regista... regista)
    {
        prog = std::make_unique<Programa>();
        m = entra(*prog, regista...);
        ASSERT_TRUE(m) << "the maintenance account did not log in";
    }
    std::unique_ptr<Programa> prog;
    AWMain* m = nullptr;
};

// Waits until a child window just opened or brought forward has settled: its
// frame the active one of the work area and, while the main window has the
// activation, the focus in it (its activation steps put it there, later the
// busier the machine); then runs what those steps left for after them. False,
// and the test failed, when that does not come within the bound.
inline bool janelaAssente(AWMain* m)
{
    const std::string falta = Esperas::espera(
        [m] {
            QMdiSubWindow* s = m->mdi()->activeSubWindow();
            QWidget* f = QApplication::focusWidget();
            return s && (QApplication::activeWindow() != m || (f && s->isAncestorOf(f)));
        },
        "a child window active with the focus in it");
    if (!falta.empty()) {
        ADD_FAILURE() << falta;
        return false;
    }
    Esperas::assenta();
    return true;
}

// The main window made the active window again, as the clerk's click on it
// would (offscreen nothing gives the activation back by itself when a modal
// window closes), and its active child settled (janelaAssente).
inline bool activaPrincipal(AWMain* m)
{
    QApplication::setActiveWindow(m);
    return !m->mdi()->activeSubWindow() || janelaAssente(m);
}

// The child window that the menu item `item` opens, the active one of the
// work area once it has settled (null, and the test failed, when none opens).
inline QMdiSubWindow* abreDoMenu(AWMain* m, const QString& item)
{
    QAction* a = m->item(item);
    EXPECT_TRUE(a && a->isEnabled()) << item.toStdString();
    if (!a || !a->isEnabled())
        return nullptr;
    a->trigger();
    if (!janelaAssente(m))
        return nullptr;
    QMdiSubWindow* sub = m->mdi()->activeSubWindow();
    EXPECT_TRUE(sub) << item.toStdString();
    return sub;
}

// Closes a child window's frame and waits until the frame and the window are
// both gone; false, and the test failed, when either stays.
inline bool fechaFilha(QMdiSubWindow* sub)
{
    if (!sub)
        return true;
    QPointer<QMdiSubWindow> s = sub;
    QPointer<QWidget> janela = sub->widget();
    s->close();
    const std::string falta = Esperas::espera([&] { return !s && !janela; }, "a closed child window to be gone");
    if (!falta.empty())
        ADD_FAILURE() << falta;
    return falta.empty();
}
