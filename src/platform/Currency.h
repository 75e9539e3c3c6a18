#pragma once
// Money: a signed count of ten-thousandths, exact in sums and differences.
// Conversions from floating point are explicit and name their rounding.
#include <QString>
#include <QVariant>
#include <cstdint>
#include <compare>

class Currency {
public:
    static constexpr int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(int64_t raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromInt(int64_t whole) { return fromRaw(whole * Scale); }
    // Conversion of a double to money the way the money type itself does it:
    // to the nearest ten-thousandth, a tie going to the even neighbour.
    static Currency fromDouble(double v);
    // Reads "123.45", "-0,5", "1 234,5" (the decimal point may be "." or ",";
    // blanks are ignored). Returns false on anything else.
    static bool parse(const QString& text, Currency* out);
    // A value read from the database: stored as REAL, read back to four places.
    static Currency fromDb(const QVariant& v);
    // The same for a value already read as a double (nothing read: 0).
    static Currency fromDbDouble(double d);

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return double(m_raw) / Scale; }
    QVariant toDb() const { return QVariant(toDouble()); }
    // Plain text with "." and exactly `decimals` places (rounded half away from zero).
    QString toString(int decimals = 4) const;

    // Rounded half away from zero to 0..4 decimal places.
    Currency roundedHalfAway(int decimals) const;
    // Truncated toward zero to 0..4 decimal places.
    Currency truncated(int decimals) const;
    int64_t wholePart() const { return m_raw / Scale; }
    bool isZero() const { return m_raw == 0; }

    constexpr auto operator<=>(const Currency&) const = default;
    constexpr Currency operator+(Currency o) const { return fromRaw(m_raw + o.m_raw); }
    constexpr Currency operator-(Currency o) const { return fromRaw(m_raw - o.m_raw); }
    constexpr Currency operator-() const { return fromRaw(-m_raw); }
    Currency& operator+=(Currency o) { m_raw += o.m_raw; return *this; }
    Currency& operator-=(Currency o) { m_raw -= o.m_raw; return *this; }
    // Product with a quantity or a coefficient, rounded like a conversion to money.
    Currency operator*(double f) const;
    Currency operator*(int64_t n) const { return fromRaw(m_raw * n); }

private:
    int64_t m_raw = 0;
};

Q_DECLARE_METATYPE(Currency)
