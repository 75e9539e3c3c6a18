/*
 * Keeps a window for a table of product promotions: a grid of the rows, entry fields for the
 * current one, and buttons that drive the edit cycle. m_dados holds the rows and the current
 * position; the grid model, the fields and m_ciclo all work from it. Choosing a grid row moves
 * that position and refills the fields. A save or a deletion that succeeds reads the table again,
 * while a cancel goes back to the position kept in m_anterior. The product code is checked against
 * the products whenever it is shown or left, which also fills in the name.
 */
#include "products/WPromocoes.h"

#include "common/Codigos.h"
#include "common/EDatas.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "janelas/JanelaTabela.h"
#include "janelas/LimiteTexto.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"
#include "products/GrelhasProdutos.h"
#include "products/Produto.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using Produtos::botao;
using Produtos::grelhaLeitura;

namespace {
// Column names shared by the grid, the filling of the fields and the map given to the save, so a
// changed name has to stay the name of the table's column.
const QString CampoProduto = QStringLiteral("produto");
const QString CampoDataIni = QStringLiteral("dataini");
const QString CampoDataFim = QStringLiteral("datafim");
const QString CampoPreco = QStringLiteral("preco");
const QString CampoDesconto = QStringLiteral("desconto");

// Takes controls that already exist, moves them into a titled frame and lays them out left to
// right in list order. The frame becomes their parent, so it also deletes them.
QGroupBox* moldura(const QString& titulo, const QList<QWidget*>& conteudo, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* l = new QHBoxLayout(g);
    for (QWidget* w : conteudo) {
        w->setParent(g);
        l->addWidget(w);
    }
    return g;
}

CicloEdicao::Regras regras()
{
    CicloEdicao::Regras r;
    // a save the database refuses is reported and the promotion stays in edit
    r.falhaGravacao = FalhaGravacao::Para;
    // a record that cannot be read again is not put into edit
    r.alterarParaNaFalha = true;
    return r;
}

// Holds the one open window. Being a QPointer, it turns null by itself when the window is deleted,
// and abre() then builds a new one instead of using a dead pointer.
QPointer<WPromocoes>& aberta()
{
    static QPointer<WPromocoes> janela;
    return janela;
}
}

WPromocoes* WPromocoes::abre()
{
    QPointer<WPromocoes>& j = aberta();
    if (!j) {
        // a window of its own, owned by the main window so that it goes with it
        j = new WPromocoes(QApplication::activeWindow());
        // Given a parent, the widget would be drawn inside it without this flag. It has to come
        // before show(), because changing the flags hides a widget.
        j->setWindowFlags(Qt::Window);
        j->setAttribute(Qt::WA_DeleteOnClose);
    }
    j->show();
    j->raise();
    j->activateWindow();
    return j;
}

// The controls and the grid model must exist before the first read, since releTabela() refreshes
// the model and writes to the fields.
WPromocoes::WPromocoes(QWidget* parent) : SubJanela(parent), m_ciclo(m_dados, regras())
{
    constroi();
    releTabela();
}

