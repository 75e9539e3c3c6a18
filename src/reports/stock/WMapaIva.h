#pragma once
// The VAT map (WMapaIva, "Mapa de Iva"): sales or purchases, the zone, the
// period, one line per document or the totals alone. The run is
// imprimeMapaIva().
#include "reports/partners/JanelaRelatorio.h"
#include "reports/stock/VendasPeriodo.h"

class EDatas;
class QPushButton;
class QRadioButton;
class SelOpta;

namespace RelStock {

class WMapaIva : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WMapaIva(QWidget* parent = nullptr);

    QRadioButton* Vendas;
    QRadioButton* Compras;
    SelOpta* Zona;
    EDatas* DataIni;
    EDatas* DataFim;
    QRadioButton* Discriminado;
    QRadioButton* Resumido;
    QPushButton* Imprimir;
    QPushButton* Command1;

    SelecaoMapaIva selecao() const;

protected:
    void mostrada() override;
};

}
