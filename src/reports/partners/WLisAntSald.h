#pragma once
// The open documents by age (WLisAntSald, "Listagem de Atribuições
// Automáticas por Antiguidade de Saldos"): customers or suppliers, all or
// one, at a reference date.
#include "reports/partners/AntiguidadeSaldos.h"
#include "reports/partners/JanelaRelatorio.h"

class EDatas;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace RelParceiros {

class WLisAntSald : public JanelaRelatorio {
    Q_OBJECT
public:
    explicit WLisAntSald(QWidget* parent = nullptr);

    QRadioButton* optClientes;
    QRadioButton* optFornecedores;
    QGroupBox* fraCli;
    QCheckBox* TCliente;
    QLineEdit* PCliente;
    QPushButton* P2;
    QLabel* DCliente;
    QGroupBox* fraFor;
    QCheckBox* TFornecedor;
    QLineEdit* PFornecedor;
    QPushButton* P3;
    QLabel* DFornecedor;
    QGroupBox* Frame1;
    EDatas* DataRef;
    QPushButton* Imprimir;
    QPushButton* Cancelar;

    // The run the window's controls ask for now.
    Parceiro parceiro() const;
    SelecaoAntiguidade selecao() const;

protected:
    void mostrada() override;

private:
    void escolhe(bool clientes);
};

}
