/*
 * Shows the users in a list and edits one of them at a time in a modal dialog. The list window
 * owns the row source and an edit cycle built on it: an add or a change first moves the cycle,
 * then opens the editor. The editor stores nothing; its button sends a signal back to the list
 * window, which hands the typed entry to the cycle to be saved. When the editor finishes, the
 * cycle is cancelled and the list is read again. A deletion goes through the same cycle without an
 * editor.
 */
#include "shell/WUtilizadores.h"

#include "common/Alert.h"
#include "common/ControloEntrada.h"
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "shell/VistaLista.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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
    // With 0 the box keeps QLineEdit's own limit of 32767 characters. The movement password boxes
    // pass 3, so a fourth character is not taken.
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

CicloEdicao::Regras regras()
{
    CicloEdicao::Regras r;
    r.propoeCodigo = true;
    // a row that cannot be read again opens no editor
    r.alterarParaNaFalha = true;
    // an ordinary user changes only their own row; any other does nothing, without a word
    r.podeAlterar = [](const Registo* actual) {
        // A null row is refused before its login is read. The lambda captures nothing, so the
        // rights are asked for at the time of each change, not when the window is built.
        return actual && Utilizadores::podeAlterar(actual->valor(QStringLiteral("login")).toString());
    };
    return r;
}
}

// ---------------------------------------------------------------- list

