#pragma once
// The product list (WLisPro, "Listagem de Produtos"): a range of product
// codes, a family, a situation and a supplier, each with its Todos box, the
// order and the price kind the third column shows. The window collects the
// selection; the run is imprimeProdutos().
#include "reports/partners/JanelaRelatorio.h"
#include "reports/stock/ListaProdutos.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class SelOpta;

namespace RelStock {

class WLisPro : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WLisPro(QWidget* parent = nullptr);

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
    QLineEdit* Situacao;
    QLineEdit* DSituacao;
    QPushButton* P4;
    QCheckBox* Todos_Sit;
    QLineEdit* FornecedorIni;
    QLineEdit* DFornecedorIni;
    QPushButton* P5;
    QCheckBox* Todos_For;
    SelOpta* TipoPreco;
    QCheckBox* Ord_Cod;
    QCheckBox* Ord_Nom;
    QPushButton* Command2;
    QPushButton* Fechar;

    // The selection as the fields now hold it.
    SelecaoProdutos selecao() const;

protected:
    void mostrada() override;
};

}
