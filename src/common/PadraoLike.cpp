#include "common/PadraoLike.h"

QString EscapaLike(const QString& texto)
{
    QString p;
    p.reserve(texto.size() + 4);
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            p += QLatin1Char('\\');
        p += c;
    }
    return p;
}

QString PadraoLike(const QString& texto)
{
    // escaping leaves "*" and "?" alone, so they can be turned into wildcards after it
    QString p = EscapaLike(texto);
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    p.replace(QLatin1Char('?'), QLatin1Char('_'));
    return p;
}

QString PadraoPesquisa(const QString& chave) { return QLatin1Char('%') + PadraoLike(chave) + QLatin1Char('%'); }
