/*
 * Builds the window that asks for a sales listing's period, price and optional product, movement
 * type and client, and starts its print. The constructor creates the widgets, sets the tab chain
 * and ties each code field to its label and lookup button. Nothing is stored between clicks:
 * selecao() reads the widgets when Imprimir is pressed, and imprimeVendasDiversas() gets that
 * result with the two dates as the fields give them.
 */
#include "reports/stock/WLisDivStk.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "reports/stock/ImprimeVendas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace RelStock {

using RelParceiros::TipoCodigo;

WLisDivStk::WLisDivStk(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WLisDivStk"));
    setWindowTitle(QStringLiteral("Listagem de Vendas (Diversos)"));
    setMoldura(Moldura::Fixa);
    auto* v = new QVBoxLayout(this);
    auto* topo = periodo(DataIni, DataFim);
    auto* precos = new QWidget(this);
    auto* hp = new QVBoxLayout(precos);
    hp->setContentsMargins(0, 0, 0, 0);
    // Both radio buttons have precos as parent, and Qt makes sibling radio buttons exclusive.
    // LisPMC starts on, so precoVenda is false until the user picks LisPVP.
    LisPVP = new QRadioButton(QStringLiteral("Listagem PVP"), precos);
    LisPVP->setObjectName(QStringLiteral("LisPVP"));
    LisPMC = new QRadioButton(QStringLiteral("Listagem PMC"), precos);
    LisPMC->setObjectName(QStringLiteral("LisPMC"));
    LisPMC->setChecked(true);
    hp->addWidget(LisPVP);
    hp->addWidget(LisPMC);
    topo->addWidget(precos);
    v->addLayout(topo);

    auto* sel = new QGroupBox(this);
    auto* g = new QGridLayout(sel);
    int linha = 0;
    // Creates one criterion and sets four members through the reference parameters, so they cannot
    // be used before their call. Each call takes two grid rows, the box on the first and the code
    // on the second: 0 and 1 for the product, 2 and 3 for the type, 4 and 5 for the client. The
    // label's object name swaps the first letter of nome for D, so PProduto gives DProduto.
    auto criterio = [&](const char* todos, const char* textoTodos, const char* nome, int caracteres,
                        const char* nomeBotao, const char* textoBotao, QCheckBox*& caixa, QLineEdit*& campo,
                        QPushButton*& b, QLabel*& descricao) {
        caixa = caixaMarca(sel, QLatin1String(todos), QString::fromUtf8(textoTodos));
        caixa->setChecked(true);
        campo = campoCodigo(sel, QLatin1String(nome), caracteres);
        b = botao(QLatin1String(nomeBotao), QLatin1String(textoBotao), sel);
        descricao = rotuloDescricao(sel, QStringLiteral("D") + QLatin1String(nome).mid(1), 30);
        g->addWidget(caixa, linha++, 0, 1, 3);
        g->addWidget(campo, linha, 0);
        g->addWidget(b, linha, 1);
        g->addWidget(descricao, linha++, 2);
    };
    criterio("TProduto", "Todos os Produtos", "PProduto", 15, "P2", "&2", TProduto, PProduto, P2, DProduto);
    criterio("TTipo", "Todos os Tipos de Movimento", "PTipo", 3, "P1", "&1", TTipo, PTipo, P1, DTipo);
    criterio("TCliente", "Todos os Clientes", "PCliente", 8, "Command1", "&2", TCliente, PCliente, Command1,
             DCliente);
    v->addWidget(sel);

    auto* botoes = new QHBoxLayout;
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    setTag(Imprimir, QStringLiteral("1"));
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    botoes->addWidget(Imprimir);
    botoes->addStretch();
    botoes->addWidget(Cancelar);
    v->addLayout(botoes);

    setTabOrder(DataIni, DataFim);
    setTabOrder(DataFim, PProduto);
    setTabOrder(PProduto, PTipo);
    setTabOrder(PTipo, PCliente);
    setTabOrder(PCliente, Imprimir);
    setTabOrder(Imprimir, Cancelar);

    OpcoesCampo produto;
    produto.falta = Falta::SoMensagem;
    produto.tituloNome = QStringLiteral("Nome do Produto");
    ligaCodigo(PProduto, DProduto, P2, TipoCodigo::Produto, produto);
    OpcoesCampo tipo;
    tipo.falta = Falta::EsvaziaEMensagem;
    tipo.mensagem = QStringLiteral("Tipo de Movimento Inexistente!");
    tipo.tituloPesquisa = QStringLiteral("Pesquisa de Tipos de Movimento");
    tipo.larguraPesquisa = 3;
    tipo.comprimento = 0;
    ligaCodigo(PTipo, DTipo, P1, TipoCodigo::TipoMovimento, tipo);
    OpcoesCampo cliente;
    cliente.falta = Falta::SoMensagem;
    ligaCodigo(PCliente, DCliente, Command1, TipoCodigo::Cliente, cliente);
    navega();
    ligaBotao(Imprimir, [this] { imprimeVendasDiversas(selecao(), DataIni->Conteudo(), DataFim->Conteudo()); });
    connect(Cancelar, &QPushButton::clicked, this, &SubJanela::fecha);
    // The size hint comes from the finished layout, so widgets have to be added before this line
    // to be counted in the fixed size.
    setFixedSize(sizeHint());
}

void WLisDivStk::mostrada() { DataIni->setFocus(Qt::OtherFocusReason); }

SelecaoVendas WLisDivStk::selecao() const
{
    SelecaoVendas s;
    s.dataIni = FormataDataBD(DataIni->Conteudo());
    s.dataFim = FormataDataBD(DataFim->Conteudo());
    s.precoVenda = LisPVP->isChecked();
    s.todosProdutos = TProduto->isChecked();
    s.produto = PProduto->text();
    s.todosTipos = TTipo->isChecked();
    s.tipo = PTipo->text();
    s.todosClientes = TCliente->isChecked();
    s.cliente = PCliente->text();
    return s;
}

}
