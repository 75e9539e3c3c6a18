#pragma once
// The envelope ticket: one page straight to the printer with the envelope's
// number and date (its first line's), its lines (kits and general products
// among them, a long description in as many lines as its column needs), their
// values, the customer's discount in whole units and the amount to pay.
#include <QString>

namespace Envelopes {

// Prints the ticket of the envelope whose rows carry exactly `numero`;
// nothing when it has none. A database failure before the page starts is
// thrown (Erro) and prints nothing; a printer failure is reported once by
// the report engine. True when the ticket was printed or there was nothing
// to print.
bool ImpTalaoEnv(const QString& numero);

}
