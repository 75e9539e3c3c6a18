/*
 * Shows the counter sale and carries the clerk's actions to the sale logic in m_balcao, which owns
 * the sale state. Typed values are copied into that state, the logic is called, and mostra() then
 * redraws the controls from it. In the other direction the logic calls the window back through the
 * SatelitesBalcao methods, which open the menu, the line windows and the closing's questions on
 * the same state. The closing is spread over events: processar() opens the tendered amount, and
 * leaving that field leads to fechoVenda(). Leaving the window sets m_aSair first, so that late
 * focus events do not start work on a sale being abandoned.
 */
#include "counter/WBalcao.h"
#include "common/Formatos.h"
#include "counter/WBalcCli.h"
#include "counter/WBalcEnv.h"
#include "counter/WBalcMold.h"
#include "counter/WRecibos.h"
#include "report/Documentos.h"
#include "report/Impressao.h"
#include "stock/Transferencia.h"
#include "common/TrataErro.h"

#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "counter/WBalcMenu.h"
#include "counter/WBalcProd.h"
#include "counter/WBalcTipo.h"
#include "counter/WCheckCartao.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// A quantity or a percentage as the list shows it: two places, as it is typed.
QString textoNumero(Currency c) { return FiguraGrelha(c, 2); }

// The totals are filled by mostra() and start disabled, so the clerk cannot type in them;
// processar() later enables just the tendered amount and the change.
Valor* total(const QString& nome, QWidget* pai)
{
    auto* v = new Valor(pai);
    v->setObjectName(nome);
    v->setDecimais(2);
    v->setEnabled(false);
    return v;
}

QWidget* comTitulo(const QString& titulo, QWidget* campo, QWidget* pai)
{
    auto* w = new QWidget(pai);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(titulo, w));
    l->addWidget(campo);
    return w;
}
}

// One set for the whole program, created on first use and shared by every sale window. Its
// functions start empty, which makes each satellite fall back to the window's own dialog.
WBalcao::Satelites& WBalcao::satelites()
{
    static Satelites s;
    return s;
}

// Returned by reference so that activada() can set it. Being static, it outlives the window:
// opening a second sale window does not count as a first activation.
bool& WBalcao::jaActivada()
{
    static bool activada = false;
    return activada;
}

// The window is created by the registered function, which holds its own copy of the date and so
// does not depend on the caller's string. Registering comes first because the opening goes by
// name.
void WBalcao::abre(const QString& data)
{
    Janelas::regista(QStringLiteral("WBalcao"), Janelas::Modo::NaoModal, [data] { return new WBalcao(data); });
    Janelas::abre(QStringLiteral("WBalcao"));
}

