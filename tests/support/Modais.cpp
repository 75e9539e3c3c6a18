/*
 * Watches the modal windows and popups of a test program through one event filter on the
 * application, and runs in them the steps a test expects. A Show event makes a Vista and pairs it
 * with an Espera that takes the window; showing, activation and focus queue a check, and the check
 * runs the step once the window is ready. One timer bounds the expectation, another the window.
 * instala() needs the QApplication to exist; inicioDoTeste() and fimDoTeste() go around each test,
 * since all state sits in one shared Vigia.
 */
#include "support/Modais.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <list>

namespace Modais {

struct Espera {
    std::string nome;
    std::function<bool(QWidget*)> serve;
    std::function<void(QWidget*)> passo;
    bool sempre = false;
    int ms = 0;
    std::source_location onde;
    QPointer<QWidget> janela;  // the window it took, its step still to run
    // Set just before the step starts, so it already holds while the step runs.
    bool feita = false;
    bool veioEFoi = false;  // a window it took went before it was up
    std::unique_ptr<QTimer> limite;
};

}

namespace {

using Modais::Espera;

// A modal window (or popup) from its showing until it is answered or gone.
struct Vista {
    // Empties itself when the window is destroyed, so it is tested before each use that needs a
    // live window.
    QPointer<QWidget> w;
    // A dialog run by exec() from loop level 0 shows at 0 and is then checked at level 1: 1 > 0,
    // so it waits. One merely shown stays at 0.
    int nivel = 0;  // the event loops running when it showed: one more runs while it waits for the clerk
    std::shared_ptr<Espera> espera;  // none: nobody expected it
    enum class Estado { AEspera, ACorrer, Feita } estado = Estado::AEspera;
    std::unique_ptr<QTimer> limite;
};

bool eModal(const QWidget* w) { return w->isWindow() && (w->isModal() || w->windowType() == Qt::Popup); }

int nivel() { return QThread::currentThread()->loopLevel(); }

// Whether a key the clerk gives would go into `w`: a control of it has the
// focus, or none of its controls takes the focus.
bool focoNela(QWidget* w)
{
    if (QWidget* f = QApplication::focusWidget())
        return f == w || w->isAncestorOf(f);
    // With no focus widget at all, a window of plain labels passes, but one with an enabled button
    // that takes Tab does not: its focus is still to come.
    const QList<QWidget*> filhos = w->findChildren<QWidget*>();
    return std::none_of(filhos.begin(), filhos.end(), [w](QWidget* c) {
        return c->isVisibleTo(w) && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus);
    });
}

// Up: the active popup, or the uppermost modal window and the active one
// with the focus in it.
bool pronta(QWidget* w)
{
    if (!w || !w->isVisible())
        return false;
    if (w->windowType() == Qt::Popup)
        return QApplication::activePopupWidget() == w;
    return QApplication::activeModalWidget() == w && QApplication::activeWindow() == w && focoNela(w);
}

// Whether the test waits in `v`'s window for a clerk: its event loop runs,
// and it is the uppermost.
bool esperaPeloEscriturario(const Vista& v)
{
    return v.w && v.w->isVisible() && nivel() > v.nivel
           && (QApplication::activePopupWidget() == v.w || QApplication::activeModalWidget() == v.w);
}

void falha(const std::source_location* onde, const std::string& texto)
{
    if (onde)
        ADD_FAILURE_AT(onde->file_name(), int(onde->line())) << texto;
    else
        ADD_FAILURE() << texto;
}

// Each Vista goes from AEspera to ACorrer to Feita, or back to AEspera when the window stops being
// ready before its step starts. An unexpected window goes straight to Feita.
class Vigia : public QObject {
public:
    std::list<std::shared_ptr<Espera>> esperas;
    std::list<std::shared_ptr<Vista>> vistas;

    void regista(const std::shared_ptr<Espera>& e)
    {
        esperas.push_back(e);
        if (e->sempre)
            return;
        e->limite = std::make_unique<QTimer>();
        e->limite->setSingleShot(true);
        // The expectation owns the timer, so a strong pointer held in the timer's own callback
        // would keep both alive for ever.
        std::weak_ptr<Espera> fraca = e;
        connect(e->limite.get(), &QTimer::timeout, this, [this, fraca] {
            if (auto e = fraca.lock())
                expira(e);
        });
        e->limite->start(e->ms);
    }

