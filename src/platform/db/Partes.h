#pragma once
// The units behind the connection (Db), one a concern, each a file of its
// own with its own state and built for the connection's engine (the folder's
// files or its server): the session, the transaction, the sending, the kept
// statements and the reading. A unit reaches another only through that one's
// calls, found here; the face (Db) holds them and answers the program.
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

struct PartesDb {
    explicit PartesDb(Db& d);
    ~PartesDb();
    PartesDb(const PartesDb&) = delete;
    PartesDb& operator=(const PartesDb&) = delete;

    // Every unit made for the files or for the server, the connection
    // named `nome`; its session given back to be opened.
    SessaoFicheiros& dosFicheiros(const QString& nome);
    SessaoServidor& doServidor(const QString& nome);

    Db& db;
    std::unique_ptr<DbSessao> sessao;
    std::unique_ptr<DbTransaccao> transaccao;
    std::unique_ptr<DbEnvio> envio;
    std::unique_ptr<DbGuardadas> guardadas;
    std::unique_ptr<DbLeitura> leitura;
};
