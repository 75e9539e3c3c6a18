/*
 * Works out the stock available to a frame product and adds lines to an order. A product line
 * takes the prices already loaded by ProdutosMoldura but reads its stock afresh, and may put the
 * order in "A". A configuration becomes a single line priced from its components, with no stock
 * check. Both kinds go into `moldlin` with quantity 0, told apart by `tipodiv`.
 */
#include "frames/Linhas.h"

#include "common/Arredondamento.h"
#include "frames/Molduras.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/Stock.h"

namespace Molduras {

Currency MatReservado(const QString& produto)
{
    // The join repeats an order's measures for each line of the product. One order of 40 by 30
    // with two such lines sums to 140, and the doubling below makes it 280.
    const QVariant v = db().scalar(
        QStringLiteral("select sum(molduras.orcacomp + molduras.orcalarg) from moldlin inner join molduras "
                       "on molduras.numero = moldlin.numero where molduras.orcamento = -1 and molduras.facturado <> -1 "
                       "and (molduras.situacao = 'A' or molduras.situacao = 'N') and moldlin.produto = ?"),
        {produto});
    return v.isNull() ? Currency() : Currency::fromDb(v) * int64_t(2);
}

Currency ExistenciaVirtual(const QString& produto)
{
    // Both figures are rounded before the subtraction, so the result has no more than four places.
    return Arredonda(Currency::fromDouble(StockProduto(produto, QString())), 4)
           - Arredonda(MatReservado(produto), 4);
}

QList<ProdutoMoldura> ProdutosMoldura()
{
    QList<ProdutoMoldura> out;
    // A product whose `composto` is null counts as not composite and is listed.
    QSqlQuery q = db().exec(QStringLiteral("select codigo, pvenda1, prec_medio, calcarea, calccomp, calcuni from produto "
                                           "where molduras = -1 and coalesce(composto, 0) = 0 order by codigo"));
    while (db().next(q)) {
        ProdutoMoldura p;
        p.codigo = q.value(0).toString();
        p.pvenda1 = Currency::fromDb(q.value(1));
        p.prec_medio = Currency::fromDb(q.value(2));
        p.calcarea = q.value(3).toInt() != 0;
        p.calccomp = q.value(4).toInt() != 0;
        p.calcuni = q.value(5).toInt() != 0;
        out.append(p);
    }
    return out;
}

bool FaltaMaterial(Currency virtual_, Currency comprimento, Currency largura)
{
    if (comprimento <= Currency() || largura <= Currency())
        return false;
    // A frame of 40 by 30 needs 140: a virtual stock of 140 is enough, since only a result below
    // zero counts as short, while 139 is not.
    return virtual_ - (largura * int64_t(2) + comprimento * int64_t(2)) < Currency();
}

QList<LinhaGrupo> linhasGrupo(const QString& codigo)
{
    QList<LinhaGrupo> out;
    QSqlQuery q = db().exec(QStringLiteral("select produto, descricao from tabprolinmold where tabpro = ? order by produto"),
                            {codigo});
    while (db().next(q))
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

bool AdicionaLinhaGrupo(qint64 numero, const LinhaGrupo& linha, const ProdutoMoldura& p, const QString& obs)
{
    Transaction tx;
    // The mark depends on the stock in hand, not on ExistenciaVirtual, so material reserved by
    // other budgets does not make a line wait.
    const bool aguarda = StockProduto(linha.produto, QString()) <= 0;
    db().exec(QStringLiteral("insert into moldlin (numero, produto, pdescricao, quant, pcusto, pvenda, tipocalc, tipodiv, "
                             "obs, aguarda) values (?, ?, ?, 0, ?, ?, ?, 0, ?, ?)"),
              {numero, linha.produto, linha.descricao, p.prec_medio.toDb(), p.pvenda1.toDb(),
               TipoCalcProduto(p.calcarea, p.calccomp, p.calcuni), obs, aguarda ? -1 : 0});
    // A line with stock leaves the situation alone, because an earlier line may still be waiting.
    if (aguarda)
        db().exec(QStringLiteral("update molduras set situacao = 'A' where numero = ?"), {numero});
    tx.commit();
    return aguarda;
}

QList<Configuracao> configuracoes()
{
    QList<Configuracao> out;
    QSqlQuery q = db().exec(QStringLiteral("select Codigo, Descricao from tabdivmolduras order by %1").arg(Sql::idLinha()));
    while (db().next(q))
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

bool AdicionaLinhaConfiguracao(qint64 numero, const QString& codigo)
{
    Transaction tx;
    const QList<Componente> componentes = ComponentesConfiguracao(codigo);
    if (componentes.isEmpty())
        return false;
    // The pair gives the sale value first and the cost second, while the insert below binds the
    // cost first.
    const auto [venda, custo] = ValorComponentes(componentes);
    const QVariant descricao = db().scalar(QStringLiteral("select Descricao from tabdivmolduras where Codigo = ?"), {codigo});
    // `tipodiv` -1 marks the line as a configuration, which verificaTalao relies on to leave it
    // out of the stock test; it is therefore stored as not waiting.
    db().exec(QStringLiteral("insert into moldlin (numero, produto, pdescricao, quant, pcusto, pvenda, tipocalc, tipodiv, "
                             "obs, aguarda) values (?, ?, ?, 0, ?, ?, 'U', -1, '', 0)"),
              {numero, codigo, descricao.isValid() ? descricao.toString() : QString(), custo.toDb(), venda.toDb()});
    tx.commit();
    return true;
}

}
