#pragma once
// The envelope lines the movement listing tests share: one stored line, and
// the example of two envelopes, the second with a kit of two components.
#include "platform/Db.h"

#include <QString>

namespace exemplo {

inline const QString P4 = "000000000000004", P5 = "000000000000005", P6 = "000000000000006";

// An envelope line; its description is `desc`, or "D" + the code's last three characters.
inline qint64 linha(const QString& numero, const QString& data, const QString& produto, double quant, double punit,
                    double pmc, bool kit, int facturado, const QString& desc = {})
{
    return db().execInsert("insert into envelopes (numero, data, produto, descpro, quant, punit, pmc, kit, "
                           "facturado) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                           {numero, data, produto, desc.isEmpty() ? "D" + produto.right(3) : desc, quant, punit, pmc,
                            kit ? -1 : 0, facturado});
}

// Envelope 7: ...005 (3 x 0.40, cost 0.15) and ...004 (1 x 2.50, 1.10, invoiced);
// envelope 8: ...005 (2) and the kit "012" (2 x 6.00, 2.20, invoiced) with
// ...004 (4, 0.50 / 0.20) and ...006 (2, 1.25 / 0.60).
inline void doisEnvelopes()
{
    linha("7", "2027-03-01", P5, 3, 0.40, 0.15, false, 0);
    linha("7", "2027-03-01", P4, 1, 2.50, 1.10, false, -1);
    linha("8", "2027-03-02", P5, 2, 0.40, 0.15, false, 0);
    const qint64 k = linha("8", "2027-03-02", "012", 2, 6.00, 2.20, true, -1);
    db().exec("insert into envlinkit (envelope, produto, DescPro, Quant, Preco, PMC, envreco) values "
              "('8', ?, 'ROLO', 4, 0.50, 0.20, ?), ('8', ?, 'PILHA', 2, 1.25, 0.60, ?)",
              {P4, k, P6, k});
}

}
