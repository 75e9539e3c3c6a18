/*
 * Holds three dialogs that add lines to the record whose number they are given. The first lists
 * the groups and opens the second on the chosen one; the second shows that group's products with
 * their stock and adds one of them; the third adds the contents of a whole configuration. The last
 * two keep the number as the text of a hidden label and turn it back into an integer when they
 * write. Reading and writing run inside tenta, and accept() follows only a finished addition, so a
 * failure leaves the dialog open.
 */
#include "frames/WLinhas.h"

#include "common/Formatos.h"

#include "common/Alert.h"
#include "common/Arredondamento.h"
#include "common/Controlos.h"
#include "frames/Dialogo.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/Numeros.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "platform/Sql.h"
#include "stock/Stock.h"
#include "common/GrelhaPaginada.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Molduras {

namespace {
// Makes a label that only carries a value under an object name. The explicit hide() keeps it out
// of sight when the dialog is shown, which would otherwise show its children too.
QLabel* escondida(const QString& nome, const QString& texto, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    l->hide();
    return l;
}

// A stock as the labels show it: in the program's form, to the centimetre.
QString texto(Currency c) { return FiguraGrelha(c, 2); }

// Gives the current row, or -1 when there is none or when the view has no selection model yet.
// Callers must test for a negative row before using it as an index.
int linhaActual(QAbstractItemView* v)
{
    const QModelIndex i = v->selectionModel() ? v->selectionModel()->currentIndex() : QModelIndex();
    return i.isValid() ? i.row() : -1;
}
}

// --------------------------------------------------------------------------

WGrupoMold::WGrupoMold(qint64 numero, QWidget* parent) : QDialog(parent), m_numero(numero)
{
    dialogoFixo(this, QStringLiteral("WGrupoMold"), QStringLiteral("Grupos de Molduras"));
    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    m_grupos = new PaginaModel(this);
    m_grupos->setCabecalhos({QStringLiteral("Codigo"), QStringLiteral("Descricao")});
    DBGrid1->setModel(m_grupos);
    ligaListaPaginada(DBGrid1, m_grupos);
    // A failed reading does not stop the construction: the grid is just empty, and selecionar then
    // finds no row to open. The list comes in pages, so it needs a fixed order, or rows could move
    // between one page and the next.
    tenta([this] {
        m_grupos->define(QStringLiteral("select Codigo, Descricao from TabProMold"), {},
                         QStringLiteral("order by %1").arg(Sql::idLinha()));
    });
    ajustaColunas(DBGrid1, {QStringLiteral("Codigo"), QString(50, QLatin1Char('N'))});
    if (m_grupos->rowCount() > 0)
        mostraLinha(DBGrid1, 0);
    Selecionar = botao(QStringLiteral("Selecionar"), QStringLiteral("&Selecionar"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);
    auto* v = new QVBoxLayout(this);
    // a fixed border: the size the desktop gives it at first is the one it keeps
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(DBGrid1, 1);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Selecionar);
    h->addWidget(Cancelar);
    v->addLayout(h);
    connect(Selecionar, &QPushButton::clicked, this, &WGrupoMold::selecionar);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Enter anywhere opens the group
    DBGrid1->installEventFilter(this);
    // The dialog filters its own events as well as the grid's. A key in the grid is caught before
    // the view uses it, and one that reaches the dialog before QDialog presses its default button.
    installEventFilter(this);
}

