#pragma once
// The components a counter sale takes out with a composite product, read the
// same way by the sale and by its cancellation.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Leitor;

struct Componente {
    QString codigo;
    double quantref = 0;  // per unit of the product sold
    bool operator==(const Componente&) const = default;
};

// The `composicao` rows of `produto`: those whose `produtobase`, trimmed of
// blanks, is the product's code trimmed, letter case counting, in the order
// they were stored. Throws Erro.
QList<Componente> ComponentesVenda(const QString& produto);

// The same for several products in one read (each read is a round trip on
// the server): each of `produtos` (trimmed) with its rows, none when it has
// none. The codes are looked up through the composition's index, in one
// statement of a few texts whatever the codes, so that the server keeps its
// plan. Throws Erro.
QHash<QString, QList<Componente>> ComponentesVendas(const QStringList& produtos);

// The same, and in the same statement the rows of `produto` (alias p) for
// the codes of `produtos` as given and for the components found (each is
// a round trip fewer on the server): the fields `campos` of p and of what
// `juntos` joins to it, each row handed to `produto` with the column of its
// first field. A product's row may come more than once. Throws Erro.
QHash<QString, QList<Componente>> ComponentesEProdutos(const QStringList& produtos, const QStringList& campos,
                                                      const QString& juntos,
                                                      const std::function<void(const Leitor&, int)>& produto);
