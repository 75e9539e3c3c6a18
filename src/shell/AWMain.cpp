#include "shell/AWMain.h"

#include "report/Papel.h"

#include "common/Codigos.h"
#include "common/Controlos.h"
#include "common/Mensagens.h"
#include "common/Navegacao.h"
#include "common/TrataErro.h"
#include "platform/DriveMap.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "platform/Settings.h"
#include "shell/MenuPrincipal.h"
#include "shell/WAcerca.h"
#include "shell/frmLogin.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDialog>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTime>
#include <QTimer>
#include <functional>
#include <typeinfo>

namespace {
// The main window that opens the registry's windows at this moment.
AWMain* g_anfitriao = nullptr;

QString u8(const char* s) { return QString::fromUtf8(s); }

// The shell's own windows on the menu: the about box and the lock screen.
void registaJanelasPrincipal()
{
    using Janelas::Modo;
    if (!Janelas::procura(QString::fromLatin1(MenuPrincipal::Acerca)))
        Janelas::regista(QString::fromLatin1(MenuPrincipal::Acerca), Modo::NaoModal, [] { return new WAcerca; });
    if (!Janelas::procura(QStringLiteral("bd1")))
        Janelas::regista(QStringLiteral("bd1"), Modo::Modal, [] { return new frmLogin; });
}

// The frame of a child window takes the window's own choice of caption-bar
// buttons (a window without a close box is closed only by its own button),
// and a window of fixed size gets a frame that cannot be resized.
void vesteMoldura(QMdiSubWindow* sub, QWidget* w)
{
    const Qt::WindowFlags f = w->windowFlags();
    if (f.testFlag(Qt::CustomizeWindowHint)) {
        constexpr Qt::WindowFlags botoes =
            Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
        Qt::WindowFlags g = Qt::SubWindow | (f & botoes);
        // Without a close box there is no control menu either (it would offer "Close").
        if (f.testFlag(Qt::WindowCloseButtonHint))
            g |= Qt::WindowSystemMenuHint;
        sub->setWindowFlags(g);
    }
    if (w->minimumSize() == w->maximumSize()) {
        sub->adjustSize();
        sub->setFixedSize(sub->sizeHint());
    }
}

// Whether an enabled, shown control of `janela` takes the access key `tecla`
// (Alt with a letter): a button, a label leading to an enabled box, a group's
// title or a tab.
bool temTeclaAcesso(QWidget* janela, const QKeySequence& tecla)
{
    auto e = [&tecla](const QString& texto) { return teclasAcesso(texto).contains(tecla); };
    const QList<QWidget*> controlos = janela->findChildren<QWidget*>();
    for (QWidget* w : controlos) {
        if (!w->isVisible() || !w->isEnabled() || w->isWindow())
            continue;
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && e(b->text()))
            return true;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy() && l->buddy()->isEnabled() && e(l->text()))
            return true;
        if (auto* g = qobject_cast<QGroupBox*>(w); g && e(g->title()))
            return true;
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabEnabled(i) && t->isTabVisible(i) && e(t->tabText(i)))
                    return true;
    }
    return false;
}

}

// The control that the last click gave the focus to: a click that activates
// a child window leaves the focus on the clicked control.
class VigiaRato : public QObject {
public:
    using QObject::QObject;
    QPointer<QWidget> clicado;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn && o->isWidgetType())
            clicado = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason ? static_cast<QWidget*>(o) : nullptr;
        return false;
    }
};

// Shift+F10 and the Menu key open the pop-up menu BDireito, as the right
// button does, wherever the focus is in the main window or its children: the
// lock screen and the notepad are reached from the keyboard too. A window of
// its own (a message box, a lookup, a modal dialog) keeps these keys.
class TeclaMenu : public QObject {
public:
    TeclaMenu(QWidget* principal, std::function<void(QWidget*)> mostra)
        : QObject(principal), m_principal(principal), m_mostra(std::move(mostra))
    {
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        bool tecla = false;
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            const Qt::KeyboardModifiers m = k->modifiers() & ~Qt::KeypadModifier;
            tecla = (k->key() == Qt::Key_Menu && m == Qt::NoModifier) ||
                    (k->key() == Qt::Key_F10 && m == Qt::ShiftModifier);
        } else if (e->type() == QEvent::ContextMenu) {
            // the Menu key as the window system reports it, before its key press
            tecla = static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard;
        }
        if (!tecla || !o->isWidgetType() || static_cast<QWidget*>(o)->window() != m_principal)
            return false;
        m_mostra(static_cast<QWidget*>(o));
        return true;
    }