WUtilizadores::WUtilizadores(QWidget* parent) : SubJanela(parent), m_ciclo(m_fonte, regras())
{
    // m_ciclo receives m_fonte in its constructor, so m_fonte must stay declared before m_ciclo in
    // the class: members are built in the order of their declaration.
    setObjectName(QStringLiteral("WUtilizadores"));
    setWindowTitle(QStringLiteral("TABELA DE UTILIZADORES"));
    // the base gives the fixed border without control box, minimise or maximise button
    setBotaoDireito(BotaoDireito::Menu);
    setActivacao(Activacao::ACadaEAgora);

    ListView1 = new VistaLista(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // preencheLista fills columns 0 to 3 with login, code, password and movement password, and
    // leaves 4 and 5 empty. Column 1 is read back to find the selected user again, so the order of
    // the columns matters.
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
    // Never shown: it starts at "0" and then follows the cycle through the callback set at the end
    // of this constructor.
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
    connect(Fechar, &QPushButton::clicked, this, &SubJanela::fecha);
    // The row number that comes with the double click is dropped, because alterar reads the
    // selected row itself.
    connect(ListView1, &VistaLista::duploClique, this, [this](int) { alterar(); });

    // The window sees its key presses first (Ctrl+P).
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
    // The loop above reaches only the widgets that exist by now. The filter on the window itself
    // also lets eventFilter see ChildAdded, and so cover direct children added later.
    installEventFilter(this);
    m_ciclo.espelha([this](CicloEdicao::Estado e) { TipoAct->setText(QString::number(CicloEdicao::numeroModo(e))); });
}

// Rows go into the list in the order of m_fonte.linhas(), and alterar and eliminar use the list's
// row number as an index into those rows. Sorting or filtering the list alone would make them act
// on another user.
void WUtilizadores::preencheLista()
{
    // Remembers the code, not the row number, since the new read may move the user: one selected
    // at row 2 and found again at row 4 is selected at row 4. It must be taken before limpa
    // empties the list.
    const QString seleccionado =
        ListView1->seleccionada() >= 0 ? ListView1->texto(ListView1->seleccionada(), 1) : QString();
    const bool supervisor = Utilizadores::podeGerir();
    Adicionar->setEnabled(supervisor);
    Eliminar->setEnabled(supervisor);
    // Emptied before the read, so a read that fails leaves an empty list and not rows that may be
    // out of date.
    ListView1->limpa();
    if (!tenta([this] { m_fonte.carrega(m_ordemCodigo); }))
        return;
    const QIcon icone = style()->standardIcon(QStyle::SP_DirHomeIcon);
    // Stays -1 when nothing was selected or the user is no longer in the table; then no row is
    // selected again.
    int reseleccionar = -1;
    for (const Utilizador& u : m_fonte.linhas()) {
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
    // The button is already disabled for ordinary users; the right is asked for again here because
    // it may have changed since the list was filled.
    if (!Utilizadores::podeGerir())
        return;
    const QString codigo = m_ciclo.novo();
    // A failure is tested before the empty code, so that a failed search for a code is not
    // announced as having no codes left.
    if (m_ciclo.ultimaFalha() != 0) {
        m_ciclo.cancelar();
        return;
    }
    // From here on each read passes true to carrega; nothing in this class sets it back to false.
    m_ordemCodigo = true;
    if (codigo.isEmpty()) {
        m_ciclo.cancelar();
        MsgBox(Utilizadores::avisoSemCodigos());
        return;
    }
    Utilizador u;
    u.codigo = codigo;
    abreEditor(Utilizadores::Modo::Adicionar, u);
}

void WUtilizadores::alterar()
{
    const int i = ListView1->seleccionada();
    // -1 means no selection. The upper bound keeps the index inside the source's rows if the list
    // and the source differ in length.
    if (i < 0 || i >= m_fonte.linhas().size())
        return;
    // The cycle works on the source's current row, so the source must be placed before
    // m_ciclo.alterar reads the row and checks the right to change it.
    m_fonte.posiciona(i);
    // the row as stored now: a password changed at another station since
    // the list was read is not written back with its old value
    if (m_ciclo.alterar())
        abreEditor(Utilizadores::Modo::Alterar, m_fonte.editado());
}

void WUtilizadores::eliminar()
{
    if (!Utilizadores::podeGerir())
        return;
    const int i = ListView1->seleccionada();
    if (i < 0 || i >= m_fonte.linhas().size())
        return;
    m_fonte.posiciona(i);
    const Confirmacao pergunta{QStringLiteral("ELIMINAÇÃO"),
                               QStringLiteral("Confirma a eliminação do Utilizador ") +
                                   m_fonte.linhas().at(i).login.toUpper() + QStringLiteral("  ?"),
                               QStringLiteral("Confirma")};
    // The question is asked from inside the cycle, through the callback. When eliminar returns
    // false the list is left as it is.
    if (!m_ciclo.eliminar([&pergunta] { return Confirma(pergunta); }))
        return;
    // A true result does not rule out a failure, so ultimaFalha is asked separately. Only a
    // deletion without one switches to code order, but the list is read again either way.
    if (m_ciclo.ultimaFalha() == 0)
        m_ordemCodigo = true;
    preencheLista();
}

void WUtilizadores::abreEditor(Utilizadores::Modo modo, const Utilizador& u)
{
    // The list window is the parent, and the dialog also deletes itself on closing. m_editor is a
    // QPointer, so it turns null by itself when that happens.
    auto* ed = new WUtilizadores1(modo, u, this);
    ed->setAttribute(Qt::WA_DeleteOnClose);
    m_editor = ed;
    connect(ed, &WUtilizadores1::actualizar, this, [this, ed] { grava(ed); });
    // finished follows both accept and reject, so a saved entry passes here too. The dialog is
    // deleted later, which means m_editor is still set at this point and activada would skip the
    // read; that is why preencheLista is called directly.
    connect(ed, &QDialog::finished, this, [this] {
        // closed without a save: the entry is dropped
        m_ciclo.cancelar();
        preencheLista();
    });
    // Modal for the main window, without waiting here: the list fills again
    // when the editor closes.
    ed->open();
}

void WUtilizadores::grava(WUtilizadores1* ed)
{
    // Only Gravada closes the editor, and its finished signal then fills the list again. With the
    // other results the dialog stays open with what was typed. The code travels apart from the
    // entry because entrada does not include it.
    switch (m_ciclo.gravar(ed->Codigo->text(), ed->entrada())) {
    case CicloEdicao::Gravacao::Gravada:
        ed->accept();
        return;
    case CicloEdicao::Gravacao::Recusada:
        // refused by the checks (a failure of the database has been reported)
        if (m_ciclo.ultimaFalha() == 0 && !m_fonte.aviso().isEmpty())
            MsgBox(m_fonte.aviso());
        return;
    case CicloEdicao::Gravacao::Largada:
    case CicloEdicao::Gravacao::Impedida:
        return;
    }
}

bool WUtilizadores::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_P && (k->modifiers() & Qt::ControlModifier)) {
            // The list opens in the Lista view. The first Ctrl+P shows Relatorio, the second
            // IconesPequenos, the third Relatorio again; these keys never lead back to Lista.
            // Returning true keeps the key from the widget that has the focus.
            ListView1->setVista(m_ctrlPRelatorio ? VistaLista::Vista::Relatorio : VistaLista::Vista::IconesPequenos);
            m_ctrlPRelatorio = !m_ctrlPRelatorio;
            return true;
        }
    } else if (e->type() == QEvent::ChildAdded && o == this) {
        // The event is not consumed and still reaches the base class. A child added a second time
        // is not filtered twice, since Qt moves a filter that is already installed.
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(e)->child()))
            w->installEventFilter(this);
    }
    return SubJanela::eventFilter(o, e);
}

