/*
 * Drives the kit window from one row source, m_dados, whose current row is shared by the kit grid,
 * the entry fields and the composition list. Building comes first and reading second, because the
 * kits and the products are written straight into widgets. Moving in the kit grid, saving,
 * cancelling and deleting end in mostraActual, which copies the current row into the fields and
 * then lists its lines. Composition lines are stored and removed at once, outside the edit cycle,
 * so inserir and retirar first ask kitActual for a saved kit in browse and give up without one.
 */
#include "products/WKit.h"

#include "common/Larguras.h"
#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Historico.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "janelas/JanelaTabela.h"
#include "janelas/LimiteTexto.h"
#include "products/GrelhasProdutos.h"
#include "report/FormataValor.h"
#include "common/GrelhaPaginada.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

using Produtos::FiltroKit;
using Produtos::LarguraKit;

using Produtos::botao;
using Produtos::grelhaLeitura;

namespace {
// These names tie three places together: the grid's columns, the reads from the current row and
// the map given to gravar. The code is missing from that map because gravar takes it as an
// argument of its own.
const QString CampoCodigo = QStringLiteral("Codigo");
const QString CampoDescricao = QStringLiteral("Descricao");
const QString CampoPreco = QStringLiteral("Preco");

// The product grid's columns (the sale price is read, not shown).
enum ColunaProduto { ProCodigo, ProNome, ProPmc, ProPVenda };

// Preco, MPMC, MPVenda and QuantRef are all made here, so the quantity works to two places just as
// the amounts do. The parent passed in owns the box.
Valor* valor(const QString& nome, QWidget* pai)
{
    auto* v = new Valor(pai);
    v->setObjectName(nome);
    v->setDecimais(2);
    return v;
}

// aceitar and alterar depend on these two choices: aceitar keeps the typed fields when a save does
// not finish, and alterar fills the fields again only when the cycle answers true.
CicloEdicao::Regras regras()
{
    CicloEdicao::Regras r;
    // a kit the database refuses (a code already there) stays for correction
    r.falhaGravacao = FalhaGravacao::Para;
    // a record that cannot be read again is not put into edit
    r.alterarParaNaFalha = true;
    return r;
}
}

// m_ciclo is built over m_dados, so m_dados has to stay declared before it in the class: members
// are initialised in the order of their declaration. In the body, releKits and filtra write into
// the grids and filtra reads Text1, hence constroi goes first.
WKit::WKit(QWidget* parent) : SubJanela(parent), m_ciclo(m_dados, regras())
{
    constroi();
    releKits();
    filtra(FiltroKit::Iniciais);
}

