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
        {"abc", Leitura::Letras, nullptr},    {"0,4x", Leitura::Letras, nullptr},   {"0.4x", Leitura::Letras, nullptr},
        {"7abc", Leitura::Letras, nullptr},   {"inf", Leitura::Letras, nullptr},    {"nan", Leitura::Letras, nullptr},
        {"e3", Leitura::Letras, nullptr},     {"1e", Leitura::Letras, nullptr},     {"1e3.5", Leitura::Letras, nullptr},
        {"1e3", Leitura::Expoente, nullptr},  {"1E3", Leitura::Expoente, nullptr},  {"-2,5e-3", Leitura::Expoente, nullptr},
        {"12-3", Leitura::Invalida, nullptr}, {"--3", Leitura::Invalida, nullptr},  {"-", Leitura::Invalida, nullptr},
        {".", Leitura::Invalida, nullptr},    {"\u0661", Leitura::Invalida, nullptr}, {"1%", Leitura::Invalida, nullptr},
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
    EXPECT_EQ(LeNumeroEscrito("12,00", inteiro).valor, Currency::fromInt(12));
    EXPECT_EQ(LeNumeroEscrito("-7", inteiro).valor, Currency::fromInt(-7));
    EXPECT_EQ(LeNumeroEscrito("-1", naoNegativo).leitura, Leitura::Negativa);
    EXPECT_EQ(LeNumeroEscrito("-0,001", naoNegativo).leitura, Leitura::Negativa);
    EXPECT_TRUE(LeNumeroEscrito("-0", naoNegativo).lido());
    EXPECT_TRUE(LeNumeroEscrito("0", naoNegativo).lido());
    const RegraNumero naoZero{.inteiro = true, .naoZero = true};
    EXPECT_EQ(LeNumeroEscrito("0", naoZero).leitura, Leitura::Zero);
    EXPECT_EQ(LeNumeroEscrito("-0", naoZero).leitura, Leitura::Zero);
    EXPECT_EQ(LeNumeroEscrito("-5", naoZero).valor, Currency::fromInt(-5));
    // a wrong text is told as such before any rule
    EXPECT_EQ(LeNumeroEscrito("-1x", naoNegativo).leitura, Leitura::Letras);
    EXPECT_EQ(LeNumeroEscrito("1.234,5", inteiro).leitura, Leitura::Milhares);
}

// A thousand typed with its separator ("1.000", "1,000") is never read as
// one in a box of whole numbers or of money, nor "2.500" as two and a half:
// three digits after the one separator are refused where the box holds
// fewer than three places. With three places or more they are decimals.
TEST(LeNumeroEscrito, AGroupedThousandIsNeverOne)
{
    const RegraNumero inteiro{.inteiro = true}, dinheiro2{.casas = 2}, semCasas{.casas = 0}, tres{.casas = 3};
    struct Caso {
        const char* texto;
        RegraNumero regra;
        Leitura leitura;
        const char* valor;
    };
    const Caso casos[] = {
        {"1.000", inteiro, Leitura::Agrupada, nullptr},    {"1,000", inteiro, Leitura::Agrupada, nullptr},
        {"1.000", semCasas, Leitura::Agrupada, nullptr},   {"-12.345", inteiro, Leitura::Agrupada, nullptr},
        {"2.500", dinheiro2, Leitura::Agrupada, nullptr},  {"2,500", dinheiro2, Leitura::Agrupada, nullptr},
        {"1234,567", dinheiro2, Leitura::Agrupada, nullptr}, {"+1.000", dinheiro2, Leitura::Agrupada, nullptr},
        // no whole part to group: a fraction, or decimals of money
        {"0.125", dinheiro2, Leitura::Numero, "0.125"},    {",125", dinheiro2, Leitura::Numero, "0.125"},
        {"00,500", dinheiro2, Leitura::Numero, "0.5"},     {"0.125", inteiro, Leitura::Fraccao, nullptr},
        // other counts of digits after the separator
        {"2.5", dinheiro2, Leitura::Numero, "2.5"},        {"2,50", dinheiro2, Leitura::Numero, "2.5"},
        {"2.5000", dinheiro2, Leitura::Numero, "2.5"},     {"1000", inteiro, Leitura::Numero, "1000"},
        {"12,00", inteiro, Leitura::Numero, "12"},         {"1.234", inteiro, Leitura::Agrupada, nullptr},
        // a box of three places or more: decimals
        {"2.500", tres, Leitura::Numero, "2.5"},           {"1,000", {}, Leitura::Numero, "1"},
        // two separators stay a thousands' separator with decimals
        {"1.000,5", dinheiro2, Leitura::Milhares, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const NumeroLido l = LeNumeroEscrito(QString::fromLatin1(c.texto), c.regra);
        EXPECT_EQ(l.leitura, c.leitura);
        if (c.valor)
            EXPECT_EQ(l.valor, dinheiro(c.valor));
    }
}

// The notice: the box's message, then the cause and what to type instead;
// every refusal has one.
TEST(LeNumeroEscrito, TheNoticeNamesTheCause)
{
    const QString m = QStringLiteral("Quantidade Inválida!");
    EXPECT_EQ(avisoNumero(m, Leitura::Milhares),
              m + "\nEscreva o número sem separador de milhares, com \",\" ou \".\" só antes das casas decimais.");
    EXPECT_EQ(avisoNumero(m, Leitura::Fraccao), m + "\nO número tem que ser inteiro, sem casas decimais.");
    EXPECT_EQ(avisoNumero(m, Leitura::Negativa), m + "\nO número não pode ser negativo.");
    EXPECT_EQ(avisoNumero(m, Leitura::Grande), m + "\nO número é demasiado grande.");
    EXPECT_EQ(avisoNumero(m, Leitura::Letras), m + "\nO número não pode ter letras.");
    EXPECT_EQ(avisoNumero(m, Leitura::Expoente), m + "\nO número não pode ter expoente: escreva 1000 e não 1e3.");
    EXPECT_EQ(avisoNumero(m, Leitura::Vazia), m + "\nA caixa não pode ficar vazia.");
    EXPECT_EQ(avisoNumero(m, Leitura::Zero), m + "\nO número não pode ser 0.");
    QStringList causas;
    for (const Leitura l : {Leitura::Vazia, Leitura::Letras, Leitura::Expoente, Leitura::Invalida, Leitura::Milhares,
                            Leitura::Agrupada, Leitura::Fraccao, Leitura::Negativa, Leitura::Zero, Leitura::Grande}) {
        const QString aviso = avisoNumero(m, l);
        EXPECT_TRUE(aviso.startsWith(m + '\n')) << aviso.toStdString();
        causas << causaNumero(l);
    }
    // each its own
    causas.removeDuplicates();
    EXPECT_EQ(causas.size(), 10);
    EXPECT_EQ(avisoNumero(m, Leitura::Numero), m);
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
