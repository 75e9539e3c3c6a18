#pragma once
// The run of the stock trial balance: the dates checked, the screen-or-printer
// question, the period stock balance rebuilt, then the pages. A failure of
// the rebuild or of any read is reported once and leaves no document.
#include "reports/stock/BalancoStock.h"

#include <functional>

namespace RelStock {

// `textoIni` and `textoFim` are the dates as the window shows them (the
// header prints them); `etiqueta` shows the progress (repainted at once) and
// is emptied at the end.
void imprimeBalanco(const SelecaoBalanco& s, const QString& textoIni, const QString& textoFim,
                    const std::function<void(const QString&)>& etiqueta = {});

}
