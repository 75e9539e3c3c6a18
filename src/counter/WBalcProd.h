#pragma once
// The product line of the counter ("Lançamento de Produtos"): the product,
// its quantity (or the dimensions of a product sold by area or perimeter),
// the price where it has none and the discount; "&Lançar" checks the line,
// authorises its discount and hands it to the sale through the registers.
#include "counter/LinhaProduto.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Valor;

// The discount field of a line window (3 digits, no decimals) in its frame
// "Desc%" with the "%" beside it; the frame is given in *moldura.
Valor* campoDesconto(QWidget* pai, QGroupBox** moldura);

class WBalcProd : public QDialog, private PedeAutorizacao {
    Q_OBJECT
public:
    explicit WBalcProd(EstadoVenda& venda, QWidget* parent = nullptr);

    QLineEdit* Produto;
    QPushButton* P_P;
    QLineEdit* ProdutoD;
    QLineEdit* Existe;
    QLineEdit* lblDM;
    QGroupBox* fraQuant;
    Valor* Quantidade;
    QGroupBox* fraArea;
    Valor* evalComp;
    Valor* evalLarg;
    Valor* evalTotal;
    Valor* LPreco;
    Valor* Desconto;
    QPushButton* Command1;
    QPushButton* Command2;

    // The product lookup when the code is left.
    void procuraProduto();
    // "&Lançar".
    void lancar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    bool pedePassMov() override;
    void beep() override;
    void calculaQuantidade();
    void pesquisa();

    EstadoVenda& m_v;
    Currency m_custo;
    Currency m_dm;
    QChar m_regra;  // 'A' area, 'C' perimeter
};
