#include "platform/Currency.h"
#include "support/Fixtures.h"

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
