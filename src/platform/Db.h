#pragma once
// The program's one database connection: the main file with the side files
// attached, or the database on the server the folder names. Every statement
// goes through exec() with bound values; a failure arrives as an Erro
// carrying the number of the program's error table. A thin face: each call
// goes to the unit behind it that holds its concern, made for the
// connection's engine (src/platform/db, PartesDb): the session, the
// transaction, the sending, the kept statements and the reading.
#include "platform/DbFiles.h"
#include "platform/Erro.h"
#include "platform/FilaEscrita.h"
#include "platform/db/BlocoLinhas.h"
#include "platform/db/Leitor.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QHash>
#include <QVariant>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

class Motor;
struct PartesDb;
struct Servidor;

class Db {
public:
    // Opens wkora7.db in `dir` (created with its tables when missing), attaches the
    // side files and makes sure every declared table exists, the error log's
    // file DBErros.db included. Throws Erro.
    Db(const QString& dir, const QString& connectionName);
    // A connection on the server database `s` names, taken as it is: nothing
    // prepared or created, for the move of a folder's data into an empty
    // database, which prepares it (preparaServidor) and creates the tables
    // inside its own transaction. dir() is empty. Throws Erro.
    Db(const Servidor& s, const QString& connectionName);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    // The process's connection, opened by openMain().
    static Db& main();
    static bool hasMain();
    static void openMain(const QString& dir);
    static void closeMain();

    const QString& dir() const { return m_dir; }
    // The connection's engine: its statement texts, DDL and error numbers
    // (the program's own statements take those of Db::main(), Sql.h).
    const Motor& motor() const { return *m_motor; }
    // Whether the connection is on the server the folder's servidor.ini
    // names rather than on the folder's own files.
    bool servidor() const { return m_servidor; }
    QString path(DbFile f) const;
    QSqlDatabase handle() const;

