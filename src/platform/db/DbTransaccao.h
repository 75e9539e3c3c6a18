#pragma once
// The connection's transaction: its depth (the outermost guard a BEGIN, an
// inner one a savepoint or a part of the open one), a transaction the engine
// undid or a failed step doomed (every later statement of it fails), the
// writers' turn the outermost holds, and what waits for its end. The guard
// (Transaction) opens and ends it here. Its state (the depth, whether the
// engine's BEGIN is being sent, what refuses the transaction's statements)
// is the engine's connection's (EstadoTransaccao), changed only through its
// calls; reading it changes nothing. One class per engine:
// TransaccaoFicheiros (the folder's queue and the main file's write lock),
// TransaccaoServidor (the server's turn, a read's transaction begun without
// a round trip, the COMMIT whose answer was lost asked after).
#include "platform/Erro.h"
#include "platform/db/EstadoTransaccao.h"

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
    DbTransaccao(PartesDb& p, EstadoTransaccao& estado);
    virtual ~DbTransaccao();
    DbTransaccao(const DbTransaccao&) = delete;
    DbTransaccao& operator=(const DbTransaccao&) = delete;

    // The open transaction's depth, 0 outside one (as it stands: a
    // listing's read on its own thread is not waited for, see
    // Db::transactionDepth); 0 while its engine's BEGIN is being sent.
    int profundidade() const { return m_estado.profundidade(); }
    // Whether the open transaction holds the writers' turn (Db::seguraVez);
    // and what it writes, set by its outermost guard: only the connection's
    // own work tables, or the shop's files.
    bool seguraVez() const { return m_estado.seguraVez(); }
    void defineSoTemporarias(bool so) { m_estado.defineSoTemporarias(so); }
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
    bool perdida() const { return m_estado.perdida(); }
    void confere() const { m_estado.confere(); }
    // A step failed that the posting may not be committed without (writes
    // kept back): doomed from the level open now, unless it is already.
    void perde(const Erro& e) { m_estado.perde(e); }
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
    // committed (the state terminada() once the engine has ended it);
    // undone, on `q`, the depth at 0 already.
    virtual void comeca(Inicio& inicio) = 0;
    virtual void confirma() = 0;
    virtual void desfaz(QSqlQuery& q) = 0;

    PartesDb& m_p;
    // The transaction's state, the engine's connection's.
    EstadoTransaccao& m_estado;

private:
    // The outermost guard's BEGIN of `inicio` (begin, beginRetivel,
    // beginComLeituras).
    void comecaNivel(bool soTemporarias, Inicio& inicio);

    std::vector<std::function<void()>> m_depois;
};
