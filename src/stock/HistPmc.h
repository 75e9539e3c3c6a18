#pragma once
// The cost history: one row per costed part of a sale, in the cost-history
// file attached to the program's connection (so it commits or rolls back with
// the sale's transaction).
#include "platform/Currency.h"

#include <QList>
#include <QString>

// Appends one row to `histpmc`; the supplier is the product's `fornec_ext`,
// or "" when the product is not in the product file. `data` is "yyyy-mm-dd".
// Throws Erro.
void RegistaHistPmc(const QString& produto, double quant, const QString& tipoproduto, Currency pmc,
                    const QString& tipofact, const QString& numfact, const QString& data, qint64 destnum);

// The same row for a caller that has read the product already: `fornecedor`
// is its `fornec_ext` ("" when the product is not in the product file), not
// looked up again.
void RegistaHistPmc(const QString& produto, const QString& fornecedor, double quant, const QString& tipoproduto,
                    Currency pmc, const QString& tipofact, const QString& numfact, const QString& data,
                    qint64 destnum);

// Deletes the rows of the document `tipofact` + `numfact` (both as given,
// bound), inside the caller's transaction when one is open. Throws Erro.
void EliminaHistPmc(const QString& tipofact, const QString& numfact);
// One row of the cost history, as RegistaHistPmc takes it.
struct LinhaHistPmc {
    QString produto;
    QString fornecedor;  // the product's fornec_ext, "" when the product is not in the product file
    double quant = 0;
    QString tipoproduto;
    Currency pmc;
    QString tipofact;
    QString numfact;
    QString data;
    qint64 destnum = 0;
};
// Appends the rows, in their order, each with its `fornecedor` as given,
// many rows a statement. Throws Erro.
void RegistaHistPmc(const QList<LinhaHistPmc>& linhas);
