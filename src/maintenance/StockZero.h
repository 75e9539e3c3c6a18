#pragma once
// The zeroing of negative stock in the warehouses "001" and "002": the list
// of products with their two stocks, and the adjustment of one product.
// Logic without windows: WUtilSTK is thin over it.
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace StockZero {

struct LinhaStock {
    QString codigo;
    QString nome;
    double exi1 = 0;  // stock in "001"
    double exi2 = 0;  // stock in "002"
};

// Every product in name order with its stock in "001" and "002" (the figures
// of StockProduto), by one grouped query; `soNegativos`: only those with a
// stock below 0 in either.
QList<LinhaStock> CarregaStocks(bool soNegativos);
// The same rows one at a time; `progresso` hears the share of the products
// read so far (0 to 100) each time it grows, those left out by `soNegativos`
// counted too. A failure part way (Erro) leaves the rows already given.
void CarregaStocks(bool soNegativos, const std::function<void(const LinhaStock&)>& linha,
                   const std::function<void(int percentagem)>& progresso = {});

// A stock as plain text: "." decimal point, no grouping, up to 15
// significant digits, no trailing zeros ("-1.5", "0", "0.75").
QString TextoStock(double v);

// A typed quantity read whole: "." or "," as decimal point, blanks around
// ignored, empty is 0. Anything else: nullopt.
std::optional<double> LeQuantidade(const QString& texto);

// The adjustment of one product: for "001", then "002", a quantity not 0
// writes a "Z+" line numbered inside the transaction and moves the
// warehouse's accumulator; both or nothing. Throws Erro.
void AcertaStock(const QString& codigo, const QString& nome, double quant1, double quant2);

}
