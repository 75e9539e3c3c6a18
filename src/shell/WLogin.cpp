#include "shell/WLogin.h"

#include "common/Codigos.h"
#include "common/Larguras.h"
#include "common/ControloEntrada.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "shell/Arranque.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel* rotulo(const QString& texto, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(texto, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #ff0000;"));
    l->setBuddy(buddy);
    return l;
}

QPushButton* botao(const QString& nome, const QString& texto, QWidget* parent)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}
}

WLogin::WLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WLogin"));
    setWindowTitle(QStringLiteral("Lumora Pro Ver 2.0 (Euros)"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    txtPassword = new QLineEdit(this);
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    ecoaPassword(txtPassword, u'*');
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    // The name comes from the user found; typing it would change the rights.
    txtUserName->setReadOnly(true);
    txtUserName->setFocusPolicy(Qt::NoFocus);

    cmdOK = botao(QStringLiteral("cmdOK"), QStringLiteral("&OK"), this);
    Command2 = botao(QStringLiteral("Command2"), QStringLiteral("&Pesquisar"), this);
    cmdCancel = botao(QStringLiteral("cmdCancel"), QStringLiteral("Sair ( &5 )"), this);

    auto* grid = new QGridLayout;
    grid->addWidget(rotulo(QStringLiteral("&Utilizador:"), txtUserName, this), 0, 0);
    grid->addWidget(txtUserName, 0, 1);
    grid->addWidget(rotulo(QStringLiteral("&Código:"), Text1, this), 1, 0);
    grid->addWidget(Text1, 1, 1);
    grid->addWidget(rotulo(QStringLiteral("&Password:"), txtPassword, this), 2, 0);
    grid->addWidget(txtPassword, 2, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(cmdOK);
    botoes->addWidget(Command2);
    botoes->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(botoes);
    // the size its layout and caption need, fixed before the desktop first
    // shows the window, which then keeps it whole
    v->setSizeConstraint(QLayout::SetFixedSize);
    tituloInteiro(this);

    setTabOrder(Text1, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, Command2);
    setTabOrder(Command2, cmdCancel);

    Text1->installEventFilter(this);
    txtPassword->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &WLogin::ok);
    connect(Command2, &QPushButton::clicked, this, &WLogin::pesquisa);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // the program's keys hold from its first window on, before any main window
    RecusaLetrasComAlt();
    m_login.limpa();
    Text1->setFocus();
}

bool WLogin::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (o == Text1)
                txtPassword->setFocus(Qt::TabFocusReason);
            else if (o == txtPassword)
                ok();
            return true;
        }
    } else if (e->type() == QEvent::FocusOut && o == Text1) {
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Leaving the field looks the code up; losing the focus to another
        // window (a message box, the window closing) does not.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            procuraCodigo();
    }
    return QDialog::eventFilter(o, e);
}

bool WLogin::procuraCodigo()
{
    if (m_aProcurar)
        return m_login.encontrado();
    m_aProcurar = true;
    Text1->setText(PreencheZeros(Text1->text(), 2, QStringLiteral("0")));
    bool found = false;
    bool falhou = false;
    try {
        found = m_login.procura(Text1->text());
    } catch (const Erro& e) {
        // The users could not be read: that is the message, not "inexistente".
        m_login.limpa();
        TrataErro(e);
        falhou = true;
    }
    txtUserName->setText(m_login.nome());
    if (!found) {
        if (!falhou)
            MsgBox(QStringLiteral("Codigo de Utilizador inexistente !"));
        Text1->setFocus();
    }
    m_aProcurar = false;
    return found;
}

void WLogin::ok()
{
    const QString codigo = PreencheZeros(Text1->text(), 2, QStringLiteral("0"));
    if (!m_login.encontrado() || m_login.codigo() != codigo) {
        if (!procuraCodigo())
            return;
    }
    if (!m_login.confere(txtPassword->text())) {
        MsgBox(QStringLiteral("PassWord Inválida"), QStringLiteral("Login"));
        txtPassword->setFocus();
        txtPassword->selectAll();
        return;
    }
    Sessao& s = sessao();
    s.TextoLocMold = LeLocMold();
    s.defineUtilizador(m_login.codigo(), m_login.nome());
    // the other stations told who holds the shop's data are told the user too
    if (Db::hasMain())
        Db::main().nomeiaPosto();
    accept();
}

void WLogin::pesquisa()
{
    // The code is looked up when the field is left; a cancel leaves it as it
    // was (empty, it selects the maintenance account).
    if (PesquisaTabela(2, QStringLiteral("Pesquisa de Utilizadores"), {},
                       {QStringLiteral("codigo"), QStringLiteral("login")},
                       {QStringLiteral("Codigo"), QStringLiteral("Login")}, {2, 20}, QStringLiteral("utilizadores")))
        Text1->setText(sessao().RetPesquisa.value(1));
    Text1->setFocus();
}