// A read while the editor is open would replace the source's rows under the entry being edited.
// Nothing is missed, because closing the editor fills the list.
void WUtilizadores::activada()
{
    if (!m_editor)
        preencheLista();
}

// ---------------------------------------------------------------- editor

WUtilizadores1::WUtilizadores1(Utilizadores::Modo modo, const Utilizador& u, QWidget* parent)
    : QDialog(parent), m_modo(modo)
{
    setObjectName(QStringLiteral("WUtilizadores1"));
    setWindowTitle(QStringLiteral("Manutenção de Utilizadores"));
    // The title bar's close button ends in reject, like "Fechar", so finished still runs and the
    // cycle is cancelled.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    auto* pagina = new QWidget;
    SSTab1->addTab(pagina, QStringLiteral("Propriedades"));

    Codigo = new QLineEdit(pagina);
    Codigo->setObjectName(QStringLiteral("Codigo"));
    // Filled with the proposed code or the stored one and locked, since grava reads it back from
    // this box as the code to save.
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
    // Without this, Enter in one of the boxes could press a button of the dialog.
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
    // Both boxes of each pair receive the stored value. Somebody who changes only the movement
    // password therefore sends the login password and its confirmation still equal. When adding,
    // everything but the code starts empty.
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

    // The click is passed on as a signal and nothing more: the dialog neither checks the entry nor
    // closes. The list window calls accept once the save has worked.
    connect(Actualizar, &QPushButton::clicked, this, &WUtilizadores1::actualizar);
    connect(Command1, &QPushButton::clicked, this, &QDialog::reject);
    // Comes after the layouts are filled, because sizeHint is worked out from them.
    setFixedSize(sizeHint());
}

// Focus goes to the first box that can be typed in. Login is disabled on a change and could not
// take it, so Password gets it then.
void WUtilizadores1::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    (m_modo == Utilizadores::Modo::Adicionar ? Login : Password)->setFocus();
}

// The texts go out as typed, untrimmed, and with both confirmations, because the pairs are not
// compared here.
QVariantMap WUtilizadores1::entrada() const
{
    using namespace Utilizadores;
    return {{Campo::Login, Login->text()},
            {Campo::Password, Password->text()},
            {Campo::ConfPassword, ConfPassword->text()},
            {Campo::PassMov, PassMov->text()},
            {Campo::ConfPassMov, PassMov1->text()}};
}

void WUtilizadores1::contextMenuEvent(QContextMenuEvent* e) { Janelas::MostraBDireito(e->globalPos()); }
