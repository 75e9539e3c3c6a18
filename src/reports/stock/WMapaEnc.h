#pragma once
// The supplier order proposal (WMapaEnc, "Mapa de Encomendas de Stocks"): the
// supplier and product criteria, the scan into the list, a line removed by a
// double click, and the print of the lines present.
#include "reports/partners/JanelaRelatorio.h"
#include "reports/stock/PropostaEncomendas.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace RelStock {

class ModeloEncomendas;

class WMapaEnc : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WMapaEnc(QWidget* parent = nullptr);

    QLineEdit* Fornecedor;
    QPushButton* P_F;
    QLabel* FornecedorD;
    QCheckBox* TFornecedor;
    QLineEdit* PProduto;
    QPushButton* P2;
    QLabel* DProduto;
    QCheckBox* TProduto;
    QProgressBar* Bar;
    QTreeView* ListView1;
    QPushButton* Processar;
    QPushButton* Imprimir;
    QPushButton* Fechar;

    SelecaoEncomendas selecao() const;
    // The lines of the list as they stand.
    QList<LinhaEncomenda> linhas() const;

protected:
    void mostrada() override;

private:
    void processa();
    void retiraLinha();
    ModeloEncomendas* m_modelo;  // the lines shown, in the list's order
};

}
