#pragma once
// How the windows write figures: the widest text a column's format gives,
// which the column is made wide enough to show whole.
#include <QString>

// The widest text a figure's format shows: `formato` as the column's format
// is written ("#,###,##0.00", "#####0.000000"), each place a digit, led by
// a minus when the column may show negative figures: "-0,000,000.00".
QString amostraFormato(const QString& formato, bool negativo = false);