private:
    QWidget* m_principal;
    std::function<void(QWidget*)> m_mostra;
};

namespace {
void trazParaFrente(QMdiArea* mdi, QMdiSubWindow* sub)
{
    if (sub->isMinimized())
        sub->showNormal();
    sub->show();
    mdi->setActiveSubWindow(sub);
    sub->raise();
}
}

AWMain::AWMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("AWMain"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Lumora Pro Ver 2.0     KORA  7 Lda. (EUROS)"));
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));

    leDefinicoes();

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MDIArea"));
    m_mdi->viewport()->installEventFilter(this);
    // each child keeps its own size: a maximised one does not pass its state
    // on to the next one activated (a fixed-size window stays as it is)
    m_mdi->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
    setCentralWidget(m_mdi);
    connect(qApp, &QApplication::focusChanged, this, &AWMain::focoMudou);
    m_rato = new VigiaRato(this);
    qApp->installEventFilter(m_rato);
    qApp->installEventFilter(new TeclaMenu(this, [this](QWidget* alvo) { mostraBDireitoTeclado(alvo); }));
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &AWMain::filhaActivada);

    QStatusBar* barra = statusBar();
    barra->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 1; i <= 4; ++i) {
        auto* p = new QLabel(barra);
        p->setObjectName(QStringLiteral("Painel%1").arg(i));
        p->setFrameShape(QFrame::Panel);
        p->setFrameShadow(QFrame::Sunken);
        m_paineis.append(p);
        if (i == 1)
            barra->addWidget(p, 1);
        else
            barra->addPermanentWidget(p);
    }
    m_paineis[0]->setText(QStringLiteral("KORA 7 Lda. - Assistência Técnica"));
    m_paineis[0]->setMinimumWidth(m_paineis[0]->sizeHint().width());

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(15000);
    connect(Timer1, &QTimer::timeout, this, &AWMain::escreveRelogio);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    connect(Timer2, &QTimer::timeout, this, &AWMain::verificaBandeira);

    RecusaLetrasComAlt();
    registaJanelasPrincipal();
    constroiMenu();
    aplicaPerfil();
    escreveRelogio();
    escreveUtilizador();

    g_anfitriao = this;
    Janelas::setAnfitriao([](const Janelas::Entrada& e) {
        if (g_anfitriao)
            g_anfitriao->abre(e, false);
    });
    Janelas::setBDireito([](const QPoint& p) {
        if (g_anfitriao)
            g_anfitriao->m_bdireito->popup(p);
    });

    Timer1->start();
    Timer2->start();
}

AWMain::~AWMain()
{
    // the child windows go after this part of the window: their focus and
    // their activation (the work area activates the next one as each goes)
    // are no longer followed
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    disconnect(m_mdi, &QMdiArea::subWindowActivated, this, nullptr);
    if (g_anfitriao == this) {
        g_anfitriao = nullptr;
        Janelas::setAnfitriao({});
        Janelas::setBDireito({});
    }
}

QLabel* AWMain::painel(int n) const { return n >= 1 && n <= m_paineis.size() ? m_paineis[n - 1] : nullptr; }

void AWMain::leDefinicoes()
{
    Sessao& s = sessao();
    LeDefinicoesPapel();
    s.AnoAberto = Relogio::hoje().year();
    // The name is kept trimmed (and padded again to its fixed width).
    s.defineUtilizador(s.CodUtilizador, s.NomeUtilizador.trimmed());
}

