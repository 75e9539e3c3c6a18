#pragma once
// The supplier order proposal and the to-order mark without windows: the scan
// that proposes a quantity for each product to order, the clearing of the
// marks of the products printed, and the marking of a frame product.
#include "platform/Currency.h"
#include "reports/stock/ListaProdutos.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace RelStock {

// The selection as the window's fields hold it: a criterion whose Todos box
// is ticked selects everything, whatever its field holds.
struct SelecaoEncomendas {
    bool todosFornecedores = true;
    QString fornecedor;
    bool todosProdutos = true;
    QString produto;
};

// Every product of the selection in code order with its stock in all
// warehouses: fields codigo, nome (missing as empty), encomendar, stkminimo,
// enc_minima (missing as 0) and stock (0 without stock rows). The product
// code is compared with the trimmed field, the trimmed supplier of the
// product (a missing one as empty) with the trimmed field.
Consulta consultaEncomendas(const SelecaoEncomendas& s);

// One line of the proposal.
struct LinhaEncomenda {
    QString codigo;
    QString nome;
    Currency quantidade;
};

}

// Moved in memory as a whole when a list of lines grows.
Q_DECLARE_TYPEINFO(RelStock::LinhaEncomenda, Q_RELOCATABLE_TYPE);

namespace RelStock {

// The quantity proposed for a product, or none when it is not to be ordered.
// It is to be ordered when marked (-1), when its stock is below its minimum
// or when its stock is 0; the quantity is the need (minimum − stock) made
// whole when it exceeds the minimum order, else the minimum order.
std::optional<Currency> quantidadeAEncomendar(bool marcado, Currency stock, Currency minimo, Currency encMinima);

// The scan: the lines of the products to order, in code order. `progresso`
// (may be empty) is told the number of products (0 of it) as the first
// product selected is read, then the ordinal of each product visited. An
// empty product file, or a selection of none, gives no line and no progress.
// Reads only. Throws Erro.
QList<LinhaEncomenda> propostaEncomendas(const SelecaoEncomendas& s,
                                         const std::function<void(int feitos, int total)>& progresso = {});

// Clears the to-order mark of the products of `codigos` in one transaction;
// a code no longer in the file writes nothing. Throws Erro (nothing cleared).
void limpaMarcas(const QStringList& codigos);

// Marks the frame product `codigo` to order (again when already marked), in
// one transaction. False, writing nothing, when the code is blank, absent
// or not of a frame product. Throws Erro.
bool marcaEncomendar(const QString& codigo);

// What the to-order window needs to know of a code. Throws Erro.
struct ProdutoMoldura {
    bool existe = false;
    bool moldura = false;
    QString nome;
};
ProdutoMoldura produtoMoldura(const QString& codigo);

}
