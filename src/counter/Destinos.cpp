/*
 * Posts the envelopes and frame orders that a sale settles. Both entry points read their rows into
 * a list first, then stamp the document on them, write cost history through historico and move
 * stock through ActualizaStock. Nothing here opens or commits a transaction: the caller holds one,
 * and a thrown ServicoJaLancado counts on it to roll back whatever the sale had already posted.
 * Notices are only appended to d.avisos, so the caller chooses when to show them.
 */
#include "counter/Destinos.h"

#include "envelopes/Linhas.h"
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/HistPmc.h"
#include "stock/Stock.h"

#include <QList>
#include <QSqlQuery>

namespace {

const QString SaidaMais = QStringLiteral("S+");

struct LinhaEnv {
    qint64 record = 0;
    QString produto, origem;
    double quant = 0;
    bool kit = false;
    Currency punit, pmc;
};

struct Parte {
    QString produto;
    double quant = 0;
    Currency custo, venda;
};

void historico(const QString& produto, double quant, const QString& tipo, Currency custo, const DocumentoDestino& d,
               qint64 n)
{
    RegistaHistPmc(produto, quant, tipo, custo, d.tipo, d.numero, d.data, n);
}

// The query must return product, quantity, cost and sale price in that order; one without a sale
// price selects a literal 0 to keep the fourth column. The list is complete before the caller
// starts writing.
QList<Parte> partes(const QString& sql, const QVariantList& valores)
{
    QList<Parte> out;
    QSqlQuery q = db().exec(sql, valores);
    while (db().next(q))
        out.append({q.value(0).toString(), q.value(1).toDouble(), Currency::fromDb(q.value(2)),
                    Currency::fromDb(q.value(3))});
    return out;
}

}

void LancaEnvelope(qint64 n, const DocumentoDestino& d)
{
    const QString numero = Envelopes::TextoNumeroEnvelope(QString::number(n));
    const QString tipo = QStringLiteral("E");
    QList<LinhaEnv> linhas;
    {
        // Rows already invoiced are left out, so an envelope invoiced in part has just its
        // remaining rows posted.
        QSqlQuery q = db().exec(QStringLiteral("select record, produto, origem, quant, kit, punit, pmc from envelopes "
                                               "where numero = ? and facturado = 0 order by record"),
                                {numero});
        while (db().next(q))
            linhas.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble(),
                           q.value(4).toInt() != 0, Currency::fromDb(q.value(5)), Currency::fromDb(q.value(6))});
    }
    if (linhas.isEmpty()) {
        // sold already, by another station or by another line of this sale
        if (db().scalar(QStringLiteral("select count(*) from envelopes where numero = ?"), {numero}).toInt() > 0)
            throw ServicoJaLancado{};
        d.avisos->append(QStringLiteral("Envelope nº: ") + QString::number(n) + QStringLiteral(" não encontrado."));
        return;
    }
    for (const LinhaEnv& l : linhas) {
        // The mark is -1, but readers test for any value other than zero.
        db().exec(QStringLiteral("update envelopes set facttipo = ?, factnum = ?, facturado = -1, datafact = ? "
                                 "where record = ?"),
                  {d.tipo, d.numero, d.data, l.record});
        if (l.kit) {
            const QList<Parte> ps = partes(QStringLiteral("select produto, Quant, PMC, 0 from envlinkit "
                                                          "where envelope = ? and envreco = ? order by %1")
                                               .arg(Sql::idLinha()),
                                           {numero, l.record});
            if (ps.isEmpty())
                d.avisos->append(QStringLiteral("Linhas do Kit do Envelope nº ") + numero
                                 + QStringLiteral(" não encontradas"));
            for (const Parte& p : ps) {
                historico(p.produto, p.quant, tipo, p.custo, d, n);
                // A part's quantity is posted as stored, without multiplying by the row's quant,
                // and its output carries no value.
                ActualizaStock(p.quant, Currency(), Currency(), d.envarma, p.produto, SaidaMais, QString(), QString());
            }
            continue;
        }
        const bool geral = l.origem == QLatin1String("G");
        // The left join keeps a component that has no product record; its cost then comes back
        // null. Quantities are per unit: a quantref of 2 on a row of 3 writes history for 6.
        const QList<Parte> cs = partes(
            QStringLiteral("select c.produtoref, c.quantref, p.prec_medio, 0 from composicao c left join produto p "
                           "on p.Codigo = c.produtoref where c.produtobase = ? order by c.%1")
                .arg(Sql::idLinha()),
            {l.produto});
        for (const Parte& c : cs)
            historico(c.produto, c.quant * l.quant, tipo, c.custo, d, n);
        // The row's own history, at its stored pmc, is written just when no component stood in for
        // it; a general row without components writes none.
        if (cs.isEmpty() && !geral)
            historico(l.produto, l.quant, tipo, l.pmc, d, n);
        // The output is of the product itself even when its history went to components. Two units
        // at 15.00 leave with a value of 30.00.
        if (!geral)
            ActualizaStock(l.quant, l.punit * l.quant, Currency(), d.envarma, l.produto, SaidaMais, QString(), QString());
    }
}

