#pragma once
// What a statement's text tells of it, on either engine: what it is for (kept
// compiled, changing the tables' shape, a setting), the work table it makes,
// empties or drops, whether it names a table, whether it may write or writes
// the shop's main file, and whether it may run again on a new session. The
// connection's units ask it; none of them parses a statement's text itself.
#include <QString>
#include <QStringList>

namespace TextoInstrucao {

// The words of a statement's head: names (a quoted one without its quotes)
// and single signs, as far as `maximo` of them.
QStringList palavrasDe(const QString& sql, int maximo);

// What a statement is for, by its first words: kept compiled; changing the
// shape of one of the connection's own tables (`tabela`: only the kept
// statements naming it forgotten); changing the tables' shape otherwise
// (every kept statement forgotten); or neither (settings).
enum class Genero { Guardavel, MudaTemporaria, MudaEsquema, Outro };
struct Classe {
    Genero genero;
    QString tabela;
};
Classe generoDe(const QString& sql);

// The work table a DDL statement creates, drops or indexes: "create temp table
// t", "create table temp.t", "drop table [if exists] temp.t", "create index
// [i] on temp.t", "create index temp.i on t". Empty for any other, even one
// on a work table named without its schema: what it names cannot be told.
QString temporariaDe(const QString& sql);

// Whether the statement `sql` names the table `tabela` (as a whole name,
// quoted or not, with or without its schema).
bool nomeia(const QString& sql, const QString& tabela);

// What a statement does to one of the connection's work tables as a whole:
// makes it or empties it (its rows start from nothing now), or drops it.
enum class Obra { Nenhuma, Recomeca, Larga };
struct ObraDe {
    Obra obra = Obra::Nenhuma;
    QString tabela;  // lower case, without its schema
    // a table of the connection's own for certain (one made or dropped as such)
    bool temporaria = false;
};
ObraDe obraDe(const QString& sql);

// The work tables every connection makes (Schema's `temporaria`), lower case.
const QStringList& temporariasDeclaradas();

// Whether the statement may write a table: any but a read, a setting or a
// transaction's own.
bool podeEscrever(const QString& sql);

// Whether `sql` writes one of the tables of the shop's main file (not a side
// file's, not a work table of the connection's own). Outside a posting such a
// write is a posting of its own: as on the files, where it waits for the main
// file's write lock, it waits for the writers' turn and meets the exclusive
// hold.
bool escreveTabelaPrincipal(const QString& sql);

// Whether `sql`, run once more on a new session after the connection was
// found gone, stores nothing twice: a read, a setting, a transaction's start.
bool repetivel(const QString& sql);

// Whether the statement's first word is one of `palavras`.
bool comecaPor(const QString& sql, std::initializer_list<const char*> palavras);

// The statements the server can prepare: one of rows or of writes, alone.
bool preparavel(const QString& sql);

// A statement that writes rows (the server gives its transaction an id then).
bool escreveLinhas(const QString& sql);

}

// The text that inserts `linhas` rows at once, for an insert of one row
// whose values are all bound ("insert into t (a, b) values (?, ?)"); empty
// for any other statement, or one of `valores` other than `colunas` values.
QString insercaoMultipla(const QString& sql, qsizetype colunas, int linhas);
