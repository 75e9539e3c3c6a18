/*
 * Runs the pickers' queries through two helpers: linhas gathers rows of two columns, code first
 * and name second, and nome looks up one name by a bound code.
 */
#include "envelopes/Escolhas.h"

#include "platform/Db.h"

namespace Envelopes {

namespace {
QList<LinhaEscolha> linhas(const QString& sql)
{
    QList<LinhaEscolha> out;
    Db& d = db();
    QSqlQuery q = d.exec(sql);
    while (d.next(q))
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

// An empty name still counts as found; only an invalid value from the query becomes nullopt.
std::optional<QString> nome(const QString& sql, const QString& codigo)
{
    const QVariant v = db().scalar(sql, {codigo});
    if (!v.isValid())
        return std::nullopt;
    return v.toString();
}
}

QList<LinhaEscolha> ProdutosEnvelope(bool filmes, bool repeticoes)
{
    QString tipo;
    if (filmes)
        tipo = QStringLiteral(" and filmes = -1");
    else if (repeticoes)
        tipo = QStringLiteral(" and repeticoes = -1");
    // The code settles the order between products of the same name, so the list comes out the same
    // on each call.
    return linhas(QStringLiteral("select Codigo, NOME from produto where ENVELOPE = -1") + tipo
                  + QStringLiteral(" order by NOME, Codigo"));
}

QList<LinhaEscolha> KitsEnvelope() { return linhas(QStringLiteral("select Codigo, Descricao from kit order by Codigo")); }

std::optional<QString> ProdutoNaoComposto(const QString& codigo)
{
    return nome(QStringLiteral("select NOME from produto where Codigo = ? and COMPOSTO = 0"), codigo);
}

std::optional<QString> NomeCliente(const QString& codigo)
{
    return nome(QStringLiteral("select Nome from clientes where codigo = ?"), codigo);
}

}
