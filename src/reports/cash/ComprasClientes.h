#pragma once
// The sale lines of a period grouped by customer, as the card listings read
// a customer's purchases (the card processing sums the same lines, keyed the
// same way, in its one statement: MovCartao). The lines come
// ordered by the customer code as the grouping fills it (ordemCliente), so
// the lines of one customer stand together whatever form their code was
// stored in ("12", " 12", "00000012").
#include "platform/Currency.h"

#include <QString>
#include <QVariant>
#include <functional>

// One customer's lines: the code filled with "0" to 8, how many lines and
// their gross value (each line's price times quantity as an amount; a
// discount on the line is not subtracted).
struct ComprasCliente {
    QString codigo;
    int linhas = 0;
    Currency total;
};

// A sale line as the grouping reads it.
struct LinhaVenda {
    QVariant cliente;
    QVariant punit;
    QVariant quant;
};

// The customer code of a line as the grouping keys it: trimmed and filled
// with "0" to 8; empty for a line that names no customer.
QString chaveCliente(const QVariant& cliente);

// The statement text of the order the lines must come in (field `campo`).
QString ordemCliente(const QString& campo = QStringLiteral("cliente"));

class AgrupaClientes {
public:
    // `proxima` fills the next line and answers false after the last; it may
    // throw Erro, which goes to the caller of proximo().
    using Fonte = std::function<bool(LinhaVenda&)>;
    explicit AgrupaClientes(Fonte proxima);

    // The next customer's group; false after the last. A line that names no
    // customer belongs to no group and is passed over.
    bool proximo(ComprasCliente& g);

private:
    bool avanca();

    Fonte m_proxima;
    LinhaVenda m_linha;
    QString m_chave;
    bool m_temLinha = false;
    bool m_iniciado = false;
};
