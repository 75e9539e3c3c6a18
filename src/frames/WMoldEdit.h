#pragma once
// "Lançamento em Molduras": the measures of the frame, then the closing or the
// budget of the order on the order window, with the movement password. After
// a stored closing the order window's TotalCusto holds the cost total; after
// a budget its ValOrca shows the value.
#include "platform/Currency.h"

#include <QDialog>
#include <functional>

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
    // The caller's question on what the closed order becomes, asked once the
    // password is given and before anything is stored: its cancel (0) stores
    // nothing and closes the window. `tipo` is the answer that went on to the
    // closing (or the cancel), -1 when the question was not answered here.
    void setPerguntaTipo(std::function<int()> pergunta) { m_perguntaTipo = std::move(pergunta); }
    int tipo() const { return m_tipo; }

public Q_SLOTS:
    void continuar();
    // Area and perimeter from the length and width.
    void CalcMedidas();

private:
    WMolduras* m_encomenda;
    bool m_gravou = false;
    Currency m_custo;
    std::function<int()> m_perguntaTipo;
    int m_tipo = -1;
};

}
