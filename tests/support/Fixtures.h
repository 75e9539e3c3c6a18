#pragma once
// Test helpers: a temporary working folder with a fresh database, and a
// recorder of the notices that the code under test shows.
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "support/Esperas.h"

#include <QCoreApplication>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

struct Servidor;
struct FotoServidor;
class FotoLoja;

// When the suite runs for the server (LUMORA_TEST_SERVIDOR: the throwaway
// cluster's address, or the folder of its socket; LUMORA_TEST_PORTA: its
// port), a fresh database on it, named by the
// folder's servidor.ini, so the folder opens on the server as a shop's
// would; dropped at the end. Without the variable, nothing: the folder gets
// its own files.
class BaseTeste {
public:
    // Loja: the database with every table of a shop, as a station opening it
    // leaves it; Vazia: a database with nothing in it yet, as a shop's server
    // holds before its data moves there.
    enum class Conteudo { Loja, Vazia };
    explicit BaseTeste(const QString& dir, Conteudo c = Conteudo::Loja);
    // A database holding what `foto` holds; when that cannot be (its objects
    // changed), a fresh shop's, which comoFoto() tells.
    BaseTeste(const QString& dir, const FotoLoja& foto);
    ~BaseTeste();
    bool comoFoto() const { return m_comoFoto; }
    // The sessions ended on this database kept, made as new, and given to the
    // next connection opened on it: for a test that opens one for each step
    // of a sweep (a new session costs the server a process of its own and
    // its first statements their caches). Dropped with the database.
    void guardaSessoes();
    BaseTeste(const BaseTeste&) = delete;
    BaseTeste& operator=(const BaseTeste&) = delete;
    // Whether the suite runs for the server.
    static bool servidor();
    // The folder of the throwaway cluster's socket; empty on the files.
    static QString socket();
    // Test programs' main: with LUMORA_TESTES_SEM_MOTOR set, notes the tests
    // that never asked which engine the suite runs for (see Fixtures.cpp).
    static void notaTestesSemMotor();
    // Waits for the databases of the tests that ended to be dropped: the
    // test programs' main calls it when the tests are done.
    static void terminaLargadas();

private:
    void cria(const QString& dir, Conteudo c, const FotoServidor* foto);
    static QString novoNome();
    QString m_base;
    bool m_reutilizavel = false;
    bool m_comoFoto = false;
};

// The throwaway cluster as a folder's servidor.ini names it: database `base`, role `utilizador`.
Servidor servidorDoTeste(const QString& base, const QString& utilizador);

// For a test about the SQLite files themselves (damaged pages, journals, the
// lock file, the engine's own statements): skipped when the suite runs for
// the server.
#define LUMORA_SO_SQLITE()                                                                              \
    do {                                                                                                \
        if (BaseTeste::servidor())                                                                      \
            GTEST_SKIP() << "only on the SQLite files";                                                 \
    } while (0)

// A fresh working folder with the program's database opened on it as the
// process's connection. Closed and removed at the end of the test.
class TempDb {
public:
    // On the files, Copia: the files of a fresh shop copied from a set made
    // once (by the run when LUMORA_TESTES_MODELO names a folder for it, else
    // by the process): making every table for each test, and each step of a
    // sweep, was much of the run. Criada: made here by the station opening
    // the empty folder, for the tests of that making itself. On the server
    // the database is the model's copy either way (see BaseTeste).
    enum class Origem { Copia, Criada };
    explicit TempDb(Origem origem = Origem::Copia);
    // A fresh working folder whose database holds what `foto` holds (a copy
    // of its files, or on the server its rows put back into a database of
    // the process's); a fresh shop's when that cannot be (the server's
    // database changed in ways a picture of its rows does not hold):
    // comoFoto() tells which.
    explicit TempDb(const FotoLoja& foto);
    ~TempDb();
    bool comoFoto() const { return m_comoFoto; }
    QString dir() const { return m_dir.path(); }
    Db& db() { return Db::main(); }
    // A second connection on the same files, as another station would have.
    std::unique_ptr<Db> outraEstacao();
    // Spoils the last page of the table's rows in the main file, as a damaged
    // disk would, and opens the files again: the rows before it still read.
    void danificaTabela(const QString& tabela);

private:
    QTemporaryDir m_dir;
    BaseTeste m_base{m_dir.path()};
    bool m_comoFoto = false;
};

// The database of a TempDb as it stands (no posting open), from which other
// TempDbs start instead of a fresh shop: a failure sweep's scene made once,
// and each step's database made again as it was.
class FotoLoja {
public:
    explicit FotoLoja(const TempDb& t);
    ~FotoLoja();
    FotoLoja(const FotoLoja&) = delete;
    FotoLoja& operator=(const FotoLoja&) = delete;

private:
    friend class TempDb;
    friend class BaseTeste;
    QTemporaryDir m_ficheiros;                  // on the files, a copy of its files
    std::unique_ptr<FotoServidor> m_servidor;   // on the server, its rows and sequences
};

