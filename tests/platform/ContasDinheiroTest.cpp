// The program's money arithmetic inside a statement gives, row by row and
// summed, what Currency gives, to the last digit, on either engine: halves
// of a ten-thousandth in the stored amounts (away from zero) and in the
// products (to the even neighbour), negative values, missing ones.
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/FuncaoSql.h"
#include "support/Fixtures.h"

#include <QRandomGenerator>
#include <QSqlQuery>

namespace {
struct Linha {
    QVariant punit, quant;
};

QList<Linha> linhas()
{
    const QVariant nada;
    QList<Linha> l = {
        {0.00005, 1.0},   {-0.00005, 1.0},  {0.00015, 0.5},  {0.00025, -1.0}, {0.0001, 2.5},
        {0.0003, 0.5},    {0.0001, 0.5},    {-0.0001, 0.5},  {1.00005, 3.0},  {19.99, 0.3333333},
        {123456.78905, 7.0}, {29.99, -1.0}, {0.0, 5.0},      {nada, 2.0},     {7.0, nada},
        {nada, nada},     {2.675, 1.5},     {1.4999999999999998e-4, 1.0},     {-2.5e-5, 3.0},
    };
    // prices of five decimal places (a half at the fifth) and quantities
    // whole, halved, in thirds and negative
    QRandomGenerator g(20251214);
    for (int i = 0; i < 1500; ++i) {
        const double punit = double(qint64(g.bounded(2000000000)) - 1000000000) / 100000.0;
        const double quants[] = {double(g.bounded(20)) - 5, (double(g.bounded(40)) - 10) / 2.0,
                                 (double(g.bounded(30)) - 10) / 3.0, double(g.bounded(1000000)) / 1000000.0};
        l.append({punit, quants[i % 4]});
    }
    return l;
}
}

class ContasDinheiroTest : public DbTest {};

TEST_F(ContasDinheiroTest, EachRowAndTheSumAreCurrencysOwnFigures)
{
    const QList<Linha> l = linhas();
    QList<QVariantList> colunas(3);
    for (int i = 0; i < l.size(); ++i)
        colunas[0] << i, colunas[1] << l[i].punit, colunas[2] << l[i].quant;
    {
        Transaction tx;
        db().execLote("insert into movpro (destnumero, punit, quant) values (?, ?, ?)", colunas);
        tx.commit();
    }
    const ContasDinheiro contas(db());
    const QString vezes = contas.vezes("punit", "quant");
    QSqlQuery q = db().exec(QStringLiteral("select destnumero, %1, %2, %3, %4 from movpro order by destnumero")
                                .arg(contas.lido("punit"), vezes, contas.guardado(vezes),
                                     contas.guardado(contas.lido("punit") + " - " + vezes)));
    int n = 0;
    qint64 soma = 0;
    while (db().next(q)) {
        const Linha& e = l[q.value(0).toInt()];
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(e.punit.toString(), e.quant.toString()).toStdString());
        const Currency preco = Currency::fromDb(e.punit);
        const Currency linha = preco * (e.quant.isNull() ? 0.0 : e.quant.toDouble());
        EXPECT_EQ(q.value(1).toLongLong(), preco.raw());
        EXPECT_EQ(q.value(2).toLongLong(), linha.raw());
        EXPECT_EQ(q.value(3).toDouble(), linha.toDouble());
        EXPECT_EQ(q.value(4).toDouble(), (preco - linha).toDouble());
        soma += linha.raw();
        ++n;
    }
    EXPECT_EQ(n, l.size());
    const QVariant total = db().scalar(QStringLiteral("select %1 from movpro")
                                           .arg(contas.guardado(QStringLiteral("sum(%1)").arg(vezes))));
    EXPECT_EQ(total.toDouble(), Currency::fromRaw(soma).toDouble());
}