    // Runs one statement with bound values (positional "?"). A SELECT's rows are
    // read forward with next(). Throws Erro on failure.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    // Steps a query from exec() to its next row; false after the last row. A
    // failure while reading a later row (a damaged file, a disk error) throws
    // Erro instead of ending the rows early as if there were no more.
    bool next(QSqlQuery& q);
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // One statement prepared once and run for each row of values: `colunas`
    // holds one list a bound position, all of one length. Gives the rows
    // each run changed, in order. Throws Erro.
    QList<int> execLote(const QString& sql, const QList<QVariantList>& colunas);
    // Several write statements, each with its bound values, run in order as
    // exec() runs them one after another: on the server sent together, one
    // round trip for them all. Gives the rows each changed. Stops at the
    // first that fails and throws Erro; outside a posting they are a
    // transaction of their own, all or nothing. No statement of rows.
    // `senaoMudou`: a statement that runs only when the one before it
    // changed no row; it must find so itself as well (an insert of a row
    // unless it is there): on the server it goes with the others, in the
    // same round trip, and changes nothing when the one before did.
    struct Comando {
        QString sql;
        QVariantList valores;
        bool senaoMudou = false;
    };
    QList<int> execVarias(const QList<Comando>& instrucoes);
    // The same, for a caller that needs neither the rows each changed nor to
    // meet a failure at this very call: inside a posting on the server they
    // go without waiting for their answer, so a posting's next statements
    // follow without a round trip between. Their answers are read before the
    // connection is used for anything else (any other statement, a read, the
    // posting's commit): a failure among them is thrown there, with the
    // server's own words, and the posting is undone whole as after any
    // failed step. The test hook is asked of each here, as by execVarias().
    // Elsewhere: execVarias(); a statement still to be prepared goes so too
    // (among many others, alone: they are sent on all the same).
    void enviaVarias(const QList<Comando>& instrucoes);
    // Writes a caller keeps back inside a posting, to write each row they
    // touch once for many lines (see retem()): what holds them.
    class Retidas {
    public:
        virtual ~Retidas() = default;
        // Writes what it holds through the connection's ordinary calls and
        // forgets it (first, so that a failure leaves nothing held).
        virtual void envia(Db& d) = 0;
        // Forgets what it holds: the transaction was undone.
        virtual void larga() noexcept = 0;
    };
    // Inside a posting, with no listing's read under way: the writes
    // `instrucoes` stand for are kept back by `r`, which writes them, merged
    // with the others it holds, before the connection is used for anything
    // else (any other statement, a read, a savepoint, the commit); a
    // rollback forgets them. One row moved by many lines of one posting is
    // cheaper written once: a statement fewer for each line, and on the
    // server no new version of the row, with an entry in each index of its
    // table, for each. The test hook is asked of each of `instrucoes` here,
    // as enviaVarias() asks it (a failure is thrown, nothing kept). A
    // failure in writing them later is the posting's: thrown there, and the
    // posting is not committed whatever its caller does with it. False
    // elsewhere (outside a posting, during a read): the caller sends them
    // itself. One holder at a time: another's are written first.
    bool retem(const QList<Comando>& instrucoes, Retidas& r);
    // What is kept back written now (a holder grown large asks it).
    void enviaRetidas();
    // The connection's own holder of kind T (one of each kind), made at its
    // first use and gone with the connection.
    template <typename T>
    T& retidas()
    {
        std::unique_ptr<Retidas>& r = suporte(std::type_index(typeid(T)));
        if (!r)
            r = std::make_unique<T>();
        return static_cast<T&>(*r);
    }
    // Runs a SELECT and appends the values of every row it gives, row after
    // row, to `valores` (the values next() and value() would give); the rows
    // read. The statement is read to its end before it returns: no read stays
    // open. On the files the engine's values are taken straight, without the
    // driver's row cache: a listing reads back its copy so. Throws Erro.
    int leLinhas(const QString& sql, const QVariantList& binds, QVector<QVariant>& valores);
    // The same rows into `bloco`, emptied first: the rows read. Where the
    // read gives no row, `bloco.colunas` is its columns if the engine tells
    // them without a row (0 otherwise). `previstas`: the rows the read is
    // expected to give at most (its limit), to keep room for them at once.
    // Throws Erro.
    int leBloco(const QString& sql, const QVariantList& binds, BlocoLinhas& bloco, int previstas = 0);
    // The same rows handed on a block at a time, for a walk over more rows
    // than memory should hold: `bloco` gets the values of up to `porBloco`
    // rows (as leLinhas() gives them) and the number of values a row, and
    // answers whether to go on; the rows after a block it answers false to
    // are not read. The statement stays open while `bloco` runs and is done
    // with before this returns: no read stays open. The rows read. Throws Erro.
    // `curta`: a statement of few rows (a page under its limit), read whole
    // in one round trip on the server instead of through a cursor of its own.
    int percorreLinhas(const QString& sql, const QVariantList& binds, int porBloco,
                       const std::function<bool(const QVector<QVariant>& valores, int colunas)>& bloco,
                       bool curta = false);
    // Rows changed by a write statement.
    int execCount(const QString& sql, const QVariantList& binds = {});
    // Runs an insert of one row and gives the row's id (the column Sql::idLinha).
    qint64 execInsert(const QString& sql, const QVariantList& binds = {});

    // (A listing's read still under way on its own thread ends first: its
    // own transaction is no posting's.)
    int transactionDepth() const;
    // A statement of the open read's transaction (Transaction::Alcance::
    // Leitura) sent with its BEGIN, when that is still to go; otherwise
    // run now, as exec(). Throws Erro.
    void comOInicio(const QString& sql);
    // Whether the open transaction holds the writers' turn: an outermost
    // guard on the shop's files, not one on the connection's own work
    // tables alone. Every other station's posting waits behind it, so
    // nothing may wait for a clerk meanwhile.
    bool seguraVez() const;
    // Runs `f` at once or, while the open transaction holds the writers'
    // turn, as soon as its outermost guard has ended (committed or rolled
    // back), in the order given: what waits for a clerk waits for the
    // posting, never the other stations for the clerk.
    void depoisDaVez(std::function<void()> f);
    // On the server: names the session (application_name) after the machine,
    // the station and the user logged in, so that a station refused the
    // writers' turn or the shop's data is told who holds it. On the files the
    // station's presence in the folder is named so (FilaEscrita). A failure
    // is ignored (the name only informs).
    void nomeiaPosto() noexcept;
    // On the server: the other sessions open on the database, each named as
    // the stations name themselves (a tool by its own name or its address),
    // for a job that must not run while any is. Throws Erro.
    QStringList outrasSessoes();
    // Whether the connection keeps a read of the shop's data open: on the
    // files, a statement whose rows are not read to the end or a transaction
    // (another station's commit would wait for it); on the server, a
    // transaction, its snapshot kept. What a window leaves between two pages.
    bool leituraAberta();
    // Throws Erro 3034 naming `oQue` when no transaction is open: what must be
    // done inside the posting's transaction (a document's number) cannot be
    // done before it, or two stations could take the same.
    void exigeTransacao(const QString& oQue) const;

