#include "envelopes/MovEnvelopes.h"

#include "platform/Db.h"

namespace Envelopes {

namespace {
// Adds an amount to the line of `chave`, made when there is none yet.
void soma(CCEnvelopes& linhas, const QString& chave, const QString& descricao, double quant, Currency venda,
          Currency custo, qint16 kit)
{
    const int p = linhas.Find(chave);
    if (p < 0) {
        linhas.Add(chave, descricao, Currency::fromDouble(quant), venda, custo, Currency(), kit);
        return;
    }
    CEnvelope& l = linhas.Item(p);
    l.PMC += custo;
    l.PUnit += venda;
    l.Quant += Currency::fromDouble(quant);
}
}

CCEnvelopes LinhasMovEnvelopes(const CriteriosMovEnvelopes& c, const std::function<void(const QString&)>& progresso,
                               int* lidasNaConsulta)
{
    CCEnvelopes linhas;
    if (lidasNaConsulta)
        *lidasNaConsulta = 0;
    QString sql = QStringLiteral("select numero, record, produto, descpro, quant, punit, pmc, kit from envelopes "
                                 "where data <= ?");
    QVariantList binds{c.dataFim};
    if (!c.dataIni.isEmpty()) {
        sql += QStringLiteral(" and data >= ?");
        binds << c.dataIni;
    }
    if (!c.todosProdutos && !c.incluirKits) {
        sql += QStringLiteral(" and produto = ?");
        binds << c.produto;
    }
    if (c.soFacturados)
        sql += QStringLiteral(" and facturado = -1");
    sql += QStringLiteral(" order by record");
    if (c.dataFim.isEmpty())
        return linhas;

    struct Linha {
        QString numero, produto, descricao;
        qint64 record;
        double quant;
        Currency punit, pmc;
        bool kit;
    };
    QList<Linha> lidas;
    Db& d = db();
    // One read of the files for the lines and every kit's components: the
    // lock is taken once, not again for each kit.
    Transaction leitura(d, Transaction::Alcance::Temporarias);
    {
        QSqlQuery q = d.exec(sql, binds);
        while (d.next(q))
            lidas.append({q.value(0).toString(), q.value(2).toString(), q.value(3).toString(), q.value(1).toLongLong(),
                          q.value(4).toDouble(), Currency::fromDb(q.value(5)), Currency::fromDb(q.value(6)),
                          q.value(7).toInt() != 0});
    }
    if (lidasNaConsulta)
        *lidasNaConsulta = int(lidas.size());
    const bool umProduto = !c.todosProdutos;
    for (const Linha& l : lidas) {
        if (progresso)
            progresso(QStringLiteral("Calculando Envelope nº ") + l.numero);
        if (c.incluirKits && umProduto && l.produto.trimmed() != c.produto.trimmed())
            continue;
        const Currency venda = l.punit * l.quant;
        const Currency custo = l.pmc * l.quant;
        if (!l.kit) {
            soma(linhas, l.produto, l.descricao, l.quant, venda, custo, 0);
            continue;
        }
        soma(linhas, QStringLiteral("K") + l.produto, l.descricao, l.quant, venda, custo, 1);
        if (!c.incluirKits)
            continue;
        QSqlQuery q = d.exec(QStringLiteral("select produto, DescPro, Quant, Preco, PMC from envlinkit "
                                            "where envelope = ? and envreco = ?"),
                             {l.numero, l.record});
        while (d.next(q)) {
            const double quant = q.value(2).toDouble();
            soma(linhas, q.value(0).toString(), q.value(1).toString(), quant, Currency::fromDb(q.value(3)) * quant,
                 Currency::fromDb(q.value(4)) * quant, 1);
        }
    }
    leitura.commit();
    linhas.Sort();
    return linhas;
}

}
