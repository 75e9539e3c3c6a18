/*
 * Takes one product line for the counter sale: a code, a quantity or two measures, a price and a
 * discount. Leaving the code runs procuraProduto, which fills the fields and keeps the cost and
 * discount limit in m_custo and m_dm. For products sold by measure, calculaQuantidade derives the
 * quantity; lancar then checks everything and copies it to the shared state m_v. The discount
 * field builder here also serves the envelope and frame windows.
 */
#include "counter/WBalcProd.h"

#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
Valor* numero(const QString& nome, int comprimento, int decimais, QWidget* pai)
{
    auto* v = new Valor(pai);
    v->setObjectName(nome);
    v->setComprimento(comprimento);
    v->setDecimais(decimais);
    return v;
}

// For fields that only display: read-only, and with no focus policy so that tabbing and clicking
// skip them. An invalid colour, as passed for ProdutoD, keeps the normal text colour.
QLineEdit* soLeitura(const QString& nome, const QColor& cor, QWidget* pai)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    if (cor.isValid()) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, cor);
        e->setPalette(p);
    }
    return e;
}
}

// Returns the field itself and hands the surrounding box back through the second argument, which
// must not be null. The caller puts the box in its layout and reads the field. Both belong to pai
// through Qt's parent chain. The field takes three digits and no decimals, so percentages are
// whole numbers.
Valor* campoDesconto(QWidget* pai, QGroupBox** moldura)
{
    auto* g = new QGroupBox(QStringLiteral("Desc%"), pai);
    Valor* d = numero(QStringLiteral("Desconto"), 3, 0, g);
    d->setSepMilhares(QString());
    auto* l = new QHBoxLayout(g);
    l->addWidget(d);
    l->addWidget(new QLabel(QStringLiteral("%"), g));
    *moldura = g;
    return d;
}