// The logic receives a reference to a window still being built, so its start, IniciaBalcao(), is
// left to the end: a satellite it calls back uses controls that must exist by then. The controls
// come first, then the layout, the key and focus handling and the connections.
WBalcao::WBalcao(const QString& data, QWidget* parent) : SubJanela(parent), m_balcao(*this)
{
    setObjectName(QStringLiteral("WBalcao"));
    setWindowTitle(QStringLiteral("Lançamentos de Balção (Facturação)"));
    setLugar(Lugar::Maximizada);
    setActivacao(Activacao::ACada);
    setBotaoDireito(BotaoDireito::Superficie);

    Cliente = new QLineEdit(this);
    Cliente->setObjectName(QStringLiteral("Cliente"));
    Cliente->setMaxLength(8);
    P_C = botao(QStringLiteral("P_C"), QStringLiteral("&C"), this);
    ClienteD = new QLabel(this);
    ClienteD->setObjectName(QStringLiteral("ClienteD"));
    ClienteD->setMinimumWidth(twips(5000, fontMetrics()));
    auto* clienteW = new QWidget(this);
    auto* cl = new QHBoxLayout(clienteW);
    cl->setContentsMargins(0, 0, 0, 0);
    Cliente->setFixedWidth(twips(1100, fontMetrics()));
    cl->addWidget(Cliente);
    cl->addWidget(P_C);
    cl->addWidget(ClienteD, 1);
    QGroupBox* fraCliente = ::moldura(QStringLiteral("Codigo e Nome do Cliente"), clienteW, this);
    NovoCli = botao(QStringLiteral("NovoCli"), QStringLiteral("Nova Ficha ( &6 )"), this);
    Data = new EDatas(this);
    Data->setObjectName(QStringLiteral("Data"));
    // The date is put in place here because activada() reads it back from this control on each
    // activation. It is disabled, so the posting date stays fixed for the life of the window.
    Data->setConteudo(data);
    Data->setEnabled(false);
    QGroupBox* fraData = ::moldura(QStringLiteral("Data do Dia"), Data, this);

    cmdCartao = botao(QStringLiteral("cmdCartao"), QStringLiteral("Cartão (&0)"), this);
    cmdMenu = botao(QStringLiteral("cmdMenu"), QStringLiteral("Menu ( &1 )"), this);
    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("Eliminar Linha ( &2 )"), this);
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Envelopes ( &3 )"), this);
    MoldurasC = botao(QStringLiteral("MoldurasC"), QStringLiteral("Molduras ( &4 )"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar ( &5 )"), this);
    Cancela = botao(QStringLiteral("Cancela"), QStringLiteral("Command2"), this);
    Cancela->hide();

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LinhaInteira(ListView1);
    ListView1->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Quantidade"),
                                QStringLiteral("P.Venda"), QStringLiteral("P.Custo"), QStringLiteral("D%"),
                                QStringLiteral("Ilíquido"), QStringLiteral("OR"), QStringLiteral("Num"),
                                QStringLiteral("U1"), QStringLiteral("U2")});
    // One width for each header above, in the same order. A zero hides the column: "P.Custo" (4)
    // and "Num" (8) are still filled in by mostra() but not shown. The others take the larger of
    // this width and the one larguraColuna gives.
    const int larguras[] = {1400, 2500, 800, 900, 0, 200, 800, 50, 0, 1440, 1440};
    for (int c = 0; c < 11; ++c) {
        if (larguras[c] == 0) {
            ListView1->setColumnHidden(c, true);
            continue;
        }
        ListView1->setColumnWidth(c, std::max(twips(larguras[c], fontMetrics()), larguraColuna(ListView1, c)));
        // Quantity, price, discount and gross amount are right-aligned; mostra() repeats the same
        // column numbers for the rows, so the two lists must change together.
        if (c == 2 || c == 3 || c == 5 || c == 6)
            ListView1->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    colunaOcupaORestante(ListView1, 1);
    ListView1->header()->setSectionsClickable(true);
    connect(ListView1->header(), &QHeaderView::sectionClicked, this, [] { MsgBox(QStringLiteral("dd")); });

    TotIliq = total(QStringLiteral("TotIliq"), this);
    Descontos = total(QStringLiteral("Descontos"), this);
    TotalDoc = total(QStringLiteral("TotalDoc"), this);
    TotalDocE = total(QStringLiteral("TotalDocE"), this);
    Entregou = total(QStringLiteral("Entregou"), this);
    Troco = total(QStringLiteral("Troco"), this);
    lblPercCartao = new QLabel(QStringLiteral("0"), this);
    lblPercCartao->setObjectName(QStringLiteral("lblPercCartao"));

    // layout: the customer and the date above, the buttons on the right, the
    // lines in the middle, the totals below
    auto* topo = new QHBoxLayout;
    topo->addWidget(fraCliente, 1);
    topo->addWidget(NovoCli);
    topo->addWidget(fraData);
    auto* botoes = new QVBoxLayout;
    for (QPushButton* b : {cmdCartao, cmdMenu, Eliminar, Command1, MoldurasC})
        botoes->addWidget(b);
    botoes->addStretch();
    botoes->addWidget(Fechar);
    auto* meio = new QHBoxLayout;
    meio->addWidget(ListView1, 1);
    meio->addLayout(botoes);
    auto* totais = new QHBoxLayout;
    totais->addWidget(comTitulo(QStringLiteral("Total Iliquido"), TotIliq, this));
    totais->addWidget(comTitulo(QStringLiteral("Descontos"), Descontos, this));
    totais->addWidget(comTitulo(QStringLiteral("Total DOC."), TotalDoc, this));
    totais->addWidget(comTitulo(QStringLiteral("Tot. Doc Esc."), TotalDocE, this));
    totais->addWidget(comTitulo(QStringLiteral("ENTREGOU"), Entregou, this));
    totais->addWidget(comTitulo(QStringLiteral("TROCO"), Troco, this));
    totais->addWidget(lblPercCartao, 0, Qt::AlignBottom);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addLayout(meio, 1);
    l->addLayout(totais);

    // The Tab order covers every control that can be reached, while the tags below mark the
    // shorter path that Enter follows.
    QWidget* ordem[] = {Cliente, cmdMenu, Entregou, Troco, Eliminar, Command1, cmdCartao,
                        P_C, NovoCli, MoldurasC, Fechar, ListView1};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : {static_cast<QWidget*>(Cliente), static_cast<QWidget*>(cmdMenu),
                       static_cast<QWidget*>(Entregou), static_cast<QWidget*>(Troco),
                       static_cast<QWidget*>(Eliminar), static_cast<QWidget*>(Command1),
                       static_cast<QWidget*>(cmdCartao)})
        setTag(w, QStringLiteral("1"));
    // Both stay closed until processar() enables them, since a disabled field cannot take the
    // focus and so cannot be left to start the closing.
    Entregou->setEnabled(false);
    Troco->setEnabled(false);
    // Esc is the hidden Cancela's: back to the customer code
    NavegaCampos(this, [this](QWidget*, int tecla) {
        if (tecla != Qt::Key_Escape)
            return false;
        Cancela->click();
        return true;
    });
    Cliente->installEventFilter(this);
    saiAntesDosBotoes(Cliente);

    connect(Cancela, &QPushButton::clicked, this, [this] { Cliente->setFocus(); });
    connect(P_C, &QPushButton::clicked, this, &WBalcao::pesquisaCliente);
    connect(NovoCli, &QPushButton::clicked, this, &WBalcao::novoCliente);
    connect(cmdCartao, &QPushButton::clicked, this, &WBalcao::mostraCartao);
    connect(cmdMenu, &QPushButton::clicked, this, &WBalcao::cicloMenu);
    connect(Eliminar, &QPushButton::clicked, this, &WBalcao::eliminaLinha);
    connect(Command1, &QPushButton::clicked, this, [] { Janelas::abre(QStringLiteral("m08")); });
    connect(MoldurasC, &QPushButton::clicked, this, [] { Janelas::abre(QStringLiteral("WMoldMenuBalcao")); });
    connect(Fechar, &QPushButton::clicked, this, &WBalcao::sai);
    // the closing starts when the tendered amount is left
    connect(Entregou, &Valor::saiu, this, [this] { QTimer::singleShot(0, this, &WBalcao::fechoVenda); });

    // The sale date must be in the state before the logic starts, as the first activation, which
    // also sets it, comes only after the constructor.
    estado().DataBalcao = LeData(data);
    const bool bom = m_balcao.IniciaBalcao();
    mostra();
    // The exit is queued because the window is still under construction here and has not yet been
    // handed to whoever opens it.
    if (!bom) {
        // a configuration fault: no sale can start; back to the opening date
        QTimer::singleShot(0, this, &WBalcao::sai);
    }
}

