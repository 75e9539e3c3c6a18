/*
 * Runs a modal prompt that moves a quantity of one product between two warehouses. The opener
 * fills in the proposal, the first pass of the event loop names the default warehouses, and
 * leaving a warehouse field checks it again. The transfer then goes through field checks, a
 * confirmation and a password before it is posted. m_terminado ties the ways of closing together:
 * until termina sets it, reject and closeEvent keep the window open.
 */
#include "movements/WTransfere.h"

#include "common/Alert.h"
#include "common/Codigos.h"
#include "common/ControloEntrada.h"
#include "common/EDatas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "movements/Consultas.h"
#include "movements/JanelaMovimentos.h"
#include "movements/Transfere.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace Movimentos {

namespace {
// Adding a widget to the box's layout makes the box its parent, so the controls created on the
// dialog end up owned by their frame.
QGroupBox* moldura(const QString& titulo, const QList<QWidget*>& ws, QWidget* pai)
{
    auto* g = new QGroupBox(titulo, pai);
    auto* h = new QHBoxLayout(g);
    for (QWidget* w : ws)
        h->addWidget(w);
    return g;
}

QLabel* vermelho(const QString& nome, QWidget* pai)
{
    QLabel* l = rotulo(nome, pai);
    // Works on a copy of the palette, so the change takes effect only with setPalette, and only on
    // this label.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    return l;
}
}

WTransfere::WTransfere(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WTransfere"));
    setWindowTitle(QStringLiteral("Transferência de Produtos"));
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so the frame offers no close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    ProdutoC = vermelho(QStringLiteral("ProdutoC"), this);
    ProdutoC->setMinimumWidth(ProdutoC->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 17);
    ProdutoD = vermelho(QStringLiteral("ProdutoD"), this);
    // A label that is never shown carries the cost as text from preenche to transfere, where it is
    // parsed back into a Currency.
    MPMC = new QLabel(this);
    MPMC->setObjectName(QStringLiteral("MPMC"));
    MPMC->hide();
    MSaidas = new QLabel(this);
    MSaidas->setObjectName(QStringLiteral("MSaidas"));
    MSaidas->hide();
    Data = new EDatas(this);
    Data->setObjectName(QStringLiteral("Data"));
    Data->setDataSys(true);
    Quantidade = numero(QStringLiteral("Quantidade"), 6, 1, true, this);
    Quantidade->setMensagem(QStringLiteral("Quantidade Inválida !"));
    ArmazemO = caixa(QStringLiteral("ArmazemO"), 3, this);
    // Only the codes are set here; their names are looked up once the window is showing.
    ArmazemO->setText(QStringLiteral("002"));
    ArmazemDO = rotulo(QStringLiteral("ArmazemDO"), this);
    ArmazemD = caixa(QStringLiteral("ArmazemD"), 3, this);
    ArmazemD->setText(QStringLiteral("001"));
    ArmazemDD = rotulo(QStringLiteral("ArmazemDD"), this);
    for (QLineEdit* c : {ArmazemO, ArmazemD})
        c->setMaximumWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 7);
    Transferir = botao(QStringLiteral("Transferir"), QStringLiteral("&Transferir"), this);
    Cancelar = botao(QStringLiteral("Cancelar"), QStringLiteral("Cancelar ( &5 )"), this);
    // Stays disabled and out of the tab chain, in keeping with a prompt that is left through a
    // transfer.
    Cancelar->setEnabled(false);

    auto* v = new QVBoxLayout(this);
    auto* produto = new QHBoxLayout;
    produto->addWidget(ProdutoC);
    produto->addWidget(ProdutoD, 1);
    v->addLayout(produto);
    auto* meio = new QHBoxLayout;
    meio->addWidget(moldura(QStringLiteral("Data"), {Data}, this));
    meio->addWidget(moldura(QStringLiteral("Quantidade"), {Quantidade}, this));
    v->addLayout(meio);
    v->addWidget(moldura(QStringLiteral("Armazem Origem"), {ArmazemO, ArmazemDO}, this));
    v->addWidget(moldura(QStringLiteral("Armazem Destino"), {ArmazemD, ArmazemDD}, this));
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Transferir);
    botoes->addWidget(Cancelar);
    v->addLayout(botoes);
    // fixed before the desktop first shows the window, which then keeps it whole
    v->setSizeConstraint(QLayout::SetFixedSize);

    const QList<QWidget*> ordem{Data, Quantidade, ArmazemO, ArmazemD, Transferir};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget* w : {static_cast<QWidget*>(Data), static_cast<QWidget*>(Quantidade),
                       static_cast<QWidget*>(ArmazemO), static_cast<QWidget*>(ArmazemD)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);
    // Only the warehouse codes need a lookup on leaving, so only they are watched by eventFilter.
    for (QLineEdit* c : {ArmazemO, ArmazemD})
        c->installEventFilter(this);
    connect(Transferir, &QPushButton::clicked, this, &WTransfere::transfere);
}

