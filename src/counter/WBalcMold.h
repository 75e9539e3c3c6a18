#pragma once
// "Lançamento de Molduras" at the counter: the ready frame orders not yet
// invoiced, found by number or by the customer's name; "&Continuar" takes the
// list's current order, brings its costs up to date, authorises the discount,
// applies the loyalty card as a lower price and hands the sale one line.
#include "counter/LinhaProduto.h"
#include "counter/MolduraBalcao.h"

#include <QDialog>

class PaginaModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class Valor;

class WBalcMold : public QDialog, private PedeAutorizacao {
    Q_OBJECT
public:
    explicit WBalcMold(EstadoVenda& venda, QWidget* parent = nullptr);

    Valor* Numero;
    QLineEdit* Nome;
    QPushButton* Pesquisar;
    QLabel* Label1;
    QTableView* DBGrid1;
    PaginaModel* DMolduras;
    Valor* Desconto;
    QPushButton* Continuar;
    QPushButton* Fechar;

    // "&P".
    void pesquisar();
    // "&Continuar".
    void continuar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    bool pedePassMov() override;
    void beep() override;
    void mostra(const ConsultaMolduras& c);
    // The number of the list's current order; 0 without one.
    qint64 actual() const;
    // While the clerk is in the list, `Numero` shows the number of its current order.
    void numeroDaLista();

    EstadoVenda& m_v;
};
