#include "shell/WUtilizadores.h"

#include "common/Alert.h"
#include "common/ControloEntrada.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "platform/Sessao.h"
#include "shell/VistaLista.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// A password box; `largura` > 0 stops the typing there (the movement password,
// which its prompt stops at the same width). A login password longer than it
// can hold is refused on the save, not cut unseen behind the echo.
QLineEdit* campoPassword(QWidget* pai, const char* nome, int largura = 0)
{
    auto* c = new QLineEdit(pai);
    c->setObjectName(QLatin1String(nome));
    if (largura > 0)
        c->setMaxLength(largura);
    ecoaPassword(c, u'@');
    return c;
}

QLabel* rotulo(const QString& texto, bool destaque, QWidget* pai)
{
    auto* l = new QLabel(texto, pai);
    if (destaque)
        l->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));
    else
        l->setStyleSheet(QStringLiteral("QLabel { color: black; }"));
    return l;
}

// What an ordinary user may see of another user's row.
const char* const Oculto = "***";
}

// ---------------------------------------------------------------- list

WUtilizadores::WUtilizadores(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WUtilizadores"));
    setWindowTitle(QStringLiteral("TABELA DE UTILIZADORES"));
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);

    ListView1 = new VistaLista(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->defineColunas({QString(), QString(), QString(), QString(), QString(), QString()},
                             {1440, 1440, 1440, 1440, 1440, 1440});
    ListView1->setVista(VistaLista::Vista::Lista);

    Adicionar = new QPushButton(QStringLiteral("&Adicionar"), this);
    Adicionar->setObjectName(QStringLiteral("Adicionar"));
    Eliminar = new QPushButton(QStringLiteral("&Eliminar"), this);
    Eliminar->setObjectName(QStringLiteral("Eliminar"));
    Alterar = new QPushButton(QStringLiteral("A&lterar"), this);
    Alterar->setObjectName(QStringLiteral("Alterar"));
    Fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    Fechar->setObjectName(QStringLiteral("Fechar"));
    TipoAct = new QLabel(QStringLiteral("0"), this);
    TipoAct->setObjectName(QStringLiteral("TipoAct"));
    TipoAct->hide();

    auto* botoes = new QVBoxLayout;
    botoes->addWidget(Adicionar);
    botoes->addWidget(Eliminar);
    botoes->addWidget(Alterar);
    botoes->addStretch();
    botoes->addWidget(Fechar);
    auto* l = new QHBoxLayout(this);
    l->addWidget(ListView1, 1);
    l->addLayout(botoes);
    setFixedSize(560, 320);

    connect(Adicionar, &QPushButton::clicked, this, &WUtilizadores::adicionar);
    connect(Eliminar, &QPushButton::clicked, this, &WUtilizadores::eliminar);
    connect(Alterar, &QPushButton::clicked, this, &WUtilizadores::alterar);
    connect(Fechar, &QPushButton::clicked, this, &QWidget::close);
    connect(ListView1, &VistaLista::duploClique, this, [this](int) { alterar(); });

    // The window sees its key presses first (Ctrl+P).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    installEventFilter(this);
}

void WUtilizadores::preencheLista()
{
    const QString seleccionado =
        ListView1->seleccionada() >= 0 ? ListView1->texto(ListView1->seleccionada(), 1) : QString();
    const bool supervisor = sessao().eSupervisor();
    Adicionar->setEnabled(supervisor);
    Eliminar->setEnabled(supervisor);
    ListView1->limpa();
    m_linhas.clear();
    try {
        m_linhas = Utilizadores::lista(m_ordemCodigo);
    } catch (const Erro& e) {
        TrataErro(e);
        return;
    }
    const QIcon icone = style()->standardIcon(QStyle::SP_DirHomeIcon);
    int reseleccionar = -1;
    for (const Utilizador& u : m_linhas) {
        // Passwords show in clear to a supervisor; anybody else sees only their own.
        const bool visivel = supervisor || Utilizadores::podeAlterar(u.login);
        const int i = ListView1->adiciona({u.login, u.codigo, visivel ? u.password : QString::fromLatin1(Oculto),
                                           visivel ? u.passMov : QString::fromLatin1(Oculto), QString(), QString()},
                                          icone);
        if (!seleccionado.isEmpty() && u.codigo == seleccionado)
            reseleccionar = i;
    }
    if (reseleccionar >= 0)
        ListView1->selecciona(reseleccionar);
}

