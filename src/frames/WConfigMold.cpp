/*
 * Builds and runs a two-page window that keeps headers and the products listed under each, in two
 * forms chosen by m_tipo. Construction lays out the pages, reads the headers and fills the product
 * grid; after that m_dados holds the current header, and mostraActual copies it to the boxes and
 * lists its products. Header changes go through m_ciclo, whose state espelha turns into enabled
 * and disabled controls, and once finished they end in releCabecalhos, which reads the table
 * again. Products are added and removed only in browse, where cabecalhoActual gives a code, and go
 * straight to the database before their list is read again.
 */
#include "frames/WConfigMold.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/Historico.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/PaginaModel.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "janelas/JanelaTabela.h"
#include "janelas/LimiteTexto.h"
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

namespace Molduras {

namespace {
// The field names by which a header row is read. The header grid takes its columns from the same
// two, and aceitar stores the description under the second, so they must match the fields behind
// m_dados.
const QString CampoCodigo = QStringLiteral("Codigo");
const QString CampoDescricao = QStringLiteral("Descricao");
// The quantity box empty: no quantity, with its six places.
QString quantZero() { return FiguraGrelha(0.0, 6, false); }

// The product grid's columns (the sale price is read, not shown).
enum ColunaProduto { ProCodigo, ProNome, ProPmc, ProPVenda };

// Makes an amount box of two decimals, as many as the price columns of the composition list show.
// The parent given owns it.
Valor* valor(const QString& nome, QWidget* pai)
{
    auto* v = new Valor(pai);
    v->setObjectName(nome);
    v->setDecimais(2);
    return v;
}

// Collects how the edit cycle behaves in this window. It runs in the constructor's initializer
// list, before any widget exists, so nothing here may depend on the controls.
CicloEdicao::Regras regras()
{
    CicloEdicao::Regras r;
    // a header the database refuses (its code already there) stays for correction
    r.falhaGravacao = FalhaGravacao::Para;
    // a header that cannot be read again is not put into edit
    r.alterarParaNaFalha = true;
    // the deletion is recorded whether it was confirmed or not
    r.auditoria.eliminar = QStringLiteral("Eli.Tab. Div Molduras");
    return r;
}
}

// m_ciclo is handed m_dados, so m_dados has to stay declared before it in the class. The order in
// the body counts too: releCabecalhos and filtra write to widgets and models that constroi makes.
// The product grid starts with the Iniciais list, which none of the three search buttons asks for.
JanelaCabecalhos::JanelaCabecalhos(TipoCabecalho tipo, QWidget* parent)
    : SubJanela(parent), m_tipo(tipo), m_dados(descricaoCabecalhos(tipo)), m_ciclo(m_dados, regras())
{
    constroi();
    releCabecalhos();
    filtra(Produtos::FiltroKit::Iniciais);
}

// Puts the pages and the close button together, then sets the tab order and the signals. The pages
// come first, because the lists and connections below use the pointers they fill in. MPVenda, MPMC
// and QuantRef stay null for a group, so whatever touches them must sit behind configuracao().
void JanelaCabecalhos::constroi()
{
    const Tabelas::DescricaoTabela& d = m_dados.descricao();
    setObjectName(d.janela);
    setWindowTitle(d.titulo);
    setLugar(Lugar::Maximizada);
    setActivacao(Activacao::ACadaEAgora);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->addTab(constroiFicha(), QStringLiteral("Ficha Configuração"));
    SSTab1->addTab(constroiComposicao(), QStringLiteral("Composição da Configuração"));
    Command1 = botao(QStringLiteral("Command1"), configuracao() ? QStringLiteral("Sair") : QStringLiteral("Fechar "), this);

    auto* v = new QVBoxLayout(this);
    v->addWidget(SSTab1);
    auto* baixo = new QHBoxLayout;
    baixo->addStretch();
    baixo->addWidget(Command1);
    v->addLayout(baixo);

    QList<QWidget*> ordem = {Numero, Descricao, Aceitar, Novo, Alterar, Eliminar, Cancelar, DBGrid2, Text1,
                             PInicio, PQParte, Todos, DBGrid1};
    QList<QWidget*> paragens = {Numero, Descricao, Aceitar};
    if (configuracao()) {
        ordem += {MPVenda, MPMC, QuantRef};
        paragens += {MPVenda, MPMC, QuantRef};
    }
    ordem += {Inserir, Retirar, ListView2, Command1};
    paragens += Inserir;
    // setTabOrder links two neighbours at a time: 17 widgets for a group give 16 links, 20 for a
    // configuration give 19. Each link continues from the one before, so the calls must follow the
    // order of the list.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : paragens)
        setTag(w, QStringLiteral("1"));

    connect(Novo, &QPushButton::clicked, this, &JanelaCabecalhos::novo);
    connect(Alterar, &QPushButton::clicked, this, &JanelaCabecalhos::alterar);
    connect(Aceitar, &QPushButton::clicked, this, &JanelaCabecalhos::aceitar);
    connect(Cancelar, &QPushButton::clicked, this, &JanelaCabecalhos::cancelar);
    connect(Eliminar, &QPushButton::clicked, this, &JanelaCabecalhos::eliminar);
    connect(Inserir, &QPushButton::clicked, this, &JanelaCabecalhos::inserir);
    connect(Retirar, &QPushButton::clicked, this, &JanelaCabecalhos::retirar);
    connect(PInicio, &QPushButton::clicked, this, [this] { filtra(Produtos::FiltroKit::Inicio); });
    connect(PQParte, &QPushButton::clicked, this, [this] { filtra(Produtos::FiltroKit::Parte); });
    connect(Todos, &QPushButton::clicked, this, [this] { filtra(Produtos::FiltroKit::Todos); });
    connect(Command1, &QPushButton::clicked, this, [this] { fecha(); });

    NavegaCampos(this);
    // The callback touches widgets of both pages, so it is registered only once they exist.
    m_ciclo.espelha([this](Estado e) { espelha(e); });
}

// Builds the header page: the grid on top, then the two boxes and the row of edit buttons. The
// model is given a pointer to m_dados, which belongs to the window, and releCabecalhos calls
// relido() on it after loading the headers again.
QWidget* JanelaCabecalhos::constroiFicha()
{
    auto* p = new QWidget;
    DBGrid2 = grelhaLeitura(QStringLiteral("DBGrid2"), p);
    m_modelo = new Tabelas::ModeloLinhas(&m_dados,
                                         {{QStringLiteral("Codigo"), CampoCodigo}, {QStringLiteral("Descricao"), CampoDescricao}},
                                         this);
    DBGrid2->setModel(m_modelo);
    // Follows the user's row in the header grid. It must come after setModel, which gives the view
    // a new selection model. m_aMostrar stops the circle in which mostraActual moves the row and
    // the move calls mostraActual again. Outside browse the move is ignored, so another header
    // does not overwrite the boxes being edited.
    connect(DBGrid2->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& actual) {
                if (m_aMostrar || !actual.isValid() || estado() != Estado::Consulta)
                    return;
                m_dados.posiciona(actual.row());
                mostraActual();
            });

