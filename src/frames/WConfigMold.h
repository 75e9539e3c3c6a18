#pragma once
// The two twin windows of the workshop's tables: "Tabela de Configurações de
// Molduras" (WConfigMold: configurations whose products carry a quantity and
// both prices) and "Tabela de Grupos de Molduras" (WTabProMold: groups of
// products, nothing more). Page "Ficha Configuração" keeps the headers
// through the edit cycle; page "Composição da Configuração" lists the
// current header's products and adds them from a product grid, or removes
// them, each at once.
#include "common/CicloEdicao.h"
#include "common/SubJanela.h"
#include "frames/Configuracoes.h"
#include "janelas/TabelaReferencia.h"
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

namespace Molduras {

class JanelaCabecalhos : public SubJanela {
    Q_OBJECT
public:
    using Estado = CicloEdicao::Estado;
    Estado estado() const { return m_ciclo.estado(); }

    QTabWidget* SSTab1;
    QTableView* DBGrid2;
    QLineEdit* Numero;
    QLineEdit* Descricao;
    QPushButton* Novo;
    QPushButton* Alterar;
    QPushButton* Eliminar;
    QPushButton* Cancelar;
    QPushButton* Aceitar;
    QLabel* Label1;
    QTreeWidget* ListView2;
    QLineEdit* Text1;
    QPushButton* PInicio;
    QPushButton* PQParte;
    QPushButton* Todos;
    QTableView* DBGrid1;
    Valor* MPVenda = nullptr;   // configurations only
    Valor* MPMC = nullptr;      // configurations only
    QLineEdit* QuantRef = nullptr;  // configurations only
    QPushButton* Inserir;
    QPushButton* Retirar;
    QPushButton* Command1;

    // Lists the products of header `codigo` (MostraConfigMold, MostraGrupo).
    void mostraComponentes(const QString& codigo);

public Q_SLOTS:
    void novo();
    void alterar();
    void aceitar();
    void cancelar();
    void eliminar();
    void inserir();
    void retirar();

protected:
    explicit JanelaCabecalhos(TipoCabecalho tipo, QWidget* parent);
    void activada() override;
    void mostrada() override;

private:
    bool configuracao() const { return m_tipo == TipoCabecalho::Configuracao; }
    void constroi();
    QWidget* constroiFicha();
    QWidget* constroiComposicao();
    void espelha(Estado e);
    void releCabecalhos();
    void mostraActual();
    QString cabecalhoActual() const;
    void escolheProduto(int linha);
    void filtra(Produtos::FiltroKit f);

    TipoCabecalho m_tipo;
    Tabelas::TabelaReferencia m_dados;
    CicloEdicao m_ciclo;
    Tabelas::ModeloLinhas* m_modelo = nullptr;
    PaginaModel* m_produtos = nullptr;
    bool m_aMostrar = false;
};

class WConfigMold : public JanelaCabecalhos {
    Q_OBJECT
public:
    explicit WConfigMold(QWidget* parent = nullptr) : JanelaCabecalhos(TipoCabecalho::Configuracao, parent) {}
    void MostraConfigMold(const QString& codigo) { mostraComponentes(codigo); }
};

class WTabProMold : public JanelaCabecalhos {
    Q_OBJECT
public:
    explicit WTabProMold(QWidget* parent = nullptr) : JanelaCabecalhos(TipoCabecalho::Grupo, parent) {}
    void MostraGrupo(const QString& codigo) { mostraComponentes(codigo); }
};

}
