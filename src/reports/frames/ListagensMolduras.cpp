/*
 * Builds the queries of the frame order listings and holds the rules for their rows. Each query
 * comes back as text, binds and order clause, with the binds in the order of the question marks.
 * pedidoPendente() and passaFiltros() work on values already read, so the printing code applies
 * them row by row.
 */
#include "reports/frames/ListagensMolduras.h"

#include "common/Codigos.h"
#include "stock/Stock.h"

namespace RelMolduras {

ConsultaProdutos consultaLisBag(const QStringList& familias)
{
    const CriterioFamilias c = criterioFamilias(familias, QStringLiteral("p.Familia"));
    QVariantList binds;
    const QString stock = StockProdutos(QStringLiteral("002"), binds);
    // The stock subquery stands before the where clause in the text, so its binds must come before
    // those of the families.
    binds << c.binds;
    // The left joins keep lines whose order number has no order, marked by `existe`, and products
    // without a stock row, which count as 0.
    return {QStringLiteral("select distinct p.Codigo, p.NOME, l.numero, m.numero is not null as existe, m.situacao, "
                           "m.facturado, m.data, m.nomecli, m.telefonecli, coalesce(s.stock, 0) as stock "
                           "from produto p join moldlin l on l.produto = p.Codigo "
                           "left join molduras m on m.numero = l.numero "
                           "left join (%1) s on s.produto = p.Codigo where ")
                    .arg(stock)
                + c.sql,
            binds, QStringLiteral("order by p.Codigo, l.numero")};
}

bool pedidoPendente(bool existe, const QString& situacao, bool facturado, const QString& data, const QString& ate)
{
    if (!existe || situacao == QLatin1String("P") || situacao == QLatin1String("F") || facturado)
        return false;
    const QDate d = LeData(data);
    const QDate limite = LeData(ate);
    // An unreadable date on either side means the order does not count.
    return d.isValid() && limite.isValid() && d <= limite;
}

ConsultaProdutos consultaLisProMold(const QString& produto)
{
    // An order with two lines of the product would come out of the join twice; grouping by every
    // selected field makes it one row.
    return {QStringLiteral("select l.produto, m.situacao, m.numero, m.nomecli, m.telefonecli from moldlin l "
                           "join molduras m on m.numero = l.numero where l.produto = ? and m.situacao in ('A', 'N') "
                           "group by m.numero, l.produto, m.nomecli, m.telefonecli, m.situacao"),
            {produto}, QStringLiteral("order by m.numero")};
}

ConsultaProdutos consultaLisMold(const QString& dataIni, const QString& dataFim)
{
    return {QStringLiteral("select numero, data, dataentrega, dataenc, situacao, facturado, nomecli, telefonecli "
                           "from molduras where data >= ? and data <= ?"),
            {dataIni, dataFim}, QStringLiteral("order by numero")};
}

bool passaFiltros(const FiltrosMolduras& f, const PedidoMoldura& p)
{
    if (!f.todasSituacoes && p.situacao != f.situacao)
        return false;
    if (f.excluiFacturadas && p.facturado)
        return false;
    if (f.soEntregaAte) {
        const QDate entrega = LeData(p.dataEntrega);
        // With this filter on, an order without a readable delivery date is left out.
        if (!entrega.isValid() || !f.entregaAte.isValid() || entrega > f.entregaAte)
            return false;
    }
    // The closing dates are compared as text, which follows the calendar because year, month and
    // day come in that order with fixed widths. Both ends of the range pass.
    if (f.soEncerradas && (!p.encerrada || p.dataEnc < f.encerradaIni || p.dataEnc > f.encerradaFim))
        return false;
    return true;
}

QString clienteComTelefone(const QString& nome, const QString& telefone)
{
    // The cut falls on the telephone first: a name of 50 characters with a 9-digit number makes
    // 61, and loses the closing bracket and the last five digits.
    return (nome + QLatin1Char('(') + telefone.trimmed() + QLatin1Char(')')).left(55);
}

QString dataCurta(const QString& data)
{
    const QDate d = LeData(data);
    return d.isValid() ? d.toString(QStringLiteral("dd-MM-yy")) : QString();
}

int profundidade264(int limitePagina)
{
    // Both bounds are exclusive: a limit of 259 gives 255, while 260 or more, and 50 or less, give
    // 265.
    if (limitePagina > 50 && limitePagina < 260)
        return limitePagina - 4;
    return 265;
}

}
