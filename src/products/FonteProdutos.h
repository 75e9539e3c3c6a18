#pragma once
// The product window's data: the products walked in code order one row at a
// time, written through the product store, and the few reads of the
// reference tables the record tab shows beside them.
#include "janelas/FichaMestre.h"
#include "products/Produto.h"

#include <QList>
#include <QString>
#include <optional>

namespace Produtos {

// The products in code order for the edit cycle. Novo proposes the highest
// all-digit code plus one (a 64-bit number, never a code in use); the saves go
// through insereProduto and alteraProduto, a change keeping each price or
// coefficient that was not changed since the product was read for it.
class FonteProdutos : public Fichas::FonteFicha {
public:
    FonteProdutos();

    // The current product (empty with none).
    std::optional<Produto> produtoActual() const;

    // Whether Novo proposes a code: not when the clerk creates the code just
    // typed in the code field.
    void setPropoe(bool propoe) { m_propoe = propoe; }
    QString propoeCodigo() override;

    // The product read again for a change: what it held then is what the
    // change compares the prices and coefficients with.
    qint64 editaActual() override;
    // The fields are those of camposProduto.
    qint64 insere(const QString& codigo, const QVariantMap& campos) override;
    void altera(qint64 rowid, const QVariantMap& campos) override;

private:
    bool m_propoe = true;
    std::optional<Produto> m_lido;  // the product as read for the change
    qint64 m_rowidLido = -1;
};

// The name of the supplier of that code (filled to 8 before the seek);
// nothing when there is none. Throws Erro.
std::optional<QString> nomeFornecedor(const QString& codigo);
// A supplier code as stored: trimmed and filled on the left with "0" to 8.
QString codigoFornecedor(const QString& codigo);

// A VAT rate a product can be sold at.
struct IvaVenda {
    QString codigo;
    QString descricao;
};
// The sale VAT rates (tipo_compvend "V") in code order. Throws Erro.
QList<IvaVenda> ivasVenda();

}
