#include "platform/db/TransaccaoFicheiros.h"

#include "platform/Db.h"
#include "platform/Motor.h"
#include "platform/db/ChamadasSqlite.h"
#include "platform/db/DbSessao.h"
#include "platform/db/GuardadasFicheiros.h"
#include "platform/db/LigacaoFicheiros.h"
#include "platform/db/Partes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <sqlite3.h>

TransaccaoFicheiros::TransaccaoFicheiros(PartesDb& p, LigacaoFicheiros& l, EstadoTransaccao& estado)
    : DbTransaccao(p, estado), m_lig(l)
{
}

TransaccaoFicheiros::~TransaccaoFicheiros() = default;

void TransaccaoFicheiros::comeca(Inicio&)
{
    m_vez = FilaEscrita::toma(m_p.db.dir());
    try {
        // Without the queue (a file system without locks) the engine's wait
        // is all there is: it is as patient as the queue's.
        m_p.db.exec(QStringLiteral("BEGIN"));
    } catch (...) {
        m_vez.reset();
        throw;
    }
    // The write lock of the main file alone, taken now: a statement that
    // writes the main file and changes nothing in it (with the file's space
    // kept as it is, there is nothing to give back).
    // Compiled once, kept with the engine's own statements.
    QSqlQuery q(m_p.db.handle());
    const QString tranca = QStringLiteral("PRAGMA main.incremental_vacuum(1)");
    std::optional<Erro> erro;
    if (sqlite3* bd = ChamadasSqlite::motorDe(m_p.db.handle())) {
        GuardadasFicheiros& guardadas = m_lig.guardadas();
        try {
            sqlite3_stmt* st = guardadas.compila(bd, tranca);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            }
            if (rc == SQLITE_DONE) {
                guardadas.guardaMotor(tranca, st);
            } else {
                erro = ChamadasSqlite::erroMotor(bd, rc);
                sqlite3_finalize(st);
            }
        } catch (const Erro& e) {
            erro = e;
        }
    } else if (!q.exec(tranca)) {
        erro = m_p.db.motor().erro(q.lastError());
    }
    q.finish();
    if (erro) {
        q.exec(QStringLiteral("ROLLBACK"));
        m_vez.reset();
        throw *erro;
    }
    // the turn taken on a copy the shop has left: refused before anything is stored
    try {
        m_p.sessao->confereMudanca();
    } catch (...) {
        q.exec(QStringLiteral("ROLLBACK"));
        m_vez.reset();
        throw;
    }
}

void TransaccaoFicheiros::confirma()
{
    m_p.db.exec(QStringLiteral("COMMIT"));
    m_vez.reset();
    m_estado.terminada();
}

void TransaccaoFicheiros::desfaz(QSqlQuery& q)
{
    m_p.sessao->corre(q, QStringLiteral("ROLLBACK"));
    m_vez.reset();
}

void TransaccaoFicheiros::verifica(const Erro& falha)
{
    if (profundidade() == 0)
        return;
    // Some failures make the engine roll the whole transaction back. The
    // statements that followed would then each be stored on their own, and
    // the posting would end half-written. A transaction can be begun only
    // when none is open: that tells whether ours is gone.
    QSqlQuery q(m_p.db.handle());
    if (q.exec(QStringLiteral("BEGIN"))) {
        q.exec(QStringLiteral("ROLLBACK"));
        m_estado.desfeitaPeloMotor(falha);
    }
}
