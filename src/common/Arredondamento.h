#pragma once
// Rounding of amounts, quantities and percentages on the money type.
#include "platform/Currency.h"

// Half away from zero to 0..4 places; other places: a notice and 0.
// `comprimento` is the width of the old text mask and does not change the result.
Currency Arredonda(Currency valor, int decimais, int comprimento = 0);
// The places a value has, trailing zeros left out (0..4): 0.123 has 3, 2.50 has 1.
int CasasDecimais(Currency valor);
// The places a price is shown with where the amounts it makes are counted
// with the price as it is, not as shown: `minimo`, or as many as it has when
// it has more, so a price of 0.123 never reads 0.12 beside its 36 x 0.123.
int CasasAMostrar(Currency valor, int minimo = 2);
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