WBalcProd::WBalcProd(EstadoVenda& venda, QWidget* parent) : QDialog(parent), m_v(venda)
{
    setObjectName(QStringLiteral("WBalcProd"));
    setWindowTitle(QStringLiteral("Lançamento de Produtos"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    auto* fraProduto = new QGroupBox(QStringLiteral("Codigo do Produto a Lançar"), this);
    Produto = new QLineEdit(fraProduto);
    Produto->setObjectName(QStringLiteral("Produto"));
    // The same 15 characters to which procuraProduto fills the code.
    Produto->setMaxLength(15);
    Produto->setMinimumWidth(Produto->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('0'))));
    P_P = botao(QStringLiteral("P_P"), QStringLiteral("&P"), fraProduto);
    ProdutoD = soLeitura(QStringLiteral("ProdutoD"), {}, fraProduto);
    ProdutoD->setMinimumWidth(ProdutoD->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('N'))));
    auto* lp = new QHBoxLayout(fraProduto);
    lp->addWidget(Produto);
    lp->addWidget(P_P);
    lp->addWidget(ProdutoD, 1);

    Existe = soLeitura(QStringLiteral("Existe"), Qt::red, this);
    lblDM = soLeitura(QStringLiteral("lblDM"), Qt::blue, this);

    fraQuant = new QGroupBox(QStringLiteral("Quantidade"), this);
    fraQuant->setObjectName(QStringLiteral("fraQuant"));
    Quantidade = numero(QStringLiteral("Quantidade"), 7, 2, fraQuant);
    Quantidade->setMensagem(QStringLiteral("Quantidade Inválida !"));
    Quantidade->setSepMilhares(QString());
    (new QVBoxLayout(fraQuant))->addWidget(Quantidade);

    fraArea = new QGroupBox(QStringLiteral("Àrea"), this);
    fraArea->setObjectName(QStringLiteral("fraArea"));
    evalComp = numero(QStringLiteral("evalComp"), 7, 2, fraArea);
    evalLarg = numero(QStringLiteral("evalLarg"), 7, 2, fraArea);
    evalTotal = numero(QStringLiteral("evalTotal"), 7, 2, fraArea);
    // Shows a calculated result, so the clerk can't type in it.
    evalTotal->setEnabled(false);
    auto* la = new QFormLayout(fraArea);
    la->addRow(QStringLiteral("C :"), evalComp);
    la->addRow(QStringLiteral("L :"), evalLarg);
    la->addRow(QStringLiteral("T :"), evalTotal);
    // The area box starts hidden; procuraProduto shows either it or the quantity box, according to
    // the product.
    fraArea->hide();

    auto* fraPreco = new QGroupBox(QStringLiteral("Preço"), this);
    LPreco = numero(QStringLiteral("LPreco"), 10, 2, fraPreco);
    (new QVBoxLayout(fraPreco))->addWidget(LPreco);
    QGroupBox* fraDesc = nullptr;
    Desconto = campoDesconto(this, &fraDesc);

    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&Lançar"), this);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("Cancelar ( &5 )"), this);

    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(fraProduto, 0, 0, 1, 4);
    auto* info = new QFormLayout;
    info->addRow(QStringLiteral("Existência do Produto em Stock"), Existe);
    info->addRow(QStringLiteral("DM"), lblDM);
    g->addLayout(info, 1, 0, 1, 4);
    g->addWidget(fraQuant, 2, 0, Qt::AlignTop);
    g->addWidget(fraArea, 2, 1, Qt::AlignTop);
    g->addWidget(fraPreco, 2, 2, Qt::AlignTop);
    g->addWidget(fraDesc, 2, 3, Qt::AlignTop);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Command1);
    botoes->addWidget(Command2);
    g->addLayout(botoes, 3, 0, 1, 4);

    // P_P comes after Command1, so tabbing from the code goes straight to the quantity and not to
    // the search button.
    QWidget* ordem[] = {Produto, Quantidade, evalComp, evalLarg, LPreco, Desconto, Command1, P_P, Command2, evalTotal};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : {static_cast<QWidget*>(Produto), static_cast<QWidget*>(Quantidade),
                       static_cast<QWidget*>(evalComp), static_cast<QWidget*>(evalLarg),
                       static_cast<QWidget*>(LPreco), static_cast<QWidget*>(Desconto),
                       static_cast<QWidget*>(Command1)})
        setTag(w, QStringLiteral("1"));
    // Esc in the code does nothing; every other key goes through the filter
    FiltraTeclas(this, [this](QWidget* focado, int tecla) { return tecla == Qt::Key_Escape && focado == Produto; });
    Produto->installEventFilter(this);
    saiAntesDosBotoes(Produto);
    // Leaving either measure recalculates, so the total follows whichever was changed last.
    connect(evalComp, &Valor::saiu, this, &WBalcProd::calculaQuantidade);
    connect(evalLarg, &Valor::saiu, this, &WBalcProd::calculaQuantidade);
    connect(P_P, &QPushButton::clicked, this, &WBalcProd::pesquisa);
    connect(Command1, &QPushButton::clicked, this, &WBalcProd::lancar);
    connect(Command2, &QPushButton::clicked, this, &WBalcProd::reject);

    // the customer's own discount, fixed when he has one
    const PropostaLinha p = propostaCliente(Currency(), m_v.DescCli);
    // No product is known yet, so the proposal is made with a zero price and only its discount and
    // enabled state are used.
    Desconto->setValor(p.desconto);
    Desconto->setEnabled(p.descontoActivo);
    CentraForm(this);
    Produto->setFocus();
}

// Entering the code selects it, so typing replaces it. Leaving it looks the product up, provided
// saidaDoCampo accepts the focus change as a real exit.
bool WBalcProd::eventFilter(QObject* o, QEvent* e)
{
    if (o == Produto && e->type() == QEvent::FocusIn)
        SeleccionaCaixa(Produto);
    if (o == Produto && e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e)))
        procuraProduto();
    return QDialog::eventFilter(o, e);
}

