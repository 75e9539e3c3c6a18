#pragma once
// The connection's transaction as its engine's connection holds it
// (LigacaoFicheiros, LigacaoServidor): one object, in one of these states,
// changed only through its own calls; reading it changes nothing.
// - idle: no transaction, depth 0;
// - open at depth n: the outermost guard's level (on the server its BEGIN
//   may still be held back, or to go with a read's first statement: the
//   server's connection says how its BEGIN stands) and the savepoints and
//   parts opened inside it;
// - being begun: its engine's BEGIN going now, which the statements that
//   send it see as outside any transaction (a connection found gone is
//   made again first);
// - undone by the engine, or doomed by a failed step, from a level on: every
//   further statement of it refused with that failure up to the rollback
//   of that level.
#include "platform/Erro.h"

#include <optional>

class EstadoTransaccao {
public:
    // The depth, 0 outside a transaction and while its BEGIN is being sent.
    int profundidade() const { return m_aComecar ? 0 : m_depth; }
    // Whether the open transaction holds the writers' turn: one on the
    // shop's files, not one on the connection's own work tables or a read's.
    bool seguraVez() const { return profundidade() > 0 && !m_soTemporarias; }
    // Whether it is refused, and its statements refused with that failure.
    bool perdida() const { return m_perdida.has_value(); }
    void confere() const
    {
        if (m_perdida)
            throw *m_perdida;
    }

    // A level opened (the outermost's BEGIN, a savepoint, a part) or ended
    // (committed, a part done); the outermost's, on the shop's files or the
    // connection's own work tables alone.
    void sobe() noexcept { ++m_depth; }
    void desce() noexcept { --m_depth; }
    void defineSoTemporarias(bool so) noexcept { m_soTemporarias = so; }
    // A read's transaction, open at once for the program, its BEGIN to go
    // with its first statement.
    void abertaParaLeitura() noexcept
    {
        m_depth = 1;
        m_soTemporarias = true;
    }
    // The outermost over on the engine (committed, ended with a read's last
    // row, or found ended): nothing of it refuses anything.
    void terminada() noexcept
    {
        m_depth = 0;
        m_perdida.reset();
    }
    // A level rolled back, the depth now `nivel`: a refusal from deeper
    // than it forgotten (every one at 0).
    void desfeitaAte(int nivel) noexcept
    {
        m_depth = nivel;
        if (m_perdida && (nivel == 0 || m_nivelPerdida > nivel))
            m_perdida.reset();
    }
    // The engine undid the whole open transaction with `falha`.
    void desfeitaPeloMotor(const Erro& falha)
    {
        m_perdida = falha;
        m_nivelPerdida = 1;
    }
    // Its statements refused with `falha` from the level `nivel` on (the
    // first failure kept, the level lowered).
    void recusadaDesde(const Erro& falha, int nivel)
    {
        if (!m_perdida) {
            m_perdida = falha;
            m_nivelPerdida = nivel;
        } else if (nivel < m_nivelPerdida) {
            m_nivelPerdida = nivel;
        }
    }
    // A step failed that the posting may not be committed without: refused
    // from the level open now, unless it is already.
    void perde(const Erro& falha)
    {
        if (!m_perdida)
            recusadaDesde(falha, m_depth);
    }

    // While it lives, the open outermost transaction's BEGIN is being sent
    // (held back or a read's, begun again after a refusal): seen as outside
    // any transaction, then at its depth again.
    class AComecar {
    public:
        explicit AComecar(EstadoTransaccao& t) : m_t(t) { m_t.m_aComecar = true; }
        ~AComecar() { m_t.m_aComecar = false; }
        AComecar(const AComecar&) = delete;
        AComecar& operator=(const AComecar&) = delete;

    private:
        EstadoTransaccao& m_t;
    };

private:
    int m_depth = 0;
    bool m_aComecar = false;
    // The open outermost transaction writes only the connection's work tables.
    bool m_soTemporarias = false;
    // What refuses its statements, and the level whose rollback ends that:
    // on the server the depth at which it refused a statement (it undoes up
    // to the savepoint around it); 1, the whole transaction, when the files'
    // engine undid it or a part of it failed inside a level.
    std::optional<Erro> m_perdida;
    int m_nivelPerdida = 0;
};
