#pragma once
// The few pieces of statement text that differ from one database engine to
// another. Everything outside this layer builds its statements from these, so
// that a second engine changes only here. They are the texts of the process's
// connection (Db::main()), which the program's statements go to; a statement
// for another connection (the move's, a shop's tables made on a connection
// being opened) takes that connection's own engine (Db::motor()).
#include "platform/Motor.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace Sql {

// The engine of the process's connection (Db::main()); the files' before one is open.
const Motor& motor();

// A table or field name fixed by the code, quoted. The code spells a name in
// the letter case it likes, not always the declared one ("codigo" for the
// declared "CODIGO"): the name found is the same on either engine.
inline QString nome(const QString& n) { return motor().nome(n); }

// A table or field name that reaches a statement from a description or a
// caller ("clientes", "wcartao.movcartao": a file's name before the table's),
// checked and quoted: letters, digits and "_", not starting with a digit.
// Anything else throws Erro 3265 (a name that is not in the collection).
QString nomeVerificado(const QString& n);
// The same as the engine `m` quotes it.
QString nomeVerificado(const Motor& m, const QString& n);

// The column that names a row of any table for as long as the row exists,
// whether or not the table has a key of its own.
inline QString idLinha() { return motor().idLinha(); }

// `expr` matched, without regard to letter case, against a bound LIKE pattern
// whose escape character is "\".
inline QString semelhante(const QString& expr) { return motor().semelhante(expr); }

// `expr` in the alphabetical order of names, the one order of every list and
// listing by name: letters compared without accents and case ("Águeda"
// between "Agua" and "Aveiro"), then the plain letter before the accented one
// ("Álvaro" after "Alvaro"), then capitals before small letters ("Ana"
// before "ana").
// The indexes of the fields declared names (Schema::alfabetico) keep this
// order, so a list paging through names reads the index; on any other
// expression the rows are sorted as they are read.
inline QString ordemAlfabetica(const QString& expr) { return motor().ordemAlfabetica(expr); }

// Whether `expr` holds a valid date "yyyy-mm-dd" (false for a missing value,
// other text or a day the month has not).
inline QString dataValida(const QString& expr) { return motor().dataValida(expr); }

// `expr` compared or ordered without regard to letter case.
inline QString semCaixa(const QString& expr) { return motor().semCaixa(expr); }

// `expr` compared with the letter case counting, whatever the field's own
// comparison.
inline QString comCaixa(const QString& expr) { return motor().comCaixa(expr); }

// `expr` rounded to `casas` decimal places; `expr` may be a floating-point
// value (the stored amounts and quantities are).
inline QString arredonda(const QString& expr, int casas) { return motor().arredonda(expr, casas); }
// `inicio` grown by the amounts of a list bound at one "?", each addition
// rounded as arredonda() rounds it; empty where the engine has no such call.
inline QString arredondaCadaUma(const QString& inicio, int casas) { return motor().arredondaCadaUma(inicio, casas); }

// `expr` as a code: its text trimmed of blanks and filled on the left with
// "0" to `largura` characters, a longer text kept whole; a missing value
// reads as an empty text (filled like one).
inline QString preencheZeros(const QString& expr, int largura) { return motor().preencheZeros(expr, largura); }

// `expr` as a key of an ascending order in which a missing value (NULL) comes
// before every other.
inline QString nulosPrimeiro(const QString& expr) { return motor().nulosPrimeiro(expr); }
// `expr` (ending in "desc") as a key of a descending order in which a missing
// value comes after every other: the exact reverse of nulosPrimeiro().
inline QString nulosUltimo(const QString& expr) { return motor().nulosUltimo(expr); }

// The limit of a page of one table's rows read after a row, in an order an
// index keeps: "limit" and one "?" for the rows of the page. Read in the
// index's order and stopped there, however many rows are left after it.
inline QString limitePagina() { return motor().limitePagina(); }

// `expr` (a text) compared byte by byte: for an equality in an order whose
// equal texts are equal bytes (the order of names), without a comparison in
// that order for each row.
inline QString comoBytes(const QString& expr) { return motor().comoBytes(expr); }

// The temporary table `n` as a statement names it: a table of the
// connection's own, seen by no other station and gone when it closes.
inline QString tabelaTemporaria(const QString& n) { return motor().tabelaTemporaria(n); }

// Creates the temporary table `n` holding the rows of `select` (a whole
// SELECT, its ORDER BY included): the n-th row of the result is the copy's
// row whose idCopia() is n.
inline QString copiaTemporaria(const QString& n, const QString& select) { return motor().copiaTemporaria(n, select); }

// The number of a row of a copy made by copiaTemporaria(). Not idLinha(): a
// query that names one of its fields so ("rowid as RowId") would hide it.
inline QString idCopia() { return motor().idCopia(); }

// The statements that make the temporary table `n` of the fields `campos` of
// the rows of `tabela`, keyed on the first of them, a code found without
// regard to letter case and unique so in `tabela`: a narrow copy for looking
// a few fields up by code row after row, where reaching them in the table
// itself costs a second search for each (the files, whose lookup through the
// code's index then fetches the wide row). None where the table's own index
// serves as well: the statement then reads `tabela` itself.
inline QStringList copiaPorCodigo(const QString& n, const QString& tabela, const QStringList& campos)
{
    return motor().copiaPorCodigo(n, tabela, campos);
}

// The statement that keys a copy made by copiaTemporaria() on idCopia(), so
// that a range of its rows is read without scanning the rest; empty where
// the engine keys it so already.
inline QString indiceCopia(const QString& n) { return motor().indiceCopia(n); }

