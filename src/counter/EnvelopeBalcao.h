#pragma once
// An envelope sold at the counter: its stored costs brought up to date, the
// checks that it exists, was processed and is not yet invoiced, its value
// and cost, and the line with its general products handed to the sale (with
// the loyalty card's discount when the customer has a card).
#include "counter/Venda.h"

#include <QDate>
#include <QList>
#include <QString>

// Brings the unit cost of each row of envelope `numero` (compared as typed)
// up to date, each row written alone: a product row's `pmc` becomes the
// product's composed cost, a kit row's the sum of its kit's `kitlin` costs
// (its components then taking their products' average cost). False, after
// "Não encontro o Envelope Nº" + number, when there is no row. Throws Erro.
bool CustoEnvelope(const QString& numero);

struct EnvelopeBalcao {
    enum class Estado { Inexistente, Facturado, PorProcessar, Bom };
    Estado estado = Estado::Inexistente;
    QDate data;
    bool clienteEncontrado = false;  // the first row's customer is in the file
    QString cliente, nomeCliente;
    Currency valor, custo;        // over the rows of origin "E", kits included
    QList<LinhaEnvelope> gerais;  // the other rows, in record order
};
// Envelope `numero` (compared as typed) as the counter sells it; its state
// from the first row. Throws Erro.
EnvelopeBalcao ValidaEnvelope(const QString& numero);

// The text of the notice for a refused envelope (empty for a good one).
QString RecusaEnvelope(EnvelopeBalcao::Estado estado);

// Whether the sale already has an "E" line of envelope `numero`, both numbers
// read from their start ("0042" and "42" are one envelope).
bool EnvelopeNaVenda(const EstadoVenda& v, const QString& numero);

// The loyalty card on an envelope line of value `valor` and discount
// `desconto`: the promotion of the configured envelope product on `data`
// (the latest start first) takes its percentage off and the line's discount
// goes to 0, unless its percentage is 0 or less; without a promotion the card
// percentage plus `descontocartao` comes off and the discount goes to 0.
struct CartaoEnvelope {
    Currency montante;  // the amount off the value
    Currency desconto;  // the line's discount after it
};
// Throws Erro.
CartaoEnvelope DescontoCartaoEnvelope(Currency valor, Currency desconto, const QDate& data, Currency percCartao);

// Hands the envelope to the sale's registers: the cost, the value less the
// card amount, quantity 1, the number as typed, the discount, the clerk and
// the second user, and its general products with that same discount.
void EntregaEnvelope(EstadoVenda& v, const QString& numero, const EnvelopeBalcao& e, const CartaoEnvelope& c,
                     const QString& util1, const QString& util2);
