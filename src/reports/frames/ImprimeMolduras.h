#pragma once
// The three frame order listings: the orders under each moulding of the
// chosen families, the waiting orders of one product, and the orders of a
// period. Each reads its rows with one query; a failing read is reported
// once and ends the document unshown.
#include "reports/frames/ListagensMolduras.h"

#include <QString>
#include <QStringList>

namespace RelMolduras {

// `ate` and the answer to the destination question already taken.
void imprimeLisBag(int destino, const QStringList& familias, const QString& ate, bool stockZero);

// Reads the product's waiting orders (none: the notice), then asks for the
// destination and prints them.
void imprimeLisProMold(const QString& produto);

// Asks for the destination, reads the orders of the period (none: the
// notice, no document) and prints those passing the filters. `dataIni` and
// `dataFim` as the boxes show them ("dd-mm-yyyy").
void imprimeLisMold(const QString& dataIni, const QString& dataFim, const FiltrosMolduras& filtros);

}
