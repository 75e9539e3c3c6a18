#include "report/FicheiroImp.h"

#include "platform/DriveMap.h"
#include "platform/Erro.h"

#include <QtEndian>
#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QString caminhoFicheiroImp() { return DriveMap::localPath(QString::fromLatin1(CaminhoFicheiroImp)); }

namespace {
// 0x80..0x9F of the Western code page; 0 marks the five unassigned positions.
constexpr char16_t cp1252Alto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
}

namespace {
// Text of the first 256 code points has nothing to join (the marks that join
// a letter lie above them): one byte each, the C1 controls, which the code
// page has not, as "?".
bool soLatin1(const QString& texto)
{
    for (const QChar ch : texto)
        if (ch.unicode() > 0xFF)
            return false;
    return true;
}
}

QByteArray paraCp1252(const QString& texto)
{
    if (soLatin1(texto)) {
        QByteArray out = texto.toLatin1();
        for (char& c : out)
            if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0)
                c = '?';
        return out;
    }
    QByteArray out;
    out.reserve(texto.size());
    // An accent kept as a separate mark joins its letter first ("c" and the
    // cedilla give "ç"), so that the letter has its single byte.
    for (const QChar ch : texto.normalized(QString::NormalizationForm_C)) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out.append(char(u));
            continue;
        }
        char c = '?';
        for (int i = 0; i < 32; ++i) {
            if (cp1252Alto[i] != 0 && cp1252Alto[i] == u) {
                c = char(0x80 + i);
                break;
            }
        }
        out.append(c);
    }
    return out;
}

QString deCp1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x80 && b < 0xA0 && cp1252Alto[b - 0x80] != 0)
            out.append(QChar(cp1252Alto[b - 0x80]));
        else
            out.append(QChar(char16_t(b)));
    }
    return out;
}

RegistoImp::RegistoImp()
{
    m_b.fill(0);
    std::memset(m_b.data() + 4, ' ', LarguraFonte);
    std::memset(m_b.data() + 34, ' ', LarguraTexto);
}

RegistoImp::RegistoImp(const char* bytes) { std::memcpy(m_b.data(), bytes, Tamanho); }

int16_t RegistoImp::le16(int off) const { return qFromLittleEndian<qint16>(m_b.data() + off); }

void RegistoImp::set16(int off, int v) { qToLittleEndian<qint16>(qint16(v), m_b.data() + off); }

float RegistoImp::tamanho() const { return qFromLittleEndian<float>(m_b.data() + 24); }

void RegistoImp::setTamanho(float v) { qToLittleEndian<float>(v, m_b.data() + 24); }

QString RegistoImp::fonte() const { return deCp1252(QByteArray(m_b.data() + 4, LarguraFonte)); }

QString RegistoImp::texto() const { return deCp1252(QByteArray(m_b.data() + 34, LarguraTexto)); }

namespace {
// The field blank, as many bytes at a time as the processor stores.
void emBranco(char* campo, int largura)
{
#if defined(__SSE2__)
    if (largura >= 16) {
        const __m128i brancos = _mm_set1_epi8(' ');
        int i = 0;
        for (; i + 16 <= largura; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(campo + i), brancos);
        if (i < largura)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(campo + largura - 16), brancos);
        return;
    }
#endif
    std::memset(campo, ' ', largura);
}

// A text of the first 256 code points straight into `destino`, one byte a
// character (the C1 controls, which the code page has not, as "?"); false,
// with some of it written, at a character above them. Sixteen, eight or four
// characters a step where the processor allows, the last step ending at the
// text's end over characters the step before wrote already.
bool latin1Directo(char* destino, const char16_t* c, qsizetype tamanho)
{
#if defined(__SSE2__)
    const auto converte = [&](__m128i a, __m128i b, __m128i& v) {
        const __m128i alto = _mm_set1_epi16(short(0xFF00));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(_mm_or_si128(a, b), alto), _mm_setzero_si128()))
            != 0xFFFF)
            return false;
        v = _mm_packus_epi16(a, b);
        // 0x80..0x9F (moved to 0..0x1F) become "?"
        const __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(char(0x80)));
        const __m128i c1 = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(0x1F)), d);
        v = _mm_or_si128(_mm_and_si128(c1, _mm_set1_epi8('?')), _mm_andnot_si128(c1, v));
        return true;
    };
    const auto carrega = [&](qsizetype i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i)); };
    const auto dezasseis = [&](qsizetype i) {
        __m128i v;
        if (!converte(carrega(i), carrega(i + 8), v))
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destino + i), v);
        return true;
    };
    const auto oito = [&](qsizetype i) {
        __m128i v;
        if (!converte(carrega(i), _mm_setzero_si128(), v))
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(destino + i), v);
        return true;
    };
    const auto quatro = [&](qsizetype i) {
        __m128i v;
        if (!converte(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(c + i)), _mm_setzero_si128(), v))
            return false;
        const int32_t b = _mm_cvtsi128_si32(v);
        std::memcpy(destino + i, &b, 4);
        return true;
    };
    if (tamanho >= 16) {
        qsizetype i = 0;
        for (; i + 16 <= tamanho; i += 16)
            if (!dezasseis(i))
                return false;
        return i == tamanho || dezasseis(tamanho - 16);
    }
    if (tamanho >= 8)
        return oito(0) && oito(tamanho - 8);
    if (tamanho >= 4)
        return quatro(0) && quatro(tamanho - 4);
#endif
    for (qsizetype i = 0; i < tamanho; ++i) {
        const char16_t u = c[i];
        if (u > 0xFF)
            return false;
        destino[i] = u >= 0x80 && u < 0xA0 ? '?' : char(u);
    }
    return true;
}
}

void campoCp1252(char* campo, int largura, const QString& t)
{
    emBranco(campo, largura);
    // the usual cell, of the first 256 code points: straight into the field
    // in one pass; a character above them sends the text the long way
    if (t.size() <= largura && latin1Directo(campo, reinterpret_cast<const char16_t*>(t.constData()), t.size()))
        return;
    const QByteArray b = paraCp1252(t);
    const qsizetype n = std::min<qsizetype>(b.size(), largura);
    std::memcpy(campo, b.constData(), n);
    std::memset(campo + n, ' ', largura - n);
}

bool leRegistos(QFile& ficheiro, qint32 primeiro, qint32 ultimo, QList<RegistoImp>& lidos)
{
    lidos.clear();
    if (primeiro < 1 || ultimo < primeiro)
        return true;
    const qint64 n = qint64(ultimo) - primeiro + 1;
    if (!ficheiro.seek(qint64(primeiro - 1) * RegistoImp::Tamanho))
        return false;
    const QByteArray bytes = ficheiro.read(n * RegistoImp::Tamanho);
    const qint64 inteiros = std::max<qint64>(0, bytes.size()) / RegistoImp::Tamanho;
    lidos.reserve(inteiros);
    for (qint64 i = 0; i < inteiros; ++i)
        lidos.append(RegistoImp(bytes.constData() + i * RegistoImp::Tamanho));
    return inteiros == n;
}

QList<RegistoImp> leRegistos(QFile& ficheiro, qint32 primeiro, qint32 ultimo)
{
    QList<RegistoImp> out;
    if (!leRegistos(ficheiro, primeiro, ultimo, out))
        throw Erro(ErrNo::ErroIO, QStringLiteral("Ficheiro de impressão incompleto: %1").arg(ficheiro.fileName()));
    return out;
}
