#include "common/Formatos.h"

#include <algorithm>
#include <cmath>

QString amostraFormato(const QString& formato, bool negativo)
{
    QString t = negativo ? QStringLiteral("-") : QString();
    for (QChar c : formato)
        t += c == QLatin1Char('#') ? QLatin1Char('0') : c;
    return t;
}

namespace {
// "-1234.50" as a grid writes it: "," between groups of three, and no sign
// on a figure that rounds to zero.
QString agrupada(QString t)
{
    const bool negativo = t.startsWith(QLatin1Char('-'));
    if (negativo)
        t.remove(0, 1);
    const qsizetype ponto = t.indexOf(QLatin1Char('.'));
    for (qsizetype i = (ponto < 0 ? t.size() : ponto) - 3; i > 0; i -= 3)
        t.insert(i, QLatin1Char(','));
    if (negativo && std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c >= QLatin1Char('1') && c <= QLatin1Char('9'); }))
        t.prepend(QLatin1Char('-'));
    return t;
}
}

QString FiguraGrelha(double valor, int decimais)
{
    decimais = std::clamp(decimais, 0, 8);
    if (!std::isfinite(valor))
        valor = 0;
    return agrupada(QString::number(valor, 'f', decimais));
}

QString FiguraGrelha(Currency valor, int decimais) { return agrupada(valor.toString(std::clamp(decimais, 0, 4))); }
