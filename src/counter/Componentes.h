#pragma once
// The components a counter sale takes out with a composite product, read the
// same way by the sale and by its cancellation.
#include <QList>
#include <QString>

struct Componente {
    QString codigo;
    double quantref = 0;  // per unit of the product sold
};

// The `composicao` rows of `produto` (both sides compared trimmed), in the
// order they were stored. Throws Erro.
QList<Componente> ComponentesVenda(const QString& produto);
