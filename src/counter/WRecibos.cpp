/*
 * Takes a customer's payment, stores it as a receipt and prints it, and can list the customer's
 * documents in a second window. In WRecibos, leaving the customer and type boxes runs the checks
 * that fill in the name, the description, the number preview and m_afecta; continuar then relies
 * on these, asks for the password, stores through GravaRecibo and prints. The type and number of
 * the stored receipt are kept apart from the boxes so that it can be printed again. WRecVeDocs
 * must have its Codigo set before it is shown, because it loads its list when it first becomes
 * active.
 */
#include "counter/WRecibos.h"

#include "common/Ampulheta.h"
#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/Controlos.h"
#include "common/EDatas.h"
#include "common/Larguras.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "counter/ControlosBalcao.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/Documentos.h"
#include "report/FormataValor.h"
#include "report/Impressao.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// An absent amount gives an empty cell, whereas an amount of zero that is present still goes
// through FormataValor.
QString dinheiro(const std::optional<Currency>& c) { return c ? FormataValor(*c) : QString(); }

}

// The order must match the header labels of ListView1, where columns 3 to 5 are the amounts that
// get right alignment and the wider sample text.
QStringList textosDocCliente(const LinhaDocCliente& l)
{
    return {l.data, l.tipo, l.numero, dinheiro(l.debito), dinheiro(l.credito), FormataValor(l.saldo)};
}

WRecVeDocs::WRecVeDocs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WRecVeDocs"));
    setWindowTitle(QStringLiteral("Visualização de Documentos no Cliente Selecionado"));
    QFont negrito = font();
    negrito.setBold(true);
    Codigo = rotuloBalcao("Codigo", 10, this);
    Nome = rotuloBalcao("Nome", 40, this);
    for (QLabel* l : {Codigo, Nome})
        l->setFont(negrito);
    auto* fra = grupoBalcao(QStringLiteral("Codigo e Nome do Cliente"), {Codigo, Nome}, this);

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LinhaInteira(ListView1);
    ListView1->setHeaderLabels({QStringLiteral("Data"), QStringLiteral("Tipo "), QStringLiteral("Numero"),
                                QStringLiteral("Débito"), QStringLiteral("Crédito"), QStringLiteral("Saldo")});
    const int larguras[] = {1411, 706, 1764, 1764, 1764, 1764};
    int total = 0;
    for (int c = 0; c < 6; ++c) {
        // Takes the larger of the scaled width and what larguraColuna returns. The amount columns
        // pass a long negative amount as a sample, so that such a value is not cut off.
        ListView1->setColumnWidth(c, std::max(twips(larguras[c], fontMetrics()),
                                              larguraColuna(ListView1, c, c >= 3 ? QStringLiteral("-99.999.999,99")
                                                                                 : QString())));
        // Read back from the view and not summed from larguras, because the widths in use may be
        // the larger ones chosen above.
        total += ListView1->columnWidth(c);
        if (c >= 3)
            ListView1->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    ListView1->setMinimumWidth(total + 30);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto* v = new QVBoxLayout(this);
    v->addWidget(fra);
    v->addWidget(ListView1, 1);
    auto* b = new QHBoxLayout;
    b->addStretch();
    b->addWidget(Cancelar);
    v->addLayout(b);
}

void WRecVeDocs::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // ActivationChange also comes when the window loses activation, hence the isActiveWindow test.
    // m_estado goes to 2 before the load, so a message box that takes the activation during the
    // load and gives it back does not start a second one.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && m_estado == 1) {
        m_estado = 2;
        MostraDocsCliente();
    }
}

