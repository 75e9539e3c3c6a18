#pragma once
// The reference rows the movement windows seek by code as their fields are
// left: customers and suppliers, movement types, VAT codes, warehouses. Each
// seek binds its code; a missing row is no error (nullopt), a database
// failure is thrown (Erro).
#include "platform/Currency.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace Movimentos {

// A customer (`clientes`) or supplier (`fornecedor`).
struct Parceiro {
    QString codigo;
    QString nome;
    int condPag = 0;  // payment term in days; an empty term counts 0
};
std::optional<Parceiro> ProcuraParceiro(const QString& tabela, const QString& codigo);

struct TipoMovimento {
    QString codigo;
    QString descricao;
    QString modulo;
    QString afectaCli;
    QString afectaFor;
    QString afectaStk;
};
std::optional<TipoMovimento> ProcuraTipo(const QString& codigo);

struct CodigoIva {
    QString codigo;
    QString descricao;
    QVariant tipo;  // `tipo_compvend`: "V" sales, "C" purchases; may be missing
    Currency taxa;
};
std::optional<CodigoIva> ProcuraIva(const QString& codigo);

// The description of warehouse `codigo`.
std::optional<QString> ProcuraArmazem(const QString& codigo);

}
