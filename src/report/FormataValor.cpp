#include "report/FormataValor.h"

#include "common/Formatos.h"
#include "platform/Sessao.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
// An amount's parts, for either form of its text.
struct PartesValor {
    bool negativo = false;
    char digitos[24];  // the whole part's digits, the last first
    int nd = 0;
    int fraccao = 0;
    int decimais = 0;
    int alinhamento = 0;
    qsizetype corpo = 0;  // the text without its blanks
    qsizetype total = 0;  // with them
};

// False for a width code that gives no text.
bool partesValor(PartesValor& v, Currency valor, int decimais, int alinhamento, int codigoLargura,
                 qsizetype nMilhar, qsizetype nDecimal)
{
    int largura = 0;
    switch (codigoLargura) {
    case 1: largura = 8; break;
    case 2: largura = 14; break;
    case 3: largura = 18; break;
    default: return false;
    }
    v.decimais = qBound(0, decimais, 4);
    v.alinhamento = alinhamento;
    const Currency arredondado = valor.roundedHalfAway(v.decimais);
    const int64_t raw = arredondado.raw();
    // A value that rounds to zero has no sign.
    v.negativo = raw < 0;
    const uint64_t absoluto = v.negativo ? uint64_t(-(raw + 1)) + 1 : uint64_t(raw);
    const uint64_t inteiro = absoluto / uint64_t(Currency::Scale);
    v.fraccao = int(absoluto % uint64_t(Currency::Scale));
    // a zero before the decimals
    uint64_t d = inteiro;
    do {
        v.digitos[v.nd++] = char('0' + d % 10);
        d /= 10;
    } while (d > 0);
    // the decimal character only before decimals
    v.corpo = (v.negativo ? 1 : 0) + v.nd + (v.nd - 1) / 3 * nMilhar + (v.decimais > 0 ? nDecimal : 0) + v.decimais;
    v.total = std::max<qsizetype>(v.corpo, largura);
    return true;
}

// The text of `v` at `p` (room for its total), in characters of type `Ch`:
// one writing for the text and for the bytes that go straight to a record.
template <typename Ch>
void escreveValor(Ch* p, const PartesValor& v, QStringView milhar, QStringView decimal)
{
    const auto poe = [&](char16_t c) { *p++ = Ch(c); };
    Ch* const fimTexto = p + v.total;
    // blanks before a right-aligned amount, after any other
    if (v.alinhamento == 2)
        for (qsizetype i = v.corpo; i < v.total; ++i)
            poe(u' ');
    if (v.negativo)
        poe(u'-');
    for (int i = 0; i < v.nd; ++i) {
        if (i > 0 && (v.nd - i) % 3 == 0)
            for (const QChar c : milhar)
                poe(c.unicode());
        poe(char16_t(v.digitos[v.nd - 1 - i]));
    }
    if (v.decimais > 0)
        for (const QChar c : decimal)
            poe(c.unicode());
    for (int i = 0; i < v.decimais; ++i) {
        static constexpr int Pesos[4] = {1000, 100, 10, 1};
        poe(char16_t('0' + v.fraccao / Pesos[i] % 10));
    }
    while (p < fimTexto)
        poe(u' ');
}

QStringView ouOmissao(const QString& sep, QStringView omissao) { return sep.isEmpty() ? omissao : QStringView(sep); }
}

QString FormataValor(Currency valor, int decimais, int alinhamento, int codigoLargura,
                     const QString& sepMilhar, const QString& sepDecimal)
{
    const QStringView milhar = ouOmissao(sepMilhar, u",");
    const QStringView decimal = ouOmissao(sepDecimal, u".");
    PartesValor v;
    if (!partesValor(v, valor, decimais, alinhamento, codigoLargura, milhar.size(), decimal.size()))
        return {};
    // Built in place in the one text it returns: the listings format every
    // amount they print.
    QString texto(v.total, Qt::Uninitialized);
    escreveValor(reinterpret_cast<char16_t*>(texto.data()), v, milhar, decimal);
    return texto;
}

int FormataValorLatin1(char* destino, Currency valor, int decimais, int alinhamento, int codigoLargura,
                       const QString& sepMilhar, const QString& sepDecimal)
{
    const QStringView milhar = ouOmissao(sepMilhar, u",");
    const QStringView decimal = ouOmissao(sepDecimal, u".");
    const auto umByte = [](QStringView sep) { return sep.size() == 1 && sep.front().unicode() <= 0xFF; };
    if (!umByte(milhar) || !umByte(decimal))
        return -1;
    PartesValor v;
    if (!partesValor(v, valor, decimais, alinhamento, codigoLargura, 1, 1))
        return 0;
    static_assert(FormataValorMaximo >= 1 + 20 + 6 + 1 + 4 && FormataValorMaximo >= 18);
    escreveValor(destino, v, milhar, decimal);
    return int(v.total);
}

int FormataValorLatin1(char* destino, Currency valor, int decimais, int alinhamento, int codigoLargura)
{
    return FormataValorLatin1(destino, valor, decimais, alinhamento, codigoLargura, sessao().SepMilhar,
                              sessao().SepDecimal);
}

QString FormataValor(Currency valor, int decimais, int alinhamento, int codigoLargura)
{
    return FormataValor(valor, decimais, alinhamento, codigoLargura, sessao().SepMilhar, sessao().SepDecimal);
}

