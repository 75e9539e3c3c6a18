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

    Db& d = db();
    // One read of the files for the lines and every kit's components: the
    // lock is taken once, not again for each kit. Each line is settled as it
    // is read, a kit's components by a read of their own beside the lines'.
    Transaction leitura(d, Transaction::Alcance::Temporarias);
    const bool umProduto = !c.todosProdutos;
    int lidas = 0;
    QSqlQuery q = d.exec(sql, binds);
    while (d.next(q)) {
        ++lidas;
        const QString numero = q.value(0).toString();
        const QString produto = q.value(2).toString();
        if (progresso)
            progresso(QStringLiteral("Calculando Envelope nº ") + numero);
        if (c.incluirKits && umProduto && produto.trimmed() != c.produto.trimmed())
            continue;
        const double quant = q.value(4).toDouble();
        const Currency venda = Currency::fromDb(q.value(5)) * quant;
        const Currency custo = Currency::fromDb(q.value(6)) * quant;
        if (q.value(7).toInt() == 0) {
            soma(linhas, produto, q.value(3).toString(), quant, venda, custo, 0);
            continue;
        }
        soma(linhas, QStringLiteral("K") + produto, q.value(3).toString(), quant, venda, custo, 1);
        if (!c.incluirKits)
            continue;
        QSqlQuery k = d.exec(QStringLiteral("select produto, DescPro, Quant, Preco, PMC from envlinkit "
                                            "where envelope = ? and envreco = ?"),
                             {numero, q.value(1).toLongLong()});
        while (d.next(k)) {
            const double qk = k.value(2).toDouble();
            soma(linhas, k.value(0).toString(), k.value(1).toString(), qk, Currency::fromDb(k.value(3)) * qk,
                 Currency::fromDb(k.value(4)) * qk, 1);
        }
    }
    if (lidasNaConsulta)
        *lidasNaConsulta = lidas;
    leitura.commit();
    linhas.Sort();
    return linhas;
}

}
