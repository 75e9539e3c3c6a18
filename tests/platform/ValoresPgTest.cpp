// A double bound on the server: the text a prepared statement's parameter
// gets is the text the same value gets written into a statement, to the
// digit, whatever the value: the server reads both as the same number (a
// place it reads as an exact decimal too).
#include "platform/db/ValoresPg.h"

#include "platform/Currency.h"

#include <QDate>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {
QByteArray comoParametro(double d)
{
    ValoresPg::Parametros p;
    p.junta({d});
    const char* v = p.valores(0)[0];
    return v ? QByteArray(v) : QByteArray("(null)");
}
QByteArray comoLiteral(double d) { return ValoresPg::textoValor(d).value_or(QStringLiteral("(null)")).toUtf8(); }
}

TEST(ValoresPg, ADoubleGoesAsTheSameTextAsAParameterAndInAStatement)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double casos[] = {
        0.0, -0.0, 1, -1, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, 12.5, 0.0001, 0.00001, 1e-5, 9.999999999999999e-5,
        0.00000001, 0.000000005, 1234.56789012, 9999.9999, 2097151.99999999, 2097152, 4294967295.9999, 4294967296.0,
        // exactly halfway between two of 17 digits (either way of rounding)
        1316436775194682.25, -1922616640276132.25, 938359724187170.125, 0.99999999999999999, 99999999999999999.0,
        // whole numbers, to the largest of fifteen digits and beyond
        7, 10, 14, 100, 2097132, 999999999999999, 1e15 - 1, 1e15, 1e15 + 1, 9007199254740991, 9007199254740992,
        1e16, 1e17, 1e21, 1e22, 9.9999999999999999e22, 1e100, 1e-100, 1e300, 1e-300, 5e-324,
        1.7976931348623157e308, -1.7976931348623157e308, inf, -inf, std::nan("")};
    for (const double d : casos) {
        SCOPED_TRACE(QByteArray::number(d, 'g', 17).constData());
        EXPECT_EQ(comoParametro(d), comoLiteral(d));
        EXPECT_EQ(comoParametro(-d), comoLiteral(-d));
    }
    // any double, and the amounts a posting binds (four and eight places)
    std::mt19937_64 g(138);
    std::uniform_int_distribution<quint64> bits;
    std::uniform_real_distribution<double> valor(-1e7, 1e7);
    int diferentes = 0;
    for (int i = 0; i < 100000; ++i) {
        const quint64 b = bits(g);
        double d;
        std::memcpy(&d, &b, sizeof d);
        const double v = valor(g);
        for (const double x : {d, v, std::round(v * 1e4) / 1e4, std::round(v * 1e8) / 1e8, std::round(v) + 0.5,
                               std::round(v), std::round(v * 1e8),
                               std::pow(10.0, int(v) % 300), std::nextafter(std::pow(10.0, int(v) % 300), 0.0)})
            if (comoParametro(x) != comoLiteral(x) && ++diferentes < 10)
                ADD_FAILURE() << comoParametro(x).constData() << " != " << comoLiteral(x).constData();
    }
    EXPECT_EQ(diferentes, 0);
}

// Many statements' values written into one buffer kept for the next: each
// value's text is the one it gets alone, a missing one none, every
// statement's still there once all are written (the buffer grown under
// them), and the same again after the buffer is emptied and filled anew.
TEST(ValoresPg, ManyStatementsValuesInOneBufferAreEachTheirOwnText)
{
    const QVariantList valores = {QStringLiteral("P-001"), QString(), QStringLiteral(""), QStringLiteral("Armazém"),
                                  QStringLiteral("a\u0000b"), QStringLiteral("x'y"), QVariant(), QVariant(QMetaType::fromType<double>()),
                                  0.1, -0.0, 12.5, 7, QVariant::fromValue(Currency::fromDouble(12.34)), qint64(1) << 40, true, QDate(2026, 12, 17),
                                  QString(300, QLatin1Char('z'))};
    ValoresPg::Parametros p;
    for (int vez = 0; vez < 2; ++vez) {
        p.limpa();
        // one statement per value, then all of them in one, then none
        for (const QVariant& v : valores)
            p.junta({v});
        p.junta(valores);
        p.junta({});
        for (qsizetype i = 0; i <= valores.size(); ++i)
            for (qsizetype k = 0; k < (i < valores.size() ? 1 : valores.size()); ++k) {
                const QVariant& v = i < valores.size() ? valores.at(i) : valores.at(k);
                SCOPED_TRACE(v.toString().toStdString());
                const std::optional<QString> esperado = ValoresPg::textoValor(v);
                const char* t = p.valores(i)[k];
                ASSERT_EQ(t == nullptr, !esperado);
                if (t) {
                    EXPECT_EQ(QByteArray(t), esperado->toUtf8());
                }
            }
    }
    // half a surrogate pair refused before anything is sent
    EXPECT_ANY_THROW(p.junta({QString(QChar(0xD800))}));
}

// A list of doubles goes as the server's array of them, which it reads only
// as doubles: each element reads back as the very double, its sign and last
// bit, in their order; the same as a parameter and in a statement.
TEST(ValoresPg, AListOfDoublesGoesAsAnArrayThatReadsBackAsTheVeryDoubles)
{
    std::mt19937_64 g(139);
    std::uniform_real_distribution<double> valor(-1e7, 1e7);
    QList<QList<double>> casos = {{}, {0.1}, {1, -0.0, 12.5, 11.7922, 1e-300, 5e-324, 2097151.99999999, 1.0 / 3}};
    for (int i = 0; i < 200; ++i) {
        QList<double> l;
        for (int k = 0; k < 20; ++k) {
            const double v = valor(g);
            l << v << std::round(v * 1e4) / 1e4 << std::round(v * 1e8) / 1e8;
        }
        casos << l;
    }
    for (const QList<double>& lista : casos) {
        ValoresPg::Parametros p;
        p.junta({QVariant::fromValue(lista), 2.5});
        const QByteArray texto(p.valores(0)[0]);
        SCOPED_TRACE(texto.left(200).constData());
        EXPECT_EQ(QByteArray(p.valores(0)[1]), QByteArray("2.5"));
        EXPECT_EQ(ValoresPg::literal(QVariant::fromValue(lista)), QStringLiteral("'%1'").arg(QLatin1String(texto)));
        ASSERT_TRUE(texto.startsWith('{') && texto.endsWith('}'));
        const QByteArray dentro = texto.mid(1, texto.size() - 2);
        const QList<QByteArray> lidos = dentro.isEmpty() ? QList<QByteArray>() : dentro.split(',');
        ASSERT_EQ(lidos.size(), lista.size());
        for (qsizetype k = 0; k < lista.size(); ++k) {
            const double lido = std::strtod(lidos.at(k).constData(), nullptr);
            EXPECT_EQ(std::memcmp(&lido, &lista.at(k), sizeof lido), 0) << lidos.at(k).constData();
        }
    }
}
