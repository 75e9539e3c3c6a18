#pragma once
// Stock postings into the per-product, per-warehouse accumulators (`proacu`)
// and the stock in hand that they give. Every routine works on the program's
// one connection, so it joins the caller's open transaction and sees what the
// caller has already posted inside it.
#include "platform/Currency.h"

#include <QString>
#include <QVariantList>

// What a movement line's effect code does to the stock: "E" moves the
// entries, "S" the exits; "+" adds the quantity there and "-" subtracts it.
// Any other code ("NA" included, letter case counts) moves nothing. The one
// reading of `afecta` that the posting, the period balance and the stock
// reports share.
struct EfeitoStock {
    enum class Lado { Nenhum, Entradas, Saidas };
    Lado lado = Lado::Nenhum;
    double sinal = 0;  // +1 or -1; 0 for no side
    bool operator==(const EfeitoStock&) const = default;
};
EfeitoStock EfeitoStockDe(const QString& afecta);

// Posts one stock movement line.
//  - `afecta` (compared exactly, case included): "S+"/"S-" move `qsa` and `vsa`,
//    "E+"/"E-" move `qea`, `vea` and `vetab` (`valorTabela` counts only here);
//    any other code moves nothing, but the row is still created.
//  - `inverso` exactly "S" reverses the posting (sign -1).
//  - The product's `contador` grows by `quant` unless `semContador` is not
//    empty or the posting is a reversal, whatever the effect code. A product
//    that is not in the product file is not an error.
//  - The row (`produto`, `armazem`) is matched exactly as passed and created
//    when missing.
// Nothing is rounded here beyond the four places of money and the eight of
// quantities (no quantity the system gives has more). Runs inside the
// caller's transaction, as a part of it, or in one of its own when none is
// open; a failure is thrown (Erro) and leaves nothing of this posting: inside
// a caller's transaction, that transaction can then only be undone. Inside a
// transaction the line is written with the transaction's next use of the
// connection (its next statement, its commit), with the other lines kept
// back meanwhile, a row once for all of them: a failure in writing it is
// thrown there, and the transaction is not committed.
void ActualizaStock(double quant, Currency valor, Currency valorTabela, const QString& armazem,
                    const QString& produto, const QString& afecta, const QString& inverso,
                    const QString& semContador = QString());

// One line as ActualizaStock takes it, for a posting of many lines.
struct LancamentoStock {
    double quant = 0;
    Currency valor;
    Currency valorTabela;
    QString armazem;
    QString produto;
    QString afecta;
    QString inverso;
    QString semContador;
};

// Posts `linhas` with the stored result of ActualizaStock called on each of
// them in turn, with fewer statements: each product's counter grows by all
// its lines' quantities in one statement (each addition rounded as one line
// rounds it, in the order of the lines), then the accumulators move line by
// line in order. Runs inside the caller's transaction as ActualizaStock
// does; a failure is thrown (Erro) and leaves nothing of these lines.
void ActualizaStock(const QList<LancamentoStock>& linhas);

// Stock in hand of `produto`: the sum of `qea` - `qsa` over its rows, to eight
// places (0.3 in, 0.1 and 0.2 out leaves 0). A
// non-empty `armazem` counts only the rows of that warehouse, both sides
// compared without leading and trailing blanks. May be negative. Throws Erro.
double StockProduto(const QString& produto, const QString& armazem = QString());

// The stock in hand of every product that has rows in `proacu`, in one
// grouped select to join on the product code: columns `produto` and `stock`,
// each stock what StockProduto(produto, armazem) gives (the same warehouse
// comparison and rounding; a product without rows has no row here, and its
// stock is 0). The value of `armazem`, when it counts, is appended to `binds`.
QString StockProdutos(const QString& armazem, QVariantList& binds);
