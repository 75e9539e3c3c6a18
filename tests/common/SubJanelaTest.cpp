// The child-window base inside a work area, offscreen: where a child stands,
// its frame, the right button, the activation hook and closing; and the one
// routine that runs a step and reports its failure.
#include "common/Janelas.h"
#include "common/SubJanela.h"
#include "common/TrataErro.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace {

// A child window with one field and one label that counts how often the base calls its two hooks.
// The using line opens aceitaBotaoDireitoEm to the tests.
class Filha : public SubJanela {
public:
    Filha(Lugar lugar, BotaoDireito botao, Activacao activacao, bool caixa)
    {
        setLugar(lugar);
        setBotaoDireito(botao);
        setActivacao(activacao);
        setMoldura(caixa ? Moldura::FixaComFechar : Moldura::Fixa);
        auto* l = new QVBoxLayout(this);
        // The wide margins leave bare surface around the controls, so a click at (5, 5) lands on
        // the child itself and not on the field.
        l->setContentsMargins(40, 40, 40, 40);
        campo = new QLineEdit(this);
        rotulo = new QLabel(QStringLiteral("rótulo"), this);
        l->addWidget(campo);
        l->addWidget(rotulo);
    }
    using SubJanela::aceitaBotaoDireitoEm;
    int activacoes = 0;
    int mostras = 0;
    QLineEdit* campo;
    QLabel* rotulo;

protected:
    void activada() override { ++activacoes; }
    void mostrada() override { ++mostras; }
};

class SubJanelaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = std::make_unique<QMdiArea>();
        // Without this option QMdiArea maximises the next window activated after a maximised one,
        // and the tests could not tell that from the child's own doing.
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        area->resize(900, 700);
        area->show();
        QApplication::setActiveWindow(area.get());
        Janelas::setBDireito([this](const QPoint&) { ++bdireito; });
    }
    void TearDown() override
    {
        // The hook holds a pointer to this fixture and is not tied to its life, so it is emptied
        // before the area and its children go.
        Janelas::setBDireito({});
        area.reset();
    }
    // Opens a child the way a work area does: wrapped in a sub-window, shown, then made active.
    // Both the child and its frame are deleted on closing, so the returned pointer must not be
    // used after fecha().
    Filha* abre(SubJanela::Lugar l, SubJanela::BotaoDireito b, SubJanela::Activacao a, bool caixa = false)
    {
        auto* f = new Filha(l, b, a, caixa);
        f->setAttribute(Qt::WA_DeleteOnClose);
        QMdiSubWindow* s = area->addSubWindow(f);
        s->setAttribute(Qt::WA_DeleteOnClose);
        // Away from the corner on purpose: a child later found at (0, 0) was moved there.
        s->move(120, 80);
        s->show();
        area->setActiveSubWindow(s);
        // Two passes, so that work left queued by the first is done before the child is handed
        // back.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        return f;
    }
    // QMdiArea makes the sub-window the parent of the widget added to it; the cast gives null for
    // a widget whose parent is of another kind.
    static QMdiSubWindow* moldura(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }

    std::unique_ptr<QMdiArea> area;
    int bdireito = 0;
};

}

TEST_F(SubJanelaTest, ACornerChildStandsAtTheTopLeftAtItsOwnFixedSizeWithAFixedFrame)
{
    for (bool caixa : {false, true}) {
        SCOPED_TRACE(caixa);
        Filha* f = abre(SubJanela::Lugar::Canto, SubJanela::BotaoDireito::Nenhum, SubJanela::Activacao::Nenhuma, caixa);
        QMdiSubWindow* s = moldura(f);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->pos(), QPoint(0, 0));
        // Equal smallest and largest sizes are what make the size fixed.
        EXPECT_EQ(s->minimumSize(), s->maximumSize());
        EXPECT_FALSE(s->isMaximized());
        const Qt::WindowFlags fl = s->windowFlags();
        EXPECT_TRUE(fl & Qt::WindowTitleHint);
        EXPECT_FALSE(fl & Qt::WindowMinimizeButtonHint);
        EXPECT_FALSE(fl & Qt::WindowMaximizeButtonHint);
        // The close button is the one part of the frame that depends on `caixa`.
        EXPECT_EQ(bool(fl & Qt::WindowCloseButtonHint), caixa);
        EXPECT_EQ(f->mostras, 1);
        EXPECT_EQ(f->activacoes, 0);
        // Closing may delete the window, so it is watched through a QPointer; either gone or
        // merely hidden passes.
        QPointer<QMdiSubWindow> eu(s);
        f->fecha();
        QCoreApplication::processEvents();
        EXPECT_TRUE(eu.isNull() || !eu->isVisible());
    }
}

