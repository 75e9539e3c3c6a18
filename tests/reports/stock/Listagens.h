#pragma once
// What the listing window tests share: the print button pressed by its access
// key with the destination question answered (a check box is clicked with
// Escriturario::marca).
#include "common/Alert.h"
#include "report/GravadorImpressao.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <functional>

// Alt+I with the question answered `resposta`; the listing is over on return.
inline void imprimePorTecla(int resposta = 1)
{
    Alert::respostasDeTeste({resposta});
    // the button pressed by its key comes up and its action runs
    Escriturario::acesso(Qt::Key_I);
}

// Each statement of `imprime` made to fail in turn, until it runs whole: one
// report and no document ended (the drop of the rows' copy once the document
// has ended is the one step after it).
inline void falhaCadaPasso(MsgRecorder& rec, const std::function<void()>& imprime)
{
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        GravadorImpressao g;
        rec.clear();
        FalhaPasso f(n);
        imprime();
        f.desliga();
        if (!f.disparou())
            break;
        if (f.sql().startsWith(QLatin1String("drop")))
            continue;
        EXPECT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(g.terminados, 0);
        ASSERT_LT(n, 20);
    }
}