    Numero = new QLineEdit(p);
    Numero->setObjectName(QStringLiteral("Numero"));
    // The typing limit, the zero filling and the padding in aceitar share one width. Changing it
    // in one place only would let the same code be written in two forms.
    Tabelas::limitaDigitacao(Numero, LarguraCabecalho);
    setPreencheZeros(Numero, LarguraCabecalho);
    Descricao = new QLineEdit(p);
    Descricao->setObjectName(QStringLiteral("Descricao"));
    Tabelas::limitaDigitacao(Descricao, 50);

    Novo = botao(QStringLiteral("Novo"), QStringLiteral("&Novo"), p);
    Alterar = botao(QStringLiteral("Alterar"), QStringLiteral("&Alterar"), p);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("&Eliminar"), p);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("&Cancelar"), p);
    Aceitar = botao(QStringLiteral("Aceitar"), QStringLiteral("Acei&tar"), p);

    auto* v = new QVBoxLayout(p);
    v->addWidget(DBGrid2, 1);
    auto* campos = new QHBoxLayout;
    campos->addWidget(moldura(configuracao() ? QStringLiteral("N.º Conf") : QStringLiteral("Codigo"), Numero, p), 1);
    campos->addWidget(moldura(QStringLiteral("Descrição da Configuração"), Descricao, p), 5);
    v->addLayout(campos);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {Novo, Alterar, Eliminar, Cancelar, Aceitar})
        botoes->addWidget(b);
    v->addLayout(botoes);
    return p;
}

