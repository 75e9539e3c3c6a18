// What a session on the server holds, and what the station relies on it for:
// its work tables' rows, which a connection made again does not have (a
// statement that goes on from them is refused, never answered from an
// empty table); the shop held alone, taken again under the moment it was
// first taken, the holder told; the settings the program's arithmetic and
// literals rely on, pinned whatever the database sets, and those made later
// made again; and no transaction id, nor a write to the server's log, for a
// transaction that wrote nothing. Only on the server.
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/DinheiroSql.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QDeadlineTimer>
#include <QSqlQuery>
#include <QThread>
#include <optional>

namespace {

class ServidorSessao : public DbTest {
protected:
    void SetUp() override
    {
        if (!BaseTeste::servidor())
            GTEST_SKIP() << "a session to lose only on the server";
        outra = tmp.outraEstacao();
    }
    void TearDown() override
    {
        if (Db::hasMain()) {
            db().setFailureHook({});
            db().setRespostaPerdidaHook({});
            db().avisaPossePerdida({});
        }
    }
    // Ends this station's session on the server, as a restart of the server
    // or a cut cable does; the station learns of it at its next statement.
    void cortaLigacao() { outra->exec("select pg_terminate_backend(?, 10000)", {db().scalar("select pg_backend_pid()")}); }
    // The error `f` fails with, when it is the work lost with the connection;
    // its text as the clerk reads it checked once.
    int falha(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Erro& e) {
            if (e.numero() == ErrNo::TrabalhoPerdido) {
                EXPECT_TRUE(e.aviso().startsWith("Perdeu-se a ligação ao servidor e com ela ")) << e.aviso().toStdString();
            }
            return e.numero();
        }
        return 0;
    }
    int conta(const QString& tabela) { return db().scalar("select count(*) from " + tabela).toInt(); }
    std::unique_ptr<Db> outra;
};

}

