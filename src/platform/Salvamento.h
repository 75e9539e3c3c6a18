#pragma once
// The salvage of a damaged database file: its tables and indexes, and every
// row that can still be read, copied into a new file. A row on a page the
// engine cannot read is lost; every other row keeps its values and its row id.
#include <QList>
#include <QString>

namespace Salvamento {

struct Contagem {
    QString tabela;
    qint64 antes = -1;       // rows the damaged file counts; -1 when it cannot count them
    qint64 recuperadas = 0;  // rows in the new file
};

struct Resultado {
    // False when the file's catalogue could not be read at all: the new file
    // is then empty, and the program gives it its tables when it opens it.
    bool esquemaLido = false;
    QList<Contagem> tabelas;
    // "clientes 1990 de 2000; movpro 4800 de ?": the counts, table by table.
    QString texto() const;
    qint64 totalRecuperadas() const;
    // -1 when a table could not be counted in the damaged file, or the file's tables not read.
    qint64 totalAntes() const;
};

// Reads `origem` (a copy nobody else writes) and writes the new file
// `destino`, which must not exist. Throws Erro when the new file cannot be
// written (a full disk: 3026).
Resultado salva(const QString& origem, const QString& destino);

}
