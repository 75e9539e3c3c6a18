#pragma once
// A finished frame order sold at the counter: the ready, uninvoiced orders
// and their searches, the costs of its lines brought up to date, the order
// read again when it is taken, and the line handed to the sale with the
// loyalty card's discount as a lower price.
#include "counter/Venda.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

// Rows of the order list: a select over `molduras` with its bound values and
// its order (for PaginaModel::define). Columns: numero, nomecli,
// tipotrabalho, total.
struct ConsultaMolduras {
    QString sql;
    QVariantList binds;
    QString ordem;
};
// The orders ready ("P") and not invoiced, by number.
ConsultaMolduras MoldurasProntas();
// The same by date (the search question cancelled).
ConsultaMolduras MoldurasPorData();
// The same whose name begins with (or, `qualquerParte`, contains) the trimmed
// `nome` taken literally, by name; an empty name lists them all.
ConsultaMolduras MoldurasPorNome(const QString& nome, bool qualquerParte);

// Brings the unit cost of each line of order `numero` up to date, each row
// written alone: a product line's the product's average cost, a
// configuration line's the sum of its components' quantity x cost; the
// order's `totalcusto` becomes the lines' sum only when a line changed.
// False, after "Não encontro a Moldura Nº" + number, when it has no line.
// Throws Erro.
bool TotalMoldura(qint64 numero);

// The order as it is stored now.
struct MolduraBalcao {
    qint64 numero = 0;
    QString cliente;
    QDate data;
    Currency total, totalcusto;
    bool disponivel = false;  // still ready and not invoiced
};
// Nothing when the order is gone. Throws Erro.
std::optional<MolduraBalcao> LeMoldura(qint64 numero);

// Whether the sale already has an "M" line of order `numero`.
bool MolduraNaVenda(const EstadoVenda& v, qint64 numero);

// The loyalty card on a frame-order line: the discount becomes the
// percentage of the frame product's promotion on the order's `data` (the
// latest start first) when above 0, stays `desconto` when 0 or less, or is
// `descontocartao` + the card percentage without a promotion; the amount off
// the total is that percentage of it. Throws Erro.
struct CartaoMoldura {
    Currency desconto;  // the percentage applied
    Currency montante;  // the amount off the total
};
CartaoMoldura DescontoCartaoMoldura(Currency total, Currency desconto, const QDate& data, Currency percCartao);

// Hands the order to the sale's registers: the price, its refreshed cost,
// the number, the line's discount, the clerk and the second user, quantity 1.
void EntregaMoldura(EstadoVenda& v, const MolduraBalcao& m, Currency preco, Currency desconto, const QString& util1,
                    const QString& util2);