    void tira(const std::shared_ptr<Espera>& e)
    {
        // The timer is stopped, not destroyed: expira() comes here from inside that timer's own
        // timeout.
        esperas.remove(e);
        if (e->limite)
            e->limite->stop();
    }

    // The bound of an expected window passed.
    void expira(const std::shared_ptr<Espera>& e)
    {
        if (e->feita)
            return;
        std::string texto;
        if (e->janela)
            texto = e->nome + " came up but was not the active window with the focus in it within "
                    + Esperas::segundos(e->ms) + ": " + Modais::nome(e->janela);
        else
            texto = "waited " + Esperas::segundos(e->ms) + " for " + e->nome + " to come up, in vain"
                    + (e->veioEFoi ? " (one came and went before it was up)" : "");
        texto += "; " + Esperas::janelas();
        tira(e);
        falha(&e->onde, texto);
        Esperas::falhou();
    }

    void marcaVerificacao()
    {
        if (m_marcada)
            return;
        // However many events come before the check runs, one is queued. Queued and not direct,
        // because the filter sees an event before the window itself has handled it.
        m_marcada = true;
        QMetaObject::invokeMethod(this, [this] { verifica(); }, Qt::QueuedConnection);
    }

    void verifica()
    {
        // Cleared before the steps run: a step may open another dialog and wait in it, and that
        // dialog needs a check of its own from the nested loop.
        m_marcada = false;
        // A copy, since a step can add and remove windows while this loop runs. The state is read
        // afresh for each, so one handled meanwhile in a nested check is passed over.
        const auto agora = vistas;
        for (const auto& v : agora)
            if (v->estado == Vista::Estado::AEspera && pronta(v->w))
                trata(v);
    }

    void mostrada(QWidget* w)
    {
        for (const auto& v : vistas)
            if (v->w == w)
                return;
        auto v = std::make_shared<Vista>();
        v->w = w;
        v->nivel = nivel();
        // Single expectations go first, in the order they were made, and each holds one window at
        // a time: with two for the same class, the first window takes the first and the next
        // window the second.
        for (const auto& e : esperas)
            if (!e->sempre && !e->janela && e->serve(w)) {
                v->espera = e;
                e->janela = w;
                break;
            }
        // Only a window that no single expectation took falls to a standing one, which can hold
        // several at once.
        if (!v->espera)
            for (const auto& e : esperas)
                if (e->sempre && e->serve(w)) {
                    v->espera = e;
                    break;
                }
        v->limite = std::make_unique<QTimer>();
        v->limite->setSingleShot(true);
        std::weak_ptr<Vista> fraca = v;
        connect(v->limite.get(), &QTimer::timeout, this, [this, fraca] {
            if (auto v = fraca.lock())
                vistaExpira(v);
        });
        v->limite->start(Esperas::prazo());
        vistas.push_back(v);
        marcaVerificacao();
    }

    void escondida(QWidget* w)
    {
        for (auto i = vistas.begin(); i != vistas.end(); ++i) {
            const auto v = *i;
            if (v->w != w)
                continue;
            if (v->estado == Vista::Estado::ACorrer)
                return;  // its step ends it: the step's end lets it go
            if (v->estado == Vista::Estado::AEspera && v->espera && !v->espera->sempre) {
                // The expectation is free again for a later window, its own time limit still
                // running from when it was made.
                v->espera->janela = nullptr;
                v->espera->veioEFoi = true;
            }
            vistas.erase(i);
            return;
        }
    }