// The two page builders fill in the control pointers as they run. The tab order, the tags and the
// connections below use those pointers, so they can only come after the addTab calls.
void WKit::constroi()
{
    setObjectName(QStringLiteral("WKit"));
    setWindowTitle(QStringLiteral("Composição de Kits"));
    setLugar(Lugar::Maximizada);
    setActivacao(Activacao::ACadaEAgora);

    Paginas = new QTabWidget(this);
    Paginas->setObjectName(QStringLiteral("SSTab1"));
    Paginas->addTab(constroiFicha(), QStringLiteral("Ficha Kit"));
    Paginas->addTab(constroiComposicao(), QStringLiteral("Composição do Kit"));
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), this);

    auto* v = new QVBoxLayout(this);
    v->addWidget(Paginas);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(Fechar);
    v->addLayout(baixo);

    // One Tab path runs across both pages and ends at Fechar. The pages were created without a
    // parent and got one from addTab; setTabOrder needs its widgets in the same window, which
    // holds from here on.
    const QList<QWidget*> tab = {Numero, Descricao, Preco, Aceitar, Novo, Alterar, Eliminar, Cancelar, DBGrid2,
                                 MPMC, QuantRef, Inserir, Retirar, Text1, PInicio, PQParte, Todos, DBGrid1,
                                 ListView2, Fechar};
    // Neighbours are linked in pairs, so the 20 controls give 19 links. A control inserted in the
    // list needs no other change here.
    for (int i = 1; i < tab.size(); ++i)
        setTabOrder(tab[i - 1], tab[i]);
    // The casts give the braced list a single element type. Left as QLineEdit, Valor and
    // QPushButton pointers, the list would have no common type to deduce and the loop would not
    // compile.
    for (QWidget* w : {static_cast<QWidget*>(Numero), static_cast<QWidget*>(Descricao), static_cast<QWidget*>(Preco),
                       static_cast<QWidget*>(Aceitar), static_cast<QWidget*>(MPMC), static_cast<QWidget*>(QuantRef),
                       static_cast<QWidget*>(Inserir)})
        setTag(w, QStringLiteral("1"));

    connect(Novo, &QPushButton::clicked, this, &WKit::novo);
    connect(Alterar, &QPushButton::clicked, this, &WKit::alterar);
    connect(Aceitar, &QPushButton::clicked, this, &WKit::aceitar);
    connect(Cancelar, &QPushButton::clicked, this, &WKit::cancelar);
    connect(Eliminar, &QPushButton::clicked, this, &WKit::eliminar);
    connect(Inserir, &QPushButton::clicked, this, &WKit::inserir);
    connect(Retirar, &QPushButton::clicked, this, &WKit::retirar);
    connect(PInicio, &QPushButton::clicked, this, [this] { filtra(FiltroKit::Inicio); });
    connect(PQParte, &QPushButton::clicked, this, [this] { filtra(FiltroKit::Parte); });
    connect(Todos, &QPushButton::clicked, this, [this] { filtra(FiltroKit::Todos); });
    connect(Fechar, &QPushButton::clicked, this, [this] { fecha(); });

    // Enter in the quantity adds the line
    NavegaCampos(this, [this](QWidget* focado, int tecla) {
        // The focus may rest on an editor inside the QuantRef box and not on the box itself, so a
        // descendant counts as the box.
        if (tecla == Qt::Key_Return && focado && (focado == QuantRef || QuantRef->isAncestorOf(focado))) {
            inserir();
            return true;
        }
        return false;
    });
    // Registered once both pages exist, because espelha enables and disables controls on each of
    // them.
    m_ciclo.espelha([this](Estado e) { espelha(e); });
}

// The page is returned without a parent and addTab takes it over. The model belongs to the window
// instead of the page, since the window keeps using it through m_modelo.
QWidget* WKit::constroiFicha()
{
    auto* p = new QWidget;
    DBGrid2 = grelhaLeitura(QStringLiteral("DBGrid2"), p);
    // The model works on m_dados through its address and holds no rows of its own to load here.
    // Whenever carrega has replaced the rows the model must be told with relido, as releKits does.
    m_modelo = new Tabelas::ModeloLinhas(&m_dados,
                                         {{QStringLiteral("Código"), CampoCodigo, QStringLiteral("NNN")},
                                          {QStringLiteral("Descrição"), CampoDescricao, amostraNome()},
                                          {QStringLiteral("Preço"), CampoPreco, amostraMontante(), 2}},
                                         this);
    DBGrid2->setModel(m_modelo);
    cabecalhosInteiros(DBGrid2, m_modelo->amostras());
    colunaOcupaORestante(DBGrid2, 1);
    // setModel gives the view a new selection model, so this connection has to follow it; made
    // earlier, it would listen to an object the view no longer uses.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                // Three cases are ignored: a selection made by mostraActual itself, which would
                // come back here; an invalid index, as when the grid is emptied; and a move during
                // an entry, which would overwrite what is being typed with another kit.
                if (m_aMostrar || !actual.isValid() || estado() != Estado::Consulta)
                    return;
                m_dados.posiciona(actual.row());
                mostraActual();
            });

    Numero = new QLineEdit(p);
    Numero->setObjectName(QStringLiteral("Numero"));
    Tabelas::limitaDigitacao(Numero, LarguraKit);
    setPreencheZeros(Numero, LarguraKit);
    Descricao = new QLineEdit(p);
    Descricao->setObjectName(QStringLiteral("Descricao"));
    Tabelas::limitaDigitacao(Descricao, 50);
    Preco = valor(QStringLiteral("Preco"), p);

    Novo = botao(QStringLiteral("Novo"), QStringLiteral("&Novo"), p);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), p);
    Aceitar = botao(QStringLiteral("Aceitar"), QStringLiteral("Acei&tar"), p);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("&Eliminar"), p);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), p);

    auto* v = new QVBoxLayout(p);
    v->addWidget(DBGrid2, 1);
    auto* campos = new QHBoxLayout;
    campos->addWidget(moldura(QStringLiteral("N.º Kit"), Numero, p), 1);
    campos->addWidget(moldura(QStringLiteral("Descrição do Kit"), Descricao, p), 5);
    campos->addWidget(moldura(QStringLiteral("Preço Kit"), Preco, p), 2);
    v->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Novo, Alterar, Aceitar, Eliminar, Cancelar})
        botoes->addWidget(b);
    v->addLayout(botoes);
    return p;
}

