#pragma once
// The numbers of a series as the number grid lays them out: ascending, ten to
// a column, the number at position k in row k mod 10 and column k div 10.
#include "envelopes/Series.h"

#include <QList>

namespace Envelopes {

constexpr int LinhasGrelha = 10;
constexpr int ColunasGrelha = 100;

struct NumeroSerie {
    qint64 numero = 0;
    int cor = CorLivre;
};

// The numbers of the series with their colours, ascending; read once, nothing
// kept open. Throws Erro.
QList<NumeroSerie> LeSerie(Serie s);

struct Posicao {
    int linha = 0;
    int coluna = 0;
};
Posicao posicaoNaGrelha(qsizetype k);
// Enough columns for `quantos` numbers, never fewer than 100 (a series from
// 000 has a 1001st number, in a column of its own).
int colunasGrelha(qsizetype quantos);

// A stored colour, red in the low byte.
struct Rgb {
    int r = 0, g = 0, b = 0;
};
Rgb corRgb(int cor);

}
