// The conversions to money inside a statement give what the program's own
// give, to the last ten-thousandth, on either engine: ties on both sides of
// every rounding, numbers a double cannot hold exactly, and the ends of the
// range of money.
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/DinheiroSql.h"
#include "support/Fixtures.h"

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
                          -1e300};

qint64 inteiro(const QVariant& v) { return v.toLongLong(); }

// `expr` of the number `v` (a floating-point one, or whole when `inteiro`),
// named `t.x`, worked out by the engine.
QVariant calcula(const QString& expr, const QVariant& v, bool inteiro = false)
{
    return db().scalar(QStringLiteral("select %1 from (select cast(? as %2) as x) t")
                           .arg(expr, inteiro ? QStringLiteral("bigint") : QStringLiteral("double precision")),
                       {v});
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
