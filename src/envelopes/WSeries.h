#pragma once
// "Introdução de Séries de Envelopes": shows the last series opened and opens
// a new one from its typed first number.
#include "common/SubJanela.h"

class QLineEdit;
class QPushButton;

class WSeries : public SubJanela {
    Q_OBJECT
public:
    explicit WSeries(QWidget* parent = nullptr);

    QLineEdit* Ultima;
    QLineEdit* Nova;
    QPushButton* Gravar;
    QPushButton* Fechar;

public Q_SLOTS:
    // Checks the typed series and opens it; the window closes once it is stored.
    void gravar();
};
