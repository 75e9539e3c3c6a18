#pragma once
// "TABELA DE FAMILIAS DE PRODUTOS": the product families with their reorder
// parameters. A grid over the families in code or description order, the code
// and description of the current family, its four parameters and who controls
// the reorder, and the edit cycle browse / new / alter.
//
// The rows are read into memory (no statement stays open while the clerk
// works); a pending new family or change lives only in the fields, so the
// grid can be read again in another order without touching it.
#include "common/CicloEdicao.h"
#include "common/SubJanela.h"
#include "products/FamiliasProdutos.h"
#include "janelas/JanelaTabela.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class Valor;

class WFam_Produto : public SubJanela {
    Q_OBJECT
public:
    explicit WFam_Produto(QWidget* parent = nullptr);

    using Estado = CicloEdicao::Estado;
    Estado estado() const { return m_ciclo.estado(); }
    CicloEdicao& ciclo() { return m_ciclo; }

    QTableView* DBGrid1;
    QLineEdit* Codigo;
    QLineEdit* Descricao;
    Valor* evalPercCompras;
    Valor* evalMetros;
    Valor* evalEncMin;
    Valor* evalMaxStkMin;
    QRadioButton* optProduto;
    QRadioButton* optFamilia;
    QPushButton* Aceitar;
    QPushButton* Novo;
    QPushButton* Alterar;
    QPushButton* Eliminar;
    QPushButton* Cancelar;
    QPushButton* Fechar;
    QPushButton* Imprimir;
    QRadioButton* optCodigo;
    QRadioButton* optDescricao;

public Q_SLOTS:
    void novo();
    void alterar();
    void aceitar();
    void cancelar();
    void eliminar();
    void imprimir();
    void fechar();
    // Reads the grid again in code order (false) or description order (true).
    void ordena(bool porDescricao);

protected:
    void activada() override { focoNaGrelha(); }

private:
    void constroi();
    // The controls as the state wants them.
    void espelha(Estado e);
    // Reads the families again and makes the row `rowid` current (the first
    // when it is no longer there, or for -1).
    void releTabela(qint64 rowid);
    // The grid's selection follows the current row.
    void mostraGrelha();
    // The fields show the current row (emptied when there is none).
    void mostraActual();
    // The parameters and the reorder option of a row (null: no current row).
    void reposiciona(const Tabelas::Linha* linha);
    qint64 rowidActual() const;
    void focoNaGrelha();

    Produtos::FonteFamilias m_dados;
    CicloEdicao m_ciclo;
    Tabelas::ModeloLinhas* m_modelo = nullptr;
    qint64 m_anterior = -1;  // the row current before Novo or Alterar
    bool m_aMostrar = false;
};
