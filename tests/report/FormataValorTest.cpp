#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "support/Fixtures.h"

namespace {
struct Caso {
    const char* valor;
    int decimais, alinhamento, largura;
    const char* milhar;
    const char* decimal;
    const char* esperado;
};

const Caso casos[] = {
    // the program's pair: "." for thousands, "," for decimals
    {"1234.5", 2, 2, 2, ".", ",", "      1.234,50"},
    {"1234.5", 2, 1, 1, ".", ",", "1.234,50"},
    {"1234.5", 2, 1, 2, ".", ",", "1.234,50      "},
    {"0", 2, 2, 1, ".", ",", "     ,00"},
    {"0.5", 2, 2, 1, ".", ",", "     ,50"},
    {"-0.5", 2, 2, 1, ".", ",", "    -,50"},
    {"-1234.5", 2, 2, 2, ".", ",", "     -1.234,50"},
    {"98765.4", 2, 2, 3, ".", ",", "         98.765,40"},
    {"1234", 0, 2, 1, ".", ",", "  1.234,"},
    {"0", 0, 2, 1, ".", ",", "       ,"},
    {"2.5", 7, 2, 1, ".", ",", "  2,5000"},
    {"2.5", -3, 2, 1, ".", ",", "      3,"},
    {"12.34", 2, 2, 4, ".", ",", ""},
    {"12.34", 2, 2, 0, ".", ",", ""},
    // rounding at the last place, halves away from zero
    {"0.005", 2, 2, 1, ".", ",", "     ,01"},
    {"-0.005", 2, 2, 1, ".", ",", "    -,01"},
    {"1.2345", 3, 2, 2, ".", ",", "         1,235"},
    {"999.995", 2, 2, 2, ".", ",", "      1.000,00"},
    {"0.4999", 0, 2, 1, ".", ",", "       ,"},
    // a negative amount that rounds to zero has no sign
    {"-0.004", 2, 2, 1, ".", ",", "     ,00"},
    // too wide for its field: whole, never cut
    {"98765.4", 2, 2, 1, ".", ",", "98.765,40"},
    {"98765.4", 2, 1, 1, ".", ",", "98.765,40"},
    {"-1234567.89", 2, 2, 1, ".", ",", "-1.234.567,89"},
    {"123456789012.34", 2, 2, 2, ".", ",", "123.456.789.012,34"},
    // other pairs
    {"1234.5", 4, 2, 2, ",", ".", "    1,234.5000"},
    {"1234.5", 2, 2, 2, "", "", "      1,234.50"},
    {"1234567", 2, 2, 3, " ", ",", "      1 234 567,00"},
};
}

TEST(FormataValor, TableOfCases)
{
    for (const Caso& c : casos) {
        Currency v;
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(c.valor), &v)) << c.valor;
        EXPECT_EQ(FormataValor(v, c.decimais, c.alinhamento, c.largura, QString::fromUtf8(c.milhar),
                               QString::fromUtf8(c.decimal)),
                  QString::fromUtf8(c.esperado))
            << c.valor << " dec " << c.decimais << " al " << c.alinhamento << " larg " << c.largura;
    }
}

TEST(FormataValor, ShortFormTakesTheProgramSeparators)
{
    sessao().SepMilhar = QStringLiteral(",");
    sessao().SepDecimal = QStringLiteral(".");
    EXPECT_EQ(FormataValor(Currency::fromDouble(1234.5)), QStringLiteral("      1,234.50"));
    sessao().SepMilhar = QStringLiteral(".");
    sessao().SepDecimal = QStringLiteral(",");
    EXPECT_EQ(FormataValor(Currency::fromDouble(1234.5)), QStringLiteral("      1.234,50"));
}

namespace {
// The number texts of the listings that print figures without FormataValor:
// "." always, whatever the program's separators.
struct CasoTexto {
    double valor;
    const char *simples, *simples4, *stock, *quantidade, *ponto4;
};
const CasoTexto casosTexto[] = {
    {0.75, ".75", ".75", "0.75", "0.75", ".75"},
    {-0.5, "-.5", "-.5", "-0.5", "-0.5", "-.5"},
    {40, "40", "40", "40.0", "40.0", "40."},
    {3.25, "3.25", "3.25", "3.25", "3.25", "3.25"},
    {0.12345, ".12345", ".1235", "0.123", "0.12", ".1235"},
    {7, "7", "7", "7.0", "7.0", "7."},
    {-4, "-4", "-4", "-4.0", "-4.0", "-4."},
    {98765.4, "98765.4", "98765.4", "98765.4", "98,765.4", "98765.4"},
    {0.5, ".5", ".5", "0.5", "0.5", ".5"},
    {0, "0", "0", "0.0", "0.0", "."},
    {0.375, ".375", ".375", "0.375", "0.38", ".375"},
    {1234.56789, "1234.56789", "1234.5679", "1234.568", "1,234.57", "1234.5679"},
    {-0.00001, "-.00001", "0", "0.0", "0.0", "."},
};
}

TEST(TextosNumero, PlainStockAndSystemForms)
{
    sessao().SepMilhar = ".";
    sessao().SepDecimal = ",";
    for (const CasoTexto& c : casosTexto) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(TextoSimples(c.valor), c.simples);
        EXPECT_EQ(TextoSimples4(c.valor), c.simples4);
        EXPECT_EQ(TextoStock(c.valor), c.stock);
        EXPECT_EQ(TextoQuantidade(c.valor), c.quantidade);
        EXPECT_EQ(TextoPonto4(c.valor), c.ponto4);
    }
}
