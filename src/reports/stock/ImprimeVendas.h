#pragma once
// The runs of the sales listings: the screen-or-printer question, then their
// pages. A database failure ends either with its report and no document.
#include "reports/stock/VendasDiversas.h"

namespace RelStock {

// The sales listing by movement; `textoIni` and `textoFim` are the dates as
// the window shows them (the header's selection line).
void imprimeVendasDiversas(const SelecaoVendas& s, const QString& textoIni, const QString& textoFim);

}