void WRecVeDocs::MostraDocsCliente()
{
    // Emptied first, so a failed load leaves an empty list and not the rows of an earlier one.
    ListView1->clear();
    QList<LinhaDocCliente> linhas;
    {
        // The block ends the Ampulheta object once the query is done, before the rows are built.
        Ampulheta a;
        // The leading :: is needed: inside the class the plain name finds this member, which takes
        // no argument, and hides the function that does the query.
        if (!tenta([&] { linhas = ::MostraDocsCliente(Codigo->text()); }))
            return;
    }
    for (const LinhaDocCliente& l : linhas) {
        // Giving the tree as parent both appends the row and hands over ownership, so clear()
        // deletes it.
        auto* i = new QTreeWidgetItem(ListView1, textosDocCliente(l));
        for (int c = 3; c < 6; ++c)
            i->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

// Builds the form and then opens on the given customer, with the same steps that the focus events
// run later.
WRecibos::WRecibos(const QString& cliente, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WRecibos"));
    setWindowTitle(QStringLiteral("Emissão de Recibos"));
    // Customised hints without a close button: the clerk leaves through Cancelar or Esc, and both
    // end in reject().
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    Cliente = caixaBalcao("Cliente", 8, this);
    // Replaces the length limit with 32767, QLineEdit's own default, so a longer text is not cut
    // while typing; saiCliente then looks up whatever was entered.
    Cliente->setMaxLength(32767);
    P_C = botao(QStringLiteral("P_C"), QStringLiteral("&C"), this);
    ClienteD = rotuloBalcao("ClienteD", 40, this);
    Data = new EDatas(this);
    Data->setObjectName(QStringLiteral("Data"));
    Tipo = caixaBalcao("Tipo", 3, this);
    // Only the text is preset. TipoD, Numero and m_afecta stay empty until the clerk passes
    // through this box and saiTipo accepts the type.
    Tipo->setText(QStringLiteral("RB"));
    P_T = botao(QStringLiteral("P_T"), QStringLiteral("&T"), this);
    TipoD = rotuloBalcao("TipoD", 30, this);
    Numero = caixaBalcao("Numero", 10, this);
    // Shows a preview of the next number, which the clerk cannot edit; the number really used is
    // the one GravaRecibo returns.
    Numero->setReadOnly(true);
    ValorRec = new Valor(this);
    ValorRec->setObjectName(QStringLiteral("ValorRec"));
    ValorRec->setDecimais(2);
    ValorRec->setValor(Currency());
    Obs = caixaBalcao("Obs", 50, this);
    Continuar = botao(QStringLiteral("Continuar"), QStringLiteral("Continua&r"), this);
    Imprimir = botao(QStringLiteral("Imprimir"), QStringLiteral("&Imprimir"), this);
    // Hidden until continuar has stored a receipt, so its slot does not run with m_tipoGravado and
    // m_numeroGravado still empty.
    Imprimir->hide();
    Command1 = botao(QStringLiteral("Command1"), QStringLiteral("&Ver Docs."), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);

    auto* v = new QVBoxLayout(this);
    // The window keeps to the layout's size hint and so makes room when Imprimir appears.
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(grupoBalcao(QStringLiteral("Codigo e Nome do Cliente"), {Cliente, P_C, ClienteD}, this));
    auto* meio = new QHBoxLayout;
    meio->addWidget(grupoBalcao(QStringLiteral("Data"), {Data}, this));
    meio->addWidget(grupoBalcao(QStringLiteral("Tipo de Movimento e Número"), {Tipo, P_T, TipoD, Numero}, this), 1);
    v->addLayout(meio);
    auto* fundo = new QHBoxLayout;
    fundo->addWidget(grupoBalcao(QStringLiteral("Valor"), {ValorRec}, this));
    fundo->addWidget(grupoBalcao(QStringLiteral("Observações"), {Obs}, this), 1);
    v->addLayout(fundo);
    auto* b = new QHBoxLayout;
    b->addStretch();
    for (QPushButton* p : {Continuar, Imprimir, Command1, Cancelar})
        b->addWidget(p);
    v->addLayout(b);

    QWidget* ordem[] = {Cliente, Data, Tipo, ValorRec, Obs, Continuar, Cancelar, P_T, Numero, P_C, Imprimir, Command1};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : {static_cast<QWidget*>(Cliente), static_cast<QWidget*>(Data), static_cast<QWidget*>(Tipo),
                       static_cast<QWidget*>(ValorRec), static_cast<QWidget*>(Obs), static_cast<QWidget*>(Continuar),
                       static_cast<QWidget*>(Imprimir), static_cast<QWidget*>(Command1)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this, [this](QWidget*, int tecla) {
        if (tecla != Qt::Key_Escape)
            return false;
        reject();
        return true;
    });
    for (QLineEdit* e : {Cliente, Tipo, Obs}) {
        e->installEventFilter(this);
        saiAntesDosBotoes(e);
    }
    connect(P_C, &QPushButton::clicked, this, &WRecibos::pesquisaCliente);
    connect(P_T, &QPushButton::clicked, this, &WRecibos::pesquisaTipo);
    connect(Continuar, &QPushButton::clicked, this, &WRecibos::continuar);
    // Prints the receipt last stored, whatever the boxes show by now.
    connect(Imprimir, &QPushButton::clicked, this, [this] {
        ImpRecibo(Destino::Impressora, m_tipoGravado, m_numeroGravado, 2);
    });
    connect(Command1, &QPushButton::clicked, this, &WRecibos::verDocs);
    connect(Cancelar, &QPushButton::clicked, this, &QDialog::reject);

    // No focus event has reached the box yet, so the leaving and entering steps are called by
    // hand: the first pads and checks the code, the second sets the date and clears the amount and
    // notes. An unknown customer is therefore reported while the window is still being built.
    Cliente->setText(cliente);
    saiCliente();
    entraCliente();
    Cliente->setFocus();
}

bool WRecibos::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // Coming into the customer box starts a new payment, whatever the focus reason.
        if (o == Cliente)
            entraCliente();
        // The cast is valid because o has just been matched with one of three QLineEdit members.
        if (o == Cliente || o == Tipo || o == Obs)
            SeleccionaCaixa(static_cast<QLineEdit*>(o));
    }
    if (e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
        if (o == Cliente)
            saiCliente();
        else if (o == Tipo)
            saiTipo();
    }
    return QDialog::eventFilter(o, e);
}

