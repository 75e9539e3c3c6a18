/*
 * Builds the one statement behind the list of products that the store room has and the shop lacks.
 * Two stock subqueries, one a warehouse, are joined to the product table, and one rule text serves
 * both as a column and as a filter. The binds are gathered in step with the text, so the two must
 * be changed together.
 */
#include "reports/stock/ListaZero.h"

#include "platform/Sql.h"
#include "stock/Stock.h"

namespace RelStock {

Consulta consultaZero(const SelecaoZero& s)
{
    Consulta c;
    // The rule that prints a product, written twice below (its field and its
    // filter): the family bind goes with each.
    QString regra = QStringLiteral("coalesce(d.stock, 0) <= 0 and coalesce(o.stock, 0) > 0");
    QVariantList familia;
    if (!s.todasFamilias) {
        regra = QStringLiteral("coalesce(p.familia, '') = ? and ") + regra;
        familia << s.familia;
    }
    // The question marks come in this order: the family in the imprime column, the origin stock,
    // the destination stock, the family in the filter.
    c.binds += familia;
    const QString origem = StockProdutos(s.armazemO.trimmed().isEmpty() ? QString() : s.armazemO, c.binds);
    const QString destino = StockProdutos(s.armazemD.trimmed().isEmpty() ? QString() : s.armazemD, c.binds);
    c.binds += familia;
    // the list's order on the table named `t`, or that order reversed
    const auto ordem = [&s](const QString& t, const QString& sentido) {
        // The direction goes on both keys: with the name alone reversed, products of equal name
        // would keep their code order and the first row would not be the list's last.
        const QString codigo = t + QStringLiteral(".codigo") + sentido;
        return s.porNome ? Sql::ordemAlfabetica(t + QStringLiteral(".nome")) + sentido + QStringLiteral(", ") + codigo
                         : codigo;
    };
    // With O = 3 and D = 0 a product gets imprime 1; with O = 0 it is left out, unless it is the
    // last one. That last one is sought in the whole product table, without the family test.
    c.sql = QStringLiteral("select p.codigo as codigo, coalesce(p.nome, '') as nome, "
                           "coalesce(o.stock, 0) as origem, coalesce(d.stock, 0) as destino, "
                           "case when %1 then 1 else 0 end as imprime from produto p "
                           "left join (%2) o on o.produto = p.codigo left join (%3) d on d.produto = p.codigo "
                           "where (%1) or p.codigo = (select u.codigo from produto u order by %4 limit 1) "
                           "order by %5")
                .arg(regra, origem, destino, ordem(QStringLiteral("u"), QStringLiteral(" desc")),
                     ordem(QStringLiteral("p"), QString()));
    return c;
}

}
