#pragma once
// The transaction on the server: the outermost takes the writers' turn (an
// advisory lock every station agrees on, served in order), in the same round
// trip as its BEGIN when the turn is free (a part alone reading nothing
// first, a stock posting of its own, holds its BEGIN back to go in the same
// message as its writes and COMMIT: begun again a step at a time when the
// turn or the shop's mark refuses it); a read's transaction is begun
// without a round trip, its BEGIN and first settings sent with its first
// statement; and the outermost COMMIT, whose answer lost is asked after on a
// new connection (was the posting stored or not). A statement the server
// refused leaves its transaction refusing every other up to the savepoint
// around it; a lost connection takes the whole transaction.
#include "platform/Db.h"
#include "platform/db/CanalPg.h"
#include "platform/db/DbTransaccao.h"

#include <QStringList>
#include <optional>

class LigacaoServidor;

class TransaccaoServidor final : public DbTransaccao {
public:
    TransaccaoServidor(PartesDb& p, LigacaoServidor& l);
    ~TransaccaoServidor() override;

    void verifica(const Erro& falha) override;
    bool comecaLeitura() override;
    bool leitura() const override;
    void comOInicio(const QString& sql) override;
    void defineRespostaPerdida(std::function<bool()> f) override { m_perdeResposta = std::move(f); }

    // A read's BEGIN and first settings still to be sent (the connection's
    // Inicio::PorEnviar): sent now, one at a time, as a transaction begins
    // otherwise (a statement that is not a cursor's start comes first); or
    // given back, taken to go in one message with that statement, to go one
    // at a time after all (the connection found gone before they were
    // answered).
    void enviaInicio();
    void reenviaInicio(const QStringList& textos);
    // The read's own transaction ended on the server (its COMMIT answered
    // with its last row).
    void leituraAcabada();
    // The writers' turn inside the transaction just begun (see tomaVez).
    void tomaVezServidor();
    // The COMMIT of the transaction `id` (txid_current_if_assigned; 0 for
    // one that wrote nothing, whose answer lost loses nothing) sent: returns
    // when the server stored it, throws when it refused it or the answer was
    // lost and it did not store it (or could not be asked).
    void confirmaServidor(qint64 id);
    // A posting's BEGIN sent in libpq's pipeline (a BEGIN held back, at the
    // head of its first statements sent ahead, AdiadasServidor::adia): BEGIN,
    // then one statement kept prepared that sets the lock's wait, takes the
    // turn, looks for the mark of a shop moved away and gives the
    // transaction's id (its last field), refused when the turn is not free
    // or the mark is there. `beginRecusado`: the test hook's answer for its
    // BEGIN, refused by the server in its place. How many statements went
    // (0: the connection refused them).
    qsizetype mandaInicio(pg_conn* conn, bool beginRecusado);
    // The transaction's id the start's answer `r` gives (its last field);
    // 0 when it gives none.
    static qint64 idDoInicio(const pg_result* r);
    void desimpede() override;

private:
    // The COMMIT sent after the statements sent ahead, in their message
    // (`commitRecusado`: refused by the server in its place, the test hook's
    // answer).
    void commitComAdiadas(bool commitRecusado);
    // What the server's answer to the COMMIT of `id` (`guardado`, or
    // `falha`; `desistiu`, given up by the station past its limit) means
    // for the posting: returns when it was stored, throws otherwise. Beside
    // an id (0 for a transaction that wrote nothing), SemId: it wrote and
    // its id never came back; Recusada: its BEGIN was refused, nothing ran.
    void respostaDoCommit(qint64 id, bool guardado, QSqlError falha, bool desistiu);
    static constexpr qint64 SemId = -1, Recusada = -2;

private:
    void comeca(Inicio& inicio) override;
    void confirma() override;
    void desfaz(QSqlQuery& q) override;
    // The start of a posting on the server in one round trip, when the
    // turn is free and the shop still there; false, with nothing begun,
    // otherwise. `beginRecusado`: the test hook's answer for its BEGIN, when
    // asked already (a BEGIN held back). The BEGIN or a read refused by the
    // server is thrown as the posting's failure, nothing left begun.
    bool comecaNumaIda(const QList<Leitura>& leituras, QList<QList<QVariantList>>* lidasInicio,
                       std::optional<bool> beginRecusado = std::nullopt);
    // The connection a start in one message may go on: none with a
    // connection found gone or lost, or busy.
    pg_conn* ligacaoParaUmaIda() const;
    // What the connection `conn` has begun undone, where it has.
    void desfazAberta(pg_conn* conn);
    // The same with the posting's first reads, their statements and the
    // start's kept prepared, sent in libpq's pipeline; none (nothing sent)
    // where the start's statement cannot be kept.
    std::optional<bool> comecaEmFila(pg_conn* conn, const QList<Leitura>& leituras,
                                     QList<QList<QVariantList>>* lidasInicio, bool beginRecusado,
                                     const QList<bool>& recusadas);
    // What a start in one message came to (`certo`: every answer as it
    // should be, `id` the transaction's, `lidas` the reads' rows):
    // true when begun; false with the connection found lost noted, or what
    // it began undone; the first refusal of the BEGIN or of a read (`falha`)
    // thrown, what it began undone.
    bool inicioLido(pg_conn* conn, bool certo, qint64 id, QList<QList<QVariantList>>&& lidas,
                    const std::optional<QSqlError>& falha, QList<QList<QVariantList>>* lidasInicio);
    // The start a step at a time: BEGIN, the turn waited for, the mark
    // (`beginRecusado`, as comecaNumaIda).
    void comecaPassoAPasso(std::optional<bool> beginRecusado = std::nullopt);
    // A part alone reading nothing first (Inicio::retivel) on a connection with
    // nothing to tell: its BEGIN held back, to go with its first
    // statements sent ahead or, before any other statement, alone.
    bool retemInicio(const Inicio& inicio);
    // The BEGIN held back sent now, alone, as the guard's start sends it.
    void comecaAgora();
    // The BEGIN sent ahead refused: what it began undone, begun again a step
    // at a time, and `depois`, sent after it, sent again.
    void comecaDeNovo(const QList<Db::Comando>& depois);
    // The outermost COMMIT on the server.
    void commitServidor();

    // The connection, which holds the transaction's state on the server.
    LigacaoServidor& m_lig;
    CanalPg m_canal;
    // For tests: asked once the server has answered a posting's COMMIT
    // (Db::setRespostaPerdidaHook).
    std::function<bool()> m_perdeResposta;
};
