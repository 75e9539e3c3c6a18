#pragma once
// The session on the server the folder's servidor.ini names: the connection
// opened with the settings the program relies on, made again after it was
// lost (the server restarted, the network back) with the settings made on it
// since; what a session holds and a new one does not (the work tables it
// wrote, the shop held alone); each statement under the station's own watch
// and limit; and a failure of the server's told as the program's, the
// connection marked lost when it is what failed.
#include "platform/db/DbSessao.h"

#include <QHash>
#include <QList>
#include <memory>
#include <utility>

class Db;
class LigacaoServidor;
struct Servidor;

class SessaoServidor final : public DbSessao {
public:
    SessaoServidor(PartesDb& p, LigacaoServidor& l, const QString& nome);
    ~SessaoServidor() override;

    // The server's side of the connection, with the session's settings:
    // `prepara`, the database made ready for the shop's tables and the
    // tables made sure of (a station's start), or taken as it is (the move
    // of a folder's data into an empty database, which prepares it).
    void abre(const Servidor& s, bool prepara);
    void fecha(bool limpa) noexcept override;
    bool corre(QSqlQuery& q, const QString& texto) override;
    Erro falha(const QSqlError& e) override;
    void confereLeitura() override;
    bool leituraAberta() override;
    void nomeiaPosto() noexcept override;
    QStringList outrasSessoes() override;
    void preparaServidor() override;
    void avisaPossePerdida(std::function<void(bool retomada)> f) override { m_aoPerderPosse = std::move(f); }

    // A failure of the server's: the program's error, and the connection
    // marked lost when it is what failed.
    Erro falhaServidor(const QSqlError& e);
    void notaObra(const QString& sql) override;
    // Connects again after the connection was lost (the server restarted,
    // the network back), with the session's settings as they were; throws
    // Erro 3043 naming the server while it does not answer. Returns whether
    // the old session held the shop alone (taken again when no other
    // station took it meanwhile).
    bool religaServidor();

    // Before a statement on the server: throws Erro 3910 when it reads or
    // adds to a work table the session wrote before the connection was made
    // again (found empty now); and after it ran, notes the work tables it
    // wrote, emptied, made or dropped.
    void confereObra(const QString& sql) const override;
    // Whether notaObra() may note anything of `sql`: one that names none of
    // the work tables never will.
    static bool tocaObra(const QString& sql);
    // After a setting statement ran: kept to be made again on a new session.
    void notaAjuste(const QString& sql);

    // One statement on the server through `q`, as QSqlQuery::exec runs it,
    // under the station's own limit and with the hourglass after a moment
    // (the connection's watch, LigacaoServidor).
    bool execVigiado(QSqlQuery& q, const QString& texto);
    // The statement the station gave up after `ms` (Erro 3903), said of
    // the posting under way when `lancamento`.
    static Erro semResposta(int ms, bool lancamento);
    // The posting's COMMIT the station gave up after `ms`, the server not
    // saying whether it stored it (Erro 3903).
    static Erro semRespostaAoGuardar(int ms);

private:
    void tomaExclusivoMotor() override;
    void largaExclusivoMotor() noexcept override;
    void aplicaLimite(int ms) noexcept override;
    // The session's settings and work tables, on a connection just made.
    void preparaSessaoServidor();
    // `e`, the connection found lost outside a posting, told with the server
    // and what to do.
    Erro perdaServidor(const Erro& e) const;
    // Whether a move told of itself since the last statement.
    bool avisoMudanca();
    // Whether the database holds what preparaServidor makes, as this
    // version makes it; and whether it holds a table of a shop's main file
    // (PreparaServidor.cpp).
    static bool preparada(Db& d);
    static bool temLoja(Db& d);

    LigacaoServidor& m_lig;
    // What a session holds and a new one does not: the connection's
    // generation, one more each time it is made again; the work tables the
    // session wrote (lower-case names) with the generation they were written
    // in, which a statement of a later one may not read or add to
    // (confereObra); the settings the program made on the session after the
    // start, by name, made again on a new one; the session's name while it
    // holds the shop alone, with the moment it took it; and who is told when
    // the hold went with the session.
    int m_geracao = 0;
    QHash<QString, int> m_obra;
    QList<std::pair<QString, QString>> m_ajustes;
    bool m_preparaSessao = false;
    QString m_nomeExclusivo;
    std::function<void(bool)> m_aoPerderPosse;
    // A check of the mark of a move owed: the server told of one, or the
    // connection was made again.
    bool m_marcaPorConferir = false;
};
