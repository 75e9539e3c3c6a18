#pragma once
// The whole program for the movement window tests: the clock on 15-03-2026,
// the maintenance account logged in, a movement window opened from its menu
// item; and the check of a window's posting failing at one statement.
#include "Movimentos.h"
#include "common/Alert.h"
#include "movements/Movimentos.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "support/Escriturario.h"
#include "support/Programa.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>

// The events a key or a left field starts (a check runs once the focus has settled).
inline void assenta() { Esperas::assenta(); }

// Enter in the field that has the focus: it is left, and checked.
inline void enter()
{
    Escriturario::tecla(Qt::Key_Return);
    assenta();
}

template <class Janela>
class ProgramaMovimentos : public ComPrograma {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2026, 3, 15), QTime(10, 0)));
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasMovimentos));
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        EXPECT_TRUE(fechaFilha(sub));
        Alert::limpaTeste();
        if (Db::hasMain())
            db().setFailureHook({});
        prog.reset();
        Relogio::define({});
    }
    // The window of menu item `item`, the notices recorded from then on.
    void abre(const char* item)
    {
        sub = abreDoMenu(m, QString::fromLatin1(item));
        ASSERT_TRUE(sub);
        w = qobject_cast<Janela*>(sub->widget());
        ASSERT_TRUE(w);
        assenta();
        prog->rec.clear();
    }
    QStringList msgs() const { return prog->rec.textos(); }

    QMdiSubWindow* sub = nullptr;
    Janela* w = nullptr;
};

// A window of its own over the current database, for the failure sweep.
template <class Janela>
std::unique_ptr<Janela> janelaSolta(std::unique_ptr<Janela> w)
{
    w->show();
    QApplication::setActiveWindow(w.get());
    assenta();
    return w;
}

// The sweep's check of a window's posting that failed at one statement: one
// report; either stored whole, only the grid's reading after it failing (the
// entry cleared), or nothing stored with the entry kept (`chave` still holds
// `mantido`), and then `deNovo` stores what a good run stores.
inline void verificaLancamento(const Passo& p, QLineEdit* chave, const QString& mantido,
                               const std::function<QStringList()>& deNovo)
{
    EXPECT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('|').toStdString();
    if (p.depois == p.esperado) {
        EXPECT_EQ(chave->text(), "");
        return;
    }
    EXPECT_EQ(p.depois, p.antes);
    EXPECT_EQ(chave->text(), mantido);
    p.rec.clear();
    EXPECT_EQ(deNovo(), p.esperado);
}
