#include "platform/db/ValoresPg.h"

#include "platform/Currency.h"
#include "platform/Erro.h"
#include "platform/Escrita.h"
#include "platform/Motor.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ValoresPg {

namespace {
// A list of doubles as the server's array of them, "{1.5,-2}", appended to
// `texto`: read by the server only as doubles, each in the fewest digits
// that read back as it.
void escreveLista(const QList<double>& lista, std::string& texto)
{
    texto.push_back('{');
    for (const double d : lista) {
        if (texto.back() != '{')
            texto.push_back(',');
        char c[32];
        const std::to_chars_result r = std::to_chars(c, c + sizeof c, d);
        texto.append(c, size_t(r.ptr - c));
    }
    texto.push_back('}');
}
}

std::optional<QString> textoValor(const QVariant& v)
{
    if (v.isNull() && v.metaType() != QMetaType::fromType<QString>())
        return std::nullopt;
    QString t;
    switch (v.typeId()) {
    case QMetaType::Bool:
        t = v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        t = QString::number(v.toDouble(), 'g', 17);
        break;
    case QMetaType::QDate:
        t = v.toDate().toString(Qt::ISODate);
        break;
    default:
        if (v.metaType() == QMetaType::fromType<QList<double>>()) {
            std::string texto;
            escreveLista(*static_cast<const QList<double>*>(v.constData()), texto);
            return QString::fromLatin1(texto.data(), qsizetype(texto.size()));
        }
        if (v.metaType() == QMetaType::fromType<Currency>())
            return textoValor(v.value<Currency>().toDb());
        t = v.toString();
        // half a surrogate pair would reach the server as a "?": refused
        Escrita::confereTexto({}, t);
        // the server keeps no NUL in a text: another character stands for
        // it, counted as one by a width check (Motor::textoLido reads it back)
        t.replace(QChar(0), QChar(Motor::NulGuardado));
    }
    return t;
}

QString literal(const QVariant& v)
{
    std::optional<QString> t = textoValor(v);
    if (!t)
        return QStringLiteral("NULL");
    t->replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + *t + QLatin1Char('\'');
}

QString comMarcas(const QString& sql, qsizetype valores, const std::function<QString(qsizetype)>& marca)
{
    QString out;
    out.reserve(sql.size() + 16 * valores);
    qsizetype n = 0;
    QChar aspa;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!aspa.isNull()) {
            if (c == aspa)
                aspa = QChar();
            out += c;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            aspa = c;
            out += c;
        } else if (c == QLatin1Char('?') && n < valores) {
            out += marca(n++);
        } else {
            out += c;
        }
    }
    if (n != valores)
        throw Erro(3000, QStringLiteral("Valores a mais para a instrução: ") + sql);
    return out;
}

QString comValores(const QString& sql, const QVariantList& binds)
{
    return comMarcas(sql, binds.size(), [&](qsizetype n) { return literal(binds.at(n)); });
}

