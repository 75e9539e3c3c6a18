#pragma once
// The grid of the order proposal just computed.
#include "platform/Currency.h"
#include "reports/frames/Encomendas.h"

#include <QMap>

class QWidget;

namespace RelMolduras {

// Shows the rows of `consulta` for correction and returns when the grid is
// closed; `metros` are the metres of each family code of the run.
void ShowProdutos(const ConsultaProdutos& consulta, const QMap<QString, Currency>& metros, QWidget* pai = nullptr);

}
