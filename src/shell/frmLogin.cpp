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
#include <QVBoxLayout>

namespace {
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
    setWindowTitle(QStringLiteral("PassWord de Bloqueio"));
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
    setFixedSize(sizeHint());

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::ok);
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
        if (txtPassword->text().trimmed().isEmpty()) {
            MsgBox(QStringLiteral("A Password não pode ser Vazia !"));
            txtPassword->setFocus();
            return;
        }
        Label1->setText(QStringLiteral("1"));
        setWindowTitle(QStringLiteral("Confirme a Password !"));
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
            setWindowTitle(QStringLiteral("Sistema Bloqueado !"));
            txtPassword->setFocus();
        } else {
            MsgBox(QStringLiteral("Passwords não condizem !!"));
            fecha(QDialog::Rejected);
        }
    } else {
        if (txtPassword->text() != TempPass1) {
            MsgBox(QStringLiteral("PassWord ERRADA !!"));
            return;
        }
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
        return;
    }
    fecha(QDialog::Rejected);
}

void frmLogin::fecha(int r)
{
    m_aFechar = true;
    done(r);
}

void frmLogin::closeEvent(QCloseEvent* e)
{
    // No control box: the window closes only through its buttons.
    if (!m_aFechar) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
