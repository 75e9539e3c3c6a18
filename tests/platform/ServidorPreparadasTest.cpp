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
    // A stock row's move by its key, run `de` to `ate` (its product's code
    // the run's number) each in a posting of its own; and the table grown
    // by 20,000 rows meanwhile (the codes 1 to 20,000), its figures not
    // taken again.
    const QString movimento = "update proacu set qea = qea + ? where produto = ? and armazem = ?";
    static QString codigo(int i) { return QString::number(i).rightJustified(15, QLatin1Char('0')); }
    void movimenta(int de, int ate) const
    {
        for (int i = de; i < ate; ++i) {
            Transaction t;
            db().exec(movimento, {1, codigo(i), "001"});
            t.commit();
        }
    }
    static void cresce()
    {
        db().exec("insert into proacu (produto, armazem, qea) select lpad(g::text, 15, '0'), '001', 0 "
                  "from generate_series(1, 20000) g");
    }
    // The statement's text as the server keeps it.
    static QString marcado(QString sql)
    {
        for (int n = 1; sql.contains('?'); ++n)
            sql.replace(sql.indexOf('?'), 1, "$" + QString::number(n));
        return sql;
    }
    // A statement's plan, and its nodes (what each reads, and by which
    // index), without the estimates and the conditions.
    static QStringList plano(const QString& sql)
    {
        QStringList linhas;
        QSqlQuery q = db().exec("explain " + sql);
        while (q.next())
            linhas << q.value(0).toString();
        return linhas;
    }
    static QStringList nos(const QStringList& plano)
    {
        QStringList nos;
        for (qsizetype i = 0; i < plano.size(); ++i) {
            QString l = plano.at(i).trimmed();
            if (l.startsWith("->"))
                l = l.mid(2).trimmed();
            else if (i > 0)
                continue;
            nos << l.left(l.indexOf("  (cost="));
        }
        return nos;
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
            if (tx) {
                EXPECT_NO_THROW(tx->commit()) << c.sql;
            }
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
        if (tx) {
            EXPECT_NO_THROW(tx->commit());
        }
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
// table that has grown since the statement's first runs (read before the
// statement is prepared afresh).
TEST_F(ServidorPreparadas, AKeptStatementRunsWithThePlanMadeForItsValues)
{
    db().exec("create temp table prova_tipos (tipo varchar(2), n integer)");
    db().exec("create index prova_tipos_t on prova_tipos (tipo)");
    db().exec("insert into prova_tipos select 'FR', g from generate_series(1, 30000) g");
    db().exec("insert into prova_tipos select 'NC', g from generate_series(1, 10) g");
    db().exec("analyze prova_tipos");
    db().exec("insert into proacu (produto, armazem, qea) values ('X1', '001', 0), ('X2', '001', 0)");
    db().exec("analyze proacu");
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
        {"a table grown since the first runs", movimento,
         [&] {
             movimenta(1, 11);
             cresce();
             movimenta(11, 21);
         },
         {1, codigo(7), "001"}, "update proacu set qea = qea + 1 where produto = '" + codigo(7) + "' and armazem = '001'"},
    };
    for (const auto& c : casos) {
        c.antes();
        // the plan of the statement's next run with these values
        const QStringList kept = db().planoServidor(c.sql, c.valores);
        EXPECT_EQ(nos(kept), nos(plano(c.escrita))) << c.caso << "\n" << kept.join('\n').toStdString();
        EXPECT_FALSE(kept.join('\n').contains("Seq Scan")) << c.caso << "\n" << kept.join('\n').toStdString();
        // planned for these values: its conditions name no placeholder
        EXPECT_FALSE(kept.join('\n').contains("$1")) << c.caso << "\n" << kept.join('\n').toStdString();
    }
    // the rows moved once they were there
    EXPECT_EQ(db().scalar("select count(*) from proacu where qea = 1").toInt(), 10);
}

