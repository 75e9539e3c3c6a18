/*
 * Looks up single reference rows by code for the movement windows. The functions share one
 * pattern: run a select with the code bound, return nullopt when no row comes back, else copy the
 * columns by position, so a select list and the values read below it must change together.
 */
#include "movements/Consultas.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <QSqlQuery>

namespace Movimentos {

// A placeholder cannot stand for a table name, so `tabela` goes into the statement text through
// Sql::nomeVerificado.
std::optional<Parceiro> ProcuraParceiro(const QString& tabela, const QString& codigo)
{
    QSqlQuery q = db().exec(QStringLiteral("select CODIGO, NOME, Cond_Pagam from %1 where CODIGO = ?")
                                .arg(Sql::nomeVerificado(tabela)),
                            {codigo});
    if (!db().next(q))
        return std::nullopt;
    return Parceiro{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()};
}

std::optional<TipoMovimento> ProcuraTipo(const QString& codigo)
{
    QSqlQuery q = db().exec(QStringLiteral("select codigo, descricao, Modulo, afecta_cli, afecta_for, afecta_stk "
                                           "from tipo_mov where codigo = ?"),
                            {codigo});
    if (!db().next(q))
        return std::nullopt;
    return TipoMovimento{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toString(), q.value(5).toString()};
}

std::optional<CodigoIva> ProcuraIva(const QString& codigo)
{
    QSqlQuery q = db().exec(
        QStringLiteral("select CODIGO, DESCRICAO, tipo_compvend, taxa from tabela_iva where CODIGO = ?"), {codigo});
    if (!db().next(q))
        return std::nullopt;
    // `tipo_compvend` stays a QVariant, so a null remains distinct from an empty text.
    return CodigoIva{q.value(0).toString(), q.value(1).toString(), q.value(2), Currency::fromDb(q.value(3))};
}

std::optional<QString> ProcuraArmazem(const QString& codigo)
{
    QSqlQuery q = db().exec(QStringLiteral("select DESCRICAO from armazem where CODIGO = ?"), {codigo});
    if (!db().next(q))
        return std::nullopt;
    // An existing warehouse with an empty description gives an empty string, not nullopt.
    return q.value(0).toString();
}

}
