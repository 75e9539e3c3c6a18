#include "platform/FuncaoSql.h"

#include "platform/Currency.h"
#include "platform/Db.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>

namespace {
sqlite3* ligacao(Db& d)
{
    const QSqlDatabase c = d.handle();
    const QVariant h = c.driver() ? c.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(h.constData());
}

void chama(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        const auto* f = static_cast<const std::function<double(double)>*>(sqlite3_user_data(ctx));
        sqlite3_result_double(ctx, (*f)(sqlite3_value_double(argv[0])));
        break;
    }
    case SQLITE_NULL:
        sqlite3_result_null(ctx);
        break;
    default:
        sqlite3_result_value(ctx, argv[0]);
        break;
    }
}

// A number as a row reader reads it.
double numero(sqlite3_value* v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return double(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return sqlite3_value_double(v);
    case SQLITE_NULL: return 0;
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v))
            .toDouble();
    }
}

void chamaVarios(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    double a[8];
    for (int i = 0; i < argc && i < 8; ++i)
        a[i] = numero(argv[i]);
    const auto* f = static_cast<const std::function<double(const double*)>*>(sqlite3_user_data(ctx));
    sqlite3_result_double(ctx, (*f)(a));
}
}

FuncaoNumero::FuncaoNumero(Db& d, const QString& nome, std::function<double(double)> f,
                           std::optional<DivisaoArredondada> noServidor)
    : m_db(d), m_servidor(d.servidor()), m_nome(nome.toUtf8()), m_f(std::move(f)), m_noServidor(noServidor)
{
    if (m_servidor) {
        // Computed by each statement in place: nothing is made on the server,
        // so nothing is left behind by a posting that fails.
        if (!m_noServidor)
            throw Erro(ErrNo::ProblemaBaseDados, QStringLiteral("função %1 não instalada").arg(nome));
        return;
    }
    sqlite3* bd = ligacao(m_db);
    if (!bd || sqlite3_create_function(bd, m_nome.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &m_f, chama,
                                       nullptr, nullptr)
                   != SQLITE_OK)
        throw Erro(ErrNo::ProblemaBaseDados, QStringLiteral("função %1 não instalada").arg(nome));
}

FuncaoNumero::~FuncaoNumero()
{
    if (m_servidor)
        return;
    if (sqlite3* bd = ligacao(m_db))
        sqlite3_create_function(bd, m_nome.constData(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

QString FuncaoNumero::chamada(const QString& expr) const
{
    if (!m_servidor)
        return QStringLiteral("%1(%2)").arg(QString::fromUtf8(m_nome), expr);
    // The program's steps in the same floating-point arithmetic: the quotient
    // in ten-thousandths to a whole number with halves to even (round of a
    // double), held to the range of money as the program holds it; then, as
    // an exact decimal number, rounded with halves away from zero and read
    // back as a double.
    const QString dezMilesimas =
        QStringLiteral("round(%1 / cast(%2 as double precision) * 10000)")
            .arg(expr, QString::number(m_noServidor->divisor, 'g', 17));
    return QStringLiteral("cast(round(cast(case when %1 = 'NaN' then 0 "
                          "when %1 >= cast(9223372036854775808 as double precision) then 9223372036854775807 "
                          "when %1 <= cast(-9223372036854775808 as double precision) then -9223372036854775807 "
                          "else cast(%1 as bigint) end as numeric) / 10000, %2) as double precision)")
        .arg(dezMilesimas)
        .arg(m_noServidor->casas);
}

bool FuncaoNumeros::disponivel(const Db& d) { return !d.servidor(); }

FuncaoNumeros::FuncaoNumeros(Db& d, const QString& nome, int argumentos, std::function<double(const double*)> f)
    : m_db(d), m_nome(nome.toUtf8()), m_argumentos(argumentos), m_f(std::move(f))
{
    sqlite3* bd = disponivel(d) ? ligacao(m_db) : nullptr;
    if (!bd || argumentos < 1 || argumentos > 8
        || sqlite3_create_function(bd, m_nome.constData(), argumentos, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &m_f,
                                   chamaVarios, nullptr, nullptr)
               != SQLITE_OK)
        throw Erro(ErrNo::ProblemaBaseDados, QStringLiteral("função %1 não instalada").arg(nome));
}

FuncaoNumeros::~FuncaoNumeros()
{
    if (sqlite3* bd = ligacao(m_db))
        sqlite3_create_function(bd, m_nome.constData(), m_argumentos, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}

QString FuncaoNumeros::chamada(const QStringList& args) const
{
    return QStringLiteral("%1(%2)").arg(QString::fromUtf8(m_nome), args.join(QStringLiteral(", ")));
}

namespace {
// The server's double precision, a stored number or a bound one.
QString real(const QString& expr) { return QStringLiteral("cast(%1 as double precision)").arg(expr); }

// A number as the program reads a stored one: a missing value, or one that
// is not a number, counts 0.
QString numeroLido(const QString& expr)
{
    return QStringLiteral("coalesce(nullif(%1, 'NaN'), 0)").arg(real(expr));
}
}

ContasDinheiro::ContasDinheiro(Db& d) : m_servidor(d.servidor())
{
    if (m_servidor)
        return;
    m_lido.emplace(d, QStringLiteral("dinheiro_lido"), 1,
                   [](const double* a) { return double(Currency::fromDbDouble(a[0]).raw()); });
    m_vezes.emplace(d, QStringLiteral("dinheiro_vezes"), 2,
                    [](const double* a) { return double((Currency::fromDbDouble(a[0]) * a[1]).raw()); });
}

ContasDinheiro::~ContasDinheiro() = default;

QString ContasDinheiro::lido(const QString& valor) const
{
    if (m_lido)
        return m_lido->chamada({valor});
    // ten-thousandths to the nearest whole number, halves away from zero:
    // the whole part and the exact fraction left over (round() of the
    // server's double precision takes halves to the even neighbour)
    const QString v = QStringLiteral("(%1 * cast(10000 as double precision))").arg(numeroLido(valor));
    return QStringLiteral("cast(trunc(%1) + case when %1 - trunc(%1) >= cast(0.5 as double precision) then 1 "
                          "when %1 - trunc(%1) <= cast(-0.5 as double precision) then -1 else 0 end as bigint)")
        .arg(v);
}

QString ContasDinheiro::vezes(const QString& valor, const QString& quant) const
{
    if (m_vezes)
        return m_vezes->chamada({valor, quant});
    // the amount as a double, times the quantity, back to ten-thousandths
    // with halves to the even neighbour, as a product of money is rounded
    return QStringLiteral("cast(round(%1 / cast(10000 as double precision) * %2 * cast(10000 as double precision)) "
                          "as bigint)")
        .arg(real(lido(valor)), numeroLido(quant));
}

QString ContasDinheiro::guardado(const QString& dezMilesimas) const
{
    return m_servidor ? QStringLiteral("(%1 / cast(10000 as double precision))").arg(real(dezMilesimas))
                      : QStringLiteral("((%1) / 10000.0)").arg(dezMilesimas);
}
