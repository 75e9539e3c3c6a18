#pragma once
// "Composição de Kits": the kits sold inside photo envelopes. Page "Ficha Kit"
// keeps the kit record (code, description, price) through the edit cycle;
// page "Composição do Kit" lists the current kit's lines and adds products to
// it from a product grid, or removes them.
//
// The kits are read into memory; a pending new kit or change lives only in
// the fields, so closing the window drops it as "&Cancelar" does.
#include "common/CicloEdicao.h"
#include "common/SubJanela.h"
#include "products/Kits.h"

class PaginaModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class Valor;

namespace Tabelas {
class ModeloLinhas;
}

class WKit : public SubJanela {
    Q_OBJECT
public:
    explicit WKit(QWidget* parent = nullptr);

    using Estado = CicloEdicao::Estado;
    Estado estado() const { return m_ciclo.estado(); }

    QTabWidget* Paginas;
    QTableView* DBGrid2;
    QLineEdit* Numero;
    QLineEdit* Descricao;
    Valor* Preco;
    QPushButton* Novo;
    QPushButton* Alterar;
    QPushButton* Aceitar;
    QPushButton* Eliminar;
    QPushButton* Cancelar;
    QLabel* Label1;
    QTreeWidget* ListView2;
    QTableView* DBGrid1;
    QLineEdit* Text1;
    QPushButton* PInicio;
    QPushButton* PQParte;
    QPushButton* Todos;
    Valor* MPMC;
    Valor* MPVenda;
    Valor* QuantRef;
    QPushButton* Inserir;
    QPushButton* Retirar;
    QPushButton* Fechar;

    // Fills the lines list with the lines of that kit, in the order they were added.
    void MostraLinhasKit(const QString& codigo);

public Q_SLOTS:
    void novo();
    void alterar();
    void aceitar();
    void cancelar();
    void eliminar();
    void inserir();
    void retirar();
    void filtra(Produtos::FiltroKit filtro);

protected:
    void activada() override { focoNaGrelha(); }
    void mostrada() override;

private:
    void constroi();
    QWidget* constroiFicha();
    QWidget* constroiComposicao();
    void espelha(Estado e);
    // Reads the kits again; the first becomes current.
    void releKits();
    void mostraActual();
    // The code of the saved kit shown in browse (empty: none).
    QString kitActual() const;
    void escolheProduto(int linha);
    void focoNaGrelha();

    Produtos::FonteKits m_dados;
    CicloEdicao m_ciclo;
    Tabelas::ModeloLinhas* m_modelo = nullptr;
    PaginaModel* m_produtos = nullptr;
    bool m_aMostrar = false;
};
