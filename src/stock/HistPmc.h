#pragma once
// The cost history: one row per costed part of a sale, in the cost-history
// file attached to the program's connection (so it commits or rolls back with
// the sale's transaction).
#include "platform/Currency.h"

#include <QHash>
#include <QList>
#include <QString>
#include <vector>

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
// Appends the rows, each with its `fornecedor` as given, through one
// statement prepared once. Throws Erro.
void RegistaHistPmc(const QList<LinhaHistPmc>& linhas);

// The supplier RegistaHistPmc looks up for a product, for a job that writes
// many rows: every product's read once; a code not found as stored (other
// case or blanks) asked of the product file as RegistaHistPmc asks it, once.
// For use while the product file does not change. The codes are kept packed
// (their bytes one after the other, a supplier by its place among the few
// distinct ones): some twenty bytes a product. Throws Erro.
class FornecedoresHist {
public:
    FornecedoresHist();
    // The product's fornec_ext, or "" when the product is not in the product file.
    const QString& operator()(const QString& produto);

private:
    QByteArray m_codigos;            // the codes in UTF-8, in byte order, one after the other
    std::vector<quint32> m_inicios;  // where each code starts in m_codigos, and the end
    std::vector<quint32> m_qual;     // each code's supplier, its place in m_nomes
    QList<QString> m_nomes;
    QHash<QString, QString> m_outros;  // codes not stored as asked
};
