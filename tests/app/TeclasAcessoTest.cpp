// The access keys of a child window opened from the menu come before the menu
// bar's: Alt with a letter presses the window's own button, and opens a menu
// of the bar only when no enabled, shown control of the active window takes it.
#include "janelas/JanelaTabela.h"
#include "tables/WConfigura.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "ProgramaInteiro.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTimer>

using Estado = Tabelas::JanelaTabela::Estado;

namespace {

QWidget* foco() { return QApplication::focusWidget(); }

// The access key of a caption ("Acei&tar": Alt+T), to the control that has
// the focus; over once the button it pressed is up again and its action run.
void teclaDe(const QString& legenda)
{
    QWidget* f = foco();
    ASSERT_TRUE(f);
    const QPointer<QWidget> janela = f->window();
    QTest::keySequence(f, QKeySequence::mnemonic(legenda));
    ASSERT_TRUE(Escriturario::botoesSoltos(janela)) << "a button pressed by its access key stays down";
}

// The name of the menu of the bar that is open ("" when none).
QString menuAberto(AWMain* m)
{
    for (QAction* a : m->menuBar()->actions())
        if (a->menu() && a->menu()->isVisible())
            return a->menu()->objectName();
    return {};
}

// Closes the open menu with Esc, as the clerk does, and leaves the bar.
void fechaMenu(AWMain* m)
{
    for (QAction* a : m->menuBar()->actions())
        if (a->menu() && a->menu()->isVisible()) {
            QTest::keyClick(a->menu(), Qt::Key_Escape);
            Esperas::assenta();  // the window system's steps of the menu's closing
        }
    if (m->menuBar()->activeAction())
        QTest::keyClick(m->menuBar(), Qt::Key_Escape);
    Esperas::assenta();
    // the window system gives the main window its activation back
    QApplication::setActiveWindow(m);
    Esperas::assenta();
}

struct Tabela {
    const char* item;
    const char* tabela;
    const char* codigo;  // typed when the window proposes none
};

}

// A row of a reference table is saved and the window closed with the keys
// shown on its buttons, whatever menu of the bar has the same letter.
TEST(TeclasAcesso, AReferenceTableSavesAndClosesWithItsButtonsAccessKeys)
{
    const Tabela casos[] = {
        {"t03", "postais", "1000"},  // Acei&tar against &Tabelas, &Fechar against &Ficheiros
        {"t02", "armazem", ""},      // Actuali&zar, &Cancelar
        {"t07", "fam_fornece", ""},  // Acei&tar, Cancela&r
    };
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    for (const Tabela& c : casos) {
        SCOPED_TRACE(c.item);
        QMdiSubWindow* s = abreItem(m, c.item);
        auto* w = s ? qobject_cast<Tabelas::JanelaTabela*>(s->widget()) : nullptr;
        ASSERT_TRUE(w);
        teclaDe(w->Novo->text());
        ASSERT_EVENTUALLY(w->estado() == Estado::Novo);
        if (*c.codigo)
            QTest::keyClicks(foco(), QString::fromLatin1(c.codigo));
        QTest::keyClick(foco(), Qt::Key_Return);
        ASSERT_EQ(foco(), w->Descricao);
        QTest::keyClicks(foco(), "NOVA");
        teclaDe(w->Gravar->text());
        EXPECT_EVENTUALLY(w->estado() == Estado::Consulta);
        EXPECT_EQ(menuAberto(m), "");
        EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from %1").arg(QString::fromLatin1(c.tabela))).toInt(),
                  1);
        fechaMenu(m);

        QPointer<QMdiSubWindow> janela(s);
        teclaDe(w->Fechar->text());
        EXPECT_EVENTUALLY(!janela);
        EXPECT_EQ(menuAberto(m), "");
        fechaMenu(m);
    }
    EXPECT_TRUE(p.rec.msgs.isEmpty()) << p.rec.textos().join('|').toStdString();
}

