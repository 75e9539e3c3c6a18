#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/Schema.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlRecord>
#include <QSqlResult>
#include <dlfcn.h>
#include <sqlite3.h>

namespace {
int count(const QString& table)
{
    return db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
}
// A table of 100 rows whose last page the disk spoiled: the rows before it still read.
void sondaDanificada(TempDb& t)
{
    db().exec("create table probe (a TEXT)");
    {
        Transaction tx;
        for (int i = 0; i < 100; ++i)
            db().exec("insert into probe (a) values (?)", {QString(200, QChar('a' + i % 26))});
        tx.commit();
    }
    t.danificaTabela("probe");
}
// A walk over that table, `proxima` giving its next row, must end with the
// engine's failure after the rows before the spoiled page, not as if the
// rows had ended there.
void terminaNaFalha(const std::function<bool()>& proxima)
{
    int lidas = 0;
    try {
        while (proxima())
            ++lidas;
        FAIL() << "stopped after " << lidas << " rows as if there were no more";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ProblemaBaseDados);
        EXPECT_GT(lidas, 0);
    }
}
void addUser(const QString& code)
{
    db().exec("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, ?, ?, ?)",
              {code, "X", "", code});
}
}

TEST(Db, FreshFolderGetsEveryFileAndTable)
{
    LUMORA_SO_SQLITE();
    TempDb t(TempDb::Origem::Criada);
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao})
        EXPECT_TRUE(QFile::exists(t.db().path(f))) << DbFiles::fileName(f).toStdString();
    for (const char* table : {"utilizadores", "History"})
        EXPECT_EQ(count(table), 0) << table;
    // The declared index names are there.
    const QStringList idx = [] {
        QStringList out;
        QSqlQuery q = db().exec("select name from sqlite_master where type='index'");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }();
    EXPECT_TRUE(idx.contains("utilizadores_c"));
    EXPECT_TRUE(idx.contains("utilizadores_m"));
    EXPECT_EQ(db().scalar("PRAGMA journal_mode").toString().toLower(), "delete");
}

TEST(Db, ErrorLogFileIsReadyButNotAttached)
{
    LUMORA_SO_SQLITE();
    TempDb t(TempDb::Origem::Criada);
    const QString erros = t.db().path(DbFile::Erros);
    ASSERT_TRUE(QFile::exists(erros));
    // Written through connections of its own, never inside a posting.
    EXPECT_EQ(db().scalar("select count(*) from pragma_database_list where name = 'dberros'").toInt(), 0);
    QStringList cols;
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "errlog_check");
        c.setDatabaseName(erros);
        ASSERT_TRUE(c.open());
        QSqlQuery q("PRAGMA table_info(ErrorLog)", c);
        while (q.next())
            cols << q.value(1).toString();
    }
    QSqlDatabase::removeDatabase("errlog_check");
    EXPECT_EQ(cols, (QStringList{"ErrNum", "ErrDesc", "datahora", "utilizador"}));

    // A log file that cannot be opened does not keep the program from starting.
    Db::closeMain();
    QFile::remove(erros);
    ASSERT_TRUE(QDir(t.dir()).mkdir("DBErros.db"));
    Db::openMain(t.dir());
    EXPECT_EQ(count("utilizadores"), 0);
}

TEST(Db, ReopeningAddsMissingColumnsAndKeepsRows)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    addUser("01");
    db().exec("create table extra_check (a TEXT)");
    // An older file without a declared column: it is added on the next open.
    db().exec("alter table History rename to History_old");
    db().exec("create table History (record INTEGER PRIMARY KEY AUTOINCREMENT, utilizador TEXT)");
    Db::openMain(t.dir());
    EXPECT_EQ(count("utilizadores"), 1);
    db().exec("insert into History (utilizador, observa, Accao) values ('01', 'x', 'y')");
    EXPECT_EQ(count("History"), 1);
}

TEST(Db, ErrorsMapOntoTheErrorTable)
{
    TempDb t;
    addUser("01");
    try {
        addUser("01");
        FAIL() << "duplicate accepted";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 3022);
    }
    try {
        addUser("001"); // wider than the field
        FAIL() << "too wide accepted";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::CampoPequeno);
    }
    try {
        db().exec("select * from nao_existe");
        FAIL();
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 3376);
    }
    // Codes compare without regard to case.
    db().exec("insert into utilizadores (Codigo) values ('ab')");
    EXPECT_THROW(db().exec("insert into utilizadores (Codigo) values ('AB')"), Erro);
}

TEST(Db, NotADatabaseIsReported)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("wkora7.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    try {
        Db::openMain(dir.path());
        FAIL() << "opened garbage";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 3428);
    }
    EXPECT_FALSE(Db::hasMain());
}

TEST(Db, MissingFolderIsReported)
{
    try {
        Db::openMain("/nonexistent/folder/lumora");
        FAIL();
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::CaminhoNaoEncontrado);
    }
}

TEST(Db, ARowThatCannotBeReadIsReportedNotTakenForTheLastRow)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    sondaDanificada(t);
    QSqlQuery leitura = db().exec("select a from probe");
    terminaNaFalha([&] { return db().next(leitura); });
    // A query read to its end without a failure ends as always.
    QSqlQuery q = db().exec("select Codigo from utilizadores");
    EXPECT_FALSE(db().next(q));
}

TEST(Transaction, RollbackUndoesEverythingAcrossFiles)
{
    TempDb t;
    db().exec("create table whistpmc.h (a TEXT)");
    {
        Transaction tx;
        addUser("01");
        db().exec("insert into whistpmc.h values ('x')");
        // no commit
    }
    EXPECT_EQ(count("utilizadores"), 0);
    EXPECT_EQ(count("whistpmc.h"), 0);
    {
        Transaction tx;
        addUser("02");
        db().exec("insert into whistpmc.h values ('y')");
        tx.commit();
    }
    EXPECT_EQ(count("utilizadores"), 1);
    EXPECT_EQ(count("whistpmc.h"), 1);
}

TEST(Transaction, TheLockIsOnTheMainFileAloneAndASideFileJoinsWhenWritten)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    db().exec("create table whistpmc.h (a TEXT)");
    auto other = t.outraEstacao();
    other->exec("PRAGMA busy_timeout = 50");
    {
        Transaction tx;
        addUser("01");
        // The main file is held: no other posting starts...
        EXPECT_THROW({ Transaction blocked(*other); }, Erro);
        // ...but the side file is not in this posting until it writes there.
        other->exec("insert into whistpmc.h values ('outra')");
        db().exec("insert into whistpmc.h values ('x')");
        EXPECT_THROW(other->exec("insert into whistpmc.h values ('y')"), Erro);
        // A failure after the second file's write: neither file keeps anything of it.
        t.db().setFailureHook([](const QString& sql) { return sql == "COMMIT"; });
        EXPECT_THROW(tx.commit(), Erro);
        t.db().setFailureHook({});
    }
    EXPECT_EQ(t.db().transactionDepth(), 0);
    EXPECT_EQ(count("utilizadores"), 0);
    EXPECT_EQ(count("whistpmc.h"), 1);
    EXPECT_EQ(other->scalar("select a from whistpmc.h").toString(), "outra");
    {
        Transaction tx;
        addUser("02");
        db().exec("insert into whistpmc.h values ('z')");
        tx.commit();
    }
    EXPECT_EQ(other->scalar("select count(*) from utilizadores").toInt(), 1);
    EXPECT_EQ(other->scalar("select count(*) from whistpmc.h").toInt(), 2);
}

TEST(Transaction, NestedGuardIsASavepoint)
{
    TempDb t;
    Transaction outer;
    addUser("01");
    {
        Transaction inner;
        addUser("02");
        EXPECT_EQ(t.db().transactionDepth(), 2);
        // inner rolled back: only its own row goes
    }
    EXPECT_EQ(count("utilizadores"), 1);
    {
        Transaction inner;
        addUser("03");
        inner.commit();
    }
    outer.commit();
    EXPECT_EQ(count("utilizadores"), 2);
    EXPECT_EQ(t.db().transactionDepth(), 0);
}

TEST(Transaction, InjectedFailureLeavesNothing)
{
    TempDb t;
    t.db().setFailureHook([](const QString& sql) { return sql.contains("'FAIL'"); });
    try {
        Transaction tx;
        addUser("01");
        db().exec("insert into utilizadores (Codigo, Login) values ('02', 'FAIL')");
        tx.commit();
        FAIL();
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 3260);
    }
    t.db().setFailureHook({});
    EXPECT_EQ(count("utilizadores"), 0);
}

