#pragma once
// The connection's session: the driver's connection (by its name) opened on
// the folder's files or on its server, and what the session holds that every
// statement meets: the statements' limit, the shop held by this connection
// alone, the mark of a shop moved away (checked at a read's start and in the
// writers' turn), and the failure that interrupted the clerk's action. One
// class per engine: SessaoFicheiros, SessaoServidor (which also makes the
// connection again, with its settings, and watches each statement).
#include "platform/Erro.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class VigiaAccao;
class QSqlDatabase;
class QSqlError;
class QSqlQuery;
struct PartesDb;

class DbSessao {
public:
    DbSessao(PartesDb& p, const QString& nome);
    virtual ~DbSessao();
    DbSessao(const DbSessao&) = delete;
    DbSessao& operator=(const DbSessao&) = delete;

    // The driver's name of the connection.
    const QString& nome() const { return m_nome; }
    // Closes the connection for good (Db's destructor; each engine's session
    // opens it its own way): `limpa`, no transaction was left open nor the
    // connection lost, so that the server's session may be kept for another.
    virtual void fecha(bool limpa) noexcept = 0;

    // `texto` run on the connection through `q` as it is, as QSqlQuery::exec
    // runs it: no test hook, no kept statement (a rollback, a check of the
    // session's own); on the server under the statement watch.
    virtual bool corre(QSqlQuery& q, const QString& texto) = 0;
    // A failure of a statement on the connection as the program's error;
    // on the server the connection marked lost when it is what failed, and a
    // failure that interrupts the action noted (lembraFalha).
    virtual Erro falha(const QSqlError& e) = 0;
    // The engine's own wait for a lock, when it showed the hourglass: put
    // away once the step that waited returns (FimEspera).
    virtual void fimEspera() noexcept {}

    // The mark of a move (Mudanca) read outside the test hook: a station
    // left open on a copy its shop has left is refused (Erro ErroMudada)
    // before it stores anything. Checked inside the writers' turn, and at a
    // read's start where that costs no round trip of its own: on the files
    // when the main file changed since the last check, on the server when
    // the server told of a move (or the connection was made again).
    void confereMudanca();
    virtual void confereLeitura() = 0;
    // Whether the mark of a move is there, by `sql`'s count (existeMarcaSql):
    // through QSqlQuery and corre() as it is; the files keep it compiled.
    virtual bool haMarca(const QString& sql);
    // Before a statement: throws Erro 3910 when it reads or adds to a work
    // table the session wrote before the connection was made again (the
    // server's; a connection on the files is never made again).
    virtual void confereObra(const QString&) const {}
    // After a statement ran: the work tables it wrote, emptied, made or
    // dropped noted (the server's, to tell confereObra).
    virtual void notaObra(const QString&) {}
    // A station's connection, once its start has checked the mark: its
    // reads are checked from then on.
    bool vigiaMudanca() const { return m_vigiaLeituras; }
    void defineVigiaMudanca() { m_vigiaLeituras = true; }

    // See Db::leituraAberta, Db::nomeiaPosto, Db::outrasSessoes,
    // Db::preparaServidor.
    virtual bool leituraAberta() = 0;
    virtual void nomeiaPosto() noexcept = 0;
    virtual QStringList outrasSessoes() = 0;
    virtual void preparaServidor() = 0;

    // The main file held by this connection alone (Db::tomaExclusivo).
    void tomaExclusivo();
    void largaExclusivo() noexcept;
    bool exclusivo() const { return m_exclusivo; }
    // See Db::avisaPossePerdida: a hold lost with the connection exists on
    // the server alone.
    virtual void avisaPossePerdida(std::function<void(bool retomada)>) {}

    // The statements' limit (Db::limite, Db::limitePosto, Db::defineLimite).
    int limite() const { return m_limite; }
    int limitePosto() const;
    void defineLimite(int ms) noexcept;

    // A failure that interrupts the action under way as a whole, noted and
    // given back to be thrown: the connection lost, given up past its limit
    // or refused when made again, or the shop moved away. Every later
    // statement of the action fails with it (confereAccao): none goes to the
    // server, and no connection is made again within it. Once the clerk was
    // told (falhaAvisada), unasked; until then told at the first statement
    // that meets it, should a step have kept it to itself. When the action
    // ends (fimDaAccao), and the next starts afresh, is the application's to
    // say (platform/Accao.h): the clerk's next key or click once the notice
    // that told it was dismissed, or the event loop that ran the action about
    // to wait. Until then whatever the action still runs fails as told. A
    // second such failure of the same action is given back as told as the
    // first (a read of a moved shop's files checks again).
    Erro lembraFalha(const Erro& e);
    void confereAccao() const;
    void fimDaAccao() noexcept;
    // The clerk was told that the action under way failed (TrataErro): a
    // failure that interrupted it (the connection lost or given up, the shop
    // moved away) fails its later statements from now on without a word.
    void falhaAvisada() noexcept;
    // Whether a failure interrupted the action under way; and that failure
    // forgotten, met and mended by the step that noted it (the connection
    // made again after all).
    bool falhaAccao() const { return m_falhaAccao.has_value(); }
    void esqueceFalhaAccao() noexcept { fimDaAccao(); }

protected:
    // The engine's side of the hold (tomaExclusivo, largaExclusivo).
    virtual void tomaExclusivoMotor() = 0;
    virtual void largaExclusivoMotor() noexcept = 0;
    // The limit set on the connection (the server's own).
    virtual void aplicaLimite(int) noexcept {}

    PartesDb& m_p;
    QString m_nome;
    bool m_exclusivo = false;
    bool m_vigiaLeituras = false;
    int m_limite;

private:
    // The failure that interrupted the action under way (see lembraFalha),
    // whether the clerk was told of it, and the application's watch of the
    // action, which ends it.
    std::optional<Erro> m_falhaAccao;
    bool m_falhaAvisada = false;
    std::unique_ptr<VigiaAccao> m_vigiaAccao;
};

// Ends the engine's wait's hourglass when a step of the connection returns.
struct FimEspera {
    DbSessao& s;
    ~FimEspera() { s.fimEspera(); }
};
