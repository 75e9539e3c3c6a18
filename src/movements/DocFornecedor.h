#pragma once
// The supplier document printed from the supplier movement window: one movfor
// row on one page of the half-height continuous form, twice, straight to the
// printer. The paper kind becomes 2 and stays so.
#include <QString>

namespace Movimentos {

// Prints the movfor row `record` twice. No row (an empty grid): both pages
// without header, their body with a total of zero.
void ImprimeDocFor(qint64 record);

// The page header: the letterhead, the supplier's block, code and taxpayer
// line, the framed title. A supplier, postal code or type that is not stored
// leaves its lines out.
void CabDocFor(int destino, const QString& tipo, const QString& numero, const QString& dataTexto,
               const QString& fornecedor);

}
