// The server keeps a statement of values prepared for the connection and
// runs it again with other values: the values stored and read back as when
// they were written into the statement; a statement whose values' types the
// server cannot tell answering as before, inside a posting too, which goes
// on; a work table made again with other fields between two runs; a
// connection made again; and only so many kept. Only on the server.
#include "platform/Currency.h"
#include "platform/Db.h"
#include "support/Fixtures.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

class ServidorPreparadas : public DbTest {
protected:
    void SetUp() override
    {
        if (!BaseTeste::servidor())
            GTEST_SKIP() << "statements prepared only on the server";
    }
    // The same statement, which the server is not asked to prepare (it does
    // not open with a statement's word): its values written in, as before.
    static QString escrito(const QString& sql) { return "/* escrito */ " + sql; }
    static int preparadas(const QString& sql)
    {
        return db().scalar("select count(*) from pg_prepared_statements where statement = ?", {sql}).toInt();
    }
    // The row's values, each as the query gives it.
    static QVariantList linha(const QString& sql, const QVariantList& binds)
    {
        QSqlQuery q = db().exec(sql, binds);
        QVariantList out;
        if (!q.next())
            return out;
        for (int c = 0; c < q.record().count(); ++c)
            out << q.value(c);
        return out;
    }
};

}

TEST_F(ServidorPreparadas, ValuesAreStoredAndReadBackAsWhenWrittenIntoTheStatement)
{
    db().exec("create temp table prova_valores (k text, n integer, g bigint, r double precision, d numeric(15,4), "
              "t text, c char(8), dt date, b boolean, m numeric(19,4))");
    const QString insere = "insert into prova_valores (k, n, g, r, d, t, c, dt, b, m) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    const struct {
        const char* caso;
        QVariantList valores;
    } casos[] = {
        {"numbers, a quote, a date, true", {7, Q_INT64_C(9000000000), 0.1 + 0.2, 12.3456, QString("d'Ávila"),
                                            QString("AB"), QDate(2024, 2, 29), true, QVariant::fromValue(Currency::fromRaw(123456789))}},
        {"a text with a NUL, a null text, false", {-1, Q_INT64_C(0), 1e-300, -0.5, QString("a") + QChar(0) + "b",
                                                   QString(), QDate(1999, 12, 31), false, QVariant::fromValue(Currency::fromRaw(-5))}},
        {"missing values", {QVariant(QMetaType::fromType<int>()), QVariant(QMetaType::fromType<qlonglong>()),
                            QVariant(QMetaType::fromType<double>()), QVariant(QMetaType::fromType<double>()),
                            QVariant(QMetaType::fromType<QString>()), QVariant(QMetaType::fromType<QString>()),
                            QVariant(QMetaType::fromType<QDate>()), QVariant(QMetaType::fromType<bool>()),
                            QVariant(QMetaType::fromType<Currency>())}},
    };
    int k = 0;
    for (const auto& c : casos) {
        const QString preparada = QString("p%1").arg(k), escrita = QString("e%1").arg(k++);
        db().exec(insere, QVariantList{preparada} + c.valores);
        db().exec(escrito(insere), QVariantList{escrita} + c.valores);
        const QString le = "select n, g, r, d, t, c, dt, b, m from prova_valores where k = ?";
        const QVariantList a = linha(le, {preparada}), b = linha(escrito(le), {escrita});
        ASSERT_EQ(a.size(), 9) << c.caso;
        for (int i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a.at(i), b.at(i)) << c.caso << ", field " << i;
            EXPECT_EQ(a.at(i).metaType(), b.at(i).metaType()) << c.caso << ", field " << i;
        }
    }
    EXPECT_EQ(preparadas("insert into prova_valores (k, n, g, r, d, t, c, dt, b, m) values ($1, $2, $3, $4, $5, $6, "
                         "$7, $8, $9, $10)"),
              1);
    EXPECT_EQ(db().scalar("select count(*) from prova_valores where t = ?", {QString("d'Ávila")}).toInt(), 2);
    EXPECT_EQ(db().execCount("update prova_valores set n = n + ? where n is not null", {1}), 4);
}

TEST_F(ServidorPreparadas, StatementsWhoseValuesTheServerCannotTypeAnswerAsBeforeAndLeaveAPostingWhole)
{
    const struct {
        const char* sql;
        QVariantList valores;
        QVariant esperado;
    } casos[] = {
        {"select ?", {QString("x")}, QString("x")},
        {"select ? is null", {QVariant(QMetaType::fromType<QString>())}, false},
        {"select coalesce(?, ?)", {QVariant(QMetaType::fromType<int>()), QString("b")}, QString("b")},
        {"select case when ? is null then 'n' else 'v' end", {7}, QString("v")},
        {"select cast(? as integer) + 1", {41}, 42},
    };
    db().exec("create temp table prova_lancamento (a integer)");
    // first met inside a posting: a refused preparation must not undo it
    for (bool dentro : {true, false}) {
        for (const auto& c : casos) {
            std::optional<Transaction> tx;
            if (dentro)
                tx.emplace(db(), Transaction::Alcance::Temporarias);
            for (int vez = 0; vez < 2; ++vez)
                EXPECT_EQ(db().scalar(c.sql, c.valores).toString(), c.esperado.toString()) << c.sql << " " << dentro;
            db().exec("insert into prova_lancamento (a) values (?)", {1});
            if (tx)
                EXPECT_NO_THROW(tx->commit()) << c.sql;
        }
    }
    EXPECT_EQ(db().scalar("select count(*) from prova_lancamento").toInt(), 10);
    EXPECT_EQ(preparadas("select cast($1 as integer) + 1"), 1);
    EXPECT_EQ(preparadas("select $1 is null"), 0);
    EXPECT_EQ(preparadas("select case when $1 is null then 'n' else 'v' end"), 0);
}

