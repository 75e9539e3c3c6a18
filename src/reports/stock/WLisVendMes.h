#pragma once
// The sales journal by period (WLisVendMes, "Listagem de Vendas / Mês"): a
// child of the main window as the other listings' windows; the period, one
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
    explicit WLisVendMes(QWidget* parent = nullptr);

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
    void mostrada() override;
};

}
