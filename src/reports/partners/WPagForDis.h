#pragma once
// The last supplier settlement by supplier and product (WPagForDis,
// "Pagamentos a Fornecedores (Discriminado por produto)"): a window of its
// own, maximised, with the rows read when it opens, and their listing.
#include <QWidget>

class PaginaModel;
class QPushButton;
class QTableView;

namespace RelParceiros {

class WPagForDis : public QWidget {
    Q_OBJECT
public:
    explicit WPagForDis(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QPushButton* Command1;
    QPushButton* Command2;

    PaginaModel* modelo() const { return m_modelo; }

private:
    PaginaModel* m_modelo;
};

}