// A statement that looks a row up by its key keeps the plan the server made
// for no value and runs with it, planned no more: one over a table of many
// rows, and one first met over a table of two which has grown by the time
// it is prepared afresh.
TEST_F(ServidorPreparadas, AStatementReadingARowByItsKeyRunsWithThePlanKept)
{
    db().exec("insert into proacu (produto, armazem, qea) values ('X1', '001', 0), ('X2', '001', 0)");
    db().exec("analyze proacu");
    const QString le = "select qea from proacu where produto = ? and armazem = ?";
    const struct {
        const char* caso;
        QString sql;
        std::function<void()> corridas;
        QVariantList valores;
    } casos[] = {
        {"a table grown before the statement is prepared afresh", movimento,
         [&] {
             movimenta(1, 11);
             cresce();
             movimenta(11, 45);
         },
         {1, codigo(7), "001"}},
        {"a table of many rows", le,
         [&] {
             for (int i = 101; i <= 112; ++i)
                 EXPECT_EQ(db().scalar(le, {codigo(i), "001"}).toInt(), 0);
         },
         {codigo(103), "001"}},
    };
    for (const auto& c : casos) {
        c.corridas();
        const QStringList kept = db().planoServidor(c.sql, c.valores);
        // made for no value: its conditions name the statement's values
        EXPECT_TRUE(kept.join('\n').contains("$2")) << c.caso << "\n" << kept.join('\n').toStdString();
        EXPECT_TRUE(kept.join('\n').contains("Index Scan")) << c.caso << "\n" << kept.join('\n').toStdString();
        // and the server ran the statement with it (the one prepared
        // afresh, the old one maybe not let go yet)
        EXPECT_GE(db().scalar("select max(generic_plans) from pg_prepared_statements where statement = ?",
                              {marcado(c.sql)})
                      .toInt(),
                  3)
            << c.caso;
    }
    EXPECT_EQ(db().scalar("select count(*) from proacu where qea = 1").toInt(), 34);
}

// A page read in the key's order under its limit keeps its plan whatever
// rows the server expects of it (500 here, above what the estimate alone
// lets through).
TEST_F(ServidorPreparadas, APageUnderItsLimitKeepsItsPlan)
{
    db().exec("create temp table prova_chaves (k varchar(10), n integer)");
    db().exec("create index prova_chaves_k on prova_chaves (k)");
    db().exec("insert into prova_chaves select 'K' || lpad((g / 200)::text, 4, '0'), g from generate_series(0, 39999) g");
    db().exec("analyze prova_chaves");
    const struct {
        const char* caso;
        QString sql;
        QVariantList valores;
        int linhas;
    } casos[] = {
        {"a page in the key's order", "select k, n from prova_chaves where k > ? order by k limit 500", {"K0100"}, 500},
    };
    for (const auto& c : casos) {
        for (int i = 0; i < 8; ++i) {
            QSqlQuery q = db().exec(c.sql, c.valores);
            int linhas = 0;
            while (db().next(q))
                ++linhas;
            EXPECT_EQ(linhas, c.linhas) << c.caso;
        }
        const QStringList kept = db().planoServidor(c.sql, c.valores);
        // made for no value and run with it
        EXPECT_TRUE(kept.join('\n').contains("$1")) << c.caso << "\n" << kept.join('\n').toStdString();
        EXPECT_TRUE(kept.join('\n').contains("Index")) << c.caso << "\n" << kept.join('\n').toStdString();
        EXPECT_GE(db().scalar("select max(generic_plans) from pg_prepared_statements where statement = ?",
                              {marcado(c.sql)})
                      .toInt(),
                  3)
            << c.caso;
    }
}

