#pragma once
// The run of the customer or supplier list: the screen-or-printer question,
// the empty-table notice, then one line per partner the selection keeps
// (code, name, first telephone) in size 8, on pages with the list's header.
// A database failure during the run ends it with its notice and no document.
#include "reports/partners/ListasParceiros.h"

namespace RelParceiros {

void imprimeLista(Parceiro p, const SelecaoLista& s);

}
