#pragma once
// The one writer of the figures the program shows and prints: every box,
// grid and printed page writes a figure in the program's own number form,
// with the shop's separators (from its command line: "," before the
// decimals and "." between groups of three unless it names others), every
// place of its column written and a zero before the decimal separator. And
// the widest text a column's format gives, which the column is made wide
// enough to show whole.
#include "platform/Currency.h"

#include <QChar>
#include <QString>

// The program's separators (sessao().SepDecimal, SepMilhar): the decimal
// character is "," or "." (what a box reads back), the thousands character
// any other one.
QChar separadorDecimal();
QChar separadorMilhares();

// The widest text a figure's format shows: `formato` as the column's format
// is written ("#,###,##0.00", "#####0.000000": "," between groups, "."
// before the decimals), each place a digit and each separator the program's,
// led by a minus when the column may show negative figures: "-0.000.000,00".
QString amostraFormato(const QString& formato, bool negativo = false);

// A figure in the program's form: `decimais` places always written, a zero
// before the decimal separator, no sign on a figure that rounds to zero, and
// (`agrupa`) groups of three: with the usual separators 1234.5 with 2 places
// gives "1.234,50", 0 "0,00", -0.4 with 6 "-0,400000". Every grid's figures
// take it, a column's figures all with the column's places.
QString FiguraGrelha(double valor, int decimais, bool agrupa = true);
// Money in the same form, rounded exactly, half away from zero, as every
// amount of the program is (2.345 to 2 places gives "2,35", where its nearest
// double would give "2,34"); up to 4 places.
QString FiguraGrelha(Currency valor, int decimais, bool agrupa = true);

// A figure written "-1234.5" (an optional minus, digits, "." before the
// decimals) in the program's form: its separators, groups of three when
// `agrupa`, a zero before a lone decimal part (".5" gives "0,5"), and no
// decimal separator left standing at its end ("12." gives "12").
QString NaFormaDoPrograma(const QString& neutro, bool agrupa);
