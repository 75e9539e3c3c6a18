#pragma once
// The base of the small list pickers an entry window shows modally: a list of
// whole rows, "&Selecionar" and "Cancelar ( &5 )". "&Selecionar", Enter in the
// list or a double click hands the current line to the member, which writes
// it into the caller's fields, and closes; with an empty list they do nothing.
#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class EscolheLista : public QDialog {
    Q_OBJECT
public:
    EscolheLista(const QString& nome, const QString& titulo, const QStringList& cabecalhos, QWidget* parent);

    QTreeWidget* ListView1;
    QPushButton* Selecionar;
    QPushButton* Fechar;

    // One line a row, the first one current.
    void preenche(const QList<QStringList>& linhas);

public Q_SLOTS:
    void selecionar();

protected:
    // Writes the chosen line into the caller's fields.
    virtual void escreve(const QTreeWidgetItem& linha) = 0;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
};