TEST(Transaction, SecondStationWaitsForTheWriteLock)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    auto other = t.outraEstacao();
    other->exec("PRAGMA busy_timeout = 50");
    Transaction tx;
    addUser("01");
    // The other station cannot start a posting while ours holds the lock.
    EXPECT_THROW({ Transaction blocked(*other); }, Erro);
    tx.commit();
    Transaction ok(*other);
    ok.commit();
}

TEST(Db, AnExclusiveHoldKeepsOtherStationsOutAndThisOneWorking)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    addUser("01");
    db().exec("create table whistpmc.h (a TEXT)");
    auto other = t.outraEstacao();
    other->exec("PRAGMA busy_timeout = 50");
    {
        PosseExclusiva posse;
        EXPECT_TRUE(t.db().exclusivo());
        // the other station can neither read nor write the main file...
        for (const char* sql : {"select count(*) from utilizadores",
                                "insert into utilizadores (Codigo, Login) values ('09', 'x')"}) {
            try {
                other->exec(sql);
                ADD_FAILURE() << sql;
            } catch (const Erro& e) {
                EXPECT_EQ(e.numero(), ErrNo::RegistoBloqueado) << sql;
            }
        }
        EXPECT_THROW({ Transaction blocked(*other); }, Erro);
        // the side files stay shared
        other->exec("insert into whistpmc.h values ('outra')");
        // this station reads and posts as before, in both files
        {
            Transaction tx;
            addUser("02");
            db().exec("insert into whistpmc.h values ('x')");
            tx.commit();
        }
        EXPECT_EQ(count("utilizadores"), 2);
    }
    EXPECT_FALSE(t.db().exclusivo());
    EXPECT_EQ(other->scalar("select count(*) from utilizadores").toInt(), 2);
    other->exec("insert into utilizadores (Codigo, Login) values ('09', 'x')");
    EXPECT_EQ(count("utilizadores"), 3);
}

TEST(Db, AnExclusiveHoldIsRefusedAtOnceWhileAnotherStationHoldsALock)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    auto other = t.outraEstacao();
    // refused at once, not at the end of the engine's wait for a lock (30 s)
    const auto recusa = [&](const char* caso) {
        QElapsedTimer clock;
        clock.start();
        try {
            PosseExclusiva posse;
            ADD_FAILURE() << caso;
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::RegistoBloqueado) << caso;
        }
        EXPECT_LT(clock.elapsed(), 10000) << caso;
        EXPECT_FALSE(t.db().exclusivo()) << caso;
        EXPECT_EQ(t.db().transactionDepth(), 0) << caso;
    };
    {
        Transaction posting(*other);
        other->exec("insert into History (utilizador, observa, Accao) values ('02', 'x', 'y')");
        recusa("a posting");
        posting.commit();
    }
    {
        Transaction leitura(*other, Transaction::Alcance::Temporarias);
        QSqlQuery q = other->exec("select * from History");
        ASSERT_TRUE(other->next(q));
        recusa("a read under way");
    }
    // refused, nothing kept: the other station goes on, and the hold is taken once it is done
    other->exec("insert into History (utilizador, observa, Accao) values ('03', 'x', 'y')");
    EXPECT_EQ(count("History"), 2);
    PosseExclusiva posse;
    EXPECT_TRUE(t.db().exclusivo());
}

TEST(Db, OpensWhileAnotherStationHoldsAPosting)
{
    TempDb t;
    auto other = t.outraEstacao();
    Transaction posting(*other);
    other->exec("insert into History (utilizador, observa, Accao) values ('02', 'x', 'y')");
    // The login after a log-out opens the files again: a file that has every
    // table needs no write lock, so it does not wait for the other station
    // (the wait for a lock is 30 s).
    QElapsedTimer clock;
    clock.start();
    EXPECT_NO_THROW(Db::openMain(t.dir()));
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_EQ(count("History"), 0);
    posting.commit();
    EXPECT_EQ(count("History"), 1);
}

TEST(Db, EngineFailuresOfAPostingMapOntoTheirNumbers)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    db().exec("create table probe (a TEXT NOT NULL)");
    try {
        db().exec("insert into probe (a) values (?)", {QVariant()});
        FAIL() << "null accepted";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ValorObrigatorio);
    }
    // A write while another station holds a posting: the record is locked.
    auto other = t.outraEstacao();
    Transaction posting(*other);
    other->exec("insert into History (observa) values ('x')");
    db().exec("PRAGMA busy_timeout = 50");
    try {
        addUser("01");
        FAIL() << "write went through another station's lock";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::RegistoBloqueado);
    }
    try {
        Transaction tx;
        FAIL() << "second posting started";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::RegistoBloqueado);
    }
    EXPECT_EQ(t.db().transactionDepth(), 0);
}

TEST(Transaction, FailedStepInsideASavepointUndoesOnlyThatStep)
{
    TempDb t;
    addUser("01");
    {
        Transaction outer;
        addUser("02");
        try {
            Transaction inner;
            addUser("03");
            addUser("01"); // duplicate: this step fails
            inner.commit();
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::ChaveDuplicada);
        }
        EXPECT_EQ(t.db().transactionDepth(), 1);
        addUser("04");
        outer.commit();
    }
    EXPECT_EQ(t.db().transactionDepth(), 0);
    QStringList codes;
    QSqlQuery q = db().exec("select Codigo from utilizadores order by Codigo");
    while (q.next())
        codes << q.value(0).toString();
    EXPECT_EQ(codes, (QStringList{"01", "02", "04"}));
}

namespace {
QStringList codigosUtilizadores()
{
    QStringList codes;
    QSqlQuery q = db().exec("select Codigo from utilizadores order by Codigo");
    while (q.next())
        codes << q.value(0).toString();
    return codes;
}
}

TEST(Transaction, APartTakesNoSavepointAndAfterItFailsThePostingCannotBeCommitted)
{
    TempDb t;
    addUser("01");
    QStringList vistas;
    t.db().setFailureHook([&](const QString& sql) {
        vistas << sql;
        return false;
    });
    {
        Transaction outer;
        {
            Transaction parte(Transaction::Dentro::Parte);
            addUser("02");
            EXPECT_EQ(t.db().transactionDepth(), 2);
            parte.commit();
        }
        EXPECT_EQ(t.db().transactionDepth(), 1);
        try {
            Transaction parte(Transaction::Dentro::Parte);
            addUser("03");
            addUser("01"); // duplicate: this step fails
            parte.commit();
            ADD_FAILURE() << "the duplicate was stored";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::ChaveDuplicada);
        }
        // a caller that goes on as after a savepoint's rollback is refused
        EXPECT_THROW(addUser("04"), Erro);
        EXPECT_THROW(outer.commit(), Erro);
    }
    t.db().setFailureHook({});
    EXPECT_FALSE(vistas.join(' ').contains("savepoint", Qt::CaseInsensitive)) << vistas.join('\n').toStdString();
    EXPECT_EQ(t.db().transactionDepth(), 0);
    EXPECT_EQ(codigosUtilizadores(), QStringList{"01"});
    // alone, a part is the posting's own transaction
    {
        Transaction parte(Transaction::Dentro::Parte);
        addUser("05");
    }
    {
        Transaction parte(Transaction::Dentro::Parte);
        addUser("06");
        parte.commit();
    }
    EXPECT_EQ(t.db().transactionDepth(), 0);
    EXPECT_EQ(codigosUtilizadores(), (QStringList{"01", "06"}));
}

TEST(Transaction, APartFailedInsideASavepointGoesWithTheSavepoint)
{
    // the failing part directly in the savepoint, or in a part of a part of it
    for (int partes : {1, 2}) {
        SCOPED_TRACE(partes);
        TempDb t;
        addUser("01");
        Transaction outer;
        addUser("02");
        try {
            Transaction inner;
            Transaction parte(Transaction::Dentro::Parte);
            addUser("10");
            std::optional<Transaction> outra;
            if (partes == 2) {
                outra.emplace(Transaction::Dentro::Parte);
                addUser("11");
            }
            addUser("01"); // duplicate: this step fails
            ADD_FAILURE() << "the duplicate was stored";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::ChaveDuplicada);
        }
        EXPECT_EQ(t.db().transactionDepth(), 1);
        addUser("04");
        outer.commit();
        EXPECT_EQ(codigosUtilizadores(), (QStringList{"01", "02", "04"}));
    }
}

