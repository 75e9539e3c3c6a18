#pragma once
// The cost history: one row per costed part of a sale, in the cost-history
// file attached to the program's connection (so it commits or rolls back with
// the sale's transaction).
#include "platform/Currency.h"

#include <QHash>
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
    QString fornecedor;  // the product's fornec_ext, as FornecedoresHist gives it
    double quant = 0;
    QString tipoproduto;
    Currency pmc;
    QString tipofact;
    QString numfact;
    QString data;
    qint64 destnum = 0;
};
// Where a row's supplier comes from: its `fornecedor` as given, or, for a
// row whose `fornecedor` is null, looked up by the statement that writes it,
// as RegistaHistPmc does for one row (a job writing many rows then holds no
// list of the products).
enum class FornecedorHist { Dado, Procurado };
// Appends the rows through one statement prepared once. Throws Erro.
void RegistaHistPmc(const QList<LinhaHistPmc>& linhas, FornecedorHist fornecedor = FornecedorHist::Dado);

// The supplier RegistaHistPmc looks up for a product, for a job that writes
// many rows: every product's read once; a code not found as stored (other
// case or blanks) asked of the product file as RegistaHistPmc asks it, once.
// For use while the product file does not change. Throws Erro.
class FornecedoresHist {
public:
    FornecedoresHist();
    // The product's fornec_ext, or "" when the product is not in the product file.
    const QString& operator()(const QString& produto);

private:
    QHash<QString, QString> m_porCodigo;
};
