#pragma once
// The connection on the server, one object that owns the whole of its
// protocol state and its units (Partes.h):
// - the connection itself: the driver's, by the session's name, and libpq's
//   under it, and whether it was found lost;
// - the statement watch, and whether it gave the last statement up;
// - the transaction: its state (EstadoTransaccao: idle, open at depth n,
//   being begun, refused from a level on), how its BEGIN stands on the server
//   (sent; held back to go with the first statements; a read's, to go with
//   its first statement; sent at the head of statements in the pipeline,
//   its answer still to come or come), whether it is a read's, and its id;
// - the pipeline, with the statements sent ahead (AdiadasServidor), and the
//   kept statements (GuardadasServidor): parts of its units, each changed
//   through its own calls.
// Its units (the session, the transaction, the sending, the kept statements,
// the reading) reach that state and each other through it. Reading a value
// changes nothing.
#include "platform/Db.h"
#include "platform/db/EnvioServidor.h"
#include "platform/db/EstadoTransaccao.h"
#include "platform/db/GuardadasServidor.h"
#include "platform/db/LeituraServidor.h"
#include "platform/db/Partes.h"
#include "platform/db/SessaoServidor.h"
#include "platform/db/TransaccaoServidor.h"

#include <QSqlDatabase>
#include <QStringList>
#include <memory>
#include <optional>

class QSqlQuery;
class VigiaInstrucao;
struct pg_conn;

class LigacaoServidor final : public LigacaoMotor {
public:
    LigacaoServidor(PartesDb& p, const QString& nome);
    ~LigacaoServidor() override;

    SessaoServidor& sessao() { return m_sessao; }
    TransaccaoServidor& transaccao() { return m_transaccao; }
    EnvioServidor& envio() { return m_envio; }
    GuardadasServidor& guardadas() { return m_guardadas; }
    LeituraServidor& leitura() { return m_leitura; }

    // The connection as it is: the driver's (by the session's name) and
    // libpq's under it (null when the driver holds none).
    QSqlDatabase driver() const;
    pg_conn* pg() const;
    // Found lost (broken, cut by the watch, the session ended on the
    // server): the next statement outside a posting connects again. Being
    // made again (religaServidor): the old one's watch key and kept
    // statements let go, then, made, no longer lost.
    bool perdida() const { return m_perdida; }
    void perde() noexcept { m_perdida = true; }
    void largaAntiga();
    void refeita() noexcept { m_perdida = false; }

    // The statement watch (VigiaInstrucao), made when the session opens:
    // armed right before a message and disarmed right after it (desarma
    // notes what it met: no answer in time, or the connection cut, then
    // lost); notaVigia, the same of a watch's end met on another thread (a
    // listing's read). Whether it gave the last statement up (the station's
    // limit passed).
    void criaVigia(bool ampulheta);
    VigiaInstrucao& vigia() { return *m_vigia; }
    void arma(pg_conn* conn, int limite);
    void desarma();
    void notaVigia(int fim);
    bool desistiu() const { return m_semResposta; }
    // One statement through `q` as QSqlQuery::exec runs it, under the watch
    // with the station's `limite`.
    bool execVigiado(QSqlQuery& q, const QString& texto, int limite);

    // The transaction's state.
    EstadoTransaccao& estado() { return m_estado; }
    const EstadoTransaccao& estado() const { return m_estado; }

    // How the open transaction's BEGIN stands on the server.
    enum class Inicio {
        // sent, or no transaction open
        Enviado,
        // a part alone's, held back to go with its first statements (sent
        // at their head in the pipeline) or, before any other statement,
        // alone; `recusado`: the test hook refusing it where it goes
        Retido,
        // a read's, with its first settings, to go with its first statement
        PorEnviar,
        // sent at the head of statements in the pipeline, with the start
        // that takes the turn: what became of it known once their answers
        // are read (tomaNaFila)
        NaFila,
    };
    Inicio inicio() const { return m_inicio; }
    // A part alone's BEGIN held back (`recusado`: the test hook's answer for
    // it); and taken to be sent, the hook's answer given back.
    void retemInicio(bool recusado) noexcept;
    bool tomaRetido() noexcept;
    // A read's BEGIN and first settings, to go with its first statement
    // (`textos`, the BEGIN first): put, one added, taken to be sent (their
    // texts; none when not to be sent), given back to go a step at a time.
    void inicioPorEnviar(QStringList textos);
    void juntaAoInicio(const QString& sql);
    QStringList tomaPorEnviar();
    // A BEGIN at the head of statements sent ahead: sent (the held-back one
    // taken), `depois` the statements sent after it (kept to be sent again
    // should it be refused); what its answers said once read (refused: the
    // start's own refusal, the turn taken or the shop moved; else the
    // transaction's id, 0 when its answer never came); and, once all the
    // answers are read, taken: what became of it.
    struct InicioNaFila {
        bool recusado = false;
        qint64 id = 0;
        QList<Db::Comando> depois;
    };
    void inicioNaFila() noexcept;
    void depoisDoInicio(const QList<Db::Comando>& instrucoes);
    void inicioRecusado() noexcept;
    void idDoInicio(qint64 id) noexcept;
    std::optional<InicioNaFila> tomaNaFila();
    // The open transaction is a read's (Transaction::Alcance::Leitura).
    bool deLeitura() const { return m_deLeitura; }
    void defineDeLeitura(bool sim) noexcept { m_deLeitura = sim; }
    // The open posting's transaction id once the server gave it (0 until
    // then): its COMMIT then goes without asking.
    qint64 idTransacao() const { return m_id; }
    void defineIdTransacao(qint64 id) noexcept { m_id = id; }
    // The transaction over on the server, however it ended: nothing of its
    // BEGIN left to send, no id, no read's.
    void transaccaoAcabada() noexcept;

private:
    bool m_perdida = false;
    std::unique_ptr<VigiaInstrucao> m_vigia;
    bool m_semResposta = false;

    EstadoTransaccao m_estado;
    Inicio m_inicio = Inicio::Enviado;
    bool m_retidoRecusado = false;
    QStringList m_porEnviar;
    InicioNaFila m_naFila;
    bool m_deLeitura = false;
    qint64 m_id = 0;

    SessaoServidor m_sessao;
    TransaccaoServidor m_transaccao;
    EnvioServidor m_envio;
    GuardadasServidor m_guardadas;
    LeituraServidor m_leitura;
};
