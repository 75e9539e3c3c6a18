#pragma once
// What the listing window tests share: the print button pressed by its access
// key with the destination question answered, and a click on a check box.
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

// A click on a check box's square.
inline void marca(QCheckBox* c)
{
    ASSERT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(6, c->height() / 2));
    QCoreApplication::processEvents();
}
