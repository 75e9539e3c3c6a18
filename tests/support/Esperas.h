#pragma once
// How a test waits: for what happens, never for the clock. A wait looks for
// its condition as events come and is bounded only far from any normal time
// (Esperas::Prazo, well under a test's limit); one that ends unmet fails the
// test at once, saying what it waited for and which windows were open, and
// closes the modal windows left open, so that nothing waits for ctest to kill
// the test. Once a wait of the running test has ended unmet, the test's later
// waits are short: it has failed already and must not wait to its limit.
#include <QString>
#include <functional>
#include <string>

namespace Esperas {

// The bound of a wait for something to happen, in ms: a test's limit is 120 s.
inline constexpr int Prazo = 60000;
// The bound of the waits that come after one that ended unmet in the same test.
inline constexpr int PrazoDepoisDeFalha = 3000;

// The bound of the running test's next wait.
int prazo();
// What a wait that ended unmet does: notes it for the test's later waits and
// closes the modal windows left open.
void falhou();
// At the start of each test (the test programs' main).
void novoTeste();

// "60 s", "0.3 s".
std::string segundos(int ms);
// The windows open and where the clerk's keys would go, for a failure (none
// in the test programs without windows).
std::string janelas();
// Closes every modal window and popup left open, the uppermost first.
void fechaModais();
// Set by the main of the test programs of windows.
void defineJanelas(std::function<std::string()> descreve, std::function<void()> fecha);

// Runs the events as they come until `cond` holds, at most `ms` (the bound
// when 0). Empty when it came to hold; else what the failure says (`oQue` was
// waited for, and the windows open), the modal windows then closed.
std::string espera(const std::function<bool()>& cond, const std::string& oQue, int ms = 0);
inline std::string espera(const std::function<bool()>& cond, const char* oQue, int ms = 0)
{
    return espera(cond, std::string(oQue), ms);
}
inline std::string espera(const std::function<bool()>& cond, const QString& oQue, int ms = 0)
{
    return espera(cond, oQue.toStdString(), ms);
}

// Runs what the events already due leave to run (a step a window left for
// after the one it took, a zero timer, a queued call) until nothing more is
// due, then lets the loop wait for its next event as it does between two of
// the clerk's keys (the action over): whatever an action started at once has
// happened, and a check that something did NOT happen has given it every
// chance. Timers not yet due are not waited for.
void assenta();

}

// Waits for `cond` as events come (Esperas::espera), then fails the test when
// it did not come to hold, saying what was waited for. QtTest's QTRY_ macros
// would fail silently here.
#define LUMORA_EVENTUALLY(cond, CHECK)                                                                   \
    do {                                                                                                 \
        const std::string lumora_falta_ = Esperas::espera([&] { return bool(cond); }, #cond);           \
        CHECK(lumora_falta_.empty()) << lumora_falta_;                                                   \
    } while (0)
#define ASSERT_EVENTUALLY(cond) LUMORA_EVENTUALLY(cond, ASSERT_TRUE)
#define EXPECT_EVENTUALLY(cond) LUMORA_EVENTUALLY(cond, EXPECT_TRUE)
