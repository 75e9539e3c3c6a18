#pragma once
// What the movement-type table itself decides: the option lists of its
// fields, whether a type already has movements, and the types that the
// warehouse transfer writes, which are never deleted.
#include <QString>

namespace Tabelas {

// The option lists ("key:text;") of the window, in the order they are offered.
extern const QString ListaModulos;
extern const QString ListaSimNao;
extern const QString ListaNaoSim;
extern const QString ListaContaClientes;
extern const QString ListaContaFornecedores;
extern const QString ListaStocks;

// Whether a customer, supplier or stock movement carries the type `codigo`
// (blanks around it dropped, or exactly as given); the code is compared as
// every seek of a type compares it, without regard to case. Throws Erro when
// a search fails.
bool tipoTemMovimentos(const QString& codigo);

// "TF+" and "TF-": the entry and the exit of a warehouse transfer.
bool tipoReservado(const QString& codigo);

}
