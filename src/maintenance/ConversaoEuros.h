#pragma once
// The one-time conversion of the stored amounts from escudos to euros, and the
// change of the sale VAT code of every product. Logic without windows:
// frmConverteEuro and frmAltIva are thin over it.
#include "platform/Currency.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Conversoes {

// Escudos to the euro.
inline constexpr double TaxaEuro = 200.482;

// One amount in euros: the quotient in double precision, brought to money
// (four places, a tie to the even neighbour), and only then rounded half away
// from zero to two places.
Currency valorEmEuros(double escudos);

// One step of the conversion: the text shown while it runs, the table
// (a side file's name before it) and its money fields, in order.
struct PassoEuros {
    QString texto;
    QString tabela;
    QStringList campos;
};
const QList<PassoEuros>& passosEuros();

// The conversion run from its first question: the warnings when "Converteu"
// is "1" already, the confirmation, then every step in one transaction;
// `mostra` receives each step's text as it starts. "Converteu" becomes "1"
// once everything is committed.
enum class FimConversao { Recusada, Feita, Falhou };
FimConversao converteEuros(const std::function<void(const QString&)>& mostra);

// The sale VAT codes (tabela_iva rows of type "V"): code and description.
struct TaxaIva {
    QString codigo;
    QString descricao;
};
QList<TaxaIva> taxasVenda();

// "&Alterar" of the VAT change: `antigo` and `novo` as chosen (the texts as
// shown, the codes they stand for). Checks the choice, asks, changes every
// product of the old code in one statement and tells the outcome. True
// when the products were changed. `ocupado` is told (true, then false) around
// the work itself, for the hourglass.
bool alteraIvaProdutos(const TaxaIva& antigo, const TaxaIva& novo, const std::function<void(bool)>& ocupado = {});

}
