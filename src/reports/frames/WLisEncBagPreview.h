#pragma once
// The grid of the order proposal just computed ("Encomendas de Baguetes"):
// the figures of each product corrected in place, a row written to its
// product when the clerk leaves it, and the quantity to order of the current
// row recalculated.
#include "platform/Currency.h"
#include "reports/frames/Encomendas.h"

#include <QDialog>
#include <QMap>

class QCheckBox;
class QPushButton;
class QTableView;
class QToolButton;
class QWidget;

namespace RelMolduras {

class ModeloProposta;

class WLisEncBagPreview : public QDialog {
    Q_OBJECT
public:
    explicit WLisEncBagPreview(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QWidget* datProdutos;
    QToolButton* Primeiro;
    QToolButton* Anterior;
    QToolButton* Seguinte;
    QToolButton* Ultimo;
    QCheckBox* chkFazContas;
    QPushButton* cmdAct;
    QPushButton* cmdFechar;
    ModeloProposta* modelo() const { return m_modelo; }

    // The rows of `consulta` and the metres of each family code of the run;
    // false when they could not be read (already reported).
    bool define(const ConsultaProdutos& consulta, const QMap<QString, Currency>& metros);
    // The recalculation of the current row (none: nothing).
    void RecalcEncomenda();

    void done(int r) override;

private:
    void vai(int linha);
    ModeloProposta* m_modelo;
};

// Shows the rows of `consulta` for correction and returns when the grid is
// closed; `metros` are the metres of each family code of the run.
void ShowProdutos(const ConsultaProdutos& consulta, const QMap<QString, Currency>& metros, QWidget* pai = nullptr);

}
