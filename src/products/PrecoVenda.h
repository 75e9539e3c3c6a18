#pragma once
// Sale price 1 proposed from the table price and the four purchase
// coefficients (supplier discount, transport, VAT, margin, all in per cent).
// The product window and the direct stock entry propose it by the same rule.
#include "platform/Currency.h"

namespace Produtos {

// The factor of the supplier discount c1: 1 when c1 is 0, else (100 - c1) / 100,
// the difference exact, the quotient rounded to four places, halves to even.
Currency FactorDesconto(Currency c1);
// The factor of a surcharge ck: ck / 100 + 1, rounded to four places, halves to even.
Currency FactorAgravamento(Currency ck);

// ptab × f1 × f2 × f3 × f4, left to right, each product of two amounts
// rounded to four places (halves to even); never rounded to the two places
// a sale price shows. Reads and writes nothing else.
Currency CalculaPV1(Currency ptab, Currency c1, Currency c2, Currency c3, Currency c4);

}