TEST(Transaction, PostingLostToAFullDiskStoresNothingOfWhatFollows)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    db().exec("create table probe (a TEXT)");
    addUser("01");
    // The disk fills up: the file cannot grow past its present size.
    const int pages = db().scalar("PRAGMA page_count").toInt();
    db().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
    bool commitFailed = false;
    try {
        Transaction tx;
        addUser("02");
        try {
            // A step whose failure the caller tolerates (as the history record does).
            db().exec("insert into probe (a) values (?)", {QString(100000, 'x')});
            ADD_FAILURE() << "file grew past its limit";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::DiscoCheio);
        }
        try {
            addUser("03");
        } catch (const Erro&) {
        }
        tx.commit();
    } catch (const Erro&) {
        commitFailed = true;
    }
    EXPECT_TRUE(commitFailed) << "a posting undone by the engine was reported as stored";
    EXPECT_EQ(count("utilizadores"), 1);
    EXPECT_EQ(t.db().transactionDepth(), 0);
}

TEST(Db, LikeUpperAndLowerFollowAccentedLetters)
{
    TempDb t;
    const struct {
        const char* texto;
        const char* padrao;
        QVariant esperado;
    } casos[] = {
        {"JOÃO", "joão", 1},
        {"joão", "JOÃO", 1},
        {"CONCEIÇÃO", "%ção", 1},
        {"CONCEIÇÃO", "%cão", 0},  // an accent is a letter of its own
        {"ÉVORA", "_vora", 1},
        {"ÉVORA", "__vora", 0},
        {"çã", "ÇÃ", 1},
        {"50% DESCONTO", "50\\%%", 1},
        {"500 DESCONTO", "50\\%%", 0},
        {"A_B", "a\\_b", 1},
        {"AXB", "a\\_b", 0},
        {"abcabd", "%ab_", 1},
        {"", "%", 1},
        {"", "_", 0},
    };
    for (const auto& c : casos) {
        const QVariant r = t.db().scalar(QStringLiteral("select %1").arg(Sql::semelhante(QStringLiteral("?"))),
                                         {QString::fromUtf8(c.texto), QString::fromUtf8(c.padrao)});
        EXPECT_EQ(r.toInt(), c.esperado.toInt()) << c.texto << " / " << c.padrao;
    }
    EXPECT_TRUE(t.db().scalar(QStringLiteral("select %1").arg(Sql::semelhante(QStringLiteral("?"))),
                              {QStringLiteral("x"), QVariant()})
                    .isNull());
    EXPECT_EQ(t.db().scalar(QStringLiteral("select upper(?)"), {QStringLiteral("ação")}).toString(), QStringLiteral("AÇÃO"));
    EXPECT_EQ(t.db().scalar(QStringLiteral("select lower(?)"), {QStringLiteral("ÁGUA")}).toString(), QStringLiteral("água"));
    EXPECT_THROW(t.db().exec(QStringLiteral("select 'a' like 'a' escape 'xy'")), Erro);
}

TEST(Db, AlphabeticalOrderSetsAccentsAndCaseApartOnlyBetweenEqualWords)
{
    TempDb t;
    t.db().exec(QStringLiteral("create temp table nomes (n text)"));
    for (const char* n : {"Zambujeira", "Évora", "agua", "Águeda", "Aveiro", "Água", "ÓBIDOS", "Obidos", "Agua"})
        t.db().exec(QStringLiteral("insert into nomes values (?)"), {QString::fromUtf8(n)});
    QStringList ordem;
    QSqlQuery q = t.db().exec(QStringLiteral("select n from nomes order by n collate alfabetica"));
    while (q.next())
        ordem << q.value(0).toString();
    EXPECT_EQ(ordem.join(QLatin1Char('|')),
              QString::fromUtf8("Agua|agua|Água|Águeda|Aveiro|Évora|Obidos|ÓBIDOS|Zambujeira"));
}

// What the statement pieces of the platform must give on any engine: the code
// outside it relies on these results, not on the text.
TEST(Sql, RoundingNullOrderAndNewRowIdBehaveAsTheirCallersRelyOn)
{
    TempDb t;
    const struct {
        double valor;
        int casas;
        double esperado;
    } arredondados[] = {
        {0.1 + 0.2, 8, 0.3},  // a quantity kept without its floating-point remainder
        {0.1 + 0.2 - 0.3, 8, 0.0},
        {12.34567, 4, 12.3457},
        {-12.34567, 4, -12.3457},
        {1999.99999, 4, 2000.0},
    };
    for (const auto& c : arredondados) {
        const double r = t.db().scalar(QStringLiteral("select ") + Sql::arredonda(QStringLiteral("?"), c.casas),
                                       {c.valor}).toDouble();
        EXPECT_EQ(r, c.esperado) << c.valor << " to " << c.casas;
    }

    // a work table as the program makes its own, with the row id every table has
    Schema::Tabela nomes;
    nomes.nome = QStringLiteral("nomes");
    nomes.campos = {Schema::texto(QStringLiteral("n"), 0, true)};
    t.db().exec(Schema::createSql(nomes, QStringLiteral("temp")));
    for (const QVariant& n : {QVariant(QStringLiteral("b")), QVariant(), QVariant(QStringLiteral("A")),
                              QVariant(QStringLiteral("c"))})
        t.db().exec(QStringLiteral("insert into nomes values (?)"), {n});
    QStringList ordem;
    QSqlQuery q = t.db().exec(QStringLiteral("select n from nomes order by %1, %2")
                                  .arg(Sql::nulosPrimeiro(QStringLiteral("n")), Sql::idLinha()));
    while (q.next())
        ordem << (q.value(0).isNull() ? QStringLiteral("<nulo>") : q.value(0).toString());
    EXPECT_EQ(ordem.join(QLatin1Char('|')), QStringLiteral("<nulo>|A|b|c"));

    const qint64 id = t.db().execInsert(QStringLiteral("insert into nomes values (?)"), {QStringLiteral("novo")});
    EXPECT_EQ(t.db().scalar(QStringLiteral("select n from nomes where %1 = ?").arg(Sql::idLinha()), {id}).toString(),
              QStringLiteral("novo"));
}

// A range of a table's field read in the order its rows are stored: both
// ends held, nothing outside, the range's two values bound where it stands
// among the statement's others.
TEST(Sql, ARangeReadInStoredOrderHoldsBothEndsAndNothingElse)
{
    TempDb t;
    for (const char* d : {"2009-01-31", "2008-12-31", "2009-01-01", "2009-02-01", "2009-01-15"})
        t.db().exec("insert into movpro (data, cliente) values (?, 'C')", {QString::fromLatin1(d)});
    t.db().exec("insert into movpro (data, cliente) values (null, 'C'), ('2009-01-15', 'X')");
    struct Caso {
        const char *de, *ate, *esperado;
    };
    const Caso casos[] = {
        {"2009-01-01", "2009-01-31", "2009-01-01|2009-01-15|2009-01-31"},
        {"2009-01-15", "2009-01-15", "2009-01-15"},
        {"2008-12-31", "2009-02-01", "2008-12-31|2009-01-01|2009-01-15|2009-01-31|2009-02-01"},
        {"2009-01-02", "2009-01-14", ""},
        {"2009-01-31", "2009-01-01", ""},
    };
    const QString movpro = Sql::nome(QStringLiteral("movpro"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.de + std::string(" to ") + c.ate);
        QSqlQuery q = t.db().exec(QStringLiteral("select data from %1 where cliente <> ? and %2 and cliente = ? order by data")
                                      .arg(movpro, Sql::intervaloPorLinha(movpro, QStringLiteral("data"))),
                                  {QStringLiteral("Z"), QString::fromLatin1(c.de), QString::fromLatin1(c.ate),
                                   QStringLiteral("C")});
        QStringList datas;
        while (t.db().next(q))
            datas << q.value(0).toString();
        EXPECT_EQ(datas.join(QLatin1Char('|')), QString::fromLatin1(c.esperado));
    }
}

