#pragma once
// A text of the preview file into its record field in one pass, for the
// writer that composes many records: inline, so that the field's width is
// known where it is filled. The usual cell (characters of the first 256 code
// points, the field's width or shorter) goes straight in; any other text the
// general way (campoCp1252Geral: joined accents, the code page's letters above
// Latin-1, cut to the field).
#include "report/FicheiroImp.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void campoCp1252Geral(char* campo, int largura, const QString& texto);

namespace Cp1252 {

// The field blank, as many bytes at a time as the processor stores.
template <int Largura>
inline void emBranco(char* campo)
{
#if defined(__SSE2__)
    if constexpr (Largura >= 16) {
        const __m128i brancos = _mm_set1_epi8(' ');
        for (int i = 0; i + 16 <= Largura; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(campo + i), brancos);
        if constexpr (Largura % 16 != 0)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(campo + Largura - 16), brancos);
        return;
    }
#endif
    std::memset(campo, ' ', Largura);
}

// A text of the first 256 code points straight into `destino`, one byte a
// character (the C1 controls, which the code page has not, as "?"); false,
// with some of it written, at a character above them. Sixteen, eight or four
// characters a step where the processor allows, the last step ending at the
// text's end over characters the step before wrote already.
inline bool latin1Directo(char* destino, const char16_t* c, qsizetype tamanho)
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

// `texto` into the field of `Largura` bytes at `campo`, whose bytes from
// `sujos` on are blanks already: the text written, and blanks only over what
// the field held past it. Returns how many of the field's first bytes may now
// be other than blanks (the field's next `sujos`).
template <int Largura>
inline void brancosAte(char* campo, int i, int sujos)
{
#if defined(__SSE2__)
    const __m128i brancos = _mm_set1_epi8(' ');
    for (; i < sujos && i + 16 <= Largura; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(campo + i), brancos);
#endif
    if (i < sujos)
        std::memset(campo + i, ' ', size_t(sujos - i));
}

template <int Largura>
inline int campoSobre(char* campo, const QString& texto, int sujos)
{
    const qsizetype n = texto.size();
    const char16_t* c = reinterpret_cast<const char16_t*>(texto.data_ptr().data());
    if (n <= Largura && latin1Directo(campo, c, n)) [[likely]] {
        brancosAte<Largura>(campo, int(n), sujos);
        return int(n);
    }
    campoCp1252Geral(campo, Largura, texto);
    return Largura;
}

// Bytes all below 0x80 (figures, dates, codes, most names) copied as they
// are, in a few stores of eight or sixteen bytes, the last ending at the
// text's end over bytes the one before wrote already: they are the same
// character in the code page, in Latin-1 and in UTF-8. False, with some of
// them written, at a byte of 0x80 or more.
inline bool asciiDirecto(char* destino, const char* b, qsizetype n)
{
    const auto copia = [&](qsizetype i, auto palavra) {
        std::memcpy(&palavra, b + i, sizeof palavra);
        std::memcpy(destino + i, &palavra, sizeof palavra);
        return palavra;
    };
    constexpr uint64_t Altos = 0x8080808080808080u;
#if defined(__SSE2__)
    if (n >= 16) {
        const auto dezasseis = [&](qsizetype i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destino + i), v);
            return _mm_movemask_epi8(v) == 0;
        };
        qsizetype i = 0;
        for (; i + 16 <= n; i += 16)
            if (!dezasseis(i))
                return false;
        return i == n || dezasseis(n - 16);
    }
#else
    if (n >= 16) {
        qsizetype i = 0;
        for (; i + 8 <= n; i += 8)
            if (copia(i, uint64_t()) & Altos)
                return false;
        return i == n || !(copia(n - 8, uint64_t()) & Altos);
    }
#endif
    if (n >= 8)
        return !((copia(0, uint64_t()) | copia(n - 8, uint64_t())) & Altos);
    if (n >= 4)
        return !((copia(0, uint32_t()) | copia(n - 4, uint32_t())) & uint32_t(Altos));
    unsigned char todos = 0;
    for (qsizetype i = 0; i < n; ++i)
        todos |= static_cast<unsigned char>(destino[i] = b[i]);
    return todos < 0x80;
}

// The same for a text of single bytes of the first 256 code points: as the
// text of those characters goes (the C1 controls as "?", cut to the field).
template <int Largura>
inline int campoLatin1Sobre(char* campo, QLatin1StringView texto, int sujos)
{
    const int n = int(std::min<qsizetype>(texto.size(), Largura));
    const char* b = texto.data();
    if (asciiDirecto(campo, b, n)) [[likely]] {
        brancosAte<Largura>(campo, n, sujos);
        return n;
    }
    for (int i = 0; i < n; ++i) {
        const auto u = static_cast<unsigned char>(b[i]);
        campo[i] = u >= 0x80 && u < 0xA0 ? '?' : char(u);
    }
    brancosAte<Largura>(campo, n, sujos);
    return n;
}

// The same for a text in UTF-8: the letters of the first 256 code points
// (one or two bytes each) straight in, one byte each; any other text, or one
// of more letters than the field holds, the general way.
template <int Largura>
inline int campoUtf8Sobre(char* campo, QUtf8StringView texto, int sujos)
{
    const auto* b = reinterpret_cast<const unsigned char*>(texto.data());
    const qsizetype n = texto.size();
    if (n <= Largura) {
        if (asciiDirecto(campo, reinterpret_cast<const char*>(b), n)) [[likely]] {
            brancosAte<Largura>(campo, int(n), sujos);
            return int(n);
        }
        // its bytes written so far lie within the text's own length, which
        // the letters below may fall short of: blanked after them
        sujos = std::max(sujos, int(n));
    }
    int escritos = 0;
    qsizetype i = 0;
    while (i < n && escritos < Largura) {
        const unsigned char c = b[i];
        if (c < 0x80) {
            campo[escritos++] = char(c);
            ++i;
            continue;
        }
        // the two bytes of a letter of 0x80..0xFF (the C1 controls as "?")
        if ((c == 0xC2 || c == 0xC3) && i + 1 < n && (b[i + 1] & 0xC0) == 0x80) {
            const unsigned u = (unsigned(c & 0x1F) << 6) | (b[i + 1] & 0x3F);
            campo[escritos++] = u < 0xA0 ? '?' : char(u);
            i += 2;
            continue;
        }
        break;
    }
    if (i == n) [[likely]] {
        brancosAte<Largura>(campo, escritos, sujos);
        return escritos;
    }
    campoCp1252Geral(campo, Largura, QString::fromUtf8(texto));
    return Largura;
}

// `texto` into the field of `Largura` bytes at `campo`, cut or padded with blanks.
template <int Largura>
inline void campo(char* campo, const QString& texto)
{
    const qsizetype n = texto.size();
    const char16_t* c = reinterpret_cast<const char16_t*>(texto.data_ptr().data());
    emBranco<Largura>(campo);
    if (n <= Largura && latin1Directo(campo, c, n)) [[likely]]
        return;
    campoCp1252Geral(campo, Largura, texto);
}

}
