#pragma once
// "Situação de Molduras": the stored frame orders, narrowed by name or
// situation, searched by number, their lines shown and edited in "Conteudo da
// Moldura", printed as a list, and deleted by the supervisor; and
// "Verificação de Stocks Molduras", the re-check of the waiting orders.
#include "common/SubJanela.h"
#include "frames/MoldSit.h"

#include <QDialog>

class PaginaModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class SelOpta;
class Valor;

namespace Molduras {

// The list of orders `c` from its row `desde` (0 the first) to its last, to
// `destino`. Throws Erro; the document is then dropped.
void ImpLisMoldSit(int destino, const ConsultaSit& c, int desde);

class WContMold : public QDialog {
    Q_OBJECT
public:
    explicit WContMold(qint64 numero, QWidget* parent = nullptr);
    QTableView* DBGrid1;
    QPushButton* Command1;

protected:
    void done(int r) override;

private:
    void grava(int linha);
    QStandardItemModel* m_modelo;
    QList<qint64> m_records;
    QSet<int> m_mudadas;
};

class WMoldSit : public SubJanela {
    Q_OBJECT
public:
    explicit WMoldSit(QWidget* parent = nullptr);
    Valor* Numero;
    QLineEdit* Nome;
    QPushButton* Pesquisar;
    QCheckBox* ExcFac;
    QPushButton* Exc;
    QCheckBox* Exclui;
    SelOpta* Situacao;
    QPushButton* VerTodos;
    QPushButton* Command1;
    QPushButton* Eliminar;
    QPushButton* Imprimir;
    QPushButton* Fechar;
    QTableView* DBGrid1;
    PaginaModel* DMolduras;

    const ConsultaSit& consulta() const { return m_consulta; }

public Q_SLOTS:
    void pesquisar();
    void excluir();
    void verTodos();
    void conteudo();
    void eliminar();
    void imprimir();

protected:
    void activada() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostra(const ConsultaSit& c);
    // The number of the current order, or 0 with none.
    qint64 actual() const;
    ConsultaSit m_consulta;
};

class frmVerificaStockMolduras : public SubJanela {
    Q_OBJECT
public:
    explicit frmVerificaStockMolduras(QWidget* parent = nullptr);
    QCheckBox* chkProcAguarda;
    QCheckBox* chkProcFabrico;
    QLabel* lblTalao;
    QLabel* lblProduto;
    QLabel* lblDescPro;
    QPushButton* cmdProcessar;
    QPushButton* cmdFechar;

public Q_SLOTS:
    void processar();
};

}
