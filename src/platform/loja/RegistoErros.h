#pragma once
// The error log (ErrorLog in DBErros.db, or the server's dberros.ErrorLog),
// written through a connection of its own, opened and closed for each
// report, so that a posting being rolled back never takes the row with it.
// An entry the log refuses (a full disk, a server that refuses writes, a log
// file that cannot be opened) is kept in a file of the working folder,
// ErrorLog-pendente.txt, one line an entry, and copied into the log at the
// next start.
#include <QString>
#include <functional>

namespace RegistoErros {
// Which log of a folder an entry goes to.
enum class Destino {
    // the folder's: the server's its servidor.ini names, or its DBErros.db
    Pasta,
    // its own files' DBErros.db, whatever servidor.ini names: a folder
    // refused on a server for the shop's files it holds (Mudanca::
    // conferePastaServidor) logs there, never in the log of a database that
    // is no shop of its own
    Ficheiros,
};

// Appends one row in the folder `dir`, or, when the log refuses it, keeps it
// in the folder's pending file; false with the reasons in `falha` when
// neither took it.
bool grava(const QString& dir, int numero, const QString& descricao, const QString& utilizador, QString* falha,
           Destino destino = Destino::Pasta);

// The pending file of the working folder `dir`.
QString ficheiroPendente(const QString& dir);

// Copies the entries of the folder's pending file into the log, in one
// transaction, and removes the file: all of them or none (the file then stays
// whole for the next start). True when nothing is left pending; false with
// the reason in `falha` otherwise.
bool copiaPendentes(const QString& dir, QString* falha = nullptr);

// For tests: asked before each row written into the log (by grava and by
// copiaPendentes) with its description; true makes that write fail as a full
// disk would. An empty function removes it.
void defineFalha(std::function<bool(const QString& descricao)> falha);
}
