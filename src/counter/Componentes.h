#pragma once
// The components a counter sale takes out with a composite product, read the
// same way by the sale and by its cancellation.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

struct Componente {
    QString codigo;
    double quantref = 0;  // per unit of the product sold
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
