#pragma once
// What a stored account movement counts for: its effect code (`Afecta`, copied
// from the movement type when the row was written) and its total. Balances,
// statements and journals all read a row's debit and credit through here.
#include "platform/Currency.h"

#include <QString>

namespace Movimentos {

struct DebitoCredito {
    Currency debito;
    Currency credito;
    bool operator==(const DebitoCredito&) const = default;
};

// "D" the debit side, "C" the credit side, "S" both; a second character "+"
// adds the total there and "-" subtracts it. Any other code ("NA" included)
// counts nowhere.
DebitoCredito EfeitoConta(QStringView afecta, Currency totalDoc);

}
