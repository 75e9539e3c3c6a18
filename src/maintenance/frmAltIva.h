#pragma once
// "Alteração de Iva nos Produtos": one sale VAT code replaced by another in
// every product that carries it.
#include "common/SubJanela.h"

class QComboBox;
class QLabel;
class QPushButton;

class frmAltIva : public SubJanela {
    Q_OBJECT
public:
    explicit frmAltIva(QWidget* parent = nullptr);

    QLabel* Label1_0;       // "Taxa Iva a Alterar :"
    QComboBox* DBIvaVend;   // the code to replace
    QLabel* Label1_1;       // "Nova Taxa Iva  :"
    QComboBox* DBCombo1;    // the code to put in its place
    QPushButton* cmdAlterar;
    QPushButton* cmdFechar;

    void alterar();
};
