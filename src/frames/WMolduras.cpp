/*
 * Runs the window where a picture-frame order is entered, looked up, changed, closed and printed.
 * Leaving the number box decides what follows: in mode "1" the number must be free, and otherwise
 * it must exist, and its stored data then fills the boxes and the line list. Registering stores
 * the header first, since lines are added to a stored order, and then loops over the two line
 * dialogs. The number box is the shared key: nearly every step reads the order through numero().
 * Database calls go through tenta(), and a failed one ends the step with the screen left usable.
 */
#include "frames/WMolduras.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Janelas.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "frames/Encomenda.h"
#include "frames/Molduras.h"
#include "frames/WLinhas.h"
#include "frames/WMoldEdit.h"
#include "frames/Copias.h"
#include "frames/Talao.h"
#include "frames/WFabrico.h"
#include "janelas/LimiteTexto.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "stock/Configura.h"
#include "tables/WEnvObs.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Molduras {

namespace {
// A QPointer turns null by itself when the window is destroyed, so instancia() and mostra() never
// hold a dangling pointer and the destructor has nothing to reset.
QPointer<WMolduras> g_instancia;

// The list's column holding a line's record.
constexpr int ColunaId = 3;

// Makes a line edit whose typing is limited to `largura`; the object name is the same as the
// member's.
QLineEdit* caixa(const QString& nome, int largura, QWidget* pai)
{
    auto* c = new QLineEdit(pai);
    c->setObjectName(nome);
    Tabelas::limitaDigitacao(c, largura);
    return c;
}

// Runs a hook if one is set. Calling an empty std::function throws std::bad_function_call, so the
// hooks that may be unset are called through here.
void chama(const std::function<void()>& f)
{
    if (f)
        f();
}
}

// Builds the widgets, then fills the hooks with their default actions. The button connections made
// in constroi() look a hook up at the click, not when connected, so a hook may be set after them
// or replaced later. Each default dialog lives on the stack and is modal, so it is gone before the
// hook returns.
WMolduras::WMolduras(QWidget* parent) : SubJanela(parent), pedePassMov(PedePassMov)
{
    constroi();
    escolheGrupo = [this] {
        WGrupoMold grupos(numero(), this);
        grupos.exec();
    };
    escolheConfiguracao = [this] {
        WMoldDiv diversos(numero(), this);
        diversos.exec();
    };
    orcamento = [this] {
        WMoldEdit orcamento(this, true);
        orcamento.exec();
    };
    menuOpcoes = [this] { opcoes(); };
    imprime = [this] { ImpTalMold(); };
    imprimeDuplicados = [this] { imprimeComDuplicados(); };
    g_instancia = this;
}

WMolduras::~WMolduras() = default;

WMolduras* WMolduras::instancia() { return g_instancia; }

// The window is opened by its name, and the constructor sets g_instancia; the test covers the case
// where no window came of it. The mode is applied after opening, as abre() needs the widgets
// built.
void WMolduras::mostra(const QString& modo)
{
    Janelas::abre(QStringLiteral("WMolduras"));
    if (g_instancia)
        g_instancia->abre(modo);
}

