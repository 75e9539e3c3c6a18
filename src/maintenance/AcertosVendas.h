#pragma once
// The repairs of the costs stored on sale lines and envelope kit lines, and
// the rebuild of the cost history of goods sold. Each job is one
// transaction: all of it is stored or none; it asks nothing and shows
// nothing but its notices (through CorreTrabalho) and its progress.
#include "maintenance/AcertosCustos.h"

#include <QVariantList>
#include <optional>

namespace AcertosVendas {

// "Acerto": the lines of type "VB", "FR" or "FA" (trimmed, letter case
// counting) dated after 1998-01-02 re-costed from the product's average cost
// (the present cost without VAT when there is none) with the line's own VAT
// rate, half-unit rounded; unit price and line total to two places; marked
// as rewritten. A line whose VAT factor is 0 is left. The lines written.
int Acerto(const AcertosCustos::Progresso& progresso = {});

// Acerto's figures of one line from its values as read (a missing value 0):
// the new cost and its total (quantity x cost), none when the line is left
// (a VAT factor of 0); a price or total to two places.
struct CustosAcerto {
    Currency pcusto, totalcusto;
};
std::optional<CustosAcerto> FigurasAcerto(double ivat, double pcusto, double medio, double quant);
Currency DuasCasasAcerto(double valor);

// Acerto's figures where the engine works them out itself (it cannot call
// back into the program: the server): a select of the lines it rewrites
// among those of `condicao` (on movpro m, its values bound first), by
// record, with their new punit, totalnormal, pcusto and totalcusto, the same
// to the last digit as DuasCasasAcerto and FigurasAcerto; `valores` are the
// values it binds after those of `condicao`.
struct ConsultaAcerto {
    QString sql;
    QVariantList valores;
};
ConsultaAcerto FigurasAcertoSql(const QString& condicao);

// "Acerto II": each envelope kit line with component rows takes the sum of
// their costs (the quantities not applied). The lines written.
int AcertoII(const AcertosCustos::Progresso& progresso = {});

// "Acerto III": each envelope sale line ("E") takes its envelope's cost
// (quantity x cost of its lines) x 1.12, half-unit rounded; a line without
// envelope is left. The lines written.
int AcertoIII(const AcertosCustos::Progresso& progresso = {});

// The figures of AcertoIII and AcertoMovPro, for whatever stores the same:
// an envelope's cost with one more of its lines (its cost as stored, its
// quantity) added, in the order of the lines; a line's new cost from its
// base cost (its product's, its envelope's, its order's), times 1.12,
// half-unit rounded (the line's total is that times its quantity).
Currency SomaEnvelope(Currency soma, double pmc, double quant);
Currency CustoFactor(Currency base);

// "MovPro tipo(P)": each line with a customer re-costed with the factor
// 1.12: a product line ("P", "G") from the product's average cost, an
// envelope line as AcertoIII, a frame-order line ("M") from the order's
// total cost; whatever is missing leaves the line. The lines written.
int AcertoMovPro(const AcertosCustos::Progresso& progresso = {});

// "Actualiza Hist": the cost history of every sale line with a customer,
// rebuilt: the rows of those documents are replaced by the products each
// line consumed (a product or its components; an envelope's lines, a kit's
// components; a frame order's lines, a configuration's components), each at
// its cost. A missing envelope or configuration is told through `aviso`. The
// history rows written.
int ActualizaHist(const AvisoCusto& aviso, const AcertosCustos::Progresso& progresso = {});

}
