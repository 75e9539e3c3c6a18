#pragma once
// The listing of the open frame orders under each moulding of up to six
// families ("Listagem de Molduras por Baguetes."): the six families, the
// last order date counted and whether only mouldings with stock in "002".
#include "reports/frames/JanelaFamilias.h"

class EDatas;
class QCheckBox;
class QPushButton;

namespace RelMolduras {

class WLisBag : public JanelaFamilias {
    Q_OBJECT
public:
    explicit WLisBag(QWidget* parent = nullptr);

    EDatas* Data;
    QCheckBox* StockZero;
    QPushButton* Command1;
    QPushButton* Fechar;

private:
    void imprime();
};

}