// Builds the composition page: the current header's products above, the products to choose from
// below. A configuration has five columns in the upper list and three entry boxes beside Inserir;
// a group has two columns and no boxes.
QWidget* JanelaCabecalhos::constroiComposicao()
{
    auto* p = new QWidget;
    Label1 = new QLabel(p);
    Label1->setObjectName(QStringLiteral("Label1"));
    ListView2 = new QTreeWidget(p);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setRootIsDecorated(false);
    QStringList colunas = {QStringLiteral("Codigo"), QStringLiteral("Nome do Produto")};
    if (configuracao())
        colunas += {QStringLiteral("Quant"), QStringLiteral("P.M.C."), QStringLiteral("P.Venda")};
    ListView2->setHeaderLabels(colunas);
    LinhaInteira(ListView2);
    // the figures at the right of their columns: a quantity to six places and
    // four whole ones, the amounts to two
    for (int c = 2; c < colunas.size(); ++c)
        ListView2->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // The samples stand in column order: code, name, quantity, cost price, sale price. A new
    // column needs its sample at the same place.
    cabecalhosInteiros(ListView2, {amostraProduto(), amostraNome(), amostraFormato(QStringLiteral("0,000.000000"), true),
                                   amostraFormataValor(), amostraFormataValor()});
    colunaOcupaORestante(ListView2, 1);

    DBGrid1 = grelhaLeitura(QStringLiteral("DBGrid1"), p);
    m_produtos = new PaginaModel(this);
    m_produtos->setCabecalhos({QStringLiteral("Codigo"), QStringLiteral("Nome do Produto"),
                               QStringLiteral("P.Médio Custo"), QStringLiteral("P.Venda")});
    // Only the cost price is given a figure form. The sale price column stays hidden and is there
    // for escolheProduto to read.
    m_produtos->setFigura(ProPmc, 2);
    DBGrid1->setModel(m_produtos);
    ligaListaPaginada(DBGrid1, m_produtos);
    cabecalhosInteiros(DBGrid1, {amostraProduto(), amostraNome(), amostraMontante()});
    colunaOcupaORestante(DBGrid1, 1);
    // Reaching a product row, by mouse or keyboard, offers its prices. Without a valid row the
    // price boxes keep what they hold.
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
    Inserir = botao(QStringLiteral("Inserir"), configuracao() ? QStringLiteral("Inserir") : QStringLiteral("&Inserir"), p);
    Retirar = botao(QStringLiteral("Retirar"), configuracao() ? QStringLiteral("Retirar") : QStringLiteral("&Retirar"), p);

    auto* v = new QVBoxLayout(p);
    v->addWidget(Label1);
    v->addWidget(new QLabel(QStringLiteral("Produtos que fazem parte da composição"), p));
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
    if (configuracao()) {
        MPVenda = valor(QStringLiteral("MPVenda"), p);
        MPMC = valor(QStringLiteral("MPMC"), p);
        QuantRef = new QLineEdit(quantZero(), p);
        QuantRef->setObjectName(QStringLiteral("QuantRef"));
        QuantRef->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QuantRef->setMaxLength(15);
        // the quantity reads with six places once it is left
        connect(QuantRef, &QLineEdit::editingFinished, this, [this] {
            // Text that does not read as a quantity is left as typed. inserir reads the box again
            // and is the one that complains, so leaving the box never stops the user.
            if (const NumeroLido q = leQuantidade(QuantRef->text()); q.lido())
                QuantRef->setText(FiguraGrelha(q.numero, 6, false));
        });
        // a click on a product leads on to its price
        connect(DBGrid1, &QTableView::clicked, this, [this] { MPVenda->setFocus(Qt::OtherFocusReason); });
        const auto rotulo = [p](const QString& texto, QWidget* campo) {
            auto* l = new QLabel(texto, p);
            l->setBuddy(campo);
            return l;
        };
        linha->addWidget(rotulo(QStringLiteral("Preço Venda:"), MPVenda));
        linha->addWidget(MPVenda);
        linha->addWidget(rotulo(QStringLiteral("Preço Custo:"), MPMC));
        linha->addWidget(MPMC);
        linha->addWidget(rotulo(QStringLiteral("Quant.:"), QuantRef));
        linha->addWidget(QuantRef);
    }
    linha->addStretch();
    linha->addWidget(Inserir);
    linha->addWidget(Retirar);
    v->addLayout(linha);
    return p;
}

