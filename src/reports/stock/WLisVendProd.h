#pragma once
// The day's sales window (WLisVendProd, "Listagem de Vendas produtos(
// Quantidades )"): on one date and two warehouses it prints the quantities
// sold to customers (Imprimir) and refills the shop from the store room with
// them (Transferir). The runs are imprimeVendasDia() and TransfereVendas().
#include "reports/partners/JanelaRelatorio.h"

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;

namespace RelStock {

class WLisVendProd : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WLisVendProd(QWidget* parent = nullptr);

    EDatas* Data;
    QLineEdit* ArmazemO;
    QPushButton* P_A;
    QLabel* ArmazemDO;
    QLineEdit* ArmazemD;
    QPushButton* Command1;
    QLabel* ArmazemDD;
    QPushButton* Imprimir;
    QPushButton* Transferir;
    QPushButton* Cancelar;

protected:
    void mostrada() override;

private:
    void imprime();
    void transfere();
    // Both warehouses filled, known and different, and a date: what a refill
    // needs before the password is asked. A refusal has its notice and the
    // focus on the field at fault.
    bool camposValidos();
    void focoNaData();
};

}
