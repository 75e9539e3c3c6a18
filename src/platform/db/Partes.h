#pragma once
// The connection behind Db: one object of its engine's (LigacaoFicheiros,
// LigacaoServidor) that owns the whole of its state, and its concerns, the
// units the face (Db) hands each call to: the session, the transaction,
// the sending, the kept statements and the reading, each an interface with
// one class per engine, each a part of that object. A unit reaches another
// only through that one's calls: the neutral ones here, the engine's own
// through its engine's connection object, never by a cast.
#include <QString>
#include <memory>

class Db;
class DbSessao;
class DbTransaccao;
class DbGuardadas;
class DbEnvio;
class DbLeitura;
class SessaoFicheiros;
class SessaoServidor;

// The engine's connection object: it owns the units and the state they share.
class LigacaoMotor {
public:
    virtual ~LigacaoMotor() = default;
};

struct PartesDb {
    explicit PartesDb(Db& d);
    ~PartesDb();
    PartesDb(const PartesDb&) = delete;
    PartesDb& operator=(const PartesDb&) = delete;

    // The connection made for the files or for the server, the driver's
    // connection named `nome`; its session given back to be opened.
    SessaoFicheiros& dosFicheiros(const QString& nome);
    SessaoServidor& doServidor(const QString& nome);

    // The engine's connection object's parts, as it makes them.
    void partes(DbSessao& s, DbTransaccao& t, DbEnvio& e, DbGuardadas& g, DbLeitura& l) noexcept;

    Db& db;
    // The engine's connection object, and its units (its parts).
    std::unique_ptr<LigacaoMotor> ligacao;
    DbSessao* sessao = nullptr;
    DbTransaccao* transaccao = nullptr;
    DbEnvio* envio = nullptr;
    DbGuardadas* guardadas = nullptr;
    DbLeitura* leitura = nullptr;
};
