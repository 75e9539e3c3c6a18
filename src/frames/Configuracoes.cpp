/*
 * Keeps the components that belong to a moulding header, which is either a configuration or a
 * group. Both kinds share the same reading, insertion and removal; `tabelas` supplies the table
 * and key names that differ. Insertion and removal each run in a transaction of their own, and
 * only configuration lines carry quantity and prices.
 */
#include "frames/Configuracoes.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <cmath>

namespace Molduras {

namespace {
struct Tabelas_ {
    QString cabecalho;
    QString linhas;
    QString chave;  // the field of a line naming its header
};

// These names go into the SQL text itself, because a placeholder cannot stand for a table or a
// field. They come from the literals here, while codes and products are bound as values.
Tabelas_ tabelas(TipoCabecalho tipo)
{
    if (tipo == TipoCabecalho::Configuracao)
        return {QStringLiteral("tabdivmolduras"), QStringLiteral("tabdivlinmold"), QStringLiteral("tabdiv")};
    return {QStringLiteral("TabProMold"), QStringLiteral("tabprolinmold"), QStringLiteral("tabpro")};
}
}

Tabelas::DescricaoTabela descricaoCabecalhos(TipoCabecalho tipo)
{
    const bool conf = tipo == TipoCabecalho::Configuracao;
    Tabelas::DescricaoTabela d;
    d.janela = conf ? QStringLiteral("WConfigMold") : QStringLiteral("WTabProMold");
    d.titulo = conf ? QStringLiteral("Tabela de Configurações de Molduras") : QStringLiteral("Tabela de Grupos de Molduras");
    d.tabela = tabelas(tipo).cabecalho;
    // the headers as they were stored
    d.ordem.clear();
    d.campoCodigo = QStringLiteral("Codigo");
    d.campoDescricao = QStringLiteral("Descricao");
    d.larguraCodigo = LarguraCabecalho;
    d.larguraDescricao = 50;
    d.normaliza.preencheZeros = LarguraCabecalho;
    return d;
}

QList<Componente> componentesCabecalho(TipoCabecalho tipo, const QString& codigo)
{
    if (tipo == TipoCabecalho::Configuracao)
        return ComponentesConfiguracao(codigo);
    QList<Componente> out;
    QSqlQuery q = db().exec(
        QStringLiteral("select produto, descricao, tabpro from tabprolinmold where tabpro = ? order by %1").arg(Sql::idLinha()),
        {codigo});
    while (db().next(q)) {
        // The database may compare text more loosely than C++, for instance ignoring case or
        // trailing spaces, so only rows with exactly this code are kept.
        if (q.value(2).toString() != codigo)
            continue;
        Componente c;
        c.produto = q.value(0).toString();
        c.descricao = q.value(1).toString();
        out.append(c);
    }
    return out;
}

InsercaoComponente insereComponente(TipoCabecalho tipo, const QString& codigo, const Componente& c)
{
    if (codigo.isEmpty() || c.produto.trimmed().isEmpty())
        return InsercaoComponente::SemChave;
    const Tabelas_ t = tabelas(tipo);
    // Opened before the count, so that the duplicate check and the insert belong to one
    // transaction. A repeated product returns without a commit.
    Transaction tx;
    if (db().scalar(QStringLiteral("select count(*) from %1 where %2 = ? and produto = ?").arg(t.linhas, t.chave),
                    {codigo, c.produto})
            .toInt()
        > 0)
        return InsercaoComponente::Repetida;
    // Quantities are stored to six places: 0.12345678 becomes 0.123457. A group line has no such
    // fields, so those of `c` are ignored.
    if (tipo == TipoCabecalho::Configuracao)
        db().exec(QStringLiteral("insert into tabdivlinmold (tabdiv, produto, descricao, quant, pcusto, pvenda) "
                                 "values (?, ?, ?, ?, ?, ?)"),
                  {codigo, c.produto, c.descricao, std::round(c.quant * 1e6) / 1e6, c.pcusto.toDb(), c.pvenda.toDb()});
    else
        db().exec(QStringLiteral("insert into tabprolinmold (tabpro, produto, descricao) values (?, ?, ?)"),
                  {codigo, c.produto, c.descricao});
    tx.commit();
    return InsercaoComponente::Inserida;
}

bool retiraComponente(TipoCabecalho tipo, const QString& codigo, const QString& produto)
{
    const Tabelas_ t = tabelas(tipo);
    Transaction tx;
    const int n = db().execCount(QStringLiteral("delete from %1 where %2 = ? and produto = ?").arg(t.linhas, t.chave),
                                 {codigo, produto});
    tx.commit();
    // False means that no line matched, which is not an error; several equal lines go together.
    return n > 0;
}

NumeroLido leQuantidade(const QString& texto)
{
    // a configuration takes none of a product below zero
    NumeroLido l = LeNumeroEscrito(texto, {.naoNegativo = true});
    // The same rounding as on insertion, so the quantity read is the one stored: 0.3333333 gives
    // 0.333333. The other fields of the result pass through unchanged.
    l.numero = std::round(l.numero * 1e6) / 1e6;
    return l;
}

}
