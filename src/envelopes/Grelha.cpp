/*
 * Reads a series into memory and does the arithmetic that places its numbers in the grid and
 * splits their colours.
 */
#include "envelopes/Grelha.h"

#include "platform/Db.h"

namespace Envelopes {

QList<NumeroSerie> LeSerie(Serie s)
{
    QList<NumeroSerie> out;
    Db& d = db();
    QSqlQuery q = d.exec(QStringLiteral("select Numero, cor from ") + tabelaSerie(s) + QStringLiteral(" order by Numero"));
    while (d.next(q))
        out.append({q.value(0).toLongLong(), q.value(1).toInt()});
    return out;
}

// Position 27 gives row 7 of column 2.
Posicao posicaoNaGrelha(qsizetype k)
{
    return {int(k % LinhasGrelha), int(k / LinhasGrelha)};
}

// Rounds up: 1001 numbers give 1010 / 10 = 101 columns, 1000 give 100.
int colunasGrelha(qsizetype quantos)
{
    return qMax<int>(ColunasGrelha, int((quantos + LinhasGrelha - 1) / LinhasGrelha));
}

Rgb corRgb(int cor)
{
    return {cor & 0xFF, (cor >> 8) & 0xFF, (cor >> 16) & 0xFF};
}

}
