/*
 * Checks that amounts and plain figures turn into the exact text a listing prints, and that the
 * Latin-1 byte writers give the same characters as the QString functions. Hand-written tables fix
 * the expected text for padding, rounding, signs and separators; a sweep over many amounts then
 * compares the two FormataValor routes with each other. The byte writers fill a buffer of the
 * caller's and return a length, negative when they decline a value or a separator. The short forms
 * of FormataValor take their separators from sessao(), shared state that outlives a single test,
 * so they are set before the call that depends on them.
 */
#include "platform/Sessao.h"
#include "report/FormataValor.h"
#include "support/Fixtures.h"

#include <limits>

namespace {
struct Caso {
    const char* valor;
    // decimais is held to 0 to 4: in the cases below 7 prints as four places and -3 as none.
    // alinhamento 1 pads on the right and 2 on the left. largura is a code, not a count of
    // characters: 1, 2 and 3 stand for fields of 8, 14 and 18.
    int decimais, alinhamento, largura;
    const char* milhar;
    const char* decimal;
    const char* esperado;
};

// Rounding comes before grouping and padding: 999.995 at two places carries to 1000.00, gains a
// thousands separator as "1.000,00", and its 8 characters then get 6 blanks to fill the field of
// 14.
const Caso casos[] = {
    // the program's pair: "." for thousands, "," for decimals
    {"1234.5", 2, 2, 2, ".", ",", "      1.234,50"},
    {"1234.5", 2, 1, 1, ".", ",", "1.234,50"},
    {"1234.5", 2, 1, 2, ".", ",", "1.234,50      "},
    {"0", 2, 2, 1, ".", ",", "    0,00"},
    {"0.5", 2, 2, 1, ".", ",", "    0,50"},
    {"-0.5", 2, 2, 1, ".", ",", "   -0,50"},
    {"-1234.5", 2, 2, 2, ".", ",", "     -1.234,50"},
    {"98765.4", 2, 2, 3, ".", ",", "         98.765,40"},
    {"1234", 0, 2, 1, ".", ",", "   1.234"},
    {"0", 0, 2, 1, ".", ",", "       0"},
    {"2.5", 7, 2, 1, ".", ",", "  2,5000"},
    {"2.5", -3, 2, 1, ".", ",", "       3"},
    {"12.34", 2, 2, 4, ".", ",", ""},
    {"12.34", 2, 2, 0, ".", ",", ""},
    // rounding at the last place, halves away from zero
    {"0.005", 2, 2, 1, ".", ",", "    0,01"},
    {"-0.005", 2, 2, 1, ".", ",", "   -0,01"},
    {"1.2345", 3, 2, 2, ".", ",", "         1,235"},
    {"999.995", 2, 2, 2, ".", ",", "      1.000,00"},
    {"0.4999", 0, 2, 1, ".", ",", "       0"},
    // a negative amount that rounds to zero has no sign
    {"-0.004", 2, 2, 1, ".", ",", "    0,00"},
    // too wide for its field: whole, never cut
    {"98765.4", 2, 2, 1, ".", ",", "98.765,40"},
    {"98765.4", 2, 1, 1, ".", ",", "98.765,40"},
    {"-1234567.89", 2, 2, 1, ".", ",", "-1.234.567,89"},
    {"123456789012.34", 2, 2, 2, ".", ",", "123.456.789.012,34"},
    // other pairs
    {"1234.5", 4, 2, 2, ",", ".", "    1,234.5000"},
    {"1234.5", 2, 2, 2, "", "", "      1,234.50"},
    {"1234567", 2, 2, 3, " ", ",", "      1 234 567,00"},
    {"1234567", 2, 2, 3, "\u00a0", ",", "      1\u00a0234\u00a0567,00"},
    // separators of more than one character, or past the first 256 code points
    {"-1234567.5", 1, 2, 3, "' ", " ,", "   -1' 234' 567 ,5"},
    {"1234567.5", 2, 1, 2, "\u2019", ",", "1\u2019234\u2019567,50  "},
    // large amounts, and the least unit
    {"92233720368547.7580", 4, 2, 3, ".", ",", "92.233.720.368.547,7580"},
    {"-92233720368547.7580", 2, 2, 1, ".", ",", "-92.233.720.368.547,76"},
    {"0.0001", 4, 2, 1, ".", ",", "  0,0001"},
    {"-0.0001", 4, 1, 2, ".", ",", "-0,0001       "},
    {"-0.0001", 3, 2, 1, ".", ",", "   0,000"},
};
}

