#pragma once
// Statements sent ahead inside a posting on the server (Db::enviaVarias): in
// libpq's pipeline, by the names they are kept prepared under, their answers
// left to come, so that a posting's next statements follow without a round
// trip between; a BEGIN held back goes at their head (its outcome kept by
// the connection, LigacaoServidor::NaFila). The answers that have come are read as more are sent; all
// of them before the connection's next use (any other statement, a read,
// the posting's commit), where the first failure among them is thrown.
#include "platform/Db.h"
#include "platform/db/CanalPg.h"
#include "platform/db/ValoresPg.h"

#include <QSqlError>
#include <optional>
#include <utility>

class LigacaoServidor;
struct PartesDb;
struct pg_conn;

class AdiadasServidor {
public:
    AdiadasServidor(PartesDb& p, LigacaoServidor& l) : m_p(p), m_lig(l), m_canal(p, l) {}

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

private:
    // The answers already there read, without waiting.
    void le(pg_conn* conn);
    // One statement's answer (not a sync's): a failure among the statements
    // sent ahead noted, the BEGIN's own told apart.
    void nota(pg_result* r, pg_conn* conn);

    PartesDb& m_p;
    LigacaoServidor& m_lig;
    CanalPg m_canal;
    // Statements sent ahead inside the posting whose answers are still to be
    // read (the connection in libpq's pipeline meanwhile), and the first
    // failure among the answers read so far.
    bool m_adiando = false;
    qsizetype m_porLer = 0;
    std::optional<QSqlError> m_falhaAdiada;
    // the values' texts of the statements sent, their buffer kept for the next
    ValoresPg::Parametros m_parametros;
    // The answers read since the pipeline began, and the BEGIN's statements
    // at its head (0: none; what became of them is the connection's,
    // LigacaoServidor::NaFila).
    qsizetype m_respostas = 0;
    qsizetype m_doInicio = 0;
};
