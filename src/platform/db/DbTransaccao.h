#pragma once
// The connection's transaction: its depth (the outermost guard a BEGIN, an
// inner one a savepoint or a part of the open one), a transaction the engine
// undid or a failed step doomed (every later statement of it fails), the
// writers' turn the outermost holds, and what waits for its end. The guard
// (Transaction) opens and ends it here. Its state (the depth, whether the
// engine's BEGIN is being sent, what refuses the transaction's statements)
// is this class's alone, changed only by its own methods: the engine's class
// tells it what the engine did (terminada, desfeitaPeloMotor, ...), and
// reading it changes nothing. One class per engine:
// TransaccaoFicheiros (the folder's queue and the main file's write lock),
// TransaccaoServidor (the server's turn, a read's transaction begun without
// a round trip, the COMMIT whose answer was lost asked after).
#include "platform/Erro.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QSqlQuery;
struct PartesDb;

class DbTransaccao {
public:
    explicit DbTransaccao(PartesDb& p);
    virtual ~DbTransaccao();
    DbTransaccao(const DbTransaccao&) = delete;
    DbTransaccao& operator=(const DbTransaccao&) = delete;

    // The open transaction's depth, 0 outside one (as it stands: a
    // listing's read on its own thread is not waited for, see
    // Db::transactionDepth); 0 while its engine's BEGIN is being sent.
    int profundidade() const { return m_aComecar ? 0 : m_depth; }
    // Whether the open transaction holds the writers' turn (Db::seguraVez);
    // and what it writes, set by its outermost guard: only the connection's
    // own work tables, or the shop's files.
    bool seguraVez() const { return profundidade() > 0 && !m_soTemporarias; }
    void defineSoTemporarias(bool so) { m_soTemporarias = so; }
    // Db::depoisDaVez; and the guards' side of it: what waited, run once
    // the outermost has ended.
    void depoisDaVez(std::function<void()> f);
    void correDepois() noexcept;

    // The guards' steps: an outermost guard begins the transaction (on the
    // shop's files, or `soTemporarias` on the work tables alone), an inner
    // one a savepoint; each commits or rolls back its own level.
    void begin(bool soTemporarias = false);
    // The outermost guard of a part alone (Transaction::Dentro::Parte with
    // no posting open): its writes read nothing first, so the engine may
    // hold its BEGIN back to go with them (Inicio::retivel).
    void beginRetivel();
    // An outermost guard on the shop's files begun with its first reads
    // (Transaction's `leituras`, each a statement and its values): the
    // first row each gave. The engine sends them with its BEGIN where it can
    // (Inicio::leituras, their rows left in Inicio::lidas); otherwise they
    // are run once it has begun. A read that fails undoes what was begun
    // and throws.
    using Leitura = std::pair<QString, QVariantList>;
    QList<QList<QVariantList>> beginComLeituras(const QList<Leitura>& leituras);
    void commit();
    void rollback();
    // A guard that is part of the open transaction (Transaction::Dentro::Parte).
    void comecaParte();
    void terminaParte();
    void desfazParte();

    // A transaction the engine undid, or one a failed step doomed: every
    // further statement of it fails with that failure (confere), up to the
    // rollback of the level it happened in.
    bool perdida() const { return m_perdida.has_value(); }
    void confere() const
    {
        if (m_perdida)
            throw *m_perdida;
    }
    // A step failed that the posting may not be committed without (writes
    // kept back): doomed from the level open now, unless it is already.
    void perde(const Erro& e)
    {
        if (!m_perdida)
            recusadaDesde(e, m_depth);
    }
    // A statement failed with `falha`: whether the engine undid the open
    // transaction with it, and so noted.
    virtual void verifica(const Erro& falha) = 0;

    // A read's transaction (Transaction::Alcance::Leitura) begun without a
    // round trip where the engine allows it (the server): false where it
    // is begun as any other.
    virtual bool comecaLeitura() { return false; }
    // Whether the open transaction is such a read's.
    virtual bool leitura() const { return false; }
    // Db::comOInicio.
    virtual void comOInicio(const QString& sql);
    // Db::setRespostaPerdidaHook: the server's COMMIT alone has an answer to lose.
    virtual void defineRespostaPerdida(std::function<bool()>) {}
    // Before any other use of the connection (DbEnvio::desimpede): a BEGIN
    // held back sent, and one sent ahead with the first writes settled.
    virtual void desimpede() {}

protected:
    // What an outermost guard asks of the engine's BEGIN: whether it may be
    // held back to go with the first statements (a part alone, reading
    // nothing first), and its first reads, whose rows the engine gives back
    // in `lidas` where it read them with the BEGIN (all of them, or none).
    struct Inicio {
        bool retivel = false;
        QList<Leitura> leituras;
        QList<QList<QVariantList>> lidas;
    };
    // The outermost transaction on the shop's files begun, its turn taken;
    // committed (terminada() once the engine has ended it); undone, on `q`,
    // the depth at 0 already.
    virtual void comeca(Inicio& inicio) = 0;
    virtual void confirma() = 0;
    virtual void desfaz(QSqlQuery& q) = 0;

    // The state's own changes, the engine's side of them: the outermost
    // transaction over on the engine (committed, or ended with a read's
    // last row), nothing of it refusing anything; a read's transaction open
    // for the program at once, its BEGIN to go with its first statement;
    // the engine undid the whole open transaction with `falha`; the engine
    // refuses the open transaction's statements from the level `nivel` on
    // (the first failure kept, the level lowered).
    void terminada() noexcept;
    void abertaParaLeitura() noexcept;
    void desfeitaPeloMotor(const Erro& falha);
    void recusadaDesde(const Erro& falha, int nivel);
    // While it lives, the engine's BEGIN of the open outermost transaction
    // is being sent (held back or a read's, begun again after a refusal):
    // the statements that send it see no transaction open (a connection
    // found gone is made again first), then the depth is as it was.
    class AComecar {
    public:
        explicit AComecar(DbTransaccao& t) : m_t(t) { m_t.m_aComecar = true; }
        ~AComecar() { m_t.m_aComecar = false; }
        AComecar(const AComecar&) = delete;
        AComecar& operator=(const AComecar&) = delete;

    private:
        DbTransaccao& m_t;
    };

    PartesDb& m_p;

private:
    // The outermost guard's BEGIN of `inicio` (begin, beginRetivel,
    // beginComLeituras).
    void comecaNivel(bool soTemporarias, Inicio& inicio);

    // The transaction's state, changed only by the methods above: its depth
    // (0 outside one), and whether its engine's BEGIN is being sent now.
    int m_depth = 0;
    bool m_aComecar = false;
    // The open outermost transaction writes only the connection's work tables.
    bool m_soTemporarias = false;
    // Set when the engine undid the whole open transaction on a failure (a
    // full disk, an I/O error), or a failed step doomed it: every further
    // statement of that posting fails with it until the rollback of the
    // level m_nivelPerdida: on the server the depth at which it refused a
    // statement (it undoes up to the savepoint around it); 1, the whole
    // transaction, when the files' engine undid it or a part of the
    // transaction failed inside a level.
    std::optional<Erro> m_perdida;
    int m_nivelPerdida = 0;
    std::vector<std::function<void()>> m_depois;
};
