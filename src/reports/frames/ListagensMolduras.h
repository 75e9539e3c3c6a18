#pragma once
// The frame order listings' queries and rules: the orders under each product
// of up to six families, the waiting orders of one product, and the orders
// of a period with their four filters.
#include "reports/frames/Encomendas.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace RelMolduras {

// The products of `familias` in code order, each with the numbers of the
// orders that have a line of it (once each, in order) and those orders'
// fields (null when no order has the number), and its stock in warehouse
// "002": Codigo, NOME, numero, existe, situacao, facturado, data, nomecli,
// telefonecli, stock.
ConsultaProdutos consultaLisBag(const QStringList& familias);
// Whether an order counts under its products: it exists, is neither ready
// ("P") nor made for stock ("F"), is not invoiced and was registered on or
// before `ate` ("yyyy-mm-dd" both).
bool pedidoPendente(bool existe, const QString& situacao, bool facturado, const QString& data, const QString& ate);

// The orders waiting ("A" or "N") with a line of `produto`, one row per
// order, invoiced or not, by number: produto, situacao, numero, nomecli,
// telefonecli.
ConsultaProdutos consultaLisProMold(const QString& produto);

// The orders registered from `dataIni` to `dataFim` ("yyyy-mm-dd", both
// included), by number.
ConsultaProdutos consultaLisMold(const QString& dataIni, const QString& dataFim);

// The four filters of the period listing.
struct FiltrosMolduras {
    bool todasSituacoes = true;
    QString situacao;          // the key chosen, when not every situation
    bool excluiFacturadas = true;
    bool soEntregaAte = false;
    QDate entregaAte;          // invalid: no order passes the delivery filter
    bool soEncerradas = false;
    QString encerradaIni, encerradaFim;  // "yyyy-mm-dd"
};
// An order of the period, as the filters read it.
struct PedidoMoldura {
    QString situacao;
    bool facturado = false;
    QString dataEntrega;  // as stored, may be empty
    QString dataEnc;      // null when not closed
    bool encerrada = false;
};
// Situation, invoiced, delivery, closing, in that order.
bool passaFiltros(const FiltrosMolduras& f, const PedidoMoldura& p);

// The customer as the period listing prints it: the name, the telephone
// trimmed within brackets, the whole cut to 55 characters.
QString clienteComTelefone(const QString& nome, const QString& telefone);
// A stored date as "dd-mm-yy"; empty when it is not a date.
QString dataCurta(const QString& data);

// The depth from which the 264-deep listings open a new page: below 264, or
// on a paper shorter than A4 4 mm above its depth.
int profundidade264(int limitePagina);

}
