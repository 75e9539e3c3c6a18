#pragma once
// The list of products in stock in the store room and missing from the shop,
// without windows: the one query of every product with its family test and
// its two stocks, and the rule that prints a product.
#include "reports/stock/ListaProdutos.h"

#include <QString>

namespace RelStock {

struct SelecaoZero {
    QString armazemO;  // the store room (blank: every warehouse)
    QString armazemD;  // the shop (blank: every warehouse)
    bool todasFamilias = true;
    QString familia;
    bool porNome = false;
};

// Every product, in code order or by name in the alphabet's order (code
// breaking ties), with fields codigo, nome (missing as empty), daFamilia (1
// when the family test lets it through: every family, or its family as stored
// equal to the field, a missing one as empty text), origem and destino (the
// two stocks, as StockProduto gives them). Every product is read, printed or
// not: the page test comes before each.
Consulta consultaZero(const SelecaoZero& s);

// A product is printed when the shop holds none (D <= 0) and the store room
// some (O > 0).
inline bool emFaltaNaLoja(double origem, double destino) { return destino <= 0 && origem > 0; }

}