// Puts the focus on the grid of the page in view. aceitar, cancelar and eliminar also call it
// after reading the headers again. A disabled grid could not take the focus, hence the test.
void JanelaCabecalhos::activada()
{
    // in browse a grid takes the focus; in new and alter it stays where it was
    if (estado() != Estado::Consulta)
        return;
    QTableView* g = SSTab1->currentIndex() == 0 ? DBGrid2 : DBGrid1;
    if (g->isEnabled())
        g->setFocus(Qt::OtherFocusReason);
}

void JanelaCabecalhos::mostrada()
{
    // no control box: the frame offers no menu of its own, whose access keys
    // would take the window's
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setSystemMenu(nullptr);
}

// Turns the state of the edit cycle into enabled controls. The code box opens only in Novo, so an
// existing header keeps its code while its description may change. DBGrid2 stays enabled during an
// edit, and its row handler ignores the moves instead; Inserir and Retirar stay enabled too and
// are held back by the empty code from cabecalhoActual.
void JanelaCabecalhos::espelha(Estado e)
{
    const bool edicao = e != Estado::Consulta;
    Numero->setEnabled(e == Estado::Novo);
    Descricao->setEnabled(edicao);
    DBGrid1->setEnabled(!edicao);
    for (QPushButton* b : {Novo, Alterar, Eliminar})
        b->setEnabled(!edicao);
    Aceitar->setEnabled(edicao);
    Cancelar->setEnabled(edicao);
}

// Reads the headers again and refreshes the window, even when the reading fails, from what m_dados
// then holds. relido() comes before mostraActual, which goes to a row of the grid that model
// feeds.
void JanelaCabecalhos::releCabecalhos()
{
    tenta([this] { m_dados.carrega(); });
    m_modelo->relido();
    mostraActual();
}

// Brings the grid row, the boxes, the title over the composition and the product list in line with
// the current header. Without one, `l` is null: the boxes go blank, and the empty code makes
// mostraComponentes clear its list without a query.
void JanelaCabecalhos::mostraActual()
{
    // Raised only around the row change, so that the grid's handler can tell it from a move by the
    // user.
    m_aMostrar = true;
    mostraLinha(DBGrid2, m_dados.actual());
    m_aMostrar = false;
    const Tabelas::Linha* l = m_dados.linhaActual();
    Numero->setText(l ? l->valor(CampoCodigo).toString() : QString());
    Descricao->setText(l ? l->valor(CampoDescricao).toString() : QString());
    Label1->setText(Descricao->text());
    mostraComponentes(l ? l->valor(CampoCodigo).toString() : QString());
}