void AWMain::constroiMenu()
{
    const QList<MenuPrincipal::Item>& t = MenuPrincipal::itens();
    QMenu* menus[3] = {nullptr, nullptr, nullptr};  // the open menu at each level
    for (qsizetype i = 0; i < t.size(); ++i) {
        const MenuPrincipal::Item& it = t[i];
        const QString codigo = QString::fromLatin1(it.codigo);
        const bool eMenu = i + 1 < t.size() && t[i + 1].nivel > it.nivel;
        QAction* accao = nullptr;
        if (eMenu) {
            QMenu* m = it.nivel == 0 ? menuBar()->addMenu(u8(it.legenda)) : menus[it.nivel - 1]->addMenu(u8(it.legenda));
            m->setObjectName(codigo);
            menus[it.nivel] = m;
            accao = m->menuAction();
            connect(m, &QMenu::aboutToShow, this, &AWMain::actualizaItens);
            if (codigo == QLatin1String(MenuPrincipal::PopUp))
                m_bdireito = m;
        } else {
            accao = it.nivel == 0 ? menuBar()->addAction(u8(it.legenda)) : menus[it.nivel - 1]->addAction(u8(it.legenda));
            if (it.atalho)
                accao->setShortcut(QKeySequence(QString::fromLatin1(it.atalho)));
            connect(accao, &QAction::triggered, this, [this, codigo] { activa(codigo); });
            if (it.mesmoQue)
                m_mesmoQue.insert(codigo, QString::fromLatin1(it.mesmoQue));
            if (it.ignoraErros)
                m_ignoraErros.insert(codigo.toLower());
        }
        accao->setObjectName(codigo);
        m_itens.insert(codigo, accao);
    }
    // The pop-up menu is never shown in the bar; the hidden item never at all.
    m_itens.value(QString::fromLatin1(MenuPrincipal::PopUp))->setVisible(false);
    m_itens.value(QString::fromLatin1(MenuPrincipal::Oculto))->setVisible(false);
    actualizaItens();
}

void AWMain::aplicaPerfil()
{
    const QStringList ocultos = sessao().eSupervisor() ? MenuPrincipal::menusSoCurto() : MenuPrincipal::menusSoSupervisor();
    for (const QString& c : ocultos)
        m_itens.value(c)->setVisible(false);
}

// An item is enabled when something is registered for what it opens.
void AWMain::actualizaItens()
{
    for (const MenuPrincipal::Item& it : MenuPrincipal::itens()) {
        const QString codigo = QString::fromLatin1(it.codigo);
        QAction* a = m_itens.value(codigo);
        if (!a || a->menu())
            continue;
        bool activo;
        if (codigo == QLatin1String(MenuPrincipal::SempreDesactivado))
            activo = false;
        else if (codigo == QLatin1String(MenuPrincipal::Saida) || codigo == QLatin1String(MenuPrincipal::Oculto))
            activo = true;
        else
            activo = Janelas::procura(codigo) || (it.mesmoQue && Janelas::procura(QString::fromLatin1(it.mesmoQue)));
        a->setEnabled(activo);
    }
}

void AWMain::activa(const QString& codigo)
{
    if (codigo == QLatin1String(MenuPrincipal::Saida)) {
        sair();
        return;
    }
    if (codigo == QLatin1String(MenuPrincipal::Oculto)) {
        MsgBox(QStringLiteral("Rotina Desactivada !!"), QStringLiteral("NORTIK"), Icone::Informacao);
        return;
    }
    if (codigo == QLatin1String(MenuPrincipal::SempreDesactivado))
        return;
    const Janelas::Entrada* e = Janelas::procura(codigo);
    if (!e && m_mesmoQue.contains(codigo))
        e = Janelas::procura(m_mesmoQue.value(codigo));
    if (!e)
        return;
    const Janelas::Entrada entrada = *e;
    abre(entrada, m_ignoraErros.contains(codigo.toLower()) || m_ignoraErros.contains(entrada.codigo.toLower()));
}

void AWMain::abre(const Janelas::Entrada& e, bool ignoraErros)
{
    ignoraErros = ignoraErros || m_ignoraErros.contains(e.codigo.toLower());
    try {
        switch (e.modo) {
        case Janelas::Modo::Rotina:
            if (e.rotina)
                e.rotina();
            break;
        case Janelas::Modo::Modal:
            abreModal(e);
            break;
        case Janelas::Modo::NaoModal:
            abreFilha(e);
            break;
        }
    } catch (const Erro& x) {
        if (!ignoraErros)
            TrataErro(x);
    }
}

