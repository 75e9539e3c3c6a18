// The kept statements: forgotten when the tables change shape or a statement fails, a work table
// made or dropped forgetting only those naming it (src/platform/db/DbGuardadas).
#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QSqlRecord>
#include <QSqlResult>
#include <sqlite3.h>

// Statements are kept compiled between runs: a kept statement gives the rows
// of the tables as they are after they change shape, after a failed
// statement, with other values bound, and while a run of the same text is
// still being read.
TEST(Db, KeptStatementsFollowTheTablesAndFailures)
{
    TempDb t;
    const QString soma = QStringLiteral("select group_concat(b, ',') from tk where a >= ?");
    db().exec("create table tk (a integer, b text)");
    db().exec("insert into tk (a, b) values (?, ?)", {1, "x"});
    db().exec("insert into tk (a, b) values (?, ?)", {2, "y"});
    EXPECT_EQ(db().scalar(soma, {1}).toString(), "x,y");
    EXPECT_EQ(db().scalar(soma, {2}).toString(), "y");
    // the table made again with its columns the other way round
    db().exec("drop table tk");
    db().exec("create table tk (b text, a integer)");
    db().exec("insert into tk (b, a) values (?, ?)", {"z", 5});
    EXPECT_EQ(db().scalar(soma, {1}).toString(), "z");

    // a failed insert leaves the same text usable, storing what it is given once
    db().exec("create unique index tk_a on tk (a)");
    const QString insere = QStringLiteral("insert into tk (a, b) values (?, ?)");
    EXPECT_THROW(db().exec(insere, {5, "dup"}), Erro);
    db().exec(insere, {6, "w"});
    EXPECT_EQ(db().scalar(soma, {0}).toString(), "z,w");
    // a statement naming a table that is gone fails, and works again once it is back
    db().exec("alter table tk rename to tk2");
    EXPECT_THROW(db().scalar(soma, {0}), Erro);
    db().exec("alter table tk2 rename to tk");
    EXPECT_EQ(db().scalar(soma, {6}).toString(), "w");

    // the same text run in a batch, then alone, then inside its own reading
    db().execLote(insere, {{7, 8}, {"p", "q"}});
    db().exec(insere, {9, "r"});
    const QString linhas = QStringLiteral("select a from tk where a >= ? order by a");
    QStringList lidas;
    QSqlQuery fora = db().exec(linhas, {7});
    while (db().next(fora)) {
        QSqlQuery dentro = db().exec(linhas, {fora.value(0).toInt()});
        QStringList d;
        while (db().next(dentro))
            d << dentro.value(0).toString();
        lidas << fora.value(0).toString() + ":" + d.join(',');
    }
    EXPECT_EQ(lidas, (QStringList{"7:7,8,9", "8:8,9", "9:9"}));

    // a reading left unfinished holds no lock once its rows are forgotten
    {
        QSqlQuery meia = db().exec(linhas, {0});
        ASSERT_TRUE(db().next(meia));
    }
    auto outra = t.outraEstacao();
    EXPECT_NO_THROW(outra->exec("insert into tk (a, b) values (10, 's')"));
    // another station changes the table's shape: the kept statement reads it as it is now
    outra->exec("drop table tk");
    outra->exec("create table tk (c integer, a integer, b text)");
    outra->exec("insert into tk (c, a, b) values (0, 3, 'n')");
    EXPECT_EQ(db().scalar(soma, {0}).toString(), "n");
}

namespace {
// How often the engine's statement behind `q` was run, this run included: more
// than once when it was kept from an earlier one. -1 on the server.
int corridas(const QSqlQuery& q)
{
    const QVariant h = q.result() ? q.result()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3_stmt*") != 0)
        return -1;
    return sqlite3_stmt_status(*static_cast<sqlite3_stmt* const*>(h.constData()), SQLITE_STMTSTATUS_RUN, 0);
}

// The fields and the values of the one row of a listing's copy, without the
// row number the server's copy adds, read the two ways a listing reads.
struct Lida {
    QStringList campos;
    QStringList valores;
    QStringList valoresLinhas;
};
Lida leCopia(const QString& copia)
{
    const QString sql = QStringLiteral("select * from %1").arg(copia);
    Lida l;
    QSqlQuery q = db().exec(sql);
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        l.campos << r.fieldName(i);
    while (db().next(q))
        for (int i = 0; i < r.count(); ++i)
            l.valores << q.value(i).toString();
    QVector<QVariant> v;
    db().leLinhas(sql, {}, v);
    for (const QVariant& x : v)
        l.valoresLinhas << x.toString();
    const QString id = QString(Sql::idCopia()).remove(QLatin1Char('"'));
    if (!l.campos.isEmpty() && l.campos.last() == id) {
        l.campos.removeLast();
        l.valores.removeLast();
        l.valoresLinhas.removeLast();
    }
    return l;
}
}

