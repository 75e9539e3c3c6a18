/*
 * Builds the window for a stock movements journal: dates, partner filter, movement types, a
 * product list put together by hand, and what to show. The constructor lays the widgets out, sets
 * the tab order, wires the code lookups and then gives chosen fields an action for Enter. aoEnter
 * stores those actions in m_enter and eventFilter runs them. filtraParceiro keeps the partner
 * fields in step with the radio buttons, while adiciona and retira edit the rows of ListView1. On
 * Imprimir, selecao gathers it all, with the list read through grupo, and the result goes to
 * imprimeDiarioStock.
 */
#include "reports/stock/WDiaStk.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Navegacao.h"
#include "reports/stock/ImprimeDiarioStock.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace RelStock {

using RelParceiros::TipoCodigo;

namespace {
// Radio buttons under one parent exclude each other by default, so the parent passed here decides
// which choices compete.
QRadioButton* opcao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* o = new QRadioButton(texto, pai);
    o->setObjectName(QLatin1String(nome));
    return o;
}
}

WDiaStk::WDiaStk(QWidget* parent) : JanelaRelatorio(parent)
{
    setObjectName(QStringLiteral("WDiaStk"));
    setWindowTitle(QStringLiteral("Diário de Movimentos em Stocks"));
    setMoldura(Moldura::Fixa);
    auto* v = new QVBoxLayout(this);

    // dates and partner
    auto* topo = new QHBoxLayout;
    auto data = [this, topo](const char* nome, const QString& titulo) {
        auto* caixa = new QWidget(this);
        auto* h = new QHBoxLayout(caixa);
        auto* d = new EDatas(caixa);
        d->setObjectName(QLatin1String(nome));
        d->setDataSys(true);
        h->addWidget(d);
        topo->addWidget(moldura(titulo, caixa, this));
        return d;
    };
    DataIni = data("DataIni", QStringLiteral("Data Inicial"));
    DataFim = data("DataFim", QStringLiteral("Data Final"));
    v->addLayout(topo);

    auto* parceiro = new QWidget(this);
    auto* gp = new QGridLayout(parceiro);
    FTodos = opcao(parceiro, "FTodos", QStringLiteral("Todos"));
    FCliente = opcao(parceiro, "FCliente", QStringLiteral("Cliente"));
    FFornecedor = opcao(parceiro, "FFornecedor", QStringLiteral("Fornec."));
    FTodos->setChecked(true);
    ClienteIni = campoCodigo(parceiro, QStringLiteral("ClienteIni"), 8);
    DClienteIni = caixaDescricao(parceiro, QStringLiteral("DClienteIni"), 50);
    PC = botao(QStringLiteral("PC"), QStringLiteral("&C"), parceiro);
    FornecedorIni = campoCodigo(parceiro, QStringLiteral("FornecedorIni"), 8);
    DFornecedorIni = caixaDescricao(parceiro, QStringLiteral("DFornecedorIni"), 50);
    PF = botao(QStringLiteral("PF"), QStringLiteral("&F"), parceiro);
    // The descriptions are shown, not typed: they are disabled and left out of the focus chain.
    for (QLineEdit* d : {DClienteIni, DFornecedorIni}) {
        d->setEnabled(false);
        d->setFocusPolicy(Qt::NoFocus);
    }
    gp->addWidget(FTodos, 0, 0);
    gp->addWidget(FCliente, 1, 0);
    gp->addWidget(ClienteIni, 1, 1);
    gp->addWidget(PC, 1, 2);
    gp->addWidget(DClienteIni, 1, 3);
    gp->addWidget(FFornecedor, 2, 0);
    gp->addWidget(FornecedorIni, 2, 1);
    gp->addWidget(PF, 2, 2);
    gp->addWidget(DFornecedorIni, 2, 3);
    v->addWidget(moldura(QStringLiteral("Filtrar Por:"), parceiro, this));

    // movement types
    auto* tipos = new QWidget(this);
    auto* gt = new QGridLayout(tipos);
    Todos_Tipo = caixaMarca(tipos, QStringLiteral("Todos_Tipo"), QStringLiteral("Todos os Tipos de Movimento"));
    Todos_Tipo->setChecked(true);
    gt->addWidget(Todos_Tipo, 0, 0, 1, 8);
    for (int i = 0; i < 6; ++i) {
        const QString n = QStringLiteral("(%1)").arg(i);
        Tipo[i] = campoCodigo(tipos, QStringLiteral("Tipo") + n, 3);
        DTipo[i] = caixaDescricao(tipos, QStringLiteral("DTipo") + n, 25);
        DTipo[i]->setEnabled(false);
        DTipo[i]->setFocusPolicy(Qt::NoFocus);
        PA[i] = botao(QStringLiteral("PA") + n, QStringLiteral("&A"), tipos);
        // Two slots to a row, four grid columns each, below the check box: i = 3 gives row 1 + 3 /
        // 2 = 2 and column (3 % 2) * 4 = 4, the right half of the second row of slots.
        const int linha = 1 + i / 2, coluna = (i % 2) * 4;
        gt->addWidget(new QLabel(QStringLiteral("Tipo..:"), tipos), linha, coluna);
        gt->addWidget(Tipo[i], linha, coluna + 1);
        gt->addWidget(PA[i], linha, coluna + 2);
        gt->addWidget(DTipo[i], linha, coluna + 3);
    }
    v->addWidget(moldura(QStringLiteral("Selecção de Tipo de Movimento"), tipos, this));

    // the product group
    auto* grupoW = new QWidget(this);
    auto* gg = new QGridLayout(grupoW);
    ToPr = opcao(grupoW, "ToPr", QStringLiteral("Todos os Produtos"));
    ToGr = opcao(grupoW, "ToGr", QStringLiteral("Todos menos o Grupo"));
    SoGr = opcao(grupoW, "SoGr", QStringLiteral("Só o Grupo"));
    ToPr->setChecked(true);
    auto* regras = new QHBoxLayout;
    regras->addWidget(ToPr);
    regras->addWidget(ToGr);
    regras->addWidget(SoGr);
    gg->addLayout(regras, 0, 0, 1, 3);
    gg->addWidget(new QLabel(QStringLiteral("Produto a Selecionar :"), grupoW), 1, 0);
    PProduto = new QLineEdit(grupoW);
    PProduto->setObjectName(QStringLiteral("PProduto"));
    // Room for 17 digits; the code column of ListView1 below is sized by the same measure.
    PProduto->setMinimumWidth(PProduto->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 17);
    PP = botao(QStringLiteral("PP"), QStringLiteral("&P"), grupoW);
    auto* linhaProduto = new QHBoxLayout;
    linhaProduto->addWidget(PProduto);
    linhaProduto->addWidget(PP);
    gg->addLayout(linhaProduto, 1, 1);
    DProduto = rotuloDescricao(grupoW, QStringLiteral("DProduto"), 30);
    gg->addWidget(DProduto, 2, 0, 1, 2);
    Adicionar = botao(QStringLiteral("Adicionar"), QStringLiteral(">> &Adicionar o Produto à lista >>"), grupoW);
    Retirar = botao(QStringLiteral("Retirar"), QStringLiteral("<< Retirar o Produto da Lista <<"), grupoW);
    gg->addWidget(Adicionar, 3, 0, 1, 2);
    gg->addWidget(Retirar, 4, 0, 1, 2);
    ListView1 = new QTreeWidget(grupoW);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Nome")});
    ListView1->header()->resizeSection(0, ListView1->fontMetrics().horizontalAdvance(QLatin1Char('9')) * 17);
    // as tall as the rows beside it, four lines at least: the window fits a screen of 1024 x 768
    ListView1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    ListView1->setMinimumHeight(ListView1->fontMetrics().height() * 5);
    gg->addWidget(ListView1, 1, 2, 4, 1);
    v->addWidget(moldura(QStringLiteral("Grupo de Produtos"), grupoW, this));

    // what is printed
    auto* ver = new QWidget(this);
    auto* hv = new QHBoxLayout(ver);
    // The four radio buttons share one parent, which alone would make them a single choice. The
    // two groups split them, so picking a price leaves the choice of values or quantities as it
    // was.
    auto* grupoVer = new QButtonGroup(ver);
    auto* grupoPreco = new QButtonGroup(ver);
    VERVal = opcao(ver, "VERVal", QStringLiteral("Visualizar Valores"));
    VERQuant = opcao(ver, "VERQuant", QStringLiteral("Visualizar Quantidades"));
    PCusto = opcao(ver, "PCusto", QStringLiteral("P.Custo"));
    PVenda = opcao(ver, "PVenda", QStringLiteral("P.Venda"));
    grupoVer->addButton(VERVal);
    grupoVer->addButton(VERQuant);
    grupoPreco->addButton(PCusto);
    grupoPreco->addButton(PVenda);
    // Set after the grouping: with all four still one choice, checking PVenda would clear
    // VERQuant.
    VERQuant->setChecked(true);
    PVenda->setChecked(true);
    for (QWidget* w : {static_cast<QWidget*>(VERVal), static_cast<QWidget*>(VERQuant),
                       static_cast<QWidget*>(PCusto), static_cast<QWidget*>(PVenda)})
        hv->addWidget(w);
    v->addWidget(ver);

    auto* botoes = new QHBoxLayout;
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), this);
    botoes->addWidget(Imprimir);
    botoes->addStretch();
    botoes->addWidget(Fechar);
    v->addLayout(botoes);

    setTabOrder(DataIni, DataFim);
    setTabOrder(DataFim, ClienteIni);
    setTabOrder(ClienteIni, FornecedorIni);
    setTabOrder(FornecedorIni, Tipo[0]);
    for (int i = 1; i < 6; ++i)
        setTabOrder(Tipo[i - 1], Tipo[i]);
    setTabOrder(Tipo[5], PProduto);
    setTabOrder(PProduto, Adicionar);
    setTabOrder(Adicionar, Imprimir);
    setTabOrder(Imprimir, Fechar);

    ligaCodigo(ClienteIni, DClienteIni, PC, TipoCodigo::Cliente, OpcoesCampo{});
    OpcoesCampo fornecedor;
    fornecedor.mensagem = QStringLiteral("Fornecedor  Inexistente !");
    ligaCodigo(FornecedorIni, DFornecedorIni, PF, TipoCodigo::Fornecedor, fornecedor);
    OpcoesCampo tipo;
    tipo.brancoLimpaDescricao = true;
    tipo.condicao = {{QStringLiteral("modulo"), {QStringLiteral("ST"), QStringLiteral("FC")}}};
    tipo.larguraPesquisa = 8;
    for (int i = 0; i < 6; ++i)
        ligaCodigo(Tipo[i], DTipo[i], PA[i], TipoCodigo::TipoMovimento, tipo);
    OpcoesCampo produto;
    // adiciona depends on this: it takes a blank DProduto to mean there is no product to add.
    produto.falta = Falta::LimpaDescricao;
    produto.comprimento = 0;
    ligaCodigo(PProduto, DProduto, PP, TipoCodigo::Produto, produto);

    // each field its own Enter: no walk over the window
    aoEnter(DataIni, [this] { DataFim->setFocus(Qt::TabFocusReason); });
    // Enter jumps past the filters straight to the print button, whereas the tab order goes on to
    // ClienteIni.
    aoEnter(DataFim, [this] { Imprimir->setFocus(Qt::TabFocusReason); });
    aoEnter(ClienteIni, [this] { verificaCodigo(ClienteIni); });
    aoEnter(FornecedorIni, [this] { verificaCodigo(FornecedorIni); });
    // t is captured by value, so each action keeps its own field after the loop ends.
    for (QLineEdit* t : Tipo)
        aoEnter(t, [this, t] { verificaCodigo(t); });
    aoEnter(PProduto, [this] { Adicionar->setFocus(Qt::TabFocusReason); });

    for (QRadioButton* o : {FTodos, FCliente, FFornecedor})
        connect(o, &QRadioButton::toggled, this, [this](bool ligado) {
            // A change of choice fires toggled for the button switched off as well as for the one
            // switched on; only the latter needs work.
            if (ligado)
                filtraParceiro();
        });
    // FTodos was checked before the signals were connected, so the starting state has to be
    // applied by hand.
    filtraParceiro();
    connect(Adicionar, &QPushButton::clicked, this, [this] { adiciona(); });
    connect(Retirar, &QPushButton::clicked, this, [this] { retira(); });
    ligaBotao(Imprimir, [this] { imprimeDiarioStock(selecao()); });
    connect(Fechar, &QPushButton::clicked, this, &SubJanela::fecha);
    setFixedSize(sizeHint());
}

