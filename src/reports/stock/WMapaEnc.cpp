#include "reports/stock/WMapaEnc.h"

#include "common/Controlos.h"
#include "common/Larguras.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "reports/stock/ImprimeEncomendas.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace RelStock {

using RelParceiros::TipoCodigo;

namespace {
// A line of the list. Its three texts are kept here and given from here, as
// the item would give them had they been set one by one: the list of a
// large shop fills with no copy of each text into the item's own values.
class ItemEncomenda : public QTreeWidgetItem {
public:
    explicit ItemEncomenda(const LinhaEncomenda& l) : m_textos{l.codigo, l.nome, textoQuantidade(l.quantidade)}
    {
        setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    QTreeWidgetItem* clone() const override { return new ItemEncomenda(*this); }
    QVariant data(int coluna, int papel) const override
    {
        if (proprio(coluna, papel))
            return m_textos[coluna];
        return QTreeWidgetItem::data(coluna, papel);
    }
    void setData(int coluna, int papel, const QVariant& valor) override
    {
        if (!proprio(coluna, papel)) {
            QTreeWidgetItem::setData(coluna, papel, valor);
            return;
        }
        m_textos[coluna] = valor.toString();
        emitDataChanged();
    }

private:
    static bool proprio(int coluna, int papel)
    {
        return (papel == Qt::DisplayRole || papel == Qt::EditRole) && coluna >= 0 && coluna < 3;
    }
    QString m_textos[3];
};

// A criteria frame: the code field, its lookup button and name, the Todos box under them.
QWidget* criterio(QWidget* pai, QLineEdit* campo, QPushButton* pesquisa, QLabel* nome, QCheckBox* todos)
{
    auto* w = new QWidget(pai);
    auto* g = new QGridLayout(w);
    g->addWidget(campo, 0, 0);
    g->addWidget(pesquisa, 0, 1);
    g->addWidget(nome, 0, 2);
    g->addWidget(todos, 1, 0, 1, 3);
    g->setColumnStretch(2, 1);
    return w;
}
}

WMapaEnc::WMapaEnc(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WMapaEnc"));
    setWindowTitle(QStringLiteral("Mapa de Encomendas de Stocks"));
    setMoldura(Moldura::Fixa);
    auto* v = new QVBoxLayout(this);

    auto* sf = new QWidget(this);
    Fornecedor = campoCodigo(sf, QStringLiteral("Fornecedor"), 8);
    P_F = botao(QStringLiteral("P_F"), QStringLiteral("&F"), sf);
    FornecedorD = rotuloDescricao(sf, QStringLiteral("FornecedorD"), 40);
    TFornecedor = caixaMarca(sf, QStringLiteral("TFornecedor"), QStringLiteral("Todos os Fornecedores Existentes"));
    TFornecedor->setChecked(true);
    auto* fornecedores = moldura(QStringLiteral("Selecção de Fornecedor"), criterio(sf, Fornecedor, P_F, FornecedorD, TFornecedor), this);
    v->addWidget(fornecedores);

    auto* sp = new QWidget(this);
    PProduto = campoCodigo(sp, QStringLiteral("PProduto"), 15);
    P2 = botao(QStringLiteral("P2"), QStringLiteral("&P"), sp);
    DProduto = rotuloDescricao(sp, QStringLiteral("DProduto"), 40);
    TProduto = caixaMarca(sp, QStringLiteral("TProduto"), QStringLiteral("Todos os Produtos Existentes"));
    TProduto->setChecked(true);
    v->addWidget(moldura(QStringLiteral("Selecção de Produtos"), criterio(sp, PProduto, P2, DProduto, TProduto), this));
    setSemSeleccao(Fornecedor);
    setSemSeleccao(PProduto);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setUniformRowHeights(true);
    ListView1->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("A Encomendar")});
    ListView1->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    const int c = ListView1->fontMetrics().averageCharWidth();
    ListView1->setColumnWidth(0, c * 18);
    ListView1->setColumnWidth(1, c * 42);
    cabecalhosInteiros(ListView1, {amostraProduto()});
    ListView1->setMinimumSize(c * 80, c * 30);
    v->addWidget(ListView1, 1);

    Bar = new QProgressBar(this);
    Bar->setObjectName(QStringLiteral("Bar"));
    Bar->hide();
    v->addWidget(Bar);

    auto* pe = new QHBoxLayout;
    Processar = botao(QStringLiteral("Processar"), QStringLiteral("&Processar"), this);
    setTag(Processar, QStringLiteral("1"));
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar ( &5 )"), this);
    pe->addWidget(Processar);
    pe->addWidget(Imprimir);
    pe->addStretch();
    pe->addWidget(Fechar);
    v->addLayout(pe);

    setTabOrder(Fornecedor, PProduto);
    setTabOrder(PProduto, Processar);
    setTabOrder(Processar, Imprimir);
    setTabOrder(Imprimir, Fechar);

    OpcoesCampo fornecedor;
    fornecedor.desmarca = TFornecedor;
    fornecedor.larguraPesquisa = 8;
    ligaCodigo(Fornecedor, FornecedorD, P_F, TipoCodigo::Fornecedor, fornecedor);
    OpcoesCampo produto;
    produto.falta = Falta::SoMensagem;
    produto.desmarca = TProduto;
    produto.tituloNome = QStringLiteral("Nome do Produto");
    ligaCodigo(PProduto, DProduto, P2, TipoCodigo::Produto, produto);
    navega();

    ligaBotao(Processar, [this] { processa(); });
    ligaBotao(Imprimir, [this] { ImprimeMapaEnc(linhas(), Fornecedor->text(), FornecedorD->text()); });
    connect(Fechar, &QPushButton::clicked, this, &QWidget::close);
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this] { retiraLinha(); });
    setFixedSize(sizeHint());
}

