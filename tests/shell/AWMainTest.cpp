/*
 * Drives the main window through its menu actions, mouse and keys and checks which windows open,
 * what is said and what the session holds. The AWMainTest tests name a user in the session,
 * register small child windows under menu codes and build the window directly; the others start
 * the whole program and go through the login. Registration mostly comes before the window is
 * opened, since an item is enabled by finding something registered for it. Destroying closed
 * windows and bringing back the login take further events, so those results are waited for.
 */
#include "common/Codigos.h"
#include "common/Janelas.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "report/FicheiroImp.h"
#include "report/Impressao.h"
#include "report/WEcran.h"
#include "shell/AWMain.h"
#include "shell/Aplicacao.h"
#include "shell/WAcerca.h"
#include "shell/WLogin.h"
#include "shell/frmLogin.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QSysInfo>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QTime>
#include <QTimer>
#include <functional>

namespace {
// Whether `cond` comes to hold as the events come (a failure saying which
// windows were open when not).
template <class F>
bool espera(F cond)
{
    // An empty string means the condition held. The failure is recorded without leaving the test,
    // so callers that cannot go on without the result wrap the call in ASSERT_TRUE.
    const std::string falta = Esperas::espera(cond, "the condition");
    if (!falta.empty())
        ADD_FAILURE() << falta;
    return falta.empty();
}

// Hidden menus are skipped and the order of the bar is kept, so a comparison also checks the
// order. The captions keep their `&` marks.
QStringList menusVisiveis(AWMain* m)
{
    QStringList out;
    for (QAction* a : m->menuBar()->actions())
        if (a->isVisible())
            out << a->text();
    return out;
}

const QStringList MenuCompleto = {"&Tabelas",        "&List.Tabelas",   "&Ficheiros", "&Movimentos",
                                  "List. &Diversas", "&Utilitários", "&Diversos",  "Sair ( &5 )"};
const QStringList MenuCurto = {"&Diversos", "Sair ( &5 )", "Opções &Disponiveis"};

// A child window of the tests; counts how many exist.
class JanelaTeste : public QWidget {
public:
    // Raised and lowered by the base class, so the derived windows count too. It is never reset: a
    // test that expects an exact number needs the windows of the tests before it destroyed.
    static inline int vivas = 0;
    bool recusaFechar = false;
    JanelaTeste() { ++vivas; }
    ~JanelaTeste() override { --vivas; }

protected:
    // A close event arrives accepted, so leaving it alone lets the window close; only `ignore`
    // holds it open.
    void closeEvent(QCloseEvent* e) override
    {
        if (recusaFechar)
            e->ignore();
    }
};
// A type of its own so that `dynamic_cast` can tell the two windows apart; a cast to JanelaTeste
// succeeds for both.
class OutraJanela : public JanelaTeste {};

class AWMainTest : public DbTest {
protected:
    void SetUp() override
    {
        // The session is one object shared by the process, so the user has to be in it before a
        // main window reads it.
        sessao().NomePosto = "SE";
        entra("00", "NORTIK");
    }
    void entra(const QString& codigo, const QString& nome) { sessao().defineUtilizador(codigo, nome); }
    std::unique_ptr<AWMain> abre()
    {
        auto m = std::make_unique<AWMain>();
        // The pointer owns the window. With delete on close it would be destroyed by its own
        // log-out, and tests that look at it afterwards, or the pointer at the end, would touch
        // freed memory.
        m->setAttribute(Qt::WA_DeleteOnClose, false);
        m->show();
        return m;
    }
};

void addUser(const QString& code, const QString& login, const QString& pass)
{
    db().exec("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, ?, ?, ?)",
              {code, login, CifraPassword(pass), code});
}

}

