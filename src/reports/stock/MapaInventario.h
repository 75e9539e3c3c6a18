#pragma once
// The inventory map without windows: the selection, the one query of its
// product lines with their stock, the frames and envelopes finished and not
// invoiced on a date, and the surcharge factor of the table values.
#include "platform/Currency.h"
#include "reports/stock/ListaProdutos.h"

#include <QString>

namespace RelStock {

struct SelecaoInventario {
    QString proIni, proFim;
    bool todasFamilias = true;
    QString familia;
    QString armazem;  // blank: every warehouse
};

// Fields codigo, nome, stock, prec_medio, ptab (missing amounts as 0), in
// code order: the codes from the first through the last, compared as texts
// (a blank last code keeps nothing), of the family as stored (a missing one
// as empty text); every product of the range, whatever its stock.
Consulta consultaInventario(const SelecaoInventario& s);

// Whether a product has a code from `proIni` on. Throws Erro.
bool haProdutosDesde(const QString& proIni);

// F = 1 + `p_agrava` / 100 (a missing percentage as 0). Throws Erro.
Currency factorAgravamento();

// A count with the sums at cost and at sale value.
struct Existencia {
    double quantidade = 0;
    Currency custo, venda;
};
// The frame orders ready ("P"), not invoiced, dated on or before `dataBD`
// ("yyyy-mm-dd"): their count, Σ totalcusto and Σ total. Throws Erro.
Existencia moldurasEmStock(const QString& dataBD);
// The envelope lines processed ("S"), not invoiced, dated on or before
// `dataBD`: their count, Σ quant × pmc and Σ quant × punit. Throws Erro.
Existencia envelopesEmStock(const QString& dataBD);

}
