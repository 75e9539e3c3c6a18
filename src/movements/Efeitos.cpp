/*
 * Turns a two-character effect code and a total into signed debit and credit amounts.
 */
#include "movements/Efeitos.h"

namespace Movimentos {

DebitoCredito EfeitoConta(QStringView afecta, Currency totalDoc)
{
    DebitoCredito r;
    if (afecta.size() != 2)
        return r;
    const QChar lado = afecta.at(0);
    const QChar sinal = afecta.at(1);
    if (sinal != QLatin1Char('+') && sinal != QLatin1Char('-'))
        return r;
    // "S-" with a total of 50 gives -50 on both sides.
    const Currency v = sinal == QLatin1Char('+') ? totalDoc : -totalDoc;
    if (lado == QLatin1Char('D') || lado == QLatin1Char('S'))
        r.debito = v;
    if (lado == QLatin1Char('C') || lado == QLatin1Char('S'))
        r.credito = v;
    return r;
}

}
