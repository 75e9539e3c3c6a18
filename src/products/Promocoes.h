#pragma once
// Promotions for loyalty-card customers (table promocoes): for a product and
// a period, a promotional price or a discount percentage, never both.
#include "janelas/TabelaReferencia.h"
#include "platform/Currency.h"

#include <QString>
#include <optional>

namespace Produtos {

// The one rule a promotion keeps: a price above 0 and a discount above 0 are
// not given together.
bool precoOuDesconto(Currency preco, Currency desconto);
inline const QString AvisoPrecoEDesconto = QStringLiteral("Não pode utilizar preço e desconto ao mesmo tempo!");

// The promotions by start date, then end date.
Tabelas::DescricaoTabela descricaoPromocoes();

// The promotions as the edit cycle's record source: the rows read into
// memory; the product code is the record's code (a promotion keeps whatever
// code it was given, also an empty one).
class FontePromocoes : public Tabelas::TabelaReferencia {
public:
    FontePromocoes() : TabelaReferencia(descricaoPromocoes()) {}
};

// The name of the product with that code; nothing when there is none. Throws Erro.
std::optional<QString> nomeProduto(const QString& codigo);

}
