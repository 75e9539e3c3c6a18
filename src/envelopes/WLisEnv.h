#pragma once
// The kit component output of a date (WLisEnv, "Listagem de Saida de Produtos
// (Kits)"): the listing of the components of the kits invoiced that day with
// the stock of the store room and of the shop, and their move, once per
// date, from the store room ("002") to the shop ("001").
#include "reports/partners/JanelaRelatorio.h"

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Envelopes {

class WLisEnv : public RelParceiros::JanelaRelatorio {
    Q_OBJECT
public:
    explicit WLisEnv(QWidget* parent = nullptr);

    EDatas* DataIni;
    QLineEdit* ArmazemO;
    QLabel* ArmazemDO;
    QPushButton* P_A;
    QLineEdit* ArmazemD;
    QLabel* ArmazemDD;
    QPushButton* Command1;
    QPushButton* Imprimir;
    QPushButton* Transferir;
    QPushButton* Cancelar;

protected:
    void mostrada() override;

private:
    // Both warehouses sought as leaving their fields does; false on a failure
    // (already reported).
    bool procuraArmazens();
    void imprime();
    void transfere();
    QString dataBD() const;

    bool m_aberta = false;
};

}
