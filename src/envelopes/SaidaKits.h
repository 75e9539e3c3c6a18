#pragma once
// The components of the kit lines invoiced on a date, and their move from the
// store room to the shop once per date, without windows. The components are
// gathered into `transaenv`, the connection's work table: one row a
// component code with the first description met and the summed quantity.
#include <QString>

namespace Envelopes {

// What the gathering found for the date.
enum class Recolha {
    SemLinhas,       // no invoiced kit line on the date
    SemComponentes,  // kit lines, none with a component left
    ComComponentes,
};

// Gathers into `transaenv` (emptied first) the components of the envelope
// lines of `dataBD` ("yyyy-mm-dd") that are kits (`kit` -1) invoiced that day
// (`facturado` -1, `datafact`), line by line in the order of the kit's code.
// Throws Erro.
Recolha ComponentesKitsFacturados(const QString& dataBD);

// The gathered rows in code order: fields produto, descricao, quant.
QString consultaComponentes();

struct ResultadoKits {
    enum class Estado {
        JaTransferida,   // a "TK+" row already carries the date: nothing done
        SemLinhas,
        SemComponentes,
        SemStock,        // no component with stock in the origin: nothing stored, the date stays open
        Efectuada,
    };
    Estado estado = Estado::SemLinhas;
    QString numero;      // the run's number, when done
    int produtos = 0;    // products moved
};

// Moves the date's components from `origem` to `destino` in one transaction:
// the date checked still open, the run's number taken, and per component in
// code order the quantity needed capped at the origin's stock, as an entry
// "TK+" into the destination and an exit "TK-" from the origin, both posted
// to stock and valued at the product's average cost (0 for a code not on
// file). A component without stock in the origin is left out. All or
// nothing: a failure (thrown as Erro) leaves nothing stored.
ResultadoKits TransfereKits(const QString& dataBD, const QString& origem, const QString& destino);

}
