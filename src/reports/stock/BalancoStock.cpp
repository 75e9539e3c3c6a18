/*
 * Prepares the data of the trial balance: the query for the products, the four figures of each and
 * the price that values them. SomasBalanco does all its reading in the constructor and adds both
 * sources into one hash, so figuras() is a lookup with no further query. The `transabal` table
 * must therefore be up to date before that object is built.
 */
#include "reports/stock/BalancoStock.h"

#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/Stock.h"

#include <QSqlQuery>
#include <QStringList>

namespace RelStock {

Consulta consultaBalanco(const SelecaoBalanco& s)
{
    Consulta c;
    // This condition is there in every case, so the joined text is never empty. Each value is
    // bound as its condition is added, because the question marks are filled by position.
    QStringList onde{QStringLiteral("record > 0")};
    if (!s.todasFamilias) {
        onde << QStringLiteral("familia = ?");
        c.binds << s.familia;
    }
    if (!s.todosProdutos) {
        onde << QStringLiteral("codigo = ?");
        c.binds << s.produto;
    }
    c.sql = QStringLiteral("select codigo, nome, prec_medio, ptab from produto where %1 order by %2")
                .arg(onde.join(QStringLiteral(" and ")),
                     s.porNome ? Sql::ordemAlfabetica(QStringLiteral("nome")) + QStringLiteral(", codigo")
                               : QStringLiteral("codigo"));
    return c;
}

SomasBalanco::SomasBalanco(const SelecaoBalanco& s)
{
    // Stands after the other conditions in both statements, so the warehouse must also be the last
    // value bound.
    const QString armazem = s.todosArmazens ? QString() : QStringLiteral(" and armazem = ?");
    {
        // the quantities rounded one by one, then summed per product and
        // effect code: a period sum and an accumulated one
        QVariantList binds{s.dataIni, s.dataFim, s.dataFim};
        if (!s.todosArmazens)
            binds << s.armazem;
        // Rounding comes before the sum: two lines of 0.00004 give 0, where rounding their sum
        // would give 0.0001.
        const QString q4 = Sql::arredonda(QStringLiteral("quant"), 4);
        QSqlQuery q = db().exec(
            QStringLiteral("select produto, afecta, "
                           "sum(case when data >= ? and data <= ? then %1 else 0 end), sum(%1) "
                           "from movpro where data <= ? and data <> '' and quant is not null%2 "
                           "group by produto, afecta")
                .arg(q4, armazem),
            binds);
        while (db().next(q)) {
            const EfeitoStock e = EfeitoStockDe(q.value(1).toString());
            if (e.lado == EfeitoStock::Lado::Nenhum)
                continue;
            // Codes that differ only in letter case share one entry, created on first use;
            // figuras() folds the case the same way.
            FigurasBalanco& f = m_figuras[q.value(0).toString().toUpper()];
            const int lado = e.lado == EfeitoStock::Lado::Entradas ? 0 : 1;
            // Index 0 or 1 takes the period sum, 2 or 3 the accumulated one: an exit of 5 dated
            // before the start adds 0 to f[1] and 5 to f[3].
            f.f[lado] += Currency::fromDouble(e.sinal * q.value(2).toDouble());
            f.f[2 + lado] += Currency::fromDouble(e.sinal * q.value(3).toDouble());
        }
    }
    QVariantList binds;
    if (!s.todosArmazens)
        binds << s.armazem;
    QSqlQuery q = db().exec(QStringLiteral("select produto, sum(coalesce(PQuantE, 0)), sum(coalesce(PQuantS, 0)), "
                                           "sum(coalesce(AQuantE, 0)), sum(coalesce(AQuantS, 0)) "
                                           "from %1 where 1 = 1%2 group by produto")
                                .arg(Sql::nome(QStringLiteral("transabal")), armazem),
                            binds);
    while (db().next(q)) {
        FigurasBalanco& f = m_figuras[q.value(0).toString().toUpper()];
        for (int i = 0; i < 4; ++i)
            f.f[i] += Currency::fromDouble(q.value(1 + i).toDouble());
    }
}

FigurasBalanco SomasBalanco::figuras(const QString& produto) const { return m_figuras.value(produto.toUpper()); }

Currency precoBalanco(const SelecaoBalanco& s, Currency factor, const QVariant& ptab, const QVariant& precMedio)
{
    // With a price of 1, quantities go through the same multiplication as values.
    if (!s.valores)
        return Currency::fromInt(1);
    // A table price of 10 with a factor of 1.1 gives 11.
    if (s.precoTabela)
        return Currency::fromDb(ptab) * factor.toDouble();
    return Currency::fromDb(precMedio);
}

}
