/*
 * Builds the movement journal window for customers or suppliers and starts its run. The partner
 * given to the constructor picks captions, object names and the kind of code looked up, and stays
 * in m_parceiro for the later lookups. Each movement type box has a lookup button and a
 * description label under the same index: leaving the box runs saiTipo, its button runs
 * pesquisaTipo. Printing goes through imprime, which first has caixaVB check the types and only
 * then passes selecao to imprimeDiario.
 */
#include "reports/partners/WDiarios.h"

#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "reports/partners/ImprimeDiario.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace RelParceiros {

namespace {
// The width holds that many capital W's in the box's font plus 12 pixels. No maximum length is
// set, so caracteres limits what is visible and not what can be typed.
QLineEdit* caixa(QWidget* pai, const QString& nome, int caracteres)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caracteres + 12);
    return e;
}
}

WDiarios::WDiarios(Parceiro p, QWidget* parent) : JanelaRelatorio(parent), m_parceiro(p)
{
    const bool cliente = p == Parceiro::Cliente;
    const DescricaoDiario& d = descricaoDiario(p);
    setObjectName(d.objecto);
    setWindowTitle(d.caption);

    auto* v = new QVBoxLayout(this);

    auto* parceiro = new QGroupBox(cliente ? QStringLiteral("Selecção de Cliente") : QStringLiteral("Selecção de Fornecedor"),
                                   this);
    auto* gp = new QGridLayout(parceiro);
    Todos = new QCheckBox(cliente ? QStringLiteral("Todos os Clientes") : QStringLiteral("Todos os Fornecedores"),
                          parceiro);
    Todos->setObjectName(cliente ? QStringLiteral("Todos_Cli") : QStringLiteral("Todos_For"));
    PCodigo = caixa(parceiro, cliente ? QStringLiteral("PCliente") : QStringLiteral("PFornecedor"), 8);
    P_C = botao(cliente ? QStringLiteral("P_C") : QStringLiteral("P_F"), cliente ? QStringLiteral("&C") : QStringLiteral("&F"),
                parceiro);
    DCodigo = rotuloDescricao(parceiro, cliente ? QStringLiteral("DCliente") : QStringLiteral("DFornecedor"), 30);
    gp->addWidget(Todos, 0, 0, 1, 3);
    gp->addWidget(PCodigo, 1, 0);
    gp->addWidget(P_C, 1, 1);
    gp->addWidget(DCodigo, 1, 2);
    v->addWidget(parceiro);

    auto* tipos = new QGroupBox(QStringLiteral("Selecção de Tipo de Movimento"), this);
    auto* gt = new QGridLayout(tipos);
    TTipo = new QCheckBox(QStringLiteral("Todos os Tipos de Movimento"), tipos);
    TTipo->setObjectName(QStringLiteral("TTipo"));
    TTipo->setChecked(true);
    gt->addWidget(TTipo, 0, 0, 1, 3);
    // Row 0 of the grid belongs to TTipo, so box i goes to row i + 1: box 0 in row 1, box 1 in row
    // 2. Box, button and label must keep the same index, because saiTipo, pesquisaTipo and imprime
    // reach all three by it.
    for (int i = 0; i < CaixasTipo; ++i) {
        Tipo[i] = caixa(tipos, QStringLiteral("Tipo_%1").arg(i), 3);
        Tipo[i]->setProperty("Index", i);
        setTag(Tipo[i], QStringLiteral("1"));
        setSemSeleccao(Tipo[i]);
        P1[i] = botao(QStringLiteral("P1_%1").arg(i), QStringLiteral("&T"), tipos);
        TipoD[i] = rotuloDescricao(tipos, QStringLiteral("TipoD_%1").arg(i), 30);
        gt->addWidget(Tipo[i], i + 1, 0);
        gt->addWidget(P1[i], i + 1, 1);
        gt->addWidget(TipoD[i], i + 1, 2);
        // Without this filter the window would not see the box losing focus, and saiTipo would not
        // run.
        Tipo[i]->installEventFilter(this);
        // The index is captured by value, so each button keeps its own i after the loop has ended.
        connect(P1[i], &QPushButton::clicked, this, [this, i] { pesquisaTipo(i); });
    }
    v->addWidget(tipos);

    v->addLayout(periodo(DataIni, DataFim));

    auto* botoes = new QHBoxLayout;
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    setTag(Imprimir, QStringLiteral("1"));
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancela&r"), this);
    botoes->addWidget(Imprimir);
    botoes->addStretch();
    botoes->addWidget(Fechar);
    v->addLayout(botoes);

    // the supplier's code box is a stop of the Enter walk, the customer's not
    if (!cliente)
        setTag(PCodigo, QStringLiteral("1"));

    // the tab order: all, code, all types, the type boxes, the dates, print,
    // close, then the lookup buttons
    QList<QWidget*> ordem = {Todos, PCodigo, TTipo};
    for (QLineEdit* t : Tipo)
        ordem << t;
    ordem << DataIni << DataFim << Imprimir << Fechar << P_C;
    for (QPushButton* b : P1)
        ordem << b;
    // setTabOrder links one pair at a time, so the list has to be complete and in its final order
    // before this loop.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);

    ligaTodos(Todos, {PCodigo, P_C}, PCodigo);
    // open with the code box enabled although all are selected
    PCodigo->setEnabled(true);
    // Both enabling calls must follow ligaTodos, which is given the same two widgets; made
    // earlier, they could be overridden by it.
    P_C->setEnabled(true);
    ligaCodigo(PCodigo, DCodigo, P_C, d.codigo, Falta::LimpaDescricao);
    navega();

    connect(Imprimir, &QPushButton::clicked, this, [this] { imprime(); });
    connect(Fechar, &QPushButton::clicked, this, &QWidget::close);
    // The size is frozen last, since the hint depends on the controls already placed in the
    // layouts.
    setFixedSize(sizeHint());
}

