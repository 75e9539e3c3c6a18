/*
 * Turns the choices made for the product list into one bound select, and holds the fixed table of
 * price kinds that select depends on. The table feeds both the option text and the lookup by key,
 * and the lookup in turn names the product field that the query returns as its price. Values typed
 * by the user travel as binds, while field names come from the code itself.
 */
#include "reports/stock/ListaProdutos.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <QStringList>

namespace RelStock {

// Built on the first call and kept until the program ends, so the references handed out by
// tipoPreco stay valid.
const QList<TipoPreco>& tiposPreco()
{
    static const QString venda = QStringLiteral("Preço Venda");
    static const QList<TipoPreco> tipos = {
        {QStringLiteral("1"), QStringLiteral("Preco Venda 1"), QStringLiteral("pvenda1"), venda},
        {QStringLiteral("2"), QStringLiteral("Preço Venda 2"), QStringLiteral("pvenda2"), venda},
        {QStringLiteral("3"), QStringLiteral("Preço Venda 3"), QStringLiteral("pvenda3"), venda},
        {QStringLiteral("4"), QStringLiteral("Preço Tabela"), QStringLiteral("ptab"), QStringLiteral("Preço Tabela")},
        {QStringLiteral("5"), QStringLiteral("Preço Méd. Custo"), QStringLiteral("prec_medio"),
         QStringLiteral("Preço Médio")},
        {QStringLiteral("6"), QStringLiteral("Ult. Prec. Tab."), QStringLiteral("ultprectab"),
         QStringLiteral("Ult. Prec. Tab.")},
    };
    return tipos;
}

QString listaTiposPreco()
{
    QString l;
    for (const TipoPreco& t : tiposPreco())
        l += t.chave + QLatin1Char(':') + t.texto + QLatin1Char(';');
    return l;
}

const TipoPreco& tipoPreco(const QString& chave)
{
    for (const TipoPreco& t : tiposPreco())
        if (t.chave == chave)
            return t;
    // Needs the table to hold at least one kind: first() on an empty list is not allowed.
    return tiposPreco().first();
}

Consulta consultaProdutos(const SelecaoProdutos& s)
{
    const QString codigo = Sql::nome(QStringLiteral("codigo"));
    const QString nome = Sql::nome(QStringLiteral("nome"));
    Consulta c;
    QStringList onde;
    // Each criterion adds its condition and its binds in the same step, which keeps the question
    // marks and the values in the same order whichever criteria are left out.
    if (!s.todasFamilias) {
        onde << QStringLiteral("coalesce(%1, '') = ?").arg(Sql::nome(QStringLiteral("familia")));
        c.binds << s.familia;
    }
    if (!s.todosFornecedores) {
        onde << QStringLiteral("coalesce(%1, '') = ?").arg(Sql::nome(QStringLiteral("fornec_ext")));
        c.binds << s.fornecedor;
    }
    if (!s.todosProdutos) {
        // trim() gives a plain text: compared character by character
        onde << QStringLiteral("trim(%1) >= ? and trim(%1) <= ?").arg(codigo);
        c.binds << s.proIni.trimmed() << s.proFim.trimmed();
    }
    if (!s.todasSituacoes) {
        onde << QStringLiteral("trim(coalesce(%1, '')) = ?").arg(Sql::nome(QStringLiteral("situacao")));
        c.binds << s.situacao.trimmed();
    }
    const QString ordem = s.porNome ? QStringLiteral("%1, %2").arg(Sql::ordemAlfabetica(nome), codigo) : codigo;
    // A field name cannot be bound, so the price field is put into the text; it comes from the
    // table of kinds, so an odd key in the selection ends as pvenda1 and not as SQL.
    c.sql = QStringLiteral("select %1 as codigo, %2 as nome, %3 as preco from %4%5 order by %6")
                .arg(codigo, nome, Sql::nome(tipoPreco(s.tipoPreco).campo), Sql::nome(QStringLiteral("produto")),
                     onde.isEmpty() ? QString() : QStringLiteral(" where ") + onde.join(QStringLiteral(" and ")),
                     ordem);
    return c;
}

bool semProdutos()
{
    return !db().scalar(QStringLiteral("select exists (select 1 from %1)").arg(Sql::nome(QStringLiteral("produto"))))
                .toBool();
}

}
