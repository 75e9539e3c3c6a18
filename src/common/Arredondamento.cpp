/*
 * Rounds money on its raw integer, which counts ten-thousandths. ArredondaModo picks a numbered
 * mode and brings the value to `d` places; the modes for tens, hundreds and thousands then work on
 * the whole part of that result. Percentages and products take a separate path through
 * produtoExacto, in 128 bits.
 */
#include "common/Arredondamento.h"

#include "common/Mensagens.h"
#include "platform/Erro.h"

namespace {
constexpr int64_t S = Currency::Scale;

int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
}

int CasasDecimais(Currency v)
{
    int64_t f = v.raw() % S;
    if (f < 0)
        f = -f;
    if (f == 0)
        return 0;
    // 0.123 is raw 1230: one trailing zero goes, which leaves 123 and 3 places.
    int n = 4;
    while (f % 10 == 0) {
        f /= 10;
        --n;
    }
    return n;
}

int CasasAMostrar(Currency valor, int minimo) { return qMax(minimo, CasasDecimais(valor)); }

namespace {

Currency corte(Currency v, int d) { return v.truncated(d); }

Currency acima(Currency v, int d)
{
    const Currency c = v.truncated(d);
    if (c == v)
        return c;
    // One unit of place `d` in raw form. 1.231 to 2 places is cut to raw 12300, and the unit of
    // 100 makes it 12400, that is 1.24.
    const int64_t unit = pow10(4 - d);
    return Currency::fromRaw(c.raw() + (v.raw() < 0 ? -unit : unit));
}

int64_t inteiro(Currency v) { return v.wholePart(); }

Currency deInteiro(int64_t w) { return Currency::fromInt(w); }

Currency modoUm(Currency v, int d)
{
    if (d == 0 || CasasDecimais(v) == 0)
        return ArredondaInteiro(v, 0);
    return v.roundedHalfAway(d);
}

Currency multiploProximo(Currency v, int d, int64_t m)
{
    // Two roundings in a row: 124.5 at 0 places becomes 125, whose remainder of 5 then takes it to
    // 130 in mode 2.
    const int64_t w = inteiro(modoUm(v, d));
    const int64_t r = w % m;
    return deInteiro(r * 2 >= m ? w - r + m : w - r);
}
}

Currency Arredonda(Currency valor, int decimais, int /*comprimento*/)
{
    if (decimais < 0 || decimais > 4) {
        MsgBox(QStringLiteral("O Número de casas Decimais tem que ser  entre (0 e 4)"));
        return {};
    }
    return valor.roundedHalfAway(decimais);
}

Currency ArredondaInteiro(Currency valor, int modo)
{
    const int64_t whole = valor.wholePart();
    const int64_t frac = valor.raw() - whole * S;
    switch (modo) {
    case 0: return deInteiro(frac * 2 >= S ? whole + 1 : whole);
    case 1: return deInteiro(frac > 0 ? whole + 1 : whole);
    case 2: return deInteiro(whole);
    default: return {};
    }
}

Currency ArredondaModo(Currency valor, int decimais, int modo)
{
    if (modo == 0)
        return valor;
    int d = decimais < 0 ? 0 : decimais;
    // No more places than the value has. This also holds `d` within 0..4, which acima needs for
    // its 4 - d.
    d = qMin(d, CasasDecimais(valor));
    if (modo < 0)
        modo = 1;
    if (modo >= 13)
        modo = 5;
    switch (modo) {
    case 1: return modoUm(valor, d);
    case 2: return multiploProximo(valor, d, 10);
    case 3: return multiploProximo(valor, d, 100);
    case 4: return multiploProximo(valor, d, 1000);
    case 5: return corte(valor, d);
    case 6:
    case 7:
    case 8: {
        // Modes 6, 7 and 8 cut down to a ten, a hundred and a thousand: mode 7 makes 1234 into
        // 1200.
        const int64_t m = pow10(modo - 5);
        const int64_t w = inteiro(corte(valor, d));
        return deInteiro(w - w % m);
    }
    case 9: return acima(valor, d);
    case 10:
    case 11:
    case 12: {
        const int64_t m = pow10(modo - 9);
        const int64_t w = inteiro(acima(valor, d));
        return deInteiro(w + m - w % m);
    }
    }
    return valor;
}

Currency MultiploSeguinte(Currency& valor, Currency& multiplo)
{
    valor = ArredondaModo(valor, 0, 9);
    multiplo = ArredondaModo(multiplo, 0, 9);
    const int64_t m = multiplo.wholePart();
    if (m == 0)
        throw Erro(ErrNo::DivisaoPorZero, descricaoErro(ErrNo::DivisaoPorZero));
    // Grows one by one until divisible: the same as the distance to the next multiple.
    const int64_t mm = m < 0 ? -m : m;
    int64_t v = valor.wholePart();
    // The remainder is brought into 0..mm-1 for a negative value too: -7 with a step of 5 gives 3,
    // so 2 is added and the result is -5.
    const int64_t r = ((v % mm) + mm) % mm;
    if (r != 0)
        v += mm - r;
    valor = Currency::fromInt(v);
    return valor;
}

namespace {
__extension__ typedef __int128 Largo;

// a x b / divisor exactly, then to the nearest ten-thousandth (a tie to the
// even neighbour, as every conversion to money)
Currency produtoExacto(Currency a, Currency b, int64_t divisor)
{
    const Largo p = Largo(a.raw()) * b.raw();
    // Both raw values carry the scale, so their product carries it twice; dividing by it once
    // leaves a raw amount.
    const Largo d = Largo(divisor) * Currency::Scale;
    Largo q = p / d;
    Largo r = p % d;
    const bool negativo = r < 0;
    if (negativo)
        r = -r;
    // `r` is compared doubled to avoid halving `d`. 10% of 0.0015 is raw 1.5: the quotient 1 is
    // odd, so the tie goes to 2. 10% of 0.0005 is raw 0.5 and stays at 0.
    if (2 * r > d || (2 * r == d && (q & 1)))
        q += negativo ? -1 : 1;
    return Currency::fromRaw(int64_t(q));
}
}

Currency percentagem(Currency valor, Currency pct) { return produtoExacto(valor, pct, 100); }

Currency vezes(Currency a, Currency b) { return produtoExacto(a, b, 1); }