void WUtilizadores::adicionar()
{
    if (!sessao().eSupervisor())
        return;
    TipoAct->setText(QStringLiteral("1"));
    try {
        const QString codigo = Utilizadores::proximoCodigo();
        m_ordemCodigo = true;
        if (codigo.isEmpty()) {
            MsgBox(Utilizadores::avisoSemCodigos());
            return;
        }
        Utilizador u;
        u.codigo = codigo;
        abreEditor(Utilizadores::Modo::Adicionar, u);
    } catch (const Erro& e) {
        TrataErro(e);
    }
}

void WUtilizadores::alterar()
{
    const int i = ListView1->seleccionada();
    if (i < 0 || i >= m_linhas.size())
        return;
    Utilizador u = m_linhas.at(i);
    TipoAct->setText(QStringLiteral("2"));
    if (!Utilizadores::podeAlterar(u.login))
        return;
    try {
        // the row as stored now: a password changed at another station since
        // the list was read is not written back with its old value
        if (const std::optional<Utilizador> agora = Utilizadores::le(u.codigo))
            u = *agora;
    } catch (const Erro& e) {
        TrataErro(e);
        return;
    }
    abreEditor(Utilizadores::Modo::Alterar, u);
}

void WUtilizadores::eliminar()
{
    if (!sessao().eSupervisor())
        return;
    const int i = ListView1->seleccionada();
    if (i < 0 || i >= m_linhas.size())
        return;
    const Utilizador u = m_linhas.at(i);
    if (!Confirma({QStringLiteral("ELIMINAÇÃO"),
                   QStringLiteral("Confirma a eliminação do Utilizador ") + u.login.toUpper() + QStringLiteral("  ?"),
                   QStringLiteral("Confirma")}))
        return;
    try {
        Utilizadores::elimina(u.codigo, u.login);
        m_ordemCodigo = true;
    } catch (const Erro& e) {
        TrataErro(e);
    }
    preencheLista();
}

void WUtilizadores::abreEditor(Utilizadores::Modo modo, const Utilizador& u)
{
    auto* ed = new WUtilizadores1(modo, u, this);
    ed->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = ed;
    connect(ed, &QDialog::finished, this, [this] { preencheLista(); });
    // Modal for the main window, without waiting here: the list fills again
    // when the editor closes.
    ed->open();
}

bool WUtilizadores::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_P && (k->modifiers() & Qt::ControlModifier)) {
            ListView1->setVista(m_ctrlPRelatorio ? VistaLista::Vista::Relatorio : VistaLista::Vista::IconesPequenos);
            m_ctrlPRelatorio = !m_ctrlPRelatorio;
            return true;
        }
    } else if (e->type() == QEvent::ChildAdded && o == this) {
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
            w->installEventFilter(this);
    }
    return QWidget::eventFilter(o, e);
}

void WUtilizadores::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && !m_editor)
        preencheLista();
    QWidget::changeEvent(e);
}

void WUtilizadores::showEvent(QShowEvent* e)
{
    // Inside the main window the frame around the list is what gets activated.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !m_ligadoMoldura) {
        m_ligadoMoldura = true;
        connect(sub, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates antes, Qt::WindowStates agora) {
                    if ((agora & Qt::WindowActive) && !(antes & Qt::WindowActive) && !m_editor)
                        preencheLista();
                });
    }
    preencheLista();
    QWidget::showEvent(e);
}

void WUtilizadores::contextMenuEvent(QContextMenuEvent* e) { Janelas::MostraBDireito(e->globalPos()); }

// ---------------------------------------------------------------- editor

