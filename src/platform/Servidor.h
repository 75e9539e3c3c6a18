#pragma once
// The server database a working folder names in its servidor.ini (section
// [Servidor]: host, porta, base, utilizador). The password is never in the
// folder: the client library reads it from ~/.pgpass or the file PGPASSFILE
// names. A folder without servidor.ini works on its own database files.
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

    // What to look at for a connection the server refused for `razao` (its
    // own words), one line of the server guide's list "When the server cannot
    // be reached" (docs/servidor.md); empty when no line fits. Where the
    // reason holds several refusals (the client library tried again without
    // SSL), the line of the first one.
    static QString conselho(const QString& razao);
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
