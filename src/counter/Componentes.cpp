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

std::optional<QHash<QString, QList<Componente>>> ComponentesVendas(const QStringList& produtos)
{
    QHash<QString, QList<Componente>> out;
    QHash<QString, QString> dobrados;  // each code as any engine could find it equal
    QStringList condicoes;
    QVariantList valores;
    for (const QString& p : produtos) {
        const QString codigo = p.trimmed();
        if (out.contains(codigo))
            continue;
        const QString dobrado = codigo.normalized(QString::NormalizationForm_KD).toCaseFolded();
        if (dobrados.contains(dobrado))
            return std::nullopt;
        dobrados.insert(dobrado, codigo);
        out.insert(codigo, {});
        condicoes << QLatin1Char('(') + Sql::trimmedIgual(QStringLiteral("produtobase")) + QLatin1Char(')');
        valores << Sql::trimmedIgualValores(codigo);
    }
    if (condicoes.isEmpty())
        return out;
    QSqlQuery q = db().exec(QStringLiteral("select produtobase, produtoref, quantref from composicao where %1 order by %2")
                                .arg(condicoes.join(QStringLiteral(" or ")), Sql::idLinha()),
                            valores);
    while (db().next(q)) {
        auto i = out.find(q.value(0).toString().trimmed());
        if (i == out.end())
            return std::nullopt;
        i->append({q.value(1).toString(), q.value(2).toDouble()});
    }
    return out;
}