// The rows are read into a local list before the old ones are cleared; that order is what lets a
// failed reading return with the list intact. An empty code skips the reading and simply empties
// the list. clear() deletes the old items, so no pointer to a row may be kept across this call.
void JanelaCabecalhos::mostraComponentes(const QString& codigo)
{
    // unread (told), the lines stay as they were: never shown empty for it
    QList<Componente> linhas;
    if (!codigo.isEmpty() && !tenta([&] { linhas = componentesCabecalho(m_tipo, codigo); }))
        return;
    ListView2->clear();
    for (const Componente& c : linhas) {
        auto* item = new QTreeWidgetItem(ListView2);
        item->setText(0, c.produto);
        item->setText(1, c.descricao);
        if (configuracao()) {
            // each figure in its column's form, the program's separators in all
            item->setText(2, FiguraGrelha(c.quant, 6));
            item->setText(3, FiguraGrelha(c.pcusto, 2));
            item->setText(4, FiguraGrelha(c.pvenda, 2));
            alinhaLinha(item);
        }
    }
}

// Gives the code of the header whose products may be changed, or an empty string while an edit is
// open or when there is no header. The && binds tighter than the ?:, so `l` is used only when it
// is not null.
QString JanelaCabecalhos::cabecalhoActual() const
{
    const Tabelas::Linha* l = m_dados.linhaActual();
    return estado() == Estado::Consulta && l ? l->valor(CampoCodigo).toString() : QString();
}

// Offers the chosen product's own prices in the boxes, where they can be changed before inserir
// takes them. A null price from the database becomes a default Currency(). A group has no price
// boxes, so the function leaves at once.
void JanelaCabecalhos::escolheProduto(int linha)
{
    if (!configuracao())
        return;
    const auto montante = [this, linha](int coluna) {
        const QVariant v = m_produtos->valor(linha, coluna);
        return v.isNull() ? Currency() : Currency::fromDb(v);
    };
    MPMC->setValor(montante(ProPmc));
    MPVenda->setValor(montante(ProPVenda));
}

// Opens a new entry and blanks what belonged to the header shown before. The cycle goes first:
// Numero takes the focus at the end, and espelha enables it only in Novo.
void JanelaCabecalhos::novo()
{
    m_ciclo.novo();
    // a new header has no code yet, so no products
    Numero->clear();
    Descricao->clear();
    Label1->clear();
    ListView2->clear();
    Numero->setFocus(Qt::OtherFocusReason);
}

// Opens the current header for a change. Descricao tells whether the edit really began: if the
// header could not be read again the window stays in browse, the box is disabled and the focus is
// not moved.
void JanelaCabecalhos::alterar()
{
    if (m_dados.total() == 0) {
        MsgBox(QStringLiteral(" Não existem registo para alterar! "));
        return;
    }
    if (m_ciclo.alterar())
        mostraActual();
    if (Descricao->isEnabled())
        Descricao->setFocus(Qt::OtherFocusReason);
}

// Stores the entry. The code is padded only for a new header, since the box is closed for an
// existing one; the padded text is also what the user sees if the storing fails. A refusal returns
// before releCabecalhos, which would replace the typed text with the stored row. The history is
// written last, so only a finished storing reaches it.
void JanelaCabecalhos::aceitar()
{
    if (estado() == Estado::Novo)
        Numero->setText(PreencheZeros(Numero->text(), LarguraCabecalho));
    QVariantMap campos;
    campos.insert(CampoDescricao, Descricao->text());
    if (!CicloEdicao::terminou(m_ciclo.gravar(Numero->text(), campos))) {
        // nothing stored: the entry stays for a correction or Cancelar
        if (Numero->isEnabled())
            Numero->setFocus(Qt::OtherFocusReason);
        return;
    }
    releCabecalhos();
    activada();
    // a new header and a changed one are recorded alike
    RegistaHistorico(QStringLiteral("Criação.Tab. Diversos Molduras"), QStringLiteral("C"));
}

// Leaves the edit, then reads the headers again. That puts the stored texts back over the typed
// ones and restores the product list that novo had emptied.
void JanelaCabecalhos::cancelar()
{
    m_ciclo.cancelar();
    releCabecalhos();
    activada();
}

