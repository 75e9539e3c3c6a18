#pragma once
// The modal windows of the window tests (questions, pickers, notices, print
// dialogs, a popup menu): each is answered by the test once it is up, the
// active window with the focus where the clerk's keys would go, found by the
// event of its showing, never after a time. The test says beforehand which
// window it expects and what the clerk does in it (`quando`), or what he does
// in every such window while a scope lasts (`SempreQue`).
//
// Nothing waits to the test's limit: an expected window that does not come up
// within the bound fails the test, naming it and the windows open, and the
// modal windows left open are closed; one expected and never up by the end of
// the test fails it too. A modal window nobody expected that waits for the
// clerk (its own event loop running) fails the test at once and is closed;
// one that does not wait (a preview shown over the program, an editor opened
// without waiting) is the test's own to look at.
#include "support/Esperas.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <source_location>
#include <string>

namespace Modais {

struct Espera;

// Expects the next modal window (or popup) that `serve` takes, named `nome`
// in failures: `passo` runs on it once it is up, the active window with the
// focus in it (its showing's own steps done), and ends it or leaves it to
// what follows. `ms`: the bound from now (Esperas::prazo() when 0).
std::shared_ptr<Espera> espera(const char* nome, std::function<bool(QWidget*)> serve,
                               std::function<void(QWidget*)> passo, int ms, std::source_location onde);
// Whether its step has run; what a failure says of it when not.
bool feita(const std::shared_ptr<Espera>& e);
std::string porFazer(const std::shared_ptr<Espera>& e);
// The same for every window `serve` takes, each as it comes, until larga()
// (which also drops an expectation of espera()).
std::shared_ptr<Espera> sempre(const char* nome, std::function<bool(QWidget*)> serve,
                               std::function<void(QWidget*)> passo);
void larga(const std::shared_ptr<Espera>& e);
// How many windows expected by espera() are still to come.
int pendentes();

// The window test programs' main: watches every window as it shows.
void instala();
// At the start and end of each test: what was expected and never came fails
// the test; nothing of it is carried to the next.
void inicioDoTeste();
void fimDoTeste();

// `w` ended as the clerk would leave it, whatever it holds: a dialog's
// result Rejected, another window closed.
void fecha(QWidget* w);
// A window as failures name it: class, object name, title.
std::string nome(const QWidget* w);

}

// The modal window of class T (a popup menu too) once it is up, the active
// window with the focus in it: `f` runs on it and ends it. Said before the
// step that opens it; failing when it does not come within `prazo` (the bound
// when none is given) or by the end of the test.
template <class T>
void quando(std::function<void(T*)> f, std::chrono::milliseconds prazo = {},
            std::source_location onde = std::source_location::current())
{
    Modais::espera(
        T::staticMetaObject.className(), [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
        [f = std::move(f)](QWidget* w) { f(static_cast<T*>(w)); }, int(prazo.count()), onde);
}

// The same for the window `janela` itself (a dialog the test shows).
inline void quando(QWidget& janela, std::function<void()> f, std::chrono::milliseconds prazo = {},
                   std::source_location onde = std::source_location::current())
{
    QWidget* const alvo = &janela;
    Modais::espera(
        janela.metaObject()->className(), [alvo](QWidget* w) { return w == alvo; },
        [f = std::move(f)](QWidget*) { f(); }, int(prazo.count()), onde);
}

namespace Modais {
// Runs `passo` with a window of class T expected during it (as quando): its
// expectation, then dropped whether met or not.
template <class T>
std::shared_ptr<Espera> durante(const std::function<void()>& passo, std::function<void(T*)> f,
                                std::source_location onde)
{
    const auto e = espera(
        T::staticMetaObject.className(), [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
        [f = std::move(f)](QWidget* w) { f(static_cast<T*>(w)); }, 0, onde);
    passo();
    larga(e);
    return e;
}
}

// Runs `abre`, a step that shows a modal window of class T and waits for it
// (a dialog's exec): `f` runs on the window once it is up. False, and the
// test failed, when the step ended without it.
template <class T>
bool atende(const std::function<void()>& abre, std::function<void(T*)> f,
            std::source_location onde = std::source_location::current())
{
    const auto e = Modais::durante<T>(abre, std::move(f), onde);
    if (Modais::feita(e))
        return true;
    ADD_FAILURE_AT(onde.file_name(), int(onde.line())) << Modais::porFazer(e);
    return false;
}

// Runs `passo`, which may show a modal window of class T and wait for it: `f`
// runs on the window if it comes. Whether it came.
template <class T>
bool seVier(const std::function<void()>& passo, std::function<void(T*)> f,
            std::source_location onde = std::source_location::current())
{
    return Modais::feita(Modais::durante<T>(passo, std::move(f), onde));
}

// While it lives, every modal window of class T that comes up is given to `f`
// once it is up (as quando), however many come.
template <class T>
class SempreQue {
public:
    explicit SempreQue(std::function<void(T*)> f)
        : m_espera(Modais::sempre(
              T::staticMetaObject.className(), [](QWidget* w) { return qobject_cast<T*>(w) != nullptr; },
              [f = std::move(f)](QWidget* w) { f(static_cast<T*>(w)); }))
    {
    }
    ~SempreQue() { Modais::larga(m_espera); }
    SempreQue(const SempreQue&) = delete;
    SempreQue& operator=(const SempreQue&) = delete;

private:
    std::shared_ptr<Modais::Espera> m_espera;
};
