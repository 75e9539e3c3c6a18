#pragma once
// Closing a photo envelope once the laboratory has processed it: every line
// takes the customer, the customer's discount, the moment and the clerk; the
// lines not yet processed post their stock into the envelope warehouse (a
// product's components out, the product in); the number turns red in its
// series. A closing that is cancelled only turns the number green.
#include <QString>

namespace Envelopes {

// What the closing asks of the clerk and shows, implemented by the envelope
// window (tests pass a fake).
class ClerkEncerramento {
public:
    virtual ~ClerkEncerramento() = default;
    // The movement password: true when accepted (the clerk is then
    // sessao().UtilizadorMov).
    virtual bool passMov() = 0;
    // The customer the envelope is closed for, as the customer window hands
    // it back: a code (any text, empty included), or "Null" when abandoned.
    virtual QString cliente() = 0;
    // Paints the picked cell of grid `grelha` with `cor`, after the commit.
    virtual void pintaCelula(const QString& grelha, int cor) = 0;
    // The warehouse transfer proposal of `produto` (quantity 0), after the commit.
    virtual void propoeTransferencia(const QString& produto) = 0;
};

enum class FimEncerramento {
    Parado,     // no lines, or no password: nothing written
    Aberto,     // cancelled: the number green, the lines as they were
    Encerrado,  // closed and committed, its proposals asked
    Falhou,     // a failure, reported: nothing of the closing stays but its History row
};

// The closing of envelope `numero` (the number as the window shows it) from
// "&Encerrar". `temLinhas`: the window lists lines; `grelha`: the letter of
// the grid the number was picked from ("D" daily series, "A" previous, any
// other text touches no series). The question, the password and the History
// row "Env." + number / "Encerr" come first; then one transaction. A number
// missing from the chosen series is a failure.
FimEncerramento EncerraEnvelope(const QString& numero, bool temLinhas, const QString& grelha, ClerkEncerramento& c);

}
