#include "common/Formatos.h"

#include <gtest/gtest.h>

TEST(Formatos, TheWidestTextOfAFormatHasADigitInEachPlace)
{
    EXPECT_EQ(amostraFormato(QStringLiteral("#,###,##0.00")), QStringLiteral("0,000,000.00"));
    EXPECT_EQ(amostraFormato(QStringLiteral("#####0.000000"), true), QStringLiteral("-000000.000000"));
}
