#pragma once
// The listing of the stored order proposal: the products of the families
// that the last run marked, 15 a page, with the chosen figure columns.
#include <QStringList>

namespace RelMolduras {

struct ListagemProposta {
    QStringList familias;    // the chosen codes
    QStringList descricoes;  // the six description boxes, for the header
    bool soPositivos = true;
    // the columns "Stock Min.", "Quantidade", "Enc. Anterior.", "Existência", "Encomenda"
    bool colunas[5] = {true, true, true, true, true};
};

// Reads the products (a failure is reported and nothing printed), asks for
// the destination (cancel: nothing), then prints them. No product: a page
// with the header only.
void imprimeProposta(const ListagemProposta& l);

}
