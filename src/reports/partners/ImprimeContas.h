#pragma once
// The runs of the account statements and of the trial balances: the
// question, the one query, the pages with their own headers, the sums.
#include "reports/partners/ContasParceiros.h"

#include <QStringList>

namespace RelParceiros {

// The statements of `codigos`, in that order, from `dataIni` to `dataFim`
// ("dd-mm-yyyy", both valid), one document; a partner without movements
// gets nothing. A database failure ends the run with its notice and no
// document.
void imprimeExtractos(Parceiro p, const QStringList& codigos, const QString& dataIni, const QString& dataFim);

// The trial balance of the selection (both dates valid).
void imprimeBalancete(Parceiro p, const SelecaoBalancete& s);

}