// A table's counter numbers its rows one above the largest it ever stored: a
// posting rolled back gives its numbers back, a deleted row's number is
// never given again, and a number given in the insert is kept.
TEST(Sql, ACounterGoesOnFromTheLargestNumberEverStoredAndARollbackGivesItsNumbersBack)
{
    TempDb t;
    const auto insere = [&](const char* codigo) {
        return t.db().execInsert("insert into clientes (CODIGO, NOME) values (?, 'X')", {QString::fromLatin1(codigo)});
    };
    const auto numero = [&](const char* codigo) {
        return t.db().scalar("select record from clientes where CODIGO = ?", {QString::fromLatin1(codigo)}).toLongLong();
    };
    {
        Transaction tx(t.db());
        insere("A");
        insere("B");
    }  // rolled back
    insere("C");
    EXPECT_EQ(numero("C"), 1);
    {
        Transaction tx(t.db());
        Transaction dentro(t.db());
        insere("D");
    }
    EXPECT_EQ(insere("E"), 2);  // the row id is the counter
    EXPECT_EQ(numero("E"), 2);
    t.db().exec("insert into clientes (CODIGO, NOME, record) values ('F', 'X', 10)");
    insere("G");
    EXPECT_EQ(numero("G"), 11);
    t.db().exec("insert into clientes (CODIGO, NOME, record) values ('H', 'X', 5)");
    insere("I");
    EXPECT_EQ(numero("I"), 12);
    t.db().exec("delete from clientes");
    insere("J");
    EXPECT_EQ(numero("J"), 13);
}

// Inside one long transaction the counter counts on as across postings: a
// savepoint rolled back gives its numbers back, the last rows deleted keep
// theirs, a number given moves it on; the transaction rolled back gives all
// of them back. On a table of the main file and on one of a side file.
TEST(Sql, ACounterCountsOnInsideOneLongTransaction)
{
    TempDb t;
    struct Caso {
        const char* tabela;
        const char* campo;
        const char* insere;
        const char* insereNumero;  // the row numbered 400
    };
    const Caso casos[] = {
        {"clientes", "record", "insert into clientes (CODIGO, NOME) values (?, 'X')",
         "insert into clientes (CODIGO, NOME, record) values ('Z', 'X', 400)"},
        {"configuracontadoresferiados", "NumRegisto", "insert into configuracontadoresferiados (Descricao) values (?)",
         "insert into configuracontadoresferiados (Descricao, NumRegisto) values ('Z', 400)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tabela);
        int serie = 0;
        const auto insere = [&] {
            const qint64 linha = t.db().execInsert(QString::fromLatin1(c.insere), {QString::number(++serie)});
            return t.db().scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                                     .arg(QLatin1String(c.campo), QLatin1String(c.tabela), Sql::idLinha()),
                                 {linha})
                .toLongLong();
        };
        {
            Transaction tx(t.db());
            for (int i = 1; i <= 300; ++i)
                ASSERT_EQ(insere(), i);
        }  // rolled back
        Transaction tx(t.db());
        for (int i = 1; i <= 300; ++i)
            ASSERT_EQ(insere(), i);
        {
            Transaction dentro(t.db());
            EXPECT_EQ(insere(), 301);
            EXPECT_EQ(insere(), 302);
        }
        EXPECT_EQ(insere(), 301);
        t.db().exec(QStringLiteral("delete from %1 where %2 > 290").arg(QLatin1String(c.tabela), QLatin1String(c.campo)));
        EXPECT_EQ(insere(), 302);
        {
            Transaction dentro(t.db());
            t.db().exec(QString::fromLatin1(c.insereNumero));
            dentro.commit();
        }
        EXPECT_EQ(insere(), 401);
        tx.commit();
        EXPECT_EQ(insere(), 402);
        t.db().exec(QStringLiteral("delete from %1 where %2 > 400").arg(QLatin1String(c.tabela), QLatin1String(c.campo)));
        EXPECT_EQ(insere(), 403);
    }
}

// Two stations writing the same tables: each takes the number after the
// other's last, a number the other gave back is taken again, and while one
// holds a posting that numbered a row the other's insert waits its turn (here
// refused, as the wait is short), whether the table is the main file's or a
// side file's.
TEST(Sql, TwoStationsNeverTakeTheSameNumber)
{
    EsperaCurta curta(300);
    TempDb t;
    auto outra = t.outraEstacao();
    for (const char* tabela : {"History", "configuracontadoresferiados"}) {
        SCOPED_TRACE(tabela);
        const bool historia = QLatin1String(tabela) == QLatin1String("History");
        const QString insere = historia ? QStringLiteral("insert into History (utilizador, Accao) values ('01', 'x')")
                                        : QStringLiteral("insert into configuracontadoresferiados (Descricao) values ('x')");
        const QString ultimo = historia ? QStringLiteral("select max(record) from History")
                                        : QStringLiteral("select max(NumRegisto) from configuracontadoresferiados");
        {
            Transaction tx(t.db());
            EXPECT_EQ(t.db().execInsert(insere), 1);
            EXPECT_EQ(t.db().execInsert(insere), 2);
            tx.commit();
        }
        EXPECT_EQ(outra->execInsert(insere), 3);
        EXPECT_EQ(t.db().execInsert(insere), 4);
        {
            Transaction tx(*outra);
            EXPECT_EQ(outra->execInsert(insere), 5);
        }
        EXPECT_EQ(t.db().execInsert(insere), 5);
        outra->exec(historia ? QStringLiteral("insert into History (record, utilizador, Accao) values (20, '01', 'x')")
                             : QStringLiteral("insert into configuracontadoresferiados (NumRegisto) values (20)"));
        {
            Transaction tx(t.db());
            EXPECT_EQ(t.db().execInsert(insere), 21);
            try {
                outra->execInsert(insere);
                ADD_FAILURE() << "the other station took a number during this one's posting";
            } catch (const Erro& e) {
                EXPECT_EQ(e.numero(), ErrNo::RegistoBloqueado) << e.descricao().toStdString();
            }
            EXPECT_EQ(t.db().execInsert(insere), 22);
            tx.commit();
        }
        EXPECT_EQ(outra->execInsert(insere), 23);
        EXPECT_EQ(t.db().scalar(ultimo).toLongLong(), 23);
    }
}

// A server database made before the counters were kept once a transaction
// (the trigger wrote the table's row at every row) is brought up to date by
// the first station that opens it, and the numbering goes on from where the
// old trigger left it.
TEST(Sql, AServerDatabaseOfTheOldCountersIsUpgradedOnOpening)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "only on the server";
    TempDb t;
    const auto funcoes = [&] {
        return t.db()
            .scalar("select count(*) from pg_proc p join pg_namespace n on n.oid = p.pronamespace "
                    "where n.nspname = 'main' and p.proname = 'contador_fecha'")
            .toInt();
    };
    ASSERT_EQ(funcoes(), 1);
    {
        Transaction tx(t.db());
        t.db().exec("drop trigger fecha on main.sequencias");
        t.db().exec("drop function main.contador_fecha()");
        t.db().exec(
            "create or replace function main.contador_linha() returns trigger language plpgsql as $f$ "
            "declare "
            "  v_dado bigint := (to_jsonb(new) ->> tg_argv[0])::bigint; "
            "  v_ultimo bigint; "
            "begin "
            "  insert into main.sequencias as s (tabela, ultimo) "
            "    values (tg_table_schema || '.' || tg_table_name, coalesce(v_dado, 1)) "
            "  on conflict (tabela) do update set ultimo = "
            "    case when v_dado is null then s.ultimo + 1 else greatest(s.ultimo, v_dado) end "
            "  returning s.ultimo into v_ultimo; "
            "  if v_dado is null then "
            "    new := jsonb_populate_record(new, jsonb_build_object(tg_argv[0], v_ultimo)); "
            "  end if; "
            "  return new; "
            "end $f$");
        tx.commit();
    }
    const QString insere = QStringLiteral("insert into History (utilizador, Accao) values ('01', 'x')");
    for (int i = 1; i <= 5; ++i)
        t.db().execInsert(insere);
    t.db().exec("delete from History where record > 3");
    ASSERT_EQ(funcoes(), 0);
    // the next station to open it brings it up to date, once
    auto outra = t.outraEstacao();
    EXPECT_EQ(funcoes(), 1);
    Db::openMain(t.dir());
    EXPECT_EQ(funcoes(), 1);
    EXPECT_EQ(t.db().scalar("select count(*) from pg_trigger where tgname = 'fecha'").toInt(), 1);
    {
        Transaction tx(t.db());
        EXPECT_EQ(t.db().execInsert(insere), 6);
    }
    EXPECT_EQ(outra->execInsert(insere), 6);
    EXPECT_EQ(t.db().execInsert(insere), 7);
    EXPECT_EQ(t.db().scalar("select ultimo from main.sequencias where tabela = 'main.history'").toLongLong(), 7);
}

