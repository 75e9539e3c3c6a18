#pragma once
// The runs of the inventory map and of the list of products missing from the
// shop: the screen-or-printer question, then their pages. A database failure
// ends either with its report and no document.
#include "reports/stock/ListaZero.h"
#include "reports/stock/MapaInventario.h"

namespace RelStock {

// What the inventory map's boxes ask for.
struct OpcoesInventario {
    bool quantidade = true;   // VQuantidade
    bool custo = true;        // VPCusto
    bool tabela = true;       // VPTabela
    bool semValores = false;  // SemValores
    bool molduras = true;     // CalcMold
    bool envelopes = true;    // CalcEnv
    enum class Legendas { Normal, Valor, Vazio } legendas = Legendas::Vazio;
    QString dataBD;           // DatEmissao as "yyyy-mm-dd"
};

void imprimeInventario(const SelecaoInventario& s, const OpcoesInventario& o);
void imprimeZero(const SelecaoZero& s);

}
