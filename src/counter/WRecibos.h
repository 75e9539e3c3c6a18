#pragma once
// The counter's receipts ("Emissão de Recibos"): a customer's payment stored
// as one receipt document and printed twice; the customer's documents with
// the running balance ("Visualização de Documentos no Cliente Selecionado").
#include "counter/Recibos.h"

#include <QDialog>

class EDatas;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class Valor;

// The list's six columns as shown: amounts through FormataValor with the
// program's separators, an empty cell where a document has no debit or credit.
QStringList textosDocCliente(const LinhaDocCliente& l);

class WRecVeDocs : public QDialog {
    Q_OBJECT
public:
    explicit WRecVeDocs(QWidget* parent = nullptr);

    QLabel* Codigo;
    QLabel* Nome;
    QTreeWidget* ListView1;
    QPushButton* Cancelar;

protected:
    // The list is filled at the first activation, from the code shown then.
    void changeEvent(QEvent* e) override;

private:
    void MostraDocsCliente();
    int m_estado = 1;
};

class WRecibos : public QDialog {
    Q_OBJECT
public:
    // Opens on `cliente`, the sale's customer, checked at once.
    explicit WRecibos(const QString& cliente, QWidget* parent = nullptr);

    QLineEdit* Cliente;
    QPushButton* P_C;
    QLabel* ClienteD;
    EDatas* Data;
    QLineEdit* Tipo;
    QPushButton* P_T;
    QLabel* TipoD;
    QLineEdit* Numero;
    Valor* ValorRec;
    QLineEdit* Obs;
    QPushButton* Continuar;
    QPushButton* Imprimir;
    QPushButton* Command1;
    QPushButton* Cancelar;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void entraCliente();
    void saiCliente();
    void saiTipo();
    void pesquisaCliente();
    void pesquisaTipo();
    void continuar();
    void verDocs();

    QString m_afecta;  // `afecta_cli` of the type last accepted
    // the receipt last stored in this window, which "&Imprimir" prints again
    QString m_tipoGravado, m_numeroGravado;
};