// The one check of a table or field name that reaches a statement.
TEST(Sql, NomeVerificadoQuotesANameAndRefusesAnythingElse)
{
    LUMORA_SO_SQLITE();
    EXPECT_EQ(Sql::nomeVerificado("clientes"), R"("clientes")");
    EXPECT_EQ(Sql::nomeVerificado("wcartao.movcartao"), R"("wcartao"."movcartao")");
    EXPECT_EQ(Sql::nomeVerificado("_Campo2"), R"("_Campo2")");
    for (const char* mau : {"clientes; drop table x", "nome]", "a.b.c", "", "1abc", "no me", "x\"y", "a.", "ção"}) {
        try {
            Sql::nomeVerificado(QString::fromUtf8(mau));
            ADD_FAILURE() << "accepted " << mau;
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), ErrNo::NomeInexistente) << mau;
        }
    }
}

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
         {Motor::actual().criaIndice(false, QStringLiteral("temp"), QStringLiteral("tt_x"), QStringLiteral("tt"),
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

TEST(Db, ABlockOfRowsGivesWhatAStepwiseReadGives)
{
    // every kind of cell, texts repeated down a column and after a missing
    // value; read three times into the same block, which keeps nothing of
    // the read before, the last giving no row but its columns
    TempDb t;
    db().exec("create table tb (a integer, b real, c text, d text)");
    const QVariantList linhas[] = {{1, 2.5, "ação €", "0042"},
                                   {-7, 0.1, "ação €", QVariant()},
                                   {QVariant(), 1e15 + 0.5, QVariant(), "x"},
                                   {4, -1.0, "ação €", ""},
                                   {5, 3.0, "", ""}};
    for (const QVariantList& l : linhas)
        db().exec("insert into tb (a, b, c, d) values (?, ?, ?, ?)", l);
    BlocoLinhas bloco;
    for (const char* sql : {"select a, b, c, d, c, 7, 'k' from tb order by b", "select a, b, c from tb where a > 1 order by a",
                            "select a, b from tb where a > 100"}) {
        QVariantList esperados;
        int linhasEsperadas = 0, colunas = 0;
        {
            QSqlQuery q = db().exec(sql);
            colunas = q.record().count();
            while (db().next(q)) {
                for (int c = 0; c < colunas; ++c)
                    esperados << q.value(c);
                ++linhasEsperadas;
            }
        }
        ASSERT_EQ(db().leBloco(sql, {}, bloco), linhasEsperadas) << sql;
        ASSERT_EQ(bloco.linhas, linhasEsperadas) << sql;
        ASSERT_EQ(bloco.colunas, colunas) << sql;
        for (int i = 0; i < linhasEsperadas; ++i)
            for (int c = 0; c < colunas; ++c) {
                const QVariant& e = esperados.at(i * colunas + c);
                const QVariant v = bloco.valor(bloco.celula(i, c));
                EXPECT_EQ(v.typeId(), e.typeId()) << sql << " row " << i << " field " << c;
                EXPECT_EQ(v.isNull(), e.isNull()) << sql << " row " << i << " field " << c;
                EXPECT_EQ(v, e) << sql << " row " << i << " field " << c;
                EXPECT_EQ(bloco.texto(bloco.celula(i, c)), e.isNull() ? QString() : e.toString())
                    << sql << " row " << i << " field " << c;
            }
        EXPECT_FALSE(db().leituraAberta()) << sql;
    }
    EXPECT_THROW(db().leBloco("select * from tabela_que_nao_existe", {}, bloco), Erro);
}

TEST(Db, ABlockKeepsEachTextOnceYetReadsEveryCellAsItsOwn)
{
    // texts that only their first letter tells apart (same length, same
    // end), more distinct texts in a column than it remembers, coming back
    // far apart, short ones alike but for their order, repeats; read in
    // blocks of 7 rows and of all, with a failed read between two blocks
    TempDb t;
    db().exec("create table tr (n integer primary key, c text, d text, e text)");
    const char* const iguaisNoFim[] = {"AB01234567", "BB01234567", "CB01234567"};
    const char* const curtos[] = {"ab", "ba", "", "a", "ab", "b\xc3\xa1"};
    const int Linhas = 130;
    QList<QStringList> esperados;
    for (int i = 0; i < Linhas; ++i) {
        const QStringList l{QString::fromUtf8(iguaisNoFim[i % 3]),
                            QStringLiteral("CODIGO %1").arg((i * 7) % 45, 5, 10, QLatin1Char('0')),
                            QString::fromUtf8(curtos[(i / 2) % 6])};
        db().exec("insert into tr (n, c, d, e) values (?, ?, ?, ?)", {i + 1, l.at(0), l.at(1), l.at(2)});
        esperados << l;
    }
    for (int porBloco : {7, Linhas}) {
        BlocoLinhas bloco;
        int lidas = 0;
        while (lidas < Linhas) {
            if (lidas == 14) {
                EXPECT_THROW(db().leBloco("select c, d, e from tabela_que_nao_existe", {}, bloco), Erro);
            }
            const int n = db().leBloco("select c, d, e from tr where n > ? and n <= ? order by n",
                                       {lidas, lidas + porBloco}, bloco);
            ASSERT_GT(n, 0) << porBloco << " " << lidas;
            for (int i = 0; i < n; ++i)
                for (int c = 0; c < 3; ++c)
                    EXPECT_EQ(bloco.texto(bloco.celula(i, c)), esperados.at(lidas + i).at(c))
                        << porBloco << " row " << lidas + i << " field " << c;
            lidas += n;
        }
        EXPECT_EQ(lidas, Linhas);
    }
}

TEST(Db, RowsReadWholeGiveWhatAStepwiseReadGives)
{
    TempDb t;
    db().exec("create table tl (a integer, b real, c text, d text)");
    db().exec("insert into tl (a, b, c, d) values (?, ?, ?, ?)", {1, 2.5, "ação €", QVariant()});
    db().exec("insert into tl (a, b, c, d) values (?, ?, ?, ?)", {-7, 0.1, "", "x"});
    db().exec("insert into tl (a, b, c, d) values (?, ?, ?, ?)", {QVariant(), 1e15 + 0.5, "ÿ", "0042"});
    const struct {
        const char* sql;
        QVariantList binds;
    } casos[] = {
        {"select a, b, c, d from tl order by a", {}},
        {"select a, b + 0, c, d, 3, 1.25 from tl where c <> ? order by c", {"x"}},
        {"select c from tl where a >= ? and b < ? order by a", {-7, 3.0}},
        {"select a from tl where a > ?", {100}},
    };
    for (const auto& caso : casos) {
        QVariantList esperados;
        int linhasEsperadas = 0;
        {
            QSqlQuery q = db().exec(caso.sql, caso.binds);
            const int colunas = q.record().count();
            while (db().next(q)) {
                for (int c = 0; c < colunas; ++c)
                    esperados << q.value(c);
                ++linhasEsperadas;
            }
        }
        QVector<QVariant> lidos{QVariant("antes")};
        EXPECT_EQ(db().leLinhas(caso.sql, caso.binds, lidos), linhasEsperadas) << caso.sql;
        // appended after what the list held, each value of the same kind
        ASSERT_EQ(lidos.size(), esperados.size() + 1) << caso.sql;
        EXPECT_EQ(lidos.takeFirst(), QVariant("antes"));
        for (qsizetype i = 0; i < esperados.size(); ++i) {
            EXPECT_EQ(lidos[i].typeId(), esperados[i].typeId()) << caso.sql << " value " << i;
            EXPECT_EQ(lidos[i].isNull(), esperados[i].isNull()) << caso.sql << " value " << i;
            EXPECT_EQ(lidos[i], esperados[i]) << caso.sql << " value " << i;
        }
        EXPECT_FALSE(db().leituraAberta()) << caso.sql;
    }
    QVector<QVariant> nada;
    EXPECT_THROW(db().leLinhas("select * from tabela_que_nao_existe", {}, nada), Erro);
    EXPECT_TRUE(nada.isEmpty());
}

namespace {
// The table `tabela` (n, a, b, c) with four rows of every kind the readers
// tell apart: numbers whole and not, texts empty, accented and of digits, and
// a missing value in each column; the statement inserting a row.
QString tabelaDosLeitores(const QString& tabela)
{
    db().exec(QStringLiteral("create table %1 (n integer, a integer, b real, c text)").arg(tabela));
    const QString insere = QStringLiteral("insert into %1 (n, a, b, c) values (?, ?, ?, ?)").arg(tabela);
    db().exec(insere, {1, 1, 2.5, "ação €"});
    db().exec(insere, {2, -7, 0.1, ""});
    db().exec(insere, {3, QVariant(), 1e15 + 0.5, "0042"});
    db().exec(insere, {4, 3, QVariant(), QVariant()});
    return insere;
}
}

// The reader a long walk uses takes each value from the engine only when
// asked, as the type asked: each must be what the driver's value gives,
// converted as QVariant converts it, whatever the cell holds.
TEST(Db, AReaderGivesEachValueAsAStepwiseReadConvertsIt)
{
    TempDb t;
    const QString insere = tabelaDosLeitores("tr");
    if (!db().servidor()) {
        // what the files take in a column of another kind, as written
        db().exec(insere, {5, "x", "abc", 12});
        db().exec(insere, {6, 2.7, "1,5", 2.5});
        db().exec(insere, {7, " 8", " 2.5 ", QByteArray("\x01\x02", 2)});
    }
    const char* casos[] = {"select n, a, b, c, a + 0.5 from tr order by n", "select c, b from tr where n > 100"};
    for (const char* sql : casos) {
        QSqlQuery q = db().exec(sql);
        const int colunas = q.record().count();
        Leitor l(db(), sql);
        int linhas = 0;
        while (db().next(q)) {
            ASSERT_TRUE(l.next()) << sql << " row " << linhas;
            ASSERT_EQ(l.colunas(), colunas);
            for (int c = 0; c < colunas; ++c) {
                const QVariant v = q.value(c);
                const auto onde = [&] { return QStringLiteral("%1 row %2 column %3").arg(sql).arg(linhas).arg(c); };
                EXPECT_EQ(l.valor(c), v) << qPrintable(onde());
                EXPECT_EQ(l.valor(c).isNull(), v.isNull()) << qPrintable(onde());
                EXPECT_EQ(l.inteiro(c), v.toLongLong()) << qPrintable(onde());
                EXPECT_EQ(l.real(c), v.toDouble()) << qPrintable(onde());
                EXPECT_EQ(l.texto(c), v.toString()) << qPrintable(onde());
                EXPECT_EQ(l.utf8(c).toByteArray(), v.toString().toUtf8()) << qPrintable(onde());
            }
            ++linhas;
        }
        EXPECT_FALSE(l.next()) << sql;
    }
    // rows left unread hold no read of the files
    {
        Leitor l(db(), "select n from tr order by n");
        ASSERT_TRUE(l.next());
    }
    EXPECT_FALSE(db().leituraAberta());
    EXPECT_THROW(Leitor(db(), "select * from tabela_que_nao_existe"), Erro);
}

// A row the engine cannot read ends the reader's walk with the failure, not
// as if the rows had ended.
TEST(Db, AReaderReportsARowThatCannotBeRead)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    sondaDanificada(t);
    Leitor l(db(), "select a from probe");
    terminaNaFalha([&] { return l.next(); });
}

// On the server the reader takes the server's own text of each value and
// converts only what it is asked for: every kind of the server's must read
// as the driver reads it, missing or not, whole or a block at a time.
TEST(Db, AReaderOnTheServerGivesWhatTheDriverGivesForEveryKind)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "only on the server";
    TempDb t;
    tabelaDosLeitores("tk");
    const char* sql =
        "select n, a, b, c, sum(a) over (order by n), count(*) over (), cast(n as integer), cast(a as smallint), "
        "cast(b as numeric(20, 3)), a > 0, a is null, date '2024-02-28' + cast(n as integer), "
        "cast(case when a is null then null else time '12:34:56.5' end as time), "
        "cast(case when a > 0 then timestamp '2024-01-02 03:04:05.25' end as timestamp), "
        "cast(case when a > 0 then timestamptz '2024-01-02 03:04:05+01' end as timestamptz), "
        "cast(c as bytea), cast(null as text), cast(b as real), 'x' || c, a * 1.5 "
        "from tk order by n";
    for (Leitor::Entrega entrega : {Leitor::Entrega::Inteira, Leitor::Entrega::EmBlocos}) {
        QSqlQuery q = db().exec(sql);
        const int colunas = q.record().count();
        Leitor l(db(), sql, {}, entrega);
        int linhas = 0;
        while (db().next(q)) {
            ASSERT_TRUE(l.next()) << linhas;
            ASSERT_EQ(l.colunas(), colunas);
            for (int c = 0; c < colunas; ++c) {
                const QVariant v = q.value(c);
                const auto onde = [&] { return QStringLiteral("row %1 column %2").arg(linhas).arg(c); };
                EXPECT_EQ(l.valor(c).typeId(), v.typeId()) << qPrintable(onde());
                EXPECT_EQ(l.valor(c), v) << qPrintable(onde());
                EXPECT_EQ(l.valor(c).isNull(), v.isNull()) << qPrintable(onde());
                EXPECT_EQ(l.inteiro(c), v.toLongLong()) << qPrintable(onde());
                EXPECT_EQ(l.real(c), v.toDouble()) << qPrintable(onde());
                EXPECT_EQ(l.numero(c), valorNumerico(v)) << qPrintable(onde());
                EXPECT_EQ(l.texto(c), v.toString()) << qPrintable(onde());
                EXPECT_EQ(l.utf8(c).toByteArray(), v.toString().toUtf8()) << qPrintable(onde());
                EXPECT_EQ(l.utf8OuNulo(c).isNull(), v.isNull()) << qPrintable(onde());
            }
            ++linhas;
        }
        EXPECT_EQ(linhas, 4);
        EXPECT_FALSE(l.next());
    }
    // and as a block keeps them: each kind as the driver gives it
    {
        QSqlQuery q = db().exec(sql);
        BlocoLinhas b;
        ASSERT_EQ(db().leBloco(sql, {}, b), 4);
        ASSERT_EQ(b.colunas, q.record().count());
        for (int linha = 0; db().next(q); ++linha)
            for (int c = 0; c < b.colunas; ++c) {
                const QVariant v = q.value(c);
                const QVariant x = b.valor(b.celula(linha, c));
                const auto onde = [&] { return QStringLiteral("block row %1 column %2").arg(linha).arg(c); };
                EXPECT_EQ(x.typeId(), v.typeId()) << qPrintable(onde());
                EXPECT_EQ(x, v) << qPrintable(onde());
                EXPECT_EQ(x.isNull(), v.isNull()) << qPrintable(onde());
                EXPECT_EQ(b.texto(b.celula(linha, c)), v.isNull() ? QString() : v.toString()) << qPrintable(onde());
            }
    }
    // a bound value reads as exec() binds it
    Leitor l(db(), "select c from tk where n = ? and c = ?", {1, "ação €"});
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.texto(0), "ação €");
    EXPECT_FALSE(l.next());
    // a failure as exec() reports it
    try {
        Leitor f(db(), "select * from tabela_que_nao_existe");
        FAIL() << "no failure";
    } catch (const Erro& e) {
        try {
            db().exec("select * from tabela_que_nao_existe");
        } catch (const Erro& d) {
            EXPECT_EQ(e.numero(), d.numero());
        }
    }
}

