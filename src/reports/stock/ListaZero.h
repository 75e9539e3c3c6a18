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

// The products the list prints, in code order or by name in the alphabet's
// order (code breaking ties): a product is printed when it is of the family
// asked for (every family, or its family as stored equal to the field, a
// missing one as empty text), the shop holds none of it (D <= 0) and the store
// room some (O > 0). Fields codigo, nome (missing as empty), origem and
// destino (the two stocks, as StockProduto gives them) and imprime (1 for a
// product printed). The last product of the order comes too, printed or not
// (imprime 0 when not): the page test comes before every product read, so a
// product after a full page opens a new one, a page with the header only;
// one unprinted product at the end opens it as all of them would, and those
// between two printed ones meet no full page.
Consulta consultaZero(const SelecaoZero& s);

}
