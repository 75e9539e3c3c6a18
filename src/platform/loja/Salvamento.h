#pragma once
// The salvage of a damaged database file: its tables and indexes, and every
// row that can still be read, copied into a new file. The file is read page by
// page, whatever its header says of its length: a table is followed from its
// root page as the file's catalogue gives it, and pages cut off from their
// table (an inner page lost, the catalogue itself lost) are given to the table
// whose fields their rows fit, among the tables the program declares for the
// file. A row on a page that cannot be read is lost; every other row keeps its
// values and its row id. What the indexes still tell of a lost row is kept, so
// the documents it belonged to can be named.
#include "platform/DbFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace Salvamento {

struct Contagem {
    QString tabela;
    // Rows the damaged file shows: in the table's own pages or in its
    // indexes, or, for a table that numbers its rows, the numbers its counter
    // gave less the rows the pages that read show a deletion took; -1 when
    // nothing counts them.
    qint64 antes = -1;
    qint64 recuperadas = 0;  // rows in the new file
    // Every page of the table read, an index read whole counted its rows, or
    // its counter did: `antes` is then all it had, otherwise at least that.
    bool exacta = true;
    // The file shows the table had rows (read, indexed, numbered, or pages of them).
    bool teveLinhas = false;
};

// A row found in the damaged file and not kept: the fields the file still
// tells of it (from an index, or its own values when it read but could not be
// stored), by field name.
struct Perdida {
    QString tabela;
    qint64 id = 0;
    QVariantMap valores;
};

struct Resultado {
    // False when the file's catalogue could not be read at all: the tables
    // are then the program's own declarations for the file.
    bool esquemaLido = false;
    // Whether the catalogue named one of the program's own tables for the file.
    bool tabelasDoPrograma = false;
    QList<Contagem> tabelas;
    QList<Perdida> perdidas;
    // Rows that read on pages no table could be told for: not kept.
    qint64 semTabela = 0;

    // The file the repair kept the damaged original under, in its folder;
    // empty after a salvage alone.
    QString copia;

    // "clientes 1990 de 2000; movpro 4800 de pelo menos 4810": every table.
    QString texto() const;
    // One line a table that had rows and kept none: "tabela_iva: 0 de 1 registos".
    QStringList linhasVazias() const;
    // One line each other table that lost rows (or may have): "movpro: 4800 de 4810 registos".
    QStringList linhasPerdas() const;
    // Whether some row found was not kept, or some table was not read whole.
    bool comPerdas() const;
    // Whether nothing of the file could be kept: its catalogue did not read or
    // named none of the program's tables for it, and no row read into a table.
    bool nadaRecuperado() const;
    qint64 totalRecuperadas() const;
    // -1 when a table could not be counted.
    qint64 totalAntes() const;
};

// Reads `origem` (a copy nobody else writes) of the program's file `ficheiro`
// and writes the new file `destino`, which must not exist. Throws Erro when the
// new file cannot be written (a full disk: 3026).
Resultado salva(const QString& origem, const QString& destino, DbFile ficheiro = DbFile::Principal);

}
