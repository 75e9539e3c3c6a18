#pragma once
// How the kit and promotion grids show an amount: "#,###,##0.00" (groups of
// three with ",", two decimals with "."); a missing value shows empty.
#include "common/Valor.h"
#include "platform/Currency.h"

#include <QVariant>

namespace Produtos {

inline QString montanteGrelha(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    return FormataCampo(Currency::fromDb(v), 1, 2, QStringLiteral("."), QStringLiteral(",")).trimmed();
}

}
