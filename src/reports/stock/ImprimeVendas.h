#pragma once
// The runs of the sales listings: the screen-or-printer question, then their
// pages. A database failure ends either with its report and no document.
#include "reports/stock/VendasDiversas.h"

#include <QString>

namespace RelStock {

// The sales listing by movement; `textoIni` and `textoFim` are the dates as
// the window shows them (the header's selection line).
void imprimeVendasDiversas(const SelecaoVendas& s, const QString& textoIni, const QString& textoFim);

}

namespace RelStock {

// What the day's sold-quantity listing prints from: the date as "dd-mm-yyyy"
// (the header shows it as given), the two warehouses and their descriptions
// (the stock columns' headings).
struct ListagemVendasDia {
    QString data;
    QString armazemO, armazemD;
    QString descricaoO, descricaoD;
};

enum class FimListagem { Feita, DataRecusada };

// The day's sold quantities: the question; an empty or invalid date
// ("Data Inválida !") and the walk's refusals end with DataRecusada and no
// document; a product a line, its quantity and both stocks (read as it
// prints) made whole, a page 21 lines.
FimListagem imprimeVendasDia(const ListagemVendasDia& l);

}
