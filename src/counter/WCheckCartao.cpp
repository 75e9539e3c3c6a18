/*
 * Asks whether the customer has a loyalty card and, if so, checks its number. The number's frame
 * follows the focus: it is hidden while "Não tem Cartão" has it and appears once the focus moves
 * on. A valid card is passed to the sale logic, which receives the customer it belongs to; a
 * refused one sends the user back to the first button. The caller reads resposta() after exec() to
 * learn the answer.
 */
#include "counter/WCheckCartao.h"

#include "common/Controlos.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "counter/Balcao.h"
#include "counter/LinhaProduto.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

WCheckCartao::WCheckCartao(Balcao& balcao, QWidget* parent) : QDialog(parent), m_balcao(balcao)
{
    setObjectName(QStringLiteral("WCheckCartao"));
    setWindowTitle(QStringLiteral("Cartão"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    cmdNao = botao(QStringLiteral("cmdNao"), QStringLiteral("&Não tem Cartão"), this);
    cmdSim = botao(QStringLiteral("cmdSim"), QStringLiteral("&Tem Cartão"), this);
    Frame1 = new QGroupBox(QStringLiteral("Nº de Cartão"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtNumCartao = new QLineEdit(Frame1);
    txtNumCartao->setObjectName(QStringLiteral("txtNumCartao"));
    txtNumCartao->setMaxLength(7);
    cmdContinuar = botao(QStringLiteral("cmdContinuar"), QStringLiteral("&Continuar"), Frame1);
    auto* lf = new QHBoxLayout(Frame1);
    lf->addWidget(txtNumCartao);
    lf->addWidget(cmdContinuar);

    // The buttons are measured with the large 12-point font, although they start at 8, so the
    // growth on focus in eventFilter() does not resize the window.
    QFont grande = font();
    grande.setPointSize(12);
    grande.setBold(true);
    const QFontMetrics fm(grande);
    for (QPushButton* b : {cmdNao, cmdSim}) {
        QFont f = b->font();
        f.setBold(true);
        f.setPointSize(8);
        b->setFont(f);
        b->setMinimumSize(fm.horizontalAdvance(QStringLiteral("Não tem Cartão")) + 2 * fm.height(), fm.height() * 2);
        b->installEventFilter(this);
    }
    txtNumCartao->installEventFilter(this);
    cmdContinuar->installEventFilter(this);
    installEventFilter(this);

    auto* v = new QVBoxLayout(this);
    v->setSizeConstraint(QLayout::SetFixedSize);
    v->addWidget(cmdNao);
    v->addWidget(cmdSim);
    v->addWidget(Frame1);
    setTabOrder(cmdNao, cmdSim);
    setTabOrder(cmdSim, txtNumCartao);
    setTabOrder(txtNumCartao, cmdContinuar);

    // The click has already moved the focus from the "no" button, which made the frame visible, so
    // the number box can take the focus.
    connect(cmdSim, &QPushButton::clicked, this, [this] { txtNumCartao->setFocus(); });
    connect(cmdContinuar, &QPushButton::clicked, this, &WCheckCartao::continuar);
    connect(cmdNao, &QPushButton::clicked, this, [this] {
        m_balcao.v.ComCartao = false;
        m_resposta = Resposta::SemCartao;
        done(QDialog::Accepted);
    });
    cmdNao->setFocus();
    // Hidden explicitly, as the dialog would otherwise show the frame with its other children
    // before any focus event arrives.
    Frame1->setVisible(false);
}

bool WCheckCartao::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Backspace) {
            Janelas::abre(QStringLiteral("mnuHorarios"));
            return true;
        }
        // Enter in the number box only moves on to "Continuar". The key is consumed, so it does
        // not go on to QDialog, which would press its default button.
        if (o == txtNumCartao && (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)) {
            cmdContinuar->setFocus();
            return true;
        }
    }
    if ((o == cmdNao || o == cmdSim) && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        auto* b = static_cast<QPushButton*>(o);
        const bool entra = e->type() == QEvent::FocusIn;
        QFont f = b->font();
        f.setPointSize(entra ? 12 : 8);
        b->setFont(f);
        if (o == cmdNao)
            Frame1->setVisible(!entra);
    }
    return QDialog::eventFilter(o, e);
}

// The number is checked with the sale's posting date, not the clock's. If the check itself fails,
// the window stays open with no answer recorded and the number can be tried again.
void WCheckCartao::continuar()
{
    QString cliente;
    EstadoCartao estado = EstadoCartao::Invalido;
    if (!tenta([&] { estado = VerificaCartao(txtNumCartao->text(), m_balcao.v.DataBalcao, &cliente); }))
        return;
    switch (estado) {
    case EstadoCartao::Invalido:
        m_balcao.v.ComCartao = false;
        MsgBox(QStringLiteral("Numero de Cartão Inválido !"));
        // Besides moving the user back, this focus hides the number frame through eventFilter().
        cmdNao->setFocus();
        return;
    case EstadoCartao::Expirado:
        MsgBox(QStringLiteral("Este Cartão Expirou o prazo de validade !"), {}, Icone::Erro);
        cmdNao->setFocus();
        return;
    case EstadoCartao::Valido:
        m_resposta = Resposta::ComCartao;
        // done() hides the dialog, but exec() returns only after this handler ends. The logic has
        // therefore taken in the customer before the sale window redraws itself.
        done(QDialog::Accepted);
        m_balcao.cartaoValido(cliente);
        return;
    }
}
