/*
 * Turns codes, dates and document numbers between what is typed, what is stored and what is shown.
 * Dates pass first through formaGuardada, a quick reading of "yyyy-mm-dd"; LeData tries its
 * patterns only when that fails, and the FormataData functions build on both. Document numbers go
 * from LeituraNumero through proximoDe to ten padded digits. The password functions chain three
 * small steps on texts of eight bits, and the rest are independent helpers.
 */
#include "common/Codigos.h"

#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

QString PreencheZeros(const QString& texto, int comprimento, const QString& caracter)
{
    const QString t = texto.trimmed();
    const QChar fill = caracter.isEmpty() ? QLatin1Char('0') : caracter.at(0);
    // The width is at least the text's own, so a longer text is never cut and the fill count
    // cannot be negative: "12" to 5 gives "00012".
    const int width = qMax(comprimento, int(t.size()));
    return QString(width - t.size(), fill) + t;
}

bool SoDigitos(const QString& texto)
{
    // An empty text is refused here, while SoLatin1 accepts one.
    if (texto.isEmpty())
        return false;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool SoLatin1(QStringView texto)
{
    for (const QChar c : texto)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

namespace {
const char* const Meses[12] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                               "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
const char* const Abreviados[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                    "jul", "ago", "set", "out", "nov", "dez"};
const char* const Dias[7] = {"Domingo",      "Segunda-Feira", "Terça-Feira", "Quarta-Feira",
                             "Quinta-Feira", "Sexta-Feira",   "Sábado"};

// A month written as a number, an abbreviation or a full name; 0 when none.
int leMes(const QString& s)
{
    bool ok = false;
    const int n = s.toInt(&ok);
    // A number is returned without a check of its range; a month of 13 is turned away later, in
    // dataValida.
    if (ok)
        return n;
    QString t = s.toLower();
    // One final dot is allowed, so "jan." reads as "jan".
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    for (int i = 0; i < 12; ++i) {
        if (t == QLatin1String(Abreviados[i]) || t == QString::fromUtf8(Meses[i]).toLower())
            return i + 1;
    }
    // The name typed without its cedilla, which matches neither table.
    if (t == QLatin1String("marco"))
        return 3;
    return 0;
}

int leAno(const QString& s)
{
    const int y = s.toInt();
    // Decided by the characters typed, not the value: "29" is 2029 and "30" is 1930, but "0029"
    // stays 29, which dataValida refuses.
    if (s.size() <= 2)
        return y < 30 ? 2000 + y : 1900 + y;
    return y;
}

// Whether `data` (a QString or its UTF-8 bytes) is exactly "yyyy-mm-dd" in
// digits; its year, month and day into `v`.
char16_t unidade(QChar c) { return c.unicode(); }
char16_t unidade(char c) { return uchar(c); }

// Judges the shape only: "2024-13-45" passes, and the date itself is left to the caller. The size
// is tested first, so the positions read after it exist. On false `v` may be unset or half filled
// and must not be used.
template <class Texto>
bool formaGuardada(const Texto& data, int v[3])
{
    const auto em = [&data](int i) { return unidade(data.at(i)); };
    if (data.size() != 10 || em(4) != u'-' || em(7) != u'-')
        return false;
    v[0] = v[1] = v[2] = 0;
    for (int i = 0, c = 0; i < 10; ++i) {
        if (i == 4 || i == 7) {
            ++c;
            continue;
        }
        const char16_t ch = em(i);
        if (ch < u'0' || ch > u'9')
            return false;
        v[c] = v[c] * 10 + (ch - u'0');
    }
    return true;
}

QDate dataValida(int y, int m, int d)
{
    // Years below 100 are refused, although QDate would take them. A month or day that does not
    // exist gives an invalid QDate.
    if (y < 100 || y > 9999)
        return {};
    return QDate(y, m, d);
}
}

QDate LeData(const QString& data, const QDate& hoje)
{
    // The stored form "yyyy-mm-dd", the one every listing row holds, read
    // without the patterns below (which give it the same date).
    if (int v[3]; formaGuardada(data, v))
        return dataValida(v[0], v[1], v[2]);
    // The patterns go from the strictest to the loosest. The first wants a four-digit year and
    // ignores a time after the date, so "24-03-05" falls to the second and reads as 24 March 2005.
    const QString t = data.trimmed();
    static const QRegularExpression ymd(
        QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T]\\d{1,2}:\\d{2}(?::\\d{2}(?:\\.\\d+)?)?)?$"));
    static const QRegularExpression dmy(
        QStringLiteral("^(\\d{1,2})[-/. ](\\d{1,2}|\\p{L}+\\.?)[-/. ](\\d{1,4})$"));
    static const QRegularExpression dm(QStringLiteral("^(\\d{1,2})[-/. ](\\d{1,2}|\\p{L}+\\.?)$"));
    QRegularExpressionMatch m = ymd.match(t);
    if (m.hasMatch())
        return dataValida(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = dmy.match(t);
    if (m.hasMatch()) {
        const QString ano = m.captured(3);
        // The pattern allows one to four digits for the year, but three could mean no clear year,
        // so they give an invalid date.
        if (ano.size() == 3)
            return {};
        return dataValida(leAno(ano), leMes(m.captured(2)), m.captured(1).toInt());
    }
    // Day and month alone take the year of `hoje`, or of the computer's date when `hoje` is not
    // valid: "5 mar" with a `hoje` in 2024 is 5 March 2024.
    m = dm.match(t);
    if (m.hasMatch())
        return dataValida((hoje.isValid() ? hoje : QDate::currentDate()).year(), leMes(m.captured(2)),
                          m.captured(1).toInt());
    return {};
}

QString NomeMes(int mes) { return mes >= 1 && mes <= 12 ? QString::fromUtf8(Meses[mes - 1]) : QString(); }

QString MesAbreviado(int mes) { return mes >= 1 && mes <= 12 ? QString::fromLatin1(Abreviados[mes - 1]) : QString(); }

QString NomeDiaSemana(int dia) { return dia >= 1 && dia <= 7 ? QString::fromUtf8(Dias[dia - 1]) : QString(); }

// Qt counts Monday as 1 and Sunday as 7; here Sunday is 1 and Saturday 7, the order of Dias. An
// invalid date has day 0 and would come out as Sunday, so it must be turned away beforehand, as
// DataNow does.
int DiaSemana(const QDate& d) { return d.dayOfWeek() % 7 + 1; }

namespace {
// The date's digits straight into the text, for the listings that print a
// date a line; a year outside 1..9999 goes the long way.
QString dataEmTexto(const QDate& d, bool bd)
{
    if (!d.isValid())
        return {};
    const int ano = d.year();
    if (ano < 1 || ano > 9999)
        return d.toString(bd ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("dd-MM-yyyy"));
    const int dia = d.day(), mes = d.month();
    // Filled with dashes from the start, so only the digits are written: year first leaves those
    // at 4 and 7, day first those at 2 and 5.
    QString t(10, QLatin1Char('-'));
    QChar* c = t.data();
    auto poe = [](QChar* onde, int valor, int digitos) {
        // Written from the last digit back, which gives the leading zeros: 7 in two digits is
        // "07".
        for (int i = digitos - 1; i >= 0; --i, valor /= 10)
            onde[i] = QLatin1Char(char('0' + valor % 10));
    };
    if (bd) {
        poe(c, ano, 4);
        poe(c + 5, mes, 2);
        poe(c + 8, dia, 2);
    } else {
        poe(c, dia, 2);
        poe(c + 3, mes, 2);
        poe(c + 6, ano, 4);
    }
    return t;
}
}

QString FormataData(const QDate& d) { return dataEmTexto(d, false); }
QString FormataDataBD(const QDate& d) { return dataEmTexto(d, true); }
QString FormataData(const QString& data)
{
    // The stored form, the one every listing row holds: its digits moved into
    // place, the date checked as LeData checks it.
    if (int v[3]; formaGuardada(data, v)) {
        // four digits: no year past 9999
        if (v[0] < 100 || !QDate::isValid(v[0], v[1], v[2]))
            return {};
        QString t(10, QLatin1Char('-'));
        QChar* c = t.data();
        const QChar* d = data.constData();
        // From "2024-03-05", "05" goes to 0, "03" to 3 and "2024" to 6, for "05-03-2024".
        std::copy(d + 8, d + 10, c);
        std::copy(d + 5, d + 7, c + 3);
        std::copy(d, d + 4, c + 6);
        return t;
    }
    // What LeData cannot read is an invalid date, and that is formatted as an empty text.
    return FormataData(LeData(data));
}
QString FormataDataBD(const QString& data) { return FormataDataBD(LeData(data)); }

namespace {
// Writes exactly ten bytes, day first, with no terminating zero, so the caller must carry the
// length. On false `destino` is left as it was.
template <class Texto>
bool dataGuardadaLatin1(char (&destino)[10], const Texto& data)
{
    int v[3];
    if (!formaGuardada(data, v) || v[0] < 100 || !QDate::isValid(v[0], v[1], v[2]))
        return false;
    const auto poe = [](char* onde, int valor, int digitos) {
        for (int i = digitos - 1; i >= 0; --i, valor /= 10)
            onde[i] = char('0' + valor % 10);
    };
    poe(destino, v[2], 2);
    destino[2] = '-';
    poe(destino + 3, v[1], 2);
    destino[5] = '-';
    poe(destino + 6, v[0], 4);
    return true;
}
}

bool DataGuardadaLatin1(char (&destino)[10], const QString& data) { return dataGuardadaLatin1(destino, data); }

bool DataGuardadaLatin1Utf8(char (&destino)[10], QByteArrayView data) { return dataGuardadaLatin1(destino, data); }

QDate DataGuardada(const QString& texto)
{
    if (int v[3]; formaGuardada(texto, v))
        return QDate(v[0], v[1], v[2]);
    // The first ten characters alone count, so a stored date with a time after it gives its date.
    // Unlike LeData, typed forms such as "5/3/24" are not read.
    return QDate::fromString(texto.trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

std::optional<QDate> DataFormaGuardada(const QString& texto)
{
    // No value means the text has another shape; "2024-02-30" has the right one and gives a value
    // that holds an invalid date.
    if (int v[3]; formaGuardada(texto, v))
        return QDate(v[0], v[1], v[2]);
    return std::nullopt;
}

QDate DataGuardadaUtf8(QByteArrayView utf8)
{
    // The bytes are read without building a QString; only another shape is decoded and handed to
    // DataGuardada.
    if (int v[3]; formaGuardada(utf8, v))
        return QDate(v[0], v[1], v[2]);
    return DataGuardada(QString::fromUtf8(utf8));
}

QString LeituraNumero(const QString& tabela)
{
    // The type's highest number read from the end of its index on type and
    // number: max() over a field compared without regard to letter case
    // (as the server's are) is not read from the index, and the server then
    // counts every row of a type its figures still take for rare.
    return QStringLiteral("select numero as a from %1 where tipo = ? and numero is not null order by numero desc limit 1")
        .arg(Sql::nomeVerificado(tabela));
}

namespace {
// The number after the highest stored, `a` (invalid or null for none).
QString proximoDe(const QVariant& a)
{
    if (a.isNull() || !a.isValid())
        return QStringLiteral("1");
    const QString s = a.toString().trimmed();
    // Only the leading digits count: "0000000041" gives 42 and "12/A" gives 13. A text with none,
    // or with more than 64 bits can hold, raises TipoIncompativel instead of starting again from
    // 1.
    int i = 0;
    while (i < s.size() && s.at(i).isDigit())
        ++i;
    if (i == 0)
        throw Erro(ErrNo::TipoIncompativel, descricaoErro(ErrNo::TipoIncompativel));
    bool ok = false;
    const qlonglong v = s.left(i).toLongLong(&ok);
    if (!ok)
        throw Erro(ErrNo::TipoIncompativel, descricaoErro(ErrNo::TipoIncompativel));
    if (v == 0)
        return QStringLiteral("1");
    return QString::number(v + 1);
}
}

QString ProximoNumero(const QString& tipo, const QString& tabela)
{
    return proximoDe(db().scalar(LeituraNumero(tabela), {tipo}));
}

QString NumeroDocumento(const QString& tipo, const QString& tabela)
{
    // The highest number is read only inside a transaction, the one meant to store the document
    // too, so that reading and storing stand or fall together.
    db().exigeTransacao(QStringLiteral("Número de documento (%1) pedido").arg(tipo));
    // LeituraNumero takes the last number in the field's order. Padded to ten digits, text order
    // and number order agree; without the zeros "9" would come after "10".
    return PreencheZeros(ProximoNumero(tipo, tabela), 10);
}

QString NumeroDocumentoLido(const QString& tipo, const QVariant& maior)
{
    db().exigeTransacao(QStringLiteral("Número de documento (%1) pedido").arg(tipo));
    // As NumeroDocumento, for a caller that has already read the highest number; `maior` invalid
    // or null gives "0000000001".
    return PreencheZeros(proximoDe(maior), 10);
}

QStringList SeparaPalavras(const QString& texto, int* n)
{
    // A text without a space gives 0 and two empty entries, not one word. `n` is written on both
    // paths and must not be null.
    if (!texto.contains(QLatin1Char(' '))) {
        *n = 0;
        return {QString(), QString()};
    }
    QStringList words = texto.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    *n = int(words.size());
    // The empty entry in front makes the words count from 1: "um dois" gives 2, with "um" at 1.
    // Two spaces in a row make an empty word that is counted.
    words.prepend(QString());
    return words;
}

int ProcuraArray(const QString& valor, const QList<QStringList>& tabela, int coluna)
{
    for (int r = 0; r < tabela.size(); ++r)
        if (coluna >= 0 && coluna < tabela[r].size() && tabela[r][coluna] == valor)
            return r;
    return -1;
}

QVariant SeNulo(const QVariant& valor, const QVariant& omissao)
{
    return (!valor.isValid() || valor.isNull()) ? omissao : valor;
}

QString BinarioTexto(int numero)
{
    // For 0..255 the result has exactly eight digits, the length InverteBits cuts into halves: 5
    // is "00000101".
    return PreencheZeros(QString::number(numero, 2), 8);
}

QString InverteBits(const QString& bits)
{
    QString c = bits;
    for (QChar& ch : c)
        ch = ch == QLatin1Char('0') ? QLatin1Char('1') : QLatin1Char('0');
    // The halves change places after the bits are flipped, and doing both twice gives the first
    // text back; DecifraPassword rests on this to use the same function.
    return c.mid(4, 4) + c.left(4);
}

int TextoBinario(const QString& bits)
{
    int v = 0;
    for (QChar ch : bits)
        v = v * 2 + (ch == QLatin1Char('1') ? 1 : 0);
    return v;
}

QString CifraPassword(const QString& texto)
{
    QString out;
    out.reserve(texto.size());
    for (QChar ch : texto) {
        // A character above 0xFF does not fit in eight bits and goes in as "?", so it does not
        // come back.
        const int c = ch.unicode() <= 0xFF ? ch.unicode() : '?';
        // "A" is 65, "01000001"; flipped it is "10111110", with the halves exchanged "11101011",
        // which is 235.
        out += QChar(TextoBinario(InverteBits(BinarioTexto(c))));
    }
    return out;
}

// The stored form read back whole first: the scramble of "ÿ" is the character 0.
QString DecifraPassword(const QString& texto) { return CifraPassword(Sql::textoLido(texto)); }

QString LeLocale(int item)
{
    const QLocale l = QLocale::system();
    switch (item) {
    case 14: return QString(l.decimalPoint()).trimmed();
    case 15: return QString(l.groupSeparator()).trimmed();
    case 30: {
        // The separator is found as the first character of the short time format that is not a
        // letter: "HH:mm" gives ":". A format of letters alone falls back to ":".
        const QString f = l.timeFormat(QLocale::ShortFormat);
        for (QChar ch : f)
            if (!ch.isLetter())
                return QString(ch).trimmed();
        return QStringLiteral(":");
    }
    default: return {};
    }
}

void AcertaSeparadores()
{
    // Numbers are always written and read in the C locale inside the program,
    // so nothing of the user's regional settings needs to change.
    sessao().SepHora = QStringLiteral(":");
}

QString NorData::DataNow(const QDate& d)
{
    if (!d.isValid())
        return {};
    // 5 March 2024 reads "Terça-Feira , 5 de Março de 2024": the day has no leading zero, and the
    // names come from the tables here, not from the system's language.
    return NomeDiaSemana(DiaSemana(d)) + QStringLiteral(" , ") + QString::number(d.day()) + QStringLiteral(" de ") +
           NomeMes(d.month()) + QStringLiteral(" de ") + QString::number(d.year());
}