TEST(AWMainPerfil, MenusAfterLoggingIn)
{
    Programa p;
    ASSERT_TRUE(p.app->mostraLogin());
    addUser("01", "SUPERVISOR", "s1");
    addUser("02", "supervisor", "s2");
    addUser("03", "ANA", "a3");
    addUser("04", " SUPERVISOR", "s4");  // blanks around the name do not count
    struct Caso {
        const char* codigo;
        const char* password;
        QStringList menus;
    };
    // The name decides the menus, and its case counts: `supervisor` in small letters gets the
    // short bar, while the capitals with a leading blank get the full one.
    const Caso casos[] = {
        {"01", "s1", MenuCompleto},
        {"02", "s2", MenuCurto},
        {"", "qualquercoisa", MenuCompleto},  // the maintenance account
        {"03", "a3", MenuCurto},
        {"04", "s4", MenuCompleto},
    };
    for (const Caso& c : casos) {
        ASSERT_TRUE(p.login(c.codigo, c.password)) << c.codigo;
        AWMain* m = p.app->principal();
        EXPECT_EQ(menusVisiveis(m), c.menus) << c.codigo;
        // the pop-up menu and the shortcuts work in both profiles
        EXPECT_EQ(m->item("mnuHorarios")->shortcut(), QKeySequence("Ctrl+H"));
        EXPECT_EQ(m->item("mnuTelef")->shortcut(), QKeySequence("Ctrl+T"));
        EXPECT_FALSE(m->item("BDireito")->isVisible());
        // Padded with blanks to 20 characters, so SUPERVISOR carries 10 of them.
        EXPECT_EQ(sessao().NomeUtilizador.size(), 20);
        // Each round ends logged out with the login showing again, which is what the next `login`
        // call starts from.
        m->item("saida")->trigger();
        ASSERT_TRUE(espera([&] { return p.app->login() && p.app->login()->isVisible(); })) << c.codigo;
    }
    EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join("|").toStdString();
}

TEST_F(AWMainTest, MenuItemsCaptionsAndRegistrations)
{
    Janelas::regista("t01", Janelas::Modo::NaoModal, [] { return new JanelaTeste; });
    Janelas::regista("d05", Janelas::Modo::NaoModal, [] { return new OutraJanela; });
    Janelas::regista("mnuConvEuros", Janelas::Modo::NaoModal, [] { return new JanelaTeste; });
    auto m = abre();
    struct Caso {
        const char* codigo;
        const char* legenda;
        const char* menu;
        bool activo;
    };
    // The state of bd2 is asked of the registry, because its window may or may not have been
    // registered elsewhere in the test program.
    const Caso casos[] = {
        {"t01", "Tabela de I.V.A.", "T00", true},
        {"t04", "Tabela de Tipos  Movimento", "T00", false},        // two blanks
        {"d0302", "Mapa de Inventário ", "d03", false},              // trailing blank
        {"d0101", "Extracto de Conta", "d01", false},
        {"d05", "Listagem de Venda de Produtos", "D00", true},
        {"op6", "Listagem de Venda de Produtos", "Users", true},     // opens what d05 opens
        {"op5", "Listagem de Molduras", "Users", false},
        {"mnuConvEuros", "Converter os Valores em Euros", "U00", false},  // never enabled
        {"m10", "Eliminar Vendas / Emissão de 2ª Vias", "M00", false},
        {"info", "Inf&o", "mnuDiv", true},
        {"bd1", "Bloquear o Sistema com Password", "BDireito", true},
        {"bd2", "Bloco de Notas", "BDireito", Janelas::procura("bd2") != nullptr},
    };
    for (const Caso& c : casos) {
        QAction* a = m->item(c.codigo);
        ASSERT_TRUE(a) << c.codigo;
        EXPECT_EQ(a->objectName(), c.codigo);
        EXPECT_EQ(a->text(), QString::fromUtf8(c.legenda)) << c.codigo;
        EXPECT_EQ(a->isEnabled(), c.activo) << c.codigo;
        bool noMenu = false;
        // An action can sit in several menus, so the one expected is looked for by name among the
        // objects it is attached to.
        for (QObject* o : a->associatedObjects())
            if (auto* menu = qobject_cast<QMenu*>(o); menu && menu->objectName() == c.menu)
                noMenu = true;
        EXPECT_TRUE(noMenu) << c.codigo << " in " << c.menu;
    }
    // the submenus of "List. &Diversas" come before its six items
    QStringList d00;
    for (QAction* a : m->item("D00")->menu()->actions())
        d00 << a->objectName();
    EXPECT_EQ(d00, QStringList({"d01", "d02", "d03", "d06", "d07", "d04", "d05", "d08", "d0104", "mnuImpEncMold",
                                "mnuImpdescot"}));
    EXPECT_EQ(m->BDireito()->title(), "bdir");
    // the hidden item only shows its notice
    EXPECT_FALSE(m->item("recs")->isVisible());
    m->item("recs")->trigger();
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, "Rotina Desactivada !!");
    EXPECT_EQ(rec.msgs[0].titulo, "NORTIK");
    EXPECT_EQ(rec.msgs[0].icone, Icone::Informacao);
    // a window registered after the menu was built enables its item
    Janelas::regista("t04", Janelas::Modo::NaoModal, [] { return new JanelaTeste; });
    // The items are looked at again as the menu comes up. `popup` returns at once where `exec`
    // would wait for a choice.
    m->item("T00")->menu()->popup(QPoint(0, 0));
    EXPECT_TRUE(m->item("t04")->isEnabled());
    m->item("T00")->menu()->hide();
}

