#pragma once
// The program's notices as the clerk meets them: each one its own message
// box, up over the window and taking the focus, read and answered with OK
// once it is up. A notice shown while another is up, or from a window
// deleted meanwhile, is seen here as it would be on the clerk's screen.
#include "support/Fixtures.h"
#include "support/Modais.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

class AvisosNoEcra {
public:
    // While it lives the notices show; `rec` records them again after.
    explicit AvisosNoEcra(MsgRecorder& rec) : m_rec(rec) { setMsgSink({}); }
    ~AvisosNoEcra() { m_rec.retoma(); }
    AvisosNoEcra(const AvisosNoEcra&) = delete;
    AvisosNoEcra& operator=(const AvisosNoEcra&) = delete;

    // The texts of the notices shown, in order.
    QStringList vistos;

private:
    MsgRecorder& m_rec;
    SempreQue<QMessageBox> m_ok{[this](QMessageBox* b) {
        vistos << b->text();
        QTest::mouseClick(b->buttons().constFirst(), Qt::LeftButton);
    }};
};