// A child window: one at a time, brought to the front when it is open.
void AWMain::abreFilha(const Janelas::Entrada& e)
{
    const QString chave = e.codigo.toLower();
    if (QMdiSubWindow* aberta = m_filhas.value(chave)) {
        trazParaFrente(m_mdi, aberta);
        return;
    }
    if (!e.cria)
        return;
    QWidget* w = e.cria();
    if (!w)
        return;
    // The same window reached by another item.
    for (QMdiSubWindow* s : m_mdi->subWindowList()) {
        QWidget* x = s->widget();
        if (x && typeid(*x) == typeid(*w) && x->objectName() == w->objectName()) {
            delete w;
            m_filhas.insert(chave, s);
            trazParaFrente(m_mdi, s);
            return;
        }
    }
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = m_mdi->addSubWindow(w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    vesteMoldura(sub, w);
    // A window that closes itself takes its frame with it.
    connect(w, &QObject::destroyed, sub, [sub] { sub->close(); }, Qt::QueuedConnection);
    m_filhas.insert(chave, sub);
    w->show();
    trazParaFrente(m_mdi, sub);
}

QMdiSubWindow* AWMain::filhaDe(QWidget* w) const
{
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* s = qobject_cast<QMdiSubWindow*>(p))
            return s->mdiArea() == m_mdi ? s : nullptr;
        if (p->isWindow())
            return nullptr;
    }
    return nullptr;
}

// A child window that the clerk leaves keeps the control that had the focus,
// so that coming back to it goes on where the clerk was (an entry half typed
// goes on in the same field).
void AWMain::focoMudou(QWidget*, QWidget* agora)
{
    // Only while the window is the active one and shown: the work area moves
    // the focus about on its own while it hides, shows or activates a frame.
    QMdiSubWindow* s = filhaDe(agora);
    if (!s || !s->isVisible() || m_mdi->activeSubWindow() != s)
        return;
    m_focoDeixado.removeIf([s](const auto& p) { return !p.first || p.first == s; });
    m_focoDeixado.append({s, agora});
}

void AWMain::filhaActivada(QMdiSubWindow* sub)
{
    if (!sub)
        return;
    // A click on a control of the window gives that control the focus.
    if (QWidget* f = QApplication::focusWidget(); f && sub->isAncestorOf(f) && f == m_rato->clicado)
        return;
    QPointer<QWidget> alvo;
    for (const auto& [s, w] : std::as_const(m_focoDeixado))
        if (s == sub)
            alvo = w;
    if (!alvo)
        return;
    // After the work area has given the focus to a control of its own choice,
    // and before the window's own activation steps (which may move it again).
    QPointer<QMdiSubWindow> s(sub);
    QTimer::singleShot(0, this, [this, s, alvo] {
        if (!s || !alvo || m_mdi->activeSubWindow() != s || !s->isAncestorOf(alvo))
            return;
        if (alvo->isEnabled() && alvo->isVisible() && alvo->focusPolicy() != Qt::NoFocus && !alvo->hasFocus())
            alvo->setFocus(Qt::ActiveWindowFocusReason);
    });
}

// A modal window: the command waits until it closes. The same window is
// never shown twice at once (a timer or a shortcut while it waits).
void AWMain::abreModal(const Janelas::Entrada& e)
{
    const QString chave = e.codigo.toLower();
    if (m_modaisAbertas.contains(chave) || !e.cria)
        return;
    QWidget* w = e.cria();
    if (!w)
        return;
    QPointer<AWMain> self(this);
    m_modaisAbertas.insert(chave);
    auto limpa = qScopeGuard([self, chave] {
        if (self)
            self->m_modaisAbertas.remove(chave);
    });
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* d = qobject_cast<QDialog*>(w)) {
        if (!d->parentWidget())
            d->setParent(this, d->windowFlags());
        d->exec();
        return;
    }
    QEventLoop ciclo;
    connect(w, &QObject::destroyed, &ciclo, &QEventLoop::quit);
    w->setWindowModality(Qt::ApplicationModal);
    w->show();
    ciclo.exec();
}

void AWMain::escreveRelogio()
{
    m_paineis[1]->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    // Portuguese whatever the system's locale: the short form dd-mm-yyyy.
    m_paineis[2]->setText(FormataData(QDate::currentDate()));
}

void AWMain::escreveUtilizador()
{
    m_paineis[3]->setText(sessao().CodUtilizador + QStringLiteral(" - ") + sessao().NomeUtilizador);
}

