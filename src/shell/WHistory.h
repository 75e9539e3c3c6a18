#pragma once
// "HISTORICO DE MOVIMENTOS POR UTILIZADOR": the action history in a grid,
// narrowed by user code, a piece of the text and a day, and printed as it
// stands. Viewing and printing write nothing.
#include "common/SubJanela.h"

class PaginaModel;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableView;

class WHistory : public SubJanela {
    Q_OBJECT
public:
    explicit WHistory(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QGroupBox* Filtros;
    QLineEdit* l_util;   // user code
    QLineEdit* l_combo;  // text to look for
    QLineEdit* L_data;   // a day
    QPushButton* Command3;  // "&Filtrar"
    QPushButton* Command2;  // "&Todos"
    QPushButton* Imprimir;
    QPushButton* Command1;  // "Cancela&r"

    PaginaModel* modelo() const { return m_modelo; }

    void filtrar();
    void todos();
    void imprimir();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    PaginaModel* m_modelo;
};
