#pragma once
// Frame orders (`molduras`, their lines in `moldlin`) and the configurations
// whose products a configuration line stands for: the order numbers, the
// situation names, the pricing kind of a product, a configuration's products
// and value, and the stock outputs an order's lines stand for.
#include "platform/Currency.h"

#include <QList>
#include <QMap>
#include <QString>
#include <utility>

namespace Molduras {

// The highest order number + 1, or 1 with no order. Throws Erro.
qint64 ProxNumMold();
// `numero` when no order holds it, else the next number after the highest.
// Only inside the transaction that stores the order (Erro 3034 outside one),
// so no other station can take it before the order is stored. Throws Erro.
qint64 NumeroLivreMold(qint64 numero);

// One situation of an order: its code, the name printed in the listings and
// the caption of the situation filters.
struct Situacao {
    QString codigo;
    QString nome;
    QString filtro;
};
// "N", "A", "P" and "F", in that order.
const QList<Situacao>& situacoes();
// The printed name of a situation; "Facturada" for an invoiced order whatever
// its situation; empty for an unknown code.
QString NomeSituacao(const QString& situacao, bool facturado);

// How a product is priced on an order line, from its pricing flags tested in
// this order: "A" by area, "C" by length, "U" by unit, "X" none.
QString TipoCalcProduto(bool calcarea, bool calccomp, bool calcuni);

// One product of a configuration (or of a group, which has no quantity nor prices).
struct Componente {
    QString produto;
    QString descricao;
    double quant = 0;
    Currency pcusto;
    Currency pvenda;
};
// The products of configuration `codigo` (exactly that code) in the order
// they were inserted. Throws Erro.
QList<Componente> ComponentesConfiguracao(const QString& codigo);

// Sale and cost value of a configuration: the sums of `quant` x `pvenda` and
// `quant` x `pcusto`. The quantity counts as an exact decimal of at most six
// places; the running total is held to four places after each addition, a
// half going to the even neighbour.
std::pair<Currency, Currency> ValorComponentes(const QList<Componente>& componentes);
// The same for the configuration as stored now. Throws Erro.
std::pair<Currency, Currency> ValorConfiguracao(const QString& codigo);

// An order line as the stock outputs read it.
struct LinhaMold {
    QString produto;   // a product, or a configuration's code on a configuration line
    double quant = 0;  // set at the closing
    QString tipocalc;
    bool tipodiv = false;  // a configuration line
};
// A product and the quantity leaving stock.
struct Saida {
    QString produto;
    double quant = 0;
    bool operator==(const Saida& o) const { return produto == o.produto && quant == o.quant; }
};
// The outputs the lines stand for: a configuration line each of its
// products' quantity times its own; "A" and "U" their quantity; "C" the
// quantity times 1 + `agravapmold`/100 (held to four places, a half to even);
// anything else nothing. A quantity of 0 stands for nothing, so a line added
// after the closing moves no stock. `componentes` holds the products of each
// configuration named by a line.
QList<Saida> SaidasLinhas(const QList<LinhaMold>& linhas, double agravapmold,
                          const QMap<QString, QList<Componente>>& componentes);

// The stored lines of order `numero`, in the order they were entered. Throws Erro.
QList<LinhaMold> LinhasMoldura(qint64 numero);

// Posts the outputs of order `numero`'s lines, as its lines, the
// configurations and `agravapmold` are now, out of the frame warehouse
// (`moldarma`), each as "S+" ("S": reversed). Only inside the caller's
// transaction (Erro 3034 outside one). Throws Erro.
void LancaSaidasMoldura(qint64 numero, bool inverso);

}
