#pragma once
// "Cliente do Envelope": the customer an envelope is closed for, the shop's
// miscellaneous customer proposed at the first activation. "Continu&ar" hands
// the checked code back in the caller's label, "Cancelar ( &5 )" hands "Null";
// the dialog's result tells the same (Accepted, Rejected).
#include "envelopes/JanelaCodigo.h"

class WEnvCliente : public Envelopes::JanelaCodigo {
    Q_OBJECT
public:
    explicit WEnvCliente(QLabel* destino, QWidget* parent = nullptr);

    QLineEdit* PCliente;
    QPushButton* P_C;
    QLabel* DCliente;
    QPushButton* Continuar;
    QPushButton* Cancelar;

public Q_SLOTS:
    void continuar();
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<QLabel> m_destino;
    bool m_activada = false;
};
