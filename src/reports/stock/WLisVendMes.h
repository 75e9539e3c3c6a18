#pragma once
// The sales journal by period (WLisVendMes, "Listagem de Vendas / Mês"): a
// window of its own beside the main window, one at a time; the period, one
// line per article or the total alone, services or products. The run is
// imprimeVendasMes().
#include "reports/partners/JanelaRelatorio.h"
#include "reports/stock/VendasPeriodo.h"

class EDatas;
class QPushButton;
class QRadioButton;

namespace RelStock {

class WLisVendMes : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    // Shows the one window (built at its first call), brought to the front.
    static WLisVendMes* abre();

    EDatas* DataIni;
    EDatas* DataFim;
    QRadioButton* Resumo;
    QRadioButton* Discriminado;
    QRadioButton* SServicos;
    QRadioButton* SProdutos;
    QPushButton* Imprimir;
    QPushButton* Command1;

    SelecaoVendasMes selecao() const;

protected:
    explicit WLisVendMes(QWidget* parent);
    void mostrada() override;
};

}
