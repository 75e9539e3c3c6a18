#pragma once
// The day's sales without windows: the products sold to customers on a date
// with their quantities, read by one query that both the sold-quantity
// listing and the daily shop refill use, and the refill itself, which moves
// those quantities (never more than the store room holds) from the store
// room to the shop as "TP+"/"TP-" pairs under one number.
#include "platform/Currency.h"
#include "reports/stock/ListaProdutos.h"

#include <QList>
#include <QString>

namespace RelStock {

// Whether the date has lines to walk: none dated on or after it, or the
// first such line of a later date, refuses the walk.
enum class MovimentosDia { Existem, Nenhum, NaoNestaData };
// Throws Erro.
MovimentosDia movimentosDia(const QString& dataBD);
// The refusal's notice ("Não existem Movimentos ", "Não existem Movimentos
// nesta Data"); empty for Existem.
QString textoMovimentosDia(MovimentosDia m);

// One row per product with lines dated `dataBD` ("yyyy-mm-dd"), in product
// order, photo-envelope and service products left out (a missing flag is no,
// a product missing from the product file an ordinary one of cost 0):
// produto; nomep of its first line of the date; quant, the algebraic sum of
// the quantities of its lines whose trimmed customer code is not empty
// (type and effect play no part); pcusto, the product's average cost;
// origem and destino, its stock in hand in the two warehouses as
// StockProduto gives it (0 for a blank warehouse).
Consulta consultaVendasDia(const QString& dataBD, const QString& armazemO, const QString& armazemD);

// A product of the day's walk.
struct VendaDia {
    QString produto;
    QString nomep;
    double quant = 0;
    Currency pcusto;
    double origem = 0;  // stock in hand in the store room
};
// The walk read whole. Throws Erro.
QList<VendaDia> vendasDia(const QString& dataBD, const QString& armazemO);

// The quantity a refill moves: the sold quantity, at most the stock in hand;
// nothing (0) when either is 0 or less.
double quantidadeAMover(double vendida, double stock);

struct Reposicao {
    enum class Estado { Feita, JaFeita, SemMovimentos, SemMovimentosNaData, NadaATransferir };
    Estado estado = Estado::Feita;
    QString numero;  // the document's number, when Feita
};

// The refill of `dataBD` from `armazemO` to `armazemD` under the clerk in
// UtilizadorMov, in one transaction: a date that already has a "TP+" line
// is refused (checked inside the transaction, so a station refilling the
// same date at the same moment is waited for, then refused); the walk's
// refusals; for every product of the walk whose moved quantity is not 0 an
// entry line into the destination ("TP+", "E+") posted to its stock, then
// an exit line out of the origin ("TP-", "S+") posted to its stock, both at
// the product's average cost. A run that writes no line stores nothing and
// uses no number. Throws Erro (nothing of the refill stored).
Reposicao TransfereVendas(const QString& dataBD, const QString& armazemO, const QString& armazemD);

// The notice that tells how a refill ended.
QString textoReposicao(const Reposicao& r);

}