TEST_F(ServidorPreparadas, AWorkTableMadeAgainWithOtherFieldsBetweenTwoRunsIsReadAsItIsNow)
{
    const QString le = "select * from prova_obra where a = ?";
    for (bool dentro : {false, true}) {
        db().exec("drop table if exists prova_obra");
        db().exec("create temp table prova_obra (a integer)");
        db().exec("insert into prova_obra (a) values (1)");
        EXPECT_EQ(linha(le, {1}), QVariantList{1});
        EXPECT_EQ(linha(le, {1}), QVariantList{1});
        std::optional<Transaction> tx;
        if (dentro)
            tx.emplace(db(), Transaction::Alcance::Temporarias);
        db().exec("drop table prova_obra");
        db().exec("create temp table prova_obra (a integer, b text)");
        db().exec("insert into prova_obra (a, b) values (?, ?)", {1, QString("novo")});
        EXPECT_EQ(linha(le, {1}), (QVariantList{1, QString("novo")})) << dentro;
        if (tx)
            EXPECT_NO_THROW(tx->commit());
        EXPECT_EQ(linha(le, {1}), (QVariantList{1, QString("novo")})) << dentro;
    }

    // A table another station gives another field, which this one cannot
    // know of: outside a posting the statement is prepared again.
    std::unique_ptr<Db> outra = tmp.outraEstacao();
    outra->exec("create table prova_forma (a integer)");
    outra->exec("insert into prova_forma (a) values (1)");
    const QString forma = "select * from prova_forma where a = ?";
    EXPECT_EQ(linha(forma, {1}), QVariantList{1});
    EXPECT_EQ(linha(forma, {1}), QVariantList{1});
    outra->exec("alter table prova_forma add column b integer default 2");
    EXPECT_EQ(linha(forma, {1}), (QVariantList{1, 2}));
    outra->exec("drop table prova_forma");
}

TEST_F(ServidorPreparadas, AConnectionMadeAgainPreparesItsStatementsAfresh)
{
    const QString sql = "select cast(? as integer) * 2";
    EXPECT_EQ(db().scalar(sql, {2}).toInt(), 4);
    EXPECT_EQ(db().scalar(sql, {3}).toInt(), 6);
    std::unique_ptr<Db> outra = tmp.outraEstacao();
    outra->exec("select pg_terminate_backend(?, 10000)", {db().scalar("select pg_backend_pid()")});
    // a read outside a posting runs again on the new connection
    EXPECT_EQ(db().scalar(sql, {5}).toInt(), 10);
    EXPECT_EQ(db().scalar(sql, {6}).toInt(), 12);
    EXPECT_EQ(preparadas("select cast($1 as integer) * 2"), 1);
}

TEST_F(ServidorPreparadas, OnlySoManyStatementsAreKeptTheLeastUsedLetGo)
{
    const QString usada = "select cast(? as integer) - 1";
    for (int i = 0; i < 400; ++i) {
        EXPECT_EQ(db().scalar(QString("select cast(? as integer) + %1").arg(i), {1}).toInt(), i + 1);
        EXPECT_EQ(db().scalar(usada, {i}).toInt(), i - 1);
    }
    EXPECT_LE(db().scalar("select count(*) from pg_prepared_statements").toInt(), 260);
    EXPECT_EQ(preparadas("select cast($1 as integer) - 1"), 1);
    EXPECT_EQ(preparadas("select cast($1 as integer) + 0"), 0);
    EXPECT_EQ(db().scalar("select cast(? as integer) + 0", {1}).toInt(), 1);
}

// A statement first run over a table of a few rows, its figures taken then
// (the server planning it for good to read the table whole), reads it by
// its index once the table has grown and the statement has run on.
TEST_F(ServidorPreparadas, AStatementFirstRunOverASmallTableReadsItByItsIndexOnceItHasGrown)
{
    db().exec("insert into proacu (produto, armazem, qea) values ('X1', '001', 0), ('X2', '001', 0)");
    db().exec("analyze proacu");
    const QString move = "update proacu set qea = qea + ? where produto = ? and armazem = ?";
    const auto corre = [&](int vezes) {
        for (int i = 0; i < vezes; ++i) {
            Transaction t;
            db().exec(move, {1, QString::number(i + 1).rightJustified(15, QLatin1Char('0')), "001"});
            t.commit();
        }
    };
    corre(10);
    db().exec("insert into proacu (produto, armazem, qea) select lpad(g::text, 15, '0'), '001', 0 "
              "from generate_series(1, 20000) g");
    corre(300);
    const QString nome = db().scalar("select name from pg_prepared_statements where statement = ?",
                                     {"update proacu set qea = qea + $1 where produto = $2 and armazem = $3"})
                             .toString();
    ASSERT_FALSE(nome.isEmpty());
    // the plan the next run takes
    db().exec("set plan_cache_mode = force_generic_plan");
    QStringList plano;
    QSqlQuery q = db().exec(QString("explain execute %1(1, '000000000000007', '001')").arg(nome));
    while (q.next())
        plano << q.value(0).toString();
    db().exec("reset plan_cache_mode");
    EXPECT_TRUE(plano.join('\n').contains("Index")) << plano.join('\n').toStdString();
    EXPECT_FALSE(plano.join('\n').contains("Seq Scan")) << plano.join('\n').toStdString();
    EXPECT_EQ(db().scalar("select count(*) from proacu where qea = 1").toInt(), 300);
}
