#pragma once
// Amounts in printed columns: a fixed-width field with a chosen number of
// decimals, digit groups of three and the given separators.
#include "platform/Currency.h"

#include <QString>

// `decimais` is brought into 0..4; `alinhamento` 2 right-aligns, anything else
// left-aligns; `codigoLargura` 1, 2, 3 gives a field of 8, 14, 18 characters
// (any other code gives an empty text). An empty separator means "," for
// thousands and "." for decimals. A whole part of 0 is left out (",50"); with
// 0 decimals the text ends with the decimal character. A text wider than its
// field is returned whole: digits are never cut.
QString FormataValor(Currency valor, int decimais, int alinhamento, int codigoLargura,
                     const QString& sepMilhar, const QString& sepDecimal);

// The usual call: the program's separators.
QString FormataValor(Currency valor, int decimais = 2, int alinhamento = 2, int codigoLargura = 2);