void WRecibos::entraCliente()
{
    ValorRec->setValor(Currency());
    Obs->clear();
    Data->setConteudo(FormataData(Relogio::hoje()));
}

void WRecibos::saiCliente()
{
    if (Cliente->text().trimmed().isEmpty())
        return;
    // Padding to width 8 comes before the lookup, so the name search here and the receipt stored
    // later use the same form of the code.
    Cliente->setText(PreencheZeros(Cliente->text(), 8, QStringLiteral("0")));
    QString nome;
    bool existe = true;
    // A lookup that fails ends here with the code kept, and is not mistaken for an unknown
    // customer.
    if (!tenta([&] { existe = nomeCliente(Cliente->text(), &nome); }))
        return;
    if (!existe) {
        MsgBox(QStringLiteral("Cliente Inexistente !"));
        Cliente->clear();
        ClienteD->clear();
        Cliente->setFocus();
        return;
    }
    ClienteD->setText(nome);
}

void WRecibos::saiTipo()
{
    if (Tipo->text().trimmed().isEmpty())
        return;
    Tipo->setText(Tipo->text().toUpper());
    TipoRecibo t;
    if (!tenta([&] { t = verificaTipoRecibo(Tipo->text()); }))
        return;
    // A refused type empties Tipo, so continuar stops at its first test even though Numero and
    // m_afecta still hold the values of the type accepted before.
    if (t.estado != TipoRecibo::Estado::Bom) {
        Tipo->clear();
        MsgBox(t.estado == TipoRecibo::Estado::Inexistente ? QStringLiteral("Tipo de Movimento Inexistente!")
                                                           : QStringLiteral("Este Tipo de Movimento não é de RECIBOS"));
        Tipo->setFocus();
        return;
    }
    // Description, number and m_afecta are set together and only for an accepted type, so they
    // belong to the same one.
    TipoD->setText(t.descricao);
    Numero->setText(t.numero);
    m_afecta = t.afecta;
}

void WRecibos::pesquisaCliente()
{
    // a cancel leaves the customer as it was
    PesquisaCodigo(Cliente, ClienteD, 2, QStringLiteral("Pesquisa de Clientes"), {},
                   {QStringLiteral("codigo"), QStringLiteral("nome")},
                   {QStringLiteral("Codigo"), QStringLiteral("Nome do Cliente")}, {8, 50}, QStringLiteral("clientes"));
    Cliente->setFocus();
}

