#pragma once
// The run of the stock movements journal: the screen-or-printer question,
// then its pages on the continuous paper, which stays the program's paper
// afterwards. A database failure ends with its report and no document.
#include "reports/stock/DiarioStock.h"

namespace RelStock {

void imprimeDiarioStock(const SelecaoDiarioStock& s);

}
