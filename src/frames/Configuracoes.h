#pragma once
// The configurations (`tabdivmolduras`, their products in `tabdivlinmold`)
// and the product groups (`TabProMold`, `tabprolinmold`) of the workshop, as
// their maintenance windows keep them: the headers as the edit cycle's record
// source, and the products of a header added and removed one at a time.
#include "common/Numeros.h"
#include "frames/Molduras.h"
#include "janelas/DescricaoTabela.h"

#include <QString>

namespace Molduras {

// Width of a configuration or group code; a typed code is filled with "0" to it.
constexpr int LarguraCabecalho = 3;

enum class TipoCabecalho { Configuracao, Grupo };

// The headers in stored order, the code filled with zeros to its width.
Tabelas::DescricaoTabela descricaoCabecalhos(TipoCabecalho tipo);

// The products of header `codigo` (exactly that code) in the order they were
// inserted; a group's carry no quantity nor prices. Throws Erro.
QList<Componente> componentesCabecalho(TipoCabecalho tipo, const QString& codigo);

enum class InsercaoComponente {
    Inserida,
    Repetida,  // the product is in the header already: nothing stored
    SemChave,  // no header or no product: nothing stored
};
// Adds the product to the header in one transaction, unless it is there
// already; a group stores the code and the name alone, a configuration the
// quantity (to six places) and both prices too. Throws Erro.
InsercaoComponente insereComponente(TipoCabecalho tipo, const QString& codigo, const Componente& c);
// Removes the product from the header; answers whether a row went. Throws Erro.
bool retiraComponente(TipoCabecalho tipo, const QString& codigo, const QString& produto);

// A quantity typed for a configuration's product, read whole: a number not
// below zero, with "." or "," before its decimals, rounded to six places
// (`numero`); what else it is, for the notice (avisoNumero).
NumeroLido leQuantidade(const QString& texto);

}
