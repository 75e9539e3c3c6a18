#pragma once
// The sales listing by movement without windows: the selection its window
// makes and the one bound query of the period's lines with their type's
// effect on a customer account.
#include "reports/stock/ListaProdutos.h"

#include <QString>

namespace RelStock {

struct SelecaoVendas {
    QString dataIni, dataFim;  // "yyyy-mm-dd"
    bool precoVenda = false;   // "Listagem PVP": punit; else pcusto
    // An unticked box keeps only the lines whose trimmed code equals the
    // trimmed field (a blank field keeps the lines without a code).
    bool todosProdutos = true;
    QString produto;
    bool todosTipos = true;
    QString tipo;
    bool todosClientes = true;
    QString cliente;
};

// Fields data, tipo, numero, cliente, nomep, quant, preco, descv (missing
// amounts as 0) and afecta_cli ("NA" when the type is not in tipo_mov): the
// lines dated from the first through the last day that pass the selection, in
// date, type, number and written order.
Consulta consultaVendas(const SelecaoVendas& s);

// Whether a movement line is dated on or after `dataIni`. Throws Erro.
bool haMovimentosDesde(const QString& dataIni);

}