// The statement whose rows tell how `select` would be run, one step a row
// in its field "detail" (the indexes it searches with).
inline QString planoConsulta(const QString& select) { return motor().planoConsulta(select); }

// The indexes, by their names in small letters, that the engine would search
// to run `sql` (a select, update or delete with its bound values): whether a
// statement finds its rows through an index, on either engine. Where the
// engine would rather read a small table whole, it is asked as for a shop's
// volumes.
inline QStringList indicesDoPlano(Db& db, const QString& sql, const QVariantList& binds = {})
{
    return motor().indicesDoPlano(db, sql, binds);
}

// The table `tabela` read through its index `indice`, where a statement
// names a table: for a range on the index's first field that the planner
// would otherwise read through a less selective index of another filter.
inline QString pelaChave(const QString& tabela, const QString& indice) { return motor().pelaChave(tabela, indice); }

// A condition of a select of the table `tabela` (as the statement names it,
// unaliased): `campo` between its two bound values, the first and the last
// included. The rows are found through an index of `campo` and read in the
// order they are stored, each page of the table once: for a range whose rows
// lie scattered over a long history.
inline QString intervaloPorLinha(const QString& tabela, const QString& campo)
{
    return motor().intervaloPorLinha(tabela, campo);
}

// Whether the stored value `expr` is no number a row reader could read as
// one (missing, a text, a blob): a condition.
inline QString naoNumero(const QString& expr) { return motor().naoNumero(expr); }
// The statement that empties a whole table: on the server without leaving its
// old rows behind for the table's upkeep (a work table of the connection has
// none, and would grow with every emptying).
inline QString esvazia(const QString& tabela) { return motor().esvazia(tabela); }

// The statement that fills `tabela` (empty) from the rows of `select`, which
// gives the fields `chaves`, `somas` and `ordem` by these names: one row a
// value of the keys, compared without regard to letter case, spelt as the
// first row in the order `ordem` spells them; each of `somas` the total of its
// field over the rows of that key, added one at a time in that order from 0
// in double precision, as the program adds (each sum rounded on its way, so
// the order counts to the last digit). A missing value leaves its total
// missing. `tabela` needs a unique index on `chaves`, declared without regard
// to letter case.
inline QString somasEmOrdem(const QString& tabela, const QStringList& chaves, const QStringList& somas,
                            const QStringList& ordem, const QString& select)
{
    return motor().somasEmOrdem(tabela, chaves, somas, ordem, select);
}

// What ends an insert of one row whose keys `chaves` (a unique index's
// fields) may name a row already there: that row changed by `muda` (its
// fields named by the table's name, the row the insert offered by
// "excluded"), no row added. Both engines write it alike.
inline QString senaoMuda(const QStringList& chaves, const QString& muda)
{
    return QStringLiteral(" on conflict (%1) do update set %2").arg(chaves.join(QStringLiteral(", ")), muda);
}

// What ends an insert of one row whose keys `chaves` (a unique index's
// fields) may name a row already there: that row left as it is, no row
// added (the statement changed no row). Both engines write it alike.
inline QString senaoExiste(const QStringList& chaves)
{
    return QStringLiteral(" on conflict (%1) do nothing").arg(chaves.join(QStringLiteral(", ")));
}

// Whether a list of the rows of one table, each with sums of the rows of
// another table joined to it by key, is made faster by adding up the other
// table's rows by their key first and joining the sums (the server, which
// hashes both) than by adding up the rows joined to each row of the first
// (the files, which read them through the key's index row by row).
inline bool somaAntesDeJuntar() { return motor().somaAntesDeJuntar(); }

// Whether the rows of several keys of a table, each key's in the order of an
// index on the key, are read faster in one statement for all the keys (the
// server: each statement is a round trip and a plan of its own) than in one
// statement a key (the files, which step each key's rows in the index's order,
// where one statement for all of them must first sort them all).
inline bool chavesNumaLeitura() { return motor().chavesNumaLeitura(); }

// The join of `tabela` as `alias` to the rows before it in the FROM, on
// `condicao`, for a few rows before and many in `tabela`, found through an
// index of `tabela` on the fields `condicao` compares.
inline QString juntaPeloIndice(const QString& tabela, const QString& alias, const QString& condicao)
{
    return motor().juntaPeloIndice(tabela, alias, condicao);
}

// A text read from a stored field (QSqlQuery::value) as it was written: a
// character 0 in it comes back (Db::scalar gives it so already).
inline QString textoLido(const QString& t) { return motor().textoLido(t); }

// Drops the temporary table `n` (nothing when there is none).
inline QString apagaTemporaria(const QString& n)
{
    return QStringLiteral("drop table if exists %1").arg(tabelaTemporaria(n));
}

// `expr` (a code field compared without regard to letter case) trimmed of
// blanks equal to the code `codigo`, letter case counting, in a test an
// index of `expr` serves: the stored text starts with the code and is
// followed by blanks alone, or starts with a blank; the exact comparison of
// the trimmed text then keeps exactly the rows asked for. `codigo` (already
// trimmed) and `limite`, limiteTrimmed() of it, are expressions: bound
// values, or the fields of a list of codes joined to the table.
inline QString trimmedIgual(const QString& expr, const QString& codigo, const QString& limite)
{
    return QStringLiteral("((%1 >= %2 and %1 < %3) or (%1 >= ' ' and %1 < '!')) and %4 = %2")
        .arg(expr, codigo, limite, comCaixa(QStringLiteral("trim(%1)").arg(expr)));
}
inline QString limiteTrimmed(const QString& codigo) { return codigo + QLatin1Char('!'); }

}