    // `v`'s window is up: its step runs, or, unexpected, it fails the test
    // when it waits for the clerk.
    void trata(const std::shared_ptr<Vista>& v)
    {
        if (!v->espera) {
            if (esperaPeloEscriturario(*v)) {
                v->estado = Vista::Estado::Feita;
                falha(nullptr, "a modal window that no step of the test expects waits for the clerk: "
                                   + Modais::nome(v->w) + "; " + Esperas::janelas());
                Esperas::falhou();
            } else {
                // not waiting: a window the test looks at itself
                v->estado = Vista::Estado::Feita;
            }
            return;
        }
        // Set before events are let through: a nested check then does not start the step a second
        // time, and a Hide does not drop the entry under it.
        v->estado = Vista::Estado::ACorrer;
        // what its showing left for after it (a focus given on a timer)
        Esperas::assenta();
        if (!pronta(v->w)) {
            v->estado = Vista::Estado::AEspera;
            // The Hide that came during ACorrer was ignored, so the window is let go here. If it
            // is still visible, a later activation or focus event brings another check.
            if (!v->w || !v->w->isVisible())
                escondida(v->w);
            return;
        }
        // Still set here, as larga() clears it only in AEspera. The copy keeps the expectation
        // alive through its step, even if the list drops it.
        const std::shared_ptr<Espera> e = v->espera;
        if (!e->sempre) {
            // Taken off the list before the step, so that a second dialog of the same class opened
            // by the step goes to the next expectation and not to this one.
            e->feita = true;
            e->janela = nullptr;
            tira(e);
        }
        e->passo(v->w);
        v->estado = Vista::Estado::Feita;
        if (v->w && v->w->isVisible())
            v->limite->start(Esperas::prazo());
        else
            vistas.remove(v);
    }

    void vistaExpira(const std::shared_ptr<Vista>& v)
    {
        if (!v->w || !v->w->isVisible()) {
            vistas.remove(v);
            return;
        }
        if (v->estado == Vista::Estado::ACorrer) {
            // A step may itself wait in further windows, so its time is not counted against this
            // one; the limit starts over.
            v->limite->start(Esperas::prazo());
            return;
        }
        // an expected window still to be up is its expectation's to fail
        if (v->estado == Vista::Estado::AEspera && v->espera && !v->espera->sempre)
            return;
        if (!esperaPeloEscriturario(*v))
            return;
        // Worded before the state changes below, as the text depends on whether the step had
        // already run.
        const std::string como = v->estado == Vista::Estado::Feita
                                     ? " is still open, waiting for the clerk, " + Esperas::segundos(v->limite->interval())
                                           + " after the test's step in it"
                                     : " waits for the clerk and was not the active window with the focus in it within "
                                           + Esperas::segundos(v->limite->interval());
        v->estado = Vista::Estado::Feita;
        falha(nullptr, Modais::nome(v->w) + como + "; " + Esperas::janelas());
        Esperas::falhou();
    }

    // Standing expectations stay, since larga() is what ends them; they have no timer to stop. The
    // windows are forgotten, not closed.
    void limpa()
    {
        for (auto i = esperas.begin(); i != esperas.end();) {
            if ((*i)->sempre) {
                ++i;
                continue;
            }
            (*i)->limite->stop();
            i = esperas.erase(i);
        }
        vistas.clear();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
            if (o->isWidgetType() && eModal(static_cast<QWidget*>(o)))
                mostrada(static_cast<QWidget*>(o));
            break;
        // Any window, modal or not at this moment: one that was never noted is simply not found.
        case QEvent::Hide:
            if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
                escondida(static_cast<QWidget*>(o));
            break;
        case QEvent::WindowActivate:
        case QEvent::FocusIn:
            if (!vistas.empty())
                marcaVerificacao();
            break;
        default:
            break;
        }
        // Never consumes an event, so the windows behave as they would unwatched.
        return false;
    }

private:
    bool m_marcada = false;
};

Vigia& vigia()
{
    static Vigia v;
    return v;
}

// Gives, for instance: windows open: QMessageBox (modal) (active); the focus on QPushButton in
// QMessageBox.
std::string descreve()
{
    QStringList abertas;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        QString linha = QString::fromStdString(Modais::nome(w));
        if (w->isModal())
            linha += QStringLiteral(" (modal)");
        if (w->windowType() == Qt::Popup)
            linha += QStringLiteral(" (popup)");
        if (w == QApplication::activeWindow())
            linha += QStringLiteral(" (active)");
        abertas << linha;
    }
    QString texto = QStringLiteral("windows open: ") + (abertas.isEmpty() ? QStringLiteral("none") : abertas.join(", "));
    QWidget* f = QApplication::focusWidget();
    texto += QStringLiteral("; the focus on ")
             + (f ? QString::fromStdString(Modais::nome(f)) + QStringLiteral(" in ")
                        + QString::fromStdString(Modais::nome(f->window()))
                  : QStringLiteral("nothing"));
    return texto.toStdString();
}