// A key that no enabled control of the window takes is the menu bar's: a
// button disabled while a row is typed, a letter no button has.
TEST(TeclasAcesso, AKeyNoEnabledControlOfTheWindowTakesOpensTheMenu)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    QMdiSubWindow* s = abreItem(m, "t03");
    auto* w = s ? qobject_cast<Tabelas::JanelaTabela*>(s->widget()) : nullptr;
    ASSERT_TRUE(w);
    // List. &Diversas: the window has no D
    QTest::keyClick(foco(), Qt::Key_D, Qt::AltModifier);
    EXPECT_EVENTUALLY(menuAberto(m) == "D00");
    fechaMenu(m);

    teclaDe(w->Novo->text());
    ASSERT_EVENTUALLY(w->estado() == Estado::Novo);
    ASSERT_FALSE(w->Fechar->isEnabled() && w->Fechar->isVisible()) << "Fechar waits for the row";
    QTest::keyClick(foco(), Qt::Key_F, Qt::AltModifier);
    EXPECT_EVENTUALLY(menuAberto(m) == "F00");
    fechaMenu(m);
    EXPECT_EQ(w->estado(), Estado::Novo);
    EXPECT_TRUE(s->isVisible());
}

// The configuration window's "&M" picker is pressed by Alt+M on the page that
// shows it; on a page that does not, Alt+M opens &Movimentos.
TEST(TeclasAcesso, TheConfigurationWindowsPickerOnTheShownPageTakesItsKey)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    QMdiSubWindow* s = abreItem(m, "u04");
    auto* w = s ? qobject_cast<WConfigura*>(s->widget()) : nullptr;
    ASSERT_TRUE(w);
    QSignalSpy premido(w->Command2, &QPushButton::clicked);
    ASSERT_FALSE(w->Command2->isVisible());
    QTest::keyClick(foco(), Qt::Key_M, Qt::AltModifier);
    EXPECT_EVENTUALLY(menuAberto(m) == "M00");
    fechaMenu(m);
    EXPECT_EQ(premido.count(), 0);

    for (int i = 0; i < w->SSTab1->count(); ++i)
        if (w->SSTab1->widget(i)->isAncestorOf(w->Command2))
            w->SSTab1->setCurrentIndex(i);
    w->ArmazemM->setFocus();
    Esperas::assenta();
    // the picker's lookup (or its notice) closes at once
    seVier<QWidget>([&] { teclaDe(w->Command2->text()); }, [](QWidget* j) { j->close(); });
    EXPECT_EQ(premido.count(), 1);
    EXPECT_EQ(menuAberto(m), "");
}

// Without a child window the bar has the keys: Alt+F opens &Ficheiros, and
// F10 alone or Alt alone reach the bar.
TEST(TeclasAcesso, WithoutAChildWindowTheMenuBarHasTheKeys)
{
    Programa p;
    AWMain* m = entra(p, registaJanelasTodas);
    ASSERT_TRUE(m);
    ASSERT_TRUE(m->mdi()->subWindowList().isEmpty());
    QApplication::setActiveWindow(m);
    QWidget* alvo = foco() ? foco() : m;
    QTest::keyClick(alvo, Qt::Key_F, Qt::AltModifier);
    EXPECT_EVENTUALLY(menuAberto(m) == "F00");
    fechaMenu(m);

    alvo = foco() ? foco() : m;
    QTest::keyClick(alvo, Qt::Key_F10);
    EXPECT_EVENTUALLY(menuAberto(m) == "T00");
    fechaMenu(m);

    // with a child window too, from one of its boxes
    abreItem(m, "t03");
    QTest::keyClick(foco(), Qt::Key_F10);
    EXPECT_EVENTUALLY(menuAberto(m) == "T00");
    fechaMenu(m);
    QTest::keyClick(foco(), Qt::Key_Alt);
    EXPECT_EVENTUALLY(m->menuBar()->activeAction() == m->menuBar()->actions().value(0));
}
