#pragma once
// The product master as the rest of the program reads and writes it: a
// product is found by its code left-padded with "0" to 15 characters, its
// yes/no fields read as set whenever they are not 0 and are written as -1 or 0,
// and every write keeps the rules between the kind flags.
#include "platform/Currency.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace Produtos {

// Width of a product code.
constexpr int LarguraCodigo = 15;

// A typed code made whole: trimmed and filled on the left with "0" to 15
// characters ("123" → "000000000000123"); a longer code is kept as it is.
QString codigoProduto(const QString& codigo);

// A yes/no field as read: set when it holds anything but 0 (empty: not set).
bool leMarca(const QVariant& v);
// A yes/no value as written: -1 set, 0 not set.
int marcaDb(bool marca);

// The frame calculation kinds; a product has at most one.
enum class Calculo { Nenhum, Area, Comprimento, Unidade };

struct Produto {
    // identity and classification
    QString Codigo;
    QString NOME;
    QString FAMILIA;
    QString SITUACAO;
    bool SERVICO = false;
    qint64 record = 0;
    // supplier and VAT
    QString FORNEC_EXT;
    QString RefFornecedor;
    QString IVA_VEND_TAB;
    // prices and costs
    Currency pvenda1, pvenda2, pvenda3;
    Currency PTab, ultprectab, prec_medio;
    Currency COEFCompras1, COEFCompras2, COEFCompras3, COEFCompras4;
    // stock and ordering parameters
    double stkminimo = 0;
    double stkmaximo = 0;
    double enc_minima = 0;
    bool encomendar = false;
    int ENCActivo = 0;
    Currency EncStockMinimo;
    double EncQuantidade = 0;
    double EncEncAnterior = 0;
    double EncExistencia = 0;
    Currency EncEncomendaMinima;
    double EncEncomenda = 0;
    // kind flags
    bool COMPOSTO = false;
    bool ENVELOPE = false;
    bool filmes = false;
    bool repeticoes = false;
    bool MOLDURAS = false;
    bool CALCAREA = false;
    bool CALCCOMP = false;
    bool CALCUNI = false;
    bool promocao = false;
    // transfer alert
    bool Alerta = false;
    double Contador = 0;
    std::optional<double> UltTransf;  // empty: no threshold typed (counts as 0)

    // The prices and purchase coefficients as they were read from the file
    // (empty for a product not read from it). A purchase writes them too (the
    // price update writes the purchase prices, the direct stock entry sale
    // price 1 and the coefficients): a change stores each of them only when
    // it differs from what was read, so a purchase posted since the read keeps
    // its prices.
    struct Precos {
        Currency PTab, ultprectab, prec_medio;
        Currency pvenda1;
        Currency COEFCompras1, COEFCompras2, COEFCompras3, COEFCompras4;
    };
    std::optional<Precos> precosLidos;
};

// The rules between the kind flags that every stored product keeps: `filmes`
// is the opposite of `repeticoes` (envelope product or not), and at most one
// frame calculation kind is set; when several are, the first of ÁREA,
// COMPRIM., UNIDADE stays.
void AcertaMarcas(Produto& p);

// The frame calculation kind of the product, and choosing one (which clears
// the other two, as ticking one of the boxes does).
Calculo calculo(const Produto& p);
void escolheCalculo(Produto& p, Calculo c);

// The transfer test: the counter has reached the threshold (an empty
// threshold counts as 0).
bool AtingiuLimiar(const Produto& p);

// A product from its fields by name (letter case aside), as a row of the
// table or an entry holds them; a field missing counts as empty. The prices
// read are the ones found there.
Produto produtoDeCampos(const QVariantMap& campos);
// The fields the product window keeps, by lower-case name, as they are
// written (flags -1 or 0, amounts as stored, an empty threshold null).
QVariantMap camposProduto(const Produto& p);

// The product of that code (padded to 15 before the seek); nothing when it
// does not exist. Throws Erro.
std::optional<Produto> procuraProduto(const QString& codigo);
bool existeProduto(const QString& codigo);

// Stores a new product: the code padded to 15, the kind flags put right,
// every field the product window keeps; the counter starts at 0 and the
// order-proposal fields at their defaults. Answers the new row's id. Throws
// Erro (3022 for a code that exists, 3163 for a text too long for its field).
qint64 insereProduto(Produto p);

// Stores the fields the product window keeps for the product of that code,
// with the kind flags put right. The code, the row number, the transfer
// counter (kept by the stock posting), the supplier's reference and the
// order-proposal fields are left as they are in the table, and so is each
// price or coefficient that is still the one read (`precosLidos`). Throws Erro
// (3021 when the product does not exist).
void alteraProduto(Produto p);

}
