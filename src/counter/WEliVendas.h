#pragma once
// "Eliminação de Vendas / 2ª Vias": a counter document found by type and
// number, then printed again (a sale document or a receipt, on the screen or
// on paper) or cancelled.
#include "common/SubJanela.h"

class EDatas;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Valor;

class WEliVendas : public SubJanela {
    Q_OBJECT
public:
    explicit WEliVendas(QWidget* parent = nullptr);
    ~WEliVendas() override;

    QLineEdit* Tipo;
    QPushButton* P_T;
    QLabel* TipoD;
    QLineEdit* Numero;
    QPushButton* Procurar;
    QRadioButton* TVen;
    QRadioButton* TRec;
    QLabel* Cliente;
    QLabel* DCliente;
    EDatas* Data;
    QGroupBox* Frame2_2;  // "Valor "
    Valor* ValPvp;
    QPushButton* Imprimir;
    QPushButton* Eliminar;
    QPushButton* Cancelar;
    QPushButton* Cancela;  // out of sight: Esc

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void limpa();
    void saiTipo();
    void pesquisaTipo();
    void procurar();
    void imprimir();
    void eliminar();
};
