#pragma once
// The move of a shop from its working folder's files onto a server database:
// every declared table of the main file and of its side files (the error log
// included) copied row for row, each value as stored (text, whole number,
// floating point or none), the row ids and counters kept, and the server's
// automatic numbering set past the numbers the files had given, so new rows
// go on from there. The files are only read.
#include "platform/Servidor.h"

#include <QString>
#include <functional>

namespace Mudanca {

// A table done: its name, the rows copied (those the server holds, for a table
// the folder's files lack), and how far the move is. Or, with `terminada`
// false, a large table under way: the rows copied so far of its `naTabela`.
struct Passo {
    QString tabela;
    qint64 linhas = 0;
    bool naPasta = true;  // false: not in the folder's files, created as a new folder's
    int feitas = 0;
    int total = 0;
    bool terminada = true;
    qint64 naTabela = 0;
};

constexpr qint64 LinhasPorAviso = 100000;

struct Resultado {
    int tabelas = 0;
    qint64 linhas = 0;
};

// Copies the files of `pasta` into the database `destino` names, which must
// hold none of a shop's tables, all in one transaction of the server: on any
// failure the database is left as it was. Before anything is written it
// refuses a database that already holds a shop's tables (3010), a folder
// without the main file (53) and a damaged file (3428, the file named, to
// repair first); a value the server cannot hold as its field's kind, or a
// table whose rows on the server do not number those read, stops the move.
// `progresso` hears of each table once it is copied and checked, and of a
// large table every LinhasPorAviso rows while it is copied. Throws Erro.
Resultado paraServidor(const QString& pasta, const Servidor& destino,
                       const std::function<void(const Passo&)>& progresso = {});

// For tests: asked before each statement on the server (the failure hook of
// its connection); returning true makes it fail as a locked record would.
void defineFalha(std::function<bool(const QString& sql)> falha);

}
