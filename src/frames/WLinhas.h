#pragma once
// The line pickers of the order window: "Grupos de Molduras" (WGrupoMold)
// chooses a product group and opens "Conteudo de Grupos" (WGrupoLin) over it,
// which adds one product line; "Lançamento de Diversos" (WMoldDiv) adds a
// configuration line. Each adds to the order whose number it is given.
#include "frames/Linhas.h"

#include <QDialog>

class PaginaModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class Valor;

namespace Molduras {

class WGrupoMold : public QDialog {
    Q_OBJECT
public:
    explicit WGrupoMold(qint64 numero, QWidget* parent = nullptr);
    QTableView* DBGrid1;
    QPushButton* Selecionar;
    QPushButton* Cancelar;

public Q_SLOTS:
    void selecionar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    qint64 m_numero;
    PaginaModel* m_grupos;
};

class WGrupoLin : public QDialog {
    Q_OBJECT
public:
    WGrupoLin(const QString& grupo, const QString& descricao, qint64 numero, QWidget* parent = nullptr);
    QLabel* Label1;
    QTableView* DBGrid1;
    QLabel* Existe;
    QLabel* lblPendente;
    QLineEdit* Obs;
    Valor* CompArea;
    Valor* LargArea;
    QPushButton* Selecionar;
    QPushButton* Cancelar;
    QLabel* MTabela;
    QLabel* MTabelaD;
    QLabel* NumMold;

    // False when the group has no products (the notice was shown).
    bool temLinhas() const { return !m_linhas.isEmpty(); }
    // Shows itself, unless the group is empty.
    int exec() override;

public Q_SLOTS:
    void selecionar();

private:
    void mostraStock(int linha);

    QList<LinhaGrupo> m_linhas;
    QList<ProdutoMoldura> m_produtos;
    // the virtual stock of the product shown, whole (the label shows it rounded)
    Currency m_pendente;
    // the group's products could not be read (told): the window does not show
    bool m_falhou = false;
};

class WMoldDiv : public QDialog {
    Q_OBJECT
public:
    explicit WMoldDiv(qint64 numero, QWidget* parent = nullptr);
    QTreeWidget* ListView1;
    QPushButton* Selecionar;
    QPushButton* Fechar;
    QLabel* NumMold;

public Q_SLOTS:
    void selecionar();
};

}