TEST_F(AWMainTest, WindowsOpenOnceAsChildrenModallyOrAsRoutines)
{
    Janelas::regista("t01", Janelas::Modo::NaoModal, [] { return new JanelaTeste; });
    Janelas::regista("d05", Janelas::Modo::NaoModal, [] { return new OutraJanela; });
    int rotinas = 0;
    Janelas::registaRotina("L01", [&] { ++rotinas; });
    Janelas::regista("M06", Janelas::Modo::Modal, [] {
        auto* d = new QDialog;
        d->setObjectName("WBalcData");
        return d;
    });
    auto m = abre();
    m->item("t01")->trigger();
    m->item("d05")->trigger();
    ASSERT_EQ(m->mdi()->subWindowList().size(), 2);
    EXPECT_EQ(JanelaTeste::vivas, 2);
    EXPECT_TRUE(dynamic_cast<OutraJanela*>(m->mdi()->activeSubWindow()->widget()));
    m->item("t01")->trigger();  // brought to the front, not opened again
    EXPECT_EQ(m->mdi()->subWindowList().size(), 2);
    EXPECT_TRUE(dynamic_cast<JanelaTeste*>(m->mdi()->activeSubWindow()->widget()));
    // Both checks are needed, since the cast to JanelaTeste above would also pass with OutraJanela
    // in front.
    EXPECT_FALSE(dynamic_cast<OutraJanela*>(m->mdi()->activeSubWindow()->widget()));
    m->item("op6")->trigger();  // the short profile's item for the same window
    EXPECT_EQ(m->mdi()->subWindowList().size(), 2);
    EXPECT_TRUE(dynamic_cast<OutraJanela*>(m->mdi()->activeSubWindow()->widget()));
    // a window that closes itself takes its frame along, and opens afresh
    m->mdi()->activeSubWindow()->widget()->close();
    // Only the inner widget was told to close; its frame leaving the list and its own destruction
    // may come later, hence the wait.
    EXPECT_TRUE(espera([&] { return m->mdi()->subWindowList().size() == 1 && JanelaTeste::vivas == 1; }));
    m->item("d05")->trigger();
    EXPECT_EQ(m->mdi()->subWindowList().size(), 2);

    m->item("L01")->trigger();
    EXPECT_EQ(rotinas, 1);

    QString modal;
    // Set up before the trigger, which does not return while the modal window is open; accepting
    // it here is what lets the test go on.
    quando<QDialog>([&](QDialog* w) {
        modal = w->objectName();
        w->accept();
    });
    m->item("M06")->trigger();  // waits until the window closes
    EXPECT_EQ(modal, "WBalcData");

    // through the registry (as other windows open them), with the main window up
    EXPECT_TRUE(Janelas::abre("t01"));
    EXPECT_EQ(m->mdi()->subWindowList().size(), 2);
    m->item("saida")->trigger();
    EXPECT_TRUE(espera([&] { return JanelaTeste::vivas == 0; }));
}

