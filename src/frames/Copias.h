#pragma once
// Copies of a frame order under new numbers (the duplicates printed with it,
// and the other frames of a batch made for stock) and the fabrication that
// turns a closed order into a product in stock.
#include "platform/Currency.h"

#include <QString>

namespace Molduras {

// Copies order `origem` (header and lines) under the next free number taken
// inside the caller's transaction; the closing date only for a fabrication
// (`comDataenc`). Answers the new number. Throws Erro (3167: no such order).
qint64 CopiaMoldura(qint64 origem, bool comDataenc);
// `copias` copies of order `numero` made for stock as `produto`: each with its
// closing date, one unit of the product in and the outputs of its lines. In
// the caller's transaction. Throws Erro.
void ReplMold(qint64 numero, int copias, const QString& produto);
// The fabrication of closed order `numero` in one transaction: the order "F"
// with `prodfabric`, the product's average cost := `custo`, `quantidade` - 1
// copies (ReplMold), then one unit of the product in. Throws Erro (nothing stored).
void FabricaMoldura(qint64 numero, const QString& produto, int quantidade, Currency custo);

}
