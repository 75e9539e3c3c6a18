#pragma once
// The card listings: from the card-period window, the period's card holders
// who reach the amount to deduct ("Imprimir Listagem") and the rows stored
// for exactly one period ("Imprimir Histórico"); from WMovCartao, the card
// movement diary. Each asks screen or printer, reads its lines once and
// prints them on continuous paper (the paper kind stays 1 after a run that
// prints). A failure is reported once and no document is left open.
#include "platform/Currency.h"

#include <QString>

namespace ListasCartao {

// `dataIni` and `dataFim` as the date boxes hold them ("dd-mm-yyyy").
void imprimeListagem(const QString& dataIni, const QString& dataFim, Currency deduzir);
void imprimeHistorico(const QString& dataIni, const QString& dataFim);
// `cliente` empty with "Todos" ticked; otherwise the customer shown (an
// empty one finds no lines).
void imprimeDiario(const QString& dataIni, const QString& dataFim, bool todos, const QString& cliente);

}
