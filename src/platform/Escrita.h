#pragma once
// What the data layer lets a write of a row's fields store. A window's boxes
// never give a text a control character (a one-line box shows each as a
// blank) nor a broken character; a text reaching a write from elsewhere (an
// import, a caller's mistake) is held to the same before the engine's width
// check judges it, so that check counts the whole text (the engine's length
// stops at a NUL). And a save stores only what it changes: a stored text that
// is not valid Unicode reads back with replacement characters, and writing
// those back would spoil it although the clerk changed nothing in it.
#include <QString>
#include <QVariantMap>

#include "platform/Erro.h"

class Db;

namespace Escrita {

// The refusal of a text that is not valid Unicode (half of a surrogate pair,
// pasted or read from a broken source): neither engine can store it as it is
// (the files would join it to the next character, the server write a "?"),
// so it is never stored. Erro 13 naming `campo`; a value bound to a
// statement, whose field is not known there, is "O texto".
Erro caracterInvalido(const QString& campo = {});
// A control character, as a one-line box shows it (a blank): the C0 and C1
// controls, DEL and the line and paragraph separators.
bool controlo(QChar c);
// Throws caracterInvalido(campo) when `texto` is not valid Unicode.
void confereTexto(const QString& campo, const QString& texto);
// The same for every text of `campos`, each named by its key.
void confereTextos(const QVariantMap& campos);

// The fields of a row of `tabela` as they are to be stored. In a one-line
// text field (every text field but a memo) a control character becomes the
// blank its box shows; a memo keeps its line breaks and tabs, and any other
// control character in it is refused. A text with a broken character is
// refused. Refused: Erro 13 naming the field.
QVariantMap textos(const QString& tabela, const QVariantMap& campos);

// `campos` without the texts that row `rowid` of `tabela` holds already as
// they read. Throws registoEliminado() when the row is gone.
QVariantMap mudados(Db& d, const QString& tabela, qint64 rowid, const QVariantMap& campos);

// Stores in row `rowid` of `tabela` those of `campos` it does not hold already
// (nothing when none differs). Throws registoEliminado() when the row is gone.
void gravaMudados(Db& d, const QString& tabela, qint64 rowid, const QVariantMap& campos);

// One row of `campos` into `tabela`; its row id.
qint64 insereLinha(Db& d, const QString& tabela, const QVariantMap& campos);

// Rows into `tabela`, in the order given, one statement a row (each row is a
// step of the posting of its own, to fail alone) whose text is made once:
// `colunas` holds one list of values a field of `campos`, all of one length.
void insereLinhas(Db& d, const QString& tabela, const QStringList& campos, const QList<QVariantList>& colunas);

// Every row of `tabela` given new values of `campos` (field names), each
// that of its expression of `expressoes` over the row's old values (the
// engine's SQL, no bound value), as one update of the whole table stores
// them, inside the caller's transaction. On the server an update leaves each
// row's old version beside its new one, twice the table, which every index
// made again afterwards reads through: a table of `aPartirDe` bytes or more
// is written anew once instead, each field changed to its own type with its
// values taken from its expression (ALTER TABLE ... USING), its rows packed
// and its remaining indexes made again, sorted. Meanwhile another station
// reading the table waits for the job's end, as for IndicesAparte below.
void reescreveTabela(Db& d, const QString& tabela, const QStringList& campos, const QStringList& expressoes,
                     qint64 aPartirDe = 1 << 20);

// A job that rewrites every row of `tabelas` (a maintenance job, in its
// own transaction, which holds the writers' turn). On the server each new
// version of a row writes an entry in every index of its table, most of such
// a job's time: the indexes of those of `aPartirDe` bytes or more, other than
// those keeping a key or a unique value, are dropped for the job, inside its
// transaction, and made again, sorted, by refaz() before its commit (a small
// table's would cost more made again than kept). All or nothing: undone, the
// job gives them back as they were. Meanwhile another station reading those
// tables waits for the job's end, as it waits on the files for a job's write
// lock, and is told so after the same wait. On the files nothing is done
// (an update there writes no entry in an index of fields it leaves alone).
class IndicesAparte {
public:
    IndicesAparte(Db& d, const QStringList& tabelas, qint64 aPartirDe = 1 << 20);
    void refaz();
    IndicesAparte(const IndicesAparte&) = delete;
    IndicesAparte& operator=(const IndicesAparte&) = delete;

private:
    Db& m_db;
    QStringList m_definicoes;
};

}
