#pragma once
// The discount diary's window (frmImpDescontos, "Diário de Descontos"): the
// two dates of the range, today's at opening; the run is imprimeDescontos().
#include "common/SubJanela.h"

class EDatas;
class QPushButton;

namespace RelCaixa {

class frmImpDescontos : public SubJanela {
    Q_OBJECT
public:
    explicit frmImpDescontos(QWidget* parent = nullptr);

    EDatas* DataIni;
    EDatas* DataFim;
    QPushButton* Imprimir;
    QPushButton* Cancelar;

protected:
    void mostrada() override;
};

}
