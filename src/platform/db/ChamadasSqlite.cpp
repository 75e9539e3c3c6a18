/*
 * Binds values to SQLite statements, reaches the engine's handle through Qt's driver and turns its
 * failures into Erro. bindable() first replaces what cannot be bound as it is; ligaValor() and
 * TextosUtf8::liga() then choose the engine's call by the value's type. They differ in who holds a
 * text's bytes during the run: the engine's copy, the caller's value or the TextosUtf8 object.
 */
#include "platform/db/ChamadasSqlite.h"

#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Motor.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <sqlite3.h>

namespace ChamadasSqlite {

namespace {
// Whether `t` is of ASCII alone; its characters are written to `b` (room
// for all of them) as they are looked at.
bool copiaAscii(const QString& t, char* b)
{
    const QChar* u = t.constData();
    char16_t todos = 0;
    for (qsizetype k = 0; k < t.size(); ++k) {
        // All the units are or-ed together and looked at once at the end: 0x61 with 0xE9 gives
        // 0xE9, not below 0x80, so false. `b` then holds cut-off characters and must not be used.
        // An empty text gives true.
        todos |= u[k].unicode();
        b[k] = char(u[k].unicode());
    }
    return todos < 0x80;
}
}

sqlite3* motorDe(const QSqlDatabase& c)
{
    const QVariant h = c.driver() ? c.driver()->handle() : QVariant();
    // The handle comes as a QVariant of the driver's own pointer type; the cast is valid only for
    // this type name.
    if (h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(h.constData());
    return nullptr;
}

bool ligavelComoEsta(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Currency>())
        return false;
    if (v.metaType() == QMetaType::fromType<QString>()) {
        const QString& t = *static_cast<const QString*>(v.constData());
        if (t.isNull())
            return false;
        Escrita::confereTexto({}, t);
    }
    return true;
}

QVariant bindable(const QVariant& v)
{
    if (ligavelComoEsta(v))
        return v;
    if (v.metaType() == QMetaType::fromType<Currency>())
        return v.value<Currency>().toDb();
    // Only a null text gets here: ligavelComoEsta() passes everything else but money, which was
    // dealt with above.
    return QVariant(QString(QLatin1String("")));
}

int ligaValor(sqlite3_stmt* st, int i, const QVariant& v, bool fica)
{
    if (v.isNull())
        return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(st, i, v.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        // `b` ends with this block, so the engine has to take its own copy (SQLITE_TRANSIENT).
        return sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        const QString& t = *static_cast<const QString*>(v.constData());
        // The length is in bytes, two for each UTF-16 unit: "abc" gives 6.
        if (fica)
            return sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_STATIC);
        // The engine keeps its texts in UTF-8 and would copy a text of
        // UTF-16 and convert it a character at a time; a short text of
        // ASCII alone is given to it as its bytes (which it copies at
        // once), any other converted here. The same bytes either way.
        constexpr qsizetype Curto = 256;
        // The size is tested first because copiaAscii() does not check the room it writes to.
        if (char b[Curto]; t.size() <= Curto && copiaAscii(t, b))
            return sqlite3_bind_text(st, i, b, int(t.size()), SQLITE_TRANSIENT);
        const QByteArray b = t.toUtf8();
        return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // Types without a case above, such as an unsigned 64-bit number or a date, are stored as their
    // text.
    default: {
        const QString t = v.toString();
        return sqlite3_bind_text16(st, i, t.utf16(), int(t.size() * sizeof(QChar)), SQLITE_TRANSIENT);
    }
    }
}

int TextosUtf8::liga(sqlite3_stmt* st, int i, const QVariant& v)
{
    if (v.isNull() || v.typeId() != QMetaType::QString)
        return ligaValor(st, i, v);
    const QString& t = *static_cast<const QString*>(v.constData());
    // With 2000 bytes used, a text of 48 characters still fits and one of 49 goes to m_outros. A
    // text found not to be ASCII leaves m_usados alone, so the next one overwrites its leftovers.
    if (char* b = m_curtos + m_usados; t.size() <= qsizetype(sizeof(m_curtos)) - m_usados && copiaAscii(t, b)) {
        m_usados += t.size();
        return sqlite3_bind_text(st, i, b, int(t.size()), SQLITE_STATIC);
    }
    // The list may move its QByteArrays as it grows, but not the bytes they point to, so texts
    // bound earlier stay where the engine was told.
    m_outros.append(t.toUtf8());
    const QByteArray& b = m_outros.constLast();
    return sqlite3_bind_text(st, i, b.constData(), int(b.size()), SQLITE_STATIC);
}

Erro erroMotor(sqlite3* bd, int rc)
{
    // To be called before any other call on `bd`: sqlite3_errmsg() tells of the latest one only.
    return Motor::deFicheiros().erro(QSqlError(QStringLiteral("Unable to fetch row"),
                                               QString::fromUtf8(sqlite3_errmsg(bd)), QSqlError::StatementError,
                                               QString::number(rc)));
}

void Finaliza::operator()(sqlite3_stmt* st) const noexcept { sqlite3_finalize(st); }

}
