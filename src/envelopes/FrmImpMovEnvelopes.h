#pragma once
// The envelope movement listing window (frmImpMovEnvelopes, "Listagem de
// Movimento de Envelopes"): one product or all, the period, the kits, the
// columns and the invoiced lines only. The run is imprimeMovEnvelopes().
#include "envelopes/ImprimeMovEnvelopes.h"
#include "reports/partners/JanelaRelatorio.h"

class EDatas;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FrmImpMovEnvelopes : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit FrmImpMovEnvelopes(QWidget* parent = nullptr);

    QCheckBox* Todos_Pro;
    QLineEdit* ProIni;
    QLineEdit* DProIni;
    QPushButton* P1;
    EDatas* DataIni;
    EDatas* DataFim;
    QCheckBox* chkKits;
    QCheckBox* chkVerCusto;
    QCheckBox* chkPVenda;
    QCheckBox* chkVerSoFacturados;
    QLabel* lblInfo;
    QPushButton* cmdImprimir;
    QPushButton* Fechar;

    // The run's options as the controls now hold them.
    Envelopes::OpcoesMovEnvelopes opcoes() const;
};
