#pragma once
// "Conversão de Valores em Euros": the one-time conversion of every stored
// amount from escudos to euros. Its menu item stays disabled.
#include "common/SubJanela.h"

class QLabel;
class QPushButton;

class frmConverteEuro : public SubJanela {
    Q_OBJECT
public:
    explicit frmConverteEuro(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* lblInfo;       // the step under way
    QPushButton* Command1; // "Converter"
    QPushButton* Command2; // "Cancelar"

    void converter();
};
