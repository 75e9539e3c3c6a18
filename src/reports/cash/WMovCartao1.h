#pragma once
// "Movimentos de Cartão": the period and the amount to deduct of the
// loyalty-card processing, the processing itself and the way to its history.
// The amount typed is stored in the card file whenever the window closes.
#include "common/SubJanela.h"
#include "platform/Currency.h"

class EDatas;
class QGroupBox;
class QPushButton;
class Valor;

class WMovCartao1 : public SubJanela {
    Q_OBJECT
public:
    // Reads the amount to deduct first: a card file that cannot be read
    // throws Erro and no window opens.
    static WMovCartao1* cria(QWidget* parent = nullptr);
    ~WMovCartao1() override;

    QGroupBox* Frame1;
    EDatas* DataIni;
    QGroupBox* Frame2;
    EDatas* DataFim;
    QGroupBox* Frame3;
    Valor* evalValor;
    QPushButton* Command2;  // "Ver Histórico"
    QPushButton* Command1;  // "Processar Listagem"
    QPushButton* Fechar;    // "Cancela&r"
    QPushButton* cmdImprimir;  // "Imprimir Listagem"
    QPushButton* Command3;     // "Imprimir Histórico"

    void processar();
    void verHistorico();
    void imprimirListagem();
    void imprimirHistorico();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    WMovCartao1(Currency deduzir, QWidget* parent);
    void guardaValor();

    bool m_guardado = false;
};
