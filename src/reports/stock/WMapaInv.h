#pragma once
// The inventory map (WMapaInv, "Mapa Inventário de Stocks") and the list of
// products in stock in the store room and missing from the shop (WLisZero,
// "Listagem de  Existencias em Arm e Zero na Loja"). The windows collect the
// selection; the runs are imprimeInventario() and imprimeZero().
#include "reports/partners/JanelaRelatorio.h"
#include "reports/stock/ImprimeInventario.h"

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace RelStock {

class WMapaInv : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WMapaInv(QWidget* parent = nullptr);

    QLineEdit* ProIni;
    QLineEdit* DProIni;
    QPushButton* P1;
    QLineEdit* ProFim;
    QLineEdit* DProFim;
    QPushButton* P2;
    QCheckBox* Todos_Pro;
    QLineEdit* Fam;
    QLineEdit* DFam;
    QPushButton* P3;
    QCheckBox* Todos_Fam;
    QLineEdit* ArmazemC;
    QLabel* ArmazemD;
    QPushButton* P5;
    QCheckBox* Todos_Arm;
    EDatas* DatEmissao;
    QCheckBox* VQuantidade;
    QCheckBox* VPCusto;
    QCheckBox* VPTabela;
    QCheckBox* SemValores;
    QCheckBox* CalcMold;
    QCheckBox* CalcEnv;
    QRadioButton* Normal;
    QRadioButton* Valor;
    QRadioButton* Vazio;
    QPushButton* Command2;
    QPushButton* Fechar;

    SelecaoInventario selecao() const;
    OpcoesInventario opcoes() const;

protected:
    void mostrada() override;

private:
    // At every activation: the first and the last product code, checked.
    void propoeIntervalo();
};

class WLisZero : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WLisZero(QWidget* parent = nullptr);

    QLineEdit* ArmazemO;
    QLabel* ArmazemDO;
    QPushButton* P_A;
    QLineEdit* ArmazemD;
    QLabel* ArmazemDD;
    QPushButton* Command3;
    QCheckBox* Todos_Fam;
    QLineEdit* Fam;
    QLineEdit* DFam;
    QPushButton* P3;
    QRadioButton* OrdCod;
    QRadioButton* OrdNom;
    QPushButton* Command2;
    QPushButton* Command1;

    SelecaoZero selecao() const;

protected:
    void mostrada() override;
};

}