// Hands the cycle a question to ask before it deletes. The headers are read again whatever the
// answer was.
void JanelaCabecalhos::eliminar()
{
    if (m_dados.total() == 0) {
        MsgBox(QStringLiteral("Não Existem registos para Eliminar !"));
        return;
    }
    // only the header goes: its products wait for a later header of its code
    m_ciclo.eliminar([] {
        return Confirma({QStringLiteral("Eliminação"), QStringLiteral("Confirma a Eliminação do Registo ?"),
                         QStringLiteral("&Confirma")});
    });
    releCabecalhos();
    activada();
}

// Adds the product at the grid's current row to the current header, outside the edit cycle. The
// checks go from header to product to quantity; the first to fail tells the user and stops, so
// nothing has been written by then.
void JanelaCabecalhos::inserir()
{
    const QString codigo = cabecalhoActual();
    if (codigo.isEmpty()) {
        MsgBox(QStringLiteral("Não existe Configuração Selecionada !"));
        return;
    }
    const QModelIndex escolhido = DBGrid1->selectionModel()->currentIndex();
    if (!escolhido.isValid()) {
        MsgBox(QStringLiteral("Não existe Produto Selecionado !"));
        return;
    }
    Componente c;
    c.produto = m_produtos->texto(escolhido.row(), ProCodigo);
    c.descricao = m_produtos->texto(escolhido.row(), ProNome);
    // A group keeps only the product's code and name; the figures of `c` stay at their defaults.
    // For a configuration the prices come from the boxes and not from the grid, so the user's
    // changes count.
    if (configuracao()) {
        const NumeroLido q = leQuantidade(QuantRef->text());
        if (!q.lido()) {
            MsgBox(avisoNumero(QStringLiteral("Quantidade Inválida!"), q.leitura));
            QuantRef->setFocus(Qt::OtherFocusReason);
            QuantRef->selectAll();
            return;
        }
        c.quant = q.numero;
        c.pvenda = MPVenda->valor();
        c.pcusto = MPMC->valor();
    }
    InsercaoComponente r = InsercaoComponente::SemChave;
    // A failure returns before `r` is looked at. A product already in the composition is told and
    // the list is left alone, since nothing in it has changed.
    if (!tenta([&] { r = insereComponente(m_tipo, codigo, c); }))
        return;
    if (r == InsercaoComponente::Repetida) {
        MsgBox(QStringLiteral("Já existe este Produto na Composição da Configuração"));
        if (!configuracao())
            DBGrid1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The list is read back from the database instead of having a row appended, so it shows what
    // was stored.
    mostraComponentes(codigo);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Removes the current row's product at once, without asking. With no row, no header or an edit
// open it does nothing and says nothing. Column 0 holds the product code, which is the key for the
// removal, and `item` must not be used after mostraComponentes, which deletes it.
void JanelaCabecalhos::retirar()
{
    const QString codigo = cabecalhoActual();
    QTreeWidgetItem* item = ListView2->currentItem();
    if (ListView2->topLevelItemCount() == 0 || codigo.isEmpty() || !item)
        return;
    if (!tenta([&] { retiraComponente(m_tipo, codigo, item->text(0)); }))
        return;
    mostraComponentes(codigo);
}

// Builds the product query from the filter and from what Text1 holds at the moment of the call,
// then gives it to the grid's model.
void JanelaCabecalhos::filtra(Produtos::FiltroKit f)
{
    // the same lists as a kit's composition
    const Produtos::ConsultaProdutos c = Produtos::consultaProdutosKit(f, Text1->text());
    tenta([&] { m_produtos->define(c.sql, c.binds, c.ordem); });
    // Hidden but still in the model, because escolheProduto takes the sale price from it. Both
    // columns are set again after each new query.
    DBGrid1->setColumnHidden(ProPVenda, true);
    // a group shows no price
    DBGrid1->setColumnHidden(ProPmc, !configuracao());
}

}
