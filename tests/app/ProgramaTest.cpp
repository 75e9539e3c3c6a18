// The whole program as a clerk meets it on a new shop's fresh database: every
// item of the menu that has its window opens it, without a notice.
#include "app/Registo.h"
#include "common/Alert.h"
#include "common/Janelas.h"
#include "janelas/JanelaFicha.h"
#include "report/WEcran.h"
#include "shell/AWMain.h"
#include "janelas/JanelaTabela.h"
#include "tables/WConfigura.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "ProgramaInteiro.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTabWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <functional>

namespace {

// Items with tests of their own that need more than opening: the lock screen
// waits for a password, the repair closes the database, the lab planner tells
// that a fresh database has no configuration of its hours, the movement
// reduction that it has none of its six movement types.
// (the kit output looks its two warehouses up as it opens: on a fresh database
// it tells they are missing, as its own tests show)
const QStringList ComTestesProprios = {"bd1", "u02", "mnuHorarios", "mnuConvEuros", "d0701", "mnuUtilReduz"};

}

TEST(Programa, EveryMenuItemWithAWindowOpensItOnAFreshDatabase)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);

    // every registered item of the menu is listed here, so that none goes untried
    QStringList listados;
    for (const Item& i : Itens)
        listados << QString::fromLatin1(i.codigo);
    for (const QString& codigo : Janelas::codigos()) {
        if (m->item(codigo) && !ComTestesProprios.contains(codigo)) {
            EXPECT_TRUE(listados.contains(codigo)) << codigo.toStdString() << " opens something not tried here";
        }
    }

    for (const Item& i : Itens) {
        SCOPED_TRACE(i.codigo);
        QAction* a = m->item(QString::fromLatin1(i.codigo));
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled());
        // listed for the other whole-program checks, tried on their own here
        if (ComTestesProprios.contains(QString::fromLatin1(i.codigo)))
            continue;
        const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(i.codigo));
        ASSERT_TRUE(e);
        p.rec.clear();
        if (e->modo == Janelas::Modo::Rotina) {
            // the listing on the screen: either its preview or the notice that
            // the table is empty, never an error
            Alert::respostasDeTeste({1, 1});
            a->trigger();
            for (const MsgRecorder::Msg& msg : p.rec.msgs)
                EXPECT_NE(msg.icone, Icone::Erro) << msg.texto.toStdString();
            if (*i.janela) {
                QPointer<QWidget> propria;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QLatin1String(i.janela) && w->isVisible())
                        propria = w;
                ASSERT_TRUE(propria);
                propria->close();
                ASSERT_EVENTUALLY(!propria);
            }
            QPointer<WEcran> ecran = WEcran::aberta();
            if (ecran) {
                ecran->close();
                ASSERT_EVENTUALLY(!WEcran::aberta() && !(ecran && ecran->isVisible()));
            }
        } else if (e->modo == Janelas::Modo::Modal) {
            QString aberta;
            atende<QWidget>([&] { a->trigger(); }, [&](QWidget* w) {
                aberta = w->objectName();
                // some dialogs have only their own way out; done() ends any
                Modais::fecha(w);
            });
            EXPECT_EQ(aberta, QString::fromLatin1(i.janela));
            EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
        } else {
            a->trigger();
            QMdiSubWindow* s = m->mdi()->activeSubWindow();
            ASSERT_TRUE(s && s->widget());
            EXPECT_EQ(s->widget()->objectName(), QString::fromLatin1(i.janela));
            EXPECT_TRUE(s->isVisible());
            EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
            QPointer<QMdiSubWindow> fecha = s;
            s->close();
            ASSERT_EVENTUALLY(!fecha);
        }
    }
    EXPECT_TRUE(m->mdi()->subWindowList().isEmpty());
    Alert::limpaTeste();
}

// A clerk halfway through an entry looks at another window and comes back:
// the entry goes on in the field where it was left, whichever way the clerk
// comes back and however often.
TEST(Programa, ComingBackToAWindowHalfwayThroughAnEntryGoesOnInTheSameField)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    auto abre = [m](const char* codigo) { return abreItem(m, codigo); };
    auto foco = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };

    QMdiSubWindow* armazens = abre("t02");
    auto* arm = qobject_cast<Tabelas::JanelaTabela*>(armazens->widget());
    ASSERT_TRUE(arm);
    QTest::mouseClick(arm->Novo, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "LOJA");
    ASSERT_EQ(foco(), "Descricao");

    QMdiSubWindow* clientes = abre("f01");
    auto* cli = qobject_cast<Fichas::JanelaFicha*>(clientes->widget());
    ASSERT_TRUE(cli);
    QTest::mouseClick(cli->Novo, Qt::LeftButton);
    Esperas::assenta();
    QTest::keyClicks(QApplication::focusWidget(), "ANA");
    ASSERT_EQ(foco(), "Nome");

    const std::function<void(QMdiSubWindow*, const char*)> voltas[] = {
        [&](QMdiSubWindow*, const char* codigo) { abre(codigo); },
        [&](QMdiSubWindow* s, const char*) { m->mdi()->setActiveSubWindow(s); },
        [&](QMdiSubWindow*, const char*) { m->mdi()->activateNextSubWindow(); },
    };
    for (int volta = 0; volta < 3; ++volta) {
        for (int vez = 0; vez < 2; ++vez) {
            SCOPED_TRACE(volta * 10 + vez);
            voltas[volta](armazens, "t02");
            ASSERT_TRUE(janelaAssente(m));
            ASSERT_EQ(m->mdi()->activeSubWindow(), armazens);
            EXPECT_EQ(foco(), "Descricao");
            voltas[volta](clientes, "f01");
            ASSERT_TRUE(janelaAssente(m));
            ASSERT_EQ(m->mdi()->activeSubWindow(), clientes);
            EXPECT_EQ(foco(), "Nome");
        }
    }
    // the typing goes on where it was, nothing of it lost
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), " SILVA");
    abre("t02");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), " NOVA");
    EXPECT_EQ(arm->Descricao->text(), "LOJA NOVA");
    EXPECT_EQ(cli->findChild<QLineEdit*>("Nome")->text(), "ANA SILVA");

    // in browse the table window gives its grid the focus, as on every activation
    QTest::mouseClick(arm->Cancelar, Qt::LeftButton);
    abre("f01");
    abre("t02");
    EXPECT_EQ(QApplication::focusWidget(), static_cast<QWidget*>(arm->grelha));
    QTest::mouseClick(cli->Cancelar, Qt::LeftButton);
    EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
}

