#pragma once
// The stock trial balance (WBalPro, "Balancete de Produtos"): one product, a
// family and a warehouse or all of them, the period, quantities or values at
// table price or average cost, the order; the run is imprimeBalanco(), its
// progress in lblCap.
#include "reports/partners/JanelaRelatorio.h"
#include "reports/stock/BalancoStock.h"

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace RelStock {

class WBalPro : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WBalPro(QWidget* parent = nullptr);

    QLineEdit* ProIni;
    QLineEdit* DProIni;
    QPushButton* P1;
    QCheckBox* Todos_Pro;
    QLineEdit* Fam;
    QLineEdit* DFam;
    QPushButton* P3;
    QCheckBox* Todos_Fam;
    QLineEdit* ArmazemC;
    QLabel* ArmazemD;
    QPushButton* P5;
    QCheckBox* Todos_Arm;
    EDatas* DataIni;
    EDatas* DataFim;
    QRadioButton* VERQuant;
    QRadioButton* VERVal;
    QRadioButton* PVenda;
    QRadioButton* PCusto;
    QCheckBox* Ord_Cod;
    QCheckBox* Ord_Nom;
    QPushButton* Command2;
    QPushButton* Fechar;
    QLabel* lblCap;

    SelecaoBalanco selecao() const;

protected:
    void mostrada() override;
};

}