TEST_F(AWMainTest, FailuresWhileOpeningAreReportedOrIgnored)
{
    // The return type is written out because a body that only throws would be deduced as void.
    // Each window registered with it fails while it is being built, before there is anything to
    // show.
    auto falha = []() -> QWidget* { throw Erro(3260, "bloqueado"); };
    Janelas::regista("u08", Janelas::Modo::NaoModal, falha);
    Janelas::regista("t05", Janelas::Modo::NaoModal, falha);
    Janelas::regista("d0701", Janelas::Modo::NaoModal, falha);
    auto m = abre();
    m->item("u08")->trigger();
    m->item("d0701")->trigger();
    // These two codes swallow the error, while t05 below reports the same one.
    EXPECT_TRUE(rec.msgs.isEmpty());
    m->item("t05")->trigger();
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_TRUE(m->mdi()->subWindowList().isEmpty());
}

TEST_F(AWMainTest, LogOutClosesTheChildWindowsFirst)
{
    Janelas::regista("t01", Janelas::Modo::NaoModal, [] { return new JanelaTeste; });
    Janelas::regista("f01", Janelas::Modo::NaoModal, [] { return new OutraJanela; });
    auto m = abre();
    QSignalSpy fim(m.get(), &AWMain::terminouSessao);
    m->item("t01")->trigger();
    m->item("f01")->trigger();
    m->item("info")->trigger();
    ASSERT_EQ(m->mdi()->subWindowList().size(), 3);
    // a child that refuses to close keeps the session open
    auto* recusa = static_cast<JanelaTeste*>(m->mdi()->subWindowList()[0]->widget());
    // The list comes in order of creation, so the first entry is t01's window and the cast above
    // holds; the about box is not a JanelaTeste.
    recusa->recusaFechar = true;
    m->item("saida")->trigger();
    EXPECT_TRUE(m->isVisible());
    EXPECT_EQ(fim.count(), 0);
    recusa->recusaFechar = false;
    m->item("saida")->trigger();
    EXPECT_FALSE(m->isVisible());
    ASSERT_EQ(fim.count(), 1);
    EXPECT_TRUE(fim[0][0].toBool());
    EXPECT_TRUE(espera([&] { return JanelaTeste::vivas == 0; }));
    // The closed window still exists here, and a running timer would go on firing on it.
    EXPECT_FALSE(m->Timer1->isActive());
    EXPECT_FALSE(m->Timer2->isActive());
}

// A child window with three fields, the last one disabled.
class JanelaCampos : public JanelaTeste {
public:
    QLineEdit* a = new QLineEdit(this);
    QLineEdit* b = new QLineEdit(this);
    QLineEdit* c = new QLineEdit(this);
    explicit JanelaCampos(const QString& nome)
    {
        setObjectName(nome);
        // The fields are placed one below the other so that a click lands on the one meant.
        b->move(0, 30);
        c->move(0, 60);
        c->setEnabled(false);
        resize(200, 100);
    }
};

