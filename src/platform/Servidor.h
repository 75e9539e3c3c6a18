#pragma once
// The server database a working folder names in its servidor.ini (section
// [Servidor]: host, porta, base, utilizador). The password is never in the
// folder: the client library reads it from ~/.pgpass or the file PGPASSFILE
// names. A folder without servidor.ini works on its own database files.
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
    // Opens a connection named `nome` on the server. Throws Erro naming the
    // host, the port, the database and the server's reason when it cannot.
    QSqlDatabase liga(const QString& nome) const;
};
