#pragma once
// The run of a movement journal: the screen-or-printer question, the query,
// the "no documents" notice, then one line per document in size 8 on paper
// kind 1 (left so for the program), pages of the standard header in size 10,
// and after the last line a rule and the grand totals. The "VB" guard and the
// type-box checks are the window's. A database failure during the run ends it
// with its notice and no document.
#include "reports/partners/DiariosParceiros.h"

namespace RelParceiros {

void imprimeDiario(Parceiro p, const SelecaoDiario& s);

}
