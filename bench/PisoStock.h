#pragma once
// The statements the floors of stock postings share: a document's next
// number, a product's counter and an accumulator row, each as the program
// stores them (its roundings: quantities to eight places, money to four,
// each addition rounded), written for the engine the connection is on.
#include "platform/Sql.h"

#include <QString>
#include <QStringList>

namespace PisoStock {

// The next number of the type bound (once) in `tabela`, as the program
// takes it: the highest read from the end of its index, its digits plus one,
// ten of them; read in the statement that stores it.
inline QString proximoNumero(const QString& tabela = QStringLiteral("movpro"))
{
    return QStringLiteral("(select %1 from (select coalesce((select cast(numero as bigint) + 1 from %2 where tipo = ? "
                          "and numero is not null order by numero desc limit 1), 1) as n) proximo)")
        .arg(Sql::preencheZeros(QStringLiteral("proximo.n"), 10), tabela);
}

// A product's counter grown by one line's quantity: bound the quantity, then
// the product.
inline QString contador()
{
    return QStringLiteral("update produto set Contador = %1 where Codigo = ?")
        .arg(Sql::arredonda(QStringLiteral("coalesce(Contador, 0) + ?"), 8));
}

// A field of the accumulator rounded as the program keeps it: the
// quantities (qea, qsa) to eight places, the money to four.
inline QString arredondado(const QString& campo, const QString& expr)
{
    return Sql::arredonda(expr, campo.startsWith(QLatin1Char('q')) ? 8 : 4);
}

// What `campos` of an accumulator row become when a row of the same
// product and warehouse is there already: its amounts added to the row's
// (the clause an insert of the row ends with).
inline QString soma(const QStringList& campos)
{
    QStringList somas;
    for (const QString& c : campos)
        somas << QStringLiteral("%1 = %2").arg(c, arredondado(c, QStringLiteral("proacu.%1 + excluded.%1").arg(c)));
    return QStringLiteral(" on conflict (produto, armazem) do update set ") + somas.join(QStringLiteral(", "));
}

// The accumulator of a product and warehouse moved by the amounts of
// `campos` (of qea, vea, vetab, qsa, vsa), or added with them, in one
// statement: bound the product, the warehouse, then the amounts in the
// order of `campos`.
inline QString acumulado(const QStringList& campos)
{
    QStringList valores;
    for (const QString& c : campos)
        valores << arredondado(c, QStringLiteral("?"));
    return QStringLiteral("insert into proacu (produto, armazem, %1) values (?, ?, %2)")
               .arg(campos.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")))
           + soma(campos);
}

// The fields an entry and an exit move.
inline QStringList entradas() { return {QStringLiteral("qea"), QStringLiteral("vea"), QStringLiteral("vetab")}; }
inline QStringList saidas() { return {QStringLiteral("qsa"), QStringLiteral("vsa")}; }

}
