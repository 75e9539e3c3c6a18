#pragma once
// The listing of the frame orders waiting with a line of one product
// ("Produtos em Molduras"): the product typed or looked up.
#include "reports/partners/JanelaRelatorio.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace RelMolduras {

class WLisProMold : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WLisProMold(QWidget* parent = nullptr);

    QLineEdit* PProduto;
    QPushButton* P2;
    QLabel* DProduto;
    QPushButton* Command2;
    QPushButton* Command1;
};

}
