#pragma once
// The run of the cash book: the password, the screen-or-printer question, the
// notice of a period without movement lines, then the lines by document with
// their marks, discounts and subtotals, the receipts and the totals, carried
// at the foot of every full page. A database failure ends it with its report
// and no document.
#include <QString>

namespace RelCaixa {

struct SelecaoCaixa {
    QString dataIni, dataFim;  // as the date boxes show them ("dd-mm-yyyy")
    bool todosTipos = true;
    QString tipo;
    QString password;
};

void imprimeCaixa(const SelecaoCaixa& s);

}
