#include "counter/Componentes.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <QSqlQuery>

QList<Componente> ComponentesVenda(const QString& produto)
{
    QList<Componente> out;
    QSqlQuery q = db().exec(QStringLiteral("select produtoref, quantref from composicao where %1 order by %2")
                                .arg(Sql::trimmedIgual(QStringLiteral("produtobase")), Sql::idLinha()),
                            Sql::trimmedIgualValores(produto.trimmed()));
    while (db().next(q))
        out.append({q.value(0).toString(), q.value(1).toDouble()});
    return out;
}
