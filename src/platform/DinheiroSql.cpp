#include "platform/DinheiroSql.h"

#include "platform/Currency.h"
#include "platform/Db.h"

#include <algorithm>
#include <limits>

namespace {
// A floating-point number of ten-thousandths already whole, held to the range
// of money as the program holds it: beyond either end the largest amount of
// its sign, a value that is not a number 0, a missing one missing.
QString inteiroNoServidor(const QString& v)
{
    // a number inside the range is the usual case: tested first, so that
    // `v`, often itself a long computation, is worked out twice, not four
    // times
    return QStringLiteral("(case when abs(%1) < cast(9223372036854775808 as double precision) then cast(%1 as bigint) "
                          "when %1 = 'NaN' then 0 when %1 > 0 then 9223372036854775807 "
                          "when %1 < 0 then -9223372036854775807 end)")
        .arg(v);
}

// The same of a function's result on the files, a double: the largest amount
// below 0 is one more than the double nearest it, which reads as the
// smallest whole number.
QString inteiroNosFicheiros(const QString& v)
{
    return QStringLiteral("max(cast(%1 as integer), -9223372036854775807)").arg(v);
}

// A number as the program reads a stored one: a missing value, or one that
// is not a number, counts 0.
QString numeroLido(const QString& expr)
{
    return QStringLiteral("coalesce(nullif(%1, 'NaN'), 0)").arg(DinheiroSql::real(expr));
}

// The ten-thousandths of the floating-point number `x` (a double on the
// server), whole by `redondo` (its text with %1 for the number times 10000),
// held to the range of money as the program holds it. The server refuses a
// product beyond its range ("value out of range: overflow") where the
// program's goes on to an infinity and stops at the largest amount: a number
// past any amount is not multiplied but taken as it is. A number well inside
// the range, the usual case, is tested once and worked out once.
QString dezMilesimasNoServidor(const QString& x, const QString& redondo)
{
    const QString vezes = redondo.arg(QStringLiteral("(%1 * 10000)").arg(x));
    return QStringLiteral("(case when abs(%1) < 9e14 then cast(%2 as bigint) else %3 end)")
        .arg(x, vezes, inteiroNoServidor(QStringLiteral("(case when abs(%1) < 1e300 then %2 else %1 end)").arg(x, vezes)));
}
}

DinheiroSql::DinheiroSql(Db& d) : m_servidor(d.servidor())
{
    if (m_servidor)
        return;
    m_par = std::make_unique<FuncaoNumeros>(d, QStringLiteral("dinheiro_par"), 1, [](const double* a) {
        return double(Currency::fromDouble(a[0]).raw());
    });
    m_meio = std::make_unique<FuncaoNumeros>(d, QStringLiteral("dinheiro_meio"), 1, [](const double* a) {
        return double(Currency::fromDbDouble(a[0]).raw());
    });
    m_vezes = std::make_unique<FuncaoNumeros>(d, QStringLiteral("dinheiro_vezes"), 2, [](const double* a) {
        return double((Currency::fromDbDouble(a[0]) * a[1]).raw());
    });
}

DinheiroSql::~DinheiroSql() = default;

QString DinheiroSql::deNumero(const QString& expr) const
{
    // a missing number counts 0, as the function on the files reads it
    return m_servidor ? deNumeroNoServidor(QStringLiteral("coalesce(%1, 0)").arg(real(expr)))
                      : inteiroNosFicheiros(m_par->chamada({expr}));
}

QString DinheiroSql::deNumeroNoServidor(const QString& expr)
{
    // round() of a double is the processor's: the nearest, a tie to even
    return dezMilesimasNoServidor(real(expr), QStringLiteral("round(%1)"));
}

QString DinheiroSql::doGuardado(const QString& expr) const
{
    return m_servidor ? doGuardadoNoServidor(expr) : inteiroNosFicheiros(m_meio->chamada({expr}));
}

QString DinheiroSql::doGuardadoNoServidor(const QString& expr)
{
    // A tie is found exactly (what is left of a double past its whole part
    // is exact) and taken away from zero; anything else to the nearest.
    return dezMilesimasNoServidor(
        QStringLiteral("coalesce(%1, 0)").arg(real(expr)),
        QStringLiteral("(case when abs(%1 - trunc(%1)) = 0.5 then trunc(%1) + sign(%1) else round(%1) end)"));
}

QString DinheiroSql::vezes(const QString& valor, const QString& quant) const
{
    if (!m_servidor)
        return m_vezes->chamada({valor, quant});
    // the amount as a number times the quantity, back to money as a product
    // of money is converted
    return deNumeroNoServidor(QStringLiteral("%1 * %2").arg(DinheiroSql::valor(doGuardadoNoServidor(valor)),
                                                          contidoNoServidor(numeroLido(quant))));
}

QString DinheiroSql::numero(const QString& expr) const { return m_servidor ? contidoNoServidor(real(expr)) : real(expr); }

QString DinheiroSql::contidoNoServidor(const QString& x)
{
    // An amount is 0 or between 1e-4 and 1e15: its product with a number
    // held so is as far beyond the range of money, or as near 0, as with
    // the number itself, and the server neither overflows nor underflows.
    return QStringLiteral("(case when %1 = 'NaN' then %1 when %1 > 1e290 then cast(1e290 as double precision) "
                          "when %1 < -1e290 then cast(-1e290 as double precision) "
                          "when %1 > -1e-290 and %1 < 1e-290 then cast(0 as double precision) else %1 end)")
        .arg(x);
}

QString DinheiroSql::valor(const QString& raw)
{
    return QStringLiteral("(%1 / %2)").arg(real(raw), QString::number(Currency::Scale));
}

QString DinheiroSql::real(const QString& expr) { return QStringLiteral("cast(%1 as double precision)").arg(expr); }

QString DinheiroSql::arredonda(const QString& raw, int casas)
{
    // as the program, fewer than no places are none
    qint64 unidade = 1;
    for (int i = std::max(casas, 0); i < 4; ++i)
        unidade *= 10;
    if (unidade == 1)
        return raw;
    // Whole numbers on both engines: the division drops the fraction and the
    // remainder keeps the sign. A half going up past the end of the range
    // stays on the last multiple, as the program keeps it.
    const qint64 ultimo = std::numeric_limits<qint64>::max() / unidade;
    return QStringLiteral("((%1 / %2 + case when (%1 % %2) * 2 >= %2 and %1 / %2 < %3 then 1 "
                          "when (%1 % %2) * 2 <= -%2 and %1 / %2 > -%3 then -1 else 0 end) * %2)")
        .arg(raw, QString::number(unidade), QString::number(ultimo));
}
QString DinheiroSql::menor(const QString& a, const QString& b) const
{
    return QStringLiteral("%1(%2, %3)").arg(m_servidor ? QStringLiteral("least") : QStringLiteral("min"), a, b);
}

QString DinheiroSql::unidadesAcima(const QString& raw) const
{
    return QStringLiteral("((%1 + %2) / %3)").arg(raw).arg(Currency::Scale - 1).arg(Currency::Scale);
}

QString DinheiroSql::exacto(const QString& expr) const
{
    return m_servidor ? QStringLiteral("(%1 collate \"C\")").arg(expr) : QStringLiteral("(%1 collate binary)").arg(expr);
}
