/*
 * Writes figures with the session's separators. Both FiguraGrelha forms first make a neutral text
 * with "." and the wanted places, and NaFormaDoPrograma then groups it and settles the sign.
 */
#include "common/Formatos.h"

#include "platform/Sessao.h"

#include <algorithm>
#include <cmath>

QChar separadorDecimal()
{
    const QString& d = sessao().SepDecimal;
    // Whatever is not "." counts as a comma, an empty setting included.
    return d == QLatin1String(".") ? QLatin1Char('.') : QLatin1Char(',');
}

QChar separadorMilhares()
{
    const QString& m = sessao().SepMilhar;
    const QChar decimal = separadorDecimal();
    // A separator that is empty, longer than one character, a digit or the decimal character
    // itself would make figures unreadable, so the opposite of the decimal one is used.
    if (m.size() == 1 && m.at(0) != decimal && !m.at(0).isDigit())
        return m.at(0);
    return decimal == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
}

QString amostraFormato(const QString& formato, bool negativo)
{
    QString t = negativo ? QStringLiteral("-") : QString();
    const QChar decimal = separadorDecimal(), milhares = separadorMilhares();
    // One pass over the format, so a comma written as the decimal character is not taken for a
    // group separator.
    for (QChar c : formato)
        t += c == QLatin1Char('#') ? QLatin1Char('0')
             : c == QLatin1Char('.') ? decimal
             : c == QLatin1Char(',') ? milhares
                                     : c;
    return t;
}

QString NaFormaDoPrograma(const QString& neutro, bool agrupa)
{
    QStringView t(neutro);
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t = t.sliced(1);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    QStringView inteiro = ponto < 0 ? t : t.first(ponto);
    const QStringView decimais = ponto < 0 ? QStringView() : t.sliced(ponto + 1);
    QString r;
    r.reserve(neutro.size() + neutro.size() / 3 + 2);
    if (inteiro.isEmpty())
        r += QLatin1Char('0');
    const QChar milhares = separadorMilhares();
    for (qsizetype i = 0; i < inteiro.size(); ++i) {
        // Counts the digits still to come: in "1234567" a separator goes in before i = 1 and i =
        // 4, with 6 and 3 left.
        if (agrupa && i > 0 && (inteiro.size() - i) % 3 == 0)
            r += milhares;
        r += inteiro[i];
    }
    if (!decimais.isEmpty()) {
        r += separadorDecimal();
        r += decimais;
    }
    // no sign on a figure that is zero in every place shown
    const auto algarismo = [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); };
    // Tested on the finished digits: "-0.00" loses its sign, "-0.01" keeps it.
    if (negativo && std::any_of(r.cbegin(), r.cend(), algarismo))
        r.prepend(QLatin1Char('-'));
    return r;
}

QString FiguraGrelha(double valor, int decimais, bool agrupa)
{
    decimais = std::clamp(decimais, 0, 15);
    // Infinity and NaN would come out as words, so they are shown as zero.
    if (!std::isfinite(valor))
        valor = 0;
    return NaFormaDoPrograma(QString::number(valor, 'f', decimais), agrupa);
}

QString FiguraGrelha(Currency valor, int decimais, bool agrupa)
{
    return NaFormaDoPrograma(valor.toString(std::clamp(decimais, 0, 4)), agrupa);
}