namespace {
// The general writing of the plain number texts, through Qt's own number
// text: for the values the direct one below leaves to it.
QString textoDecimalGeral(double arredondado, int minDec, int maxDec, bool agrupa)
{
    QString t = QString::number(arredondado, 'f', maxDec);
    // the zeros past `minDec` places left out
    if (const qsizetype ponto = t.indexOf(QLatin1Char('.')); ponto >= 0) {
        qsizetype fim = t.size();
        while (fim - ponto - 1 > minDec && t.at(fim - 1) == QLatin1Char('0'))
            --fim;
        t.truncate(fim);
    }
    return NaFormaDoPrograma(t, agrupa);
}

// `valor` rounded half away from zero to `maxDec` places, with at least
// `minDec` decimals, in the program's form (NaFormaDoPrograma: `agrupa`
// groups the whole part). Written in single bytes into `destino` (room for TextoNumeroMaximo):
// its length, or -1 for a value the general way takes.
//
// The listings print a quantity a line, so the text is built in place from
// the value's exact decimal digits. Only while the rounded value's last unit
// is finer than the last place printed: there the digits cannot stand on a
// half, so every exact writing of them (this one and Qt's) agrees. A larger
// value, or one not finite, goes the general way.
int textoDecimalLatin1(char* destino, double arredondado, int minDec, int maxDec, bool agrupa)
{
    const QChar milhares = separadorMilhares();
    if (agrupa && milhares.unicode() > 0xFF)
        return -1;
    double escala = 1;
    for (int i = 0; i < maxDec; ++i)
        escala *= 10;
    constexpr double Exacto = 4503599627370496.0;  // 2^52: a unit of the last place above the value's last unit
    const double absoluto = std::fabs(arredondado);
    if (maxDec > 20 || !(absoluto * escala < Exacto))
        return -1;
    char algarismos[64];
    char* fim = algarismos;
    if (absoluto == std::trunc(absoluto)) {
        // a whole value, the usual quantity: its digits, then the places' zeros
        fim = std::to_chars(algarismos, algarismos + 24, uint64_t(absoluto)).ptr;
        if (maxDec > 0) {
            *fim++ = '.';
            fim = std::fill_n(fim, maxDec, '0');
        }
    } else {
        const auto [ultimo, erro] = std::to_chars(algarismos, algarismos + sizeof algarismos, absoluto,
                                                  std::chars_format::fixed, maxDec);
        if (erro != std::errc())
            return -1;
        fim = ultimo;
    }
    const char* const ponteiro = std::find(algarismos, fim, '.');
    const char* inteiro = algarismos;
    const char* fimInteiro = ponteiro;
    const char* const decimais = ponteiro == fim ? fim : ponteiro + 1;
    const char* fimDecimais = fim;
    while (fimDecimais - decimais > minDec && fimDecimais[-1] == '0')
        --fimDecimais;
    // a value that rounds to zero has no sign
    const bool negativo = arredondado < 0 && std::any_of(algarismos, fim, [](char c) { return c >= '1' && c <= '9'; });
    const qsizetype nInteiro = fimInteiro - inteiro;
    const qsizetype nDecimais = fimDecimais - decimais;
    char* p = destino;
    if (negativo)
        *p++ = '-';
    for (qsizetype i = 0; i < nInteiro; ++i) {
        if (agrupa && i > 0 && (nInteiro - i) % 3 == 0)
            *p++ = char(milhares.unicode());
        *p++ = inteiro[i];
    }
    if (nDecimais > 0) {
        *p++ = char(separadorDecimal().unicode());
        p = std::copy(decimais, fimDecimais, p);
    }
    return int(p - destino);
}

double arredondaCasas(double valor, int casas)
{
    double escala = 1;
    for (int i = 0; i < casas; ++i)
        escala *= 10;
    return std::round(valor * escala) / escala;
}

// Every form writes a zero before a lone decimal part and no decimal
// separator without a decimal after it: the program's one form of a figure.
struct Forma {
    int minDec, maxDec;
    bool agrupa;
};

Forma forma(FormaNumero f, int decimais)
{
    switch (f) {
    case FormaNumero::Simples4: return {0, 4, false};
    case FormaNumero::Stock: return {1, 3, false};
    case FormaNumero::Quantidade: return {1, 2, true};
    case FormaNumero::Agrupado: return {decimais, decimais, true};
    case FormaNumero::Ponto4: return {0, 4, false};
    case FormaNumero::Simples: break;
    }
    return {0, 10, false};
}

}

QString TextoNumero(double valor, FormaNumero f, int decimais)
{
    const Forma m = forma(f, decimais);
    const double arredondado = arredondaCasas(valor, m.maxDec);
    char t[TextoNumeroMaximo];
    const int n = textoDecimalLatin1(t, arredondado, m.minDec, m.maxDec, m.agrupa);
    if (n >= 0)
        return QString::fromLatin1(t, n);
    return textoDecimalGeral(arredondado, m.minDec, m.maxDec, m.agrupa);
}

int TextoNumeroLatin1(char* destino, double valor, FormaNumero f, int decimais)
{
    const Forma m = forma(f, decimais);
    return textoDecimalLatin1(destino, arredondaCasas(valor, m.maxDec), m.minDec, m.maxDec, m.agrupa);
}

QString TextoSimples(double valor) { return TextoNumero(valor, FormaNumero::Simples); }

QString TextoSimples4(double valor) { return TextoNumero(valor, FormaNumero::Simples4); }

QString TextoStock(double valor) { return TextoNumero(valor, FormaNumero::Stock); }

QString TextoQuantidade(double valor) { return TextoNumero(valor, FormaNumero::Quantidade); }

QString TextoAgrupado(double valor, int decimais) { return TextoNumero(valor, FormaNumero::Agrupado, decimais); }

QString TextoPonto4(double valor) { return TextoNumero(valor, FormaNumero::Ponto4); }