// Two lists work together here: ListView2 holds the stored lines of the current kit, DBGrid1 the
// products that can be added. Choosing a product fills the price boxes, and inserir then combines
// the row, the boxes and the quantity into a line.
QWidget* WKit::constroiComposicao()
{
    auto* p = new QWidget;
    Label1 = new QLabel(p);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListView2 = new QTreeWidget(p);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setRootIsDecorated(false);
    ListView2->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nome do Produto"), QStringLiteral("Quant"),
                                QStringLiteral("P.M.C."), QStringLiteral("P.Venda")});
    LinhaInteira(ListView2);
    // a quantity to two places and four whole ones, the amounts to two, at
    // the right of their columns; the name takes the room left
    for (int c = 2; c <= 4; ++c)
        ListView2->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    cabecalhosInteiros(ListView2, {amostraProduto(), amostraNome(), amostraFormato(QStringLiteral("0,000.00"), true),
                                   amostraFormataValor(), amostraFormataValor()});
    colunaOcupaORestante(ListView2, 1);

    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), p);
    m_produtos = new PaginaModel(this);
    m_produtos->setCabecalhos({QStringLiteral("Codigo"), QStringLiteral("Nome do Produto"),
                               QStringLiteral("P.Médio Custo"), QStringLiteral("P.Venda")});
    m_produtos->setFigura(ProPmc, 2);
    DBGrid1->setModel(m_produtos);
    ligaListaPaginada(DBGrid1, m_produtos);
    cabecalhosInteiros(DBGrid1, {amostraProduto(), amostraNome(), amostraMontante()});
    colunaOcupaORestante(DBGrid1, 1);
    // Connected after setModel for the same reason as the kit grid. The row chosen here only fills
    // MPMC and MPVenda; nothing is stored before inserir.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                if (actual.isValid())
                    escolheProduto(actual.row());
            });

    Text1 = new QLineEdit(p);
    Text1->setObjectName(QStringLiteral("Text1"));
    auto* lPesquisa = new QLabel(QStringLiteral("Pesquisar por Nome:"), p);
    lPesquisa->setBuddy(Text1);
    PInicio = botao(QStringLiteral("PInicio"), QStringLiteral("P.Inicio"), p);
    PQParte = botao(QStringLiteral("PQParte"), QStringLiteral("P. Q.Parte"), p);
    Todos = botao(QStringLiteral("Todos"), QStringLiteral("Todos"), p);
    MPMC = valor(QStringLiteral("MPMC"), p);
    MPVenda = valor(QStringLiteral("MPVenda"), p);
    // Hidden but in use: it carries the sale price of the chosen product, which inserir stores as
    // the price of the line.
    MPVenda->setVisible(false);
    QuantRef = valor(QStringLiteral("QuantRef"), p);
    // a kit holds none of a product below zero
    QuantRef->setMensagem(QStringLiteral("Quantidade Inválida !"));
    QuantRef->setNaoNegativo(true);
    Inserir = botao(QStringLiteral("Inserir"), QStringLiteral("Inserir"), p);
    Retirar = botao(QStringLiteral("Retirar"), QStringLiteral("Retirar"), p);

    auto* v = new QVBoxLayout(p);
    v->addWidget(Label1);
    v->addWidget(ListView2, 1);
    auto* produtos = new QGroupBox(QStringLiteral("Produtos Existentes para Composição"), p);
    auto* vp = new QVBoxLayout(produtos);
    DBGrid1->setParent(produtos);
    vp->addWidget(DBGrid1);
    auto* pesquisa = new QHBoxLayout;
    pesquisa->addWidget(lPesquisa);
    pesquisa->addWidget(Text1);
    for (QPushButton* b : {PInicio, PQParte, Todos})
        pesquisa->addWidget(b);
    vp->addLayout(pesquisa);
    v->addWidget(produtos, 1);
    auto* linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Preço Custo:"), p));
    linha->addWidget(MPMC);
    linha->addWidget(MPVenda);
    linha->addWidget(new QLabel(QStringLiteral("Quant.:"), p));
    linha->addWidget(QuantRef);
    linha->addWidget(Inserir);
    linha->addWidget(Retirar);
    v->addLayout(linha);
    return p;
}