void WDiaStk::mostrada() { DataIni->setFocus(Qt::OtherFocusReason); }

void WDiaStk::aoEnter(QWidget* campo, std::function<void()> accao)
{
    // Keys go to the widget that really holds the focus. A composite field may pass its focus to
    // an inner one, so the filter is put on the end of the proxy chain; a proxy set after this
    // call would be missed.
    QWidget* alvo = campo;
    while (alvo->focusProxy())
        alvo = alvo->focusProxy();
    alvo->installEventFilter(this);
    // The stored pointer is the filtered widget, not campo, because eventFilter compares it with
    // the object that got the key. With two actions for one widget, the first added wins.
    m_enter.append({alvo, std::move(accao)});
}

bool WDiaStk::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            for (const auto& [campo, accao] : m_enter)
                if (campo == o) {
                    // Runs while m_enter is being walked, so an action must not call aoEnter: the
                    // append could move the entries.
                    accao();
                    return true;
                }
    }
    return JanelaRelatorio::eventFilter(o, e);
}

// With FTodos chosen both sides are disabled. Codes already typed stay in their fields, since only
// the enabled state changes.
void WDiaStk::filtraParceiro()
{
    const bool cliente = FCliente->isChecked();
    const bool fornecedor = FFornecedor->isChecked();
    ClienteIni->setEnabled(cliente);
    PC->setEnabled(cliente);
    FornecedorIni->setEnabled(fornecedor);
    PF->setEnabled(fornecedor);
    // Focus comes after enabling, as a disabled widget cannot take it, and only in a window on
    // screen, so a call before it is shown moves nothing.
    if (cliente && isVisible())
        ClienteIni->setFocus(Qt::OtherFocusReason);
    if (fornecedor && isVisible())
        FornecedorIni->setFocus(Qt::OtherFocusReason);
}

