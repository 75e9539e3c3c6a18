#pragma once
// "Lançamento em Molduras": the measures of the frame, then the closing or the
// budget of the order on the order window, with the movement password. After
// a stored closing the order window's TotalCusto holds the cost total; after
// a budget its ValOrca shows the value.
#include "platform/Currency.h"

#include <QDialog>

class QLabel;
class QPushButton;
class Valor;

namespace Molduras {

class WMolduras;

class WMoldEdit : public QDialog {
    Q_OBJECT
public:
    WMoldEdit(WMolduras* encomenda, bool orcamento, QWidget* parent = nullptr);

    Valor* CompArea;
    Valor* LargArea;
    Valor* Area;
    Valor* CompComp;
    QPushButton* Continuar;
    QPushButton* Cancelar;
    QLabel* Orcamento;

    // Whether this showing stored its closing or budget, and the cost total it gave.
    bool gravou() const { return m_gravou; }
    Currency custo() const { return m_custo; }

public Q_SLOTS:
    void continuar();
    // Area and perimeter from the length and width.
    void CalcMedidas();

private:
    WMolduras* m_encomenda;
    bool m_gravou = false;
    Currency m_custo;
};

}
