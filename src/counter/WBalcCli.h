#pragma once
// The quick creation of a customer at the counter ("Criação de Uma Nova Ficha
// de Cliente"): the few fields a sale document needs, stored under the next
// free code, which becomes the sale's customer.
#include "counter/Venda.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class SelOpta;

class WBalcCli : public QDialog {
    Q_OBJECT
public:
    explicit WBalcCli(EstadoVenda& venda, QWidget* parent = nullptr);

    QLineEdit* Deferencia;
    QLineEdit* Nome;
    QLineEdit* Morada;
    QLineEdit* Localidade;
    QLineEdit* Telefone;
    QLineEdit* Fax;
    QLineEdit* CodPost;
    QLabel* DCodPost;
    QPushButton* Command1;
    QComboBox* Familia;
    QComboBox* Situacao;
    SelOpta* TipoCli;
    QLineEdit* Contribuinte;
    QLineEdit* Codigo;
    QPushButton* Gravar;
    QPushButton* Fechar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // The proposed code at each activation.
    void changeEvent(QEvent* e) override;

private:
    void saiCodPost();
    void pesquisaPostal();
    void grava();

    EstadoVenda& m_v;
};