// A walk a block at a time whose connection is lost between two blocks ends
// with the connection's loss, told by its state, not with the rows read so far.
TEST(Db, AWalkWhoseConnectionIsLostBetweenTwoBlocksSaysSo)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "a connection to lose only on the server";
    TempDb t;
    auto outra = t.outraEstacao();
    const QVariant pid = db().scalar("select pg_backend_pid()");
    Leitor l(db(), "select g, 'linha ' || g from generate_series(1, 5000) g", {}, Leitor::Entrega::EmBlocos);
    int lidas = 0;
    try {
        while (l.next()) {
            if (++lidas == 10)
                outra->exec("select pg_terminate_backend(?, 10000)", {pid});
            EXPECT_EQ(l.inteiro(0), lidas);
        }
        FAIL() << "stopped after " << lidas << " rows as if there were no more";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ErroRedeDisco) << qPrintable(e.descricao());
        EXPECT_GE(lidas, 10);
        EXPECT_LT(lidas, 5000);
    }
    // the next action's first statement connects again
    novaAccao();
    EXPECT_EQ(db().scalar("select count(*) from generate_series(1, 3)").toInt(), 3);
}

// A batch stores each value as the same statement run alone stores it,
// whatever its kind: the plain kinds bound by the engine's own statement,
// any other converted by the driver as it converts it alone.
TEST(Db, ABatchStoresEachValueAsAStatementAloneStoresIt)
{
    TempDb t;
    LUMORA_SO_SQLITE();
    db().exec("create table tl (n integer, v)");
    const QVariantList valores = {7,
                                  true,
                                  qlonglong(1) << 40,
                                  3u,
                                  2.5,
                                  QStringLiteral("á"),
                                  QString(),
                                  QStringLiteral(""),
                                  QVariant(),
                                  QVariant::fromValue(Currency::fromDouble(1.25)),
                                  QDate(2025, 9, 4),
                                  QDate(),
                                  QByteArray("\x01b"),
                                  QDateTime(QDate(2025, 9, 4), QTime(18, 30, 1, 5))};
    constexpr qsizetype Simples = 9; // the kinds bound by the engine's statement
    const QString insere = QStringLiteral("insert into tl (n, v) values (?, ?)");
    const auto guardados = [](int desde, qsizetype quantos) {
        QStringList out;
        QSqlQuery q = db().exec("select typeof(v) || ':' || quote(v) from tl where n >= ? and n < ? order by n",
                                {desde, desde + int(quantos)});
        while (db().next(q))
            out << q.value(0).toString();
        return out;
    };
    QVariantList todos, simples;
    for (qsizetype i = 0; i < valores.size(); ++i) {
        db().exec(insere, {int(i), valores.at(i)});
        todos << int(100 + i);
        if (i < Simples)
            simples << int(200 + i);
    }
    db().execLote(insere, {todos, valores});
    db().execLote(insere, {simples, valores.mid(0, Simples)});
    const QStringList sos = guardados(0, valores.size());
    EXPECT_EQ(guardados(100, valores.size()), sos);
    EXPECT_EQ(guardados(200, Simples), sos.mid(0, Simples));
}

