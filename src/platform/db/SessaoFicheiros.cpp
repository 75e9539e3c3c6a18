#include "platform/db/SessaoFicheiros.h"

#include "platform/Db.h"
#include "platform/DiarioMestre.h"
#include "platform/FilaEscrita.h"
#include "platform/Motor.h"
#include "platform/VidaLoja.h"
#include "platform/TextoSqlite.h"
#include "platform/db/ChamadasSqlite.h"
#include "platform/db/DbGuardadas.h"
#include "platform/db/DbTransaccao.h"
#include "platform/db/GuardadasFicheiros.h"
#include "platform/db/LigacaoFicheiros.h"
#include "platform/db/Partes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>
#include <sqlite3.h>
#include <thread>

using ChamadasSqlite::motorDe;

namespace {
// The page of the connection's own tables (see abre).
constexpr int TempPagina = 16384;
}

SessaoFicheiros::SessaoFicheiros(PartesDb& p, LigacaoFicheiros& l, const QString& nome) : DbSessao(p, nome), m_lig(l) {}

void SessaoFicheiros::abre()
{
    DiarioMestre::instala();
    {
        QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_nome);
        c.setDatabaseName(m_p.db.path(DbFile::Principal));
        if (!c.open()) {
            const Erro e = m_p.db.motor().erro(c.lastError());
            c = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_nome);
            throw e;
        }
        TextoSqlite::instala(c);
    }
    // The engine's own wait is the guard behind the stations' queue: with the
    // turn taken the write lock is free, but a commit still waits for the
    // stations reading at that moment, and a read for a commit under way.
    instalaEspera();
    try {
        // Reading the catalogue fails at once on a file that is not a database.
        m_p.db.exec(QStringLiteral("select count(*) from sqlite_master"));
        m_p.db.exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        // The connection's own tables (work tables, the listings' copies),
        // set before the first of them is made, which fixes the page size:
        // larger pages hold a copy of many rows in fewer pages, each one
        // less to fill, read back and free. Their file is the connection's
        // alone and goes with it: a freed page need not be overwritten with
        // zeros (this engine's build does so unless told), which made the
        // drop of a copy write every page of it once more, into the journal
        // too. The journal stays: a work table written inside a posting is
        // undone with it. A larger page cache than the default measured no
        // faster (the pages beyond it wait in the system's file cache).
        m_p.db.exec(QStringLiteral("PRAGMA temp.page_size=%1").arg(TempPagina));
        m_p.db.exec(QStringLiteral("PRAGMA temp.secure_delete=OFF"));
        for (DbFile f : DbFiles::Anexos) {
            m_p.db.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(DbFiles::schemaName(f)), {m_p.db.path(f)});
            m_p.db.exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(DbFiles::schemaName(f)));
        }
        vidaLoja().completa(m_p.db);
    } catch (...) {
        m_p.guardadas->esqueceTodas();
        m_p.db.handle().close();
        QSqlDatabase::removeDatabase(m_nome);
        throw;
    }
}

void SessaoFicheiros::preparaRegistoErros()
{
    // The error log is written through a short-lived connection of its own
    // (see the error report); here its file and table are only made ready, as
    // an installation provides them. A log that cannot be prepared does not
    // stop the program: each report says so on standard error.
    const QString schema = DbFiles::schemaName(DbFile::Erros);
    try {
        m_p.db.exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(schema), {m_p.db.path(DbFile::Erros)});
    } catch (const Erro& e) {
        std::fprintf(stderr, "lumora: %s: %s\n", qPrintable(m_p.db.path(DbFile::Erros)), qPrintable(e.descricao()));
        return;
    }
    try {
        vidaLoja().completaAnexado(m_p.db, DbFile::Erros);
    } catch (const Erro& e) {
        std::fprintf(stderr, "lumora: %s: %s\n", qPrintable(m_p.db.path(DbFile::Erros)), qPrintable(e.descricao()));
    }
    m_p.guardadas->esqueceTodas();
    QSqlQuery q(m_p.db.handle());
    q.exec(QStringLiteral("DETACH DATABASE %1").arg(schema));
}

void SessaoFicheiros::fecha(bool) noexcept
{
    m_semMarca.reset();
    {
        QSqlDatabase c = QSqlDatabase::database(m_nome, false);
        if (c.isOpen())
            c.close();
    }
    QSqlDatabase::removeDatabase(m_nome);
}

bool SessaoFicheiros::corre(QSqlQuery& q, const QString& texto) { return q.exec(texto); }

Erro SessaoFicheiros::falha(const QSqlError& e) { return m_p.db.motor().erro(e); }

void SessaoFicheiros::instalaEspera()
{
    if (sqlite3* bd = motorDe(m_p.db.handle()))
        sqlite3_busy_handler(bd, &SessaoFicheiros::esperaMotor, this);
}

bool SessaoFicheiros::leituraAberta()
{
    sqlite3* bd = motorDe(m_p.db.handle());
    if (!bd)
        return false;
    if (!sqlite3_get_autocommit(bd))
        return true;
    for (sqlite3_stmt* s = sqlite3_next_stmt(bd, nullptr); s; s = sqlite3_next_stmt(bd, s))
        if (sqlite3_stmt_busy(s))
            return true;
    return false;
}

