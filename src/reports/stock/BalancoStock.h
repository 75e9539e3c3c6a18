#pragma once
// The stock trial balance without windows: the selection, the products it
// lists, each product's four figures (entries and exits in the period and up
// to its end) from its own movement lines plus the period stock balance, and
// the price a product's figures are valued at.
#include "platform/Currency.h"
#include "reports/stock/ListaProdutos.h"

#include <QHash>
#include <QString>

namespace RelStock {

struct SelecaoBalanco {
    bool todosProdutos = true;
    QString produto;   // ProIni: with todosProdutos clear, only this code, letter case included
    bool todasFamilias = true;
    QString familia;
    bool todosArmazens = true;
    QString armazem;
    QString dataIni, dataFim;  // "yyyy-mm-dd", both included
    bool porNome = false;
    bool valores = false;      // VERVal: quantities valued at a price
    bool precoTabela = true;   // PVenda: the table price raised by the surcharge; else the average cost
};

// The products listed: fields codigo, nome, prec_medio and ptab, of `record`
// above 0, of the family and the code when their Todos boxes are clear, in
// code order or in the alphabet's order of names.
Consulta consultaBalanco(const SelecaoBalanco& s);

// A product's figures: 1 period entries, 2 period exits, 3 entries up to the
// end date, 4 exits up to it (index 0 to 3).
struct FigurasBalanco {
    Currency f[4];
    Currency existe() const { return f[2] - f[3]; }
};

// The figures of every product with movement lines or work-table rows in the
// selection, read in two grouped statements: the movement lines by product
// and effect code, then `transabal` (rebuilt by the caller) by product.
// - Movement lines (of the warehouse, when one is chosen) counted through the
//   stock effect: "E" to the entries, "S" to the exits, "+" adds and "-"
//   subtracts; a line dated up to the end date counts in the accumulated
//   figure of its kind, and from the start date also in the period one; each
//   quantity rounded to four places first; a line without date or quantity
//   counts nowhere.
// - Then the work table's rows of the product (of the warehouse, when one is
//   chosen): PQuantE to 1, PQuantS to 2, AQuantE to 3, AQuantS to 4.
// Throws Erro.
class SomasBalanco {
public:
    explicit SomasBalanco(const SelecaoBalanco& s);
    // Four zeros for a product with nothing.
    FigurasBalanco figuras(const QString& produto) const;

private:
    QHash<QString, FigurasBalanco> m_figuras;
};

// The price a product's figures are multiplied by: 1 for quantities; else the
// table price × `factor` (1 + the surcharge / 100) or the average cost, a
// missing price as 0.
Currency precoBalanco(const SelecaoBalanco& s, Currency factor, const QVariant& ptab, const QVariant& precMedio);

}