// Takes both the main Enter key and the keypad's. Returning true ends the key press here; let
// through, it could travel from the grid up to the dialog and open the group a second time.
bool WGrupoMold::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            selecionar();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void WGrupoMold::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Opens the chosen group and waits for it to close. The result of exec() is not looked at and this
// dialog stays open, so products from several groups can be added one after another.
void WGrupoMold::selecionar()
{
    const int r = linhaActual(DBGrid1);
    // no group: nothing to open
    if (r < 0)
        return;
    WGrupoLin lin(m_grupos->texto(r, 0), m_grupos->texto(r, 1), m_numero, this);
    lin.exec();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// --------------------------------------------------------------------------

WGrupoLin::WGrupoLin(const QString& grupo, const QString& descricao, qint64 numero, QWidget* parent) : QDialog(parent)
{
    dialogoFixo(this, QStringLiteral("WGrupoLin"), QStringLiteral("Conteudo de Grupos"));
    MTabela = escondida(QStringLiteral("MTabela"), grupo, this);
    MTabelaD = escondida(QStringLiteral("MTabelaD"), descricao, this);
    NumMold = escondida(QStringLiteral("NumMold"), QString::number(numero), this);
    Label1 = new QLabel(descricao, this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setStyleSheet(QStringLiteral("color: red"));
    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    Existe = new QLabel(texto({}), this);
    Existe->setObjectName(QStringLiteral("Existe"));
    lblPendente = new QLabel(texto({}), this);
    lblPendente->setObjectName(QStringLiteral("lblPendente"));
    for (QLabel* l : {Existe, lblPendente})
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Obs = new QLineEdit(this);
    Obs->setObjectName(QStringLiteral("Obs"));
    const auto medida = [this](const QString& nome) {
        auto* v = new Valor(this);
        v->setObjectName(nome);
        v->setComprimento(5);
        v->setDecimais(2);
        return v;
    };
    CompArea = medida(QStringLiteral("CompArea"));
    LargArea = medida(QStringLiteral("LargArea"));
    Selecionar = botao(QStringLiteral("Selecionar"), QStringLiteral("&Selecionar"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);

    // The failure is only remembered here, since a constructor cannot refuse to open; exec() acts
    // on it. m_produtos is the picture of the products at the opening, from which selecionar later
    // takes prices and flags.
    m_falhou = !tenta([&] {
        m_produtos = ProdutosMoldura();
        m_linhas = linhasGrupo(grupo);
    });
    auto* modelo = new QStandardItemModel(0, 2, this);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Produto"), QStringLiteral("Descricao")});
    // Row n of the grid is entry n of m_linhas. mostraStock and selecionar index the list directly
    // by grid row, so sorting or filtering the grid alone would make them use the wrong product.
    for (const LinhaGrupo& l : m_linhas)
        modelo->appendRow({new QStandardItem(l.produto), new QStandardItem(l.descricao)});
    DBGrid1->setModel(modelo);
    ajustaColunas(DBGrid1, {QString(15, QLatin1Char('0')), QString(30, QLatin1Char('N'))});
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { mostraStock(i.row()); });

    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(Label1);
    v->addWidget(DBGrid1, 1);
    auto* stock = new QHBoxLayout;
    stock->addWidget(moldura(QStringLiteral("Existência Real"), Existe, this));
    stock->addWidget(moldura(QStringLiteral("Existencia Virtual"), lblPendente, this));
    v->addLayout(stock);
    v->addWidget(moldura(QStringLiteral("Observações Expecíficas"), Obs, this));
    auto* medidas = new QHBoxLayout;
    auto* lc = new QLabel(QStringLiteral("Comprim:"), this);
    lc->setBuddy(CompArea);
    auto* ll = new QLabel(QStringLiteral("Largura:"), this);
    ll->setBuddy(LargArea);
    medidas->addWidget(lc);
    medidas->addWidget(CompArea);
    medidas->addWidget(ll);
    medidas->addWidget(LargArea);
    medidas->addStretch();
    medidas->addWidget(Selecionar);
    medidas->addWidget(Cancelar);
    v->addLayout(medidas);
    for (QWidget* w : {static_cast<QWidget*>(Obs), static_cast<QWidget*>(CompArea), static_cast<QWidget*>(LargArea),
                       static_cast<QWidget*>(Selecionar)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);
    connect(Selecionar, &QPushButton::clicked, this, &WGrupoLin::selecionar);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the connection above, so that the row change it brings reaches mostraStock and
    // the first product's stock is shown at the opening.
    if (!m_linhas.isEmpty())
        mostraLinha(DBGrid1, 0);
}

// Screens the two cases with nothing to choose from and returns Rejected without showing the
// window, so the caller needs no test of its own.
int WGrupoLin::exec()
{
    // unread, the group is not said to be empty
    if (m_falhou)
        return QDialog::Rejected;
    if (m_linhas.isEmpty()) {
        MsgBox(QStringLiteral("Este Grupo Não Tem Produtos Inseridos !"));
        return QDialog::Rejected;
    }
    CentraForm(this);
    return QDialog::exec();
}

// Shows the stock of one product. Both figures are obtained before either label is written, so if
// the second fails both stay blank. m_pendente is reset first: selecionar compares it with the
// measures, and the previous product's figure must not remain there. A cleared selection arrives
// as row -1 and is ignored.
void WGrupoLin::mostraStock(int linha)
{
    if (linha < 0 || linha >= m_linhas.size())
        return;
    const QString produto = m_linhas[linha].produto;
    // A figure that cannot be read is told and shows blank: never a stock
    // of 0 for a product whose stock is not known.
    Existe->clear();
    lblPendente->clear();
    m_pendente = Currency();
    tenta([&] {
        const QString existe = texto(Arredonda(Currency::fromDouble(StockProduto(produto, QString())), 4));
        m_pendente = ExistenciaVirtual(produto);
        Existe->setText(existe);
        lblPendente->setText(texto(m_pendente));
    });
}

// Adds the current product to the order. A shortage asks whether to go on, a product no longer
// listed ends the matter, and a stock of zero or less only brings a message before the line is
// added.
void WGrupoLin::selecionar()
{
    const int r = linhaActual(DBGrid1);
    if (r < 0)
        return;
    const LinhaGrupo linha = m_linhas[r];
    // Compares the virtual stock that mostraStock left in m_pendente with the two measures. The
    // measures serve this test only; the call that adds the line does not receive them.
    if (FaltaMaterial(m_pendente, CompArea->valor(), LargArea->valor())) {
        MsgBox(QStringLiteral("Atenção que não existe material para efectuar o serviço!"), {}, Icone::Aviso);
        if (Pergunta(QStringLiteral("Não existe material para efectuar o serviço"), QStringLiteral("Continuar?"),
                     QStringLiteral("Continuar"))
            != 1)
            return;
    }
    // still a frame product that is not composite (it may have changed since the
    // window opened); its prices and flags as they were read at the opening
    QList<ProdutoMoldura> agora;
    if (!tenta([&] { agora = ProdutosMoldura(); }))
        return;
    const auto procura = [&](const QList<ProdutoMoldura>& ps) {
        return std::find_if(ps.cbegin(), ps.cend(), [&](const ProdutoMoldura& x) { return x.codigo == linha.produto; });
    };
    auto p = procura(m_produtos);
    // The fresh list decides only whether the product is still there; `p` keeps pointing into the
    // list read at the opening.
    if (procura(agora) == agora.cend()) {
        MsgBox(QStringLiteral("Este Produto Foi Eliminado do Ficheiro de Produtos"));
        return;
    }
    // A product found now but not at the opening has no earlier entry, so the fresh one is used.
    // This also ensures that *p below refers to a real element.
    if (p == m_produtos.cend())
        p = procura(agora);
    double stock = 0;
    if (!tenta([&] { stock = StockProduto(linha.produto, QString()); }))
        return;
    if (stock <= 0)
        MsgBox(QStringLiteral("Esta Encomenda aguarda material do Fornecedor"));
    if (!tenta([&] { AdicionaLinhaGrupo(NumMold->text().toLongLong(), linha, *p, Obs->text()); }))
        return;
    accept();
}

// --------------------------------------------------------------------------

WMoldDiv::WMoldDiv(qint64 numero, QWidget* parent) : QDialog(parent)
{
    dialogoFixo(this, QStringLiteral("WMoldDiv"), QStringLiteral("Lançamento de Diversos"));
    NumMold = escondida(QStringLiteral("NumMold"), QString::number(numero), this);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("T.Calc.")});
    LinhaInteira(ListView1);
    cabecalhosInteiros(ListView1);
    // a configuration's name takes the room the list has
    colunaOcupaORestante(ListView1, 1);
    QList<Configuracao> todas;
    // If the configurations cannot be read the list stays empty, and selecionar then has no item
    // to work on.
    tenta([&] { todas = configuracoes(); });
    for (const Configuracao& c : todas)
        new QTreeWidgetItem(ListView1, {c.codigo, c.descricao, QString()});
    // Makes the first configuration current, so that Selecionar has something to act on from the
    // start.
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
    Selecionar = botao(QStringLiteral("Selecionar"), QStringLiteral("&Selecionar"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar ( &5 )"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(ListView1, 1);
    auto* h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Selecionar);
    h->addWidget(Fechar);
    v->addLayout(h);
    connect(Selecionar, &QPushButton::clicked, this, &WMoldDiv::selecionar);
    connect(Fechar, &QPushButton::clicked, this, &QDialog::reject);
    setTag(Selecionar, QStringLiteral("1"));
    NavegaCampos(this);
}

// Adds the products of the current configuration, found by the code in column 0. Two outcomes are
// kept apart: a failed call, after which it just returns, and a call that worked but left `feita`
// false, which is told as a configuration without products. Either way the dialog stays open for
// another choice.
void WMoldDiv::selecionar()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    // no configuration: nothing to add
    if (!item)
        return;
    bool feita = false;
    if (!tenta([&] { feita = AdicionaLinhaConfiguracao(NumMold->text().toLongLong(), item->text(0)); }))
        return;
    if (!feita) {
        MsgBox(QStringLiteral("Este Codigo de Diversos não contém Produtos!\nImpossivel Lançar."));
        return;
    }
    accept();
}

}
