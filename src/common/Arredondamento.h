#pragma once
// Rounding of amounts, quantities and percentages on the money type.
#include "platform/Currency.h"

// Half away from zero to 0..4 places; other places: a notice and 0.
// `comprimento` is the width of the old text mask and does not change the result.
Currency Arredonda(Currency valor, int decimais, int comprimento = 0);
// To a whole number: 0 half up, 1 up, 2 down; other modes give 0.
Currency ArredondaInteiro(Currency valor, int modo);
// The numbered family of roundings (0..12; above as 5, below 0 as 1).
Currency ArredondaModo(Currency valor, int decimais, int modo);
// Raises both to whole numbers (in the caller's variables too), then `valor` to
// the next multiple of `multiplo`. A step of 0 raises Erro 11.
Currency MultiploSeguinte(Currency& valor, Currency& multiplo);
// The percentage `pct` of `valor`, and the product of two amounts (a cost
// and a VAT factor), to the money's four places (a tie to the even
// neighbour), computed exactly whatever their size.
Currency percentagem(Currency valor, Currency pct);
Currency vezes(Currency a, Currency b);
