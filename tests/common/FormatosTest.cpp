#include "common/Formatos.h"
#include "common/Numeros.h"
#include "support/Figuras.h"

#include <gtest/gtest.h>

TEST(Formatos, TheWidestTextOfAFormatHasADigitInEachPlaceAndTheProgramsSeparators)
{
    Separadores s(".", ",");
    EXPECT_EQ(amostraFormato(QStringLiteral("#,###,##0.00")), QStringLiteral("0.000.000,00"));
    EXPECT_EQ(amostraFormato(QStringLiteral("#####0.000000"), true), QStringLiteral("-000000,000000"));
}

TEST(Formatos, AGridFigureIsGroupedWithItsPlacesAndMoneyIsRoundedExactly)
{
    Separadores s(".", ",");
    struct Caso {
        double figura;
        int casas;
        const char* texto;
    };
    for (const Caso& c : {Caso{1234.5, 2, "1.234,50"}, Caso{0, 2, "0,00"}, Caso{-0.4, 6, "-0,400000"},
                          Caso{-0.004, 2, "0,00"}, Caso{-1234567.891, 2, "-1.234.567,89"}, Caso{999, 0, "999"},
                          Caso{7.5, 14, "7,50000000000000"}})
        EXPECT_EQ(FiguraGrelha(c.figura, c.casas), QString::fromLatin1(c.texto)) << c.figura;
    EXPECT_EQ(FiguraGrelha(-1234567.891, 2, false), "-1234567,89");
    struct CasoMoeda {
        int64_t decimilesimos;
        int casas;
        const char* texto;
    };
    // 2.345 and 1.005 are below their half as doubles: money rounds them up
    for (const CasoMoeda& c :
         {CasoMoeda{23450, 2, "2,35"}, CasoMoeda{10050, 2, "1,01"}, CasoMoeda{-23450, 2, "-2,35"},
          CasoMoeda{12345678900, 2, "1.234.567,89"}, CasoMoeda{-40, 2, "0,00"}, CasoMoeda{-50, 2, "-0,01"},
          CasoMoeda{12345, 4, "1,2345"}, CasoMoeda{0, 2, "0,00"}})
        EXPECT_EQ(FiguraGrelha(Currency::fromRaw(c.decimilesimos), c.casas), QString::fromLatin1(c.texto)) << c.decimilesimos;
}

// Every figure follows the shop's separators: the other pair a command line
// may give, and separators a box could not read back.
TEST(Formatos, EveryFigureTakesTheShopsSeparators)
{
    struct Caso {
        const char *milhar, *decimal, *grelha, *caixa, *neutro;
    };
    const Caso casos[] = {
        {".", ",", "-1.234,50", "-1234,5", "0,5"},
        {",", ".", "-1,234.50", "-1234.5", "0.5"},
        {" ", ",", "-1 234,50", "-1234,5", "0,5"},
        // a decimal character no box reads: ","; a thousands one that is the decimal's or a digit: the other
        {".", ";", "-1.234,50", "-1234,5", "0,5"},
        {",", ",", "-1.234,50", "-1234,5", "0,5"},
        {"1", ".", "-1,234.50", "-1234.5", "0.5"},
    };
    for (const Caso& c : casos) {
        Separadores s(c.milhar, c.decimal);
        SCOPED_TRACE(std::string(c.milhar) + c.decimal);
        EXPECT_EQ(FiguraGrelha(Currency::fromRaw(-12345000), 2), c.grelha);
        EXPECT_EQ(TextoCaixa(-1234.5, 2), c.caixa);
        EXPECT_EQ(LeNumeroEscrito(TextoCaixa(-1234.5, 2)).numero, -1234.5);
        EXPECT_EQ(NaFormaDoPrograma(".5", false), c.neutro);
    }
    Separadores s(".", ",");
    // no decimal separator left alone, no sign on zero
    EXPECT_EQ(NaFormaDoPrograma("12.", true), "12");
    EXPECT_EQ(NaFormaDoPrograma("-0.00", true), "0,00");
    EXPECT_EQ(NaFormaDoPrograma("-1234567", true), "-1.234.567");
}
