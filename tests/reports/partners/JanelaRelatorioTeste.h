#pragma once
// What the partner report window tests share: the whole program logged in
// with the report windows registered, a window opened from its menu item, the
// print button pressed by its access key with the question answered, and the
// texts a recorded document holds at a place.
#include "common/Alert.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/WEcran.h"
#include "reports/partners/RelatoriosParceiros.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QMdiSubWindow>

namespace RelatorioTeste {

// The text item at (y, x) of a page, or nullptr.
inline const GravadorImpressao::Item* textoEm(const GravadorImpressao& g, int pagina, int y, int x)
{
    for (const GravadorImpressao::Item& i : g.itens)
        if (i.pagina == pagina && i.op.tipo == OperacaoImp::Texto && int(i.op.y) == y && int(i.op.x) == x)
            return &i;
    return nullptr;
}
// Its text trimmed, "<nada>" when nothing is printed there.
inline QString lido(const GravadorImpressao& g, int pagina, int y, int x)
{
    const auto* i = textoEm(g, pagina, y, x);
    return i ? i->op.texto.trimmed() : QStringLiteral("<nada>");
}

// A listing run with each of its statements failing in turn: one notice and
// no document, nor a preview, each time (a work table that cannot be dropped
// is no failure: it goes with the connection); run with none failing it ends
// its document. `lista` answers the question itself.
inline void cadaLeituraFalha(const std::function<void()>& lista)
{
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        MsgRecorder rec;
        GravadorImpressao g;
        FalhaPasso f(n);
        lista();
        f.desliga();
        if (!f.disparou()) {
            EXPECT_EQ(g.terminados, 1);
            // the query itself failed at least
            EXPECT_GT(n, 1);
            return;
        }
        SCOPED_TRACE(f.sql().toStdString());
        if (f.sql().startsWith("drop")) {
            EXPECT_TRUE(rec.msgs.isEmpty());
            continue;
        }
        EXPECT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(g.terminados, 0);
        EXPECT_EQ(WEcran::aberta(), nullptr);
    }
}

template <class Janela>
class JanelaRelatorioTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasRelParceiros));
        Alert::limpaTeste();
        sessao().TipoPapel = 3;
    }
    void TearDown() override
    {
        fecha();
        Alert::limpaTeste();
        prog.reset();
    }
    void abre(const QString& item)
    {
        fecha();
        prog->rec.clear();
        sub = abreDoMenu(m, item);
        ASSERT_TRUE(sub);
        w = qobject_cast<Janela*>(sub->widget());
        ASSERT_TRUE(w);
    }
    void fecha()
    {
        fechaFilha(sub);
        sub = nullptr;
        w = nullptr;
    }
    // The print button by its access key `letra`, the question answered
    // `resposta`; returns once the button's action has run.
    void imprime(int resposta = 1, Qt::Key letra = Qt::Key_I)
    {
        Alert::respostasDeTeste({resposta});
        // the button is pressed as a click with its delay: over once it is up and its action has run
        Escriturario::acesso(letra);
    }

    QMdiSubWindow* sub = nullptr;
    Janela* w = nullptr;
};

// A direct run of a report routine on a temporary database, with the preview
// closed and the failure hook removed afterwards.
class RelatorioDirectoTest : public DbTest {
protected:
    void TearDown() override
    {
        Alert::limpaTeste();
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        db().setFailureHook({});
    }
};

}
