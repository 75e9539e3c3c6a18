#pragma once
// The sales journal by period and the VAT map without windows: the
// selections their windows make and their bound queries.
#include "reports/stock/ListaProdutos.h"

#include <QList>
#include <QString>

namespace RelStock {

// ---------------------------------------------------------- sales journal

struct SelecaoVendasMes {
    QString dataIni, dataFim;  // "yyyy-mm-dd"
    bool servicos = false;     // "Serviços": servico -1; else every other product (no flag included)
    bool discriminado = true;  // one line per article; else the grand total alone
};

// The word of the header: "SERVIÇOS" or "PRODUTOS".
QString palavraVendasMes(bool servicos);

// Fields produto, nomep, quant, punit, descv (missing amounts as 0): the
// lines with a customer, of the kind chosen, dated from the first through
// the last day, in product order (written order within a product).
Consulta consultaVendasMes(const SelecaoVendasMes& s);

// Whether any line with a customer of the kind exists, whatever its date:
// none prints nothing; some, none in the period, prints a zero total.
// Throws Erro.
bool haVendasDoTipo(bool servicos);

// ---------------------------------------------------------------- VAT map

struct SelecaoMapaIva {
    bool compras = false;      // "Compras": purchase codes at pcusto; else sale codes at punit
    QString zona;              // the zone's key
    QString dataIni, dataFim;  // "yyyy-mm-dd"
    bool discriminado = true;  // one line per document; else the totals alone
};

struct TaxaIva {
    QString codigo;
    double taxa = 0;
};

// The rates of the map's kind and zone, highest first (a tie in the order
// they were written). Throws Erro.
QList<TaxaIva> taxasMapaIva(const SelecaoMapaIva& s);

// Fields tipo, numero, ivac, quant, preco, descv (missing amounts as
// 0): the lines of the period with one of the rates' codes, in date, type,
// number and written order. `taxas` is not empty.
Consulta consultaMapaIva(const SelecaoMapaIva& s, const QList<TaxaIva>& taxas);

}
