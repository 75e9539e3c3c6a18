/*
 * Builds the product search queries and reads a product's stock in each warehouse. Both searches
 * take their columns from colunas(), so their results have the same layout. Typed texts are bound,
 * not written into the SQL, and the binds follow the order of the conditions.
 */
#include "products/PesquisaProdutos.h"
#include "common/Formatos.h"

#include "common/PadraoLike.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <QSqlQuery>

namespace Produtos {

namespace {
// The service flag as the list shows it and the service box matches it.
QString servicoLetra()
{
    // A null flag counts as 0 and shows as N.
    return QStringLiteral("(case when coalesce(SERVICO, 0) <> 0 then 'S' else 'N' end)");
}

QString colunas()
{
    return QStringLiteral("Codigo, NOME, FAMILIA, SITUACAO, %1 as SERVICO, FORNEC_EXT").arg(servicoLetra());
}
}

ConsultaPesquisa PesquisaFiltrada(const FiltrosPesquisa& f)
{
    ConsultaPesquisa c;
    // The fixed condition lets each filter simply add " and ...". PesquisaTodos does not have it,
    // so rows with a null or non-positive record appear only there.
    c.sql = QStringLiteral("select %1 from produto where record > 0").arg(colunas());
    const std::pair<QString, QString> filtros[] = {
        {QStringLiteral("NOME"), f.nome},
        {QStringLiteral("FAMILIA"), f.familia},
        {QStringLiteral("SITUACAO"), f.situacao},
        {servicoLetra(), f.servico},
        {QStringLiteral("FORNEC_EXT"), f.fornecedor},
    };
    for (const auto& [campo, texto] : filtros) {
        const QString t = texto.trimmed();
        // A blank box adds no condition; matching "%%" instead would drop the rows whose field is
        // null.
        if (t.isEmpty())
            continue;
        c.sql += QStringLiteral(" and ") + Sql::semelhante(campo);
        c.binds << QLatin1Char('%') + EscapaLike(t) + QLatin1Char('%');
    }
    // Codigo settles the order of products with equal names.
    c.ordem = QStringLiteral("order by %1, Codigo").arg(Sql::ordemAlfabetica(QStringLiteral("NOME")));
    return c;
}

ConsultaPesquisa PesquisaTodos()
{
    return {QStringLiteral("select %1 from produto").arg(colunas()), {}, QStringLiteral("order by Codigo")};
}

// one row is enough to answer: no codes shipped
bool SemProdutos() { return db().scalar(QStringLiteral("select exists (select 1 from produto)")).toInt() == 0; }

QList<LinhaExistencia> Existencias(const QString& codigo, Currency pmc)
{
    QList<LinhaExistencia> out;
    // The left join keeps stock rows whose warehouse is not in armazem; their name comes back null
    // and is shown as a blank.
    QSqlQuery q = db().exec(QStringLiteral("select a.armazem, w.DESCRICAO, a.qea, a.qsa from proacu a "
                                           "left join armazem w on w.CODIGO = a.armazem "
                                           "where a.produto = ? order by a.armazem"),
                            {codigo});
    while (db().next(q)) {
        LinhaExistencia l;
        l.armazem = q.value(0).toString();
        l.designacao = q.value(1).isNull() ? QStringLiteral(" ") : q.value(1).toString();
        l.qea = q.value(2).toDouble();
        l.qsa = q.value(3).toDouble();
        // With qea 10, qsa 4 and pmc 2.5, the stock is 6 and its value 15. Neither is rounded or
        // held at zero, so more out than in gives negative figures.
        l.existencia = l.qea - l.qsa;
        l.valor = l.existencia * pmc.toDouble();
        out.append(l);
    }
    return out;
}

QString FormataQuantStock(double q) { return FiguraGrelha(q, 14, false); }

QString FormataExistencia(double q) { return FiguraGrelha(q, 6, false); }

}
