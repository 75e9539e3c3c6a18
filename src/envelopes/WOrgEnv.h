#pragma once
// "Organização de Envelopes": rebuilds the states of the daily or the
// previous series from the stored envelope lines.
#include <QDialog>

class QPushButton;
class QRadioButton;

class WOrgEnv : public QDialog {
    Q_OBJECT
public:
    explicit WOrgEnv(QWidget* parent = nullptr);

    QRadioButton* Diarios;
    QRadioButton* Anteriores;
    QPushButton* Actualizar;
    QPushButton* Cancelar;

public Q_SLOTS:
    // Reorganises the chosen series; the window stays open.
    void actualizar();
};