WUtilizadores1::WUtilizadores1(Utilizadores::Modo modo, const Utilizador& u, QWidget* parent)
    : QDialog(parent), m_modo(modo)
{
    setObjectName(QStringLiteral("WUtilizadores1"));
    setWindowTitle(QStringLiteral("Manutenção de Utilizadores"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* pagina = new QWidget;
    SSTab1->addTab(pagina, QStringLiteral("Propriedades"));

    Codigo = new QLineEdit(pagina);
    Codigo->setObjectName(QStringLiteral("Codigo"));
    Codigo->setEnabled(false);
    Login = new QLineEdit(pagina);
    Login->setObjectName(QStringLiteral("Login"));
    Login->setMaxLength(20);
    soUmaLinha(Login);
    Password = campoPassword(pagina, "Password");
    ConfPassword = campoPassword(pagina, "ConfPassword");
    PassMov = campoPassword(pagina, "PassMov", 3);
    PassMov1 = campoPassword(pagina, "PassMov1", 3);

    auto* g = new QGridLayout(pagina);
    g->addWidget(rotulo(QStringLiteral("Codigo:"), true, pagina), 0, 0);
    g->addWidget(Codigo, 0, 1);
    g->addWidget(rotulo(QStringLiteral("Login:"), true, pagina), 1, 0);
    g->addWidget(Login, 1, 1);
    g->addWidget(rotulo(QStringLiteral("Password 1:"), true, pagina), 2, 0);
    g->addWidget(Password, 2, 1);
    g->addWidget(rotulo(QStringLiteral("Password 2:"), true, pagina), 3, 0);
    g->addWidget(ConfPassword, 3, 1);
    g->addWidget(rotulo(QStringLiteral("Password de Lançamentos"), true, pagina), 4, 0, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Password:"), false, pagina), 5, 0);
    g->addWidget(PassMov, 5, 1);
    g->addWidget(rotulo(QStringLiteral("Confirma:"), false, pagina), 6, 0);
    g->addWidget(PassMov1, 6, 1);

    Actualizar = new QPushButton(QStringLiteral("&Actualizar"), this);
    Actualizar->setObjectName(QStringLiteral("Actualizar"));
    Actualizar->setAutoDefault(false);
    Command1 = new QPushButton(QStringLiteral("&Fechar"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setAutoDefault(false);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(Actualizar);
    botoes->addWidget(Command1);
    auto* l = new QVBoxLayout(this);
    l->addWidget(SSTab1);
    l->addLayout(botoes);

    Codigo->setText(u.codigo);
    if (modo == Utilizadores::Modo::Alterar) {
        Login->setText(u.login);
        Login->setEnabled(false);
        Password->setText(u.password);
        ConfPassword->setText(u.password);
        PassMov->setText(u.passMov);
        PassMov1->setText(u.passMov);
    }

    setTabOrder(Login, Password);
    setTabOrder(Password, ConfPassword);
    setTabOrder(ConfPassword, PassMov);
    setTabOrder(PassMov, PassMov1);
    setTabOrder(PassMov1, Actualizar);
    setTabOrder(Actualizar, Command1);
    for (QWidget* w : {static_cast<QWidget*>(Login), static_cast<QWidget*>(Password),
                       static_cast<QWidget*>(ConfPassword), static_cast<QWidget*>(PassMov),
                       static_cast<QWidget*>(PassMov1), static_cast<QWidget*>(Actualizar)})
        setTag(w, QStringLiteral("1"));
    NavegaCampos(this);

    connect(Actualizar, &QPushButton::clicked, this, &WUtilizadores1::actualizar);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(sizeHint());
}

void WUtilizadores1::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    (Login->isEnabled() ? Login : Password)->setFocus();
}

void WUtilizadores1::actualizar()
{
    Utilizador u;
    u.codigo = Codigo->text();
    u.login = Login->text();
    u.password = Password->text();
    u.passMov = PassMov->text();
    try {
        const Utilizadores::Resultado r =
            Utilizadores::actualiza(m_modo, u, ConfPassword->text(), PassMov1->text());
        if (!r.aviso.isEmpty()) {
            MsgBox(r.aviso);
            return;
        }
        if (r.gravado)
            accept();
    } catch (const Erro& e) {
        TrataErro(e);
        // Another station took the proposed code since the editor opened: the
        // next free one is proposed, so that the same save, tried again, stores.
        if (e.numero() == ErrNo::ChaveDuplicada && m_modo == Utilizadores::Modo::Adicionar) {
            try {
                const QString codigo = Utilizadores::proximoCodigo();
                if (!codigo.isEmpty())
                    Codigo->setText(codigo);
            } catch (const Erro&) {
                // the code stays; the failure has just been reported
            }
        }
    }
}

void WUtilizadores1::contextMenuEvent(QContextMenuEvent* e) { Janelas::MostraBDireito(e->globalPos()); }
