#pragma once
// How a table of the program is declared: its file, its fields with their
// kinds and its indexes. The engine room types columns and recognises the
// tables a statement names by these declarations; the tables themselves are
// the shop's, declared in the storage room (loja/Schema.h), and reach the
// engine room through VidaLoja.
#include "platform/DbFiles.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Db;

namespace Schema {

enum class Tipo {
    Texto,     // text; `largura` > 0 adds a length check
    Memo,      // long text
    Inteiro,   // whole number
    Real,      // floating point (quantities, rates)
    Moeda,     // money, stored as REAL rounded to four places
    Data,      // "yyyy-mm-dd"
    DataHora,  // "yyyy-mm-dd hh:mm:ss"
    Logico,    // flag: -1 true, 0 false
    Contador,  // automatic number, the row's key
};

struct Campo {
    QString nome;
    Tipo tipo = Tipo::Texto;
    int largura = 0;          // maximum characters of a text
    bool obrigatorio = false; // NOT NULL
    QVariant omissao;         // DEFAULT
    bool semCaixa = false;    // compared without regard to letter case
    // A name or description: listed in the alphabetical order of names
    // (Sql::ordemAlfabetica), which its indexes keep, so that a list paging
    // through names reads an index.
    bool alfabetico = false;
};

struct Indice {
    QString nome;
    QStringList campos;
    bool unico = false;
};

struct Tabela {
    DbFile ficheiro = DbFile::Principal;
    QString nome;
    QList<Campo> campos;
    QList<Indice> indices;
    // Rows written when the table is created (e.g. a one-row configuration record).
    std::function<void(Db&)> criar;
    // A work table of the connection's own: created empty, with its indexes,
    // each time a connection opens, seen by no other station and gone when the
    // connection closes (it shadows a shared table of the same name).
    bool temporaria = false;
};

}
