#include "platform/TextoSqlite.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstring>
#include <sqlite3.h>
#include <vector>

namespace {

// A LIKE pattern read once per statement: literal characters already folded,
// "_" one character, "%" any run of characters.
struct Padrao {
    enum Tipo { Letra, Um, Varios };
    struct Parte {
        Tipo tipo;
        char32_t c;
    };
    std::vector<Parte> partes;
};

QString texto(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

Padrao compila(const QString& padrao, char32_t escape, bool temEscape)
{
    Padrao p;
    const QList<uint> cs = padrao.toCaseFolded().toUcs4();
    for (qsizetype i = 0; i < cs.size(); ++i) {
        const char32_t c = cs[i];
        if (temEscape && c == escape && i + 1 < cs.size()) {
            p.partes.push_back({Padrao::Letra, char32_t(cs[++i])});
        } else if (c == U'%') {
            if (p.partes.empty() || p.partes.back().tipo != Padrao::Varios)
                p.partes.push_back({Padrao::Varios, 0});
        } else if (c == U'_') {
            p.partes.push_back({Padrao::Um, 0});
        } else {
            p.partes.push_back({Padrao::Letra, c});
        }
    }
    return p;
}

// Matching with one step back to the last "%": linear for the patterns a
// search builds ("abc%", "%abc%").
bool confere(const Padrao& p, const QList<uint>& s)
{
    size_t i = 0, j = 0;
    size_t estrela = size_t(-1), marca = 0;
    const size_t n = p.partes.size();
    while (j < size_t(s.size())) {
        if (i < n && p.partes[i].tipo == Padrao::Varios) {
            estrela = i++;
            marca = j;
        } else if (i < n && (p.partes[i].tipo == Padrao::Um || p.partes[i].c == s[j])) {
            ++i;
            ++j;
        } else if (estrela != size_t(-1)) {
            i = estrela + 1;
            j = ++marca;
        } else {
            return false;
        }
    }
    while (i < n && p.partes[i].tipo == Padrao::Varios)
        ++i;
    return i == n;
}

void like(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL ||
        (argc == 3 && sqlite3_value_type(argv[2]) == SQLITE_NULL))
        return;  // NULL, as the engine's own LIKE gives
    char32_t escape = 0;
    if (argc == 3) {
        const QList<uint> e = texto(argv[2]).toCaseFolded().toUcs4();
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
    }
    auto* p = static_cast<Padrao*>(sqlite3_get_auxdata(ctx, 0));
    if (!p) {
        p = new Padrao(compila(texto(argv[0]), escape, argc == 3));
        sqlite3_set_auxdata(ctx, 0, p, [](void* x) { delete static_cast<Padrao*>(x); });
        // the engine may drop it at once; read it back before using it
        p = static_cast<Padrao*>(sqlite3_get_auxdata(ctx, 0));
        if (!p) {
            const Padrao local = compila(texto(argv[0]), escape, argc == 3);
            sqlite3_result_int(ctx, confere(local, texto(argv[1]).toCaseFolded().toUcs4()) ? 1 : 0);
            return;
        }
    }
    sqlite3_result_int(ctx, confere(*p, texto(argv[1]).toCaseFolded().toUcs4()) ? 1 : 0);
}

// The letters without their accents, case folded: "Águeda" gives "agueda".
QString semAcentos(const QString& s)
{
    const QString d = s.normalized(QString::NormalizationForm_D);
    QString out;
    out.reserve(d.size());
    for (const QChar c : d)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out.toCaseFolded();
}

// The order below for two texts of plain ASCII, read in place: letters
// without regard to case, then the exact bytes ("Ana" before "ana"). Most
// names are plain ASCII, and an index seek compares a name a score of times.
bool ascii(const unsigned char* p, int n)
{
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80)
            return false;
    return true;
}

int alfabeticaAscii(const unsigned char* a, int n1, const unsigned char* b, int n2)
{
    const int n = std::min(n1, n2);
    for (int i = 0; i < n; ++i) {
        const int x = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] + 32 : a[i];
        const int y = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] + 32 : b[i];
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (n1 != n2)
        return n1 < n2 ? -1 : 1;
    const int r = std::memcmp(a, b, size_t(n));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

int alfabetica(void*, int n1, const void* t1, int n2, const void* t2)
{
    const auto* p1 = static_cast<const unsigned char*>(t1);
    const auto* p2 = static_cast<const unsigned char*>(t2);
    if (ascii(p1, n1) && ascii(p2, n2))
        return alfabeticaAscii(p1, n1, p2, n2);
    const QString a = QString::fromUtf8(static_cast<const char*>(t1), n1);
    const QString b = QString::fromUtf8(static_cast<const char*>(t2), n2);
    int r = semAcentos(a).compare(semAcentos(b));
    // then the plain letter before the accented one ("Alvaro" before
    // "Álvaro"), then capitals before small letters
    if (r == 0)
        r = a.toCaseFolded().compare(b.toCaseFolded());
    if (r == 0)
        r = a.compare(b);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

// The characters of a value, every one of them: the engine's own length()
// stops at the first NUL, and a field's width check ("length(x) <= 5") let
// "12", a NUL and 17 more characters into a field of five. Characters, not
// bytes: the bytes of UTF-8 that begin one.
void comprimento(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return;
    case SQLITE_BLOB:
        sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
        return;
    default: {
        const unsigned char* p = sqlite3_value_text(argv[0]);
        const int n = sqlite3_value_bytes(argv[0]);
        sqlite3_int64 letras = 0;
        for (int i = 0; i < n; ++i)
            letras += (p[i] & 0xC0) != 0x80;
        sqlite3_result_int64(ctx, letras);
    }
    }
}

template <QString (QString::*Muda)() const &>
void muda(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL)
        return;
    const QByteArray r = (texto(argv[0]).*Muda)().toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}

}

bool TextoSqlite::instala(const QSqlDatabase& c)
{
    const QVariant h = c.driver() ? c.driver()->handle() : QVariant();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* bd = *static_cast<sqlite3* const*>(h.constData());
    if (!bd)
        return false;
    const int modo = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = sqlite3_create_function(bd, "like", 2, modo, nullptr, like, nullptr, nullptr) == SQLITE_OK;
    ok = sqlite3_create_function(bd, "like", 3, modo, nullptr, like, nullptr, nullptr) == SQLITE_OK && ok;
    ok = sqlite3_create_function(bd, "upper", 1, modo, nullptr, muda<&QString::toUpper>, nullptr, nullptr) ==
             SQLITE_OK && ok;
    ok = sqlite3_create_function(bd, "lower", 1, modo, nullptr, muda<&QString::toLower>, nullptr, nullptr) ==
             SQLITE_OK && ok;
    // Also in the fields' width checks, which the schema holds: the engine
    // allows a function there only when it says it is harmless.
#ifdef SQLITE_INNOCUOUS
    const int inocua = modo | SQLITE_INNOCUOUS;
#else
    const int inocua = modo;
#endif
    ok = sqlite3_create_function(bd, "length", 1, inocua, nullptr, comprimento, nullptr, nullptr) == SQLITE_OK && ok;
    ok = sqlite3_create_collation(bd, "alfabetica", SQLITE_UTF8, nullptr, alfabetica) == SQLITE_OK && ok;
    return ok;
}
