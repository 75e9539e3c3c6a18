#pragma once
// The supplier settlement window (WLisPagFor, "Listagem de Pagamentos a
// Fornecedores"): the period, one supplier or all, one product or all. A
// start in January settles the period's sale lines, any other start its cost
// history; either run ends in the settlement listing. "&Discriminado" shows
// the last settlement by supplier and product.
#include "reports/partners/JanelaRelatorio.h"
#include "reports/partners/LiquidacaoFornecedores.h"

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace RelParceiros {

class WLisPagFor : public JanelaRelatorio {
    Q_OBJECT
public:
    explicit WLisPagFor(QWidget* parent = nullptr);

    EDatas* DataIni;
    EDatas* DataFim;
    QCheckBox* TFornecedor;
    QLineEdit* Fornecedor;
    QPushButton* P_F;
    QLabel* FornecedorD;
    QCheckBox* TProduto;
    QLineEdit* PProduto;
    QPushButton* P2;
    QLabel* DProduto;
    QProgressBar* Bar;
    QPushButton* Imprimir;
    QPushButton* Command1;
    QPushButton* Cancelar;
    QPushButton* Command2;  // never shown: its click is the cost-history run

    SelecaoLiquidacao selecao() const;

protected:
    void mostrada() override;

private:
    void imprime();
    void historico();
    // One computation with its progress in Bar and the hourglass.
    FimLiquidacao corre(FimLiquidacao (*calculo)(const SelecaoLiquidacao&, const std::function<void(int, int)>&));
};

}
