#pragma once
// "Movimento do Cartão": the diary of the card holders' movement lines of a
// date range, for every card holder or for the one whose card is typed.
#include "common/SubJanela.h"

class EDatas;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class WMovCartao : public SubJanela {
    Q_OBJECT
public:
    explicit WMovCartao(QWidget* parent = nullptr);

    QGroupBox* Frame5;     // "Cartão Nr"
    QCheckBox* chkTodos;
    QLineEdit* Cartao;
    QPushButton* PC;       // the customer lookup
    QGroupBox* Frame1;
    EDatas* DataIni;
    QGroupBox* Frame2;
    EDatas* DataFim;
    QGroupBox* Frame3;     // "Cliente"
    QLabel* CodCli;
    QLabel* NomeCli;
    QPushButton* Imprimir;
    QPushButton* Fechar;

    // The card number left: its customer shown, or "Cartão Inválido !".
    bool verificaCartao();
    void pesquisa();
    void imprimir();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
};
