#pragma once
// The product file's window, "TABELA DE PRODUTOS": one product at a time on
// its record tab, created, found by its code, browsed in code order, changed
// and saved through the edit cycle; sale price 1 proposed from the table
// price and the purchase coefficients. The mode field L_controlo shows the
// cycle's state ("0" browse, "1" new, "2" alter). The other tabs search the
// file, list and change a composite product's components, and show the
// product's stock in each warehouse; Eliminar deletes the product shown when
// nothing names it.
#include "common/CicloEdicao.h"
#include "common/SubJanela.h"
#include "products/FonteProdutos.h"

#include <QComboBox>
#include <QHash>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class Inteiro;
class PaginaModel;
class Valor;

namespace Fichas {
class CaixaConsulta;
class Navegador;
}

namespace Produtos {

// The drop-down of the sale VAT rates: shows the description, keeps the code.
// A stored code that is not among the rows is kept as it was.
class CaixaIvaVenda : public QComboBox {
    Q_OBJECT
public:
    explicit CaixaIvaVenda(QWidget* parent);
    // Reads the rates again; the value shown stays. Throws Erro (the list
    // then keeps what it held).
    void rele();
    void setCodigo(const QVariant& codigo);
    QVariant codigo() const;

private:
    QVariant m_guardado;
};

class WProduto : public SubJanela {
    Q_OBJECT
public:
    explicit WProduto(QWidget* parent = nullptr);

    using Estado = CicloEdicao::Estado;
    Estado estado() const { return m_ciclo.estado(); }
    CicloEdicao& ciclo() { return m_ciclo; }
    FonteProdutos& fonte() { return m_fonte; }

    QTabWidget* SSTab1;
    QLineEdit* L_controlo;  // hidden: "0" browse, "1" new, "2" alter
    QLabel* Label5;         // the current product's name, above the tabs
    Fichas::Navegador* DProdutos;

    // record tab
    QLineEdit* Codigo;
    QLineEdit* Nome;
    Fichas::CaixaConsulta* DBFamilia;
    Fichas::CaixaConsulta* DBSituacao;
    QLineEdit* FornExt;
    QPushButton* Pesq1;
    QLineEdit* NomeFor;
    Inteiro* EncMin;
    Inteiro* StkMin;
    Inteiro* StkMax;
    Valor* PTab;
    Valor* evalCOEFCompras1;
    Valor* evalCOEFCompras2;
    Valor* evalCOEFCompras3;
    Valor* evalCOEFCompras4;
    QPushButton* cmdCalculaPVP;
    Valor* PV1;
    Valor* PV2;
    Valor* PV3;
    CaixaIvaVenda* DBIvaVend;
    Valor* PMC;
    Valor* UltPreCus;
    QCheckBox* Composto;
    QCheckBox* L_Envelope;
    QRadioButton* Filmes;
    QRadioButton* Repeticoes;
    QCheckBox* Promocao;
    QCheckBox* Servico;
    QGroupBox* FrameMolduras;
    QCheckBox* L_Molduras;
    QCheckBox* L_CalcArea;
    QCheckBox* L_CalcComp;
    QCheckBox* L_CalcUni;
    QCheckBox* Alerta;
    QLineEdit* Contador;
    QLineEdit* UltTransf;

    // search tab
    QLineEdit* Chave_Pesqui;
    QLineEdit* FamiliaX;
    QLineEdit* SituacaoX;
    QLineEdit* ServicoX;
    QLineEdit* FornecedorX;
    QPushButton* NomeX;
    QPushButton* Command3;
    QRadioButton* Pesq1X;
    QRadioButton* Pesq2X;
    QTableView* ListView1;
    QPushButton* Command1;

    // composition tab
    QTableView* DBGrid1;
    QLineEdit* Text1;
    QPushButton* PInicio;
    QPushButton* PQParte;
    QPushButton* Todos;
    QLineEdit* QuantRef;
    QPushButton* Inserir;
    QPushButton* Retirar;
    QTreeWidget* ListView2;
    Valor* PMC_Comp;
    QPushButton* Command2;

    // stock tab
    QTreeWidget* ListView3;

    PaginaModel* pesquisa() const { return m_pesquisa; }
    PaginaModel* candidatos() const { return m_candidatos; }

    // buttons outside the tabs
    QPushButton* Novo;
    QPushButton* Alterar;
    QPushButton* Actualizar;
    QPushButton* Cancelar;
    QPushButton* Eliminar;
    QPushButton* Fechar;
    QPushButton* Cancela;  // outside the visible area: takes the focus for a moment

    // A control of the window by name.
    QWidget* controlo(const QString& nome) const { return m_controlos.value(nome); }

public Q_SLOTS:
    void novo();
    void alterar();
    void actualizar();
    void cancelar();
    void fechar();
    void cancela();
    void enterCodigo();
    void pesquisaFornecedor();
    void calculaPV1();
    void eliminar();
    // search tab
    void pesquisar();
    void verTodos();
    void irParaFicha();
    // composition tab
    void filtraCandidatos(int botao);  // 0 P.Inicio, 1 P. Q.Parte, 2 Todos
    void inserir();
    void retirar();
    void actualizaPreco();

protected:
    void activada() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void constroi();
    QWidget* constroiFicha();
    QWidget* constroiPesquisas();
    QWidget* constroiComposicao();
    QWidget* constroiExistencias();
    // The candidate grid read again with the query it shows.
    void refrescaCandidatos();
    // The candidate grid read when its tab is first shown.
    void leCandidatos();
    void composicaoDesligada();
    void regista(QWidget* w, const QString& nome, bool navega = true);

    // The controls as the state wants them.
    void espelha(Estado e);
    void tabMudou(int indice);
    // The tabs of browse: 1 and 3 enabled, 2 for a composite product.
    void tabsConsulta();

    // The current product in the controls (or nothing shown with none).
    void reposiciona();
    void mostra(const Produto& p);
    void limpaFicha();
    void marcaOpcoes(bool repeticoes, bool filmes);
    // While a product is entered or changed: Filmes chosen when Repetições is not.
    void mostraFilmesDaGravacao();
    // A new row begun: every field empty or 0, the code shown.
    void comecaNovo(const QString& codigo);
    // The entry as a product (the fields the window keeps).
    Produto entrada() const;
    // The lists of families, situations and VAT rates read again.
    void releListas();
    // The stock list and the component list of the product shown. Throw Erro.
    void MostraExistencias(const QString& codigo, Currency pmc);
    void MostraComposicao(const QString& codigo);

    // Leaving the supplier code: filled, looked up, its name shown; false
    // (notice, field emptied) when there is no such supplier.
    bool validaFornecedor();
    void mostraFornecedor(const QString& codigo);

    bool teclaAntes(QWidget* focado, int tecla);
    QWidget* controloDe(QWidget* w) const;
    void foca(QWidget* w);
    void desloca(bool (CicloEdicao::*passo)());

    PaginaModel* m_pesquisa = nullptr;
    PaginaModel* m_candidatos = nullptr;
    bool m_candidatosLidos = false;
    FonteProdutos m_fonte;
    CicloEdicao m_ciclo;
    QHash<QString, QWidget*> m_controlos;
    QList<QWidget*> m_entradas;  // the record inputs: enabled in new and alter only
    QHash<QString, QString> m_enter;  // the Enter moves of the record tab
    bool m_aMostrar = false;
    bool m_leituraFalhou = false;  // the last reads of a load, activation or reposition failed, reported
};

}