void WPromocoes::constroi()
{
    setObjectName(QStringLiteral("WPromocoes"));
    setWindowTitle(QStringLiteral("Promoções para Clientes Cartão"));
    setLugar(Lugar::Livre);
    setActivacao(Activacao::ACadaEAgora);

    DataIni = new EDatas(this);
    DataIni->setObjectName(QStringLiteral("DataIni"));
    DataFim = new EDatas(this);
    DataFim->setObjectName(QStringLiteral("DataFim"));
    Preco = new Valor(this);
    Preco->setObjectName(QStringLiteral("Preco"));
    Preco->setDecimais(2);
    Desconto = new Valor(this);
    Desconto->setObjectName(QStringLiteral("Desconto"));
    Desconto->setDecimais(0);
    Desconto->setSeparador(QString());
    auto* percentagem = new QLabel(QStringLiteral("%"), this);
    ProIni = new QLineEdit(this);
    ProIni->setObjectName(QStringLiteral("ProIni"));
    Tabelas::limitaDigitacao(ProIni, Produtos::LarguraCodigo);
    ProIni->installEventFilter(this);
    P1 = botao(QStringLiteral("P1"), QStringLiteral("&1"), this);
    DProIni = new QLineEdit(this);
    DProIni->setObjectName(QStringLiteral("DProIni"));
    DProIni->setReadOnly(true);
    // QLineEdit cuts longer text, so a name of 60 characters shows its first 50. This affects only
    // what is displayed.
    DProIni->setMaxLength(50);
    DProIni->setFocusPolicy(Qt::NoFocus);

    Aceitar = botao(QStringLiteral("Aceitar"), QStringLiteral("Acei&tar"), this);
    Novo = botao(QStringLiteral("Novo"), QStringLiteral("&Novo"), this);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), this);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("&Eliminar"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("&Fechar"), this);

    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), this);
    // the stored texts, the price as an amount
    m_modelo = new Tabelas::ModeloLinhas(&m_dados,
                                         {{QStringLiteral("Data Ini"), CampoDataIni, QStringLiteral("0000-00-00")},
                                          {QStringLiteral("Data Fim"), CampoDataFim, QStringLiteral("0000-00-00")},
                                          {QStringLiteral("Produto"), CampoProduto, amostraProduto()},
                                          {QStringLiteral("Preco"), CampoPreco, amostraMontante(), 2},
                                          {QStringLiteral("Desconto"), CampoDesconto,
                                           amostraFormato(QStringLiteral("000.00")), 2}},
                                         this);
    DBGrid1->setModel(m_modelo);
    DBGrid1->setMinimumSize(520, 220);
    // Widths are fitted to the sample texts, not to the rows, which are not read until
    // releTabela().
    ajustaColunas(DBGrid1, m_modelo->amostras());
    // Must follow setModel(), which gives the view a new selection model; a connection made
    // earlier would be to the old one. The grid's row number is used directly as the position in
    // m_dados, so both must keep the same order. Changes made by mostraGrelha() itself, or
    // arriving during an edit, are ignored, otherwise they would refill the fields over what is
    // being typed.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                if (m_aMostrar || !actual.isValid() || estado() != Estado::Consulta)
                    return;
                m_dados.posiciona(actual.row());
                mostraActual();
            });

    auto* v = new QVBoxLayout(this);
    // The window always takes the size its layout asks for and cannot be resized, so the grid's
    // minimum size above helps decide how large it is.
    v->setSizeConstraint(QLayout::SetFixedSize);
    auto* linha1 = new QHBoxLayout;
    linha1->addWidget(moldura(QStringLiteral("Data Ini"), {DataIni}, this));
    linha1->addWidget(moldura(QStringLiteral("Data Fim"), {DataFim}, this));
    linha1->addWidget(moldura(QStringLiteral("Preço"), {Preco}, this));
    linha1->addWidget(moldura(QStringLiteral("Desconto"), {Desconto, percentagem}, this));
    v->addLayout(linha1);
    v->addWidget(moldura(QStringLiteral("Produto"), {ProIni, P1, DProIni}, this));
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Novo, Alterar, Aceitar, Eliminar, Cancelar, Fechar})
        botoes->addWidget(b);
    v->addLayout(botoes);
    v->addWidget(DBGrid1);

    const QList<QWidget*> tab = {DataIni, DataFim, Preco, Desconto, ProIni, Aceitar,
                                 Novo,    Alterar, Eliminar, Cancelar, Fechar, P1, DBGrid1};
    // Links each control to the one before it: 13 controls give 12 links. P1 comes near the end,
    // although it stands beside ProIni on screen.
    for (int i = 1; i < tab.size(); ++i)
        setTabOrder(tab[i - 1], tab[i]);
    for (QWidget* w : {static_cast<QWidget*>(DataIni), static_cast<QWidget*>(DataFim), static_cast<QWidget*>(Preco),
                       static_cast<QWidget*>(Desconto), static_cast<QWidget*>(ProIni), static_cast<QWidget*>(Aceitar)})
        setTag(w, QStringLiteral("1"));

    connect(Novo, &QPushButton::clicked, this, &WPromocoes::novo);
    connect(Alterar, &QPushButton::clicked, this, &WPromocoes::alterar);
    connect(Aceitar, &QPushButton::clicked, this, &WPromocoes::aceitar);
    connect(Cancelar, &QPushButton::clicked, this, &WPromocoes::cancelar);
    connect(Eliminar, &QPushButton::clicked, this, &WPromocoes::eliminar);
    connect(P1, &QPushButton::clicked, this, &WPromocoes::pesquisaProduto);
    connect(Fechar, &QPushButton::clicked, this, [this] { fecha(); });

    NavegaCampos(this);
    // Registered last because espelha() uses the buttons, the fields and the grid, which must all
    // exist by the time the cycle calls it.
    m_ciclo.espelha([this](Estado e) { espelha(e); });
}

