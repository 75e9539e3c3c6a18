#pragma once
// The sales listing by movement (WLisDivStk, "Listagem de Vendas
// (Diversos)"): the period, the price the lines are valued at and the three
// codes its unticked boxes filter on; the run is imprimeVendasDiversas().
#include "reports/partners/JanelaRelatorio.h"
#include "reports/stock/VendasDiversas.h"

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace RelStock {

class WLisDivStk : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WLisDivStk(QWidget* parent = nullptr);

    EDatas* DataIni;
    EDatas* DataFim;
    QRadioButton* LisPVP;
    QRadioButton* LisPMC;
    QCheckBox* TProduto;
    QLineEdit* PProduto;
    QPushButton* P2;
    QLabel* DProduto;
    QCheckBox* TTipo;
    QLineEdit* PTipo;
    QPushButton* P1;
    QLabel* DTipo;
    QCheckBox* TCliente;
    QLineEdit* PCliente;
    QPushButton* Command1;
    QLabel* DCliente;
    QPushButton* Imprimir;
    QPushButton* Cancelar;

    SelecaoVendas selecao() const;

protected:
    void mostrada() override;
};

}
