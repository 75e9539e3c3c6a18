#include "platform/FuncaoSql.h"

#include "platform/Db.h"
#include "platform/Sql.h"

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
}

FuncaoNumero::FuncaoNumero(Db& d, const QString& nome, std::function<double(double)> f,
                           std::optional<DivisaoArredondada> noServidor)
    : m_db(d), m_servidor(d.servidor()), m_nome(nome.toUtf8()), m_f(std::move(f))
{
    if (m_servidor) {
        if (!noServidor)
            throw Erro(ErrNo::ProblemaBaseDados, QStringLiteral("função %1 não instalada").arg(nome));
        // The same steps in the same floating-point arithmetic: the quotient
        // to ten-thousandths with halves to even (round of a double), then
        // the decimal number rounded with halves away from zero. Made in the
        // open transaction, it goes with it.
        m_db.exec(QStringLiteral("create or replace function main.%1(x double precision) returns double precision "
                                 "language sql immutable as $f$ select cast(round(cast(round(x / %2 * 10000) as numeric) "
                                 "/ 10000, %3) as double precision) $f$")
                      .arg(Sql::nome(nome), QString::number(noServidor->divisor, 'g', 17))
                      .arg(noServidor->casas));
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
    if (m_servidor) {
        try {
            m_db.exec(QStringLiteral("drop function if exists main.%1(double precision)")
                          .arg(Sql::nome(QString::fromUtf8(m_nome))));
        } catch (const Erro&) {
            // gone with the transaction that made it
        }
        return;
    }
    if (sqlite3* bd = ligacao(m_db))
        sqlite3_create_function(bd, m_nome.constData(), 1, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr);
}
