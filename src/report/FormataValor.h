#pragma once
// Amounts in printed columns: a fixed-width field with a chosen number of
// decimals, digit groups of three and the given separators.
#include "platform/Currency.h"

#include <QString>

// `decimais` is brought into 0..4; `alinhamento` 2 right-aligns, anything else
// left-aligns; `codigoLargura` 1, 2, 3 gives a field of 8, 14, 18 characters
// (any other code gives an empty text). An empty separator means "," for
// thousands and "." for decimals. A zero stands before the decimals ("0,50");
// with 0 decimals no decimal character is written. A text wider than its
// field is returned whole: digits are never cut.
QString FormataValor(Currency valor, int decimais, int alinhamento, int codigoLargura,
                     const QString& sepMilhar, const QString& sepDecimal);

// The usual call: the program's separators.
QString FormataValor(Currency valor, int decimais = 2, int alinhamento = 2, int codigoLargura = 2);

// The same text as single bytes into `destino` (room for FormataValorMaximo),
// for a listing that puts it straight into its page: its length (0 where
// FormataValor gives an empty text), or -1 when a separator is not one
// character of the first 256 code points (FormataValor then).
inline constexpr int FormataValorMaximo = 48;
int FormataValorLatin1(char* destino, Currency valor, int decimais, int alinhamento, int codigoLargura,
                       const QString& sepMilhar, const QString& sepDecimal);
// With the program's separators.
int FormataValorLatin1(char* destino, Currency valor, int decimais = 2, int alinhamento = 2, int codigoLargura = 2);

// Quantities and figures printed without FormataValor, in the program's form
// as the amounts (common/Formatos.h): its separators, a zero before the
// decimals, no decimal separator without a decimal after it. With the usual
// separators:
// The plain form: no grouping, no trailing zeros, "-" when negative: 40,
// 3,25, -0,5.
QString TextoSimples(double valor);
// The plain form of the value rounded to four places (0.12345 gives "0,1235").
QString TextoSimples4(double valor);
// A stock: rounded to three places, at least one decimal (7 gives "7,0",
// -0.375 "-0,375").
QString TextoStock(double valor);
// A quantity of the system: grouped, rounded to two places, at least one
// decimal (98765.4 gives "98.765,4", 0.5 "0,5").
QString TextoQuantidade(double valor);
// Grouped, with a fixed count of decimals (1234.5 with 2 gives "1.234,50").
QString TextoAgrupado(double valor, int decimais);
// Rounded to four places, no trailing zeros (12 gives "12", 0.375 "0,375").
QString TextoPonto4(double valor);

// The texts above as single bytes into `destino` (room for
// TextoNumeroMaximo), for a listing that puts them straight into its page:
// their length, or -1 for a value written the general way (the functions
// above then).
// `decimais` only for Agrupado.
enum class FormaNumero { Simples, Simples4, Stock, Quantidade, Agrupado, Ponto4 };
inline constexpr int TextoNumeroMaximo = 80;
int TextoNumeroLatin1(char* destino, double valor, FormaNumero forma, int decimais = 0);
// The text of any of the forms (TextoSimples ... by their form).
QString TextoNumero(double valor, FormaNumero forma, int decimais = 0);