void WMolduras::constroi()
{
    setObjectName(QStringLiteral("WMolduras"));
    setWindowTitle(QStringLiteral("Encomenda de Molduras"));
    setLugar(Lugar::Maximizada);

    Numero = new Valor(this);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setComprimento(7);
    Numero->setDecimais(0);
    Numero->setSepMilhares(QString());
    Data = new EDatas(this);
    Data->setObjectName(QStringLiteral("Data"));
    Data->setDataSys(true);
    PCliente = caixa(QStringLiteral("PCliente"), 8, this);
    P_C = botao(QStringLiteral("P_C"), QStringLiteral("&C"), this);
    DCliente = caixa(QStringLiteral("DCliente"), 50, this);
    Morada = caixa(QStringLiteral("Morada"), 50, this);
    Telefone = caixa(QStringLiteral("Telefone"), 50, this);
    Frame4 = new QGroupBox(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Prazo = new QCheckBox(QStringLiteral("&Prazo de Entrega"), Frame4);
    Prazo->setObjectName(QStringLiteral("Prazo"));
    Prazo->setStyleSheet(QStringLiteral("color: red"));
    DataEntrega = new EDatas(Frame4);
    DataEntrega->setObjectName(QStringLiteral("DataEntrega"));
    DataEntrega->setDataSys(true);
    // Matches the unticked Prazo; the toggled connection below keeps the two in step when the user
    // clicks.
    DataEntrega->setEnabled(false);
    auto* h4 = new QHBoxLayout(Frame4);
    h4->addWidget(Prazo);
    h4->addWidget(DataEntrega);
    TipoTrabalho = caixa(QStringLiteral("TipoTrabalho"), 100, this);
    RegistarMoldura = botao(QStringLiteral("RegistarMoldura"), QStringLiteral("Registar Moldura ( &3 )"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar ( &5 )"), this);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Observações"),
                                QStringLiteral("ID"), QStringLiteral("Quant"), QStringLiteral("PCusto"),
                                QStringLiteral("PVenda"), QStringLiteral("TCalc")});
    LinhaInteira(ListView1);
    // the figures at the right of their columns, under their captions
    for (int c : {4, 5, 6})
        ListView1->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // each column as wide as its widest value, the description taking the room left
    const QStringList amostras = {amostraProduto(),
                                  amostraNome(),
                                  QString(20, QLatin1Char('N')),
                                  QStringLiteral("0000000"),
                                  amostraFormato(QStringLiteral("#,##0.0000")),
                                  amostraMontante(),
                                  amostraMontante(),
                                  QStringLiteral("N")};
    for (int c = 0; c < amostras.size(); ++c)
        ListView1->setColumnWidth(c, larguraColuna(ListView1, c, amostras[c]));
    colunaOcupaORestante(ListView1, 1);

    Eliminar = botao(QStringLiteral("Eliminar"), QStringLiteral("Eliminar Linha ( &2 )"), this);
    MenuExiste = botao(QStringLiteral("MenuExiste"), QStringLiteral("Opções Locais ( &1 )"), this);
    Frame8 = new QGroupBox(QStringLiteral("Orçamento"), this);
    Frame8->setObjectName(QStringLiteral("Frame8"));
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("Orçamento ( &6 )"), Frame8);
    ValOrca = new Valor(Frame8);
    ValOrca->setObjectName(QStringLiteral("ValOrca"));
    ValOrca->setDecimais(2);
    // The budget is shown here and not typed: locked, and without focus so that Tab passes it by.
    ValOrca->setLocked(true);
    ValOrca->setFocusPolicy(Qt::NoFocus);
    auto* h8 = new QHBoxLayout(Frame8);
    h8->addWidget(Command1);
    h8->addWidget(ValOrca);
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir ( &4 )"), this);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("&Imprimir Com Duplic. ( &7 )"), this);
    Lancar = botao(QStringLiteral("Lancar"), QStringLiteral("Lancar "), this);
    RProd = botao(QStringLiteral("RProd"), QStringLiteral("Reiniciar &Produtos"), this);
    RDiv = botao(QStringLiteral("RDiv"), QStringLiteral("Reiniciar &Diversos"), this);
    Opcao = new QLabel(this);
    TotalCusto = new QLabel(this);
    ProdFabric = new QLabel(this);
    QuantFabric = new QLabel(this);
    // These are never laid out or shown, but some carry state: Opcao holds the mode, while
    // ProdFabric and QuantFabric are read after the dialogs of fabrico() and
    // imprimeComDuplicados() close. The names in the next list are paired by index, so both lists
    // must keep the same order and length.
    const QList<QWidget*> escondidos = {Lancar, RProd, RDiv, Opcao, TotalCusto, ProdFabric, QuantFabric};
    const QStringList nomesEscondidos = {QStringLiteral("Lancar"), QStringLiteral("RProd"), QStringLiteral("RDiv"),
                                         QStringLiteral("Opcao"), QStringLiteral("TotalCusto"),
                                         QStringLiteral("ProdFabric"), QStringLiteral("QuantFabric")};
    for (int i = 0; i < escondidos.size(); ++i) {
        escondidos[i]->setObjectName(nomesEscondidos[i]);
        escondidos[i]->hide();
    }

    // the layout
    auto* g = new QGridLayout(this);
    g->addWidget(moldura(QStringLiteral("Número"), Numero, this), 0, 0);
    g->addWidget(moldura(QStringLiteral("Data"), Data, this), 0, 1);
    auto* cliente = new QGroupBox(QStringLiteral("Codigo e Nome do Cliente"), this);
    auto* hc = new QHBoxLayout(cliente);
    PCliente->setParent(cliente);
    P_C->setParent(cliente);
    DCliente->setParent(cliente);
    hc->addWidget(PCliente, 2);
    hc->addWidget(P_C);
    hc->addWidget(DCliente, 6);
    g->addWidget(cliente, 0, 2, 1, 2);
    g->addWidget(moldura(QStringLiteral("Morada do Cliente"), Morada, this), 1, 0, 1, 2);
    g->addWidget(moldura(QStringLiteral("Telefones"), Telefone, this), 1, 2);
    g->addWidget(Frame4, 1, 3);
    g->addWidget(moldura(QStringLiteral("Tipo de Trabalho"), TipoTrabalho, this), 2, 0, 1, 4);
    g->addWidget(ListView1, 3, 0, 1, 4);
    g->setRowStretch(3, 1);
    auto* botoes = new QHBoxLayout;
    for (QWidget* b : {static_cast<QWidget*>(RegistarMoldura), static_cast<QWidget*>(Eliminar),
                       static_cast<QWidget*>(MenuExiste), static_cast<QWidget*>(Frame8),
                       static_cast<QWidget*>(Imprimir), static_cast<QWidget*>(Command2),
                       static_cast<QWidget*>(Fechar)})
        botoes->addWidget(b);
    g->addLayout(botoes, 4, 0, 1, 4);

    // The tab order is chained pair by pair, so 18 widgets take 17 calls. It differs from the
    // layout: the search button P_C comes after Fechar, which lets the user tab from the
    // customer's code straight to the name.
    const QList<QWidget*> ordem = {Numero, Data, PCliente, DCliente, Morada, Telefone, Prazo, DataEntrega,
                                   TipoTrabalho, RegistarMoldura, Fechar, P_C, ListView1, Eliminar, MenuExiste,
                                   Command1, Imprimir, Command2};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : {static_cast<QWidget*>(Numero), static_cast<QWidget*>(Data), static_cast<QWidget*>(PCliente),
                       static_cast<QWidget*>(DCliente), static_cast<QWidget*>(Morada), static_cast<QWidget*>(Telefone),
                       static_cast<QWidget*>(Prazo), static_cast<QWidget*>(DataEntrega),
                       static_cast<QWidget*>(TipoTrabalho), static_cast<QWidget*>(RegistarMoldura),
                       static_cast<QWidget*>(MenuExiste), static_cast<QWidget*>(Imprimir),
                       static_cast<QWidget*>(Command2)})
        setTag(w, QStringLiteral("1"));

    // Numero has its own signal for being left; the two plain line edits below have none that
    // fits, so they go through eventFilter().
    connect(Numero, &Valor::saiu, this, [this] { saiNumero(); });
    connect(Prazo, &QCheckBox::toggled, DataEntrega, &QWidget::setEnabled);
    for (QLineEdit* c : {PCliente, Telefone})
        c->installEventFilter(this);
    connect(P_C, &QPushButton::clicked, this, &WMolduras::pesquisaCliente);
    connect(RegistarMoldura, &QPushButton::clicked, this, &WMolduras::registar);
    connect(Lancar, &QPushButton::clicked, this, &WMolduras::lancar);
    // The lines are read again even if the dialog was cancelled, since the list keeps no track of
    // what the dialog stored.
    connect(RProd, &QPushButton::clicked, this, [this] {
        chama(escolheGrupo);
        CarregaLinhas(numero());
    });
    connect(RDiv, &QPushButton::clicked, this, [this] {
        chama(escolheConfiguracao);
        CarregaLinhas(numero());
    });
    connect(Eliminar, &QPushButton::clicked, this, &WMolduras::eliminarLinha);
    connect(MenuExiste, &QPushButton::clicked, this, [this] { chama(menuOpcoes); });
    // A budget needs a stored order, so registada() stops an unregistered number before the dialog
    // opens.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (registada())
            chama(orcamento);
    });
    connect(Imprimir, &QPushButton::clicked, this, [this] { chama(imprime); });
    connect(Command2, &QPushButton::clicked, this, [this] { chama(imprimeDuplicados); });
    connect(Fechar, &QPushButton::clicked, this, &WMolduras::fechar);
    NavegaCampos(this, [this](QWidget* focado, int) {
        // Enter on a line does nothing
        return focado == ListView1;
    });
}

