#pragma once
// The one window of the small reference tables: a grid over the member's rows,
// the code and description fields (and the member's further inputs) showing
// the current row, and the buttons of the edit cycle. Everything that differs
// between members comes from their DescricaoTabela.
//
// The state (browse, new, alter) is the edit cycle's; the controls mirror it.
#include "common/CicloEdicao.h"
#include "common/SubJanela.h"
#include "janelas/DescricaoTabela.h"
#include "janelas/TabelaReferencia.h"

#include <QAbstractTableModel>

class QLineEdit;
class QPushButton;
class QTableView;

namespace Tabelas {

// The grid's model over the rows in memory.
class ModeloLinhas : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloLinhas(const TabelaReferencia* dados, QList<ColunaGrelha> colunas, QObject* parent);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void relido();
    // Each column's widest value, as its description gives it.
    QStringList amostras() const;

private:
    const TabelaReferencia* m_dados;
    QList<ColunaGrelha> m_colunas;
};

class JanelaTabela : public SubJanela {
    Q_OBJECT
public:
    // Reads the table's rows; throws Erro when they cannot be read.
    explicit JanelaTabela(DescricaoTabela d, QWidget* parent = nullptr);

    using Estado = CicloEdicao::Estado;
    Estado estado() const { return m_ciclo.estado(); }

    TabelaReferencia& dados() { return m_dados; }
    CicloEdicao& ciclo() { return m_ciclo; }
    QWidget* extra(const QString& nome) const;

    QTableView* grelha;
    QLineEdit* Codigo;
    QLineEdit* Descricao;
    QPushButton* Novo;
    QPushButton* Alterar;
    QPushButton* Gravar;  // named Actualizar or Aceitar, as the member says
    QPushButton* Cancelar;
    QPushButton* Eliminar;
    QPushButton* Imprimir = nullptr;  // only in members with a listing
    QPushButton* Fechar;

public Q_SLOTS:
    void novo();
    void alterar();
    void gravar();
    void cancelar();
    void eliminar();
    void imprimir();
    void fechar();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    // in browse the grid takes the focus; in new and alter it stays where it was
    void activada() override { focoNaGrelha(); }

private:
    void constroi();
    // The controls as the state wants them.
    void espelha(Estado e);
    void releTabela();
    // The fields show the current row (or nothing on an empty table); the grid follows.
    void mostraActual();
    void limpaCampos();
    QVariantMap camposEditados() const;
    void focoNaGrelha();

    TabelaReferencia m_dados;
    CicloEdicao m_ciclo;
    ModeloLinhas* m_modelo;
    QList<QWidget*> m_extras;
    bool m_aMostrar = false;
};

}
