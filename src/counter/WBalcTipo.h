#pragma once
// The closing's two questions: the document type ("Tipo de Movimento"), of
// the counter's module, with its description and the number its next
// document would take; and the walk-in customer's name, address, telephone
// and tax number for the printed document.
#include "counter/Venda.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

class WBalcTipo : public QDialog {
    Q_OBJECT
public:
    // `preset` (the configuration's default type) is checked at once.
    WBalcTipo(EstadoVenda& venda, const QString& preset, QWidget* parent = nullptr);

    QLineEdit* Tipo;
    QPushButton* P_T;
    QLineEdit* TipoD;
    QLineEdit* Numero;
    QPushButton* Continuar;
    QPushButton* Cancelar;

    // The type check when the type is left.
    void verificaTipo();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // Cancelar, Esc and the close box: no type.
    void reject() override;

private:
    void pesquisa();
    EstadoVenda& m_v;
};

class WDadosCliente0 : public QDialog {
    Q_OBJECT
public:
    explicit WDadosCliente0(EstadoVenda& venda, QWidget* parent = nullptr);

    QLineEdit* Nome;
    QLineEdit* Morada;
    QLineEdit* Telefone;
    QLineEdit* Contribuinte;
    QPushButton* Continuar;
    QPushButton* Cancelar;

protected:
    void reject() override;

private:
    EstadoVenda& m_v;
};