// Asks for types of module CL whose afecta_cli is "C+" or "C-". A type typed by hand does not pass
// through this filter, so saiTipo checks it separately.
void WRecibos::pesquisaTipo()
{
    // a cancel leaves the type as it was
    PesquisaCodigo(Tipo, TipoD, 2, QStringLiteral("Pesquisa de Tipos de Movimento"),
                   {{QStringLiteral("modulo"), {QStringLiteral("CL")}},
                    {QStringLiteral("afecta_cli"), {QStringLiteral("C+"), QStringLiteral("C-")}}},
                   {QStringLiteral("codigo"), QStringLiteral("descricao")},
                   {QStringLiteral("Codigo"), QStringLiteral("Descrição")}, {3, 50}, QStringLiteral("tipo_mov"));
    // The search is given only the code and description boxes. Numero and m_afecta follow when the
    // clerk leaves Tipo and saiTipo runs, so the focus has to return here.
    Tipo->setFocus();
}

// Works in a fixed order: required fields, password, storing, printing. Each return before
// GravaRecibo leaves nothing stored, and the boxes are not cleared by this method.
void WRecibos::continuar()
{
    auto recusa = [](const QString& texto, QWidget* campo) {
        MsgBox(texto);
        campo->setFocus();
    };
    if (Tipo->text().isEmpty())
        return recusa(QStringLiteral("Tem que preencher o Tipo de Movimento !"), Tipo);
    // Numero is read-only, so the focus goes to Tipo: leaving that box runs saiTipo, which fills
    // in the number. This is what happens when the preset "RB" was never passed through.
    if (Numero->text().trimmed().isEmpty())
        return recusa(QStringLiteral("Tem que preecher o Número"), Tipo);
    if (Cliente->text().isEmpty())
        return recusa(QStringLiteral("Tem que Preecher o Cliente!"), Cliente);
    if (ValorRec->valor().isZero())
        return recusa(QStringLiteral("Não pode fazer RECIBOS com  Valor ZERO"), ValorRec);
    // a failed check is said as such, not as a missing password
    bool aceite = false;
    if (!tenta([&] { aceite = PedePassMov(); }))
        return;
    if (!aceite) {
        MsgBox(QStringLiteral("Processamento Cancelado por falta de PASSWORD"));
        return;
    }
    Recibo r;
    r.cliente = Cliente->text();
    r.data = Data->data();
    r.tipo = Tipo->text();
    r.obs = Obs->text();
    r.valor = ValorRec->valor();
    // Comes from the last accepted type and not from a new lookup, which is why saiTipo must have
    // run for the type now in the box.
    r.afecta = m_afecta;
    QString numero;
    // The user is read only after the password was accepted. If storing fails, the previous
    // m_tipoGravado and m_numeroGravado remain and nothing is printed.
    if (!tenta([&] { numero = GravaRecibo(r, sessao().UtilizadorMov); }))
        return;
    m_tipoGravado = r.tipo;
    // Taken from GravaRecibo and not from the Numero box, whose preview may have been overtaken by
    // another receipt in the meantime.
    m_numeroGravado = numero;
    // the number shown is again the preview of the next one
    tenta([&] {
        // The result of this tenta is ignored on purpose of order: the receipt is already stored,
        // so a failed preview must not stop the printing below.
        Numero->setText(PreencheZeros(ProximoNumero(r.tipo, QStringLiteral("movcli")), 10, QStringLiteral("0")));
    });
    Imprimir->show();
    ImpRecibo(Destino::Impressora, m_tipoGravado, m_numeroGravado, 2);
    // Entering Cliente runs entraCliente, which sets the amount to zero; pressing Continuar again
    // at once is then refused by the zero test and does not store the payment twice.
    Cliente->setFocus();
}

void WRecibos::verDocs()
{
    WRecVeDocs d(this);
    // Both labels must be filled before exec(), since the first activation reads the code from
    // Codigo.
    d.Codigo->setText(Cliente->text());
    d.Nome->setText(ClienteD->text());
    d.exec();
    // The focus goes to the amount and not to Cliente, because entering Cliente would clear what
    // was already typed.
    ValorRec->setFocus();
}
