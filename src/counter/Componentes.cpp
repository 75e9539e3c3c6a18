#include "counter/Componentes.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <QSqlQuery>

namespace {
// Codes one statement looks up at most. Its list of codes is made up to the
// next power of two with codes that find nothing: a sale's codes come in a
// handful of statement texts, each kept compiled (on the server prepared,
// with its plan), where a text for each number of codes would make and
// judge one for every size of sale.
constexpr qsizetype PorLeitura = 32;

qsizetype lugares(qsizetype n)
{
    qsizetype p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// The statement of `n` codes: a list of the codes, each with its place and
// the limit of its range, joined to `composicao` through the index on
// `produtobase`, so that each code reads its own few rows (no statement of
// codes joined by "or", which the engines read the whole table for).
QString leitura(qsizetype n)
{
    QStringList linhas;
    for (qsizetype i = 0; i < n; ++i)
        linhas << QStringLiteral("(%1, ?, ?)").arg(i);
    return QStringLiteral("with pedidos(entrada, codigo, limite) as (values %1) "
                          "select p.entrada, c.produtoref, c.quantref from pedidos p %2 order by p.entrada, c.%3")
        .arg(linhas.join(QStringLiteral(", ")),
             Sql::juntaPeloIndice(Sql::nome(QStringLiteral("composicao")), QStringLiteral("c"),
                                  Sql::trimmedIgual(QStringLiteral("c.produtobase"), QStringLiteral("p.codigo"),
                                                    QStringLiteral("p.limite"))),
             Sql::idLinha());
}

// The rows of `codigos` (trimmed, distinct, PorLeitura at most) into `out`.
void le(const QStringList& codigos, QHash<QString, QList<Componente>>& out)
{
    const qsizetype n = lugares(codigos.size());
    QVariantList valores;
    valores.reserve(2 * n);
    for (qsizetype i = 0; i < n; ++i) {
        if (i < codigos.size())
            valores << codigos.at(i) << Sql::limiteTrimmed(codigos.at(i));
        else
            valores << QVariant() << QVariant();  // a missing code finds nothing
    }
    QSqlQuery q = db().exec(leitura(n), valores);
    while (db().next(q))
        out[codigos.at(q.value(0).toInt())].append({q.value(1).toString(), q.value(2).toDouble()});
}
}

QList<Componente> ComponentesVenda(const QString& produto)
{
    const QString codigo = produto.trimmed();
    return ComponentesVendas({codigo}).value(codigo);
}

QHash<QString, QList<Componente>> ComponentesVendas(const QStringList& produtos)
{
    QHash<QString, QList<Componente>> out;
    QStringList codigos;
    for (const QString& p : produtos) {
        const QString codigo = p.trimmed();
        if (out.contains(codigo))
            continue;
        out.insert(codigo, {});
        codigos << codigo;
        if (codigos.size() == PorLeitura) {
            le(codigos, out);
            codigos.clear();
        }
    }
    if (!codigos.isEmpty())
        le(codigos, out);
    return out;
}
