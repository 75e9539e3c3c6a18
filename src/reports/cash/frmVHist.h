#pragma once
// "Histórico de Movimentos de Cartão": the stored card results in a
// read-only grid, narrowed to one month of one year, shown whole again, and
// a month deleted so that its period can be processed again. Opened modally
// by the card-period window only.
#include <QDialog>

class PaginaModel;
class QPushButton;
class QTableView;

class frmVHist : public QDialog {
    Q_OBJECT
public:
    explicit frmVHist(QWidget* parent = nullptr);

    QTableView* DBGrid1;
    QPushButton* cmdEliminar;  // "Eliminar Mês Selecionado"
    QPushButton* Command1;     // "Filtrar Mês Selecionado"
    QPushButton* Command2;     // "Ver Tudo"
    QPushButton* cmdFechar;    // "Fechar"

    PaginaModel* modelo() const { return m_modelo; }

    void filtrar();
    void verTudo();
    void eliminar();

    // Shown maximised when it runs.
    int exec() override;

private:
    // The year and month of the current row ("yyyy-mm"); empty with none.
    QString mesActual() const;
    // Runs `consulta` (its text, values and order); the first row current.
    void mostra(const QString& sql, const QVariantList& binds, const QString& ordem);

    PaginaModel* m_modelo;
};
