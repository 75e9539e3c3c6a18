#include "common/Formatos.h"

#include <gtest/gtest.h>

TEST(Formatos, TheWidestTextOfAFormatHasADigitInEachPlace)
{
    EXPECT_EQ(amostraFormato(QStringLiteral("#,###,##0.00")), QStringLiteral("0,000,000.00"));
    EXPECT_EQ(amostraFormato(QStringLiteral("#####0.000000"), true), QStringLiteral("-000000.000000"));
}

TEST(Formatos, AGridFigureIsGroupedWithItsPlacesAndMoneyIsRoundedExactly)
{
    struct Caso {
        double figura;
        int casas;
        const char* texto;
    };
    for (const Caso& c : {Caso{1234.5, 2, "1,234.50"}, Caso{0, 2, "0.00"}, Caso{-0.4, 6, "-0.400000"},
                          Caso{-0.004, 2, "0.00"}, Caso{-1234567.891, 2, "-1,234,567.89"}, Caso{999, 0, "999"}})
        EXPECT_EQ(FiguraGrelha(c.figura, c.casas), QString::fromLatin1(c.texto)) << c.figura;
    struct CasoMoeda {
        int64_t decimilesimos;
        int casas;
        const char* texto;
    };
    // 2.345 and 1.005 are below their half as doubles: money rounds them up
    for (const CasoMoeda& c :
         {CasoMoeda{23450, 2, "2.35"}, CasoMoeda{10050, 2, "1.01"}, CasoMoeda{-23450, 2, "-2.35"},
          CasoMoeda{12345678900, 2, "1,234,567.89"}, CasoMoeda{-40, 2, "0.00"}, CasoMoeda{-50, 2, "-0.01"},
          CasoMoeda{12345, 4, "1.2345"}, CasoMoeda{0, 2, "0.00"}})
        EXPECT_EQ(FiguraGrelha(Currency::fromRaw(c.decimilesimos), c.casas), QString::fromLatin1(c.texto)) << c.decimilesimos;
}
