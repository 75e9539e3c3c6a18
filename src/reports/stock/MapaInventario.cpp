/*
 * Gathers the figures of the inventory map: a query of product lines with their stock, a check
 * that the range can start, the surcharge factor, and the totals of frames and envelopes not yet
 * invoiced. The product query is only built here and handed back for the caller to run, while the
 * other functions go to the database or the configuration themselves. The two totals share one
 * reader, which expects count, cost and sale value in that order.
 */
#include "reports/stock/MapaInventario.h"

#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/Configura.h"
#include "stock/Stock.h"

#include <QSqlQuery>
#include <QStringList>

namespace RelStock {

Consulta consultaInventario(const SelecaoInventario& s)
{
    Consulta c;
    // Called before the range is bound, because the stock subquery stands ahead of the where
    // clause in the text.
    const QString stock = StockProdutos(s.armazem.trimmed().isEmpty() ? QString() : s.armazem, c.binds);
    QStringList onde{QStringLiteral("p.codigo >= ? and p.codigo <= ?")};
    c.binds << s.proIni << s.proFim;
    if (!s.todasFamilias) {
        onde << QStringLiteral("coalesce(p.familia, '') = ?");
        c.binds << s.familia;
    }
    // The stocks in the products' order: the server then joins them to the
    // products in step as they come, and the first lines go out at once,
    // instead of hashing every code (a case-blind hash, slow) and sorting
    // the whole list before its first line.
    c.sql = QStringLiteral("select p.codigo as codigo, p.nome as nome, coalesce(s.stock, 0) as stock, "
                           "coalesce(p.prec_medio, 0) as prec_medio, coalesce(p.ptab, 0) as ptab "
                           "from produto p left join (%1 order by produto) s on s.produto = p.codigo where %2 "
                           "order by p.codigo")
                .arg(stock, onde.join(QStringLiteral(" and ")));
    return c;
}

bool haProdutosDesde(const QString& proIni)
{
    return db().scalar(QStringLiteral("select exists (select 1 from produto where codigo >= ?)"), {proIni}).toBool();
}

// With p_agrava at 10 the factor is 1 + 10 * 0.01 = 1.1.
Currency factorAgravamento() { return Currency::fromInt(1) + Configura::moeda(QStringLiteral("p_agrava")) * 0.01; }

namespace {
// Reads by position, so a statement passed here must select count, cost and sale value in this
// order; without a row the zeros of Existencia stand.
Existencia existencia(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = db().exec(sql, binds);
    Existencia e;
    if (db().next(q)) {
        e.quantidade = q.value(0).toDouble();
        e.custo = Currency::fromDb(q.value(1));
        e.venda = Currency::fromDb(q.value(2));
    }
    return e;
}
}

Existencia moldurasEmStock(const QString& dataBD)
{
    // A sum over no rows is null in SQL, hence the outer coalesce. A row whose date is missing
    // fails the comparison and is not counted.
    return existencia(QStringLiteral("select count(*), %1, %2 from molduras "
                                     "where facturado = 0 and situacao = 'P' and data <= ?")
                          .arg(Sql::arredonda(QStringLiteral("coalesce(sum(totalcusto), 0)"), 4),
                               Sql::arredonda(QStringLiteral("coalesce(sum(total), 0)"), 4)),
                      {dataBD});
}

Existencia envelopesEmStock(const QString& dataBD)
{
    // The count is of lines, not of envelopes: a line with quant 10 and pmc 0.5 adds 1 to the
    // count and 5 to the cost. A missing quantity or price makes that line's value 0, yet the line
    // still counts.
    return existencia(QStringLiteral("select count(*), %1, %2 from envelopes "
                                     "where facturado = 0 and processado = 'S' and data <= ?")
                          .arg(Sql::arredonda(QStringLiteral("coalesce(sum(coalesce(quant, 0) * coalesce(pmc, 0)), 0)"), 4),
                               Sql::arredonda(QStringLiteral("coalesce(sum(coalesce(quant, 0) * coalesce(punit, 0)), 0)"), 4)),
                      {dataBD});
}

}
