#pragma once
// The envelope movement listing's lines: the envelope lines of a period
// added up per product, per kit ("K" + the kit code) and, with the kits
// included, per component of the kit lines.
#include "envelopes/CCEnvelopes.h"

#include <functional>

namespace Envelopes {

struct CriteriosMovEnvelopes {
    bool todosProdutos = true;
    bool incluirKits = false;
    bool soFacturados = false;
    QString produto;   // the chosen product, when not every product
    QString dataIni;   // "yyyy-mm-dd"; empty: no lower bound
    QString dataFim;   // "yyyy-mm-dd"; empty matches nothing
};

// The lines, sorted by their key. `progresso` is told each envelope read;
// `lidas`, when given, gets the number of rows the period's query found
// (rows the product filter skips included). Throws Erro.
CCEnvelopes LinhasMovEnvelopes(const CriteriosMovEnvelopes& c,
                               const std::function<void(const QString&)>& progresso = {}, int* lidas = nullptr);

}
