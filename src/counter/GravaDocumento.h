#pragma once
// The posting of a counter sale: every line's movement row, stock, component
// outputs and cost history, then the document header, all in one
// transaction, under the number taken inside it.
#include "counter/Venda.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A warehouse transfer to propose once the sale is stored: a component with
// the transfer alert and the quantity that left.
struct ProdutoATransferir {
    QString produto;
    double quantidade = 0;
    bool operator==(const ProdutoATransferir&) const = default;
};

struct DocumentoGravado {
    QString numero;
    QList<ProdutoATransferir> propostas;  // in the order of the lines
};

// What a sale line of an envelope ("E") or a frame order ("M") posts besides
// its movement row, inside the sale's transaction: given the line, the
// document's type, number and date ("yyyy-mm-dd") and the customer.
struct LinhaDestino {
    const LinhaVenda& linha;
    QString tipo, numero, data, cliente;
};
using PassosDestino = std::function<void(const LinhaDestino&)>;
// The envelope and frame-order steps (none until their subsystems register them).
PassosDestino& passosDestino();

// Stores the sale `v` (its lines, customer, date, `TipoMov`, `AfectaStk`,
// `AfectaCli`, totals, walk-in details, `CondPagamCli`) for the clerk
// `utilizador`, reading the counter's warehouse and VAT code afresh. Returns
// the number taken and the transfer proposals; a failure is reported once,
// nothing of the sale stays stored, and nothing is returned. `v` is not changed.
std::optional<DocumentoGravado> GravaDocumento(const EstadoVenda& v, const QString& utilizador);