// Each case also as the bytes a listing puts straight into its page: the
// same text, where both separators are one byte each.
TEST(FormataValor, TableOfCases)
{
    for (const Caso& c : casos) {
        // Parsed from text, not from a double: near 92233720368547.7580 neighbouring doubles lie
        // more than 0.01 apart, so the last places would be lost before formatting began.
        Currency v;
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(c.valor), &v)) << c.valor;
        const QString milhar = QString::fromUtf8(c.milhar), decimal = QString::fromUtf8(c.decimal);
        const QString esperado = QString::fromUtf8(c.esperado);
        EXPECT_EQ(FormataValor(v, c.decimais, c.alinhamento, c.largura, milhar, decimal), esperado)
            << c.valor << " dec " << c.decimais << " al " << c.alinhamento << " larg " << c.largura;
        char bytes[FormataValorMaximo];
        const int n = FormataValorLatin1(bytes, v, c.decimais, c.alinhamento, c.largura, milhar, decimal);
        // The test is on UTF-16 units, not on the UTF-8 bytes of the table: U+00A0 takes two bytes
        // there but is one Latin-1 byte, so it has a byte form, while U+2019 and the two-character
        // "' " must give -1.
        const auto umByte = [](const QString& s) { return s.isEmpty() || (s.size() == 1 && s[0].unicode() <= 0xFF); };
        if (umByte(milhar) && umByte(decimal))
            EXPECT_EQ(QString::fromLatin1(bytes, n), esperado) << c.valor;
        else
            EXPECT_EQ(n, -1) << c.valor;
    }
}

// Amounts of every size, sign and rounding in every form: the bytes are the text.
TEST(FormataValor, BytesAreTheTextForEveryForm)
{
    // This sweep only compares the two routes, so a mistake common to both would pass here; the
    // fixed texts in casos are what catch that.
    QList<Currency> valores;
    for (const char* v : {"0", "0.00004", "0.00005", "-0.00005", "0.005", "-0.0049", "1", "-1", "999.995", "-999.995",
                          "1000", "12345.6789", "-98765.4321", "100000000", "-92233720368547.7580"}) {
        Currency c;
        ASSERT_TRUE(Currency::parse(QString::fromLatin1(v), &c)) << v;
        valores << c;
    }
    // 33 raw amounts on both sides of zero, multiplied by 7919 so that their last digits vary and
    // the rounding meets many different remainders.
    for (qint64 raw = -20000; raw <= 20000; raw += 1237)
        valores << Currency::fromRaw(raw * 7919);
    // Each pair must have a byte form. A return of -1 passed to fromLatin1 as a length would make
    // Qt look for a terminating zero instead of failing plainly.
    const QString pares[][2] = {{{}, {}}, {QStringLiteral("."), QStringLiteral(",")}, {QStringLiteral(" "), QStringLiteral(".")}};
    for (const Currency& v : valores)
        for (int decimais = -1; decimais <= 5; ++decimais)
            for (int alinhamento : {1, 2})
                for (int largura = 0; largura <= 4; ++largura)
                    for (const auto& par : pares) {
                        char bytes[FormataValorMaximo];
                        const int n = FormataValorLatin1(bytes, v, decimais, alinhamento, largura, par[0], par[1]);
                        // ASSERT ends the test at the first mismatch, as the loops make 10,080
                        // combinations.
                        ASSERT_EQ(QString::fromLatin1(bytes, n),
                                  FormataValor(v, decimais, alinhamento, largura, par[0], par[1]))
                            << v.raw() << " dec " << decimais << " al " << alinhamento << " larg " << largura;
                    }
    // the short form with the program's separators
    sessao().SepMilhar = QStringLiteral(".");
    sessao().SepDecimal = QStringLiteral(",");
    char bytes[FormataValorMaximo];
    const int n = FormataValorLatin1(bytes, Currency::fromDouble(-1234.5));
    // The short form amounts to two decimals, aligned right in 14 characters: 5 blanks and the 9
    // of "-1.234,50".
    EXPECT_EQ(QByteArray(bytes, n), QByteArray("     -1.234,50"));
}

TEST(FormataValor, ShortFormTakesTheProgramSeparators)
{
    sessao().SepMilhar = QStringLiteral(",");
    sessao().SepDecimal = QStringLiteral(".");
    EXPECT_EQ(FormataValor(Currency::fromDouble(1234.5)), QStringLiteral("      1,234.50"));
    // Changing the pair between two calls on the same amount shows that it is read at each call
    // and not kept from the first.
    sessao().SepMilhar = QStringLiteral(".");
    sessao().SepDecimal = QStringLiteral(",");
    EXPECT_EQ(FormataValor(Currency::fromDouble(1234.5)), QStringLiteral("      1.234,50"));
}

