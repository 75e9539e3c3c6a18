#pragma once
// The posting of a counter sale: every line's movement row, stock, component
// outputs and cost history, the envelopes and frame orders it sells marked
// invoiced with their own postings, then the document header, all in one
// transaction, under the number taken inside it.
#include "counter/Venda.h"

#include <QList>
#include <QString>
#include <optional>

// A warehouse transfer to propose once the sale is stored: a component with
// the transfer alert and the quantity that left.
struct ProdutoATransferir {
    QString produto;
    double quantidade = 0;
    bool operator==(const ProdutoATransferir&) const = default;
};

// The figures a sale line stores at its VAT rate `taxa` (a percentage): its
// VAT factor (1 + rate), the discount's value, the net amount, the cost with
// VAT (the document's cost adds it times the quantity), the unit cost stored
// (half-unit rounded), the rate stored (from the factor), the cost and net
// totals stored.
struct ContasLinha {
    Currency factorIva, descv, liquido, custoIva, pcusto, ivat, totalcusto, totalnormal;
};
ContasLinha ContasDaLinha(const LinhaVenda& l, Currency taxa);

struct DocumentoGravado {
    QString numero;
    QList<ProdutoATransferir> propostas;  // in the order of the lines
};

// Stores the sale `v` (its lines, customer, date, `TipoMov`, `AfectaStk`,
// `AfectaCli`, totals, walk-in details, `CondPagamCli`) for the clerk
// `utilizador`, reading the counter's warehouse and VAT code afresh. Returns
// the number taken and the transfer proposals; a failure is reported once,
// nothing of the sale stays stored, and nothing is returned. An envelope or
// frame order found already invoiced refuses the sale whole ("Este Serviço já
// foi lançado !"). The notices of the envelopes and frame orders come once
// the transaction is over. `v` is not changed.
std::optional<DocumentoGravado> GravaDocumento(const EstadoVenda& v, const QString& utilizador);
