/*
 * Parses each amount into a Currency and compares its Portuguese wording, blanks included, with
 * the expected text.
 */
#include "common/Extenso.h"
#include "support/Fixtures.h"

TEST(ValorExtenso, WorkedAmounts)
{
    struct Case { const char* v; const char* w; };
    // The blanks around "mil" belong to the expected text, so 1000 starts with one and has two
    // before "euros". 0.004 holds no whole cent and reads as zero.
    const Case cases[] = {
        {"0", "zero euros"},
        {"0.004", "zero euros"},
        {"0.01", "um centimo"},
        {"1", "um euro"},
        {"0.50", "cinquenta centimos"},
        {"1.50", "um euro e cinquenta centimos"},
        {"10", "dez euros"},
        {"11", "onze euros"},
        {"20", "vinte euros"},
        {"21", "vinte e um euros"},
        {"101", "cento e um euros"},
        {"600", "seiscentos euros"},
        {"1000", " mil  euros"},
        {"1001", " mil  e um euros"},
        {"2500", "dois mil  e quinhentos euros"},
        {"30000", "trinta mil  euros"},
        {"101000", "cento e um mil  euros"},
        {"1000000", "um milhão  de  euros"},
        {"1234567.89", "um milhão duzentos e trinta e quatro mil  e quinhentos e sessenta e sete euros e oitenta e nove centimos"},
        {"2000000000", "dois biliões de  euros"},
        {"99999999999.99",
         "noventa e nove biliões novecentos e noventa e nove milhões novecentos e noventa e nove mil  e "
         "novecentos e noventa e nove euros e noventa e nove centimos"},
    };
    for (const Case& k : cases) {
        Currency v;
        // ASSERT ends the test here, since v would hold nothing worth comparing after a failed
        // parse.
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(k.v), &v));
        // fromUtf8 because words such as "milhão" carry accents.
        EXPECT_EQ(ValorExtenso(v), QString::fromUtf8(k.w)) << k.v;
    }
}
