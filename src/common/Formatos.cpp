#include "common/Formatos.h"

QString amostraFormato(const QString& formato, bool negativo)
{
    QString t = negativo ? QStringLiteral("-") : QString();
    for (QChar c : formato)
        t += c == QLatin1Char('#') ? QLatin1Char('0') : c;
    return t;
}
