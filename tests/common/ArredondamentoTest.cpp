/*
 * Checks the rounding of money amounts: to a number of places, to whole units by mode, by a wider
 * table of modes, up to the next multiple of a step, and the places a price needs when shown.
 * Amounts and expected results are written as text and read by one helper, so both sides of a
 * comparison are Currency values with no binary fraction in between. Most checks are tables run in
 * a loop, each failure naming its row.
 */
#include "common/Arredondamento.h"
#include "support/Fixtures.h"

namespace {
// s must be a plain decimal with a point; c itself checks nothing about the parse.
Currency c(const char* s)
{
    Currency v;
    Currency::parse(QString::fromLatin1(s), &v);
    return v;
}
}

TEST(Arredonda, HalfAwayFromZero)
{
    MsgRecorder rec;
    EXPECT_EQ(Arredonda(c("2.345"), 2), c("2.35"));
    EXPECT_EQ(Arredonda(c("-2.345"), 2), c("-2.35"));
    EXPECT_EQ(Arredonda(c("0.5"), 0), c("1"));
    EXPECT_EQ(Arredonda(c("2.344"), 2, 5), c("2.34"));
    EXPECT_TRUE(rec.msgs.isEmpty());
    // Five places is outside 0 to 4: the answer is zero and the one message recorded comes from
    // this call, the list having been empty just before.
    EXPECT_EQ(Arredonda(c("2.345"), 5), c("0"));
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, "O Número de casas Decimais tem que ser  entre (0 e 4)");
}

TEST(ArredondaInteiro, Modes)
{
    struct Case { const char* v; int modo; const char* r; };
    // Mode 0 goes to the nearest, 1 up, 2 down; 3 is no known mode and gives 0. An exact 4 stays 4
    // even when rounding up.
    const Case cases[] = {{"2.5", 0, "3"}, {"2.49", 0, "2"}, {"2.01", 1, "3"}, {"2.99", 2, "2"},
                          {"2.5", 3, "0"}, {"4", 1, "4"},
                          // whole parts beyond 16 bits are kept
                          {"100000.5", 0, "100001"}, {"3000000000.2", 1, "3000000001"}};
    for (const Case& k : cases)
        EXPECT_EQ(ArredondaInteiro(c(k.v), k.modo), c(k.r)) << k.v << " modo " << k.modo;
}

TEST(ArredondaModo, Table)
{
    struct Case { const char* v; int d; int modo; const char* r; };
    // Mode 10 goes to the ten strictly above, so 20 gives 30. The places count first: 19.91 raised
    // to one place is 20.0 and gives 30, while at two places it stays 19.91 and gives 20. Modes 13
    // and -1 round to the nearest at d places.
    const Case cases[] = {
        {"37.5", 0, 1, "38"},     {"37.4", 0, 1, "37"},     {"45", 0, 2, "50"},
        {"44.6", 0, 2, "50"},     {"44.4", 0, 2, "40"},     {"1249", 0, 3, "1200"},
        {"1250", 0, 3, "1300"},   {"1499", 0, 4, "1000"},   {"1500", 0, 4, "2000"},
        {"12.051", 2, 5, "12.05"}, {"12.051", 2, 9, "12.06"}, {"12.999", 2, 9, "13"},
        {"12.5", 2, 9, "12.5"},   {"37.9", 0, 6, "30"},     {"7", 0, 6, "0"},
        {"1999.5", 0, 8, "1000"}, {"2.0001", 0, 9, "3"},    {"20", 0, 10, "30"},
        {"23", 0, 10, "30"},      {"0", 0, 10, "10"},       {"19.91", 1, 10, "30"},
        {"19.91", 2, 10, "20"},   {"150", 0, 11, "200"},    {"1000", 0, 12, "2000"},
        {"12.345", 3, 0, "12.345"}, {"12.345", 1, 13, "12.3"}, {"37.5", 0, -1, "38"},
        {"12.345", 2, 1, "12.35"},
    };
    for (const Case& k : cases)
        EXPECT_EQ(ArredondaModo(c(k.v), k.d, k.modo), c(k.r)) << k.v << " d=" << k.d << " modo=" << k.modo;
}

TEST(MultiploSeguinte, RaisesBothAndSteps)
{
    struct Case { const char* v; const char* m; const char* r; const char* m2; };
    // Value and step are both raised to whole numbers first, in the caller's variables: 7.2 and
    // 2.5 become 8 and 3, and the next multiple is 9. A value already on a multiple stays.
    const Case cases[] = {{"7", "5", "10", "5"}, {"10", "5", "10", "5"}, {"7.2", "2.5", "9", "3"}, {"0", "5", "0", "5"}};
    for (const Case& k : cases) {
        Currency v = c(k.v), m = c(k.m);
        EXPECT_EQ(MultiploSeguinte(v, m), c(k.r)) << k.v;
        EXPECT_EQ(v, c(k.r));
        EXPECT_EQ(m, c(k.m2));
    }
}

TEST(MultiploSeguinte, ZeroStepIsError11)
{
    Currency v = c("7.5"), m = c("0");
    try {
        MultiploSeguinte(v, m);
        FAIL();
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 11);
    }
    EXPECT_EQ(v, c("8")); // already raised when the step failed
}

TEST(CasasAMostrar, ThePlacesAPriceHasAtLeastTheMinimum)
{
    struct Case { const char* v; int minimo; int casas; };
    // Trailing zeros do not count: 0.1230 needs three places.
    const Case cases[] = {{"0", 2, 2},       {"2.5", 2, 2},      {"0.12", 2, 2},    {"0.123", 2, 3},
                          {"9.225", 2, 3},   {"1.2345", 2, 4},   {"-0.125", 2, 3},  {"2.5", 0, 1},
                          {"12", 0, 0},      {"0.1230", 1, 3}};
    for (const Case& k : cases)
        EXPECT_EQ(CasasAMostrar(c(k.v), k.minimo), k.casas) << k.v << " min " << k.minimo;
}
