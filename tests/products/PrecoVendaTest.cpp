// Sale price 1 from the table price and the purchase coefficients: each
// factor rounded to four places, each product rounded to four, never to two.
#include "products/PrecoVenda.h"

#include <gtest/gtest.h>

using namespace Produtos;

namespace {
Currency cur(const char* texto)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(QLatin1String(texto), &c)) << texto;
    return c;
}
}

TEST(CalculaPV1, FactorsAndProductsRoundedToFourPlaces)
{
    const struct {
        const char *ptab, *c1, *c2, *c3, *c4;
        const char* pv1;
    } casos[] = {
        {"20", "0", "0", "0", "0", "20.0000"},
        {"30", "33.333", "0", "0", "0", "20.0010"},       // f1 = 0.6667
        {"100", "0", "1.234", "0", "0", "101.2300"},       // f2 = 1.0123
        {"12.50", "20", "3", "23", "35", "17.1032"},       // 10.0000, 10.3000, 12.6690, 17.10315
        {"15", "120", "0", "0", "0", "-3.0000"},           // above 100: a negative price
        {"10", "10", "5", "23", "40", "16.2729"},          // 9.0000, 9.4500, 11.6235, 16.2729
        {"10", "100", "5", "23", "40", "0.0000"},          // the whole price off
        {"10", "-10", "0", "0", "0", "11.0000"},           // a negative discount raises it
        {"10", "0", "2.556", "0", "0", "10.2560"},         // f2 = 1.0256, not 1.02556
        {"0.0003", "0", "50", "0", "0", "0.0004"},         // 0.00045: the half to the even digit
        {"0.0001", "0", "50", "0", "0", "0.0002"},         // 0.00015
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ptab);
        const Currency r = CalculaPV1(cur(c.ptab), cur(c.c1), cur(c.c2), cur(c.c3), cur(c.c4));
        EXPECT_EQ(r.toString(4), QLatin1String(c.pv1));
    }
}

TEST(CalculaPV1, TheFactorsOnTheirOwn)
{
    EXPECT_EQ(FactorDesconto(cur("0")), Currency::fromInt(1));
    EXPECT_EQ(FactorDesconto(cur("33.333")).toString(4), "0.6667");
    EXPECT_EQ(FactorDesconto(cur("100")), Currency());
    EXPECT_EQ(FactorAgravamento(cur("0")), Currency::fromInt(1));
    EXPECT_EQ(FactorAgravamento(cur("2.556")).toString(4), "1.0256");
    EXPECT_EQ(FactorAgravamento(cur("-100")), Currency());
}
