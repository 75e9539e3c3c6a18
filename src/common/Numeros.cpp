/*
 * Reads a typed text as a number, or as the reason it was refused, and writes doubles back as text
 * for a box. LeNumeroEscrito splits the text into digits, tests the form, then the size, then the
 * caller's rule, and the first test that fails settles the result. Money is built in integer
 * arithmetic, so no binary rounding touches it. causaNumero and avisoNumero turn the result into a
 * message, while TextoCaixa and TextoSignificativo share the helpers for trailing zeros and sign.
 */
#include "common/Numeros.h"

#include "common/Formatos.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
bool algarismo(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Trailing zeros of the decimals dropped, and the point left alone.
QString semZerosFinais(QString t)
{
    // Without a point the zeros are part of the value: "100" must not shrink to "1". With one,
    // "2.500" becomes "2.5" and "3.000" becomes "3".
    if (!t.contains(QLatin1Char('.')))
        return t;
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

// What a text that is no number holds, for its cause: a number with an
// exponent ("1e3", "-2,5E-2"), a letter, or another character.
Leitura naoNumero(const QString& t)
{
    const qsizetype e = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    // At position 0 there is no mantissa, so "e5" counts as letters.
    if (e > 0) {
        const QString mantissa = t.left(e);
        QString expoente = t.mid(e + 1);
        if (expoente.startsWith(QLatin1Char('-')) || expoente.startsWith(QLatin1Char('+')))
            expoente.remove(0, 1);
        qsizetype i = mantissa.startsWith(QLatin1Char('-')) || mantissa.startsWith(QLatin1Char('+')) ? 1 : 0;
        bool digitos = false, outro = false;
        for (; i < mantissa.size(); ++i) {
            digitos = digitos || algarismo(mantissa[i]);
            outro = outro || !(algarismo(mantissa[i]) || mantissa[i] == QLatin1Char('.') || mantissa[i] == QLatin1Char(','));
        }
        // all_of is true for an empty text, hence the separate isEmpty test: "1e" and "1e+" are
        // reported as letters, not as an exponent.
        if (digitos && !outro && !expoente.isEmpty() && std::all_of(expoente.begin(), expoente.end(), algarismo))
            return Leitura::Expoente;
    }
    return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isLetter(); }) ? Leitura::Letras : Leitura::Invalida;
}

QString comSinal(bool negativo, const QString& t)
{
    // A text of zeros alone gets no minus, so "-0" is never written.
    const bool zero = std::all_of(t.begin(), t.end(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); });
    return negativo && !zero ? QLatin1Char('-') + t : t;
}
}

// valor and numero are filled in only when every test passes; callers must look at leitura first.
NumeroLido LeNumeroEscrito(const QString& texto, RegraNumero regra)
{
    NumeroLido r;
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return r;
    qsizetype i = 0;
    bool negativo = false;
    if (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) {
        negativo = t[0] == QLatin1Char('-');
        i = 1;
    }
    QString inteiro, decimais;
    int separadores = 0;
    bool branco = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (algarismo(c)) {
            (separadores == 0 ? inteiro : decimais) += c;
        } else if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            ++separadores;
        } else if (c.isSpace()) {
            branco = true;
        } else {
            // The whole text is passed, not just this character, because recognising "1e3" needs
            // both sides of the letter.
            r.leitura = naoNumero(t);
            return r;
        }
    }
    // Catches a lone sign or separator. One side may be missing: ",5" and "5," both go on.
    if (inteiro.isEmpty() && decimais.isEmpty()) {
        r.leitura = Leitura::Invalida;
        return r;
    }
    // The text is already trimmed, so a blank here lies inside it: "1 000" is refused like
    // "1.234,5", and so is "- 5".
    if (separadores > 1 || branco) {
        r.leitura = Leitura::Milhares;
        return r;
    }
    // One zero is kept, so "007" becomes "7" and "00.500" becomes "0.500", which the grouping test
    // below lets through.
    while (inteiro.size() > 1 && inteiro.startsWith(QLatin1Char('0')))
        inteiro.remove(0, 1);
    // "1.000" in a box of whole numbers or of money is a thousand written
    // with its separator, never one (nor "2.500" two and a half)
    const bool poucasCasas = regra.inteiro || regra.casas < 3;
    // With two places "12.500" is refused, while "0.500", ".500" and "12.5000" are read as
    // decimals. With three or more places allowed, "12.500" is twelve and a half.
    if (poucasCasas && separadores == 1 && decimais.size() == 3 && !inteiro.isEmpty() && inteiro != QLatin1String("0")) {
        r.leitura = Leitura::Agrupada;
        return r;
    }
    // the range of money: 922,337,203,685,477.5807
    constexpr uint64_t Max = uint64_t(INT64_MAX);
    uint64_t parteInteira = 0;
    for (const QChar c : inteiro) {
        const uint64_t d = uint64_t(c.digitValue());
        // Tested before multiplying, so parteInteira never exceeds Max / Scale and the product
        // with Scale below cannot wrap.
        if (parteInteira > (Max / uint64_t(Currency::Scale) - d) / 10) {
            r.leitura = Leitura::Grande;
            return r;
        }
        parteInteira = parteInteira * 10 + d;
    }
    uint64_t fraccao = 0;
    // Missing places count as zero: "2,5" gives the fraction 5000.
    for (int k = 0; k < 4; ++k)
        fraccao = fraccao * 10 + uint64_t(k < decimais.size() ? decimais[k].digitValue() : 0);
    uint64_t bruto = parteInteira * uint64_t(Currency::Scale) + fraccao;
    // to four places as money is converted: a tie goes to the even neighbour
    if (decimais.size() > 4) {
        const int quinto = decimais[4].digitValue();
        bool resto = false;
        for (qsizetype k = 5; k < decimais.size(); ++k)
            resto = resto || decimais[k] != QLatin1Char('0');
        // "0.00005" stays at 0 because 0 is even, "0.00015" goes from 1 to 2, and "0.000051"
        // rounds up to 1 because a digit follows the 5.
        if (quinto > 5 || (quinto == 5 && (resto || (bruto & 1))))
            ++bruto;
    }
    // Tested after rounding, which can itself pass the limit: "922337203685477.58075" is a tie on
    // an odd last digit and goes up by one. Past this point bruto fits int64_t with either sign.
    if (bruto > Max) {
        r.leitura = Leitura::Grande;
        return r;
    }
    // Looks at the digits as typed, not at the rounded amount: "3.00001" is still a fraction in a
    // box of whole numbers, and "-0.00001" still negative, while "3.0" and "-0" pass those two
    // tests.
    const bool comDecimais = std::any_of(decimais.begin(), decimais.end(), [](QChar c) { return c != QLatin1Char('0'); });
    const bool zero = !comDecimais && parteInteira == 0;
    if (regra.inteiro && comDecimais) {
        r.leitura = Leitura::Fraccao;
        return r;
    }
    if (regra.naoNegativo && negativo && !zero) {
        r.leitura = Leitura::Negativa;
        return r;
    }
    // Uses the rounded amount, so "0.00001" counts as zero here.
    if (regra.naoZero && bruto == 0) {
        r.leitura = Leitura::Zero;
        return r;
    }
    r.leitura = Leitura::Numero;
    r.valor = Currency::fromRaw(negativo ? -int64_t(bruto) : int64_t(bruto));
    const QString normal = (negativo ? QStringLiteral("-") : QString()) + (inteiro.isEmpty() ? QStringLiteral("0") : inteiro)
                           + QLatin1Char('.') + (decimais.isEmpty() ? QStringLiteral("0") : decimais);
    r.numero = normal.toDouble();
    return r;
}