namespace {
// The text textoValor() gives a double, made without the general
// conversion where it is sure to give the same: its 17 significant digits,
// rounded from 18 unless the 18th is a 5 (the value exactly halfway or near
// it, where the general conversion decides: it rounds a value exactly
// halfway up), written as it writes them (fixed or with an exponent as
// printf's %g chooses, no trailing zeros). A posting's many amounts are
// mostly such values, which the general conversion often works out with
// big numbers' exact arithmetic, several times the cost.
// The text written at `fora` (room for 32), its length; 0 where the general
// conversion is to decide.
int textoDouble(double d, char* fora)
{
    if (!std::isfinite(d))
        return 0;
    if (d == 0) {
        // as the general conversion writes a zero of either sign
        *fora = '0';
        return 1;
    }
    // A whole number of up to 15 digits (a posting's quantities, mostly) is
    // its own 17 significant digits, all of them written.
    if (std::abs(d) < 1e15 && d == std::trunc(d)) {
        char c[20];
        char* o = c + sizeof c;
        for (auto n = static_cast<long long>(std::abs(d)); n > 0; n /= 10)
            *--o = char('0' + n % 10);
        if (d < 0)
            *--o = '-';
        const int n = int(c + sizeof c - o);
        std::memcpy(fora, o, size_t(n));
        return n;
    }
    // "[-]d.<17 digits>e<sign><digits>"
    char c[40];
    const std::to_chars_result r = std::to_chars(c, c + sizeof c - 1, d, std::chars_format::scientific, 17);
    if (r.ec != std::errc())
        return 0;
    *r.ptr = 0;
    const bool menos = c[0] == '-';
    const char* p = c + (menos ? 1 : 0);
    char digitos[18];
    digitos[0] = p[0];
    std::memcpy(digitos + 1, p + 2, 17);
    if (digitos[17] == '5')
        return 0;
    int x = std::atoi(p + 20);
    if (digitos[17] > '5') {
        int k = 16;
        while (k >= 0 && digitos[k] == '9')
            digitos[k--] = '0';
        if (k < 0) {
            digitos[0] = '1';
            ++x;
        } else {
            ++digitos[k];
        }
    }
    int n = 17;
    while (n > 1 && digitos[n - 1] == '0')
        --n;
    char* o = fora;
    if (menos)
        *o++ = '-';
    if (x >= -4 && x < 17) {
        if (x >= 0) {
            for (int i = 0; i <= x; ++i)
                *o++ = i < n ? digitos[i] : '0';
            if (n > x + 1)
                *o++ = '.';
            for (int i = x + 1; i < n; ++i)
                *o++ = digitos[i];
        } else {
            *o++ = '0';
            *o++ = '.';
            for (int i = 0; i < -x - 1; ++i)
                *o++ = '0';
            for (int i = 0; i < n; ++i)
                *o++ = digitos[i];
        }
    } else {
        *o++ = digitos[0];
        if (n > 1)
            *o++ = '.';
        for (int i = 1; i < n; ++i)
            *o++ = digitos[i];
        *o++ = 'e';
        *o++ = x < 0 ? '-' : '+';
        const int a = std::abs(x);
        if (a >= 100)
            *o++ = char('0' + a / 100);
        *o++ = char('0' + a / 10 % 10);
        *o++ = char('0' + a % 10);
    }
    return int(o - fora);
}

// A value as a prepared statement's parameter: its text appended to
// `texto`; false, nothing appended, for a missing one.
bool escreveParametro(const QVariant& v, std::string& texto)
{
    if (v.metaType() == QMetaType::fromType<QList<double>>()) {
        escreveLista(*static_cast<const QList<double>*>(v.constData()), texto);
        return true;
    }
    if (v.typeId() == QMetaType::Double && !v.isNull()) {
        char c[32];
        if (const int n = textoDouble(*static_cast<const double*>(v.constData()), c)) {
            texto.append(c, size_t(n));
            return true;
        }
    } else if (v.typeId() == QMetaType::QString) {
        // a text of ASCII characters, none a NUL, is its own UTF-8 and
        // needs no check: written as it stands
        const QString& t = *static_cast<const QString*>(v.constData());
        const size_t antes = texto.size();
        texto.resize(antes + size_t(t.size()));
        char* o = texto.data() + antes;
        bool ascii = true;
        for (const QChar c : t) {
            const char16_t u = c.unicode();
            if (u == 0 || u >= 0x80) {
                ascii = false;
                break;
            }
            *o++ = char(u);
        }
        if (ascii)
            return true;
        texto.resize(antes);
    }
    const std::optional<QString> t = textoValor(v);
    if (!t)
        return false;
    const QByteArray u = t->toUtf8();
    texto.append(u.constData(), size_t(u.size()));
    return true;
}
}

void Parametros::limpa()
{
    m_texto.clear();
    m_onde.clear();
    m_de.clear();
    m_ponteiros.clear();
}

void Parametros::junta(const QVariantList& binds)
{
    m_de.push_back(m_onde.size());
    for (const QVariant& b : binds) {
        const size_t antes = m_texto.size();
        if (escreveParametro(b, m_texto)) {
            m_texto.push_back('\0');
            m_onde.push_back(qsizetype(antes));
        } else {
            m_onde.push_back(-1);
        }
    }
}

int Parametros::quantos(qsizetype i) const
{
    const size_t de = m_de.at(size_t(i));
    return int((size_t(i) + 1 < m_de.size() ? m_de[size_t(i) + 1] : m_onde.size()) - de);
}

const char* const* Parametros::valores(qsizetype i)
{
    // made once all are written: the text may have moved as it grew
    if (m_ponteiros.size() != m_onde.size()) {
        m_ponteiros.resize(m_onde.size());
        for (size_t k = 0; k < m_onde.size(); ++k)
            m_ponteiros[k] = m_onde[k] < 0 ? nullptr : m_texto.data() + m_onde[k];
    }
    return m_ponteiros.data() + m_de.at(size_t(i));
}

}
