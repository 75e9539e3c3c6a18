#pragma once
// "Entrada de Movimentos de Stocks": one stock line a document, entered on
// the entry tab (where the window opens), its fields checked as they are
// left, its totals and proposed sale price 1 worked out as the figures
// change, and posted with its stock, counter and price effects.
#include "movements/JanelaMovimentos.h"

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Valor;

namespace Movimentos {

class WMovPro : public JanelaMovimentos {
    Q_OBJECT
public:
    explicit WMovPro(QWidget* parent = nullptr);

    QLineEdit* Produto;
    QLabel* ProdutoD;
    QLineEdit* Tipo;
    QLabel* TipoD;
    QLineEdit* Fornecedor;
    QLabel* FornecedorD;
    QLineEdit* Numero;
    QCheckBox* chkDesbloqueia;
    QLineEdit* NumFact;
    EDatas* Data;
    QLineEdit* ArmazemC;
    QLabel* ArmazemD;
    ::Valor* Quantidade;
    ::Valor* PTabela;
    ::Valor* DescT;
    ::Valor* DescV;
    ::Valor* PMC;
    ::Valor* evalCOEFCompras1;
    ::Valor* evalCOEFCompras2;
    ::Valor* evalCOEFCompras3;
    ::Valor* evalCOEFCompras4;
    ::Valor* PV1;
    ::Valor* PV1Novo;
    QCheckBox* chkActPrecos;
    QLineEdit* Ivac;
    ::Valor* Ivat;
    ::Valor* Ivav;
    QLabel* IvaD;
    QLineEdit* Obs;
    ::Valor* Total;
    QPushButton* Lancar;

    void CalculaTotalMov();
    void CalculaPV1Novo();
    void Limpa_Campos_MovPro();
    // "Lancar o &Documento".
    void lanca();

protected:
    QWidget* primeiroCampo() const override;

private:
    void constroiEntrada();
    void saiProduto();
    void saiTipo();
    void saiData();
    void saiFornecedor();
    void saiArmazem();
    void saiIvac();

    QString m_afectaCli, m_afectaFor, m_afectaStk;
};

}