// The pop-up menu of the lock screen and the notepad opens from the keyboard
// as well as with the right button: Shift+F10 or the Menu key, wherever the
// focus is in the main window.
TEST(Programa, ShiftF10AndTheMenuKeyOpenThePopUpMenu)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    QMenu* menu = m->BDireito();
    // the window system gives the main window back its activation when the menu goes
    auto fechado = [&] {
        menu->hide();
        QApplication::setActiveWindow(m);
        Esperas::assenta();
        return !menu->isVisible();
    };

    // on the bare work area
    QTest::keyClick(m, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EVENTUALLY(menu->isVisible());
    ASSERT_TRUE(fechado());
    QTest::keyClick(m->mdi()->viewport(), Qt::Key_Menu);
    ASSERT_EVENTUALLY(menu->isVisible());
    ASSERT_TRUE(fechado());

    // in a box of a child window opened from the menu; the notepad is chosen with the keys
    abreItem(m, "u04");
    QWidget* caixa = QApplication::focusWidget();
    ASSERT_TRUE(caixa && m->mdi()->activeSubWindow() && m->mdi()->activeSubWindow()->isAncestorOf(caixa))
        << (caixa ? caixa->objectName().toStdString() : "no focus");
    QTest::keyClick(caixa, Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_EVENTUALLY(menu->isVisible());
    for (int i = 0; i < 5 && menu->activeAction() != m->item("bd2"); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_EQ(menu->activeAction(), m->item("bd2"));
    QTest::keyClick(menu, Qt::Key_Return);
    EXPECT_TRUE(janelaAssente(m));
    QMdiSubWindow* notas = m->mdi()->activeSubWindow();
    ASSERT_TRUE(notas && notas->widget());
    EXPECT_EQ(notas->widget()->objectName(), "Wnotas");

    // the Menu key, also as the window system reports it (a keyboard context-menu event)
    QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : notas->widget();
    QTest::keyClick(foco, Qt::Key_Menu);
    ASSERT_EVENTUALLY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    ASSERT_EVENTUALLY(!menu->isVisible());
    QApplication::setActiveWindow(m);
    QContextMenuEvent teclado(QContextMenuEvent::Keyboard, QPoint(1, 1));
    QApplication::sendEvent(foco, &teclado);
    ASSERT_EVENTUALLY(menu->isVisible());
    ASSERT_TRUE(fechado());
    // F10 alone and Shift with another key are not the menu's
    QTest::keyClick(foco, Qt::Key_F9, Qt::ShiftModifier);
    Esperas::assenta();
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
}

// The configuration window's activation puts the focus on the first movement
// type each time the clerk comes back to it, by its menu item or by the
// next-window key, not on the box last used.
TEST(Programa, ComingBackToTheConfigurationWindowFocusesTheFirstMovementType)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    auto abre = [m](const char* codigo) { return abreItem(m, codigo); };
    QMdiSubWindow* sub = abre("u04");
    ASSERT_TRUE(sub);
    auto* config = qobject_cast<WConfigura*>(sub->widget());
    ASSERT_TRUE(config);
    EXPECT_EQ(QApplication::focusWidget(), config->PTipo[0]);
    QMdiSubWindow* outra = abre("t02");
    ASSERT_NE(outra, sub);

    const std::function<void()> voltas[] = {
        [&] { abre("u04"); },
        [&] {
            m->mdi()->activateNextSubWindow();
            ASSERT_TRUE(janelaAssente(m));
        },
    };
    for (int volta = 0; volta < 2; ++volta) {
        for (QWidget* ultima : std::initializer_list<QWidget*>{config->txtDesc1, config->ArmazemC, config->Command1}) {
            SCOPED_TRACE(volta);
            SCOPED_TRACE(ultima->objectName().toStdString());
            ASSERT_EQ(m->mdi()->activeSubWindow(), outra);
            m->mdi()->setActiveSubWindow(sub);
            ASSERT_TRUE(janelaAssente(m));
            for (int i = 0; i < config->SSTab1->count(); ++i)
                if (config->SSTab1->widget(i)->isAncestorOf(ultima))
                    config->SSTab1->setCurrentIndex(i);
            ultima->setFocus(Qt::MouseFocusReason);
            Esperas::assenta();
            ASSERT_EQ(QApplication::focusWidget(), ultima);
            abre("t02");
            voltas[volta]();
            ASSERT_EQ(m->mdi()->activeSubWindow(), sub);
            EXPECT_EQ(QApplication::focusWidget(), config->PTipo[0]);
            EXPECT_EQ(config->SSTab1->currentIndex(), 0);
            abre("t02");
        }
    }
    EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
}