// Redraws every control from the sale state and overwrites what was typed, so a handler must copy
// its field into the state before calling this. The rows are rebuilt in the order of the state's
// lines, which lets a row number serve as a line number.
void WBalcao::mostra()
{
    const EstadoVenda& v = estado();
    Cliente->setText(v.Cliente);
    ClienteD->setText(v.ClienteD);
    lblPercCartao->setText(textoNumero(v.lblPercCartao));
    // The current row is noted before clear() destroys the items. It is then held within the new
    // list: with row 2 of three lines current and one line removed, it becomes row 1, the new
    // last. With no current row, -1 becomes 0, the first line.
    const int actual = ListView1->indexOfTopLevelItem(ListView1->currentItem());
    ListView1->clear();
    for (const LinhaVenda& l : v.ListView1) {
        auto* i = new QTreeWidgetItem(ListView1, {l.Codigo, l.Descricao, textoNumero(Currency::fromDouble(l.Quantidade)),
                                                  FiguraGrelha(l.PVenda, 2), FiguraGrelha(l.PCusto, 4),
                                                  textoNumero(l.Desconto), FiguraGrelha(l.Iliquido, 2), l.OR, l.Num,
                                                  l.U1, l.U2});
        for (int c : {2, 3, 5, 6})
            i->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(
            ListView1->topLevelItem(std::clamp(actual, 0, ListView1->topLevelItemCount() - 1)));
    TotIliq->setValor(v.TotIliq);
    Descontos->setValor(v.Descontos);
    TotalDoc->setValor(v.TotalDoc);
    TotalDocE->setValor(v.TotalDocE);
    Entregou->setValor(v.Entregou);
    Troco->setValor(v.Troco);
}

// Runs at every activation, but the card is asked for only at the first. The flag is set before
// the card window opens, because closing that window can activate this one again and would
// otherwise ask twice.
void WBalcao::activada()
{
    estado().DataBalcao = LeData(Data->Conteudo());
    if (!jaActivada()) {
        jaActivada() = true;
        mostraCartao();
    }
}

bool WBalcao::eventFilter(QObject* o, QEvent* e)
{
    // The customer check is queued so that the focus change finishes before the logic runs and the
    // controls are redrawn. During the exit no check is started.
    if (o == Cliente && e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e)) && !m_aSair)
        QTimer::singleShot(0, this, &WBalcao::saiCliente);
    return SubJanela::eventFilter(o, e);
}

