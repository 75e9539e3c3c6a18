#pragma once
// The run of the product list: the screen-or-printer question, the notice of
// an empty product file, then one line per product the selection keeps (code
// in size 10, name in size 8, the chosen price in size 10) on pages with the
// list's header. A database failure ends it with its report and no document.
#include "reports/stock/ListaProdutos.h"

namespace RelStock {

void imprimeProdutos(const SelecaoProdutos& s);

}