// Rows written a batch at a time land whole, whatever the batch's length
// against the rows the engine is given in one statement (500, then 64, then
// one); a row that breaks a key fails the batch, and the posting's guard
// undoes all of it.
TEST(Db, ABatchWritesEveryRowWhateverItsLength)
{
    TempDb t;
    db().exec("create table tb (a text unique, b real, c integer)");
    for (int n : {0, 1, 63, 64, 65, 129, 200, 499, 500, 501, 565, 1063}) {
        db().exec("delete from tb");
        QList<QVariantList> colunas(3);
        for (int i = 0; i < n; ++i) {
            colunas[0] << QStringLiteral("r%1 ç").arg(i);
            colunas[1] << (i % 7 == 3 ? QVariant() : QVariant(i + 0.25));
            colunas[2] << qlonglong(i) * 1000003;
        }
        db().execLote("insert into tb (a, b, c) values (?, ?, ?)", colunas);
        QVector<QVariant> v;
        ASSERT_EQ(db().leLinhas("select a, b, c from tb order by c", {}, v), n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(v[3 * i].toString(), QStringLiteral("r%1 ç").arg(i)) << n;
            EXPECT_EQ(v[3 * i + 1].isNull(), i % 7 == 3) << n << " row " << i;
            if (i % 7 != 3) {
                EXPECT_EQ(v[3 * i + 1].toDouble(), i + 0.25) << n << " row " << i;
            }
            EXPECT_EQ(v[3 * i + 2].toLongLong(), qlonglong(i) * 1000003) << n << " row " << i;
        }
    }
    // the row breaking the key in a statement of 64 rows, of 500, and alone
    for (const auto& [n, repetida] : {std::pair{200, 150}, std::pair{1000, 450}, std::pair{1000, 999}}) {
        db().exec("delete from tb");
        QList<QVariantList> colunas(3);
        for (int i = 0; i < n; ++i) {
            colunas[0] << QStringLiteral("r%1").arg(i == repetida ? 20 : i);
            colunas[1] << 1.0;
            colunas[2] << i;
        }
        {
            Transaction tx;
            EXPECT_THROW(db().execLote("insert into tb (a, b, c) values (?, ?, ?)", colunas), Erro) << n;
        }
        EXPECT_EQ(count("tb"), 0) << n;
        EXPECT_FALSE(db().leituraAberta());
    }
}

// A batch gives the rows each of its runs changed, in order, whichever way it
// runs (many rows an insert, the engine's statement a row, the driver's for a
// date), and asks the test hook once a batch.
TEST(Db, ABatchCountsTheRowsEachRunChanged)
{
    TempDb t;
    db().exec("create table tc (a integer, b text)");
    QVariantList as;
    for (int i = 0; i < 70; ++i)
        as << i % 35;
    int perguntas = 0;
    db().setFailureHook([&](const QString&) {
        ++perguntas;
        return false;
    });
    EXPECT_EQ(db().execLote("insert into tc (a, b) values (?, 0)", {as}), QList<int>(70, 1));
    const QVariantList chaves = {3, 99, 7, 3};
    for (const QVariant& b : {QVariant(5), QVariant(QDate(2025, 9, 4))})
        EXPECT_EQ(db().execLote("update tc set b = ? where a = ?", {QVariantList(4, b), chaves}),
                  (QList<int>{2, 0, 2, 2}));
    EXPECT_EQ(perguntas, 3);
    db().setFailureHook({});
}

namespace {
// Two tables of a field of each kind, keyed by n; and a table's rows in
// that key's order, as texts.
void criaTabelasDeValores()
{
    for (const char* tabela : {"ta", "tb"})
        db().exec(QStringLiteral("create table %1 (n integer unique, i integer, g bigint, r real, m numeric(18, 4), "
                                 "t text, d date)")
                      .arg(QLatin1String(tabela)));
}

QStringList linhasDeValores(const QString& tabela)
{
    QVector<QVariant> v;
    db().leLinhas(QStringLiteral("select n, i, g, r, m, t, d from %1 order by n").arg(tabela), {}, v);
    QStringList out;
    for (const QVariant& x : v)
        out << (x.isNull() ? QStringLiteral("<null>") : x.toString());
    return out;
}
}

