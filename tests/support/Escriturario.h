#pragma once
// The clerk of the window tests: clicks, keys and typing as a clerk gives
// them, to the control that has the focus, each followed by the events it
// starts. A click on a disabled control fails the test where it is asked; so
// does a key while a modal window is up and the focus outside it (the clerk's
// keys go to the modal window, nowhere else).
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include "support/Modais.h"

namespace Escriturario {

inline QWidget* foco() { return QApplication::focusWidget(); }

// Whether the clerk's keys would reach the control with the focus: none is
// kept from it by a modal window up.
inline ::testing::AssertionResult tecladoLivre()
{
    QWidget* f = foco();
    if (!f)
        return ::testing::AssertionFailure() << "no control has the focus; " << Esperas::janelas();
    QWidget* m = QApplication::activeModalWidget();
    if (m && f != m && !m->isAncestorOf(f))
        return ::testing::AssertionFailure() << "a key for " << Modais::nome(m) << ", up, would go to "
                                             << Modais::nome(f) << " in " << Modais::nome(f->window());
    return ::testing::AssertionSuccess();
}

inline void clica(QAbstractButton* b)
{
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// A click on a check box's square (a click in the middle of a wide box may
// miss its text).
inline void marca(QCheckBox* c)
{
    ASSERT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    QCoreApplication::processEvents();
}

// A click on an option's round button.
inline void escolhe(QRadioButton* o)
{
    ASSERT_TRUE(o->isEnabled()) << o->objectName().toStdString();
    QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
    QCoreApplication::processEvents();
    ASSERT_TRUE(o->isChecked()) << o->objectName().toStdString();
}

// A key to the control that has the focus.
inline void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    ASSERT_TRUE(tecladoLivre());
    QTest::keyClick(foco(), Qt::Key(k), m);
    QCoreApplication::processEvents();
}

// Waits until no button of `janela` is down, then runs what the action of the
// last one to come up left for after it. A button pressed by its access key
// is shown down for a moment and runs its action when it comes up, on a timer
// of its own, as late as the machine makes it. False, and the test failed,
// when one stays down for the bound; true at once when the window has gone.
[[nodiscard]] inline bool botoesSoltos(const QPointer<QWidget>& janela)
{
    const std::string falta = Esperas::espera(
        [&janela] {
            if (!janela)
                return true;
            const QList<QAbstractButton*> botoes = janela->findChildren<QAbstractButton*>();
            return std::none_of(botoes.begin(), botoes.end(), [](const QAbstractButton* b) { return b->isDown(); });
        },
        "the buttons of " + Modais::nome(janela) + " to come up");
    if (!falta.empty()) {
        ADD_FAILURE() << falta;
        return false;
    }
    QCoreApplication::processEvents();
    return true;
}

// An access key (Alt with `letra`) to the control that has the focus; the
// clerk's next step waits until the button it pressed, if any, is up again
// and its action has run.
inline void acesso(int letra)
{
    ASSERT_TRUE(tecladoLivre());
    const QPointer<QWidget> janela = foco()->window();
    tecla(letra, Qt::AltModifier);
    ASSERT_TRUE(botoesSoltos(janela)) << "a button pressed by its access key stays down";
}

// Typed into the control that has the focus.
inline void escreve(const QString& texto)
{
    ASSERT_TRUE(tecladoLivre());
    QTest::keyClicks(foco(), texto);
    QCoreApplication::processEvents();
}

// Typed over the whole text of the box that has the focus.
inline void substitui(const QString& texto)
{
    if (auto* le = qobject_cast<QLineEdit*>(foco()))
        le->selectAll();
    if (texto.isEmpty()) {
        ASSERT_TRUE(tecladoLivre());
        QTest::keyClick(foco(), Qt::Key_Backspace);
    }
    escreve(texto);
}

// Typed over the whole text of `e`, given the focus first.
inline void substitui(QLineEdit* e, const QString& texto)
{
    e->setFocus(Qt::OtherFocusReason);
    e->selectAll();
    QTest::keyClicks(e, texto);
}

// A click on a row of a grid or list.
inline void clicaLinha(QAbstractItemView* grelha, int linha)
{
    const QRect r = grelha->visualRect(grelha->model()->index(linha, 0));
    QTest::mouseClick(grelha->viewport(), Qt::LeftButton, {}, r.center());
    QCoreApplication::processEvents();
}

// The clerk clicks into a box (a number or date box: its inner box) and types
// over its text.
inline void digita(QWidget* campo, const QString& texto)
{
    QWidget* alvo = campo;
    while (alvo->focusProxy())
        alvo = alvo->focusProxy();
    alvo->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
    if (auto* le = qobject_cast<QLineEdit*>(alvo)) {
        le->selectAll();
        QTest::keyClick(le, Qt::Key_Backspace);
    }
    escreve(texto);
}

// Whether the focus is in `w` (a number or date box: in its inner box).
// `olha` on the page of `janela` shown, then on every other page of each of
// its tab widgets, shown in turn as the clerk would show it; the pages shown
// before are shown again after.
inline void emCadaPagina(QWidget* janela, const std::function<void()>& olha)
{
    olha();
    for (QTabWidget* t : janela->findChildren<QTabWidget*>()) {
        const int antes = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == antes)
                continue;
            t->setCurrentIndex(i);
            QCoreApplication::processEvents();
            olha();
        }
        t->setCurrentIndex(antes);
    }
}

inline bool temFoco(const QWidget* w) { return foco() && (foco() == w || w->isAncestorOf(foco())); }

}
