#include "reports/stock/PropostaEncomendas.h"

#include "common/Arredondamento.h"
#include "platform/Db.h"
#include "platform/LinhasGuardadas.h"
#include "stock/Stock.h"

#include <QSqlQuery>

namespace RelStock {

namespace {
// The products of the selection with their stocks; `comTotal`: with the
// number of records of the product file as a last column, counted once
// within the same statement.
Consulta consulta(const SelecaoEncomendas& s, bool comTotal)
{
    Consulta c;
    QStringList condicoes;
    QVariantList binds;
    if (!s.todosProdutos) {
        condicoes << QStringLiteral("p.codigo = ?");
        binds << s.produto.trimmed();
    }
    if (!s.todosFornecedores) {
        condicoes << QStringLiteral("trim(coalesce(p.fornec_ext, '')) = ?");
        binds << s.fornecedor.trimmed();
    }
    const QString stock = StockProdutos(QString(), c.binds);
    c.binds += binds;
    c.sql = QStringLiteral("select p.codigo as codigo, coalesce(p.nome, '') as nome, p.encomendar as encomendar, "
                           "coalesce(p.stkminimo, 0) as stkminimo, coalesce(p.enc_minima, 0) as enc_minima, "
                           "coalesce(s.stock, 0) as stock%1 from produto p left join (%2) s on s.produto = p.codigo "
                           "%3 order by p.codigo")
                .arg(comTotal ? QStringLiteral(", (select count(*) from produto) as total") : QString(), stock,
                     condicoes.isEmpty() ? QString() : QStringLiteral("where ") + condicoes.join(" and "));
    return c;
}
}

Consulta consultaEncomendas(const SelecaoEncomendas& s) { return consulta(s, false); }

std::optional<Currency> quantidadeAEncomendar(bool marcado, Currency stock, Currency minimo, Currency encMinima)
{
    if (!marcado && !(stock < minimo) && stock != Currency())
        return std::nullopt;
    const Currency necessidade = minimo - stock;
    if (necessidade > encMinima)
        return Arredonda(necessidade, 0, 0);
    return encMinima;
}

QList<LinhaEncomenda> propostaEncomendas(const SelecaoEncomendas& s,
                                         const std::function<void(int feitos, int total)>& progresso)
{
    QList<LinhaEncomenda> linhas;
    // The number of products for the progress comes with the rows, counted
    // by the same statement before its first row: no statement of its own,
    // and on the server no round trip of its own. No row, no progress: the
    // product file is empty, or nothing of it is selected.
    const Consulta c = consulta(s, progresso != nullptr);
    // The rows read once to their end as the listings read theirs: past the
    // first, on a thread of their own while the first are weighed here (on
    // the server a block is computed there while the one before is weighed
    // here). The code and the name made into texts only for a product listed.
    LinhasGuardadas q(db(), c.sql, c.binds);
    int feitos = 0;
    int total = 0;
    while (q.next()) {
        if (progresso) {
            if (feitos == 0) {
                total = int(q.inteiro(6));
                progresso(0, total);
            }
            progresso(++feitos, total);
        }
        const bool marcado = !q.nulo(2) && int(q.inteiro(2)) == -1;
        const std::optional<Currency> quantidade =
            quantidadeAEncomendar(marcado, Currency::fromDouble(q.real(5)), Currency::fromDouble(q.real(3)),
                                  Currency::fromDouble(q.real(4)));
        if (quantidade)
            linhas.append({q.texto(0), q.texto(1), *quantidade});
    }
    return linhas;
}

void limpaMarcas(const QStringList& codigos)
{
    Transaction tx;
    for (const QString& codigo : codigos)
        db().exec(QStringLiteral("update produto set encomendar = 0 where codigo = ?"), {codigo});
    tx.commit();
}

ProdutoMoldura produtoMoldura(const QString& codigo)
{
    ProdutoMoldura p;
    QSqlQuery q = db().exec(QStringLiteral("select coalesce(nome, ''), coalesce(molduras, 0) from produto where codigo = ?"),
                            {codigo});
    if (q.next()) {
        p.existe = true;
        p.nome = q.value(0).toString();
        p.moldura = q.value(1).toInt() != 0;
    }
    return p;
}

bool marcaEncomendar(const QString& codigo)
{
    if (codigo.trimmed().isEmpty())
        return false;
    Transaction tx;
    if (!produtoMoldura(codigo).moldura)
        return false;
    db().exec(QStringLiteral("update produto set encomendar = -1 where codigo = ?"), {codigo});
    tx.commit();
    return true;
}

}
