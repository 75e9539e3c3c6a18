#pragma once
// The order proposal of the products of up to six families: the family
// criterion, the stock minimum from a period's purchases, the proposal rules
// (the run's and the grid's, which differ on purpose), and the run that
// replaces the proposal stored in the product records.
#include "platform/Currency.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace RelMolduras {

// The families chosen in the six rows: each text that is not blank, trimmed,
// in row order; a family in two rows stands twice.
QStringList familiasEscolhidas(const QStringList& textos);

// The condition on `produto.Familia` for the chosen families, with one bound
// value per family; empty when none is chosen.
struct CriterioFamilias {
    QString sql;
    QVariantList binds;
    bool vazio() const { return binds.isEmpty(); }
};
CriterioFamilias criterioFamilias(const QStringList& familias, const QString& campo = QStringLiteral("Familia"));

// The refusal of an action without a family.
QString textoSemFamilia();

// The stock minimum from purchases: the sum of `quant` of the product's lines
// of type `tipo` dated from `dataIni` to `dataFim` ("yyyy-mm-dd", both
// included; an empty end matches nothing, an empty start sets no lower
// bound), times `perc` / 100, rounded to two places. Throws Erro.
Currency StkMinCompras(const QString& produto, Currency perc, const QString& tipo, const QString& dataIni,
                       const QString& dataFim);
// The same figure from a sum of purchases already read.
Currency stkMinimoDeCompras(double compras, Currency perc);

// The run's proposal: nothing when what is available covers the need; the
// minimum order when the shortfall is not above it; else the shortfall raised
// to a whole number and up to a multiple of the minimum order (a minimum of 0
// or less: the shortfall raised to a whole number).
Currency PropostaEncomenda(Currency necessidade, Currency disponivel, Currency minimo);

// The grid's recalculation of one row: need = minimum + quantity x metres,
// available = on order + stock; need at or above available: the minimum order
// when the shortfall is below it, else the shortfall raised to a multiple of
// it (to a whole number with a minimum of 0 or less); need below available: 0.
struct LinhaRecalculo {
    Currency quantidade, encAnterior, existencia, stockMinimo, encomendaMinima, metros;
};
Currency RecalcEncomenda(const LinhaRecalculo& l);

// What a run is given.
struct ParametrosEncomenda {
    QStringList familias;  // the chosen codes
    QString tipo;          // the movement type of the purchases
    QString dataIni;       // purchase period, "yyyy-mm-dd" (may be empty)
    QString dataFim;
    QString ateData;       // last date of the frame orders counted, "yyyy-mm-dd"
    bool stockZero = false;  // a product with no stock above 0 counts no orders
};

// The figures a run computes for one product.
struct PropostaProduto {
    QString codigo;
    QString familia;
    Currency stockMinimo;
    double existencia = 0;
    Currency encomendaMinima;
    int quantidade = 0;  // pending frame orders using it
    Currency encomenda;
};

// The run, in one transaction: takes every product out of the proposal, then
// computes and stores in one statement the figures of every product of the
// families that has a family record (grouped reads, the program's own
// roundings). Returns the metres used for each family code (the family's
// metres for kind "F", 0 for the others); `produtos`, when given, receives
// the figures stored, by code. Throws Erro: nothing is then changed.
QMap<QString, Currency> ProcessaEncomendas(const ParametrosEncomenda& p, QList<PropostaProduto>* produtos = nullptr);

// The rows of the grid after a run: the processed products of the families,
// by family and code. The fields, in this order: Familia, Codigo, NOME, the
// five figures the grid shows (EncStockMinimo, EncQuantidade,
// EncEncAnterior, EncExistencia, EncEncomenda), RefFornecedor and
// EncEncomendaMinima. `ordem` is kept apart for a grid read page by page.
struct ConsultaProdutos {
    QString sql;
    QVariantList binds;
    QString ordem;
    QString completa() const { return sql + QLatin1Char(' ') + ordem; }
};
ConsultaProdutos consultaProposta(const QStringList& familias);
// The rows of the listing: the processed products of the families (and,
// `soPositivos`, those with an order above 0), by family and code.
ConsultaProdutos consultaListagemProposta(const QStringList& familias, bool soPositivos);

// The five figures of a product that the grid shows and the clerk may change.
struct FigurasProposta {
    Currency stockMinimo, quantidade, encAnterior, existencia, encomenda;
};
// A row changed in the grid, written to its product in one statement. Throws Erro.
void GravaLinhaProposta(const QString& codigo, const FigurasProposta& f);

// A figure as plain decimal text with ".", without trailing zeros (12, 6.5).
QString textoNumero(Currency c);

// The window's kept inputs (section "WLisEncBag").
struct DefinicoesEncomenda {
    QString dataCompraIni;  // "dd-mm-yyyy" or empty
    QString dataCompraFim;
    QString tipo;
    Currency percCompras;
    Currency metros;
};
DefinicoesEncomenda LeDefinicoesEncomenda();
// False when the store could not be written.
bool GravaDefinicoesEncomenda(const DefinicoesEncomenda& d);

}
