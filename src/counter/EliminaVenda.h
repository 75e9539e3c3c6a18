#pragma once
// The supervisor's work on a stored counter document: finding it for a second
// copy, and cancelling a counter sale, which undoes in one transaction what
// the sale stored (its rows, stock quantities, the invoiced marks of the
// envelopes and frame orders it sold, its cost history). No widgets; the
// notices and the confirmation go through MsgBox and Confirma.
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <optional>

// The header of a customer document as the window shows it.
struct DocumentoMostrado {
    QString cliente;
    std::optional<QString> nome;  // none when the customer is no longer on file
    QDate data;
    Currency total;
};
// The `movcli` header `tipo` + `numero` (as given); none when it is not
// stored. Throws Erro.
std::optional<DocumentoMostrado> ProcuraDocumento(const QString& tipo, const QString& numero);

// Cancels the counter document `tipo` + `numero`. The checks come first, each
// refusal with its notice and nothing changed: the counter, envelope and
// frame warehouses of `configura` set, the type and number given, the clerk's
// confirmation. Then one transaction deletes the header and every line and
// undoes each line:
//  - its own stock quantity (not for a "G" line), with the line's effect;
//  - the exits of a composite product's components ("S+", in the line's
//    warehouse, a row naming the product itself skipped), as the sale posted;
//  - an envelope ("E"): the rows this document invoiced lose the mark (the
//    invoicing date stays); their exits from the envelope warehouse, a kit's
//    parts for a kit row, are reversed; a "G" row moves nothing;
//  - a frame order ("M"): the order loses the mark when this document set it;
//    each configuration line's components get back the exits value the sale
//    posted (the component's sale price times the line's quantity);
// and the document's cost history goes. A document without lines (a receipt)
// is refused and stays. Envelopes, kit parts and orders not found are named
// in notices after the commit. A failure is reported once and leaves nothing.
// True when the document was cancelled.
bool EliminaDocumento(const QString& tipo, const QString& numero);