void LancaMoldura(qint64 n, const DocumentoDestino& d)
{
    const QString tipo = QStringLiteral("M");
    struct LinhaMold {
        QString produto;
        double quant = 0;
        bool tipodiv = false;
        Currency pcusto, pvenda;
    };
    QList<LinhaMold> linhas;
    {
        QSqlQuery q = db().exec(
            QStringLiteral("select produto, quant, tipodiv, pcusto, pvenda from moldlin where numero = ? order by record"),
            {n});
        while (db().next(q))
            linhas.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toInt() != 0,
                           Currency::fromDb(q.value(3)), Currency::fromDb(q.value(4))});
    }
    // Checked before the header is touched, which is why an order without lines stays unmarked.
    if (linhas.isEmpty()) {
        d.avisos->append(QStringLiteral("Moldura nº: ") + QString::number(n) + QStringLiteral(" não encontrado."));
        return;
    }
    // An invalid result means no header row, which is a different case from a header whose
    // facturado is 0.
    const QVariant facturado = db().scalar(QStringLiteral("select facturado from molduras where numero = ?"), {n});
    if (!facturado.isValid()) {
        d.avisos->append(QStringLiteral("Moldura Inexistente"));
    } else {
        // sold already, by another station or by another line of this sale
        if (facturado.toInt() != 0)
            throw ServicoJaLancado{};
        db().exec(QStringLiteral("update molduras set facturado = -1, facttipo = ?, factnum = ?, datafact = ? "
                                 "where numero = ?"),
                  {d.tipo, d.numero, d.data, n});
    }
    for (const LinhaMold& l : linhas) {
        if (!l.tipodiv) {
            historico(l.produto, l.quant, tipo, l.pcusto, d, n);
            // Quantity 0 leaves a movement of value alone: two at 12.50 post 25.00.
            ActualizaStock(0, l.pvenda * l.quant, Currency(), d.moldarma, l.produto, SaidaMais, QString(), QString());
            continue;
        }
        // For a configuration line, l.produto holds the tabdiv key and not a product code.
        const QList<Parte> cs = partes(QStringLiteral("select produto, quant, pcusto, pvenda from tabdivlinmold "
                                                      "where tabdiv = ? order by %1")
                                           .arg(Sql::idLinha()),
                                       {l.produto});
        for (const Parte& c : cs) {
            historico(c.produto, c.quant * l.quant, tipo, c.custo, d, n);
            // The value is the component's sale price times the line's quantity; c.quant enters
            // the history only. desfazMoldura reverses this same product, so the two formulas must
            // change together.
            ActualizaStock(0, c.venda * l.quant, Currency(), d.moldarma, c.produto, SaidaMais, QString(), QString());
        }
    }
}
