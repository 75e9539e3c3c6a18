#pragma once
// The one reader of a number typed in a box and the one writer of a figure
// the program puts in a box, for every box of the program that takes or shows
// a quantity or an amount: the amount boxes (Valor, Inteiro), the plain
// quantity boxes and the grids' figure cells. What the writer writes, the
// reader takes back as the same value.
#include "platform/Currency.h"

#include <QString>

// What a box's text is, read whole.
enum class Leitura {
    Numero,    // blanks around it, an optional sign, digits with at most one decimal point ("," or ".")
    Vazia,     // nothing, or only blanks
    Letras,    // a letter in it: "abc", "12abc", "0,4x"
    Expoente,  // a number with an exponent: "1e3", "2,5E-2"
    Invalida,  // anything else that is no number: "1-2", "--3", "-", "1%"
    Milhares,  // digits with more than one separator, or a blank between them: "1.234,5", "1 234"
    Agrupada,  // one separator and three digits after it, in a box of fewer places: "1.000", "2,500"
    Fraccao,   // decimals in a box that takes whole numbers: "0,4", "12.5"
    Negativa,  // below zero in a box that takes no negative number
    Zero,      // 0 in a box that takes no 0
    Grande,    // beyond the range of money (about 922 million million)
};

// What a box takes besides any number.
struct RegraNumero {
    bool inteiro = false;      // whole numbers only: a fraction is refused, never cut
    bool naoNegativo = false;  // nothing below zero
    bool naoZero = false;      // no 0
    // The places the box holds. With fewer than three (money, whole numbers)
    // a separator followed by exactly three digits after a whole part is a
    // grouping of thousands ("1.000", "2,500"), refused: read as decimals it
    // would store a thousandth of what the clerk meant.
    int casas = 4;
};

struct NumeroLido {
    Leitura leitura = Leitura::Vazia;
    Currency valor;     // the number to four places, a tie to the even neighbour (Numero only)
    double numero = 0;  // the number as typed, in double precision (Numero only)
    bool lido() const { return leitura == Leitura::Numero; }
};

// The text read whole: "0,4" and "0.4" are 0.4; nothing is dropped to make
// another number of what was typed ("1e3" is no number, never 13).
NumeroLido LeNumeroEscrito(const QString& texto, RegraNumero regra = {});

// The cause of a refusal, for the clerk, with what to type instead (empty
// only for a number, which is no refusal).
QString causaNumero(Leitura leitura);
// The notice of a refused text: the box's own message ("Quantidade
// Inválida!") and, on a line of its own, the cause.
QString avisoNumero(const QString& mensagem, Leitura leitura);

// A figure written in a box: the program's decimal separator (Formatos.h),
// no grouping, never an exponent, rounded (half away from zero) to at most
// `casas` places, with no trailing zeros (0.00004 at four places is "0", 2.5
// "2,5", -3 "-3").
QString TextoCaixa(double valor, int casas);
// A figure in plain decimals with up to `algarismos` significant digits and no
// trailing zeros, in the same form: -0.00005 is "-0,00005", never "-5e-05".
QString TextoSignificativo(double valor, int algarismos = 15);