// A statement that gives every field of a unique key (the primary key, or
// an index that lets no two rows share its fields) a value reads one row at
// most, and keeps its plan however many rows the server expects of it: the
// table's figures were taken when it held only its first hundred rows (the
// rows read), its fields' distinct values set few, and kept since, so the
// server expects as many rows of the values as of no value and runs the
// plan kept once it is given it. One over a field of few values, or over
// part of a key, is planned for its values.
TEST_F(ServidorPreparadas, ALookupByAWholeKeyKeepsItsPlan)
{
    db().exec("create temp table prova_chave (loja varchar(3), numero integer, serie varchar(3), folha integer, "
              "tipo varchar(3), n integer, primary key (loja, numero))");
    db().exec("create unique index prova_chave_folha on prova_chave (serie, folha)");
    db().exec("create index prova_chave_tipo on prova_chave (tipo)");
    for (const char* campo : {"loja", "serie", "tipo"})
        db().exec(QString("alter table prova_chave alter column %1 set (n_distinct = 50)").arg(campo));
    for (const char* campo : {"numero", "folha"})
        db().exec(QString("alter table prova_chave alter column %1 set (n_distinct = 2)").arg(campo));
    db().exec("insert into prova_chave select 'L' || (g % 50), -1 - g / 50, 'S' || (g % 50), -1 - g / 50, "
              "'U' || (g % 50), -1 - g from generate_series(0, 99) g");
    db().exec("analyze prova_chave");
    db().exec("insert into prova_chave select 'L' || lpad((g % 100)::text, 2, '0'), g / 100, 'S' || (g % 90), g / 90, "
              "'T' || (g % 100), g from generate_series(0, 39999) g");
    const struct {
        const char* caso;
        QString sql;
        QVariantList valores;
        int resposta;
        bool guardada;
    } casos[] = {
        {"a primary key of two fields", "select n from prova_chave where loja = ? and numero = ?", {"L7", -1}, -8, true},
        {"a unique index of two fields", "select n from prova_chave where folha = ? and serie = ?", {-1, "S7"}, -8, true},
        {"a field of few values over an index", "select count(*) from prova_chave where tipo = ?", {"U7"}, 2, false},
        {"part of a key of two fields", "select count(*) from prova_chave where loja = ?", {"L7"}, 2, false},
    };
    for (const auto& c : casos) {
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(db().scalar(c.sql, c.valores).toInt(), c.resposta) << c.caso;
        const QString kept = db().planoServidor(c.sql, c.valores).join('\n');
        // made for no value (its conditions name the statement's values)
        // and run with it, or made for these values
        EXPECT_EQ(kept.contains("$1"), c.guardada) << c.caso << "\n" << kept.toStdString();
        EXPECT_TRUE(kept.contains("Index")) << c.caso << "\n" << kept.toStdString();
        EXPECT_EQ(db().scalar("select coalesce(max(generic_plans), 0) from pg_prepared_statements where statement = ?",
                              {marcado(c.sql)})
                          .toInt()
                      >= 3,
                  c.guardada)
            << c.caso;
    }
}

// A statement whose plan reads every table by a whole unique key (or none:
// an insert) reads as little however its tables grow: prepared once and run
// by its plan from then on, where one over part of a key is prepared afresh
// and judged again after 32 runs, then 64.
TEST_F(ServidorPreparadas, AStatementReadingByWholeKeysAloneIsPreparedOnce)
{
    cresce();
    db().exec("analyze proacu");
    const QString chave = "select qea from proacu where produto = ? and armazem = ?";
    const QString insere = "insert into proacu (produto, armazem, qea) values (?, ?, ?) "
                           "on conflict (produto, armazem) do update set qea = proacu.qea + excluded.qea";
    const QString parte = "select count(*) from proacu where produto = ?";
    for (int i = 1; i <= 100; ++i) {
        EXPECT_EQ(db().scalar(chave, {codigo(i), "001"}).toInt(), 0);
        EXPECT_EQ(db().scalar(parte, {codigo(i)}).toInt(), 1);
        Transaction t;
        db().exec(insere, {codigo(i % 3), "002", 1});
        t.commit();
    }
    const auto corridas = [](const QString& sql) {
        return db().scalar("select coalesce(max(generic_plans + custom_plans), 0) from pg_prepared_statements "
                           "where statement = ?",
                           {marcado(sql)})
            .toInt();
    };
    EXPECT_GE(corridas(chave), 100);
    EXPECT_GE(corridas(insere), 100);
    // prepared afresh after its 32nd run and its 96th: its last few runs
    EXPECT_LT(corridas(parte), 10);
    EXPECT_EQ(db().scalar("select sum(qea) from proacu where armazem = '002'").toInt(), 100);
}