TEST_F(AWMainTest, ComingBackToAChildWindowReturnsTheFocusToWhereItWas)
{
    Janelas::regista("t01", Janelas::Modo::NaoModal, [] { return new JanelaCampos("Um"); });
    Janelas::regista("t02", Janelas::Modo::NaoModal, [] { return new JanelaCampos("Dois"); });
    auto m = abre();
    // `focusWidget` gives null while no window of the program is active, and a test run cannot
    // count on the desktop to activate one.
    QApplication::setActiveWindow(m.get());
    m->item("t01")->trigger();
    auto* um = static_cast<JanelaCampos*>(m->mdi()->activeSubWindow()->widget());
    m->item("t02")->trigger();
    auto* dois = static_cast<JanelaCampos*>(m->mdi()->activeSubWindow()->widget());
    ASSERT_NE(um, dois);
    // The second field and not the first, which could have the focus simply because the window
    // opened.
    dois->b->setFocus();
    // the ways back to the first window: its menu item, the window list, the next window
    const std::function<void()> voltas[] = {
        [&] { m->item("t01")->trigger(); },
        [&] { m->mdi()->setActiveSubWindow(static_cast<QMdiSubWindow*>(um->parentWidget())); },
        [&] { m->mdi()->activateNextSubWindow(); },
    };
    // Each round starts and ends in the second window: go to the first, leave the focus on its b,
    // check that the second one gets its own b back, return the same way and check the first. With
    // two windows, next always means the other one.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        voltas[i]();
        ASSERT_TRUE(janelaAssente(m.get()));
        ASSERT_EQ(m->mdi()->activeSubWindow()->widget(), um);
        um->b->setFocus();
        m->mdi()->activateNextSubWindow();
        ASSERT_TRUE(janelaAssente(m.get()));
        ASSERT_EQ(m->mdi()->activeSubWindow()->widget(), dois);
        EXPECT_EQ(QApplication::focusWidget(), dois->b);
        voltas[i]();
        ASSERT_TRUE(janelaAssente(m.get()));
        EXPECT_EQ(QApplication::focusWidget(), um->b);
        m->mdi()->activateNextSubWindow();
        ASSERT_TRUE(janelaAssente(m.get()));
    }
    // a click on a field of the other window gives that field the focus
    ASSERT_EQ(m->mdi()->activeSubWindow()->widget(), dois);
    // The field remembered for this window is b, so the click has to win over the memory.
    QTest::mouseClick(um->a, Qt::LeftButton);
    ASSERT_TRUE(janelaAssente(m.get()));
    EXPECT_EQ(m->mdi()->activeSubWindow()->widget(), um);
    EXPECT_EQ(QApplication::focusWidget(), um->a);
    // a field disabled while away is not given the focus back
    um->b->setFocus();
    m->mdi()->activateNextSubWindow();
    ASSERT_TRUE(janelaAssente(m.get()));
    um->b->setEnabled(false);
    m->mdi()->activateNextSubWindow();
    Esperas::assenta();
    EXPECT_NE(QApplication::focusWidget(), um->b);
    m->item("saida")->trigger();
}

TEST_F(AWMainTest, SettingsYearAndStatusBar)
{
    const QString app = AppNomeDefinicoes;
    for (const char* k : {"TAMANHOPAPEL", "MOSTRA", "WINNT"})
        DeleteSetting(app, "CONFIG", k);
    entra("07", "  MARIA");
    // Set to something other than what is expected when nothing is stored (3, true, false), so a
    // value left untouched is noticed.
    sessao().TipoPapel = 1;
    sessao().NaoMostraDlgImp = false;
    sessao().FlagWinNT = true;
    {
        auto m = abre();
        EXPECT_EQ(sessao().TipoPapel, 3);
        EXPECT_TRUE(sessao().NaoMostraDlgImp);
        EXPECT_FALSE(sessao().FlagWinNT);
        EXPECT_EQ(sessao().AnoAberto, QDate::currentDate().year());
        // The leading blanks are cut before the padding: 5 letters and 15 blanks.
        EXPECT_EQ(sessao().NomeUtilizador, "MARIA               ");
        EXPECT_EQ(m->statusBar()->objectName(), "StatusBar1");
        EXPECT_FALSE(m->painel(1)->text().isEmpty());
        EXPECT_EQ(m->painel(4)->text(), "07 - MARIA               ");
        EXPECT_EQ(m->Timer1->interval(), 15000);
        EXPECT_EQ(m->Timer2->interval(), 2000);
        // the clock runs on Timer1
        m->painel(2)->clear();
        m->painel(3)->clear();
        // Cut from 15 seconds to 10 milliseconds once the panels are empty, so that a tick fills
        // them again without a long wait.
        m->Timer1->setInterval(10);
        EXPECT_TRUE(espera([&] { return !m->painel(2)->text().isEmpty(); }));
        const QString hora = m->painel(2)->text();
        EXPECT_TRUE(QTime::fromString(hora, "HH:mm").isValid()) << hora.toStdString();
        EXPECT_FALSE(m->painel(3)->text().isEmpty());
    }
    // Stored as text; `False` and `1` must both be understood as truth values.
    SaveSetting(app, "CONFIG", "TAMANHOPAPEL", "4");
    SaveSetting(app, "CONFIG", "MOSTRA", "False");
    SaveSetting(app, "CONFIG", "WINNT", "1");
    {
        // The settings are read as a window opens, so a second one is needed to see them.
        auto m = abre();
        EXPECT_EQ(sessao().TipoPapel, 4);
        EXPECT_FALSE(sessao().NaoMostraDlgImp);
        EXPECT_TRUE(sessao().FlagWinNT);
    }
    // Settings outlive the test, and main windows opened later would start with them.
    for (const char* k : {"TAMANHOPAPEL", "MOSTRA", "WINNT"})
        DeleteSetting(app, "CONFIG", k);
}

