/*
 * Builds the queries behind a sales listing by product and a VAT map, and answers the questions
 * asked around them. The sales listing and its existence test share one condition, so they agree
 * on which lines count as service or product sales. For the VAT map, taxasMapaIva must run first:
 * its rates become the code list that consultaMapaIva filters on.
 */
#include "reports/stock/VendasPeriodo.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <QStringList>

namespace RelStock {

namespace {
// A line sold to a customer, of the kind chosen (m: movpro, p: produto).
QString condicaoTipo(bool servicos)
{
    // a blank test byte by byte: no case-blind comparison a line
    return QStringLiteral("%1 <> '' and coalesce(p.servico, 0) %2 -1")
        .arg(Sql::comCaixa(QStringLiteral("trim(coalesce(m.cliente, ''))")),
             servicos ? QStringLiteral("=") : QStringLiteral("<>"));
}
}

QString palavraVendasMes(bool servicos)
{
    return servicos ? QStringLiteral("SERVIÇOS") : QStringLiteral("PRODUTOS");
}

Consulta consultaVendasMes(const SelecaoVendasMes& s)
{
    Consulta c;
    // The inner join drops lines whose product is not in produto. condicaoTipo adds no
    // placeholder, so the two dates are the only binds.
    c.sql = QStringLiteral("select m.produto as produto, m.nomep as nomep, coalesce(m.quant, 0) as quant, "
                           "coalesce(m.punit, 0) as punit, coalesce(m.descv, 0) as descv "
                           "from movpro m inner join produto p on m.produto = p.codigo "
                           "where m.data >= ? and m.data <= ? and %1 order by m.produto, m.rowid")
                .arg(condicaoTipo(s.servicos));
    c.binds << s.dataIni << s.dataFim;
    return c;
}

bool haVendasDoTipo(bool servicos)
{
    return db()
        .scalar(QStringLiteral("select exists (select 1 from movpro m inner join produto p on m.produto = p.codigo "
                               "where %1)")
                    .arg(condicaoTipo(servicos)))
        .toBool();
}

QList<TaxaIva> taxasMapaIva(const SelecaoMapaIva& s)
{
    QList<TaxaIva> taxas;
    QSqlQuery q = db().exec(QStringLiteral("select codigo, coalesce(taxa, 0) from tabela_iva "
                                           "where tipo_compvend = ? and zona = ? order by taxa desc, rowid"),
                            {s.compras ? QStringLiteral("C") : QStringLiteral("V"), s.zona});
    while (db().next(q))
        taxas.append({q.value(0).toString(), q.value(1).toDouble()});
    return taxas;
}

Consulta consultaMapaIva(const SelecaoMapaIva& s, const QList<TaxaIva>& taxas)
{
    Consulta c;
    c.binds << s.dataIni << s.dataFim;
    QStringList marcas;
    // One marker and one bind go in together for each rate, after the two dates, so the binds keep
    // the order of the question marks: three rates give "in (?, ?, ?)" and five binds. No rates
    // would leave "in ()".
    for (const TaxaIva& t : taxas) {
        marcas << QStringLiteral("?");
        c.binds << t.codigo;
    }
    // the date orders the lines but is not printed: it is not copied
    c.sql = QStringLiteral("select tipo, numero, ivac, coalesce(quant, 0) as quant, coalesce(%1, 0) as preco, "
                           "coalesce(descv, 0) as descv from movpro where data >= ? and data <= ? and ivac in (%2) "
                           "order by data, tipo, numero, rowid")
                .arg(s.compras ? QStringLiteral("pcusto") : QStringLiteral("punit"), marcas.join(QStringLiteral(", ")));
    return c;
}

}
