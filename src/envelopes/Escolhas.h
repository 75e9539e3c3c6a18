#pragma once
// What the envelope's pickers offer and check: the products marked for
// envelopes by the envelope's type, the kits, the products that are not
// composite, the customers. Each call reads afresh, with bound values.
#include <QList>
#include <QString>
#include <optional>

namespace Envelopes {

struct LinhaEscolha {
    QString codigo;
    QString nome;
};

// The products marked for envelopes, by name: with `filmes` only those for
// films, else with `repeticoes` only those for repetitions, else all of them.
QList<LinhaEscolha> ProdutosEnvelope(bool filmes, bool repeticoes);
// Every kit, by code.
QList<LinhaEscolha> KitsEnvelope();
// The name of the product `codigo` when it is not composite.
std::optional<QString> ProdutoNaoComposto(const QString& codigo);
// The customer's name.
std::optional<QString> NomeCliente(const QString& codigo);

}
