#pragma once
// What the tests of the master-file windows share: a row written straight
// into the member's table, and a clerk at the window, offscreen, pressing its
// buttons, typing and pressing Enter/Esc, then reading back what it shows.
#include "common/Alert.h"
#include "common/Janelas.h"
#include "janelas/CaixaConsulta.h"
#include "janelas/JanelaFicha.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"
#include "support/Escriturario.h"
#include "RegistosFicha.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <memory>

using namespace Escriturario;

namespace FichasTeste {

// A member's window on a temporary database, worked by the keyboard and mouse.
class JanelaFichaTest : public DbTest {
protected:
    // `tabela`: the member's table; `cria`: its window as the menu opens it.
    JanelaFichaTest(QString tabela, std::function<Fichas::JanelaFicha*()> cria)
        : m_tabela(std::move(tabela)), m_cria(std::move(cria))
    {
    }

    void TearDown() override
    {
        w.reset();
        Alert::limpaTeste();
        Janelas::setBDireito({});
        db().setFailureHook({});
    }

    // The window shown and active; the member's own unless another is given.
    void abre(std::function<Fichas::JanelaFicha*()> cria = {})
    {
        w.reset(cria ? cria() : m_cria());
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }

    QVariant campo(const QString& codigo, const QString& nome)
    {
        return db().scalar(QStringLiteral("select %1 from %2 where CODIGO = ?").arg(Sql::nome(nome), m_tabela), {codigo});
    }
    int total() { return db().scalar(QStringLiteral("select count(*) from %1").arg(m_tabela)).toInt(); }

    void focaEm(QWidget* c)
    {
        c->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    // The code typed in browse and Enter.
    void procura(const QString& codigo)
    {
        focaEm(w->Codigo);
        w->Codigo->selectAll();
        escreve(codigo);
        tecla(Qt::Key_Return);
    }
    // An unknown code typed in browse and its creation answered with Criar:
    // the clerk's own code, which the save stores as typed.
    void criaPeloCodigo(const QString& codigo)
    {
        Alert::respostasDeTeste({1});
        procura(codigo);
    }
    // The named control that holds the focus.
    QString foco() const
    {
        for (QWidget* p = QApplication::focusWidget(); p; p = p->parentWidget())
            if (!p->objectName().isEmpty() && (w->controlo(p->objectName()) == p || p == w->Codigo))
                return p->objectName();
        return {};
    }
    // The list of a lookup box read as it drops, the value shown kept.
    void deixaCair(const char* nome)
    {
        auto* c = w->controlo<Fichas::CaixaConsulta>(QLatin1String(nome));
        ASSERT_TRUE(c);
        c->setCurrentIndex(c->modelo()->abre(c->currentIndex()));
    }
    QLineEdit* caixa(const char* nome) const { return w->controlo<QLineEdit>(QLatin1String(nome)); }
    QString modo() const { return w->Modo->text(); }
    // The codes the result list shows, in order.
    QStringList lista() const
    {
        QStringList out;
        for (int i = 0; i < w->lista->rowCount(); ++i)
            out << w->lista->texto(i, 0);
        return out;
    }

    std::unique_ptr<Fichas::JanelaFicha> w;

private:
    QString m_tabela;
    std::function<Fichas::JanelaFicha*()> m_cria;
};

}
