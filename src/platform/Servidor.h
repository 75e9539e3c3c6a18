#pragma once
// The server database a working folder names in its servidor.ini (section
// [Servidor]: host, porta, base, utilizador). The password is never in the
// folder: the client library reads it from ~/.pgpass or the file PGPASSFILE
// names (ficheiroSenhas). A folder without servidor.ini works on its own database files.
#include "platform/Erro.h"

#include <QString>
#include <optional>

class QSqlDatabase;

struct Servidor {
    QString host;
    int porta = 5432;
    QString base;
    QString utilizador;

    static QString ficheiro() { return QStringLiteral("servidor.ini"); }
    // The folder's server, when it names one. Throws Erro when the file is
    // there but lacks the database's name.
    static std::optional<Servidor> daPasta(const QString& dir);
    // The server the file `f` (a servidor.ini) names. Throws Erro when the
    // file is missing or lacks the database's name.
    static Servidor doFicheiro(const QString& f);
    // Writes `s` as the folder's servidor.ini.
    static void escreve(const QString& dir, const Servidor& s);

    // "host, porta 5432, base de dados loja"
    QString descricao() const;
    // Opens a connection named `nome` on the server. Throws ErroLigacao
    // naming the host, the port, the database and the server's reason when
    // it cannot.
    QSqlDatabase liga(const QString& nome) const;
    // A connection for a station or for the error log: as liga opens it, or,
    // when the tests keep the server's sessions (defineReserva), one they kept
    // on the same database, under its own name (connectionName()). With
    // `conferida`, whether the keeper vouches for that database's objects
    // (Reserva::conferida).
    QSqlDatabase abreSessao(const QString& nome, bool* conferida = nullptr) const;
    // Ends a connection abreSessao gave: closed and its name removed, or kept
    // by the tests when they keep sessions and nothing of the connection's own
    // is left unfinished (`inteira`: no posting open, the connection not lost).
    static void fechaSessao(const QString& nome, bool inteira);

    // For the tests alone (the program keeps none): a keeper of the sessions
    // stations end, which gives them, made as new, to the next station opening
    // the same database. A new session costs the server a process of its own
    // and its first statements their caches, most of what a station's start
    // costs there; a test that opens a station for each step of a failure
    // sweep would spend most of its time on it.
    struct Reserva {
        virtual ~Reserva() = default;
        // The name of a kept connection to the server and database of `s`,
        // made as new, preferably the one named `nome`; empty when none.
        // Nothing kept under the name `nome` stays so for another database.
        virtual QString toma(const Servidor& s, const QString& nome) = 0;
        // Takes the open connection named `nome`, idle, instead of its being
        // closed: false when it does not keep it.
        virtual bool guarda(const QString& nome) = 0;
        // Whether the database of the kept connection `nome`, just given by
        // toma, holds every object a station's start makes or completes, as
        // a start left them and unchanged since (the keeper made its rows
        // again and saw its catalogue as it was): that start then looks at
        // none of them again. Never for a database the keeper has not seen so.
        virtual bool conferida(const QString& /*nome*/) const { return false; }
    };
    static void defineReserva(Reserva* r);

    // What to look at for a connection to this server refused for `razao`
    // (the server's own words), one line of the server guide's list "When the
    // server cannot be reached" (docs/servidor.md), naming the host, port,
    // database, user and password file the connection was asked with; empty
    // when no line fits. Where the reason holds several refusals (the client
    // library tried again without SSL), the line of the first one.
    QString conselho(const QString& razao) const;

    // What the client library connects with where servidor.ini leaves a
    // name out: the host (PGHOST, else the local server, "localhost"), the
    // user (PGUSER, else the system's user), and the password file it reads
    // (PGPASSFILE, else ~/.pgpass).
    QString hostUsado() const;
    QString utilizadorUsado() const;
    static QString ficheiroSenhas();
};

// A connection the server did not give (3043): where it was asked for, the
// server's own reason and what to look at, for the start to show them all.
class ErroLigacao : public Erro {
public:
    ErroLigacao(const Servidor& s, const QString& razao);
    const QString& onde() const { return m_onde; }
    const QString& razao() const { return m_razao; }
    // pormenor(): the text of the start's notice, where, why and what to look at.

private:
    QString m_onde;
    QString m_razao;
};