// The frame is there to be changed only when the window sits inside an MDI area. Shown in another
// way, the cast gives null and nothing is done.
void WKit::mostrada()
{
    // no control box: the frame offers no menu of its own, whose access keys
    // would take the window's
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setSystemMenu(nullptr);
}

// The code can be typed only for a new kit; in Alterar it identifies the record being changed and
// stays locked. Both grids are locked during an entry. Inserir and Retirar are left enabled, but
// they do nothing then, because kitActual is empty outside browse.
void WKit::espelha(Estado e)
{
    const bool edicao = e != Estado::Consulta;
    Numero->setEnabled(e == Estado::Novo);
    Descricao->setEnabled(edicao);
    Preco->setEnabled(edicao);
    DBGrid1->setEnabled(!edicao);
    DBGrid2->setEnabled(!edicao);
    for (QPushButton* b : {Novo, Alterar, Eliminar})
        b->setEnabled(!edicao);
    Aceitar->setEnabled(edicao);
    Cancelar->setEnabled(edicao);
}

// relido follows the read even when tenta reports a failure, so the grid is matched to whatever
// rows m_dados holds at that point, and the fields are then filled from the same rows.
void WKit::releKits()
{
    tenta([this] { m_dados.carrega(); });
    m_modelo->relido();
    mostraActual();
}

// Selecting the row makes the grid signal a change of row. The flag is raised around that call
// alone, so the handler does not position the source again and call this method from within
// itself.
void WKit::mostraActual()
{
    m_aMostrar = true;
    Produtos::mostraLinha(DBGrid2, m_dados.actual());
    m_aMostrar = false;
    const Tabelas::Linha* l = m_dados.linhaActual();
    Numero->setText(l ? l->valor(CampoCodigo).toString() : QString());
    Descricao->setText(l ? l->valor(CampoDescricao).toString() : QString());
    Label1->setText(Descricao->text());
    if (l)
        Preco->setValor(Currency::fromDb(l->valor(CampoPreco)));
    MostraLinhasKit(l ? l->valor(CampoCodigo).toString() : QString());
}

