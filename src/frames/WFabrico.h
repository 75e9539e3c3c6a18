#pragma once
// The two small dialogs of the copies: "Replicação de Talões" (WReplicate:
// how many tickets) and "Fabrico Interno de Molduras para Venda" (WMoldFabric:
// the product the frames made become and how many). Each writes its answer
// into the order window's hidden labels QuantFabric and ProdFabric.
#include <QDialog>

class Inteiro;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Molduras {

class WMolduras;

class WReplicate : public QDialog {
    Q_OBJECT
public:
    explicit WReplicate(WMolduras* encomenda);
    QLabel* Label1;
    Inteiro* Quant;
    QPushButton* Continuar;
    QPushButton* Command1;

private:
    WMolduras* m_encomenda;
};

class WMoldFabric : public QDialog {
    Q_OBJECT
public:
    explicit WMoldFabric(WMolduras* encomenda);
    QLineEdit* Produto;
    QPushButton* P_P;
    QLabel* ProdutoD;
    Inteiro* Quant;
    QPushButton* Command1;
    QPushButton* Command2;

public Q_SLOTS:
    void continuar();
    void reject() override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void saiProduto();
    WMolduras* m_encomenda;
};

}
