/*
 * Runs a modal lock as a three-step state machine whose current step is the text of the hidden
 * Label1, read back by estado(). OK moves it on through ok(): first password, confirmation,
 * locked. Cancel goes to reject(), which closes the dialog or, once locked, ends the program.
 * Closing passes through fecha(), because closeEvent() refuses a close until that method has
 * raised m_aFechar.
 */
#include "shell/frmLogin.h"

#include "common/ControloEntrada.h"
#include "common/Mensagens.h"
#include "platform/Sessao.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// The caption of each state: setting, confirming, locked.
const char* const TituloDefinir = "PassWord de Bloqueio";
const char* const TituloConfirmar = "Confirme a Password !";
const char* const TituloBloqueado = "Sistema Bloqueado !";

// Holds the one function shared by all the dialogs. It is a local static, built on first use and
// empty until setTerminaPrograma() fills it; returning a reference lets the setter and reject()
// reach the same object.
std::function<void()>& terminaPrograma()
{
    static std::function<void()> f;
    return f;
}
}

void frmLogin::setTerminaPrograma(std::function<void()> f) { terminaPrograma() = std::move(f); }

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QString::fromUtf8(TituloDefinir));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);

    lblLabels = new QLabel(QStringLiteral("Password"), this);
    lblLabels->setObjectName(QStringLiteral("lblLabels"));
    lblLabels->setAlignment(Qt::AlignCenter);
    lblLabels->setFrameShape(QFrame::Box);
    QFont negrito = lblLabels->font();
    negrito.setBold(true);
    lblLabels->setFont(negrito);
    corDoRotulo(QStringLiteral("#008000"));

    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    ecoaPassword(txtPassword, u'*');

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Without this, Cancel would become the default button whenever it had the focus, and Enter
    // would then cancel instead of confirming.
    cmdCancel->setAutoDefault(false);

    Label1 = new QLabel(QStringLiteral("0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setVisible(false);

    auto* v = new QVBoxLayout(this);
    v->addWidget(lblLabels);
    v->addWidget(txtPassword);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdOK);
    botoes->addWidget(cmdCancel);
    v->addLayout(botoes);
    // wide enough for the caption of every state, in bold as the frame shows it,
    // beside the frame's own icon and buttons
    QFont negritoTitulo = font();
    negritoTitulo.setBold(true);
    int titulo = 0;
    for (const char* t : {TituloDefinir, TituloConfirmar, TituloBloqueado})
        titulo = std::max(titulo, QFontMetrics(negritoTitulo).horizontalAdvance(QString::fromUtf8(t)));
    const int botoesMoldura = 3 * style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // The size is fixed here once, so the longest caption must already fit: with a 150 pixel
    // caption and a 24 pixel title bar, the width is at least 150 + 72 = 222.
    setFixedSize(std::max(sizeHint().width(), titulo + botoesMoldura), sizeHint().height());

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::ok);
    // The Escape key reaches the same override through QDialog, so it behaves like Cancel in each
    // state.
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::reject);

    sessao().SepHora = QStringLiteral(":");
    txtPassword->setFocus();
}

QString frmLogin::estado() const { return Label1->text(); }

void frmLogin::corDoRotulo(const QString& cor)
{
    lblLabels->setStyleSheet(QStringLiteral("color: %1;").arg(cor));
}

void frmLogin::ok()
{
    const QString e = estado();
    if (e == QLatin1String("0")) {
        // Trimming serves this test alone. The password is kept as typed, so " ab" must be
        // repeated with its leading space.
        if (txtPassword->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("A Password não pode ser Vazia !"));
            txtPassword->setFocus();
            return;
        }
        Label1->setText(QStringLiteral("1"));
        setWindowTitle(QString::fromUtf8(TituloConfirmar));
        // Must be read before the box is cleared below.
        TempPass1 = txtPassword->text();
        corDoRotulo(QStringLiteral("#0000c0"));  // dark blue
        txtPassword->clear();
        txtPassword->setFocus();
    } else if (e == QLatin1String("1")) {
        Label1->setText(QStringLiteral("2"));
        TempPass2 = txtPassword->text();
        if (TempPass2 == TempPass1) {
            txtPassword->clear();
            corDoRotulo(QStringLiteral("#ff0000"));
            setWindowTitle(QString::fromUtf8(TituloBloqueado));
            txtPassword->setFocus();
        } else {
            MsgBox(QStringLiteral("Passwords não condizem !!"));
            // Uses fecha() and not reject(): the state is already "2" here, and reject() would end
            // the program.
            fecha(QDialog::Rejected);
        }
    } else {
        if (txtPassword->text() != TempPass1) {
            MsgBox(QStringLiteral("PassWord ERRADA !!"));
            // the next try starts in an empty box
            txtPassword->clear();
            txtPassword->setFocus();
            return;
        }
        // The one place that gives Accepted, so that result means the lock was opened with its
        // password.
        fecha(QDialog::Accepted);
    }
}

void frmLogin::reject()
{
    if (estado() == QLatin1String("2")) {
        // Locked: Cancel ends the program at once.
        if (terminaPrograma())
            terminaPrograma()();
        else
            QCoreApplication::exit(0);
        // The dialog is not closed on this path; it stays locked if the installed function
        // returns.
        return;
    }
    fecha(QDialog::Rejected);
}

void frmLogin::fecha(int r)
{
    // Raised before done(), so that a close event arising from it is let through. Nothing lowers
    // it again.
    m_aFechar = true;
    done(r);
}

void frmLogin::closeEvent(QCloseEvent* e)
{
    // No control box: the window closes only through its buttons.
    if (!m_aFechar) {
        // A close asked of the window itself, such as Alt+F4, stops here and leaves the state
        // unchanged.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
