#pragma once
// The sending: how a statement goes to the engine. The test hook asked
// first; a statement alone (exec), or many (a batch of one statement's rows,
// several together, on the server sent ahead without waiting for their
// answers); writes a posting keeps back to write merged; and the connection
// cleared of all that before its next use. One class per engine:
// EnvioFicheiros (the driver's statements and the engine's own, kept),
// EnvioServidor (the connection made again when found gone, statements kept
// prepared, several to a message, libpq's pipeline).
#include "platform/Db.h"

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

struct PartesDb;

class DbEnvio {
public:
    explicit DbEnvio(PartesDb& p);
    virtual ~DbEnvio();
    DbEnvio(const DbEnvio&) = delete;
    DbEnvio& operator=(const DbEnvio&) = delete;

    // The test hook (Db::setFailureHook), asked before each statement:
    // gancho() throws the failure it makes, as a locked record's; recusa()
    // only answers (from a listing's own thread too), where the statement
    // goes in a message of several on the server, which then refuses it
    // in its place (CanalPg::recusadaPeloGancho).
    void defineGancho(std::function<bool(const QString&)> g) { m_failHook = std::move(g); }
    void gancho(const QString& sql) const;
    bool recusa(const QString& sql) const { return m_failHook && m_failHook(sql); }
    // The hook left out while it lives: for statements it was asked of
    // already (a batch's own transaction, the writes kept back).
    class SemGancho {
    public:
        explicit SemGancho(DbEnvio& e) : m_e(e), m_gancho(std::exchange(e.m_failHook, {})) {}
        ~SemGancho() { m_e.m_failHook = std::move(m_gancho); }
        SemGancho(const SemGancho&) = delete;
        SemGancho& operator=(const SemGancho&) = delete;

    private:
        DbEnvio& m_e;
        std::function<bool(const QString&)> m_gancho;
    };

    // Every use of the connection passes here first (Db::esperaLeitor):
    // writes kept back go first, as this use's statement would follow them;
    // then the answers of statements sent ahead are read; then a listing's
    // rows still being read on a thread of their own are waited for (the
    // read ended, its statement put back, its transaction ended), so that
    // no two threads ever use the connection at once.
    void desimpede();

    // See Db::exec, Db::next, Db::scalar, Db::execCount, Db::execInsert,
    // Db::execLote, Db::execVarias, Db::enviaVarias.
    QSqlQuery exec(const QString& sql, const QVariantList& binds);
    bool next(QSqlQuery& q);
    QVariant scalar(const QString& sql, const QVariantList& binds);
    int execCount(const QString& sql, const QVariantList& binds);
    virtual qint64 execInsert(const QString& sql, const QVariantList& binds) = 0;
    QList<int> execLote(const QString& sql, const QList<QVariantList>& colunas);
    QList<int> execVarias(const QList<Db::Comando>& instrucoes);
    virtual void enviaVarias(const QList<Db::Comando>& instrucoes) { execVarias(instrucoes); }
    // A statement that failed: the kept statements forgotten, a transaction
    // the engine dropped noted, and `e` thrown.
    [[noreturn]] void falhou(const Erro& e);
    // The test hook asked of each statement and each checked against the
    // work tables, before any is sent: one failing among them sends none.
    void confereVarias(const QList<Db::Comando>& instrucoes);

    // Writes a posting keeps back (Db::retem, Db::enviaRetidas): held by one
    // holder at a time, written before the connection's next use; forgotten
    // at a rollback (largaRetidas). The connection's holders, one of each
    // kind (Db::retidas).
    bool retem(const QList<Db::Comando>& instrucoes, Db::Retidas& r);
    void enviaRetidas();
    void largaRetidas() noexcept;
    bool temRetidas() const { return m_retidas != nullptr; }
    // (the last asked kept at hand: a posting asks the same at every line,
    // and the map hashes the type's name)
    std::unique_ptr<Db::Retidas>& suporte(std::type_index tipo)
    {
        if (!m_ultimo || m_ultimoTipo != tipo) {
            m_ultimo = &m_holders[tipo];
            m_ultimoTipo = tipo;
        }
        return *m_ultimo;
    }

    // Statements sent ahead inside a posting (the server's pipeline):
    // whether answers are still to come; and those answers read, the
    // first failure among them thrown as a statement's own.
    virtual bool adiando() const { return false; }
    virtual void recolheAdiadas() {}

protected:
    // exec(), execLote() and execVarias() on the engine, once the connection
    // is cleared for them.
    virtual QSqlQuery executa(const QString& sql, const QVariantList& binds) = 0;
    virtual QList<int> lote(const QString& sql, const QList<QVariantList>& colunas) = 0;
    virtual QList<int> varias(const QList<Db::Comando>& instrucoes) = 0;

    PartesDb& m_p;

private:
    std::function<bool(const QString&)> m_failHook;
    // The holder of writes kept back inside the posting (retem), one of
    // those the connection owns.
    Db::Retidas* m_retidas = nullptr;
    std::unordered_map<std::type_index, std::unique_ptr<Db::Retidas>> m_holders;
    std::unique_ptr<Db::Retidas>* m_ultimo = nullptr;
    std::type_index m_ultimoTipo = typeid(void);
};
