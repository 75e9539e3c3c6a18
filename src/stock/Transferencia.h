#pragma once
// The warehouse-transfer proposal after a posting: once a product's movement
// counter has reached its transfer threshold, the transfer prompt is shown
// filled in for it. The prompt is a window of the direct movements; the stock
// logic knows it only through TransferPrompt, which the program registers at
// start-up (tests register a fake).
#include "platform/Currency.h"

#include <QString>
#include <memory>

// What the prompt is filled with, in this order.
struct PropostaTransferencia {
    QString ProdutoC;    // the product's code
    QString ProdutoD;    // its name
    QString MPMC;        // its average cost as text, "." as the decimal point
    Currency Quantidade; // the quantity proposed, at least 1
    QString MSaidas;     // its exits from the envelope warehouse, as text (kept, not read)
};

class TransferPrompt {
public:
    virtual ~TransferPrompt() = default;
    // Shows the prompt modally; returns when it has closed.
    virtual void mostra(const PropostaTransferencia& p) = 0;
};

// The prompt the proposal shows (none: nothing is shown).
void registaTransferPrompt(std::shared_ptr<TransferPrompt> prompt);

// The exits (`qsa`) of `produto` in warehouse `armazem`, both compared
// trimmed; every warehouse's for an empty one; 0 when it has none. Throws Erro.
double SaidasProduto(const QString& produto, const QString& armazem);

// Proposes the transfer of `produto` when its counter has reached its
// threshold (an empty threshold counts 0, an empty counter never reaches
// it): the prompt, filled in, is shown and the call returns when it closes.
// Called after the caller's posting has committed, so that its counter
// counts and no clerk is waited for inside a posting. A product not in the
// file shows nothing. Throws Erro.
void PropoeTransferencia(const QString& produto, double quant);
