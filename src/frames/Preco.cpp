/*
 * Prices a frame order from its measures and stores the result, either as a closing that moves
 * stock or as a budget that does not. Both postings open a transaction, load the order through
 * `le`, log to the history, let PrecoMoldura compute without the database, then write and commit.
 * A closing also rewrites the line quantities and calls LancaSaidasMoldura, which reads those
 * stored lines, so the order of its steps matters.
 */
#include "frames/Preco.h"

#include "common/Arredondamento.h"
#include "common/Historico.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "stock/Configura.h"

namespace Molduras {

namespace {
Currency montante(const LinhaPreco& l, Currency preco, Currency area, Currency perimetro)
{
    // The amount for one unit of the line's kind; the stored quantity plays no part. At price 40
    // and area 0.5 an "A" line is worth 20, while a "U" line is worth 40 whatever the measures.
    if (l.tipocalc == QLatin1String("A"))
        return r4Produto(preco, area);
    if (l.tipocalc == QLatin1String("C"))
        return r4Produto(preco, perimetro);
    if (l.tipocalc == QLatin1String("U"))
        return preco;
    return {};
}

// The order's lines with the configurations' products as they are now, and the
// surcharges, read inside the posting's transaction.
PedidoPreco le(qint64 numero, Currency comprimento, Currency largura, Currency perimetro, bool prazo, bool orcamento)
{
    // Without this check a deleted order would look like one with no lines and be priced at zero.
    if (db().scalar(QStringLiteral("select count(*) from molduras where numero = ?"), {numero}).toInt() == 0)
        throw registoEliminado();
    PedidoPreco p;
    p.orcamento = orcamento;
    p.comprimento = comprimento;
    p.largura = largura;
    p.perimetro = perimetro;
    p.prazo = prazo;
    p.agravapmold = Configura::moeda(QStringLiteral("agravapmold"));
    p.agravaprazo = Configura::moeda(QStringLiteral("agravaprazo"));
    p.agravaorca = Configura::moeda(QStringLiteral("agravaorca"));
    QSqlQuery q = db().exec(QStringLiteral("select record, produto, pvenda, pcusto, tipocalc, tipodiv, quant from moldlin "
                                           "where numero = ? order by record"),
                            {numero});
    while (db().next(q)) {
        LinhaPreco l;
        l.record = q.value(0).toLongLong();
        l.produto = q.value(1).toString();
        l.pvenda = Currency::fromDb(q.value(2));
        l.pcusto = Currency::fromDb(q.value(3));
        l.tipocalc = q.value(4).toString();
        l.tipodiv = q.value(5).toInt() != 0;
        l.quant = q.value(6).toDouble();
        p.linhas.append(l);
    }
    // Lets go of the line query before the loop below runs selects of its own.
    q = QSqlQuery();
    // A budget needs no products: PrecoMoldura prices its configuration lines from their own
    // `pvenda` and `tipocalc`, like the others.
    for (LinhaPreco& l : p.linhas)
        if (l.tipodiv && !orcamento)
            l.componentes = ComponentesConfiguracao(l.produto);
    return p;
}

QString agora() { return Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }
}

Preco PrecoMoldura(const PedidoPreco& p)
{
    Preco r;
    const Currency area = r4Produto(p.comprimento, p.largura);
    const Currency fd = p.prazo ? factorPercentagem(p.agravaprazo) : Currency::fromInt(1);
    // The order of roundings decides the last cent: deadline factor first, kept to four places,
    // then the budget factor, then two places. A sum of 20 with factors 1.1 and 1.05 goes 22, then
    // 23.10. It returns early, leaving `quantidades` empty and both totals at zero.
    if (p.orcamento) {
        Currency b;
        for (const LinhaPreco& l : p.linhas)
            b += montante(l, l.pvenda, area, p.perimetro);
        if (p.prazo)
            b = r4Produto(b, fd);
        r.valorca = Arredonda(r4Produto(b, factorPercentagem(p.agravaorca)), 2);
        return r;
    }
    Currency s, c;
    for (const LinhaPreco& l : p.linhas) {
        // A line whose kind is none of "A", "C" or "U" keeps its stored quantity and adds nothing
        // to the totals.
        double q = l.quant;
        if (l.tipodiv) {
            // One whole configuration, so the outputs later take each product's own quantity times
            // 1.
            q = 1;
            for (const Componente& k : l.componentes) {
                s = somaParcela(s, k.quant, k.pvenda);
                c = somaParcela(c, k.quant, k.pcusto);
            }
        } else {
            if (l.tipocalc == QLatin1String("A"))
                q = area.toDouble();
            else if (l.tipocalc == QLatin1String("C"))
                q = p.perimetro.toDouble();
            else if (l.tipocalc == QLatin1String("U"))
                q = 1;
            s += montante(l, l.pvenda, area, p.perimetro);
            c += montante(l, l.pcusto, area, p.perimetro);
        }
        // Exactly one entry per line, in line order; FechaMoldura pairs the two lists by index.
        r.quantidades.append(q);
    }
    // The deadline surcharge touches the sale total only. The cost is never surcharged, and
    // without a deadline the sale total keeps its four places.
    r.total = p.prazo ? Arredonda(r4Produto(s, fd), 2) : s;
    r.totalcusto = c;
    return r;
}

Preco FechaMoldura(qint64 numero, Currency comprimento, Currency largura, Currency perimetro, bool prazo)
{
    Transaction tx;
    const PedidoPreco p = le(numero, comprimento, largura, perimetro, prazo, false);
    RegistaHistorico(QStringLiteral("Mold.") + QString::number(numero), QStringLiteral("Encerr"));
    // closed before: the outputs of that closing go back first
    const QString fechada = db().scalar(QStringLiteral("select dataenc from molduras where numero = ?"), {numero}).toString();
    if (!fechada.trimmed().isEmpty())
        LancaSaidasMoldura(numero, true);
    const Preco r = PrecoMoldura(p);
    for (int i = 0; i < p.linhas.size(); ++i)
        if (r.quantidades[i] != p.linhas[i].quant)
            db().exec(QStringLiteral("update moldlin set quant = ? where record = ?"), {r.quantidades[i], p.linhas[i].record});
    // Runs after the new quantities are stored, because it reads the lines again rather than using
    // `p`.
    LancaSaidasMoldura(numero, false);
    // Setting `dataenc` here is what makes a later closing reverse these outputs first. The
    // perimeter is not among the columns written, so the caller supplies it at each closing.
    db().exec(QStringLiteral("update molduras set situacao = 'P', total = ?, totalcusto = ?, enccomp = ?, enclarg = ?, "
                             "dataenc = ?, utilizador = ?, datahora = ? where numero = ?"),
              {r.total.toDb(), r.totalcusto.toDb(), comprimento.toDb(), largura.toDb(), Relogio::hojeBD(),
               sessao().UtilizadorMov, agora(), numero});
    tx.commit();
    return r;
}

Preco OrcamentaMoldura(qint64 numero, Currency comprimento, Currency largura, Currency perimetro, bool prazo)
{
    Transaction tx;
    const PedidoPreco p = le(numero, comprimento, largura, perimetro, prazo, true);
    RegistaHistorico(QStringLiteral("Mold.") + QString::number(numero), QStringLiteral("Encerr"));
    const Preco r = PrecoMoldura(p);
    // Leaves `situacao`, `dataenc` and the closing totals alone, so a budget can be stored without
    // affecting how a later closing treats the stock.
    db().exec(QStringLiteral("update molduras set orcamento = -1, valorca = ?, orcacomp = ?, orcalarg = ?, utilizador = ?, "
                             "datahora = ? where numero = ?"),
              {r.valorca.toDb(), comprimento.toDb(), largura.toDb(), sessao().UtilizadorMov, agora(), numero});
    tx.commit();
    return r;
}

}