TEST_F(ServidorSessao, AWorkTableWrittenBeforeTheConnectionWasLostIsNeverReadEmpty)
{
    const QString transaf = Sql::tabelaTemporaria("transaf");
    const QString copia = Sql::tabelaTemporaria("copia_sessao");
    const struct {
        const char* nome;
        // fills the work table, its rows committed
        std::function<void()> enche;
        QString tabela;
        // starts the work again: the table made afresh or emptied
        QString recomeca;
    } casos[] = {
        {"a work table of every connection, filled and committed",
         [&] {
             Transaction tx(db(), Transaction::Alcance::Temporarias);
             db().exec("insert into " + transaf + " (fornecedor, nomef) values ('00000001', 'A')");
             tx.commit();
         },
         transaf, Sql::esvazia(transaf)},
        {"a copy of a listing's rows",
         [&] { db().exec(Sql::copiaTemporaria("copia_sessao", "select 1 as a union all select 2")); }, copia,
         Sql::apagaTemporaria("copia_sessao")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.enche();
        EXPECT_GT(conta(c.tabela), 0);
        cortaLigacao();
        // read, read again, added to, or read inside a transaction: refused
        EXPECT_EQ(falha([&] { conta(c.tabela); }), ErrNo::TrabalhoPerdido);
        EXPECT_EQ(falha([&] { conta(c.tabela); }), ErrNo::TrabalhoPerdido);
        EXPECT_EQ(falha([&] { db().exec("insert into " + c.tabela + " select * from " + c.tabela); }),
                  ErrNo::TrabalhoPerdido);
        EXPECT_EQ(falha([&] {
                      Transaction tx;
                      conta(c.tabela);
                  }),
                  ErrNo::TrabalhoPerdido);
        EXPECT_EQ(db().transactionDepth(), 0);
        // the work started again, from nothing
        EXPECT_EQ(falha([&] { db().exec(c.recomeca); }), 0);
        if (c.tabela == transaf) {
            EXPECT_EQ(conta(c.tabela), 0);
        }
        c.enche();
        EXPECT_GT(conta(c.tabela), 0);
    }
    // what the session never wrote is the same on a new one: read at once
    cortaLigacao();
    EXPECT_EQ(falha([&] { EXPECT_EQ(conta(Sql::tabelaTemporaria("transaenv")), 0); }), 0);
    // the shop's own tables are read and written as ever
    EXPECT_EQ(falha([&] { db().exec("insert into History (utilizador, observa, Accao) values ('01', 'x', 'y')"); }), 0);
    EXPECT_EQ(conta("History"), 1);
}

TEST_F(ServidorSessao, TheShopHeldAloneIsTakenAgainUnderItsMomentOrLostAndTheHolderIsTold)
{
    EsperaCurta curta(100);
    QList<bool> avisos;
    std::optional<PosseExclusiva> posse(std::in_place);
    posse->aoPerder([&](bool retomada) { avisos << retomada; });
    const QString nome = db().scalar("select current_setting('application_name')").toString();
    ASSERT_EQ(nome.count('|'), 2) << nome.toStdString();

    // free when the connection is made again: taken again, the statement
    // that found it gone refused, the next ones as before
    cortaLigacao();
    EXPECT_EQ(falha([] { db().scalar("select count(*) from produto"); }), ErrNo::TrabalhoPerdido);
    EXPECT_EQ(avisos, QList<bool>{true});
    EXPECT_TRUE(posse->segura());
    EXPECT_EQ(db().scalar("select current_setting('application_name')").toString(), nome);
    EXPECT_EQ(numeroDoErro([&] {
                  Transaction tx(*outra);
                  tx.commit();
              }),
              ErrNo::RegistoBloqueado);

    // taken by another station meanwhile: lost, and said so
    cortaLigacao();
    {
        PosseExclusiva dela(*outra);
        EXPECT_EQ(falha([] {
                      Transaction tx;
                      db().exec("insert into History (utilizador, observa, Accao) values ('01', 'x', 'y')");
                      tx.commit();
                  }),
                  ErrNo::TrabalhoPerdido);
        EXPECT_EQ(avisos, (QList<bool>{true, false}));
        EXPECT_FALSE(posse->segura());
        EXPECT_EQ(numeroDoErro([] { db().scalar("select count(*) from produto"); }), 0);
    }
    posse.reset();
    EXPECT_EQ(conta("History"), 0);
    EXPECT_EQ(db().scalar("select current_setting('application_name')").toString(), nome.section('|', 0, 1));
    Transaction tx;
    tx.commit();
}

TEST_F(ServidorSessao, SettingsMadeLaterAreMadeAgainOnANewSession)
{
    const auto mostra = [](const char* nome) { return db().scalar(QStringLiteral("show %1").arg(nome)).toString(); };
    db().exec("set enable_seqscan = off");
    db().exec("set session work_mem = '7MB'");
    db().exec("set work_mem = '9MB'");
    cortaLigacao();
    EXPECT_EQ(mostra("enable_seqscan"), "off");
    EXPECT_EQ(mostra("work_mem"), "9MB");
    EXPECT_EQ(mostra("extra_float_digits"), "3");
    db().exec("reset enable_seqscan");
    // one of a transaction's own lasts as long as it
    {
        Transaction tx;
        db().exec("set local enable_indexscan = off");
        tx.commit();
    }
    cortaLigacao();
    EXPECT_EQ(mostra("enable_seqscan"), "on");
    EXPECT_EQ(mostra("enable_indexscan"), "on");
    EXPECT_EQ(mostra("work_mem"), "9MB");
}

// The database's own defaults set against the program: numbers sent back
// rounded to 15 digits, a backslash in a literal read as an escape, dates
// day first, sessions ended when idle for a while. A station opening it
// reads and computes as on any other.
TEST_F(ServidorSessao, TheProgramsFiguresAndTextsWhateverTheDatabaseSetsForItsSessions)
{
    const QString base = db().scalar("select current_database()").toString();
    for (const char* ajuste : {"extra_float_digits = 0", "standard_conforming_strings = off", "datestyle = 'SQL, DMY'",
                               "idle_session_timeout = '1s'", "default_transaction_read_only = on"})
        outra->exec(QStringLiteral("alter database %1 set %2").arg(base, QLatin1String(ajuste)));
    const std::unique_ptr<Db> nova = tmp.outraEstacao();
    // the database's default, for a session that does not pin its own
    nova->exec("reset extra_float_digits");
    EXPECT_EQ(nova->scalar("select cast(? as double precision)", {1.9000000000000001}).toDouble(), 1.9);
    nova->exec("set extra_float_digits = 3");

    const double v = 99166.53445, q = 1.9000000000000001;
    const QString texto = QStringLiteral("C:\\novo\\tabela 'A' \\\\ \\'");
    {
        Transaction tx(*nova);
        nova->exec("insert into movpro (destnumero, punit, quant, nomep) values (1, ?, ?, ?)", {v, q, texto});
        tx.commit();
    }
    // idle past the database's limit, the session is still there
    const QVariant pid = nova->scalar("select pg_backend_pid()");
    QTest::qWait(1500);
    EXPECT_EQ(nova->scalar("select pg_backend_pid()"), pid);
    const DinheiroSql d(*nova);
    QSqlQuery r = nova->exec(QStringLiteral("select punit, quant, %1, nomep from movpro where destnumero = 1")
                                 .arg(d.vezes("punit", "quant")));
    ASSERT_TRUE(nova->next(r));
    // the program's product of what it reads, and the server's: to the last digit
    EXPECT_EQ((Currency::fromDb(r.value(0)) * r.value(1).toDouble()).raw(), 1884164156);
    EXPECT_EQ(r.value(2).toLongLong(), 1884164156);
    EXPECT_EQ((Currency::fromDbDouble(v) * q).raw(), 1884164156);
    EXPECT_EQ(r.value(3).toString(), texto);
    r = QSqlQuery();
    EXPECT_EQ(nova->scalar("select to_char(date '2024-12-20', 'YYYY-MM-DD') || ' ' || cast(date '2024-12-20' as text)")
                  .toString(),
              "2024-12-20 2024-12-20");
    EXPECT_EQ(nova->scalar("show standard_conforming_strings").toString(), "on");
}

// A read's transaction writes nothing: it takes no id and its COMMIT
// writes nothing to the server's log (no commit record waited for on the
// disk). A posting on the shop's files takes its id with its start, in its
// BEGIN's one message, so that its COMMIT goes with its last writes; a read
// there is a read's transaction.
TEST_F(ServidorSessao, ATransactionThatWroteNothingTakesNoIdAndWritesNothingToTheServersLog)
{
    // whether the transaction has an id on the server as its COMMIT goes out
    const QVariant pid = db().scalar("select pg_backend_pid()");
    std::optional<bool> comId;
    db().setFailureHook([&](const QString& sql) {
        if (sql == QLatin1String("COMMIT"))
            comId = !outra->scalar("select backend_xid from pg_stat_activity where pid = ?", {pid}).isNull();
        return false;
    });
    {
        Transaction tx(db(), Transaction::Alcance::Leitura);
        db().scalar("select count(*) from produto");
        tx.commit();
    }
    EXPECT_EQ(comId, std::optional<bool>(false));
    {
        Transaction tx;
        db().exec("insert into History (utilizador, observa, Accao) values ('01', 'x', 'y')");
        tx.commit();
    }
    EXPECT_EQ(comId, std::optional<bool>(true));

    // Nothing written to the log. The cluster's other databases (the tests
    // running beside this one) may write meanwhile, for as long as they
    // like: where the log moved, its records are read back, and the try
    // counts when none of them touches a page of this database and the
    // transaction had no id at its COMMIT (the only way to a commit record
    // of its own). A read may tidy a page once, hence a few tries; a write
    // or a commit record of the transaction's would fail every one.
    outra->exec("create extension if not exists pg_walinspect");
    const auto escritaNaBase = [&](const QString& desde, const QString& ate) {
        // The log is read back only as far as it is on disk: a transaction
        // id taken and let go brings the server's log writer past `ate`.
        outra->scalar("select txid_current()");
        QDeadlineTimer prazo(Esperas::prazo());
        while (!outra->scalar("select pg_current_wal_flush_lsn() >= ?::pg_lsn", {ate}).toBool() && !prazo.hasExpired())
            QThread::msleep(10);
        // A checkpoint of the cluster (another test making its database)
        // may have let the window's log files go: that try tells nothing.
        try {
            return outra
                ->scalar("select count(*) from pg_get_wal_records_info(?::pg_lsn, ?::pg_lsn) where block_ref ~ "
                         "('rel \\d+/' || (select oid from pg_database where datname = current_database()) || '/')",
                         {desde, ate})
                .toInt();
        } catch (const Erro&) {
            return -1;
        }
    };
    bool semEscrita = false;
    for (int i = 0; i < 50 && !semEscrita; ++i) {
        const QString antes = outra->scalar("select pg_current_wal_insert_lsn()").toString();
        comId.reset();
        {
            Transaction tx(db(), Transaction::Alcance::Leitura);
            db().scalar("select count(*) from produto");
            tx.commit();
        }
        const QString depois = outra->scalar("select pg_current_wal_insert_lsn()").toString();
        semEscrita = comId == std::optional<bool>(false) && (depois == antes || escritaNaBase(antes, depois) == 0);
    }
    EXPECT_TRUE(semEscrita);
    db().setFailureHook({});

    // its answer lost: nothing was at stake, nothing to ask
    db().setRespostaPerdidaHook([] { return true; });
    EXPECT_EQ(numeroDoErro([] {
                  Transaction tx;
                  db().scalar("select count(*) from produto");
                  tx.commit();
              }),
              0);
    db().setRespostaPerdidaHook({});
    EXPECT_EQ(db().scalar("select count(*) from History").toInt(), 1);
}
