/*
 * Proposes supplier orders: a scan fills a list, the user strikes out lines, and what is left is
 * printed. processa() passes selecao() to propostaEncomendas() and gives the result to
 * ModeloEncomendas, which holds the lines. The tree view draws from that model, retiraLinha()
 * removes from it and linhas() copies it for ImprimeMapaEnc(), so the print works on the same
 * lines as the screen. A failed scan ends in tenta(), with the hourglass and the bar already put
 * away.
 */
#include "reports/stock/WMapaEnc.h"

#include "common/Ampulheta.h"
#include "common/Controlos.h"
#include "common/Larguras.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "reports/stock/ImprimeEncomendas.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeView>
#include <QVBoxLayout>

namespace RelStock {

using RelParceiros::TipoCodigo;

// The list's lines: the code, the name and the quantity as text,
// right-aligned. A scan's lines come in at once, and the list asks only for
// the lines it shows, so the list of a large shop fills with no item made
// for each line.
class ModeloEncomendas : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    const QList<LinhaEncomenda>& linhas() const { return m_linhas; }
    // Replaces the whole list. The change must lie between beginResetModel() and endResetModel(),
    // so that the view drops its old indexes, the current row among them, and reads the row count
    // again.
    void define(QList<LinhaEncomenda> linhas)
    {
        beginResetModel();
        m_linhas = std::move(linhas);
        endResetModel();
    }
    // linha must be an existing row. beginRemoveRows() takes the first and last row inclusive,
    // hence the same number twice for one line, and must be called before the list shrinks.
    void retira(int linha)
    {
        beginRemoveRows({}, linha, linha);
        m_linhas.removeAt(linha);
        endRemoveRows();
    }

    // A valid parent asks for the children of a line; the list is flat and answers 0, or the tree
    // view would find the whole list again under each line.
    int rowCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : int(m_linhas.size()); }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& i, int papel) const override
    {
        if (!i.isValid() || i.row() >= m_linhas.size())
            return {};
        if (papel == Qt::TextAlignmentRole)
            return alinhamento(i.column());
        if (papel != Qt::DisplayRole)
            return {};
        const LinhaEncomenda& l = m_linhas[i.row()];
        // Column 2 is served by the default branch, so a column added to columnCount() needs a
        // case of its own or it would repeat the quantity. The limit of 2 and the titles in
        // headerData() have to grow with it.
        switch (i.column()) {
        case 0:
            return l.codigo;
        case 1:
            return l.nome;
        default:
            return textoQuantidade(l.quantidade);
        }
    }
    QVariant headerData(int seccao, Qt::Orientation o, int papel) const override
    {
        static const char* const titulos[] = {"Codigo", "Descrição", "A Encomendar"};
        if (o != Qt::Horizontal || seccao < 0 || seccao > 2)
            return {};
        if (papel == Qt::DisplayRole)
            return QString::fromUtf8(titulos[seccao]);
        if (papel == Qt::TextAlignmentRole)
            return alinhamento(seccao);
        return {};
    }

private:
    static QVariant alinhamento(int coluna)
    {
        // Only the quantity column has an answer; an invalid QVariant leaves the others to the
        // view's default alignment.
        return coluna == 2 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    }
    QList<LinhaEncomenda> m_linhas;
};

namespace {
// A criteria frame: the code field, its lookup button and name, the Todos box under them.
QWidget* criterio(QWidget* pai, QLineEdit* campo, QPushButton* pesquisa, QLabel* nome, QCheckBox* todos)
{
    // The widgets arrive with another parent; adding them to the grid of w makes w their parent,
    // so they move with it into the frame.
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

    m_modelo = new ModeloEncomendas(this);
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setUniformRowHeights(true);
    // The model comes before the widths: until it is set the header has no sections and
    // setColumnWidth() would have no effect.
    ListView1->setModel(m_modelo);
    // Sizes follow the font: with an average character of 7 pixels the code column gets 126, the
    // name 294, and the list at least 560 by 210.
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
    // Prints the lines now in the model with no new scan, so those struck out by a double click
    // are absent.
    ligaBotao(Imprimir, [this] { ImprimeMapaEnc(linhas(), Fornecedor->text(), FornecedorD->text()); });
    connect(Fechar, &QPushButton::clicked, this, &QWidget::close);
    connect(ListView1, &QAbstractItemView::doubleClicked, this, [this] { retiraLinha(); });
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

QList<LinhaEncomenda> WMapaEnc::linhas() const { return m_modelo->linhas(); }

void WMapaEnc::processa()
{
    // Emptied before the scan, so a failed run leaves an empty list and not the lines of an
    // earlier selection.
    m_modelo->define({});
    QList<LinhaEncomenda> lidas;
    const bool ok = tenta([&] {
        // the hourglass from the start (the first product comes once the
        // stocks are summed: on the files, all of them before the first),
        // the bar from the first product; both gone before a failure is told
        Ampulheta ampulheta;
        bool mostrada = false;
        int visitados = 0;
        // Declared after ampulheta and so destroyed before it, also when an exception unwinds the
        // lambda. If no product was reported, the bar was not shown and is left alone.
        const auto esconde = qScopeGuard([&] {
            if (!mostrada)
                return;
            Bar->setValue(visitados);
            Bar->hide();
        });
        Espacamento ritmo;
        lidas = propostaEncomendas(selecao(), [&](int feitos, int total) {
            if (!mostrada) {
                Bar->setRange(0, total);
                Bar->show();
                mostrada = true;
            }
            // the bar is set at the pace of every job's progress while the
            // scan runs (the style is asked for each value set), and to the
            // last product read when it ends
            visitados = feitos;
            // The last product gets through whatever the pace: at 120 of 500 the bar moves only if
            // ritmo.vez() agrees, while at 500 the first test is false and vez() is not asked.
            // visitados is stored before this return, so the guard can set the true count even
            // after a skipped step.
            if (feitos < total && !ritmo.vez())
                return;
            Bar->setValue(feitos);
        });
    });
    if (ok)
        m_modelo->define(std::move(lidas));
}

void WMapaEnc::retiraLinha()
{
    // With no current row, as in an empty list, nothing happens. The line leaves only the model,
    // so another scan can bring it back.
    const QModelIndex i = ListView1->currentIndex();
    if (i.isValid())
        m_modelo->retira(i.row());
}

}
