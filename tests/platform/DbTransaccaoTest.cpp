// The transaction: a posting across the files all or nothing, savepoints and parts, the writers'
// turn, a transaction the engine undid (src/platform/db/DbTransaccao).
#include "platform/Db.h"
#include "support/Fixtures.h"
#include "TestesDb.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <utility>

using TestesDb::count;
using TestesDb::addUser;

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

// A posting opened with its first reads (on the server sent with its
// BEGIN): each read's first row as the same statement gives it run on its
// own, texts with quotes and accents and numbers alike; the posting goes on
// as any other. A read that fails, refused by the engine or by the test
// hook, leaves no transaction begun, and the next posting goes through.
TEST(Transaction, FirstReadsGiveTheirRowsAndOneThatFailsLeavesNothingBegun)
{
    TempDb t;
    db().exec("insert into utilizadores (Codigo, Login) values ('01', 'ana'), ('02', 'd''Ávila ?')");
    const QList<Db::Comando> leituras = {
        {"select Codigo, Login from utilizadores where Login = ?", {"d'Ávila ?"}},
        {"select Codigo from utilizadores where Codigo = ?", {"zz"}},
        {"select count(*), 1.5, null, Login from utilizadores where Codigo >= ? group by Login order by Login", {"01"}},
    };
    QList<QVariantList> esperadas;
    for (const Db::Comando& c : leituras) {
        QSqlQuery q = db().exec(c.sql, c.valores);
        QVariantList linha;
        if (db().next(q))
            for (int i = 0; i < q.record().count(); ++i)
                linha << q.value(i);
        while (db().next(q)) {
        }
        esperadas << linha;
    }
    {
        Transaction tx(leituras);
        EXPECT_EQ(t.db().transactionDepth(), 1);
        for (qsizetype i = 0; i < leituras.size(); ++i) {
            ASSERT_EQ(tx.lido(i).size(), esperadas.at(i).size()) << i;
            for (qsizetype c = 0; c < esperadas.at(i).size(); ++c) {
                EXPECT_EQ(tx.lido(i).at(c), esperadas.at(i).at(c)) << i << " " << c;
                EXPECT_EQ(tx.lido(i).at(c).isNull(), esperadas.at(i).at(c).isNull()) << i << " " << c;
            }
        }
        addUser("03");
        tx.commit();
    }
    EXPECT_EQ(count("utilizadores"), 3);

    for (const bool peloGancho : {false, true}) {
        if (peloGancho)
            t.db().setFailureHook([](const QString& sql) { return sql.contains("falha_aqui"); });
        const QList<Db::Comando> falhadas = {
            {"select Login from utilizadores where Codigo = ?", {"01"}},
            {peloGancho ? "select 1 as falha_aqui" : "select * from nao_existe", {}},
        };
        EXPECT_THROW({ Transaction tx(falhadas); }, Erro) << peloGancho;
        t.db().setFailureHook({});
        EXPECT_EQ(t.db().transactionDepth(), 0) << peloGancho;
        {
            Transaction tx;
            addUser(peloGancho ? "05" : "04");
            tx.commit();
        }
        EXPECT_EQ(count("utilizadores"), peloGancho ? 5 : 4);
    }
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

namespace {
// Writes kept back as a routine keeps them (Db::retem): each statement as
// given, written when the connection asks for them.
class RetidasDoTeste : public Db::Retidas {
public:
    QList<Db::Comando> comandos;
    void envia(Db& d) override
    {
        for (const Db::Comando& c : std::exchange(comandos, {}))
            d.exec(c.sql, c.valores);
    }
    void larga() noexcept override { comandos.clear(); }
};
}

// A part opened alone (a routine such as ActualizaStock called outside a
// posting) that ends without committing before its first statement, after
// its writes were only kept back, or by a throw, leaves nothing open on the
// connection: no transaction, the writers' turn free for the other
// stations, and the station's next posting stored. (On the server its BEGIN
// is held back to go with its first statements: nothing was begun.)
TEST(Transaction, APartAloneEndedBeforeItsFirstStatementLeavesNothingOpen)
{
    enum class Fim { SemInstrucao, ComRetidas, PorExcepcao, PorRollback };
    for (const Fim fim : {Fim::SemInstrucao, Fim::ComRetidas, Fim::PorExcepcao, Fim::PorRollback}) {
        SCOPED_TRACE(int(fim));
        TempDb t;
        auto outra = t.outraEstacao();
        EsperaCurta curta(2000);
        // a statement kept on the connection, as a station at work has them
        // (on the server a BEGIN is held back only then)
        count("utilizadores where Codigo = '00'");
        addUser("00");
        db().exec("delete from utilizadores where Codigo = ?", {"00"});
        try {
            Transaction parte(Transaction::Dentro::Parte);
            if (fim == Fim::ComRetidas) {
                RetidasDoTeste& r = db().retidas<RetidasDoTeste>();
                const Db::Comando c{"insert into utilizadores (Codigo, Login, Password, PassMov) values (?, ?, ?, ?)",
                                    {"02", "X", "", "02"}};
                ASSERT_TRUE(db().retem({c}, r));
                r.comandos << c;
            }
            if (fim == Fim::PorExcepcao)
                throw Erro(3000, QStringLiteral("o chamador desistiu"));
            if (fim == Fim::PorRollback)
                parte.rollback();
        } catch (const Erro&) {
        }
        EXPECT_EQ(t.db().transactionDepth(), 0);
        EXPECT_FALSE(t.db().leituraAberta());
        // the turn free: another station posts
        {
            Transaction tx(*outra);
            outra->exec("insert into utilizadores (Codigo, Login, Password, PassMov) values ('03', 'X', '', '03')");
            tx.commit();
        }
        // and so does this one
        {
            Transaction tx;
            addUser("04");
            tx.commit();
        }
        EXPECT_EQ(codigosUtilizadores(), (QStringList{"03", "04"}));
    }
}