// The typed code goes into the state first; entradaCliente() works on the state, and mostra() then
// shows what it made of the code.
void WBalcao::saiCliente()
{
    estado().Cliente = Cliente->text();
    m_balcao.entradaCliente();
    mostra();
}

// Only the name is copied into the state here. The chosen code stays in the box and reaches the
// state when the box is left or the menu is opened.
void WBalcao::pesquisaCliente()
{
    // a cancel leaves the customer as it was
    if (PesquisaCodigo(Cliente, ClienteD, 2, QStringLiteral("Pesquisa de Clientes"), {},
                       {QStringLiteral("codigo"), QStringLiteral("nome")},
                       {QStringLiteral("Codigo"), QStringLiteral("Nome do Cliente")}, {8, 50},
                       QStringLiteral("clientes")))
        estado().ClienteD = ClienteD->text();
    Cliente->setFocus();
}

// The code is copied again because the menu can be asked for before the queued customer check has
// run. The logic calls back menu() and the line windows while this call is in progress.
void WBalcao::cicloMenu()
{
    estado().Cliente = Cliente->text();
    m_balcao.cicloMenu();
    mostra();
}

void WBalcao::eliminaLinha()
{
    // The row number is also the line's position in the state, as mostra() keeps the order. With
    // no current row the logic is given -1.
    m_balcao.eliminaLinha(ListView1->indexOfTopLevelItem(ListView1->currentItem()));
    mostra();
}

void WBalcao::novoCliente()
{
    if (satelites().novoCliente) {
        satelites().novoCliente(estado());
    } else {
        WBalcCli c(estado(), this);
        c.exec();
    }
    // The new customer is taken from the state, not from the box. mostra() has to come before
    // cicloMenu(), which reads the box back into the state: without it the old code would replace
    // the new one.
    m_balcao.entradaCliente();
    mostra();
    cicloMenu();
}

void WBalcao::sai()
{
    // Set before closing, because closing moves the focus and would otherwise start the customer
    // check or the closing of the sale.
    m_aSair = true;
    fecha();
    // The timer is tied to no object, so the menu window opens even if this window has been
    // destroyed by then.
    QTimer::singleShot(0, [] { Janelas::abre(QStringLiteral("M06")); });
}

