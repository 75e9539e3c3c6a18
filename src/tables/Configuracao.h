#pragma once
// What the general configuration window reads, checks and writes, without
// its widgets: the settings of `configura`, the letterhead lines of `Firma`,
// the check of every code box against its table, and the location line of the
// frame-order slips kept in the user's settings.
#include "platform/Currency.h"

#include <QList>
#include <QString>

namespace Configuracao {

// The values the window edits. The supplier statement types are kept as the
// record holds them (`fTipo`[K] is `f_tipo`K).
struct Valores {
    // Firma
    QString linhas[6];  // L2 .. L7
    // configura, general fields
    Currency numDiasNaoAtende;
    QString obsVenda1, obsVenda2;
    QString passdc;
    QString cTipo[7];  // c_tipo0 .. c_tipo6
    QString codCliDiv;
    QString ultDatFact;  // "dd-mm-yyyy" as the date box holds it; empty for none
    Currency descontoCartao;
    // configura, supplier statement types
    QString fTipo[7];  // f_tipo0 .. f_tipo6
    // configura, prices, warehouses, products and counter
    int precoProm = 1;  // 1 "Venda 1", 2 "Venda 2", 3 "Venda 3", 4 "Tabela"
    Currency descMin, descMax, agrava;
    QString envArma, moldArma, balcArma, balcIva;
    QString pEnvelope, pMoldura;
    QString tipoBalcao;
    Currency agravaPMold, agravaPrazo, agravaOrca;
};

// The reading runs in three parts, as the window loads them; each reads the
// rows afresh and throws Erro on a database failure, leaving `v` partly set.
// The letterhead and the general fields (`UltDatFact` turned into
// "dd-mm-yyyy", whichever form it was stored in).
void leGerais(Valores& v);
// The supplier statement types.
void leFornecedores(Valores& v);
// Prices, warehouses, products and the counter's defaults.
void lePrecos(Valores& v);
Valores le();

// Writes every value in one transaction: the general fields of `configura`,
// the lines L2 .. L7 of `Firma`, the supplier statement types, then the prices,
// warehouses, products and counter defaults. `UltDatFact` is stored as
// "yyyy-mm-dd". `L1` and `ultimaserie` are never touched. A text that is not
// valid Unicode is refused (Escrita::caracterInvalido) before anything is
// written. Any failure rolls everything back and throws Erro.
void grava(const Valores& v);

// The numeric settings are percentages, a day count and the card discount,
// none of which can be below zero (a negative maximum discount would refuse
// every counter line). The `configura` field of the first value that is
// negative, in the order of the window's pages; empty when none is.
QString campoNegativo(const Valores& v);

// The promotion price entries of the window, in order; entry i carries i + 1.
QList<QString> entradasPrecoProm();

// ---------------------------------------------------------------- checks

// The kinds of code box of the window.
enum class Caixa {
    TipoCliente,     // customer statement types: module "CL"
    TipoFornecedor,  // supplier statement types: module "FO"
    TipoBalcao,      // the counter's document type: module "FC"
    Armazem,
    Cliente,
    Iva,
    Produto,
};

// What a check decided about the text of a box.
struct Verificacao {
    QString texto;               // what the box shows afterwards
    bool procurado = false;      // false: blank, not searched
    bool aceite = false;         // found and of the right kind
    QString mensagem;            // the notice to show, empty for none
    bool focoVolta = false;      // the focus goes back to the box
    bool mudaDescricao = false;  // the label takes `descricao`
    QString descricao;           // (empty clears it)
    Currency taxa;               // the VAT rate of an accepted VAT code
};

// The check of a code box: a blank text is not searched; otherwise the text is
// put in its stored form (upper case, filled with zeros on the left) and
// searched in its table. Throws Erro when the search fails.
Verificacao verifica(Caixa caixa, const QString& texto);

}