void WMolduras::mostrada()
{
    // no control box: the window is left only through "Cancelar ( &5 )"
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->setSystemMenu(nullptr);
}

qint64 WMolduras::numero() const { return Numero->valor().wholePart(); }

// The mode is kept as the text of the hidden label: "1" enters a new order, under a free number,
// and "3" works on one already stored.
QString WMolduras::modo() const { return Opcao->text(); }

// Spaces around the user's name are ignored but case counts: " SUPERVISOR " matches and
// "Supervisor" does not.
bool WMolduras::supervisor() const { return sessao().NomeUtilizador.trimmed() == QLatin1String("SUPERVISOR"); }

// Prepares the window for a mode. Opcao must be set first, because direitosCabecalho() reads the
// mode from it. The number is proposed before the customer, and a customer already in the box is
// kept, so the default code is read only for an empty box.
void WMolduras::abre(const QString& modo)
{
    Opcao->setText(modo);
    m_semMolduras = false;
    // The proposals, read in turn: the first that fails (told) ends them,
    // the boxes left as they were. Whether there are orders at all, unread,
    // is left to the number typed, which is read when left.
    const bool lidas =
        tenta([this] { Numero->setValor(Currency::fromInt(ProxNumMold())); })
        && (!PCliente->text().trimmed().isEmpty()
            || tenta([this] { PCliente->setText(Configura::texto(QStringLiteral("codclidiv"))); }));
    if (lidas && modo == QLatin1String("3")) {
        // Starts as true so that a failed read is not taken for an empty table: m_semMolduras is
        // set only when the read worked and found no orders.
        bool ha = true;
        if (tenta([&] { ha = haMolduras(); }) && !ha) {
            m_semMolduras = true;
            MsgBox(QStringLiteral("Não existem Molduras !"));
        }
    }
    direitosCabecalho();
    // No order is loaded yet, and an empty situation is not "P", so the line buttons start
    // enabled.
    direitosLinhas(QString());
    Numero->setFocus(Qt::OtherFocusReason);
}