int SessaoFicheiros::esperaMotor(void* p, int vezes)
{
    using namespace std::chrono;
    auto* d = static_cast<SessaoFicheiros*>(p);
    const auto agora = steady_clock::now();
    if (vezes == 0)
        d->m_inicioEspera = agora;
    const auto passou = duration_cast<milliseconds>(agora - d->m_inicioEspera).count();
    const qint64 espera = FilaEscrita::espera();
    if (passou >= espera)
        return 0;
    // The common wait (a commit finishing) is over in a few milliseconds:
    // the hourglass only for a longer one.
    if (!d->m_ampulheta && passou >= 200) {
        d->m_ampulheta = true;
        FilaEscrita::avisa(true);
    }
    // Short sleeps at first, then every 20 ms: a reader gets in between two
    // commits of stations posting without pause.
    constexpr int passos[] = {1, 1, 2, 2, 5, 5, 10, 10, 15, 15};
    const qint64 ms = vezes < int(std::size(passos)) ? passos[vezes] : 20;
    std::this_thread::sleep_for(milliseconds(std::min(ms, espera - passou)));
    return 1;
}

void SessaoFicheiros::fimEspera() noexcept
{
    if (!m_ampulheta)
        return;
    m_ampulheta = false;
    FilaEscrita::avisa(false);
}

void SessaoFicheiros::confereLeitura()
{
    if (m_p.transaccao->profundidade() > 0)
        return;
    // The read has started: the engine knows by now whether the main file
    // changed since it last looked.
    sqlite3* bd = motorDe(m_p.db.handle());
    unsigned versao = 0;
    if (!bd || sqlite3_file_control(bd, "main", SQLITE_FCNTL_DATA_VERSION, &versao) != SQLITE_OK
        || versao == m_versaoVista)
        return;
    if (m_vigiaLeituras)
        confereMudanca();
    m_versaoVista = versao;
}

namespace {
// The first value of the statement `sql` of one row on `bd`, compiled once
// and kept with the engine's own statements (compiled again by the engine
// when the files' tables change).
qint64 umValor(sqlite3* bd, GuardadasFicheiros& guardadas, const QString& sql)
{
    sqlite3_stmt* st = guardadas.compila(bd, sql);
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW) {
        const Erro e = ChamadasSqlite::erroMotor(bd, rc);
        sqlite3_finalize(st);
        throw e;
    }
    const qint64 v = sqlite3_column_int64(st, 0);
    guardadas.guardaMotor(sql, st);
    return v;
}
}

bool SessaoFicheiros::haMarca(const QString& sql)
{
    // Asked at every posting's start and at a read's after another change.
    sqlite3* bd = motorDe(m_p.db.handle());
    if (!bd)
        return DbSessao::haMarca(sql);
    GuardadasFicheiros& guardadas = m_lig.guardadas();
    // The mark is a table of the main file: making it changes the file's
    // schema version, which the engine reads from the file's header. At the
    // version the mark was last found missing at, it is missing still, and
    // the file's tables are not looked through again.
    const qint64 versao = umValor(bd, guardadas, QStringLiteral("PRAGMA main.schema_version"));
    if (m_semMarca && m_semMarca->first == versao && m_semMarca->second == sql)
        return false;
    const bool marcada = umValor(bd, guardadas, sql) > 0;
    if (marcada)
        m_semMarca.reset();
    else
        m_semMarca = std::pair(versao, sql);
    return marcada;
}

void SessaoFicheiros::nomeiaPosto() noexcept { FilaEscrita::nomeiaPresenca(m_p.db.dir()); }

QStringList SessaoFicheiros::outrasSessoes()
{
    throw Erro(3000, QStringLiteral("As sessões dos outros postos só se pedem ao servidor"));
}

void SessaoFicheiros::preparaServidor()
{
    throw Erro(3000, QStringLiteral("Só uma base de dados do servidor se prepara para a loja"));
}

void SessaoFicheiros::tomaExclusivoMotor()
{
    // The engine keeps a lock it has taken while the connection is in its
    // exclusive locking mode; a write transaction that commits leaves it
    // holding the file's exclusive lock. The write changes nothing (the
    // file's space kept as it is). No wait: another station reading or
    // writing at this moment refuses the hold at once.
    // A wait set by hand (a test's) is given back as it was; 0 is the
    // program's own wait.
    const int espera = m_p.db.scalar(QStringLiteral("PRAGMA busy_timeout")).toInt();
    QSqlQuery q(m_p.db.handle());
    auto repoe = [&] {
        if (espera > 0)
            q.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(espera));
        else
            instalaEspera();
    };
    try {
        m_p.db.exec(QStringLiteral("PRAGMA main.locking_mode = EXCLUSIVE"));
        m_p.db.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
        m_p.db.exec(QStringLiteral("BEGIN"));
        m_p.db.exec(QStringLiteral("PRAGMA main.incremental_vacuum(1)"));
        m_p.db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        q.exec(QStringLiteral("ROLLBACK"));
        repoe();
        largaTrinco();
        throw;
    }
    repoe();
}

void SessaoFicheiros::largaExclusivoMotor() noexcept { largaTrinco(); }

void SessaoFicheiros::largaTrinco() noexcept
{
    // Back to the normal mode, the lock goes at the next reading of the file.
    QSqlQuery q(m_p.db.handle());
    q.exec(QStringLiteral("PRAGMA main.locking_mode = NORMAL"));
    q.exec(QStringLiteral("select count(*) from main.sqlite_master"));
    q.finish();
}