// Leaving the product code triggers the check. The event is still passed on, so the field does its
// own focus handling.
bool WPromocoes::eventFilter(QObject* o, QEvent* e)
{
    if (o == ProIni && e->type() == QEvent::FocusOut)
        verificaProduto();
    return SubJanela::eventFilter(o, e);
}

// The focus moves to the grid only while browsing. During an edit the grid is disabled and the
// focus stays where it was.
void WPromocoes::activada()
{
    verificaProduto();
    if (DBGrid1->isEnabled())
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Any state other than Consulta counts as editing. The grid, Novo, Alterar, Eliminar and Fechar
// are enabled exactly when Aceitar and Cancelar are not, so an edit can be left through these
// buttons only by saving or cancelling.
void WPromocoes::espelha(Estado e)
{
    const bool edicao = e != Estado::Consulta;
    for (QWidget* w : std::initializer_list<QWidget*>{DataIni, DataFim, Preco, Desconto, P1})
        w->setEnabled(edicao);
    DBGrid1->setEnabled(!edicao);
    for (QPushButton* b : {Novo, Alterar, Eliminar, Fechar})
        b->setEnabled(!edicao);
    Aceitar->setEnabled(edicao);
    Cancelar->setEnabled(edicao);
}

// The model must be told of the new rows before mostraActual() selects one of them. A failed read
// does not stop these steps: grid and fields are redrawn from what m_dados then holds.
void WPromocoes::releTabela()
{
    tenta([this] { m_dados.carrega(); });
    m_modelo->relido();
    mostraActual();
}

// Selecting the row fires the grid's currentRowChanged. The flag makes that handler return at
// once; without it, mostraActual() would be entered again from within itself.
void WPromocoes::mostraGrelha()
{
    m_aMostrar = true;
    Produtos::mostraLinha(DBGrid1, m_dados.actual());
    m_aMostrar = false;
}

void WPromocoes::limpaCampos()
{
    DataIni->setConteudo(QString());
    DataFim->setConteudo(QString());
    Preco->setValor(Currency());
    Desconto->setValor(Currency());
    ProIni->clear();
    DProIni->clear();
}

void WPromocoes::mostraActual()
{
    mostraGrelha();
    const Tabelas::Linha* l = m_dados.linhaActual();
    if (!l) {
        // no promotion left: nothing to show
        limpaCampos();
        return;
    }
    // a field without a value leaves its control as it was
    const QVariant ini = l->valor(CampoDataIni);
    if (!ini.isNull())
        DataIni->setConteudo(FormataData(ini.toString()));
    const QVariant fim = l->valor(CampoDataFim);
    if (!fim.isNull())
        DataFim->setConteudo(FormataData(fim.toString()));
    const QVariant preco = l->valor(CampoPreco);
    if (!preco.isNull())
        Preco->setValor(Currency::fromDb(preco));
    const QVariant desconto = l->valor(CampoDesconto);
    if (!desconto.isNull())
        Desconto->setValor(Currency::fromDb(desconto));
    const QVariant produto = l->valor(CampoProduto);
    if (!produto.isNull())
        ProIni->setText(produto.toString());
    // The row holds only the code, so the name is looked up here each time a row is shown.
    verificaProduto();
}

// The look-up has three outcomes: a failed read leaves the field alone, an unknown code is
// reported and emptied, and a known one shows its name. The padded code is written back first, so
// aceitar() saves the same form that was looked up.
void WPromocoes::verificaProduto()
{
    if (ProIni->text().trimmed().isEmpty())
        return;
    const QString codigo = PreencheZeros(ProIni->text(), Produtos::LarguraCodigo);
    ProIni->setText(codigo);
    std::optional<QString> nome;
    // unread (told): not said to be missing; the check is left for the next
    // time the field is left
    if (!tenta([&] { nome = Produtos::nomeProduto(codigo); }))
        return;
    if (!nome) {
        MsgBox(QStringLiteral("Produto Inexistente !"));
        ProIni->clear();
        ProIni->setFocus(Qt::OtherFocusReason);
        return;
    }
    DProIni->setText(*nome);
}

void WPromocoes::pesquisaProduto()
{
    // a cancel leaves the product as it was
    PesquisaCodigo(ProIni, DProIni, 2, QStringLiteral("Pesquisa de Produtos"), {},
                   {QStringLiteral("codigo"), QStringLiteral("nome")},
                   {QStringLiteral("Codigo"), QStringLiteral("Descrição do Produto")}, {15, 50},
                   QStringLiteral("produto"));
    // With the focus back in the code field, leaving it runs verificaProduto() on the chosen
    // product.
    ProIni->setFocus(Qt::OtherFocusReason);
}

void WPromocoes::novo()
{
    // The position is kept before the cycle starts, so that cancelar() can return to this row.
    m_anterior = m_dados.actual();
    m_ciclo.novo();
    // the new promotion is entered over what the fields show
    DataIni->setFocus(Qt::OtherFocusReason);
}

void WPromocoes::alterar()
{
    if (m_dados.total() == 0)
        return;
    m_anterior = m_dados.actual();
    // The fields are refilled only when the cycle really entered the edit, so the user starts from
    // the row's values as m_dados now has them.
    if (m_ciclo.alterar())
        mostraActual();
    DataIni->setFocus(Qt::OtherFocusReason);
}

void WPromocoes::aceitar()
{
    // Tested before the cycle is touched: a refused pair leaves the edit open with everything
    // typed still in place.
    if (!Produtos::precoOuDesconto(Preco->valor(), Desconto->valor())) {
        MsgBox(Produtos::AvisoPrecoEDesconto);
        Preco->setFocus(Qt::OtherFocusReason);
        return;
    }
    QVariantMap campos;
    campos.insert(CampoDataIni, FormataDataBD(DataIni->Conteudo()));
    campos.insert(CampoDataFim, FormataDataBD(DataFim->Conteudo()));
    // When altering, the product is also sent as a field, so it can be changed. For a new
    // promotion it goes only as the first argument of gravar().
    if (estado() == Estado::Alterar)
        campos.insert(CampoProduto, ProIni->text());
    campos.insert(CampoPreco, Preco->valor().roundedHalfAway(2).toDb());
    campos.insert(CampoDesconto, Desconto->valor().roundedHalfAway(0).toDb());
    if (!CicloEdicao::terminou(m_ciclo.gravar(ProIni->text(), campos)))
        return;  // still editing, with what was typed
    releTabela();
    if (DBGrid1->isEnabled())
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

// If the cycle does not accept the cancel, nothing moves and the typed values stay.
void WPromocoes::cancelar()
{
    if (!m_ciclo.cancelar())
        return;
    m_dados.posiciona(m_anterior);
    mostraActual();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

void WPromocoes::eliminar()
{
    if (m_dados.total() == 0)
        return;
    // Both tests must pass before the table is read again: the cycle reports the deletion as done
    // and no failure was recorded. Otherwise the grid and the fields stay as they are.
    if (m_ciclo.eliminar({}) && m_ciclo.ultimaFalha() == 0)
        releTabela();
}
