#include "platform/Currency.h"
#include "support/Fixtures.h"

#include <limits>

TEST(Currency, ParseAndPrint)
{
    struct Case { const char* in; bool ok; const char* out; };
    const Case cases[] = {
        {"123.45", true, "123.4500"}, {"-0,5", true, "-0.5000"}, {"1 234,5", true, "1234.5000"},
        {"0.00005", true, "0.0000"}, {"abc", false, ""}, {"", false, ""}, {"1.2.3", false, ""},
    };
    for (const Case& c : cases) {
        Currency v;
        EXPECT_EQ(Currency::parse(QString::fromUtf8(c.in), &v), c.ok) << c.in;
        if (c.ok) {
            EXPECT_EQ(v.toString(4), QString::fromUtf8(c.out)) << c.in;
        }
    }
}

TEST(Currency, RoundingBothWays)
{
    // Money rounding: half away from zero.
    EXPECT_EQ(Currency::fromRaw(23450).roundedHalfAway(2).toString(2), "2.35");
    EXPECT_EQ(Currency::fromRaw(-23450).roundedHalfAway(2).toString(2), "-2.35");
    EXPECT_EQ(Currency::fromRaw(5000).roundedHalfAway(0).toString(0), "1");
    // A double converted to money: to the nearest ten-thousandth.
    EXPECT_EQ(Currency::fromDouble(1.23456).raw(), 12346);
    EXPECT_EQ(Currency::fromDouble(-1.23454).raw(), -12345);
    EXPECT_EQ(Currency::fromDouble(1.1).raw(), 11000);
    EXPECT_EQ(Currency::fromRaw(19999).truncated(2).raw(), 19900);
}

TEST(Currency, ExactSumsAndDbRoundTrip)
{
    Currency s;
    for (int i = 0; i < 1000; ++i)
        s += Currency::fromRaw(1000); // 0.1 a thousand times
    EXPECT_EQ(s, Currency::fromInt(100));
    // REAL storage drifts; reading back rounds to four places.
    EXPECT_EQ(Currency::fromDb(QVariant(0.1 + 0.2)).raw(), 3000);
    EXPECT_EQ(Currency::fromDb(QVariant()).raw(), 0);
}

// At the ends of the range of money nothing wraps round to the other sign: a
// rounding that would step past the largest amount stays on the last multiple
// below it, and a stored number beyond the range reads back as the largest
// amount of its sign.
TEST(Currency, EndsOfTheRangeKeepTheirSign)
{
    constexpr int64_t Max = std::numeric_limits<int64_t>::max();
    struct Arredonda { int64_t raw; int decimais; int64_t esperado; };
    const Arredonda arredondados[] = {
        {Max, 0, Max - 5807},        // 922337203685477.5807 to whole units
        {Max, 1, Max - 807},         // .5807 to .6 would pass the end: .5
        {Max, 3, Max - 7},
        {Max, 2, Max - 7},           // .58 is below the end: rounded as usual
        {-Max, 0, -(Max - 5807)},
        {-Max, 2, -(Max - 7)},
        {Max - 5807 - 10000, 0, Max - 5807 - 10000},
        {23450, 2, 23500},           // ordinary values as before
        {-23450, 2, -23500},
    };
    for (const Arredonda& a : arredondados)
        EXPECT_EQ(Currency::fromRaw(a.raw).roundedHalfAway(a.decimais).raw(), a.esperado)
            << a.raw << " to " << a.decimais;
    // The text of the largest amounts keeps its sign.
    EXPECT_EQ(Currency::fromRaw(Max).toString(0), "922337203685477");
    EXPECT_EQ(Currency::fromRaw(-Max).toString(2), "-922337203685477.58");

    struct Lido { QVariant guardado; int64_t esperado; };
    const Lido lidos[] = {
        {QVariant(Currency::fromRaw(Max).toDouble()), Max},
        {QVariant(-Currency::fromRaw(Max).toDouble()), -Max},
        {QVariant(1e300), Max},
        {QVariant(-1e300), -Max},
        {QVariant(99999999999.99), 999999999999900},
    };
    for (const Lido& l : lidos)
        EXPECT_EQ(Currency::fromDb(l.guardado).raw(), l.esperado) << l.guardado.toDouble();
    // A product beyond the range stops at its end too.
    EXPECT_EQ(Currency::fromDouble(1e300).raw(), Max);
    EXPECT_EQ(Currency::fromDouble(-1e300).raw(), -Max);
    EXPECT_EQ((Currency::fromInt(900000000000000) * 2.0).raw(), Max);
}