void AWMain::verificaBandeira()
{
    if (m_aEsperar)
        return;  // the wait window is up already
    if (sessao().NomePosto.trimmed() == QLatin1String("SE"))
        return;
    // A drive that cannot be searched holds no flag: the station goes on.
    if (!DriveMap::existeFicheiro(QString::fromLatin1(DriveMap::BandeiraAcerto)))
        return;
    const Janelas::Entrada* e = Janelas::procura(QString::fromLatin1(CodigoEspera));
    if (!e)
        return;
    const Janelas::Entrada entrada = *e;
    QPointer<AWMain> self(this);
    m_aEsperar = true;
    QCoreApplication::processEvents();
    if (self)
        abre(entrada, true);
    if (self)
        m_aEsperar = false;
}

void AWMain::sair()
{
    m_logout = true;
    close();
    m_logout = false;
}

void AWMain::closeEvent(QCloseEvent* e)
{
    // The child windows close first; one that refuses keeps the session open.
    m_mdi->closeAllSubWindows();
    for (QMdiSubWindow* s : m_mdi->subWindowList()) {
        if (s->isVisible()) {
            e->ignore();
            return;
        }
    }
    if (m_logout) {
        // A window of the session outside this one (a report preview) goes
        // with it: the next user does not find the listing of the last.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == this || !w->isVisible() || w->windowType() != Qt::Window)
                continue;
            if (!w->close()) {
                e->ignore();
                return;
            }
        }
    }
    Timer1->stop();
    Timer2->stop();
    e->accept();
    Q_EMIT terminouSessao(m_logout);
}

void AWMain::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        escreveRelogio();
        escreveUtilizador();
    }
    QMainWindow::changeEvent(e);
}

void AWMain::showEvent(QShowEvent* e)
{
    escreveRelogio();
    escreveUtilizador();
    QMainWindow::showEvent(e);
}

// From the keyboard the menu stands over the control that has the focus.
void AWMain::mostraBDireitoTeclado(QWidget* alvo)
{
    if (m_bdireito->isVisible())
        return;
    QWidget* f = QApplication::focusWidget();
    if (!f || f->window() != this)
        f = alvo;
    const QPoint p = f == this || f == m_mdi || !f->isVisible() ? m_mdi->viewport()->mapToGlobal(QPoint(20, 20))
                                                                 : f->mapToGlobal(f->rect().center());
    m_bdireito->popup(p);
}

// The active child window's access keys come before the menu bar's: Alt with
// a letter that an enabled control of the window takes is the window's alone
// (the button is pressed, not merely given the focus as when two take the
// same key), and opens a menu of the bar only when no such control takes it.
// The menu bar stays out of this one key's dispatch, which follows at once.
// F10 alone or Alt alone still reach the bar.
bool AWMain::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride && menuBar()->isEnabled()) {
        auto* k = static_cast<QKeyEvent*>(e);
        QMdiSubWindow* sub = m_mdi->activeSubWindow();
        QWidget* f = QApplication::focusWidget();
        if (k->modifiers() == Qt::AltModifier && k->key() >= Qt::Key_0 && k->key() <= Qt::Key_Z && sub &&
            sub->widget() && f && sub->isAncestorOf(f) &&
            temTeclaAcesso(sub->widget(), QKeySequence(k->keyCombination()))) {
            QMenuBar* barra = menuBar();
            barra->setEnabled(false);
            QTimer::singleShot(0, barra, [barra] { barra->setEnabled(true); });
        }
    }
    // F10 alone opens the menu bar at its first menu, as Alt alone reaches it.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F10 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            for (QAction* a : menuBar()->actions()) {
                if (a->isVisible() && a->isEnabled()) {
                    menuBar()->setActiveAction(a);
                    return true;
                }
            }
        }
    }
    return QMainWindow::event(e);
}

bool AWMain::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_mdi->viewport()) {
        if (e->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(e);
            if (m->button() == Qt::RightButton) {
                m_bdireito->popup(m->globalPosition().toPoint());
                return true;
            }
        } else if (e->type() == QEvent::MouseButtonDblClick) {
            activa(QString::fromLatin1(MenuPrincipal::DuploClique));
            return true;
        }
    }
    return QMainWindow::eventFilter(o, e);
}
