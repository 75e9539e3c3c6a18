/*
 * Enters one envelope into the counter sale, whose state m_v is shared by reference and must
 * outlive the window. Leaving the number field runs saiNumero, which keeps the validated envelope
 * in m_env and copies it to the display fields. continuar then works from m_env and the discount,
 * and hands the line to the sale only after its last check. Cancelling resets the line fields of
 * m_v instead.
 */
#include "counter/WBalcEnv.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/ControloEntrada.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "counter/WBalcProd.h"
#include "platform/Sessao.h"
#include "stock/Configura.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

WBalcEnv::WBalcEnv(EstadoVenda& venda, QWidget* parent) : QDialog(parent), m_v(venda)
{
    setObjectName(QStringLiteral("WBalcEnv"));
    setWindowTitle(QStringLiteral("Lançamento de Envelopes"));
    // CustomizeWindowHint drops the default title bar buttons, so the frame offers a title but no
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    Numero = new QLineEdit(this);
    Numero->setObjectName(QStringLiteral("Numero"));
    Numero->setMaxLength(10);
    Numero->setMinimumWidth(Numero->fontMetrics().horizontalAdvance(QString(12, QLatin1Char('0'))));
    DataEnvelope = new EDatas(this);
    DataEnvelope->setObjectName(QStringLiteral("DataEnvelope"));
    DataEnvelope->setEnabled(false);
    TotalEnvelope = new Valor(this);
    TotalEnvelope->setObjectName(QStringLiteral("TotalEnvelope"));
    TotalEnvelope->setDecimais(2);
    TotalEnvelope->setEnabled(false);
    Cliente = new QLabel(this);
    Cliente->setObjectName(QStringLiteral("Cliente"));
    Cliente->setMinimumWidth(Cliente->fontMetrics().horizontalAdvance(QString(9, QLatin1Char('0'))));
    DCliente = new QLabel(this);
    DCliente->setObjectName(QStringLiteral("DCliente"));
    DCliente->setMinimumWidth(DCliente->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('N'))));
    // This list and TotalCusto stay hidden and outside the layout; saiNumero fills them all the
    // same.
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHeaderLabels({QStringLiteral("Codigo"), QStringLiteral("Descrição"), QStringLiteral("Quant"),
                                QStringLiteral("Punit"), QStringLiteral("PCusto")});
    ListView1->hide();
    TotalCusto = new Valor(this);
    TotalCusto->setObjectName(QStringLiteral("TotalCusto"));
    TotalCusto->hide();
    Continuar = botao(QStringLiteral("Continuar"), QStringLiteral("&Continuar"), this);
    Fechar = botao(QStringLiteral("Fechar"), QStringLiteral("Cancelar ( &5 )"), this);

    QGroupBox* fraDesc = nullptr;
    Desconto = campoDesconto(this, &fraDesc);

    auto* g = new QGridLayout(this);
    g->setSizeConstraint(QLayout::SetFixedSize);
    g->addWidget(moldura(QStringLiteral("Número do Envelope"), Numero, this), 0, 0);
    g->addWidget(moldura(QStringLiteral("Data"), DataEnvelope, this), 0, 1);
    g->addWidget(moldura(QStringLiteral("Valor"), TotalEnvelope, this), 0, 2);
    g->addWidget(fraDesc, 0, 3);
    auto* fraCliente = new QGroupBox(QStringLiteral("Codigo e Nome do Cliente"), this);
    auto* lc = new QHBoxLayout(fraCliente);
    lc->addWidget(Cliente);
    lc->addWidget(DCliente, 1);
    g->addWidget(fraCliente, 1, 0, 1, 4);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Continuar);
    botoes->addWidget(Fechar);
    g->addLayout(botoes, 2, 0, 1, 4);

    setTabOrder(Numero, Desconto);
    setTabOrder(Desconto, Continuar);
    setTabOrder(Continuar, Fechar);
    for (QWidget* w : {static_cast<QWidget*>(Numero), static_cast<QWidget*>(Desconto), static_cast<QWidget*>(Continuar)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);
    Numero->installEventFilter(this);
    saiAntesDosBotoes(Numero);
    connect(Continuar, &QPushButton::clicked, this, &WBalcEnv::continuar);
    connect(Fechar, &QPushButton::clicked, this, &WBalcEnv::reject);

    // the customer's own discount, fixed when he has one
    Desconto->setValor(m_v.DescCli);
    // With DescCli at 5 the field shows 5 and is disabled; at 0 it shows 0 and can be edited.
    // continuar passes this enabled state on to AutorizaDesconto.
    Desconto->setEnabled(!(m_v.DescCli > Currency()));
    CentraForm(this);
    Numero->setFocus();
}

