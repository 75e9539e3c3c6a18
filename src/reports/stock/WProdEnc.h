#pragma once
// The products to order (WProdEnc, "Produtos em Falta"): the frame workshop
// marks a frame product to order, one at a time, and sees the products
// marked so far. It never removes a mark.
#include <QDialog>

class PaginaModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace RelStock {

class WProdEnc : public QDialog {
    Q_OBJECT
public:
    explicit WProdEnc(QWidget* parent = nullptr);

    QLineEdit* PProduto;
    QPushButton* P2;
    QLabel* DProduto;
    QTableView* DBGrid1;
    PaginaModel* DProdutos;
    QPushButton* Adicionar;
    QPushButton* Fechar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The check of the product field as it is left: true when its text
    // stands (blank, absent with its notice, or a frame product).
    bool saiProduto();
    void pesquisa();
    void adiciona();
    void releGrelha();
    bool m_verificando = false;
};

}