// The lines are read into a local list and the view is cleared only after that read succeeded. An
// empty code skips the read: the local list stays empty and the view is simply cleared, which is
// how a table without kits is shown.
void WKit::MostraLinhasKit(const QString& codigo)
{
    // unread (told), the lines stay as they were: never shown empty for it
    QList<Produtos::LinhaKit> linhas;
    if (!codigo.isEmpty() && !tenta([&] { linhas = Produtos::linhasKit(codigo); }))
        return;
    ListView2->clear();
    for (const Produtos::LinhaKit& l : linhas) {
        // Giving the tree as parent also appends the item to it, so the lines keep the order in
        // which linhasKit returned them and the tree deletes them.
        auto* item = new QTreeWidgetItem(ListView2);
        item->setText(0, l.produto);
        item->setText(1, l.pdescricao);
        // each figure in its column's form, at the column's right
        item->setText(2, FiguraGrelha(l.quant, 2));
        item->setText(3, FiguraGrelha(l.pmc, 2));
        item->setText(4, FiguraGrelha(l.preco, 2));
        alinhaLinha(item);
    }
}

// In Novo and Alterar the source still has a current row, but the answer is empty all the same.
// That keeps inserir and retirar from changing the lines of a kit while its record is being
// edited.
QString WKit::kitActual() const
{
    const Tabelas::Linha* l = m_dados.linhaActual();
    return estado() == Estado::Consulta && l ? l->valor(CampoCodigo).toString() : QString();
}

// A null cost or price becomes a zero amount instead of being handed to fromDb. The sale price is
// read from the model, so it is found although its column is hidden in the view.
void WKit::escolheProduto(int linha)
{
    const auto montante = [this, linha](int coluna) {
        const QVariant v = m_produtos->valor(linha, coluna);
        return v.isNull() ? Currency() : Currency::fromDb(v);
    };
    MPMC->setValor(montante(ProPmc));
    MPVenda->setValor(montante(ProPVenda));
}

// Chooses the grid of the page in front. During an entry both grids are disabled and the focus is
// left where it is, so coming back to the window does not take the clerk out of a field.
void WKit::focoNaGrelha()
{
    QTableView* g = Paginas->currentIndex() == 0 ? DBGrid2 : DBGrid1;
    if (g->isEnabled())
        g->setFocus(Qt::OtherFocusReason);
}

// The cycle is switched first: Numero is enabled only in the new state, and a disabled box cannot
// take the focus. Clearing ListView2 touches the view alone; no stored line is removed.
void WKit::novo()
{
    m_ciclo.novo();
    // a new kit starts with no code, description, price or lines
    Numero->clear();
    Descricao->clear();
    Preco->setValor(Currency());
    ListView2->clear();
    Numero->setFocus(Qt::OtherFocusReason);
}

void WKit::alterar()
{
    if (m_dados.total() == 0) {
        MsgBox(QStringLiteral("Não existem Kits para alterar!"));
        return;
    }
    // On true the fields are filled again from the row the source now holds, so the change starts
    // from that row and not from what was on screen before.
    if (m_ciclo.alterar())
        mostraActual();
    Descricao->setFocus(Qt::OtherFocusReason);
}

// The code is padded only for a new kit, as only then was it typed. Nothing is reread until the
// cycle says the entry is over; a reread before that would replace the typed fields with a stored
// row.
void WKit::aceitar()
{
    if (estado() == Estado::Novo)
        Numero->setText(PreencheZeros(Numero->text(), LarguraKit));
    QVariantMap campos;
    campos.insert(CampoDescricao, Descricao->text());
    // The box may hold more places than the two it shows, so the price is rounded half away from
    // zero before it is stored: 12.345 becomes 12.35.
    campos.insert(CampoPreco, Preco->valor().roundedHalfAway(2).toDb());
    if (!CicloEdicao::terminou(m_ciclo.gravar(Numero->text(), campos))) {
        // nothing stored: the kit stays for a correction or Cancelar
        if (Numero->isEnabled())
            Numero->setFocus(Qt::OtherFocusReason);
        return;
    }
    releKits();
    focoNaGrelha();
    // a new kit and a changed one are recorded alike
    RegistaHistorico(QStringLiteral("Criação.Tab. KIT"), QStringLiteral("C"));
}