// Asks for the loyalty card and sets the customer controls by the answer. With a valid card the
// customer came from the card, so its code and search are locked and the focus goes to the menu.
// Without one they are opened again, which also undoes the lock of an earlier card. If the window
// is closed without an answer, the controls stay as they were.
void WBalcao::mostraCartao()
{
    if (satelites().cartao) {
        satelites().cartao(*this);
        return;
    }
    WCheckCartao c(m_balcao, this);
    c.exec();
    switch (c.resposta()) {
    case WCheckCartao::Resposta::ComCartao:
        mostra();
        Cliente->setEnabled(false);
        P_C->setEnabled(false);
        cmdMenu->setFocus();
        break;
    case WCheckCartao::Resposta::SemCartao:
        Cliente->setEnabled(true);
        P_C->setEnabled(true);
        Cliente->setFocus();
        break;
    case WCheckCartao::Resposta::Nenhuma:
        break;
    }
}

// The state is redrawn first, so the clerk sees the lines entered so far behind the menu. The
// chosen option is the return value and the logic decides what it leads to.
int WBalcao::menu()
{
    mostra();
    WBalcMenu m(this);
    m.exec();
    return m.OpMenu();
}

// Like the satellites below, it uses the replacement function if there is one and otherwise shows
// the window's own dialog. The dialog is modal and writes straight into v, so the logic finds the
// outcome there when the call returns.
void WBalcao::produto(EstadoVenda& v)
{
    if (satelites().produto) {
        satelites().produto(v);
        return;
    }
    WBalcProd p(v, this);
    p.exec();
}

void WBalcao::envelope(EstadoVenda& v)
{
    if (satelites().envelope) {
        satelites().envelope(v);
        return;
    }
    WBalcEnv e(v, this);
    e.exec();
}

void WBalcao::moldura(EstadoVenda& v)
{
    if (satelites().moldura) {
        satelites().moldura(v);
        return;
    }
    WBalcMold m(v, this);
    m.exec();
}

// Unlike the line windows, the receipts are given only the customer's code and not the sale state.
void WBalcao::recibos(EstadoVenda& v)
{
    if (satelites().recibos) {
        satelites().recibos(v);
        return;
    }
    WRecibos r(v.Cliente, this);
    r.exec();
}

// Returns at once, without waiting for an amount; the sale goes on in fechoVenda() when the field
// is left. The fields are enabled before the focus is set, because a disabled one would not take
// it.
void WBalcao::processar()
{
    Entregou->setEnabled(true);
    Troco->setEnabled(true);
    Entregou->setFocus();
}

void WBalcao::focoCliente() { Cliente->setFocus(); }

void WBalcao::fechoVenda()
{
    // The call was queued when the amount was left, so the window may have begun its exit in the
    // meantime.
    if (m_aSair)
        return;
    // The amount goes into the state before anything else: the change is worked out from the
    // state, and mostra() would write the old value over the typed one.
    estado().Entregou = Entregou->valor();
    // the change is shown before the first question
    m_balcao.CalculaTroco();
    mostra();
    m_balcao.fecho();
    mostra();
}

bool WBalcao::pedePassMov()
{
    // the change is on screen while the clerk confirms, types and chooses
    mostra();
    return PedePassMov();
}

// The answer comes back in v.TipoMov, empty after a cancel, so the result of exec() is not needed.
void WBalcao::tipo(EstadoVenda& v, const QString& preset)
{
    mostra();
    WBalcTipo t(v, preset, this);
    t.exec();
}

// v.CancCli0 tells the logic whether the clerk confirmed ("0") or cancelled ("1").
void WBalcao::dadosCliente(EstadoVenda& v)
{
    WDadosCliente0 d(v, this);
    d.exec();
}

void WBalcao::propoeTransferencia(const ProdutoATransferir& p)
{
    // after the stored sale, each proposal a question of its own to the
    // clerk: one that fails (told) is not offered, the sale stays stored
    if (satelites().transferencia)
        satelites().transferencia(p);
    else
        tenta([&] { PropoeTransferencia(p.produto, p.quantidade); });
}

void WBalcao::imprime(const QString& tipo, const QString& numero)
{
    if (satelites().imprime)
        satelites().imprime(tipo, numero);
    else
        ImpDocumento(Destino::Impressora, tipo, numero, 3);
}

// The controls are redrawn first, as the card window stays open over them until it is answered.
void WBalcao::cartao()
{
    mostra();
    mostraCartao();
}

void WBalcao::falhaConfiguracao() { sai(); }