QString causaNumero(Leitura leitura)
{
    switch (leitura) {
    case Leitura::Vazia: return QStringLiteral("A caixa não pode ficar vazia.");
    case Leitura::Letras: return QStringLiteral("O número não pode ter letras.");
    case Leitura::Expoente: return QStringLiteral("O número não pode ter expoente: escreva 1000 e não 1e3.");
    case Leitura::Invalida:
        return QStringLiteral("O número só pode ter algarismos, o sinal \"-\" à frente e \",\" ou \".\" antes das "
                              "casas decimais.");
    case Leitura::Milhares:
        return QStringLiteral("Escreva o número sem separador de milhares, com \",\" ou \".\" só antes das casas "
                              "decimais.");
    case Leitura::Agrupada:
        return QStringLiteral("Um \",\" ou \".\" seguido de três algarismos lê-se como separador de milhares, que a "
                              "caixa não aceita: escreva 1000 para mil.");
    case Leitura::Fraccao: return QStringLiteral("O número tem que ser inteiro, sem casas decimais.");
    case Leitura::Negativa: return QStringLiteral("O número não pode ser negativo.");
    case Leitura::Zero: return QStringLiteral("O número não pode ser 0.");
    case Leitura::Grande: return QStringLiteral("O número é demasiado grande.");
    // A good number has no cause; the empty text returned makes avisoNumero leave the message as
    // it is.
    case Leitura::Numero: break;
    }
    return {};
}

QString avisoNumero(const QString& mensagem, Leitura leitura)
{
    const QString causa = causaNumero(leitura);
    return causa.isEmpty() ? mensagem : mensagem + QLatin1Char('\n') + causa;
}

QString TextoCaixa(double valor, int casas)
{
    if (!std::isfinite(valor))
        return QStringLiteral("0");
    casas = std::clamp(casas, 0, 15);
    const double escala = std::pow(10.0, casas);
    // Halves go away from zero: 2.5 with no places gives 3, and -2.5 gives -3. A small negative
    // such as -0.001 at two places rounds to zero and is written "0".
    const double arredondado = std::round(valor * escala) / escala;
    const QString t = semZerosFinais(QString::number(std::fabs(arredondado), 'f', casas));
    return NaFormaDoPrograma(comSinal(arredondado < 0, t), false);
}

QString TextoSignificativo(double valor, int algarismos)
{
    if (valor == 0 || !std::isfinite(valor))
        return QStringLiteral("0");
    algarismos = std::clamp(algarismos, 1, 17);
    // "d.ddde±x": the digits and where the point goes
    const QString e = QString::number(std::fabs(valor), 'e', algarismos - 1);
    const qsizetype pe = e.indexOf(QLatin1Char('e'));
    QString digitos = e.left(pe);
    digitos.remove(QLatin1Char('.'));
    // 1234.5 with three digits is "1.23e+03": digits "123" and four before the point, so a zero is
    // added for "1230". 0.00123 gives -2, so two zeros follow "0.", and 12.5 gives 2, splitting
    // "125" into "12.5".
    const int antes = e.mid(pe + 1).toInt() + 1;  // digits before the point
    QString t;
    if (antes <= 0)
        t = QStringLiteral("0.") + QString(-antes, QLatin1Char('0')) + digitos;
    else if (antes >= digitos.size())
        t = digitos + QString(antes - digitos.size(), QLatin1Char('0'));
    else
        t = digitos.left(antes) + QLatin1Char('.') + digitos.mid(antes);
    return NaFormaDoPrograma(comSinal(valor < 0, semZerosFinais(t)), false);
}
