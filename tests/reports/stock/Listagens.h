#pragma once
// What the listing window tests share: the print button pressed by its access
// key with the destination question answered (a check box is clicked with
// Escriturario::marca).
#include "common/Alert.h"
#include "support/Escriturario.h"

#include <QCheckBox>
#include <QDeadlineTimer>

// Alt+I with the question answered `resposta`; the listing is over on return.
inline void imprimePorTecla(int resposta = 1)
{
    const qsizetype antes = Alert::pedidos().size();
    Alert::respostasDeTeste({resposta});
    Escriturario::tecla(Qt::Key_I, Qt::AltModifier);
    QDeadlineTimer prazo(2000);
    while (Alert::pedidos().size() == antes && !prazo.hasExpired())
        QTest::qWait(10);
}
