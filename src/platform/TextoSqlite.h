#pragma once
// Text functions of the SQLite connection that follow the letters of every
// language, not only the unaccented ones: LIKE without regard to case
// ("joão" finds "JOÃO"), upper() and lower(), and the collation "alfabetica"
// of names: letters without accents and case first, then the plain letter
// before the accented one, then capitals before small letters. And length()
// counting every character of a text, a NUL among them, so that a field's
// width check counts the whole text.
class QSqlDatabase;

namespace TextoSqlite {
// Installs them on an open connection; false when the driver is not SQLite's.
bool instala(const QSqlDatabase& c);
}