// Rereading is what discards the entry on screen: mostraActual writes the stored row over the
// typed code, description and price, and brings back the lines that novo had cleared.
void WKit::cancelar()
{
    m_ciclo.cancelar();
    releKits();
    focoNaGrelha();
}

// A kit that still lists products is refused before the question is asked. The question is passed
// as a function, so the cycle decides when to put it.
void WKit::eliminar()
{
    if (m_dados.total() == 0) {
        MsgBox(QStringLiteral("Não Existem registos para Eliminar !"));
        return;
    }
    if (ListView2->topLevelItemCount() > 0) {
        MsgBox(QStringLiteral("Este Kit tem composição de produtos, tem de os eliminar."));
        return;
    }
    const auto pergunta = [] {
        return Confirma({QStringLiteral("Eliminação"), QStringLiteral("Confirma a Eliminação do Registo ?"),
                         QStringLiteral("&Confirma")});
    };
    // The list is reread and the history written only for a deletion that was carried out without
    // a failure code. A refusal by the clerk or an error leaves grid and fields as they are.
    if (!m_ciclo.eliminar(pergunta) || m_ciclo.ultimaFalha() != 0)
        return;
    releKits();
    focoNaGrelha();
    RegistaHistorico(QStringLiteral("Eli.Tab. KIT"), QStringLiteral("E"));
}

void WKit::inserir()
{
    const QString kit = kitActual();
    const QModelIndex escolhido = DBGrid1->selectionModel()->currentIndex();
    // no saved kit current, or no product chosen: nothing to store
    if (kit.isEmpty() || !escolhido.isValid())
        return;
    // The line is put together from three places: code and name from the chosen row, cost and sale
    // price from the boxes that escolheProduto filled, and the quantity as typed. The cost used is
    // the one in MPMC at this moment, so a figure changed there by hand is what gets stored.
    Produtos::LinhaKit linha;
    linha.produto = m_produtos->texto(escolhido.row(), ProCodigo);
    linha.pdescricao = m_produtos->texto(escolhido.row(), ProNome);
    linha.quant = QuantRef->valor().toDouble();
    linha.preco = MPVenda->valor();
    linha.pmc = MPMC->valor();
    Produtos::InsercaoKit r = Produtos::InsercaoKit::SemChave;
    if (!tenta([&] { r = Produtos::insereLinhaKit(kit, linha); }))
        return;
    if (r == Produtos::InsercaoKit::Repetida) {
        MsgBox(QStringLiteral("Já existe este Produto na Composição do Kit"));
        DBGrid1->setFocus(Qt::OtherFocusReason);
        return;
    }
    MostraLinhasKit(kit);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// The line is identified by the kit and by the product code in column 0, the column
// MostraLinhasKit fills with l.produto. Another meaning for that column would remove the wrong
// line.
void WKit::retirar()
{
    const QString kit = kitActual();
    QTreeWidgetItem* item = ListView2->currentItem();
    if (ListView2->topLevelItemCount() == 0 || kit.isEmpty() || !item)
        return;
    if (!tenta([&] { Produtos::retiraLinhaKit(kit, item->text(0)); }))
        return;
    MostraLinhasKit(kit);
}

// The query has to keep delivering the sale price, because escolheProduto reads it from the model.
// Only the view leaves the column out.
void WKit::filtra(FiltroKit filtro)
{
    const Produtos::ConsultaProdutos c = Produtos::consultaProdutosKit(filtro, Text1->text());
    tenta([&] { m_produtos->define(c.sql, c.binds, c.ordem); });
    DBGrid1->setColumnHidden(ProPVenda, true);
}
