/*
 * Splits texts at a separator and completes times typed in short form. completaHoraTexto refuses a
 * text shaped like a date, then tries it as a time, and on failure rewrites it by its length and
 * tries again. The output string is written only when the result is Valida.
 */
#include "common/Hora.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "platform/Sessao.h"

#include <QCoreApplication>
#include <QRegularExpression>

QStringList SeparaTexto(const QString& texto, const QString& separador)
{
    if (separador.isEmpty() || !texto.contains(separador))
        return {texto.trimmed()};
    // Empty pieces are kept, so "a;;b" gives three and each piece keeps its position.
    QStringList parts = texto.split(separador, Qt::KeepEmptyParts);
    for (QString& p : parts)
        p = p.trimmed();
    return parts;
}

namespace {
// A time of day as hours and minutes (seconds optional), each of one or two digits.
bool eHora(const QString& t, const QString& sep, int* h, int* m)
{
    // Escaped because a separator such as "." would otherwise match any character in the pattern.
    const QString s = QRegularExpression::escape(sep);
    const QRegularExpression re(QStringLiteral("^(\\d{1,2})%1(\\d{1,2})(%1(\\d{1,2}))?$").arg(s));
    const QRegularExpressionMatch mt = re.match(t);
    if (!mt.hasMatch())
        return false;
    *h = mt.captured(1).toInt();
    *m = mt.captured(2).toInt();
    const int sec = mt.captured(4).isEmpty() ? 0 : mt.captured(4).toInt();
    // Seconds must be in range but are not handed back: "9:30:45" is completed to 09:30.
    return *h < 24 && *m < 60 && sec < 60;
}

// A date with no time in it ("12/05", "12-05-2024") is not taken as a time.
bool eData(const QString& t)
{
    static const QRegularExpression re(QStringLiteral("^\\d{1,4}[/.-]\\d{1,2}([/.-]\\d{1,4})?$"));
    return re.match(t).hasMatch();
}
}

ResultadoHora completaHoraTexto(const QString& texto, const QString& sepHora, QString* saida)
{
    const QString sep = sepHora.isEmpty() ? QStringLiteral(":") : sepHora;
    QString t = texto.trimmed();
    if (t.isEmpty())
        return ResultadoHora::Vazio;
    // Tested first, since "12/05" is five characters without a ":" and would be completed to 12:05
    // below.
    if (eData(t))
        return ResultadoHora::Invalida;
    // A rewritten text is judged on the next pass: "9" becomes "09:00" and matches, "123" becomes
    // "12:03", "12h30" loses its middle character. "25" becomes "25:00", fails the range and, now
    // holding the separator, is refused.
    for (int pass = 0; pass < 3; ++pass) {
        int h = 0, m = 0;
        if (eHora(t, sep, &h, &m)) {
            *saida = PreencheZeros(QString::number(h), 2) + sep + PreencheZeros(QString::number(m), 2);
            return ResultadoHora::Valida;
        }
        const int n = int(t.size());
        if (n <= 2)
            t = PreencheZeros(t, 2) + sep + QStringLiteral("00");
        else if (n == 3 && !t.contains(sep))
            t = t.left(2) + sep + PreencheZeros(t.mid(2, 1), 2);
        else if ((n == 4 || n == 5) && !t.contains(sep))
            t = t.left(2) + sep + t.right(2);
        else
            return ResultadoHora::Invalida;
    }
    return ResultadoHora::Invalida;
}
