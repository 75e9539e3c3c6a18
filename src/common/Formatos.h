#pragma once
// How the windows write figures: the widest text a column's format gives,
// which the column is made wide enough to show whole.
#include "platform/Currency.h"

#include <QString>

// The widest text a figure's format shows: `formato` as the column's format
// is written ("#,###,##0.00", "#####0.000000"), each place a digit, led by
// a minus when the column may show negative figures: "-0,000,000.00".
QString amostraFormato(const QString& formato, bool negativo = false);

// A figure as a grid's column shows it, every figure of the column alike, in
// the system's number form every grid of the program uses (whatever the
// separators of the printed documents): "," between groups of three, "."
// before the decimals, `decimais` places always written and a zero before the
// point: 1234.5 with 2 places gives "1,234.50", 0 gives "0.00", -0.4 with 6
// "-0.400000".
QString FiguraGrelha(double valor, int decimais);
// Money as a grid's column shows it, in the same form: rounded exactly, half
// away from zero, as every amount of the program is (2.345 to 2 places gives
// "2.35", where its nearest double would give "2.34"); up to 4 places.
QString FiguraGrelha(Currency valor, int decimais);
