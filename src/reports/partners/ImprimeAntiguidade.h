#pragma once
// The listing of the documents open by age, for customers or suppliers.
#include "reports/partners/AntiguidadeSaldos.h"

namespace RelParceiros {

// The screen-or-printer question, then the listing of `s`. A failed read is
// reported once and leaves no document.
void ListaAntSald(Parceiro p, const SelecaoAntiguidade& s);
inline void ListaAntSaldCli(const SelecaoAntiguidade& s) { ListaAntSald(Parceiro::Cliente, s); }
inline void ListaAntSaldFor(const SelecaoAntiguidade& s) { ListaAntSald(Parceiro::Fornecedor, s); }

}
