#pragma once
// The print of the supplier order proposal: the destination question, the
// question whether to clear the marks of the products printed, the pages,
// and the clearing once the document has ended whole.
#include "reports/stock/PropostaEncomendas.h"

namespace RelStock {

// The quantity as the proposal shows and prints it (plain number text).
QString textoQuantidade(Currency quantidade);

// Prints `linhas` as listed; `fornecedor` and `fornecedorD` are what the
// supplier field and its label hold. The marks are cleared, in one
// transaction, only when asked and once the document has ended without a
// failure; any failure is reported once and clears nothing.
void ImprimeMapaEnc(const QList<LinhaEncomenda>& linhas, const QString& fornecedor, const QString& fornecedorD);

}