// A batch of any length stores the rows the same statement run a row at a
// time stores, values of every kind and missing ones alike, with the rows
// each run changed; one row that fails undoes the whole batch in the
// posting, rows sent before it included.
TEST(Db, ABatchOfAnyLengthStoresWhatRowsAloneStore)
{
    TempDb t;
    criaTabelasDeValores();
    // more rows than the server is sent in one statement, and a text long
    // enough that the updates go in more than one message
    constexpr int Linhas = 2600;
    const QString longo(420, QChar(u'ã'));
    const auto valor = [](int k, int coluna, const QVariant& v) { return k % 6 == coluna ? QVariant() : v; };
    QList<QVariantList> colunas(7);
    for (int k = 0; k < Linhas; ++k) {
        colunas[0] << k;
        colunas[1] << valor(k, 1, k - 1300);
        colunas[2] << valor(k, 2, qlonglong(k) * 10000000019LL);
        colunas[3] << valor(k, 3, k / 8.0 - 7);
        colunas[4] << valor(k, 4, QVariant::fromValue(Currency::fromDouble(k * 1.0001 - 1000)));
        colunas[5] << valor(k, 5, QStringLiteral("d'Ávila \"%1\" ?; --").arg(k));
        colunas[6] << valor(k, 0, QDate(2024, 2, 28).addDays(k));
    }
    const QString campos = QStringLiteral(" (n, i, g, r, m, t, d) values (?, ?, ?, ?, ?, ?, ?)");
    {
        Transaction tx;
        for (int k = 0; k < Linhas; ++k) {
            QVariantList linha;
            for (const QVariantList& c : colunas)
                linha << c.at(k);
            db().exec(QStringLiteral("insert into ta") + campos, linha);
        }
        EXPECT_EQ(db().execLote(QStringLiteral("insert into tb") + campos, colunas), QList<int>(Linhas, 1));
        tx.commit();
    }
    ASSERT_EQ(linhasDeValores("ta").size(), 7 * Linhas);
    EXPECT_EQ(linhasDeValores("tb"), linhasDeValores("ta"));
    EXPECT_EQ(db().scalar("select count(*) from tb where i is null").toInt(), (Linhas + 4) / 6);

    // an update a row at a time, some rows matching none
    QList<QVariantList> mudancas(3);
    for (int k = 0; k < Linhas; ++k) {
        mudancas[0] << longo + QString::number(k);
        mudancas[1] << (k % 3 ? QVariant(QVariant::fromValue(Currency::fromDouble(k / 4.0))) : QVariant());
        mudancas[2] << (k % 10 == 9 ? k + Linhas : k);
    }
    QList<int> esperadas;
    for (int k = 0; k < Linhas; ++k)
        esperadas << (k % 10 == 9 ? 0 : 1);
    const QString muda = QStringLiteral(" set t = ?, m = ? where n = ?");
    {
        Transaction tx;
        for (int k = 0; k < Linhas; ++k)
            db().exec(QStringLiteral("update ta") + muda, {mudancas[0].at(k), mudancas[1].at(k), mudancas[2].at(k)});
        tx.commit();
    }
    {
        Transaction tx;
        EXPECT_EQ(db().execLote(QStringLiteral("update tb") + muda, mudancas), esperadas);
        tx.commit();
    }
    const QStringList antes = linhasDeValores("tb");
    EXPECT_EQ(antes, linhasDeValores("ta"));

    // the last row breaks the key: nothing of the batch stays
    QList<QVariantList> chaves(2);
    for (int k = 0; k < Linhas; ++k) {
        chaves[0] << (k == Linhas - 1 ? 1 + 10 * Linhas : k + 10 * Linhas);
        chaves[1] << k;
    }
    for (const QString& outro : {QString(), longo}) {
        if (!outro.isEmpty())
            chaves.prepend(QVariantList(Linhas, outro));
        const QString sql = outro.isEmpty() ? QStringLiteral("update tb set n = ? where n = ?")
                                            : QStringLiteral("update tb set t = ?, n = ? where n = ?");
        {
            Transaction tx;
            EXPECT_THROW(db().execLote(sql, chaves), Erro);
        }
        EXPECT_EQ(linhasDeValores("tb"), antes);
    }
    EXPECT_FALSE(db().leituraAberta());
}

// Statements sent together store what each run alone stores, values of
// every kind and missing ones alike; one that runs only when the one before
// changed no row is left out otherwise; one failing leaves none of them,
// inside a posting or alone.
TEST(Db, StatementsSentTogetherStoreWhatEachAloneStores)
{
    TempDb t;
    criaTabelasDeValores();
    const QList<QVariantList> valores = {
        {1, -5, qlonglong(7) * 10000000019LL, 2.125, QVariant::fromValue(Currency::fromDouble(-1234.5678)),
         QStringLiteral("d'Ávila \"x\" ?; --"), QDate(2024, 2, 29)},
        {2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
        {3, 0, 0, -0.5, QVariant::fromValue(Currency()), QString(""), QDate(2000, 1, 1)}};
    const QString campos = QStringLiteral(" (n, i, g, r, m, t, d) values (?, ?, ?, ?, ?, ?, ?)");
    {
        Transaction tx;
        for (const QVariantList& v : valores)
            db().exec(QStringLiteral("insert into ta") + campos, v);
        tx.commit();
    }
    QList<Db::Comando> insercoes;
    for (const QVariantList& v : valores)
        insercoes.append({QStringLiteral("insert into tb") + campos, v});
    EXPECT_EQ(db().execVarias(insercoes), QList<int>(3, 1));
    ASSERT_EQ(linhasDeValores("tb").size(), 21);
    EXPECT_EQ(linhasDeValores("tb"), linhasDeValores("ta"));

    const QString muda = QStringLiteral("update tb set i = coalesce(i, 0) + 1 where n = ?");
    const QString novo = QStringLiteral("insert into tb (n, i) select ?, 100 where not exists (select 1 from tb where n = ?)");
    {
        Transaction tx;
        EXPECT_EQ(db().execVarias({{muda, {1}}, {novo, {1, 1}, true}, {muda, {9}}, {novo, {9, 9}, true}, {muda, {9}}}),
                  (QList<int>{1, 0, 0, 1, 1}));
        tx.commit();
    }
    EXPECT_EQ(db().scalar("select i from tb where n = 1").toInt(), -4);
    EXPECT_EQ(db().scalar("select i from tb where n = 9").toInt(), 101);

    // the last one breaks the key
    const QStringList antes = linhasDeValores("tb");
    const QList<Db::Comando> falha = {{muda, {1}},
                                      {QStringLiteral("delete from tb where n = ?"), {2}},
                                      {QStringLiteral("update tb set n = ? where n = ?"), {3, 9}}};
    EXPECT_THROW(db().execVarias(falha), Erro);
    EXPECT_EQ(linhasDeValores("tb"), antes);
    {
        Transaction tx;
        EXPECT_THROW(db().execVarias(falha), Erro);
    }
    EXPECT_EQ(linhasDeValores("tb"), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_FALSE(db().leituraAberta());
}

// A read handed on in blocks gives the rows a whole read gives, in blocks of
// the size asked (the last one short), and stops where told, leaving no read
// open; the same text read again starts from its first row.
TEST(Db, RowsReadInBlocksAreTheWholeReadAndStopWhereTold)
{
    TempDb t;
    db().exec("create table tp (a integer, c text)");
    for (int i = 0; i < 7; ++i)
        db().exec("insert into tp (a, c) values (?, ?)", {i, i % 2 ? QVariant("ímpar") : QVariant()});
    const QString sql = "select a, c from tp where a >= ? order by a";
    QVector<QVariant> todos;
    ASSERT_EQ(db().leLinhas(sql, {0}, todos), 7);
    for (int porBloco : {1, 3, 7, 10}) {
        QVector<QVariant> lidos;
        QList<int> blocos;
        EXPECT_EQ(db().percorreLinhas(sql, {0}, porBloco,
                                      [&](const QVector<QVariant>& v, int colunas) {
                                          EXPECT_EQ(colunas, 2);
                                          blocos << int(v.size() / colunas);
                                          lidos += v;
                                          return true;
                                      }),
                  7);
        EXPECT_EQ(lidos, todos) << porBloco;
        QList<int> esperados;
        for (int resto = 7; resto > 0; resto -= porBloco)
            esperados << std::min(resto, porBloco);
        EXPECT_EQ(blocos, esperados) << porBloco;
        EXPECT_FALSE(db().leituraAberta());
    }
    int blocos = 0;
    EXPECT_EQ(db().percorreLinhas(sql, {0}, 3, [&](const QVector<QVariant>&, int) { return ++blocos < 1; }), 3);
    EXPECT_EQ(blocos, 1);
    EXPECT_FALSE(db().leituraAberta());
    QVector<QVariant> deNovo;
    db().percorreLinhas(sql, {0}, 3, [&](const QVector<QVariant>& v, int) {
        deNovo += v;
        return true;
    });
    EXPECT_EQ(deNovo, todos);
}

// A shop on its files never loads the server's client library: not at its
// start, not for its reads, whole, in blocks or for a listing, read to their
// end or left before it (a station without the library must work on its files).
TEST(Db, AShopOnItsFilesReadsWithoutTheServersLibrary)
{
    LUMORA_SO_SQLITE();
    TempDb t;
    db().exec("create table pq (n integer)");
    db().exec("insert into pq values (1), (2), (3)");
    for (Leitor::Entrega entrega : {Leitor::Entrega::Inteira, Leitor::Entrega::EmBlocos, Leitor::Entrega::Listagem})
        for (const bool ateAoFim : {true, false}) {
            Leitor l(db(), "select n from pq order by n", {}, entrega);
            ASSERT_TRUE(l.next());
            while (ateAoFim && l.next()) {
            }
        }
    EXPECT_EQ(::dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD), nullptr);
}