// A code is added only with a description beside it, and the same product added twice makes two
// rows. The field is not cleared and gets the focus back whether or not a row was added.
void WDiaStk::adiciona()
{
    if (!PProduto->text().trimmed().isEmpty() && !DProduto->text().trimmed().isEmpty()) {
        new QTreeWidgetItem(ListView1, {PProduto->text(), DProduto->text()});
    }
    PProduto->setFocus(Qt::OtherFocusReason);
}

// The current row can be unselected, so both states are tested. Deleting the item also takes it
// out of the tree, and the rows below move up.
void WDiaStk::retira()
{
    if (ListView1->topLevelItemCount() == 0)
        return;
    // no row chosen: nothing to take out
    if (QTreeWidgetItem* linha = ListView1->currentItem(); linha && linha->isSelected())
        delete linha;
}

// Reads column 0, top row first, repeats included.
QStringList WDiaStk::grupo() const
{
    QStringList out;
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        out << ListView1->topLevelItem(i)->text(0);
    return out;
}

// FTodos and ToPr have no branch of their own: they leave parceiro and regraGrupo at the defaults
// of SelecaoDiarioStock.
SelecaoDiarioStock WDiaStk::selecao() const
{
    SelecaoDiarioStock s;
    s.dataIni = FormataDataBD(DataIni->Conteudo());
    s.dataFim = FormataDataBD(DataFim->Conteudo());
    s.todosTipos = Todos_Tipo->isChecked();
    for (QLineEdit* t : Tipo)
        s.tipos << t->text();
    if (FCliente->isChecked())
        s.parceiro = SelecaoDiarioStock::Parceiro::Cliente;
    else if (FFornecedor->isChecked())
        s.parceiro = SelecaoDiarioStock::Parceiro::Fornecedor;
    // Both codes are passed whatever the choice; parceiro tells which one applies. The group below
    // travels the same way beside regraGrupo.
    s.cliente = ClienteIni->text();
    s.fornecedor = FornecedorIni->text();
    if (ToGr->isChecked())
        s.regraGrupo = SelecaoDiarioStock::Grupo::TodosMenosGrupo;
    else if (SoGr->isChecked())
        s.regraGrupo = SelecaoDiarioStock::Grupo::SoGrupo;
    s.grupo = grupo();
    s.valores = VERVal->isChecked();
    s.precoCusto = PCusto->isChecked();
    return s;
}

}
