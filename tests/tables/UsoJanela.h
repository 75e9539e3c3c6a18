#pragma once
// A reference-table window used the way a clerk uses it: offscreen, with the
// mouse on its buttons and grid and the keyboard in its fields.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "support/Fixtures.h"
#include "janelas/JanelaTabela.h"
#include "support/Escriturario.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <memory>

using namespace Escriturario;

class UsoJanela : public DbTest {
protected:
    using Estado = Tabelas::JanelaTabela::Estado;

    void TearDown() override
    {
        w.reset();
        Alert::limpaTeste();
        db().setFailureHook({});
    }
    void abre(Tabelas::JanelaTabela* janela)
    {
        w.reset(janela);
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    // Types `texto` over the whole text of the field that has the focus.
    void escolheLinha(int linha)
    {
        const QRect r = w->grelha->visualRect(w->grelha->model()->index(linha, 0));
        QTest::mouseClick(w->grelha->viewport(), Qt::LeftButton, {}, r.center());
        QCoreApplication::processEvents();
    }
    QWidget* foco() const { return QApplication::focusWidget(); }
    // The name of the control that has the focus (a chooser or number box, not its inner box).
    QString nomeFoco() const
    {
        for (QWidget* f = foco(); f && f != w.get(); f = f->parentWidget()) {
            const QString n = f->objectName();
            if (!n.isEmpty() && n != QLatin1String("Combo1") && n != QLatin1String("Text1"))
                return n;
        }
        return {};
    }
    // The text that a chooser shows.
    QString mostra(const QString& nome) const
    {
        QWidget* x = w->extra(nome);
        if (auto* c = x ? x->findChild<QComboBox*>() : nullptr)
            return c->currentText();
        return {};
    }
    QStringList historico() { return historicoEscrito(); }

    std::unique_ptr<Tabelas::JanelaTabela> w;
};