void WDiarios::mostrada() { Todos->setFocus(Qt::OtherFocusReason); }

// Only watches: the event is not consumed here, and the base class decides the result for type
// boxes and other objects alike.
bool WDiarios::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent*>(e)->reason();
        // a notice or a lookup popping up is not a departure from the box
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason)
            for (int i = 0; i < CaixasTipo; ++i)
                if (o == Tipo[i])
                    saiTipo(i);
    }
    return JanelaRelatorio::eventFilter(o, e);
}

// Checks one type box when the focus leaves it. An empty box just loses its description, with no
// lookup. A filled one is put in capitals, so "ab" becomes "AB" in the box itself, while blanks
// around it are trimmed only for the lookup.
void WDiarios::saiTipo(int i)
{
    if (Tipo[i]->text().trimmed().isEmpty()) {
        TipoD[i]->clear();
        return;
    }
    Tipo[i]->setText(Tipo[i]->text().toUpper());
    Encontrado r;
    // The error has to be caught here: this runs inside a Qt event handler, and Qt does not
    // support exceptions passing through its event loop. After a failed lookup the typed code and
    // the earlier description both stay.
    try {
        r = procuraCodigo(TipoCodigo::TipoMovimentoDiario, Tipo[i]->text().trimmed());
    } catch (const Erro& e) {
        MostraErro(e);
        return;
    }
    if (!r.existe) {
        // the box emptied; the focus goes on
        Tipo[i]->clear();
        TipoD[i]->clear();
        MsgBox(descricaoCodigo(TipoCodigo::TipoMovimentoDiario).mensagem);
        return;
    }
    TipoD[i]->setText(r.descricao);
}

void WDiarios::pesquisaTipo(int i)
{
    const DescricaoCodigo& d = descricaoCodigo(TipoCodigo::TipoMovimentoDiario);
    // a cancel leaves the type as it was
    PesquisaCodigo(Tipo[i], TipoD[i], 2, d.tituloPesquisa,
                   {{QStringLiteral("modulo"), {descricaoDiario(m_parceiro).modulo}}}, d.camposPesquisa,
                   d.titulosPesquisa, d.largurasPesquisa, d.tabela);
    // With the focus back in the box, leaving it sends the chosen code through saiTipo like a
    // typed one.
    Tipo[i]->setFocus(Qt::OtherFocusReason);
}

// The texts are gathered in box order, empty ones included, so the position caixaVB returns is
// also the index into Tipo and TipoD. A negative result means no box was objected to and the run
// goes ahead. With a result of 2, the third box and its label are emptied, the focus goes there
// and nothing is printed.
void WDiarios::imprime()
{
    QStringList tipos;
    for (QLineEdit* t : Tipo)
        tipos << t->text();
    const int vb = caixaVB(m_parceiro, tipos);
    if (vb >= 0) {
        MsgBox(QStringLiteral("Impossivel Listar !\nTipo de Movimento sem suporte documental. Consulte o Diário de Caixa !"),
               QStringLiteral("ERRO"), Icone::Erro);
        Tipo[vb]->clear();
        // The label is cleared by hand because saiTipo runs only when the focus leaves the box,
        // not when its text changes.
        TipoD[vb]->clear();
        Tipo[vb]->setFocus(Qt::OtherFocusReason);
        return;
    }
    imprimeDiario(m_parceiro, selecao());
}

// Takes a snapshot of the controls as they stand. The "all" flags travel beside the texts, so a
// code may be present although its flag is set; s.tipos has one entry per box, with empty strings
// for unused ones.
SelecaoDiario WDiarios::selecao() const
{
    SelecaoDiario s;
    s.dataIni = DataIni->Conteudo();
    s.dataFim = DataFim->Conteudo();
    s.todos = Todos->isChecked();
    s.codigo = PCodigo->text();
    s.todosTipos = TTipo->isChecked();
    for (QLineEdit* t : Tipo)
        s.tipos << t->text();
    return s;
}

}
