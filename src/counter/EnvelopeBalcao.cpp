/*
 * Brings a laboratory envelope into a counter sale. CustoEnvelope refreshes the stored costs,
 * ValidaEnvelope reads the envelope into an EnvelopeBalcao with its state and totals,
 * RecusaEnvelope words a refusal, and EnvelopeNaVenda detects one already in the sale.
 * DescontoCartaoEnvelope works out the reduction that EntregaEnvelope applies when it fills the
 * sale's current line. ValidaEnvelope sums the pmc values stored on the rows, so costs must be
 * refreshed before it runs for the totals to reflect them.
 */
#include "counter/EnvelopeBalcao.h"
#include "counter/LinhaProduto.h"

#include "platform/Db.h"
#include "platform/Sql.h"
#include "products/Composicao.h"
#include "stock/Configura.h"
#include "stock/Custos.h"
#include "common/Codigos.h"
#include "common/Mensagens.h"

#include <QSqlQuery>

namespace {

struct Linha {
    qint64 record = 0;
    QString produto;
    bool kit = false;
    Currency pmc;
};

}

// Returns false, after a notice, only when the envelope has no rows. Rows whose cost has not
// changed are not written.
bool CustoEnvelope(const QString& numero)
{
    Db& d = db();
    // read whole first: a notice of the composed cost finds no statement open
    QList<Linha> linhas;
    {
        QSqlQuery q = d.exec(QStringLiteral("select record, produto, kit, pmc from envelopes where numero = ? "
                                            "order by record"),
                             {numero});
        while (d.next(q))
            linhas.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toInt() != 0,
                           Currency::fromDb(q.value(3))});
    }
    if (linhas.isEmpty()) {
        MsgBox(QStringLiteral("Não encontro o Envelope Nº") + numero);
        return false;
    }
    for (const Linha& l : linhas) {
        if (!l.kit) {
            const Currency custo = CustoComposto(l.produto);
            if (custo != l.pmc)
                d.exec(QStringLiteral("update envelopes set pmc = ? where record = ?"), {custo.toDb(), l.record});
            continue;
        }
        // A kit costs the sum of its kitlin lines: 2 at 1.50 plus 1 at 4.00 gives 7.00.
        Currency custo;
        {
            QSqlQuery q = d.exec(QStringLiteral("select quant, pmc from kitlin where kit = ?"), {l.produto});
            while (d.next(q))
                custo += Currency::fromDb(q.value(1)) * q.value(0).toDouble();
        }
        if (custo == l.pmc)
            continue;
        // Part costs are renewed only when the kit's total changed. The exists clause spares parts
        // without a product record, whose PMC the subquery would otherwise set to null.
        d.exec(QStringLiteral("update envlinkit set PMC = (select p.prec_medio from produto p "
                              "where p.Codigo = envlinkit.produto) where envelope = ? and envreco = ? and "
                              "exists (select 1 from produto p where p.Codigo = envlinkit.produto)"),
               {numero, l.record});
        d.exec(QStringLiteral("update envelopes set pmc = ? where record = ?"), {custo.toDb(), l.record});
    }
    return true;
}

// The first row by record decides the state, date and customer for the whole envelope; an invoiced
// or unprocessed one returns at once with no totals. Rows of origin "E" add to valor and custo,
// and the others are kept apart in gerais to be listed one by one.
EnvelopeBalcao ValidaEnvelope(const QString& numero)
{
    EnvelopeBalcao e;
    Db& d = db();
    QSqlQuery q = d.exec(QStringLiteral("select facturado, processado, data, cliente, origem, produto, descpro, quant, "
                                        "punit, pmc from envelopes where numero = ? order by record"),
                         {numero});
    bool primeira = true;
    while (d.next(q)) {
        if (primeira) {
            primeira = false;
            if (q.value(0).toInt() != 0) {
                e.estado = EnvelopeBalcao::Estado::Facturado;
                return e;
            }
            if (q.value(1).toString() != QLatin1String("S")) {
                e.estado = EnvelopeBalcao::Estado::PorProcessar;
                return e;
            }
            e.estado = EnvelopeBalcao::Estado::Bom;
            e.data = q.value(2).toDate();
            e.cliente = q.value(3).toString();
        }
        const double quant = q.value(7).toDouble();
        const Currency punit = Currency::fromDb(q.value(8));
        const Currency pmc = Currency::fromDb(q.value(9));
        if (q.value(4).toString() == QLatin1String("E")) {
            e.valor += punit * quant;
            e.custo += pmc * quant;
        } else {
            e.gerais.append({q.value(5).toString(), q.value(6).toString(), quant, punit, pmc, Currency()});
        }
    }
    q.finish();
    // A number without rows never enters the loop, so it leaves here with its initial state and no
    // customer lookup.
    if (e.estado != EnvelopeBalcao::Estado::Bom)
        return e;
    QSqlQuery c = d.exec(QStringLiteral("select NOME from clientes where CODIGO = ?"), {e.cliente});
    if (d.next(c)) {
        e.clienteEncontrado = true;
        e.nomeCliente = c.value(0).toString();
    }
    return e;
}

QString RecusaEnvelope(EnvelopeBalcao::Estado estado)
{
    switch (estado) {
    case EnvelopeBalcao::Estado::Inexistente:
        return QStringLiteral("Envelope Inexistente !");
    case EnvelopeBalcao::Estado::Facturado:
        return QStringLiteral("Este Envelope já está Facturado");
    case EnvelopeBalcao::Estado::PorProcessar:
        return QStringLiteral("Este Envelope ainda não foi Processado pelo Laboratório");
    case EnvelopeBalcao::Estado::Bom:
        break;
    }
    // Empty for a good envelope, which has nothing to refuse.
    return {};
}

bool EnvelopeNaVenda(const EstadoVenda& v, const QString& numero)
{
    // Numbers are compared by value, not as text, so a different way of writing the same number
    // still matches.
    const double n = Produtos::ValQuantidade(numero);
    for (const LinhaVenda& l : v.ListView1)
        if (l.OR.trimmed() == QLatin1String("E") && Produtos::ValQuantidade(l.Num) == n)
            return true;
    return false;
}

CartaoEnvelope DescontoCartaoEnvelope(Currency valor, Currency desconto, const QDate& data, Currency percCartao)
{
    const std::optional<Currency> p = DescontoPromocao(Configura::texto(QStringLiteral("penvelope")), data);
    if (!p)
        return {percentagem(valor, percCartao + Configura::moeda(QStringLiteral("descontocartao"))), Currency()};
    if (*p > Currency())
        return {percentagem(valor, *p), Currency()};
    return {Currency(), desconto};
}

void EntregaEnvelope(EstadoVenda& v, const QString& numero, const EnvelopeBalcao& e, const CartaoEnvelope& c,
                     const QString& util1, const QString& util2)
{
    v.PCusto = e.custo;
    v.PVenda = e.valor - c.montante;
    v.Quantidade = 1;
    v.NEnvelope = numero;
    v.Desconto = c.desconto;
    v.Util1 = util1;
    v.Util2 = util2;
    v.ListView2 = e.gerais;
    for (LinhaEnvelope& g : v.ListView2)
        g.desc = c.desconto;
}
