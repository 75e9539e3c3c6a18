#pragma once
// The runs of the sales journal by period and of the VAT map; `textoIni` and
// `textoFim` are the dates as their windows show them. A database failure
// ends either with its report and no document.
#include "reports/stock/VendasPeriodo.h"

namespace RelStock {

// The screen-or-printer question, then the journal (nothing at all when no
// line of the kind was ever sold to a customer).
void imprimeVendasMes(const SelecaoVendasMes& s, const QString& textoIni, const QString& textoFim);

// The rates and the period's lines first (a notice when either is missing),
// then the question and the map.
void imprimeMapaIva(const SelecaoMapaIva& s, const QString& textoIni, const QString& textoFim);

}
