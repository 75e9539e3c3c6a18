#pragma once
// The run of the envelope movement listing: the screen-or-printer question,
// the lines of the period added up (LinhasMovEnvelopes), then the products,
// and with the kits included the kit components and the kits, each listing
// from a new page, with the totals carried from page to page.
#include "envelopes/MovEnvelopes.h"

#include <functional>

namespace Envelopes {

struct OpcoesMovEnvelopes {
    CriteriosMovEnvelopes criterios;
    bool verCusto = true;    // the cost column
    bool verVenda = true;    // the sale column
    QString textoDataIni;    // the dates as the fields show them ("dd-mm-yyyy")
    QString textoDataFim;
};

// The listing's pages, from an already gathered collection, to `destino`.
// A database or printing failure drops the document (the caller reports it).
void imprimeLinhasMovEnvelopes(int destino, const CCEnvelopes& linhas, const OpcoesMovEnvelopes& o);

// The whole run from the print button: question, collection, pages. Failures
// are reported through TrataErro. `progresso` shows the envelope being read.
void imprimeMovEnvelopes(const OpcoesMovEnvelopes& o, const std::function<void(const QString&)>& progresso = {});

}