// A listing's copy is a table of the connection's own, made and dropped for
// each listing. Making, indexing or dropping one forgets only the kept
// statements that name it: the same text read over a copy made again with
// other fields reads those. Any other change of the tables' shape, a work
// table named without its schema, or a failure still forgets every one.
TEST(Db, AWorkTableMadeOrDroppedForgetsOnlyTheStatementsNamingIt)
{
    struct Caso {
        const char* nome;
        QStringList entre;  // run between two readings by the same texts
        bool falha;         // the last of them fails
        QStringList campos;
        QStringList valores;
        int camposPrincipal;   // of the statement over the shop's table
        bool outraGuardada;    // that statement kept through the change
    };
    // the statements of the engine the fixture opened
    const auto copia = [] { return Sql::tabelaTemporaria(QStringLiteral("tt")); };
    const auto apaga = [] { return Sql::apagaTemporaria(QStringLiteral("tt")); };
    const auto cria = [](const char* select) {
        return Sql::copiaTemporaria(QStringLiteral("tt"), QString::fromUtf8(select));
    };
    const auto casos = [&]() -> std::vector<Caso> { return {
        {"the copy made again with other fields", {apaga(), cria("select 'b' as y, 2 as x, 3 as z")}, false,
         {"y", "x", "z"}, {"b", "2", "3"}, 2, true},
        {"an index on the copy",
         {Sql::motor().criaIndice(false, QStringLiteral("temp"), QStringLiteral("tt_x"), QStringLiteral("tt"),
                                     QStringLiteral("x"))},
         false, {"x"}, {"1"}, 2, true},
        {"the copy dropped by its bare name", {QStringLiteral("drop table tt"), cria("select 5 as w, 6 as x")}, false,
         {"w", "x"}, {"5", "6"}, 2, false},
        {"a column added to a table of the shop", {QStringLiteral("alter table tk add column c integer")}, false,
         {"x"}, {"1"}, 3, false},
        {"a table of the shop made", {QStringLiteral("create table tz (c integer)")}, false, {"x"}, {"1"}, 2, false},
        {"the copy made twice: a failure", {cria("select 7 as v")}, true, {"x"}, {"1"}, 2, false},
    }; };
    for (size_t n = 0; n < casos().size(); ++n) {
        TempDb t;
        const Caso c = casos().at(n);
        SCOPED_TRACE(c.nome);
        db().exec("create table tk (a integer, b text)");
        db().exec("insert into tk (a, b) values (?, ?)", {1, "p"});
        db().exec(cria("select 1 as x"));
        const QString principal = QStringLiteral("select * from tk where a >= ?");
        const auto lePrincipal = [&](int& campos) {
            QSqlQuery q = db().exec(principal, {0});
            const int vezes = corridas(q);
            campos = q.record().count();
            while (db().next(q)) {
            }
            return vezes;
        };
        int campos = 0;
        lePrincipal(campos);
        EXPECT_EQ(leCopia(copia()).valores, QStringList{"1"});

        for (qsizetype i = 0; i < c.entre.size(); ++i) {
            if (c.falha && i == c.entre.size() - 1)
                EXPECT_THROW(db().exec(c.entre.at(i)), Erro);
            else
                db().exec(c.entre.at(i));
        }

        const int vezes = lePrincipal(campos);
        EXPECT_EQ(campos, c.camposPrincipal);
        if (!BaseTeste::servidor()) {
            EXPECT_EQ(vezes > 1, c.outraGuardada) << vezes;
        }
        const Lida l = leCopia(copia());
        EXPECT_EQ(l.campos, c.campos);
        EXPECT_EQ(l.valores, c.valores);
        EXPECT_EQ(l.valoresLinhas, c.valores);
        db().exec(apaga());
    }
}
