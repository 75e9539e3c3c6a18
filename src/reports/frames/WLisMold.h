#pragma once
// The listing of the frame orders of a period ("Listagem de Molduras"):
// the period, reset to the current year at every activation, and the
// situation, invoiced, delivery and closing filters.
#include "reports/partners/JanelaRelatorio.h"

class EDatas;
class QCheckBox;
class QPushButton;
class SelOpta;

namespace RelMolduras {

struct FiltrosMolduras;

class WLisMold : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WLisMold(QWidget* parent = nullptr);

    EDatas* DataIni;
    EDatas* DataFim;
    QCheckBox* TSit;
    SelOpta* Situacao;
    QCheckBox* CDataEntrega;
    EDatas* DataEntrega;
    QCheckBox* CFacturadas;
    QCheckBox* DEnc;
    EDatas* DataEncIni;
    EDatas* DataEncFim;
    QPushButton* Imprimir;
    QPushButton* Cancelar;

    FiltrosMolduras filtros() const;
};

}
