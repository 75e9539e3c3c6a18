/*
 * Multiplies a table price by four factors in turn. Amounts travel as scaled 64-bit integers and
 * are multiplied in 128 bits, so a product cannot overflow before it is rounded and limited.
 */
#include "products/PrecoVenda.h"

#include <limits>

namespace Produtos {

namespace {
__extension__ typedef __int128 Largo;

// The product of two amounts, exact before its one rounding to four places
// (halves to even), held to the range of money.
Currency vezes(Currency a, Currency b)
{
    const Largo p = static_cast<Largo>(a.raw()) * b.raw();
    const Largo escala = Currency::Scale;
    Largo q = p / escala;
    const Largo r = p % escala;
    // Doubling the remainder tests it against one half in whole numbers. At a scale of 10000, a
    // product of 25000 gives q = 2 and r = 5000, a tie that keeps the even 2; 35000 gives q = 3
    // and moves to 4.
    const Largo dobro = (r < 0 ? -r : r) * 2;
    if (dobro > escala || (dobro == escala && (q % 2 != 0)))
        q += p < 0 ? -1 : 1;
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    if (q > Max)
        return Currency::fromRaw(Max);
    if (q < -Max)
        return Currency::fromRaw(-Max);
    return Currency::fromRaw(static_cast<int64_t>(q));
}
}

Currency FactorDesconto(Currency c1)
{
    if (c1.isZero())
        return Currency::fromInt(1);
    const Currency diferenca = Currency::fromInt(100) - c1;
    return Currency::fromDouble(diferenca.toDouble() / 100.0);
}

Currency FactorAgravamento(Currency ck) { return Currency::fromDouble(ck.toDouble() / 100.0 + 1.0); }

Currency CalculaPV1(Currency ptab, Currency c1, Currency c2, Currency c3, Currency c4)
{
    Currency r = vezes(ptab, FactorDesconto(c1));
    r = vezes(r, FactorAgravamento(c2));
    r = vezes(r, FactorAgravamento(c3));
    r = vezes(r, FactorAgravamento(c4));
    return r;
}

}
