// The conversions to money inside a statement give what the program's own
// give, to the last ten-thousandth, on either engine: ties on both sides of
// every rounding, numbers a double cannot hold exactly, and the ends of the
// range of money; a stored amount times a quantity, row by row and summed:
// halves of a ten-thousandth in the stored amounts (away from zero) and in
// the products (to the even neighbour), negative values, missing ones.
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/DinheiroSql.h"
#include "support/Fixtures.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace {
class DinheiroSqlTest : public DbTest {};

const double Valores[] = {0,
                          2.5e-4,     // 2.5 ten-thousandths
                          3.5e-4,     // 3.5
                          -2.5e-4,
                          1.00005,    // a little above a tie
                          10.00005,   // a tie
                          12.34565,   // a little below a tie
                          3.00015,
                          -7.12345,
                          0.1 + 0.2,
                          411525.94999999995,
                          123456789.12345,
                          1e15,
                          -1e15,
                          9.3e14,
                          1e300,      // beyond the range of money
                          -1e300,
                          1e305,      // beyond the server's range once in ten-thousandths
                          -1.7976931348623157e308,
                          4.9406564584124654e-324,  // the smallest number there is
                          -2.2250738585072014e-308};

qint64 inteiro(const QVariant& v) { return v.toLongLong(); }

// `expr` of the number `v` (a floating-point one, or whole when `inteiro`),
// named `t.x`, worked out by the engine.
QVariant calcula(const QString& expr, const QVariant& v, bool inteiro = false)
{
    return db().scalar(QStringLiteral("select %1 from (select cast(? as %2) as x) t")
                           .arg(expr, inteiro ? QStringLiteral("bigint") : QStringLiteral("double precision")),
                       {v});
}

struct Linha {
    QVariant punit, quant;
};

QList<Linha> linhas()
{
    const QVariant nada;
    QList<Linha> l = {
        {0.00005, 1.0},   {-0.00005, 1.0},  {0.00015, 0.5},  {0.00025, -1.0}, {0.0001, 2.5},
        {0.0003, 0.5},    {0.0001, 0.5},    {-0.0001, 0.5},  {1.00005, 3.0},  {19.99, 0.3333333},
        {123456.78905, 7.0}, {29.99, -1.0}, {0.0, 5.0},      {nada, 2.0},     {7.0, nada},
        {nada, nada},     {2.675, 1.5},     {1.4999999999999998e-4, 1.0},     {-2.5e-5, 3.0},
    };
    // prices of five decimal places (a half at the fifth) and quantities
    // whole, halved, in thirds and negative
    QRandomGenerator g(20251214);
    for (int i = 0; i < 1500; ++i) {
        const double punit = double(qint64(g.bounded(2000000000)) - 1000000000) / 100000.0;
        const double quants[] = {double(g.bounded(20)) - 5, (double(g.bounded(40)) - 10) / 2.0,
                                 (double(g.bounded(30)) - 10) / 3.0, double(g.bounded(1000000)) / 1000000.0};
        l.append({punit, quants[i % 4]});
    }
    return l;
}
}

TEST_F(DinheiroSqlTest, ConversionsGiveTheProgramsFigures)
{
    DinheiroSql d(db());
    for (const double v : Valores) {
        const QString x = QStringLiteral("t.x");
        EXPECT_EQ(inteiro(calcula(d.deNumero(x), v)), Currency::fromDouble(v).raw()) << v;
        EXPECT_EQ(inteiro(calcula(d.doGuardado(x), v)), Currency::fromDbDouble(v).raw()) << v;
        const qint64 raw = Currency::fromDbDouble(v).raw();
        for (int casas = 0; casas <= 4; ++casas)
            EXPECT_EQ(inteiro(calcula(d.arredonda(x, casas), raw, true)),
                      Currency::fromRaw(raw).roundedHalfAway(casas).raw())
                << v << " " << casas;
        EXPECT_EQ(calcula(d.valor(x), raw, true).toDouble(), Currency::fromRaw(raw).toDouble()) << v;
    }
    // a missing stored amount reads 0
    EXPECT_EQ(inteiro(calcula(d.doGuardado(QStringLiteral("t.x")), QVariant())), 0);
    // raised to whole units; the smaller of two
    EXPECT_EQ(inteiro(calcula(d.unidadesAcima(QStringLiteral("t.x")), 25001, true)), 3);
    EXPECT_EQ(inteiro(calcula(d.unidadesAcima(QStringLiteral("t.x")), 20000, true)), 2);
    EXPECT_EQ(inteiro(calcula(d.menor(QStringLiteral("t.x"), QStringLiteral("-3")), 7, true)), -3);
}

