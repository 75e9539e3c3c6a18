#pragma once
// The files' engine's own calls, where the connection goes around the
// driver (a read's rows, a batch, the engine's wait and its exclusive
// locking mode): its handle, a value bound as the driver binds it, a
// statement owned while it runs, a failure as the program's error.
#include "platform/Erro.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <memory>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace ChamadasSqlite {

// The engine's own handle of a connection on the files; null on the server.
sqlite3* motorDe(const QSqlDatabase& c);

// Whether `v` is bound as it is: neither money nor a null text. A text is
// checked: the engine would read half a surrogate pair with the character
// after it as one and store another text, so it is refused, never changed.
bool ligavelComoEsta(const QVariant& v);
// `v` as it is bound: money as its stored figure, a null text as an empty one.
QVariant bindable(const QVariant& v);

// A value bound to a statement of the engine, as the driver binds it. A
// text `v` holds until the statement has run and its values are bound
// again or cleared (`fica`) is bound where it is, not copied.
int ligaValor(sqlite3_stmt* st, int i, const QVariant& v, bool fica = false);

// The values of one run of a statement bound as ligaValor() binds them, a
// text given to the engine in UTF-8 where it stands here (a short one of
// ASCII alone in a buffer of this object's own), not copied by it: this
// object outlives the run, and the statement's values are cleared before
// it is kept.
class TextosUtf8 {
public:
    int liga(sqlite3_stmt* st, int i, const QVariant& v);

private:
    char m_curtos[2048];
    qsizetype m_usados = 0;
    QList<QByteArray> m_outros;
};

// The engine's failure `rc` on `bd` as the driver would tell it.
Erro erroMotor(sqlite3* bd, int rc);

// An engine's statement owned while it runs: finalized unless handed on.
struct Finaliza {
    void operator()(sqlite3_stmt* st) const noexcept;
};
using Instrucao = std::unique_ptr<sqlite3_stmt, Finaliza>;

}
