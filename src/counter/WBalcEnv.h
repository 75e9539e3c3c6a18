#pragma once
// "Lançamento de Envelopes" at the counter: a processed envelope typed by its
// number, its stored costs brought up to date, checked and shown with its
// date, customer and value; "&Continuar" authorises the discount, applies the
// loyalty card and hands the sale one envelope line and its general products.
#include "counter/EnvelopeBalcao.h"
#include "counter/LinhaProduto.h"

#include <QDialog>

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Valor;

class WBalcEnv : public QDialog, private PedeAutorizacao {
    Q_OBJECT
public:
    explicit WBalcEnv(EstadoVenda& venda, QWidget* parent = nullptr);

    QLineEdit* Numero;
    EDatas* DataEnvelope;
    Valor* TotalEnvelope;
    Valor* Desconto;
    QLabel* Cliente;
    QLabel* DCliente;
    QTreeWidget* ListView1;
    Valor* TotalCusto;
    QPushButton* Continuar;
    QPushButton* Fechar;

    // Leaving the number: the costs refreshed, then the checks; false keeps
    // the focus in the number.
    bool saiNumero();
    // "&Continuar".
    void continuar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void reject() override;

private:
    bool pedePassMov() override;
    void beep() override;
    void recusaNumero();

    EstadoVenda& m_v;
    EnvelopeBalcao m_env;
};
