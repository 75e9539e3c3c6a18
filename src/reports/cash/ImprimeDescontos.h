#pragma once
// The run of the discount diary: the screen-or-printer question, the notice
// of a range without discounts, then 20 lines a page with the carried total,
// the closing rule and the total. A database failure ends it with its report
// and no document.
#include <QString>

namespace RelCaixa {

// `dataIni` and `dataFim` as the date boxes show them ("dd-mm-yyyy").
void imprimeDescontos(const QString& dataIni, const QString& dataFim);

}