// Looks up the typed code and prepares the line: name, cost, discount limit, the way the quantity
// is entered, price and discount. An empty code does nothing, which leaves the clerk free to move
// on; lancar refuses it later.
void WBalcProd::procuraProduto()
{
    const QString codigo = Produto->text().trimmed();
    if (codigo.isEmpty())
        return;
    // The filled, upper-case code is written back to the field, so the code searched for is also
    // the one shown and later stored by lancar.
    Produto->setText(PreencheZeros(codigo.toUpper(), 15, QStringLiteral("0")));
    std::optional<ProdutoBalcao> p;
    // A failed query and an unknown product are kept apart: an error returns here with the code
    // still in the field, while an empty result clears it below.
    if (!tenta([&] { p = procuraProdutoBalcao(Produto->text()); }))
        return;
    if (!p) {
        MsgBox(QStringLiteral("Produto Inexistente !"));
        Produto->clear();
        Produto->setFocus();
        return;
    }
    ProdutoD->setText(p->Nome);
    // Kept in members because lancar needs them later: the cost goes into the sale, and the limit
    // goes to AutorizaDesconto where the envelope and frame windows pass p_descmax.
    m_custo = p->custo;
    m_dm = p->DM;
    lblDM->setText(TextoValor(p->DM));
    if (p->CalcArea || p->CalcComp) {
        fraArea->show();
        fraQuant->hide();
        // Area wins when a product has both flags: it gets A and is measured by CalculaArea, while
        // C leads to CalculaPerimetro.
        m_regra = p->CalcArea ? QLatin1Char('A') : QLatin1Char('C');
        evalComp->setFocus();
    } else {
        fraArea->hide();
        fraQuant->show();
    }
    // Starts from the product's price and the discount now in the field; with a card,
    // propostaCartao may change the proposal before it is shown.
    PropostaLinha proposta{p->preco, Desconto->valor(), Desconto->isEnabled()};
    // the card's promotion unread (told): the product is not proposed at a
    // price that may not be the card holder's
    if (m_v.ComCartao && !tenta([&] { propostaCartao(p->Codigo, m_v.DataBalcao, m_v.lblPercCartao, proposta); })) {
        Produto->setFocus();
        return;
    }
    Desconto->setValor(proposta.desconto);
    Desconto->setEnabled(proposta.descontoActivo);
    LPreco->setValor(proposta.preco);
    // A known price is locked: 12.50 can't be edited, while a price of 0 leaves the field open for
    // the clerk to type one.
    LPreco->setLocked(!proposta.preco.isZero());
    if (p->bloqueado) {
        MsgBox(QStringLiteral("Este Produto está com a Situação Bloqueada.\nImpossivel Continuar !"));
        // Emptying the code is what keeps a blocked product out of the sale, since lancar refuses
        // an empty code.
        Produto->clear();
        Produto->setFocus();
        return;
    }
    Existe->setText(TextoValor(Currency::fromDouble(p->Existe)));
}

// Turns the two measures into a quantity by the rule chosen in procuraProduto. With no rule it
// returns early and leaves a typed quantity alone.
void WBalcProd::calculaQuantidade()
{
    if (m_regra == QLatin1Char('A'))
        evalTotal->setValor(CalculaArea(evalComp->valor(), evalLarg->valor()));
    else if (m_regra == QLatin1Char('C'))
        evalTotal->setValor(CalculaPerimetro(evalComp->valor(), evalLarg->valor()));
    else
        return;
    // lancar reads only Quantidade, so the total must be copied there even while that box is
    // hidden.
    Quantidade->setValor(evalTotal->valor());
}

// The search is only a way to fill in the code. The focus returns to it so that leaving the field
// runs procuraProduto, which loads the price, cost and limit.
void WBalcProd::pesquisa()
{
    // a cancel leaves the product as it was
    PesquisaCodigo(Produto, ProdutoD, 2, QStringLiteral("Pesquisa de Produtos"), {},
                   {QStringLiteral("codigo"), QStringLiteral("nome")},
                   {QStringLiteral("Codigo"), QStringLiteral("Nome do Produto")}, {15, 50}, QStringLiteral("produto"));
    Produto->setFocus();
}

// Writes to the sale only after the code, the quantity and the discount have passed; each refusal
// puts the focus on the field to correct.
void WBalcProd::lancar()
{
    if (Produto->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("O Produto não é válido !  IMPOSSIVEL CONTINUAR"));
        Produto->setFocus();
        return;
    }
    if (Quantidade->valor().isZero()) {
        MsgBox(QStringLiteral("Não pode fazer lançamentos com quantidades a Zero"));
        Quantidade->setFocus();
        return;
    }
    // An exception caught by tenta leaves this false, so a failed authorisation is treated as a
    // refusal.
    bool aceite = false;
    tenta([&] { aceite = AutorizaDesconto(Desconto->valor(), m_dm, Desconto->isEnabled(), *this); });
    if (!aceite) {
        Desconto->setFocus();
        return;
    }
    m_v.Produto = Produto->text();
    m_v.ProdutoD = ProdutoD->text();
    m_v.Quantidade = Quantidade->valor().toDouble();
    m_v.PVenda = LPreco->valor();
    // The cost comes from the lookup, as the window has no field for it.
    m_v.PCusto = m_custo;
    m_v.Desconto = Desconto->valor();
    m_v.Util1 = sessao().UtilizadorMov;
    m_v.Util2 = sessao().UtilizadorMov2;
    done(QDialog::Accepted);
}

// Empties the product code in the sale state before closing, so a cancelled entry leaves no code
// from an earlier line behind.
void WBalcProd::reject()
{
    m_v.Produto.clear();
    QDialog::reject();
}

// Together with beep, implements the PedeAutorizacao interface through which AutorizaDesconto can
// ask for a password or sound a warning.
bool WBalcProd::pedePassMov() { return PedePassMov(); }

void WBalcProd::beep() { QApplication::beep(); }
