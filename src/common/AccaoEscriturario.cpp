// The application's watch of a failed action (platform/Accao.h), installed
// before main. A program links this file whole whenever it links
// lumora_common: the library's link options name lumora_accao_instalada as
// undefined, which brings it out of the archive with the static object that
// installs it.
#include "common/AccaoEscriturario.h"

#include "platform/Accao.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace {
// The notices shown to the clerk at this moment (one may show over another).
std::atomic<int> g_avisosNoEcra{0};

// Where each key of the clerk's goes first: a key makes a ShortcutOverride
// for the control it goes to (the focus), then its KeyPress there; a control
// that leaves either has it handed on to its parent, the same event. A
// KeyPress that goes elsewhere than its ShortcutOverride went first is one
// handed on (segueTeclas).
class TeclasDoEscriturario final : public QObject {
public:
    bool eventFilter(QObject* alvo, QEvent* e) override
    {
        if (e->type() == QEvent::ShortcutOverride) {
            if (!std::exchange(m_override, true))
                m_primeiro = alvo;
        } else if (e->type() == QEvent::KeyPress) {
            m_override = false;
        }
        return false;
    }
    bool passada(QObject* alvo, QEvent* e) const
    {
        return e->type() == QEvent::KeyPress && m_primeiro && alvo != m_primeiro;
    }

private:
    QPointer<QObject> m_primeiro;
    bool m_override = false;
};

QPointer<TeclasDoEscriturario>& teclasSeguidas()
{
    static QPointer<TeclasDoEscriturario> t;
    return t;
}

// Whether `e`, delivered to `alvo`, is a new key or click of the clerk's,
// never one the program makes: a key or a button pressed, the access key or
// shortcut a key makes, or a window closed by its frame's close box; not the
// same key handed on to a parent of the control that left it.
bool teclaOuCliqueNovo(QObject* alvo, QEvent* e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
        break;
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
    case QEvent::Close:
        if (!e->spontaneous())
            return false;
        break;
    default:
        return false;
    }
    return !teclasSeguidas() || !teclasSeguidas()->passada(alvo, e);
}

int nivelDoCiclo() { return QThread::currentThread()->loopLevel(); }

class VigiaDoEscriturario;
std::vector<VigiaDoEscriturario*>& vigiasDoEscriturario()
{
    static std::vector<VigiaDoEscriturario*> v;
    return v;
}

// What watches the program's events for the watch: its event filter and its
// connection to the loop's waits. Let go after the watch (deleteLater), since
// the watch may end from inside one of its calls.
class OlhosDoEscriturario final : public QObject {
public:
    explicit OlhosDoEscriturario(VigiaDoEscriturario* v) : m_vigia(v) {}
    bool eventFilter(QObject* alvo, QEvent* e) override;
    VigiaDoEscriturario* m_vigia;
};

class VigiaDoEscriturario final : public VigiaAccao {
public:
    VigiaDoEscriturario(std::function<void()> fim, bool avisada)
        : m_nivel(nivelDoCiclo()), m_fim(std::move(fim)), m_olhos(new OlhosDoEscriturario(this)), m_avisada(avisada)
    {
        // The loop the action runs in (or one outside it) about to wait ends
        // it. A loop deeper than it (a notice, a window it opened) is still
        // the action's until the clerk presses something there, and so are
        // the events the action's own code takes in passing.
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, m_olhos, [o = m_olhos] {
                if (o->m_vigia && nivelDoCiclo() <= o->m_vigia->m_nivel)
                    o->m_vigia->acaba();
            });
        vigiasDoEscriturario().push_back(this);
        // told already, its notice behind the clerk
        if (avisada)
            vigiaTeclas();
    }
    ~VigiaDoEscriturario() override
    {
        std::vector<VigiaDoEscriturario*>& v = vigiasDoEscriturario();
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        m_olhos->m_vigia = nullptr;
        if (QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance())
            QObject::disconnect(d, nullptr, m_olhos, nullptr);
        if (m_teclas)
            if (QCoreApplication* app = QCoreApplication::instance())
                app->removeEventFilter(m_olhos);
        m_olhos->deleteLater();
    }

    void avisada() noexcept override
    {
        m_avisada = true;
        // Told by code outside the loop the failure met (a window's step that
        // hands its failure back to the code that opened the window): the
        // action is that code's, and goes on until the loop it runs in waits.
        m_nivel = std::min(m_nivel, nivelDoCiclo());
    }
    // A notice dismissed: once the failure was told, the clerk's keys and
    // clicks from now on.
    void avisoFechado()
    {
        if (m_avisada)
            vigiaTeclas();
    }
    // The action ended (the connection lets go of this watch: nothing of it
    // is touched after).
    void acaba() { m_fim(); }

    int m_nivel;

private:
    void vigiaTeclas()
    {
        if (std::exchange(m_teclas, true))
            return;
        if (QCoreApplication* app = QCoreApplication::instance())
            app->installEventFilter(m_olhos);
    }

    std::function<void()> m_fim;
    OlhosDoEscriturario* m_olhos;
    bool m_avisada;
    bool m_teclas = false;
};

bool OlhosDoEscriturario::eventFilter(QObject* alvo, QEvent* e)
{
    if (m_vigia && g_avisosNoEcra.load() == 0 && teclaOuCliqueNovo(alvo, e))
        m_vigia->acaba();
    return false;
}

std::unique_ptr<VigiaAccao> criaVigia(std::function<void()> fim, bool avisada)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return nullptr;
    return std::make_unique<VigiaDoEscriturario>(std::move(fim), avisada);
}

struct InstalaVigiaDoEscriturario {
    InstalaVigiaDoEscriturario() { instalaVigiaAccao(criaVigia); }
} const g_instalaVigiaDoEscriturario;
}

namespace AccaoEscriturario {

void avisoMostrado() noexcept { ++g_avisosNoEcra; }

void avisoFechado() noexcept
{
    --g_avisosNoEcra;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    // (a watch that starts watching may not end anything meanwhile)
    const std::vector<VigiaDoEscriturario*> todas = vigiasDoEscriturario();
    for (VigiaDoEscriturario* v : todas)
        v->avisoFechado();
}

void segueTeclas()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (teclasSeguidas() || !app)
        return;
    teclasSeguidas() = new TeclasDoEscriturario;
    teclasSeguidas()->setParent(app);
    app->installEventFilter(teclasSeguidas());
}

}

// Named undefined by the library's link options (src/common/CMakeLists.txt).
extern "C" {
extern const int lumora_accao_instalada;
const int lumora_accao_instalada = 1;
}
