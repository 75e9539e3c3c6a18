// The server keeps a statement of values prepared for the connection and
// runs it again with other values: the values stored and read back as when
// they were written into the statement; a statement whose values' types the
// server cannot tell answering as before, inside a posting too, which goes
// on; a work table made again with other fields between two runs; a
// connection made again; only so many kept; each run planned for its
// values. Only on the server.
#include "platform/Currency.h"
#include "platform/Db.h"
#include "support/Fixtures.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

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

// A statement kept prepared runs with the plan made for its values, the
// very plan of the same statement with its values written in: over a column
// of few values, the rare value after many runs of the common one; over a
// table that has grown since the statement's first runs.
TEST_F(ServidorPreparadas, AKeptStatementRunsWithThePlanMadeForItsValues)
{
    db().exec("create temp table prova_tipos (tipo varchar(2), n integer)");
    db().exec("create index prova_tipos_t on prova_tipos (tipo)");
    db().exec("insert into prova_tipos select 'FR', g from generate_series(1, 30000) g");
    db().exec("insert into prova_tipos select 'NC', g from generate_series(1, 10) g");
    db().exec("analyze prova_tipos");
    db().exec("insert into proacu (produto, armazem, qea) values ('X1', '001', 0), ('X2', '001', 0)");
    db().exec("analyze proacu");
    const auto codigo = [](int i) { return QString::number(i).rightJustified(15, QLatin1Char('0')); };
    const struct {
        const char* caso;
        QString sql;
        // the runs before, and the run whose plan is read (its values, and
        // the same written into the statement)
        std::function<void()> antes;
        QVariantList valores;
        QString escrita;
    } casos[] = {
        {"the rare type after the common one", "select count(*) from prova_tipos where tipo = ?",
         [&] {
             for (int i = 0; i < 8; ++i)
                 EXPECT_EQ(db().scalar("select count(*) from prova_tipos where tipo = ?", {"FR"}).toInt(), 30000);
             EXPECT_EQ(db().scalar("select count(*) from prova_tipos where tipo = ?", {"NC"}).toInt(), 10);
         },
         {"NC"}, "select count(*) from prova_tipos where tipo = 'NC'"},
        {"a table grown since the first runs", "update proacu set qea = qea + ? where produto = ? and armazem = ?",
         [&] {
             const auto corre = [&](int de, int ate) {
                 for (int i = de; i < ate; ++i) {
                     Transaction t;
                     db().exec("update proacu set qea = qea + ? where produto = ? and armazem = ?", {1, codigo(i), "001"});
                     t.commit();
                 }
             };
             corre(1, 11);
             db().exec("insert into proacu (produto, armazem, qea) select lpad(g::text, 15, '0'), '001', 0 "
                       "from generate_series(1, 20000) g");
             corre(11, 60);
         },
         {1, codigo(7), "001"}, "update proacu set qea = qea + 1 where produto = '" + codigo(7) + "' and armazem = '001'"},
    };
    // The plan's lines.
    const auto plano = [](const QString& sql) {
        QStringList linhas;
        QSqlQuery q = db().exec("explain " + sql);
        while (q.next())
            linhas << q.value(0).toString();
        return linhas.join('\n');
    };
    for (const auto& c : casos) {
        c.antes();
        int n = 0;
        QString marcado = c.sql;
        while (marcado.contains('?'))
            marcado.replace(marcado.indexOf('?'), 1, "$" + QString::number(++n));
        const QString nome =
            db().scalar("select name from pg_prepared_statements where statement = ?", {marcado}).toString();
        ASSERT_FALSE(nome.isEmpty()) << c.caso;
        QStringList valores;
        for (const QVariant& v : c.valores)
            valores << (v.typeId() == QMetaType::QString ? "'" + v.toString() + "'" : v.toString());
        // the plan of the statement's next run with these values
        const QString kept = plano(QString("execute %1(%2)").arg(nome, valores.join(", ")));
        EXPECT_EQ(kept, plano(c.escrita)) << c.caso;
        EXPECT_FALSE(kept.contains("Seq Scan")) << c.caso << "\n" << kept.toStdString();
    }
    EXPECT_EQ(db().scalar("select count(*) from proacu where qea = 1").toInt(), 49);
}
