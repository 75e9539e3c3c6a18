/*
 * Stores kits and their lines and builds the product queries for composing a kit. A line is
 * identified by its kit code and product code together, and insereLinhaKit looks for that pair in
 * the transaction that inserts it. Deleting a kit likewise looks for its lines in the transaction
 * of the delete.
 */
#include "products/Kits.h"

#include "common/PadraoLike.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Sql.h"

namespace Produtos {

namespace {
// A row that others still refer to cannot be deleted.
constexpr int RegistosRelacionados = 3200;
}

Tabelas::DescricaoTabela descricaoKits()
{
    Tabelas::DescricaoTabela d;
    d.janela = QStringLiteral("WKit");
    d.titulo = QStringLiteral("Composição de Kits");
    d.tabela = QStringLiteral("kit");
    // no order of its own: the kits as they were stored
    d.ordem.clear();
    d.campoCodigo = QStringLiteral("Codigo");
    d.campoDescricao = QStringLiteral("Descricao");
    d.larguraCodigo = LarguraKit;
    d.larguraDescricao = 50;
    d.normaliza.preencheZeros = LarguraKit;
    return d;
}

// Without a current row the base class handles the call alone. Otherwise a kit with lines makes it
// throw before the base delete is reached, so neither the kit nor its lines change.
void FonteKits::eliminaActual()
{
    const Tabelas::Linha* l = linhaActual();
    if (!l) {
        TabelaReferencia::eliminaActual();
        return;
    }
    Transaction tx;
    // lines another station added since the window looked keep the kit
    if (kitTemLinhas(l->valor(QStringLiteral("Codigo")).toString()))
        throw Erro(RegistosRelacionados, QStringLiteral("Este Kit tem composição de produtos, tem de os eliminar."));
    TabelaReferencia::eliminaActual();
    tx.commit();
}

QList<LinhaKit> linhasKit(const QString& kit)
{
    QList<LinhaKit> out;
    QSqlQuery q = db().exec(QStringLiteral("select produto, pdescricao, quant, pmc, preco from kitlin where kit = ? "
                                           "order by %1")
                                .arg(Sql::idLinha()),
                            {kit});
    while (db().next(q)) {
        LinhaKit l;
        l.produto = q.value(0).toString();
        l.pdescricao = q.value(1).toString();
        l.quant = q.value(2).toDouble();
        l.pmc = Currency::fromDb(q.value(3));
        l.preco = Currency::fromDb(q.value(4));
        out.append(l);
    }
    return out;
}

bool kitTemLinhas(const QString& kit)
{
    return db().scalar(QStringLiteral("select count(*) from kitlin where kit = ?"), {kit}).toInt() > 0;
}

// A blank kit or product is answered with SemChave before any query. Trimming serves only that
// test: the codes are compared and stored exactly as passed, so the caller must give them in their
// stored form.
InsercaoKit insereLinhaKit(const QString& kit, const LinhaKit& linha)
{
    if (kit.trimmed().isEmpty() || linha.produto.trimmed().isEmpty())
        return InsercaoKit::SemChave;
    Transaction tx;
    if (db().scalar(QStringLiteral("select count(*) from kitlin where kit = ? and produto = ?"), {kit, linha.produto})
            .toInt()
        > 0)
        return InsercaoKit::Repetida;
    db().exec(QStringLiteral("insert into kitlin (kit, produto, pdescricao, quant, preco, pmc) values (?, ?, ?, ?, ?, ?)"),
              {kit, linha.produto, linha.pdescricao, linha.quant, linha.preco.toDb(), linha.pmc.toDb()});
    tx.commit();
    return InsercaoKit::Inserida;
}

// A missing line is not an error: the delete then matches no row, the commit still runs and the
// answer is false.
bool retiraLinhaKit(const QString& kit, const QString& produto)
{
    Transaction tx;
    const int n = db().execCount(QStringLiteral("delete from kitlin where kit = ? and produto = ?"), {kit, produto});
    tx.commit();
    return n > 0;
}

// The order is returned apart from the SELECT, and is empty for Inicio and Parte. The text is
// escaped before the wildcards are added, so only those act as wildcards: "ab" is bound as "ab%"
// for Inicio and as "%ab%" for Parte.
ConsultaProdutos consultaProdutosKit(FiltroKit filtro, const QString& texto)
{
    const QString base = QStringLiteral("select Codigo, NOME, prec_medio, pvenda1 from produto");
    const QString porNome = QStringLiteral("order by ") + Sql::ordemAlfabetica(QStringLiteral("NOME"));
    switch (filtro) {
    case FiltroKit::Iniciais:
        // A product whose COMPOSTO is null counts as not composite.
        return {base + QStringLiteral(" where coalesce(COMPOSTO, 0) = 0"), {}, porNome};
    case FiltroKit::Inicio:
        return {base + QStringLiteral(" where ") + Sql::semelhante(QStringLiteral("NOME")),
                {EscapaLike(texto) + QLatin1Char('%')}, {}};
    case FiltroKit::Parte:
        return {base + QStringLiteral(" where ") + Sql::semelhante(QStringLiteral("NOME")),
                {QLatin1Char('%') + EscapaLike(texto) + QLatin1Char('%')}, {}};
    case FiltroKit::Todos:
        break;
    }
    return {base, {}, porNome};
}

}
