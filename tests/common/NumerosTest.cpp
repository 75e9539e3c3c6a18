// The one reader of the numbers typed in the boxes and the one writer of the
// figures the program puts in them.
#include "common/Numeros.h"

#include <QList>
#include <gtest/gtest.h>
#include <cmath>

namespace {
Currency dinheiro(const char* s)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(s), &c)) << s;
    return c;
}
}

// The whole text as typed, "," or "." before the decimals; nothing dropped to
// make another number of it.
TEST(LeNumeroEscrito, TheWholeTextOrItsCause)
{
    struct Caso {
        const char* texto;
        Leitura leitura;
        const char* valor;  // when read
    };
    const Caso casos[] = {
        {"0,4", Leitura::Numero, "0.4"},      {"0.4", Leitura::Numero, "0.4"},     {" 12 ", Leitura::Numero, "12"},
        {"-2,5", Leitura::Numero, "-2.5"},    {"+3", Leitura::Numero, "3"},        {".5", Leitura::Numero, "0.5"},
        {",5", Leitura::Numero, "0.5"},       {"5.", Leitura::Numero, "5"},        {"007", Leitura::Numero, "7"},
        {"1,234", Leitura::Numero, "1.234"},  {"-0", Leitura::Numero, "0"},
        // to four places as money is converted: a tie to the even neighbour
        {"1.23455", Leitura::Numero, "1.2346"}, {"1.23445", Leitura::Numero, "1.2344"},
        {"1.234451", Leitura::Numero, "1.2345"},
        {"", Leitura::Vazia, nullptr},        {"   ", Leitura::Vazia, nullptr},
        {"abc", Leitura::Invalida, nullptr},  {"0,4x", Leitura::Invalida, nullptr}, {"0.4x", Leitura::Invalida, nullptr},
        {"1e3", Leitura::Invalida, nullptr},  {"1E3", Leitura::Invalida, nullptr},  {"7abc", Leitura::Invalida, nullptr},
        {"12-3", Leitura::Invalida, nullptr}, {"--3", Leitura::Invalida, nullptr},  {"-", Leitura::Invalida, nullptr},
        {".", Leitura::Invalida, nullptr},    {"inf", Leitura::Invalida, nullptr},  {"nan", Leitura::Invalida, nullptr},
        {"\u0661", Leitura::Invalida, nullptr}, {"1%", Leitura::Invalida, nullptr},
        {"1.234,5", Leitura::Milhares, nullptr}, {"1,234.5", Leitura::Milhares, nullptr},
        {"1.2.3", Leitura::Milhares, nullptr},  {"1 234", Leitura::Milhares, nullptr},
        {"1,2.3", Leitura::Milhares, nullptr},
        {"922337203685478", Leitura::Grande, nullptr},
        {"99999999999999999999", Leitura::Grande, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const NumeroLido l = LeNumeroEscrito(QString::fromUtf8(c.texto));
        EXPECT_EQ(l.leitura, c.leitura);
        EXPECT_EQ(l.lido(), c.leitura == Leitura::Numero);
        if (c.valor) {
            EXPECT_EQ(l.valor, dinheiro(c.valor));
            // the double as typed, every place of it
            EXPECT_DOUBLE_EQ(l.numero, QString::fromUtf8(c.texto).trimmed().replace(',', '.').toDouble());
        }
    }
    // the largest whole number money holds, and one more
    EXPECT_EQ(LeNumeroEscrito("922337203685477").valor, Currency::fromInt(922337203685477));
    EXPECT_EQ(LeNumeroEscrito("922337203685477.5807").valor, Currency::fromRaw(INT64_MAX));
    EXPECT_EQ(LeNumeroEscrito("922337203685477.5808").leitura, Leitura::Grande);
    EXPECT_EQ(LeNumeroEscrito(QString(400, QLatin1Char('9'))).leitura, Leitura::Grande);
    // more places than money keeps are kept in the double
    EXPECT_DOUBLE_EQ(LeNumeroEscrito("0.1234567").numero, 0.1234567);
}

// A box of whole numbers refuses a fraction (never cuts it); a box of figures
// that cannot be below zero refuses a negative number.
TEST(LeNumeroEscrito, TheBoxesRules)
{
    const RegraNumero inteiro{.inteiro = true};
    const RegraNumero naoNegativo{.naoNegativo = true};
    EXPECT_EQ(LeNumeroEscrito("0,4", inteiro).leitura, Leitura::Fraccao);
    EXPECT_EQ(LeNumeroEscrito("12.5", inteiro).leitura, Leitura::Fraccao);
    EXPECT_EQ(LeNumeroEscrito("1.00001", inteiro).leitura, Leitura::Fraccao);
    EXPECT_EQ(LeNumeroEscrito("12.", inteiro).valor, Currency::fromInt(12));
    EXPECT_EQ(LeNumeroEscrito("12,000", inteiro).valor, Currency::fromInt(12));
    EXPECT_EQ(LeNumeroEscrito("-7", inteiro).valor, Currency::fromInt(-7));
    EXPECT_EQ(LeNumeroEscrito("-1", naoNegativo).leitura, Leitura::Negativa);
    EXPECT_EQ(LeNumeroEscrito("-0,001", naoNegativo).leitura, Leitura::Negativa);
    EXPECT_TRUE(LeNumeroEscrito("-0", naoNegativo).lido());
    EXPECT_TRUE(LeNumeroEscrito("0", naoNegativo).lido());
    // a wrong text is told as such before any rule
    EXPECT_EQ(LeNumeroEscrito("-1x", naoNegativo).leitura, Leitura::Invalida);
    EXPECT_EQ(LeNumeroEscrito("1.234,5", inteiro).leitura, Leitura::Milhares);
}

// The notice: the box's message, then the cause and what to type instead.
TEST(LeNumeroEscrito, TheNoticeNamesTheCause)
{
    const QString m = QStringLiteral("Quantidade Inválida!");
    EXPECT_EQ(avisoNumero(m, Leitura::Invalida), m);
    EXPECT_EQ(avisoNumero(m, Leitura::Vazia), m);
    EXPECT_EQ(avisoNumero(m, Leitura::Milhares),
              m + "\nEscreva o número sem separador de milhares, com \",\" ou \".\" só antes das casas decimais.");
    EXPECT_EQ(avisoNumero(m, Leitura::Fraccao), m + "\nO número tem que ser inteiro, sem casas decimais.");
    EXPECT_EQ(avisoNumero(m, Leitura::Negativa), m + "\nO número não pode ser negativo.");
    EXPECT_EQ(avisoNumero(m, Leitura::Grande), m + "\nO número é demasiado grande.");
}

// What the program writes in a box, the box reads back: at the box's places,
// never with an exponent.
TEST(TextoCaixa, IsReadBackAtTheBoxsPlaces)
{
    const QList<std::tuple<double, int, const char*>> casos = {
        {0.00004, 4, "0"},      {0.00005, 4, "0,0001"}, {-0.00005, 4, "-0,0001"}, {2.5, 4, "2,5"},
        {-3, 4, "-3"},          {1e-5, 6, "0,00001"},   {1234567.125, 2, "1234567,13"}, {0, 2, "0"},
        {-0.0000001, 4, "0"},   {1e14, 0, "100000000000000"}, {0.1 + 0.2, 4, "0,3"},
    };
    for (const auto& [v, casas, texto] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(TextoCaixa(v, casas), texto);
        const NumeroLido l = LeNumeroEscrito(TextoCaixa(v, casas));
        ASSERT_TRUE(l.lido());
        EXPECT_NEAR(l.numero, v, 0.5 * std::pow(10.0, -casas));
    }
}

TEST(TextoSignificativo, PlainDecimalsUpToItsDigits)
{
    EXPECT_EQ(TextoSignificativo(-5e-05), "-0,00005");
    EXPECT_EQ(TextoSignificativo(1.0 / 3), "0,333333333333333");
    EXPECT_EQ(TextoSignificativo(2.0 / 3, 4), "0,6667");
    EXPECT_EQ(TextoSignificativo(1234.5), "1234,5");
    EXPECT_EQ(TextoSignificativo(1e20), "100000000000000000000");
    EXPECT_EQ(TextoSignificativo(-0.0), "0");
    EXPECT_EQ(LeNumeroEscrito(TextoSignificativo(-5e-05)).numero, -5e-05);
}
