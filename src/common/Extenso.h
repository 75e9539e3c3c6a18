#pragma once
// An amount in euros in Portuguese words, as receipts print it.
#include "platform/Currency.h"

#include <QString>

QString ValorExtenso(Currency valor);
