#pragma once
// Costs and prices of products: composed cost, the price update of a
// purchase, the half-unit price rounding and the maximum discount allowed at
// the counter.
#include "platform/Currency.h"

#include <QSqlRecord>
#include <QString>
#include <functional>

// Shows a notice to the clerk; an empty one shows the plain message box.
using AvisoCusto = std::function<void(const QString& texto)>;

// Cost of one unit of `produto`: with components in `composicao`, the sum of
// each component's `prec_medio` x `quantref` (one level only; a component
// missing from the product file is reported through `aviso` and counts 0);
// without components its own `prec_medio`; 0 for an unknown product.
// Throws Erro on a database failure.
Currency CustoComposto(const QString& produto, const AvisoCusto& aviso = {});

// The price update of a purchase: `ultprectab` takes the product's current
// `PTab`, then `prec_medio` and `PTab` take the new values. An unknown code
// writes nothing. Throws Erro.
void GravaPrecos(const QString& codigo, Currency precMedio, Currency ptab);

// Raises a price to the next multiple of 0.50 (a multiple is kept as it is);
// negative values go up too: -2.30 gives -2.00.
Currency ArredondaMeio(Currency valor);

// Maximum discount in percent on a product: the discount that brings sale
// price 1 down to the purchase cost (`PTab` with the purchase coefficients 1
// to 3), rounded to a whole number (a half going up) and never above
// `p_descmax` of the configuration. A step that cannot be computed (no sale
// price, for instance) leaves its value 0; it never reports an error.
Currency DescontoMaximo(const QSqlRecord& produto, const QSqlRecord& configura);
// The same for a product code, reading the product and the configuration now
// (an unknown product gives 0). A read that fails throws Erro: never taken
// for a product without prices.
Currency DescontoMaximo(const QString& produto);