void WMapaEnc::mostrada() { Fornecedor->setFocus(Qt::OtherFocusReason); }

SelecaoEncomendas WMapaEnc::selecao() const
{
    SelecaoEncomendas s;
    s.todosFornecedores = TFornecedor->isChecked();
    s.fornecedor = Fornecedor->text();
    s.todosProdutos = TProduto->isChecked();
    s.produto = PProduto->text();
    return s;
}

QList<LinhaEncomenda> WMapaEnc::linhas() const { return m_linhas; }

void WMapaEnc::processa()
{
    ListView1->clear();
    m_linhas.clear();
    QList<LinhaEncomenda> lidas;
    bool ocupado = false;
    Espacamento ritmo;
    int visitados = 0;
    const bool ok = tenta([&] {
        lidas = propostaEncomendas(selecao(), [&](int feitos, int total) {
            if (!ocupado) {
                Bar->setRange(0, total);
                Bar->show();
                QGuiApplication::setOverrideCursor(Qt::WaitCursor);
                ocupado = true;
            }
            // the bar is set at the pace of every job's progress while the
            // scan runs (the style is asked for each value set), and to the
            // last product read when it ends
            visitados = feitos;
            if (feitos < total && !ritmo.vez())
                return;
            Bar->setValue(feitos);
        });
    });
    if (ocupado) {
        Bar->setValue(visitados);
        Bar->hide();
        QGuiApplication::restoreOverrideCursor();
    }
    if (!ok)
        return;
    m_linhas = lidas;
    QList<QTreeWidgetItem*> itens;
    itens.reserve(m_linhas.size());
    for (const LinhaEncomenda& l : m_linhas)
        itens << new ItemEncomenda(l);
    ListView1->addTopLevelItems(itens);
}

void WMapaEnc::retiraLinha()
{
    QTreeWidgetItem* i = ListView1->currentItem();
    if (!i)
        return;
    const int n = ListView1->indexOfTopLevelItem(i);
    if (n < 0)
        return;
    delete ListView1->takeTopLevelItem(n);
    m_linhas.removeAt(n);
}

}
