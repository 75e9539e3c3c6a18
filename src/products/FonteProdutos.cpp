/*
 * Feeds the product edit cycle and looks up supplier names and sale VAT rates. editaActual keeps
 * the product as read together with its rowid; altera accepts only that rowid and compares prices
 * against that reading, so each change needs an editaActual before it.
 */
#include "products/FonteProdutos.h"

#include "common/Codigos.h"
#include "platform/Db.h"

namespace Produtos {

FonteProdutos::FonteProdutos() : Fichas::FonteFicha(QStringLiteral("produto"), QStringLiteral("Codigo"), LarguraCodigo)
{
}

std::optional<Produto> FonteProdutos::produtoActual() const
{
    if (!temActual())
        return std::nullopt;
    Produto p = produtoDeCampos(actual().valores);
    return p;
}

QString FonteProdutos::propoeCodigo() { return m_propoe ? Fichas::FonteFicha::propoeCodigo() : QString(); }

qint64 FonteProdutos::editaActual()
{
    // Cleared before the base call: if that throws, altera finds no earlier reading to work from.
    m_lido.reset();
    m_rowidLido = -1;
    const qint64 rowid = Fichas::FonteFicha::editaActual();
    m_lido = produtoActual();
    m_rowidLido = rowid;
    return rowid;
}

qint64 FonteProdutos::insere(const QString& codigo, const QVariantMap& campos)
{
    Produto p = produtoDeCampos(campos);
    p.Codigo = codigo;
    // A new product has no earlier prices to be compared with.
    p.precosLidos.reset();
    return insereProduto(p);
}

void FonteProdutos::altera(qint64 rowid, const QVariantMap& campos)
{
    if (rowid < 0 || rowid != m_rowidLido || !m_lido)
        throw semEdicaoPendente();
    Produto p = produtoDeCampos(campos);
    // The code comes from the reading, so a different code in campos does not rename the product.
    p.Codigo = m_lido->Codigo;
    p.precosLidos = m_lido->precosLidos;
    alteraProduto(p);
}

QString codigoFornecedor(const QString& codigo) { return PreencheZeros(codigo, 8); }

std::optional<QString> nomeFornecedor(const QString& codigo)
{
    const QVariant nome = db().scalar(QStringLiteral("select NOME from fornecedor where CODIGO = ?"),
                                      {codigoFornecedor(codigo)});
    if (!nome.isValid())
        return std::nullopt;
    return nome.toString();
}

QList<IvaVenda> ivasVenda()
{
    QList<IvaVenda> out;
    QSqlQuery q = db().exec(
        QStringLiteral("select CODIGO, DESCRICAO from tabela_iva where tipo_compvend = ? order by CODIGO"),
        {QStringLiteral("V")});
    while (db().next(q))
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

}