TEST_F(AWMainTest, BackgroundPopUpDoubleClickAndAboutBox)
{
    Janelas::regista("mnuImpdescot", Janelas::Modo::NaoModal, [] {
        auto* w = new JanelaTeste;
        w->setObjectName("frmImpDescontos");
        return w;
    });
    entra("03", "ANA");  // the short profile too
    auto m = abre();
    // The area's background is its viewport, which is the widget that gets the mouse events.
    QWidget* fundo = m->mdi()->viewport();
    QTest::mouseClick(fundo, Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_TRUE(espera([&] { return m->BDireito()->isVisible(); }));
    // An open pop-up grabs the mouse and would take the double click that follows.
    m->BDireito()->hide();
    QTest::mouseDClick(fundo, Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_EQ(m->mdi()->subWindowList().size(), 1);
    EXPECT_EQ(m->mdi()->subWindowList()[0]->widget()->objectName(), "frmImpDescontos");

    // other windows show the same pop-up menu
    m->BDireito()->hide();
    Janelas::MostraBDireito(m->mapToGlobal(QPoint(40, 40)));
    EXPECT_TRUE(espera([&] { return m->BDireito()->isVisible(); }));
    m->BDireito()->hide();

    m->item("info")->trigger();
    m->item("info")->trigger();
    // Asked for twice, the about box is there once: it and the window from the double click make
    // 2.
    ASSERT_EQ(m->mdi()->subWindowList().size(), 2);
    QMdiSubWindow* sub = m->mdi()->activeSubWindow();
    auto* acerca = qobject_cast<WAcerca*>(sub->widget());
    ASSERT_TRUE(acerca);
    EXPECT_EQ(acerca->windowTitle(), "Acerca de");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    // a fixed dialog frame: a close box, no minimise or maximise button
    EXPECT_TRUE(sub->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(sub->minimumSize(), sub->maximumSize());
    QTest::mouseClick(acerca->cmdFechar, Qt::LeftButton);
    EXPECT_TRUE(espera([&] { return m->mdi()->subWindowList().size() == 1; }));
}

// A child's frame offers only the caption-bar buttons the window asks for.
TEST_F(AWMainTest, ChildFramesKeepTheWindowsOwnButtonsAndSize)
{
    Janelas::regista("t01", Janelas::Modo::NaoModal, [] {
        auto* w = new JanelaTeste;  // fixed border, no control box
        // CustomizeWindowHint makes Qt take the title-bar hints as given instead of adding the
        // usual buttons for the window type.
        w->setWindowFlags(w->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        w->setWindowFlag(Qt::WindowCloseButtonHint, false);
        w->setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
        w->setFixedSize(300, 200);
        return w;
    });
    Janelas::regista("t02", Janelas::Modo::NaoModal, [] { return new OutraJanela; });  // sizable, every button
    auto m = abre();
    m->item("t01")->trigger();
    QMdiSubWindow* fixa = m->mdi()->activeSubWindow();
    ASSERT_TRUE(fixa);
    EXPECT_FALSE(fixa->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint));
    EXPECT_EQ(fixa->minimumSize(), fixa->maximumSize());
    // The frame is asked for more than its limits allow; the window inside has to keep its 300 by
    // 200.
    fixa->resize(700, 500);
    EXPECT_EQ(fixa->widget()->size(), QSize(300, 200));
    m->item("t02")->trigger();
    QMdiSubWindow* livre = m->mdi()->activeSubWindow();
    ASSERT_NE(livre, fixa);
    EXPECT_TRUE(livre->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(livre->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_NE(livre->minimumSize(), livre->maximumSize());
    m->item("saida")->trigger();
    EXPECT_TRUE(espera([&] { return JanelaTeste::vivas == 0; }));
}

TEST_F(AWMainTest, LockScreenFromThePopUpIsModal)
{
    // Leaves the lock screen's way of ending the program without effect while Escape is tried on
    // it. The hook is static and would outlast this test, so it is cleared at the end.
    frmLogin::setTerminaPrograma([] {});
    auto m = abre();
    QString titulo;
    bool modal = false;
    quando<frmLogin>([&](frmLogin* f) {
        modal = true;
        titulo = f->windowTitle();
        QTest::keyClick(f->txtPassword, Qt::Key_Escape);
    });
    m->item("bd1")->trigger();
    // Read straight after the trigger, so it is true only if the lock screen was shown and
    // answered before the trigger returned.
    EXPECT_TRUE(modal);
    EXPECT_EQ(titulo, "PassWord de Bloqueio");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    frmLogin::setTerminaPrograma({});
}

TEST(Aplicacao, CloseButtonEndsTheProgramWithoutLogin)
{
    Programa p;
    ASSERT_TRUE(p.app->mostraLogin());
    ASSERT_TRUE(p.login("00", "qualquercoisa"));
    QSignalSpy fim(p.app.get(), &Aplicacao::programaTerminado);
    p.app->principal()->close();
    EXPECT_TRUE(espera([&] { return fim.count() == 1; }));
    // The signal alone is not enough; a login that came up late would show only after the
    // remaining events.
    Esperas::assenta();
    EXPECT_TRUE(!p.app->login() || !p.app->login()->isVisible());
}

TEST(Aplicacao, NextUserStartsWithoutTheClerkOfThePreviousSession)
{
    Programa p;
    ASSERT_TRUE(p.app->mostraLogin());
    addUser("01", "SUPERVISOR", "a");
    addUser("02", "ANA", "b");
    ASSERT_TRUE(p.login("01", "a"));
    // the last clerk identified by a movement password and the last lookup's row
    sessao().UtilizadorMov = "JOAO";
    sessao().RetPesquisa = QStringList{"", "07", "JOAO"};
    // Both values planted above belong to the first user, and have to be gone once the second one
    // is in.
    p.app->principal()->item("saida")->trigger();
    ASSERT_TRUE(espera([&] { return p.app->login() && p.app->login()->isVisible(); }));
    ASSERT_TRUE(p.login("02", "b"));
    EXPECT_EQ(sessao().CodUtilizador, "02");
    EXPECT_EQ(sessao().UtilizadorMov, "");
    EXPECT_TRUE(sessao().RetPesquisa.isEmpty());
    EXPECT_TRUE(p.rec.msgs.isEmpty());
    // on the server the station's session is named after the user now logged in
    if (db().servidor()) {
        // Machine, station, user code and name make up the session's name, here with station SE
        // and user 02.
        EXPECT_EQ(db().scalar("select current_setting('application_name')").toString(),
                  QSysInfo::machineHostName() + "/SE|02 ANA");
    }
}

TEST(Aplicacao, LogOutClosesThePreviewOfTheSession)
{
    Programa p;
    ASSERT_TRUE(p.app->mostraLogin());
    addUser("01", "SUPERVISOR", "a");
    ASSERT_TRUE(p.login("01", "a"));
    InicioImpressao(Destino::Ecran, false);
    ImpTexto(Destino::Ecran, 10, 10, QStringLiteral("Vendas do dia"));
    FimImpressao(Destino::Ecran);
    // Goes null by itself when the preview is destroyed, so it can still be looked at after the
    // log-out.
    QPointer<WEcran> ecran = WEcran::aberta();
    ASSERT_TRUE(ecran && ecran->isVisible());
    p.app->principal()->item("saida")->trigger();
    ASSERT_TRUE(espera([&] { return p.app->login() && p.app->login()->isVisible(); }));
    // the next user does not find the listing of the one who left
    EXPECT_TRUE(espera([&] { return !WEcran::aberta() && !(ecran && ecran->isVisible()); }));
    // The print job also leaves a file on disk, which must go with the window.
    EXPECT_FALSE(QFile::exists(caminhoFicheiroImp()));
}