TEST_F(SubJanelaTest, TheActivationHookRunsAtEveryActivationAndOnceAtTheFirstShowWhenAsked)
{
    Filha* agora = abre(SubJanela::Lugar::Canto, SubJanela::BotaoDireito::Nenhum, SubJanela::Activacao::ACadaEAgora);
    // Taken as a starting point, since opening may run the hook more than once; what follows
    // compares against it and not against a fixed count.
    const int depoisDeAbrir = agora->activacoes;
    EXPECT_GE(depoisDeAbrir, 1);
    Filha* cada = abre(SubJanela::Lugar::Canto, SubJanela::BotaoDireito::Nenhum, SubJanela::Activacao::ACada);
    const int cadaAntes = cada->activacoes;
    // back to the first: its hook runs again, the second's does not
    area->setActiveSubWindow(moldura(agora));
    ASSERT_EVENTUALLY(agora->activacoes > depoisDeAbrir);
    EXPECT_EQ(cada->activacoes, cadaAntes);
    const int agoraAntes = agora->activacoes;
    area->setActiveSubWindow(moldura(cada));
    ASSERT_EVENTUALLY(cada->activacoes > cadaAntes);
    // Gives a late call the chance to arrive before the count is checked for standing still.
    QCoreApplication::processEvents();
    EXPECT_EQ(agora->activacoes, agoraAntes);

    Filha* nenhuma = abre(SubJanela::Lugar::Canto, SubJanela::BotaoDireito::Nenhum, SubJanela::Activacao::Nenhuma);
    area->setActiveSubWindow(moldura(agora));
    area->setActiveSubWindow(moldura(nenhuma));
    // That nothing happens cannot be waited for as a condition, so the events are left to settle
    // before the count is read.
    Esperas::assenta();
    EXPECT_EQ(nenhuma->activacoes, 0);
}

TEST_F(SubJanelaTest, AMaximisedChildIsMaximisedAtItsActivation)
{
    Filha* f = abre(SubJanela::Lugar::Maximizada, SubJanela::BotaoDireito::Nenhum, SubJanela::Activacao::ACada);
    EXPECT_EQ(moldura(f)->pos(), QPoint(0, 0));
    Filha* outra = abre(SubJanela::Lugar::Canto, SubJanela::BotaoDireito::Nenhum, SubJanela::Activacao::Nenhuma);
    // Undoes the maximised state, and the other child takes the activation, so that coming back to
    // the first one is a real activation and the only thing that can maximise it again.
    moldura(f)->showNormal();
    area->setActiveSubWindow(moldura(outra));
    area->setActiveSubWindow(moldura(f));
    ASSERT_EVENTUALLY(moldura(f)->isMaximized());
    EXPECT_GE(f->activacoes, 1);
}

TEST_F(SubJanelaTest, TheRightButtonShowsTheMainWindowsPopUpWhereTheChildSays)
{
    // on the surface only: a click on the window's own surface, or on a surface it names
    Filha* s = abre(SubJanela::Lugar::Canto, SubJanela::BotaoDireito::Superficie, SubJanela::Activacao::Nenhuma);
    QTest::mouseClick(s, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(bdireito, 1);
    // Neither a right click on a control nor a left click on the surface counts: the total stays
    // at 1.
    QTest::mouseClick(s->campo, Qt::RightButton, {}, QPoint(2, 2));
    QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(bdireito, 1);
    s->aceitaBotaoDireitoEm(s->rotulo);
    QTest::mouseClick(s->rotulo, Qt::RightButton, {}, QPoint(2, 2));
    EXPECT_EQ(bdireito, 2);

    // through the context menu: the window's, or one a control passes on
    bdireito = 0;
    Filha* m = abre(SubJanela::Lugar::Canto, SubJanela::BotaoDireito::Menu, SubJanela::Activacao::Nenhuma);
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), m->rotulo->mapToGlobal(QPoint(2, 2)));
    // Sent to the label, which does not take it, so Qt passes it up to the child window.
    QApplication::sendEvent(m->rotulo, &e);
    EXPECT_EQ(bdireito, 1);

    // none
    bdireito = 0;
    Filha* n = abre(SubJanela::Lugar::Canto, SubJanela::BotaoDireito::Nenhum, SubJanela::Activacao::Nenhuma);
    // Both ways are tried, the click and the context menu, and neither may reach the main window's
    // hook.
    QTest::mouseClick(n, Qt::RightButton, {}, QPoint(5, 5));
    QContextMenuEvent e2(QContextMenuEvent::Mouse, QPoint(2, 2), n->rotulo->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(n->rotulo, &e2);
    EXPECT_EQ(bdireito, 0);
}

// DbTest supplies the recorder that catches the notices.
class TentaTest : public DbTest {};

TEST_F(TentaTest, AStepThatFailsIsReportedOnceAndAnsweredFalse)
{
    // Starts at -1, so the 0 expected after a success must have been written by tenta.
    int numero = -1;
    int feitos = 0;
    EXPECT_TRUE(tenta([&] { ++feitos; }, &numero));
    EXPECT_EQ(numero, 0);
    EXPECT_TRUE(rec.msgs.isEmpty());
    EXPECT_FALSE(tenta(
        [&] {
            // Thrown before the count goes up: `feitos` staying at 1 shows that the rest of the
            // step did not run.
            throw Erro(ErrNo::ChaveDuplicada, QStringLiteral("UNIQUE constraint failed"));
            ++feitos;
        },
        &numero));
    EXPECT_EQ(numero, ErrNo::ChaveDuplicada);
    EXPECT_EQ(feitos, 1);
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
    EXPECT_FALSE(tenta([] { throw registoEliminado(); }));
    // The recorder was not cleared, so 2 means exactly one more notice, here with no number asked
    // for.
    EXPECT_EQ(rec.msgs.size(), 2);
}
