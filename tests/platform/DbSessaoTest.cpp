// The connection opened on a folder's files (its files and tables made, its failures told) and the
// main file held alone: the session (src/platform/db/DbSessao).
#include "platform/Db.h"
#include "support/Fixtures.h"
#include "TestesDb.h"

#include <QFile>
#include <QElapsedTimer>

using TestesDb::count;
using TestesDb::addUser;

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
