#include "platform/Currency.h"

#include <cmath>
#include <limits>

namespace {
int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// A count of ten-thousandths already rounded to a whole number, held to the
// range of money: beyond either end it stops at the largest amount of its
// sign (nothing wraps round); a value that is not a number counts 0.
int64_t dentroDoLimite(double x)
{
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    if (std::isnan(x))
        return 0;
    if (x >= 9223372036854775808.0) // 2^63
        return Max;
    if (x <= -9223372036854775808.0)
        return -Max;
    return static_cast<int64_t>(x);
}
}

Currency Currency::fromDouble(double v)
{
    return fromRaw(dentroDoLimite(std::nearbyint(v * Scale)));
}

bool Currency::parse(const QString& text, Currency* out)
{
    QString t = text;
    t.remove(QLatin1Char(' '));
    if (t.isEmpty())
        return false;
    bool neg = false;
    int i = 0;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        neg = t[0] == QLatin1Char('-');
        i = 1;
    }
    int64_t whole = 0, frac = 0;
    int fracDigits = 0;
    bool seenPoint = false, anyDigit = false;
    for (; i < t.size(); ++i) {
        const QChar ch = t[i];
        if (ch.isDigit()) {
            anyDigit = true;
            const int d = ch.digitValue();
            if (!seenPoint) {
                if (whole > (INT64_MAX / Scale - 9) / 10)
                    return false;
                whole = whole * 10 + d;
            } else if (fracDigits < 4) {
                frac = frac * 10 + d;
                ++fracDigits;
            }
        } else if ((ch == QLatin1Char('.') || ch == QLatin1Char(',')) && !seenPoint) {
            seenPoint = true;
        } else {
            return false;
        }
    }
    if (!anyDigit)
        return false;
    while (fracDigits < 4) {
        frac *= 10;
        ++fracDigits;
    }
    const int64_t raw = whole * Scale + frac;
    *out = fromRaw(neg ? -raw : raw);
    return true;
}

Currency Currency::fromDb(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return {};
    return fromDbDouble(d);
}

Currency Currency::fromDbDouble(double d) { return fromRaw(dentroDoLimite(std::round(d * Scale))); }

QString Currency::toString(int decimals) const
{
    if (decimals < 0)
        decimals = 0;
    if (decimals > 4)
        decimals = 4;
    const Currency r = roundedHalfAway(decimals);
    const int64_t a = r.m_raw < 0 ? -r.m_raw : r.m_raw;
    QString s = QString::number(a / Scale);
    if (decimals > 0) {
        const int64_t f = (a % Scale) / pow10(4 - decimals);
        s += QLatin1Char('.') + QString::number(f).rightJustified(decimals, QLatin1Char('0'));
    }
    if (r.m_raw < 0)
        s.prepend(QLatin1Char('-'));
    return s;
}

namespace {
// `raw` rounded half away from zero to a multiple of `Unit`: a unit known
// here, which the compiler divides by without a division (the listings round
// an amount a line).
template <int64_t Unit>
int64_t roundedTo(int64_t raw)
{
    const int64_t a = raw < 0 ? -raw : raw;
    int64_t q = a / Unit;
    // a half going up past the end of the range stays on the last multiple
    if ((a % Unit) * 2 >= Unit && q < std::numeric_limits<int64_t>::max() / Unit)
        ++q;
    return raw < 0 ? -q * Unit : q * Unit;
}
}

Currency Currency::roundedHalfAway(int decimals) const
{
    static_assert(Scale == 10000);
    switch (decimals) {
    case 3: return fromRaw(roundedTo<10>(m_raw));
    case 2: return fromRaw(roundedTo<100>(m_raw));
    case 1: return fromRaw(roundedTo<1000>(m_raw));
    default: return decimals >= 4 ? *this : fromRaw(roundedTo<10000>(m_raw));
    }
}

Currency Currency::truncated(int decimals) const
{
    if (decimals >= 4)
        return *this;
    if (decimals < 0)
        decimals = 0;
    const int64_t unit = pow10(4 - decimals);
    return fromRaw((m_raw / unit) * unit);
}

Currency Currency::operator*(double f) const
{
    return fromDouble(toDouble() * f);
}