TEST_F(DinheiroSqlTest, ExactComparisonCountsTheLetterCase)
{
    DinheiroSql d(db());
    db().exec("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda) values ('001', 'A', 'f'), ('002', 'B', 'F')");
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from fam_produto where TipoEncomenda = 'F'")).toInt(), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("select COD_FAM from fam_produto where %1 = 'F'")
                              .arg(d.exacto(QStringLiteral("TipoEncomenda"))))
                  .toString(),
              "002");
}

TEST_F(DinheiroSqlTest, EachProductAndTheSumAreCurrencysOwnFigures)
{
    const QList<Linha> l = linhas();
    QList<QVariantList> colunas(3);
    for (int i = 0; i < l.size(); ++i)
        colunas[0] << i, colunas[1] << l[i].punit, colunas[2] << l[i].quant;
    {
        Transaction tx;
        db().execLote("insert into movpro (destnumero, punit, quant) values (?, ?, ?)", colunas);
        tx.commit();
    }
    const DinheiroSql d(db());
    const QString vezes = d.vezes("punit", "quant");
    QSqlQuery q = db().exec(QStringLiteral("select destnumero, %1, %2, %3, %4 from movpro order by destnumero")
                                .arg(d.doGuardado("punit"), vezes, d.valor(vezes),
                                     d.valor(d.doGuardado("punit") + " - " + vezes)));
    int n = 0;
    qint64 soma = 0;
    while (db().next(q)) {
        const Linha& e = l[q.value(0).toInt()];
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(e.punit.toString(), e.quant.toString()).toStdString());
        const Currency preco = Currency::fromDb(e.punit);
        const Currency linha = preco * (e.quant.isNull() ? 0.0 : e.quant.toDouble());
        EXPECT_EQ(q.value(1).toLongLong(), preco.raw());
        EXPECT_EQ(q.value(2).toLongLong(), linha.raw());
        EXPECT_EQ(q.value(3).toDouble(), linha.toDouble());
        EXPECT_EQ(q.value(4).toDouble(), (preco - linha).toDouble());
        soma += linha.raw();
        ++n;
    }
    EXPECT_EQ(n, l.size());
    const QVariant total =
        db().scalar(QStringLiteral("select %1 from movpro").arg(d.valor(QStringLiteral("sum(%1)").arg(vezes))));
    EXPECT_EQ(total.toDouble(), Currency::fromRaw(soma).toDouble());
}

TEST_F(DinheiroSqlTest, ProductsBeyondTheRangePlacesBelowNoneAndMissingNumbersAreTheProgramsOwn)
{
    const DinheiroSql d(db());
    const struct {
        double preco, quant;
    } casos[] = {{1e15, 1e6},
                 {-1e15, 1e6},
                 {9e14, -2e4},
                 {922337203685477.5807, 1.0},
                 // products beyond the server's range, and below its smallest number
                 {1e15, 1e300},
                 {-7.5, 1.7976931348623157e308},
                 {0.0001, -1e299},
                 {1e305, 2.0},
                 {0.0001, 4.9406564584124654e-324},
                 {-9e14, 1e-310},
                 {1e-320, 1e-320},
                 {0.0, 1e308}};
    for (const auto& c : casos) {
        const QVariant v = db().scalar(
            QStringLiteral("select %1 from (select cast(? as double precision) as p, cast(? as double precision) as q) t")
                .arg(d.vezes(QStringLiteral("t.p"), QStringLiteral("t.q"))),
            {c.preco, c.quant});
        // a floating-point count on the files
        EXPECT_EQ(v.toDouble(), double((Currency::fromDbDouble(c.preco) * c.quant).raw())) << c.preco << " " << c.quant;
    }
    // a missing number converts to 0, as a missing stored amount reads
    EXPECT_EQ(inteiro(calcula(d.deNumero(QStringLiteral("t.x")), QVariant())), 0);
    // rounding to fewer than no places is rounding to whole units
    for (const qint64 raw : {qint64(15000), qint64(-25000), qint64(1234567)})
        EXPECT_EQ(inteiro(calcula(d.arredonda(QStringLiteral("t.x"), -2), raw, true)),
                  Currency::fromRaw(raw).roundedHalfAway(-2).raw())
            << raw;
}
