#include "envelopes/Escolhas.h"

#include "platform/Db.h"
#include "platform/Sql.h"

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
    return linhas(QStringLiteral("select Codigo, NOME from produto where ENVELOPE = -1") + tipo
                  + QStringLiteral(" order by ") + Sql::ordemAlfabetica(QStringLiteral("NOME")) + QStringLiteral(", Codigo"));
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

std::optional<ProdutoLinha> ProdutoParaLinha(const QString& codigo)
{
    Db& d = db();
    QSqlQuery q = d.exec(QStringLiteral("select NOME, pvenda1, prec_medio from produto where Codigo = ?"), {codigo});
    if (!d.next(q))
        return std::nullopt;
    return ProdutoLinha{q.value(0).toString(), Currency::fromDb(q.value(1)), Currency::fromDb(q.value(2))};
}

KitLinha KitParaLinha(const QString& codigo)
{
    KitLinha k;
    Db& d = db();
    if (d.scalar(QStringLiteral("select count(*) from kitlin where kit = ?"), {codigo}).toInt() == 0) {
        k.estado = KitLinha::SemComposicao;
        return k;
    }
    QSqlQuery q = d.exec(QStringLiteral("select Descricao, Preco from kit where Codigo = ?"), {codigo});
    if (!d.next(q))
        return k;
    k.estado = KitLinha::Composto;
    k.descricao = q.value(0).toString();
    k.preco = Currency::fromDb(q.value(1));
    return k;
}

}