// Entering the number blanks the value and date, so they don't stand beside a number being
// retyped. On the way out saidaDoCampo decides whether the focus loss counts as leaving; if it
// does and saiNumero refuses, the focus returns to the number. The events are still passed on to
// QDialog.
bool WBalcEnv::eventFilter(QObject* o, QEvent* e)
{
    if (o == Numero && e->type() == QEvent::FocusIn) {
        TotalEnvelope->setValor(Currency());
        DataEnvelope->setConteudo(QString());
    }
    if (o == Numero && e->type() == QEvent::FocusOut && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
        if (!saiNumero())
            Numero->setFocus();
    }
    return QDialog::eventFilter(o, e);
}

bool WBalcEnv::saiNumero()
{
    const QString numero = Numero->text();
    // An empty number may be left without a message, so the clerk can move about the window;
    // continuar refuses it later.
    if (numero.trimmed().isEmpty())
        return true;
    if (!tenta([&] { CustoEnvelope(numero); }))
        return false;
    ListView1->clear();
    // The previous envelope is dropped before the new check, so a failed or refused validation
    // leaves none of its data in m_env.
    m_env = EnvelopeBalcao();
    EnvelopeBalcao e;
    if (!tenta([&] { e = ValidaEnvelope(numero); }))
        return false;
    if (e.estado != EnvelopeBalcao::Estado::Bom) {
        MsgBox(RecusaEnvelope(e.estado));
        // An envelope still to be processed keeps its number, selected for retyping or another
        // try; for the other refusals the field is emptied.
        if (e.estado == EnvelopeBalcao::Estado::PorProcessar)
            SeleccionaCaixa(Numero);
        else
            Numero->clear();
        return false;
    }
    m_env = e;
    DataEnvelope->setConteudo(FormataData(e.data));
    if (e.clienteEncontrado) {
        DCliente->setText(e.nomeCliente);
        Cliente->setText(e.cliente);
    }
    for (const LinhaEnvelope& l : e.gerais)
        new QTreeWidgetItem(ListView1, {l.Codigo, l.Descricao, QString::number(l.Quant), TextoValor(l.Punit), TextoValor(l.PCusto)});
    TotalEnvelope->setValor(e.valor);
    TotalCusto->setValor(e.custo);
    return true;
}

void WBalcEnv::recusaNumero()
{
    Numero->setFocus();
    SeleccionaCaixa(Numero);
}

void WBalcEnv::continuar()
{
    // Stops the same envelope from entering the sale twice; it is tested before the state of
    // m_env.
    if (EnvelopeNaVenda(m_v, Numero->text())) {
        MsgBox(QStringLiteral("Este Envelope já foi lançado !"));
        return recusaNumero();
    }
    if (Numero->text().trimmed().isEmpty() || m_env.estado != EnvelopeBalcao::Estado::Bom) {
        MsgBox(QStringLiteral("O Número do Envelope é inválido !"));
        return recusaNumero();
    }
    // The customers are compared first, so the question appears only when they differ. Any answer
    // but 1, the Continuar button, goes back to the number with the sale untouched.
    if (m_v.Cliente != Cliente->text()
        && Pergunta(QStringLiteral("Atenção"),
                    QStringLiteral("O Cliente Definido no Envelope é diferente do que está selecionado no Documento!"),
                    QStringLiteral("Continuar"))
               != 1)
        return recusaNumero();
    // Starts as false so that an error inside tenta, such as a failed read of p_descmax, counts as
    // a refusal and not as an authorised discount.
    bool aceite = false;
    tenta([&] {
        aceite = AutorizaDesconto(Desconto->valor(), Configura::moeda(QStringLiteral("p_descmax")),
                                  Desconto->isEnabled(), *this);
    });
    if (!aceite) {
        Desconto->setFocus();
        return;
    }
    // Without a card the line takes a zero amount and the discount as typed. With one,
    // DescontoCartaoEnvelope replaces both; if it fails the window stays open and nothing is
    // handed over.
    CartaoEnvelope c{Currency(), Desconto->valor()};
    if (m_v.ComCartao && !tenta([&] {
            c = DescontoCartaoEnvelope(TotalEnvelope->valor(), Desconto->valor(), m_v.DataBalcao, m_v.lblPercCartao);
        }))
        return;
    Desconto->setValor(c.desconto);
    // Everything that can refuse has run by now, so a return further up leaves no half-written
    // line in the sale.
    EntregaEnvelope(m_v, Numero->text(), m_env, c, sessao().UtilizadorMov, sessao().UtilizadorMov2);
    done(QDialog::Accepted);
}

// Zeroes the cost, price and quantity and clears the envelope number in the shared state before
// closing, so the caller finds no envelope line left from an earlier entry.
void WBalcEnv::reject()
{
    m_v.PCusto = Currency();
    m_v.PVenda = Currency();
    m_v.Quantidade = 0;
    m_v.NEnvelope.clear();
    QDialog::reject();
}

// This and beep are the PedeAutorizacao callbacks: continuar passes the window itself to
// AutorizaDesconto, which can reach the password prompt and the sound through them.
bool WBalcEnv::pedePassMov() { return PedePassMov(); }

void WBalcEnv::beep() { QApplication::beep(); }