// In mode "3" only the supervisor may change the header; in other modes everyone may. Disabling
// Frame4 also disables the deadline tick and its date, which are its children. In mode "1" the
// register button stays off here, and saiNumero() turns it on.
void WMolduras::direitosCabecalho()
{
    const bool pode = modo() != QLatin1String("3") || supervisor();
    for (QWidget* w : {static_cast<QWidget*>(Data), static_cast<QWidget*>(PCliente), static_cast<QWidget*>(P_C),
                       static_cast<QWidget*>(DCliente), static_cast<QWidget*>(Morada), static_cast<QWidget*>(Telefone),
                       static_cast<QWidget*>(TipoTrabalho), static_cast<QWidget*>(Frame4)})
        w->setEnabled(pode);
    // a new order is registered once its number is left free
    RegistarMoldura->setEnabled(pode && modo() == QLatin1String("3"));
}

// An order in situation "P" has its lines, options and budget locked for everyone but the
// supervisor. For example, "P" with an ordinary user gives false, and an empty situation gives
// true for anyone.
void WMolduras::direitosLinhas(const QString& situacao)
{
    const bool pode = situacao != QLatin1String("P") || supervisor();
    Eliminar->setEnabled(pode);
    MenuExiste->setEnabled(pode);
    Frame8->setEnabled(pode);
}

// Fills the list with the lines of order `n`. The rows are read into a local list before the old
// ones are cleared. Each row's texts go into the columns in order, so linhasEcra() must give the
// record at ColunaId, where eliminarLinha() and ImpTalMold() look for it.
void WMolduras::CarregaLinhas(qint64 n)
{
    // unread (told), the list stays as it was: never shown empty for it
    QList<QStringList> linhas;
    if (!tenta([&] { linhas = linhasEcra(n); }))
        return;
    ListView1->clear();
    for (const QStringList& l : linhas)
        alinhaLinha(new QTreeWidgetItem(ListView1, l));
    // A current line is chosen so that eliminarLinha() has one to work on without a click first.
    if (ListView1->topLevelItemCount() > 0)
        ListView1->setCurrentItem(ListView1->topLevelItem(0));
}

