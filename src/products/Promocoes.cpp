/*
 * Describes the promotions table for the shared table code, tests the price-or-discount rule and
 * looks up product names.
 */
#include "products/Promocoes.h"

#include "platform/Db.h"

#include <QSqlQuery>

namespace Produtos {

bool precoOuDesconto(Currency preco, Currency desconto)
{
    // Zero and negative amounts count as not given: price 5 with discount 0 passes, 5 with 10
    // fails, and both at 0 pass.
    return !(preco > Currency() && desconto > Currency());
}

Tabelas::DescricaoTabela descricaoPromocoes()
{
    Tabelas::DescricaoTabela d;
    d.janela = QStringLiteral("WPromocoes");
    d.titulo = QStringLiteral("Promoções para Clientes Cartão");
    d.tabela = QStringLiteral("promocoes");
    d.ordem = QStringLiteral("dataini, datafim");
    d.campoCodigo = QStringLiteral("produto");
    d.larguraCodigo = 15;
    return d;
}

std::optional<QString> nomeProduto(const QString& codigo)
{
    // The code is matched as given, without padding.
    QSqlQuery q = db().exec(QStringLiteral("select NOME from produto where Codigo = ?"), {codigo});
    if (!db().next(q))
        return std::nullopt;
    return q.value(0).toString();
}

}
