#pragma once
// The cash book's window (WDiaCaixa, "Diário de Caixa"): the period, the
// movement type (or all), the cash-book password; the run is imprimeCaixa().
#include "reports/cash/ImprimeCaixa.h"
#include "reports/partners/JanelaRelatorio.h"

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace RelCaixa {

class WDiaCaixa : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WDiaCaixa(QWidget* parent = nullptr);

    QCheckBox* TodosTipos;
    QLineEdit* Tipo;
    QPushButton* P1;
    QLabel* TipoD;
    EDatas* DataIni;
    EDatas* DataFim;
    QLineEdit* txtPassDC;
    QPushButton* Imprimir;
    QPushButton* Cancelar;

    SelecaoCaixa selecao() const;

protected:
    void mostrada() override;
};

}