bool WMolduras::eventFilter(QObject* o, QEvent* e)
{
    // The type is tested before the cast, as only a focus event may be read as QFocusEvent. The
    // event is still passed on below, so the box finishes its own handling of the lost focus.
    if (e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
        if (o == PCliente)
            saiCliente();
        else if (o == Telefone)
            saiTelefone();
    }
    return SubJanela::eventFilter(o, e);
}

// Checks the number when its box is left and, outside mode "1", loads that order. This is also
// where a new number is accepted and registering is allowed.
void WMolduras::saiNumero()
{
    const qint64 n = numero();
    // With no orders at all, any number would be refused and the focus sent back to the box, so
    // the user is taken to the way out instead.
    if (modo() == QLatin1String("3") && m_semMolduras) {
        Fechar->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An empty optional means that the number has no order, which is different from a failed read.
    // The latter returns at once, so it is never taken for a free number.
    std::optional<Molduras::Moldura> m;
    if (!tenta([&] { m = leMoldura(n); }))
        return;
    if (modo() == QLatin1String("1")) {
        if (m) {
            MsgBox(QStringLiteral("Este Numero de Moldura já existe !"));
            // a proposal only, checked again when left: unread (told), the
            // number typed stays
            tenta([this] { Numero->setValor(Currency::fromInt(ProxNumMold())); });
            Numero->setFocus(Qt::OtherFocusReason);
        } else {
            RegistarMoldura->setEnabled(true);
        }
        return;
    }
    if (!m) {
        MsgBox(QStringLiteral("Moldura Inexistente !"));
        // The proposal is the result of menorNumeroMold(), not the next new number as in mode "1",
        // because here the number must belong to a stored order.
        tenta([this] { Numero->setValor(Currency::fromInt(menorNumeroMold())); });
        Numero->setFocus(Qt::OtherFocusReason);
        return;
    }
    const DadosMoldura& d = m->dados;
    Data->setConteudo(FormataData(d.data));
    PCliente->setText(d.cliente);
    DCliente->setText(d.nomecli);
    Morada->setText(d.moradacli);
    Telefone->setText(d.telefonecli);
    Prazo->setChecked(d.prazo);
    // Set directly as well, because toggled is emitted only when the tick changes, not when
    // setChecked() repeats its present state.
    DataEntrega->setEnabled(d.prazo);
    if (d.prazo)
        DataEntrega->setConteudo(FormataData(d.dataentrega));
    TipoTrabalho->setText(d.tipotrabalho);
    ValOrca->setValor(m->valorca);
    // The rights depend on the situation just read, so they are set again for each order loaded.
    direitosCabecalho();
    direitosLinhas(m->situacao);
    CarregaLinhas(n);
    // An order not in situation "P" goes straight to the options. This comes last, as the
    // questions are modal and the user should see the order's lines behind them.
    if (m->situacao != QLatin1String("P"))
        chama(menuOpcoes);
}

// Completes the customer's data when the code box is left. An empty box is accepted and nothing is
// looked up.
void WMolduras::saiCliente()
{
    const QString digitado = PCliente->text().trimmed();
    if (digitado.isEmpty())
        return;
    // The code is put in its full 8-character form and shown that way, since the query compares
    // CODIGO with the whole value.
    const QString codigo = PreencheZeros(digitado, 8);
    PCliente->setText(codigo);
    QStringList c;
    if (!tenta([&] {
            QSqlQuery q = db().exec(QStringLiteral("select Nome, Morada, Telefone_1 from clientes where CODIGO = ?"), {codigo});
            if (db().next(q))
                c = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
        }))
        return;
    // A row found always gives three texts, null columns becoming empty ones, so an empty list can
    // only mean that there is no such customer.
    if (c.isEmpty()) {
        MsgBox(QStringLiteral("Cliente Inexistente !"));
        PCliente->clear();
        DCliente->clear();
        PCliente->setFocus(Qt::OtherFocusReason);
        return;
    }
    // unread (told), the walk-in customer is not known: the boxes stay
    QString diversos;
    if (!tenta([&] { diversos = Configura::texto(QStringLiteral("codclidiv")); }))
        return;
    // For the walk-in customer's code the name, address and telephone are those typed for this
    // order, so the customer table must not overwrite them.
    if (codigo != diversos) {
        DCliente->setText(c[0]);
        Morada->setText(c[1]);
        Telefone->setText(c[2]);
    }
    SeleccionaCaixa(DCliente);
}

// In a new order, leaving the telephone opens the choice of work type, which is given the
// TipoTrabalho box. Stored orders are not asked again.
void WMolduras::saiTelefone()
{
    if (modo() != QLatin1String("1"))
        return;
    WMoldObs escolhe(TipoTrabalho, this);
    escolhe.exec();
}

void WMolduras::pesquisaCliente()
{
    // a cancel leaves the customer as it was
    PesquisaCodigo(PCliente, DCliente, 2, QStringLiteral("Pesquisa de Clientes"), {},
                   {QStringLiteral("codigo"), QStringLiteral("nome")},
                   {QStringLiteral("Codigo"), QStringLiteral("Nome do Cliente")}, {8, 50}, QStringLiteral("clientes"));
    // The search is given only the code and name boxes. With the focus back on the code, leaving
    // it runs saiCliente(), which brings the address and telephone.
    PCliente->setFocus(Qt::OtherFocusReason);
}

// Tells whether the number in the box has a stored order, with a message if it has none. A failed
// read also gives false, but without that message, so callers simply stop on false.
bool WMolduras::registada()
{
    bool existe = false;
    if (!tenta([&] { existe = existeMoldura(numero()); }))
        return false;
    if (!existe) {
        // the cause, then the step that stores it
        MsgBox(QStringLiteral("A Moldura N.º %1 ainda não foi Registada !\nRegiste-a primeiro com \"Registar Moldura "
                              "( 3 )\".")
                   .arg(numero()));
        (RegistarMoldura->isEnabled() ? static_cast<QWidget*>(RegistarMoldura) : static_cast<QWidget*>(Numero))
            ->setFocus(Qt::OtherFocusReason);
    }
    return existe;
}

// Gathers the header as it stands on the screen. The delivery date is passed whether or not Prazo
// is ticked; d.prazo says which case it is.
DadosMoldura WMolduras::dados() const
{
    DadosMoldura d;
    d.numero = numero();
    d.data = Data->data();
    d.cliente = PCliente->text();
    d.nomecli = DCliente->text();
    d.moradacli = Morada->text();
    d.telefonecli = Telefone->text();
    d.tipotrabalho = TipoTrabalho->text();
    d.prazo = Prazo->isChecked();
    d.dataentrega = DataEntrega->data();
    return d;
}

// Stores a new order or changes the header of a stored one, after the password. A new order goes
// on to its lines through lancar(); a changed header ends there.
void WMolduras::registar()
{
    // Starts as false so that without a pedePassMov hook the registration is refused rather than
    // let through.
    bool aceite = false;
    if (pedePassMov && !tenta([&] { aceite = pedePassMov(); }))
        return;
    if (!aceite) {
        MsgBox(QStringLiteral("O Processamento foi cancelado por falta de Password"));
        return;
    }
    const QString aviso = QStringLiteral("Este Numero de Moldura já foi utilizado por outro Utilizador ! Vai ser "
                                         "Proposto o Numero Seguinte");
    bool existe = false;
    if (!tenta([&] { existe = existeMoldura(numero()); }))
        return;
    // The number was free when its box was left but may have been taken since. The loop asks for a
    // new proposal until one is free: if 120 is taken and 121 is proposed and free, the box gets
    // 121 and the order goes on as a new one.
    if (modo() == QLatin1String("1") && existe) {
        MsgBox(aviso);
        if (!tenta([&] {
                qint64 n = numero();
                while (existeMoldura(n))
                    n = ProxNumMold();
                Numero->setValor(Currency::fromInt(n));
            }))
            return;
        existe = false;
    }
    if (existe) {
        if (Pergunta(QStringLiteral("Gravar"), QStringLiteral("Confirma a Alteração dos Dados da Nota de Encomenda ?"),
                     QStringLiteral("Registar"))
            != 1)
            return;
        // The boxes are read only after the question is answered, so what is stored is what they
        // hold at that moment.
        const DadosMoldura d = dados();
        tenta([&] { AlteraCabecalho(d.numero, d); });
        return;
    }
    if (Pergunta(QStringLiteral("Gravar"), QStringLiteral("Confirma o Registo dos Dados do Cliente na Nota de Encomenda ?"),
                 QStringLiteral("Registar"))
        != 1)
        return;
    const DadosMoldura d = dados();
    // RegistaMoldura() returns the number the order was really stored under, which may not be the
    // one asked for.
    qint64 guardado = 0;
    if (!tenta([&] { guardado = RegistaMoldura(d); }))
        return;
    if (guardado != d.numero) {
        // taken by another station between the question and the insert
        MsgBox(aviso);
        // The box must follow the stored number, because lancar() adds its lines to the order
        // given by numero().
        Numero->setValor(Currency::fromInt(guardado));
    }
    // Keeps a second click from registering the same order again; saiNumero() enables the button
    // for the next free number.
    RegistarMoldura->setEnabled(false);
    lancar();
}

// Asks for the kind of line and opens its dialog, again and again, until the answer is neither of
// the two. The list is refreshed after each round, so the next question is asked over the current
// lines.
void WMolduras::lancar()
{
    for (;;) {
        const int r = Pergunta(QStringLiteral("Lançar"), QStringLiteral("Tipo de Lançamento ?"), QStringLiteral("Produtos"),
                               QStringLiteral("Tab.Diversos"));
        if (r == 1)
            chama(escolheGrupo);
        else if (r == 2)
            chama(escolheConfiguracao);
        else
            break;
        CarregaLinhas(numero());
    }
    // In mode "3" this leads to opcoes(), whose second answer calls lancar() again; the calls nest
    // until the user picks something else there.
    if (modo() == QLatin1String("3"))
        chama(menuOpcoes);
    else
        ListView1->setFocus(Qt::OtherFocusReason);
}

// Deletes the selected line after a confirmation and the password. The loop over the list steps
// its index back after taking an item out, because the next one moves into the same place.
void WMolduras::eliminarLinha()
{
    QTreeWidgetItem* item = ListView1->currentItem();
    if (ListView1->topLevelItemCount() == 0 || !item) {
        MsgBox(QStringLiteral("Não Existem Linhas para Eliminar !"));
        return;
    }
    const qint64 record = item->text(ColunaId).toLongLong();
    if (Pergunta(QStringLiteral("Eliminar"), QStringLiteral("Confirma a eliminação da Linha Selecionada?"),
                 QStringLiteral("Eliminar"))
        != 1)
        return;
    bool existe = false;
    if (!tenta([&] { existe = existeLinhaMold(record); }))
        return;
    // The line may have been deleted elsewhere since the list was read. There is nothing left to
    // delete, so the list is refreshed without asking for the password.
    if (!existe) {
        CarregaLinhas(numero());
        return;
    }
    bool aceite = false;
    if (pedePassMov && !tenta([&] { aceite = pedePassMov(); }))
        return;
    if (!aceite) {
        MsgBox(QStringLiteral("Processamento cancelado por falta de password !"));
        return;
    }
    if (!tenta([&] { EliminaLinhaMold(record, numero()); }))
        return;
    // the deleted line leaves the list at once: a refresh that fails (told)
    // still shows what is stored
    for (int i = 0; i < ListView1->topLevelItemCount(); ++i)
        if (ListView1->topLevelItem(i)->text(ColunaId).toLongLong() == record)
            delete ListView1->takeTopLevelItem(i--);
    CarregaLinhas(numero());
}

// Ends the work on an order: either the window stays for the next ticket, with an empty list and a
// new number, or it closes. It is also the last step of opcoes() and fabrico().
void WMolduras::fechar()
{
    if (Pergunta(QStringLiteral("."), QStringLiteral("Pretende Guardar os Dados para o Talão Seguinte?"), QStringLiteral("Sim"))
        == 1) {
        // the customer, dates, deadline, work type and budget stay for the next ticket
        ListView1->clear();
        tenta([this] { Numero->setValor(Currency::fromInt(ProxNumMold())); });
        Numero->setFocus(Qt::OtherFocusReason);
        return;
    }
    fecha();
    // the menu comes back once the window is gone
    QTimer::singleShot(0, [] { Janelas::abre(QStringLiteral("m09")); });
}

}