// Overwrites with zeros `quantas` leaf pages in the middle of the table's rows
// in the closed database file `ficheiro`, as a power cut can leave them; the
// number of rows those pages held (the rows lost).
qint64 zeraPaginasDoMeio(const QString& ficheiro, const QString& tabela, int quantas);
// Zeroes the pages of the database file `ficheiro` (closed) that the engine's
// page statistics select by `condicao` ("name = 'movpro' and pagetype =
// 'internal'"), as a disk that lost them; how many.
int zeraPaginas(const QString& ficheiro, const QString& condicao);
// The same pages overwritten with bytes of no meaning instead, as a write
// gone astray leaves them (the same bytes on every run); how many.
int sujaPaginas(const QString& ficheiro, const QString& condicao);
// Every byte of the file `ficheiro`; none when it cannot be read.
QByteArray bytes(const QString& ficheiro);

// While it lives, every connection of the process waits `ms` for a lock
// another station holds (the writers' turn, a read or a commit on the files)
// instead of the program's 30 s: a test of a refusal meets it almost at once,
// on either engine.
class EsperaCurta {
public:
    explicit EsperaCurta(int ms) : m_antes(FilaEscrita::espera()) { FilaEscrita::defineEspera(ms); }
    ~EsperaCurta() { FilaEscrita::defineEspera(m_antes); }
    EsperaCurta(const EsperaCurta&) = delete;
    EsperaCurta& operator=(const EsperaCurta&) = delete;

private:
    int m_antes;
};

// Fills the open database with `clientes` customers, `movimentos` stock
// lines and `historico` rows of cost history, in one transaction.
void encheLoja(int clientes, int movimentos, int historico);

// Every row of a table of the database file `ficheiro` by its row id, all
// fields as text joined by "|" ("<null>" for a missing value); empty when
// the table cannot be read.
QMap<qint64, QString> linhasPorId(const QString& ficheiro, const QString& tabela);
// The error log of the working folder `pasta`, one "number description" a row, oldest first.
QStringList linhasRegistoErros(const QString& pasta);
// On the server: whether the database the folder `pasta` names takes new
// connections, as its administrator would say it (the sessions open stay).
void aceitaLigacoes(const QString& pasta, bool sim);

// Records every notice (text and caption) instead of showing it.
class MsgRecorder {
public:
    struct Msg {
        QString texto, titulo;
        Icone icone;
    };
    MsgRecorder();
    ~MsgRecorder();
    // Records the notices again after another took them (AvisosNoEcra).
    void retoma();
    QList<Msg> msgs;
    QStringList textos() const;
    void clear() { msgs.clear(); }
};

// While it lives, the settings store cannot be written: its folder lies under
// a plain file (this holds whatever the permissions the tests run with).
class DefinicoesSemEscrita {
public:
    DefinicoesSemEscrita();
    ~DefinicoesSemEscrita();

private:
    QTemporaryDir m_dir;
    QByteArray m_antes;
};

// A test with a fresh database and a notice recorder.
class DbTest : public ::testing::Test {
protected:
    TempDb tmp;
    MsgRecorder rec;
};


// The clerk's next action, as the program's event loop waits for its next
// event (a timer due at once wakes it): a failure that interrupted the action
// before (the connection lost or given up, the shop moved away) no longer
// refuses its statements.
inline void novaAccao()
{
    QTimer::singleShot(0, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The error number `f` fails with; 0 when it runs to its end.
inline int numeroDoErro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Erro& e) {
        return e.numero();
    }
    return 0;
}

// The same, negative when the failure comes back as told already (refused
// without a word, never reaching the engine): what remains of an action a
// failure interrupted once the clerk was told.
inline int numeroDoErroAvisado(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Erro& e) {
        return e.jaAvisado() ? -e.numero() : e.numero();
    }
    return 0;
}

// Whether `texto` is the notice of a refusal for want of the writers' turn
// (or of the shop's data alone) held by the station `posto`: on the server it
// names that station ("... pelo posto <posto> ..."), on the files it is the
// error table's "Ficheiro bloqueado por outro utilizador".
bool avisoDeOcupado(const QString& texto, const QString& posto);

// The audit rows written so far, each as "text/action word", in order.
QStringList historicoEscrito();

// The rows of `sql`, each one's fields as text joined by `separador`, a
// missing value as an empty text: a number reads "12" and "1.2" on either
// engine, where one joined to a text inside the statement reads "12.0" on
// one and "12" on the other.
QStringList linhasTexto(const QString& sql, const QString& separador = QStringLiteral(" "),
                        const QVariantList& binds = {});
// The first of those rows; empty when there is none.
QString linhaTexto(const QString& sql, const QString& separador = QStringLiteral(" "), const QVariantList& binds = {});

// Renders QString in test failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
