#pragma once
// The components a counter sale takes out with a composite product, read the
// same way by the sale and by its cancellation.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

struct Componente {
    QString codigo;
    double quantref = 0;  // per unit of the product sold
};

// The `composicao` rows of `produto` (both sides compared trimmed), in the
// order they were stored. Throws Erro.
QList<Componente> ComponentesVenda(const QString& produto);

// The same for several products in one read (each read is a round trip on
// the server): each of `produtos` (trimmed) with its rows, none when it has
// none. Nothing when the rows cannot be told apart by product as the engine
// compares codes (two of the codes, or a stored one, written otherwise than
// as given): the caller reads each then with ComponentesVenda(). Throws Erro.
std::optional<QHash<QString, QList<Componente>>> ComponentesVendas(const QStringList& produtos);
