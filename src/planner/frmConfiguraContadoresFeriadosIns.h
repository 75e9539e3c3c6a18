#pragma once
// The holiday entry of the planner's configuration: day, month, year (0: every
// year) and description. ShowForm fills it, waits for "&OK" or "&Cancelar" and
// gives the four values back either way.
#include <QDialog>

class Inteiro;
class QLineEdit;
class QPushButton;

class frmConfiguraContadoresFeriadosIns : public QDialog {
    Q_OBJECT
public:
    explicit frmConfiguraContadoresFeriadosIns(QWidget* parent = nullptr);

    Inteiro* eintDia;
    Inteiro* eintMes;
    Inteiro* eintAno;
    QLineEdit* txtDescricao;
    QPushButton* cmdOK;
    QPushButton* cmdCancelar;

    // True for "&OK".
    bool ShowForm(int& Dia, int& Mes, int& Ano, QString& Descricao);

public Q_SLOTS:
    // No control box: only the two buttons end the dialog.
    void reject() override {}
};
