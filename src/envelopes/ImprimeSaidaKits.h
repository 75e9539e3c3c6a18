#pragma once
// The listing of the kit components gathered for a date (`transaenv`): each
// component's need beside its stock in the origin and in the destination.
#include <QString>

namespace Envelopes {

struct CabecalhoSaidas {
    QString data;                        // the date as shown, "dd-mm-yyyy"
    QString origem, destino;             // the warehouse codes
    QString nomeOrigem, nomeDestino;     // their names, under "Ex."
};

// The gathered rows to `destino` (1 screen, 2 printer), 21 lines a page from
// y 50 whatever the paper. Throws Erro (the document is then dropped).
void ImpSaidaKits(int destino, const CabecalhoSaidas& c);

}