void fechaTodas()
{
    // a window that refuses to go is hidden; none is tried twice
    QList<QWidget*> tentadas;
    // Closing one uncovers the next: a menu over dialog B over dialog A goes menu, B, A, and then
    // none is left. Meeting a window already tried ends the loop.
    for (;;) {
        QWidget* w = QApplication::activePopupWidget();
        if (!w)
            w = QApplication::activeModalWidget();
        if (!w || tentadas.contains(w))
            return;
        tentadas << w;
        Modais::fecha(w);
    }
}

}

namespace Modais {

std::shared_ptr<Espera> espera(const char* nome, std::function<bool(QWidget*)> serve,
                               std::function<void(QWidget*)> passo, int ms, std::source_location onde)
{
    auto e = std::make_shared<Espera>();
    e->nome = nome;
    e->serve = std::move(serve);
    e->passo = std::move(passo);
    e->ms = ms > 0 ? ms : Esperas::prazo();
    e->onde = onde;
    vigia().regista(e);
    // a window already up that nobody has answered yet is taken now
    for (const auto& v : vigia().vistas)
        if (!v->espera && v->estado == Vista::Estado::AEspera && v->w && e->serve(v->w)) {
            v->espera = e;
            e->janela = v->w;
            // Its activation and focus may already have passed, with no further event to start a
            // check, so one is asked for here.
            vigia().marcaVerificacao();
            break;
        }
    return e;
}

bool feita(const std::shared_ptr<Espera>& e) { return e->feita; }

std::string porFazer(const std::shared_ptr<Espera>& e)
{
    return "no " + e->nome + " came up" + (e->veioEFoi ? " (one came and went before it was up)" : "");
}

// Has no time limit, and takes only windows shown from now on; one already up is not looked for as
// espera() does.
std::shared_ptr<Espera> sempre(const char* nome, std::function<bool(QWidget*)> serve,
                               std::function<void(QWidget*)> passo)
{
    auto e = std::make_shared<Espera>();
    e->nome = nome;
    e->serve = std::move(serve);
    e->passo = std::move(passo);
    e->sempre = true;
    vigia().regista(e);
    return e;
}

// A window it had taken, whose step has not begun, becomes an unexpected one, and fails the test
// if it is found waiting. A step already running is left to finish.
void larga(const std::shared_ptr<Espera>& e)
{
    vigia().tira(e);
    e->janela = nullptr;
    for (const auto& v : vigia().vistas)
        if (v->espera == e && v->estado == Vista::Estado::AEspera)
            v->espera = nullptr;
}

// Counts also those whose window has shown but is not ready yet.
int pendentes()
{
    return int(std::count_if(vigia().esperas.begin(), vigia().esperas.end(),
                             [](const auto& e) { return !e->sempre && !e->feita; }));
}

void instala()
{
    qApp->installEventFilter(&vigia());
    Esperas::defineJanelas(descreve, fechaTodas);
}

void inicioDoTeste()
{
    Esperas::novoTeste();
    vigia().limpa();
}

void fimDoTeste()
{
    // Reported at the line of the test that made the expectation. Clearing afterwards stops the
    // timers, so none goes off in the next test.
    for (const auto& e : vigia().esperas)
        if (!e->sempre && !e->feita)
            falha(&e->onde, porFazer(e) + " during the test");
    vigia().limpa();
}

void fecha(QWidget* janela)
{
    // done() or close() may delete the window, as with Qt::WA_DeleteOnClose, so what follows looks
    // through a guarded pointer. A null window passes through with nothing done.
    const QPointer<QWidget> w = janela;
    if (auto* d = qobject_cast<QDialog*>(janela))
        d->done(QDialog::Rejected);
    else if (w)
        w->close();
    // A closeEvent that ignores the request leaves the window open; hiding it gets it out of the
    // way all the same.
    if (w && w->isVisible())
        w->hide();
}

std::string nome(const QWidget* w)
{
    // Callers pass guarded pointers that may have emptied, so null has a name too. A full one
    // reads: QDialog pergunta "Guardar".
    if (!w)
        return "nothing";
    std::string n = w->metaObject()->className();
    if (!w->objectName().isEmpty())
        n += " " + w->objectName().toStdString();
    if (w->isWindow() && !w->windowTitle().isEmpty())
        n += " \"" + w->windowTitle().toStdString() + "\"";
    return n;
}

}
