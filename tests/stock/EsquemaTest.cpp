/*
 * Checks the rules that the database itself enforces: which indexes and tables exist and where,
 * which defaults a new row gets, and which writes are refused. The tests talk to the tables
 * through db() with plain SQL, and a refused write is expected to surface as Erro.
 */
#include "StockFixture.h"

#include <QSet>

namespace {

// Index names are lowered here, so the names looked up in the result must be written in lower
// case.
QSet<QString> indices(const QString& schema)
{
    QSet<QString> out;
    QSqlQuery q = db().exec(QStringLiteral("select name from %1.sqlite_master where type = 'index'").arg(schema));
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}

TEST_F(DbTest, TablesAndIndexesAreThere)
{
    LUMORA_SO_SQLITE();
    const QSet<QString> idx = indices(QStringLiteral("main"));
    for (const char* nome : {"proacu_p", "proacu_p_a", "pro_c", "pro_n", "composicao_pb", "composicao_pr",
                             "composicao_pb_pr"})
        EXPECT_TRUE(idx.contains(QLatin1String(nome))) << nome;
    // histpmc belongs to the separate whistpmc schema; the second count makes sure that no copy
    // sits in main.
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from whistpmc.sqlite_master where name = 'histpmc'")).toInt(), 1);
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from main.sqlite_master where name = 'histpmc'")).toInt(), 0);
}

TEST_F(DbTest, ANewProductStartsAtZero)
{
    // Only the code is given, so the other columns show their defaults. At 15 characters it is
    // also the longest code accepted; the 16 characters tried below are refused.
    db().exec(QStringLiteral("insert into produto (Codigo) values ('000000000000001')"));
    QSqlQuery q = db().exec(QStringLiteral("select Contador, prec_medio, PTab, pvenda1, COEFCompras1, COMPOSTO, "
                                           "Alerta, record from produto"));
    ASSERT_TRUE(q.next());
    for (int i = 0; i < 7; ++i) {
        // A NULL also converts to 0.0, so the comparison with zero alone would not notice an empty
        // column.
        EXPECT_FALSE(q.value(i).isNull()) << i;
        EXPECT_EQ(q.value(i).toDouble(), 0.0) << i;
    }
    EXPECT_GT(q.value(7).toLongLong(), 0);
    // Ends the open select before the writes that follow.
    q.finish();
    // The counter can never be empty.
    EXPECT_THROW(db().exec(QStringLiteral("update produto set Contador = NULL")), Erro);
    // Codes are unique without regard to case and no wider than 15.
    db().exec(QStringLiteral("insert into produto (Codigo) values ('ab')"));
    EXPECT_THROW(db().exec(QStringLiteral("insert into produto (Codigo) values ('AB')")), Erro);
    EXPECT_THROW(db().exec(QStringLiteral("insert into produto (Codigo) values ('0000000000000001')")), Erro);
    // One row per component of a product.
    db().exec(QStringLiteral("insert into composicao (produtobase, produtoref, quantref) values ('K', 'A', 0.5)"));
    EXPECT_THROW(db().exec(QStringLiteral("insert into composicao (produtobase, produtoref) values ('K', 'a')")), Erro);
}

TEST_F(DbTest, AccumulatorFieldsAreNeverEmpty)
{
    // Gives the key columns alone, so the five totals come from their defaults. The row is needed
    // for the last check too: an update that matches no row breaks no constraint and would not
    // throw.
    db().exec(QStringLiteral("insert into proacu (produto, armazem) values ('P', '001')"));
    QSqlQuery q = db().exec(QStringLiteral("select qea, qsa, vea, vsa, vetab from proacu"));
    ASSERT_TRUE(q.next());
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(q.value(i).isNull()) << i;
    q.finish();
    EXPECT_THROW(db().exec(QStringLiteral("update proacu set qea = NULL")), Erro);
}

}
