#pragma once
// Statements sent ahead inside a posting on the server (Db::enviaVarias): in
// libpq's pipeline, by the names they are kept prepared under, their answers
// left to come, so that a posting's next statements follow without a round
// trip between. The answers that have come are read as more are sent; all
// of them before the connection's next use (any other statement, a read,
// the posting's commit), where the first failure among them is thrown.
#include "platform/Db.h"
#include "platform/db/CanalPg.h"

#include <QSqlError>
#include <optional>
#include <utility>

struct PartesDb;
struct pg_conn;

class AdiadasServidor {
public:
    explicit AdiadasServidor(PartesDb& p) : m_p(p), m_canal(p) {}

    // The statements sent in libpq's pipeline, their answers left to come;
    // false, nothing sent, when one of them is not kept prepared ready to run.
    bool adia(const QList<Db::Comando>& instrucoes);
    // The answers still to come read (the pipeline ended) and the first
    // failure among them thrown, as a statement's own.
    void recolhe();
    // The same, not thrown: the first failure, or a broken connection; with
    // `comCommit` the posting's COMMIT sent after them in the same message
    // (skipped by the server when one of them failed: the transaction is
    // then left open, refusing, for its rollback); `commitRecusado`, the
    // test hook's answer for it: refused by the server in its place.
    std::optional<QSqlError> termina(bool comCommit, bool commitRecusado = false);
    // Whether answers are still to come.
    bool emCurso() const { return m_adiando; }

    // A posting's BEGIN held back (TransaccaoServidor::retemInicio) goes at
    // the head of its first statements sent ahead, with the turn and the
    // mark of a shop moved away asked so that either refuses the statement
    // (the server then skips all after it, the COMMIT too), and the
    // transaction's id. What became of it, once the answers are read: not
    // sent; sent and accepted, with the id (0 when its answer never came);
    // or its start refused, with the statements sent after it, none of
    // which ran (the BEGIN itself refused is a failure among them).
    struct Inicio {
        bool enviado = false;
        bool recusado = false;
        qint64 id = 0;
        QList<Db::Comando> depois;
    };
    // Whether one went; what became of it, taken once all the answers are
    // read (nothing sent ahead meanwhile).
    bool comInicio() const { return m_inicio.enviado; }
    Inicio tomaInicio() { return std::exchange(m_inicio, {}); }

private:
    // The answers already there read, without waiting.
    void le(pg_conn* conn);
    // One statement's answer (not a sync's): a failure among the statements
    // sent ahead noted, the BEGIN's own told apart.
    void nota(pg_result* r, pg_conn* conn);

    PartesDb& m_p;
    CanalPg m_canal;
    // Statements sent ahead inside the posting whose answers are still to be
    // read (the connection in libpq's pipeline meanwhile), and the first
    // failure among the answers read so far.
    bool m_adiando = false;
    qsizetype m_porLer = 0;
    std::optional<QSqlError> m_falhaAdiada;
    // The answers read since the pipeline began, the BEGIN's statements at
    // its head (0: none), and what became of them.
    qsizetype m_respostas = 0;
    qsizetype m_doInicio = 0;
    Inicio m_inicio;
};