    // Holds the main file for this connection alone until largaExclusivo():
    // every other connection on it, another station's or another of this
    // process, meets "locked" (3260) after its wait, for reading as for
    // writing, while this connection keeps reading and posting as before. The
    // side files stay shared. Taken at once or not at all: when another
    // connection holds any lock on the main file at this moment, it throws
    // that Erro and nothing is held. Not inside a transaction.
    void tomaExclusivo();
    // Gives the file back to the other stations; failures are ignored.
    void largaExclusivo() noexcept;
    bool exclusivo() const;
    // On the server: `f` is told, from inside the statement that found the
    // connection gone and made it again, that the shop held alone was let go
    // with the old session (other stations may have posted meanwhile), with
    // whether it was taken again. That statement, and any other that went
    // on from what the old session held, fails (Erro 3910): what it belongs
    // to starts again. Empty: no one is told.
    void avisaPossePerdida(std::function<void(bool retomada)> f);

    // On the server: makes the database ready for the shop's tables (the
    // files' schemas, the order of names and the case-blind comparison, the
    // date check), inside the caller's transaction, which it makes every
    // other station opening the database wait for.
    void preparaServidor();

    // The clerk was told that the action under way failed (TrataErro): a
    // failure that interrupted it (the connection lost or given up, the shop
    // moved away) fails its later statements from now on without a word,
    // until the application ends the action (platform/Accao.h).
    void falhaAvisada() noexcept;

    // For tests: a hook asked before each statement; returning true makes the
    // statement fail as a locked record would.
    void setFailureHook(std::function<bool(const QString& sql)> hook);
    // For tests, on the server: a hook asked once the server has answered a
    // posting's COMMIT; returning true loses that answer, the connection
    // breaking at that moment, as after a stored posting the network can.
    void setRespostaPerdidaHook(std::function<bool()> hook);
    // For tests, on the server: the plan the next run of `sql` with `binds`
    // takes, as the server's EXPLAIN gives it, the statement sent as its run
    // would go (by its kept name, or its text with the values bound); empty
    // for one that goes with its values written in or not met yet.
    QStringList planoServidor(const QString& sql, const QVariantList& binds);

    // On the server: how long a statement may go unanswered before it is
    // given up (Erro 3903), in ms; 0 for no limit. limiteInstrucao() unless
    // set (LimiteInstrucao). The server gives it up; a server that cannot
    // (its process frozen) has it given up by the station itself, a margin
    // later (limitePosto).
    int limite() const;
    // The station's own limit: limite() and VigiaInstrucao::folga(); 0,
    // none, when the server's limit is lifted (a long job must not be cut).
    int limitePosto() const;
    void defineLimite(int ms) noexcept;
    // The limit of an ordinary statement, two minutes: well past the wait
    // for the writers' turn, which is a statement of its own on the server.
    static int limiteInstrucao();
    // How long a session may sit inside a transaction between two statements
    // before the server ends it: 10 s, well under the wait for the turn
    // (FilaEscrita::espera), so that a station stopped while holding it
    // frees it in time for the others. Set before a connection is made (a
    // test's station, to be cut off sooner).
    static int limiteParado();
    static void defineLimiteParado(int ms);

private:
    // reach the units behind the face (m_p)
    friend class Transaction;
    friend class Leitor;
    // The holder of kind `tipo` (retidas).
    std::unique_ptr<Retidas>& suporte(std::type_index tipo);
    // hangs its read's end on the connection (DbLeitura::ocupa)
    friend class LinhasGuardadas;
    // A listing's rows still being read on a thread of their own: the read
    // ended (the thread waited for, its statement put back, its transaction
    // ended) before the connection is used for anything else, so that no two
    // threads ever use it at once. Every use of the connection passes here.
    // (DbEnvio::desimpede: writes kept back and statements sent ahead first.)
    void esperaLeitor() const;

