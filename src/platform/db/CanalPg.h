#pragma once
// The server's own library (libpq) spoken to on the driver's connection,
// where the connection goes around the driver (a statement kept prepared,
// several in one message or in libpq's pipeline, a read's rows): a message
// sent under the statement watch and each of its results handed over, a
// result checked and its failure told as any statement's, and the driver's
// words for what the library was told.
#include <QSqlError>
#include <QString>
#include <functional>
#include <optional>

class LigacaoServidor;
struct PartesDb;
struct pg_conn;
struct pg_result;

class CanalPg {
public:
    CanalPg(PartesDb& p, LigacaoServidor& l) : m_p(p), m_lig(l) {}

    // Sends `texto` (one statement or several) on the connection under the
    // statement watch and hands each result to `cada`, which keeps it (true,
    // then the caller frees it) or not (freed); false when it could not be
    // sent. A connection the watch cut is noted as lost. `envia`: the
    // message sent some other way (libpq's PQsend* call, its result).
    bool enviaPg(pg_conn* conn, const QString& texto, const std::function<bool(pg_result*)>& cada);
    bool enviaPg(pg_conn* conn, const std::function<int()>& envia, const std::function<bool(pg_result*)>& cada);
    // The first result of what `envia` sent (null when there is none), the
    // rest read to free the connection; and a result checked: freed and
    // thrown as Erro for a refusal or a broken connection (told as any
    // statement's failure).
    pg_result* umResultadoPg(pg_conn* conn, const std::function<int()>& envia);
    void confereResultadoPg(pg_conn* conn, pg_result* r);
    // `texto` sent as it is (or what `envia` sends), on the server's
    // library, every answer a success.
    bool simplesPg(pg_conn* conn, const char* texto);
    bool simplesPg(pg_conn* conn, const std::function<int()>& envia);
    // The connection out of libpq's pipeline once its message is answered.
    // A connection that cannot leave it (answers of a message cut short
    // still to come) is no use to the driver: none when it left; otherwise
    // the failure to tell, a broken connection's (the next statement outside
    // a posting connects again). saiDaFilaOuFalha() throws that failure as
    // any statement's.
    std::optional<QSqlError> saiDaFila(pg_conn* conn);
    void saiDaFilaOuFalha(pg_conn* conn);

    // The statement sent in place of `sql` where the test hook refuses it
    // on its way to the server (Db::setFailureHook): one the server refuses
    // as a lock not had in time (Erro 3260), so that the rest of its message
    // is skipped and its answer read as after any refusal of the server's.
    static QByteArray recusadaPeloGancho(const QString& sql);

    // The driver's words for what the server's library was told: a connection
    // its state says is broken; and a statement refused, with the server's code,
    // from its result `r` (the connection's message when there is none).
    static QSqlError erroLigacaoPg(pg_conn* conn);
    static QSqlError erroInstrucaoPg(const pg_result* r, pg_conn* conn);
    // What a message of `esperadas` statements came to, `falha` the first refusal
    // read from its answers: a connection its state says is broken, a message
    // that could not be sent, or fewer answers than statements; none when every
    // statement was answered.
    static std::optional<QSqlError> fimDaMensagem(pg_conn* conn, bool enviada, const std::optional<QSqlError>& falha,
                                                  qsizetype respostas, qsizetype esperadas);

private:
    PartesDb& m_p;
    LigacaoServidor& m_lig;
};