namespace Molduras {

// Offers closing the order or adding lines; any other answer returns to the list. Closing needs a
// stored order, shows the closing dialog and then asks for the type.
void WMolduras::opcoes()
{
    const int r = Pergunta(QStringLiteral("Lançar"), QStringLiteral("Opções Disponiveis ?"), QStringLiteral("Encerrar Moldura"),
                           QStringLiteral("Inserir Mais Items"));
    if (r == 2) {
        lancar();
        return;
    }
    if (r != 1) {
        ListView1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!registada())
        return;
    // The same dialog class serves the budget with true and the closing with false. It stays alive
    // after exec() because gravou() and custo() are read from it below.
    WMoldEdit fecho(this, false);
    fecho.exec();
    const int tipo = Pergunta(QStringLiteral("Tipo de Moldura"), QStringLiteral("Qual o Tipo de Moldura a Encerrar ?"),
                              QStringLiteral("Encomenda"), QStringLiteral("Fabrico"));
    if (tipo == 1) {
        CarregaLinhas(numero());
        fechar();
    } else if (tipo == 2) {
        fabrico(fecho.gravou(), fecho.custo());
    } else {
        ListView1->setFocus(Qt::OtherFocusReason);
    }
}

// Turns the closed order into a manufactured product, with the cost taken from the closing dialog.
void WMolduras::fabrico(bool fechou, Currency custo)
{
    const auto cancelada = [this] {
        MsgBox(QStringLiteral(" Operação Cancelada !"));
        ListView1->setFocus(Qt::OtherFocusReason);
    };
    // without a closing in this showing there is no cost to give the product
    if (!fechou) {
        cancelada();
        return;
    }
    WMoldFabric fabrica(this);
    fabrica.exec();
    // The dialog's answer is read from the two hidden labels; an empty product counts as a cancel.
    if (ProdFabric->text().isEmpty()) {
        cancelada();
        return;
    }
    const QString produto = ProdFabric->text();
    const int quantidade = QuantFabric->text().toInt();
    // If this fails the window stays open on the same order, so the user can try again.
    if (!tenta([&] { FabricaMoldura(numero(), produto, quantidade, custo); }))
        return;
    fechar();
}

// Prints the ticket from what the window shows, not from the stored order, and returns true only
// if it was printed. Just the waiting mark of each line is read from the database, by the record
// in its hidden-purpose column ColunaId.
bool WMolduras::ImpTalMold()
{
    Talao t;
    t.numero = numero();
    t.data = Data->Conteudo();
    t.cliente = PCliente->text();
    t.nome = DCliente->text();
    t.morada = Morada->text();
    t.telefone = Telefone->text();
    t.tipotrabalho = TipoTrabalho->text();
    t.prazo = Prazo->isChecked();
    t.dataentrega = DataEntrega->Conteudo();
    t.valorca = ValOrca->valor();
    // a line unread (told) prints no ticket: never one without its note
    // that the order waits for material
    const bool lidas = tenta([&] {
        for (int i = 0; i < ListView1->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* it = ListView1->topLevelItem(i);
            LinhaTalao l{it->text(0), it->text(1), it->text(2), false};
            l.aguarda = linhaAguarda(it->text(ColunaId).toLongLong());
            t.linhas.append(l);
        }
    });
    return lidas && ImprimeTalao(t);
}

// Prints `n` tickets in all: the order itself and n - 1 new orders copied from it. With 3,
// ImpTalMold() prints once and the loop runs for i = 1 and 2.
void WMolduras::imprimeComDuplicados()
{
    bool guardada = false;
    if (!tenta([&] { guardada = existeMoldura(numero()); }))
        return;
    if (!guardada) {
        MsgBox(QStringLiteral("Moldura Inexistente !"));
        return;
    }
    WReplicate replica(this);
    replica.exec();
    // toInt() gives 0 for an empty or non-numeric text, so a dialog left without a quantity prints
    // nothing.
    const int n = QuantFabric->text().toInt();
    if (n <= 0)
        return;
    if (!ImpTalMold())
        return;
    for (int i = 1; i < n; ++i) {
        // each copy is stored whole before its ticket; a failure stops the run
        Talao t;
        // The ticket is made from the copy just stored, while the deadline tick and the budget
        // come from this window. Copies made before a failure remain stored.
        if (!tenta([&] { t = talaoGuardado(CopiaMoldura(numero(), false), Prazo->isChecked(), ValOrca->valor()); }))
            return;
        if (!ImprimeTalao(t))
            return;
    }
}

}