namespace {
// The number texts of the listings that print figures without FormataValor:
// the program's form as the amounts, a zero before the decimals.
struct CasoTexto {
    double valor;
    // simples keeps the decimals the value has, simples4 and ponto4 at most four, stock one to
    // three, and quantidade one or two with the thousands grouped.
    const char *simples, *simples4, *stock, *quantidade, *ponto4;
};
// 1234.56789 shows the forms apart: "1234,56789", "1234,5679", "1234,568" and "1.234,57". With
// -0.00001 only simples keeps the sign, since the others round to zero.
const CasoTexto casosTexto[] = {
    {0.75, "0,75", "0,75", "0,75", "0,75", "0,75"},
    {-0.5, "-0,5", "-0,5", "-0,5", "-0,5", "-0,5"},
    {40, "40", "40", "40,0", "40,0", "40"},
    {3.25, "3,25", "3,25", "3,25", "3,25", "3,25"},
    {0.12345, "0,12345", "0,1235", "0,123", "0,12", "0,1235"},
    {7, "7", "7", "7,0", "7,0", "7"},
    {-4, "-4", "-4", "-4,0", "-4,0", "-4"},
    {98765.4, "98765,4", "98765,4", "98765,4", "98.765,4", "98765,4"},
    {0.5, "0,5", "0,5", "0,5", "0,5", "0,5"},
    {0, "0", "0", "0,0", "0,0", "0"},
    {0.375, "0,375", "0,375", "0,375", "0,38", "0,375"},
    {1234.56789, "1234,56789", "1234,5679", "1234,568", "1.234,57", "1234,5679"},
    {-0.00001, "-0,00001", "0", "0,0", "0,0", "0"},
};
}

TEST(TextosNumero, PlainStockAndSystemForms)
{
    sessao().SepMilhar = ".";
    sessao().SepDecimal = ",";
    for (const CasoTexto& c : casosTexto) {
        // Names the value in a failure of any of the five checks that follow.
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(TextoSimples(c.valor), c.simples);
        EXPECT_EQ(TextoSimples4(c.valor), c.simples4);
        EXPECT_EQ(TextoStock(c.valor), c.stock);
        EXPECT_EQ(TextoQuantidade(c.valor), c.quantidade);
        EXPECT_EQ(TextoPonto4(c.valor), c.ponto4);
    }
}

// The same texts as the bytes a listing puts straight into its page, and the
// grouped form; a value past the exact digits, or not finite, has no bytes
// (its text is written the general way).
TEST(TextosNumero, BytesAreTheTextsAndLargeValuesGoTheGeneralWay)
{
    const auto bytes = [](double v, FormaNumero f, int decimais = 0) {
        char t[TextoNumeroMaximo];
        const int n = TextoNumeroLatin1(t, v, f, decimais);
        // A refusal becomes a visible text, so it can be compared like a result and -1 is never
        // used as a length.
        return n < 0 ? QString(QStringLiteral("(none)")) : QString::fromLatin1(t, n);
    };
    for (const CasoTexto& c : casosTexto) {
        SCOPED_TRACE(c.valor);
        EXPECT_EQ(bytes(c.valor, FormaNumero::Simples), c.simples);
        EXPECT_EQ(bytes(c.valor, FormaNumero::Simples4), c.simples4);
        EXPECT_EQ(bytes(c.valor, FormaNumero::Stock), c.stock);
        EXPECT_EQ(bytes(c.valor, FormaNumero::Quantidade), c.quantidade);
        EXPECT_EQ(bytes(c.valor, FormaNumero::Ponto4), c.ponto4);
    }
    // -1234567.125 is exact in binary, so its ",13" shows a true half going away from zero; 999.5
    // without decimals carries into a new group.
    const struct {
        double valor;
        int decimais;
        const char* esperado;
    } agrupados[] = {{1234.5, 2, "1.234,50"}, {-1234567.125, 2, "-1.234.567,13"}, {0.004, 2, "0,00"},
                     {-0.004, 2, "0,00"},    {999.5, 0, "1.000"},             {12, 3, "12,000"}};
    for (const auto& c : agrupados) {
        EXPECT_EQ(TextoAgrupado(c.valor, c.decimais), c.esperado) << c.valor;
        EXPECT_EQ(bytes(c.valor, FormaNumero::Agrupado, c.decimais), c.esperado) << c.valor;
    }
    // Values the byte writer declines still print in full, without an exponent.
    EXPECT_EQ(TextoSimples(1e17), "100000000000000000");
    EXPECT_EQ(TextoQuantidade(1e17), "100.000.000.000.000.000,0");
    EXPECT_EQ(TextoStock(-2.5e16), "-25000000000000000,0");
    // 123456789012345.6 is refused although far smaller than 1e17: with four decimals it needs 19
    // digits, more than a double holds exactly.
    for (const double v : {1e17, -2.5e16, 123456789012345.6, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(bytes(v, FormaNumero::Simples4), "(none)") << v;
}