    QString m_dir;
    const Motor* m_motor = nullptr;
    // The units behind the face (see PartesDb).
    std::unique_ptr<PartesDb> m_p;
    bool m_servidor = false;
};

// Shorthand for the process's connection.
inline Db& db() { return Db::main(); }

// The main file held by one connection alone for as long as the object lives
// (Db::tomaExclusivo, which may throw; released without a word).
class PosseExclusiva {
public:
    explicit PosseExclusiva(Db& d = Db::main()) : m_db(d) { m_db.tomaExclusivo(); }
    ~PosseExclusiva()
    {
        m_db.avisaPossePerdida({});
        m_db.largaExclusivo();
    }
    PosseExclusiva(const PosseExclusiva&) = delete;
    PosseExclusiva& operator=(const PosseExclusiva&) = delete;
    // `f` told, while the object lives, that the hold went with a lost
    // connection (Db::avisaPossePerdida).
    void aoPerder(std::function<void(bool retomada)> f) { m_db.avisaPossePerdida(std::move(f)); }
    // Whether the hold is still this connection's (false once lost with the
    // connection and taken by another station meanwhile).
    bool segura() const { return m_db.exclusivo(); }

private:
    Db& m_db;
};

// While it lives, the connection's statements have `ms` (0: no limit) to
// be answered instead of the ordinary limit: for a job that legitimately
// runs long (an upkeep of the whole database), which shows the hourglass
// meanwhile.
class LimiteInstrucao {
public:
    LimiteInstrucao(Db& d, int ms);
    ~LimiteInstrucao();
    LimiteInstrucao(const LimiteInstrucao&) = delete;
    LimiteInstrucao& operator=(const LimiteInstrucao&) = delete;

private:
    Db& m_db;
    int m_antes;
};

// A posting's transaction. The outermost guard waits for the station's turn in
// the folder's queue (FilaEscrita), then takes the write lock of the main file
// at once, and of the main file alone: a side file (the cost history, the
// counters) joins the transaction when the posting first writes it. A commit
// that wrote only the main file then syncs that file alone; one that wrote a
// side file too commits both together or neither. Every posting takes the
// main file's lock first, so two stations never hold one file each waiting
// for the other's. A guard opened inside another is a savepoint, whose
// rollback undoes only its own writes. Destroyed without commit(): rolled back.
class Transaction {
public:
    // What an outermost guard writes: the shop's files, or only the
    // connection's own work tables (Schema's `temporaria`), which needs
    // neither the station's turn nor any file's write lock; or a read's,
    // writing nothing, whose BEGIN on the server goes with the read's first
    // statements (LeituraServidor::abreCursorPg) and whose commit is its COMMIT alone.
    enum class Alcance { Ficheiros, Temporarias, Leitura };
    // What a guard opened inside another is: a savepoint, or a part of the
    // open transaction, for a routine that needs a transaction of its own
    // only when called alone. A part takes no savepoint (on the server two
    // round trips fewer, its taking and its release); ended without commit()
    // it cannot undo its writes alone, so it leaves the whole transaction to
    // be undone: every later statement, savepoint and commit of it throws,
    // up to the rollback of the level the part was opened in. Outermost,
    // both are the same transaction (a part's, reading nothing before its
    // writes, may have its BEGIN go with them).
    enum class Dentro { Savepoint, Parte };
    explicit Transaction(Db& d = Db::main(), Alcance a = Alcance::Ficheiros);
    explicit Transaction(Dentro dentro, Db& d = Db::main());
    // A guard on the shop's files whose first statements are the reads
    // `leituras` (each a select and its bound values), run as it begins: on
    // the server, for an outermost guard, in its BEGIN's message, with no
    // round trip of their own. lido(i): the first row the i-th gave (its
    // values; empty when it gave none); lidas(i): every row it gave. Throws
    // Erro, nothing left begun.
    explicit Transaction(const QList<Db::Comando>& leituras, Db& d = Db::main());
    const QVariantList& lido(qsizetype i) const;
    const QList<QVariantList>& lidas(qsizetype i) const { return m_lidas.at(i); }
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();
    void rollback();

private:
    Db& m_db;
    bool m_open = true;
    bool m_parte = false;
    QList<QList<QVariantList>> m_lidas;
};
