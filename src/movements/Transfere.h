#pragma once
// The warehouse transfer: an entry row "TF+" into the destination and an exit
// row "TF-" out of the origin, each posted to the stock, then the product's
// counter back to 0; all in a transaction of its own (a savepoint when a
// caller is inside one), so a failed or refused transfer leaves nothing of
// itself and touches nothing of the caller's.
#include "platform/Currency.h"

#include <QDate>
#include <QString>

namespace Movimentos {

struct DadosTransferencia {
    QString produto;
    QString nomep;
    QDate data;
    double quant = 0;
    QString origem;
    QString destino;
    Currency pcusto;  // the product's average cost, as the prompt showed it
};

enum class ResultadoTransferencia { Feita, ProdutoInexistente };

// Posts the transfer under the clerk in UtilizadorMov. A product missing from
// the product file undoes it (ProdutoInexistente). Throws Erro (nothing of the
// transfer stored).
ResultadoTransferencia TransfereProduto(const DadosTransferencia& d);

}