// Leaves the date and the warehouses alone, so the defaults from the constructor stand.
void WTransfere::preenche(const PropostaTransferencia& p)
{
    ProdutoC->setText(p.ProdutoC);
    ProdutoD->setText(p.ProdutoD);
    MPMC->setText(p.MPMC);
    Quantidade->setValor(p.Quantidade);
    MSaidas->setText(p.MSaidas);
}

void WTransfere::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    QPointer<WTransfere> eu(this);
    // Waits for the event loop so that a message from the checks comes after the show event has
    // been handled. The destination is checked only if the origin passed, which avoids two
    // messages in a row.
    QTimer::singleShot(0, this, [eu] {
        if (!eu)
            return;
        QApplication::restoreOverrideCursor();
        if (eu->verificaArmazem(eu->ArmazemO, eu->ArmazemDO))
            eu->verificaArmazem(eu->ArmazemD, eu->ArmazemDD);
    });
}

bool WTransfere::eventFilter(QObject* o, QEvent* e)
{
    if ((o == ArmazemO || o == ArmazemD) && e->type() == QEvent::FocusOut
        && saidaDoCampo(static_cast<QFocusEvent*>(e))) {
        QPointer<WTransfere> eu(this);
        // Deferred because the focus is still moving during FocusOut, and a refusal opens a
        // message box and sets the focus itself. By the time it runs the transfer may be over,
        // hence the m_terminado test.
        QTimer::singleShot(0, this, [eu, o] {
            if (eu && !eu->m_terminado) {
                if (o == eu->ArmazemO)
                    eu->verificaArmazem(eu->ArmazemO, eu->ArmazemDO);
                else
                    eu->verificaArmazem(eu->ArmazemD, eu->ArmazemDD);
            }
        });
    }
    return QDialog::eventFilter(o, e);
}

bool WTransfere::verificaArmazem(QLineEdit* campo, QLabel* nome)
{
    // Empty counts as passed, so the clerk can leave the field; transfere refuses it later.
    if (campo->text().trimmed().isEmpty())
        return true;
    campo->setText(PreencheZeros(campo->text(), 3));
    std::optional<QString> a;
    if (!tenta([&] { a = ProcuraArmazem(campo->text()); }))
        return false;
    if (!a) {
        // Cleared before the message opens, so any check triggered by the box taking the focus
        // meets an empty field and stays quiet.
        campo->clear();
        MsgBox(QStringLiteral("Armazem Inexistente !"));
        campo->setFocus(Qt::OtherFocusReason);
        return false;
    }
    nome->setText(*a);
    return true;
}

void WTransfere::transfere()
{
    // no stock is posted to a warehouse that is not named, nor on no date
    for (QLineEdit* c : {ArmazemO, ArmazemD})
        if (c->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("Armazem Inexistente !"));
            c->setFocus(Qt::OtherFocusReason);
            return;
        }
    if (!Data->data().isValid()) {
        MsgBox(QStringLiteral("Data Inválida !"));
        Data->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (Pergunta(QStringLiteral("Transferir"), QStringLiteral("Confirma a Transferência do Produto ?"),
                 QStringLiteral("Confirma"))
        != 1)
        return;
    DadosTransferencia d;
    d.quant = Quantidade->valor().toDouble();
    // a failed check is said as such, not as a missing password
    bool aceite = false;
    // Two outcomes are kept apart: tenta returns false when the check could not be made, while
    // aceite stays false when the password was not accepted. Either way the dialog stays open.
    if (!tenta([&] { aceite = PedePassMov(); }))
        return;
    if (!aceite) {
        MsgBox(QStringLiteral("Para Continuar tem que introduzir uma Password Válida!"));
        return;
    }
    d.produto = ProdutoC->text();
    d.nomep = ProdutoD->text();
    d.data = Data->data();
    d.origem = ArmazemO->text();
    d.destino = ArmazemD->text();
    Currency::parse(MPMC->text(), &d.pcusto);
    // The initial value matters little on failure: the && below reads r only when the posting ran
    // through.
    ResultadoTransferencia r = ResultadoTransferencia::Feita;
    if (tenta([&] { r = TransfereProduto(d); }) && r == ResultadoTransferencia::ProdutoInexistente)
        MsgBox(QStringLiteral("Este Produto não foi encontrado no ficheiro de Stocks. "));
    // Reached after every posting attempt, whatever its result, so the prompt is not offered a
    // second time.
    termina();
}

void WTransfere::termina()
{
    // Set before done(), so that closing is let through and checks still queued from a focus
    // change do nothing.
    m_terminado = true;
    done(QDialog::Accepted);
}

void WTransfere::reject()
{
    // Esc is the field walk's, and the window closes only through a transfer
    if (m_terminado)
        QDialog::reject();
}

void WTransfere::closeEvent(QCloseEvent* e)
{
    // Ignoring the event keeps the window open when the desktop asks it to close, for instance
    // from the keyboard.
    if (m_terminado)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

void PromptTransferencia::mostra(const PropostaTransferencia& p)
{
    // Lives on the stack because exec returns only when the dialog has finished. The active window
    // becomes the parent, so the prompt is modal over it.
    WTransfere w(QApplication::activeWindow());
    w.preenche(p);
    w.exec();
}

}
