/*
 * Spells an amount by laying it out as fixed-width text and reading each group of digits from its
 * own columns. The groups are written from the highest down, each helper appending to the same w,
 * and the currency words and cents follow.
 */
#include "common/Extenso.h"

namespace {
const char* const unidades[] = {"", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove"};
const char* const dezenas[] = {"", "dez", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta",
                               "oitenta", "noventa"};
const char* const dezAteDezanove[] = {"", "onze", "doze", "treze", "catorze", "quinze", "dezasseis",
                                      "dezassete", "dezoito", "dezanove"};
const char* const centenas[] = {"", "cem", "duzentos", "trezentos", "quatrocentos", "quinhentos",
                                "seiscentos", "setecentos", "oitocentos", "novecentos"};

QString u8(const char* s) { return QString::fromUtf8(s); }

// Takes 0 to 99. For 0 nothing is written, not even the suffix p; 10 falls to the tens table, and
// 21 gives "vinte e um".
void doisDigitos(QString& w, int v, const QString& p)
{
    if (v >= 1 && v <= 9)
        w += u8(unidades[v]) + p;
    else if (v >= 11 && v <= 19)
        w += u8(dezAteDezanove[v - 10]) + p;
    else if (v % 10 == 0 && v > 0)
        w += u8(dezenas[v / 10]) + p;
    else if (v > 20)
        w += u8(dezenas[v / 10]) + QStringLiteral(" e ") + u8(unidades[v % 10]) + p;
}

void tresDigitos(QString& w, int x, const QString& p, bool milhares)
{
    const int h = x / 100, r = x % 100;
    // An exact hundred stands alone, so 100 is "cem", while 101 goes on to "cento e um".
    if (r == 0) {
        w += u8(centenas[h]) + p;
        return;
    }
    if (h == 1)
        w += QStringLiteral("cento e ");
    else if (h >= 2)
        w += u8(centenas[h]) + QStringLiteral(" e ");
    // One thousand is plain "mil", without "um" before it.
    if (milhares && x == 1)
        w += p;
    else
        doisDigitos(w, r, p);
}

int num(const QString& s)
{
    int v = 0;
    // The padding blanks count as zeros: "  7" gives 7.
    for (QChar c : s)
        v = v * 10 + (c.isDigit() ? c.digitValue() : 0);
    return v;
}
}

QString ValorExtenso(Currency valor)
{
    // Whole cents, half a cent upwards, laid out as "###########.00" in 14 places.
    const Currency c = valor.roundedHalfAway(2);
    // raw() counts ten-thousandths: 2.345 is rounded to 2.35, raw 23500, which makes 235 cents.
    const int64_t cents = c.raw() / 100;
    const int64_t inteiros = cents / 100;
    QString fig = (inteiros == 0 ? QString() : QString::number(inteiros)) + QLatin1Char('.') +
                  QString::number(cents % 100).rightJustified(2, QLatin1Char('0'));
    // Columns 0-1, 2-4, 5-7 and 8-10 hold the groups, 11 the point and 12-13 the cents, so the
    // whole part may have at most eleven digits. 1234.50 puts "  1" in 5-7 and "234" in 8-10.
    fig = fig.rightJustified(14, QLatin1Char(' '));

    QString w;
    if (cents == 0)
        w = QStringLiteral("zero euros");

    const int bi = num(fig.mid(0, 2));
    if (bi > 0) {
        doisDigitos(w, bi, bi == 1 ? QStringLiteral(" bilião ") : QStringLiteral(" biliões "));
        if (fig.mid(2, 9) == QLatin1String("000000000"))
            w += QStringLiteral("de ");
    }
    const int mi = num(fig.mid(2, 3));
    if (mi > 0) {
        tresDigitos(w, mi, mi == 1 ? QStringLiteral(" milhão ") : QStringLiteral(" milhões "), false);
        // "de" is added only when no thousands or units follow: 3000000 takes it, 3000001 does
        // not.
        if (fig.mid(5, 6) == QLatin1String("000000"))
            w += QStringLiteral(" de ");
    }
    const int mil = num(fig.mid(5, 3));
    if (mil > 0)
        tresDigitos(w, mil,
                    fig.mid(8, 3) == QLatin1String("000") ? QStringLiteral(" mil ") : QStringLiteral(" mil  e "),
                    true);
    const int un = num(fig.mid(8, 3));
    if (un > 0)
        tresDigitos(w, un, QString(), false);

    const int64_t I = inteiros;
    if (I == 1)
        w += QStringLiteral(" euro");
    else if (I > 1)
        w += QStringLiteral(" euros");

    const QString centimos = fig.mid(12, 2);
    // Below one euro no euro word was written, so 0.50 is just "cinquenta centimos" with no " e "
    // before it.
    if (valor > Currency::fromInt(1) && centimos != QLatin1String("00"))
        w += QStringLiteral(" e ");
    const int ce = num(centimos);
    if (ce > 0)
        doisDigitos(w, ce, ce == 1 ? QStringLiteral(" centimo") : QStringLiteral(" centimos"));
    return w;
}
