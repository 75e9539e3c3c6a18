/*
 * Decides after a posting whether a transfer should be proposed and fills in the prompt for it.
 * PropoeTransferencia reads the product, leaves early unless its counter has reached the
 * threshold, adds the exits summed by SaidasProduto and hands the result to the registered prompt.
 * That prompt is the one piece of shared state, so registaTransferPrompt has to run before a
 * proposal can show anything.
 */
#include "stock/Transferencia.h"

#include "platform/Db.h"
#include "stock/Configura.h"

#include <QSqlQuery>

namespace {
std::shared_ptr<TransferPrompt>& prompt()
{
    static std::shared_ptr<TransferPrompt> p;
    return p;
}

// An amount as plain text with "." and no trailing zeros ("1.75", "3").
QString textoMontante(Currency c)
{
    // The loop relies on the decimal point to stop it: "10.0000" becomes "10." and then "10",
    // whereas a text without a point would lose its own zeros.
    QString t = c.toString(4);
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}
}

void registaTransferPrompt(std::shared_ptr<TransferPrompt> p) { prompt() = std::move(p); }

double SaidasProduto(const QString& produto, const QString& armazem)
{
    const QString a = armazem.trimmed();
    const QVariant v =
        a.isEmpty()
            ? db().scalar(QStringLiteral("select sum(qsa) from proacu where trim(produto) = ?"), {produto.trimmed()})
            : db().scalar(QStringLiteral("select sum(qsa) from proacu where trim(produto) = ? and trim(armazem) = ?"),
                          {produto.trimmed(), a});
    // The sum over no rows is null, which counts as 0 here.
    return v.isNull() ? 0.0 : v.toDouble();
}

void PropoeTransferencia(const QString& produto, double quant)
{
    QSqlQuery q = db().exec(
        QStringLiteral("select Codigo, NOME, prec_medio, Contador, UltTransf from produto where Codigo = ?"), {produto});
    if (!db().next(q))
        return;
    const QVariant contador = q.value(3);
    const double limiar = q.value(4).isNull() ? 0.0 : q.value(4).toDouble();
    if (contador.isNull() || contador.toDouble() < limiar)
        return;
    PropostaTransferencia p;
    p.ProdutoC = q.value(0).toString();
    p.ProdutoD = q.value(1).toString();
    p.MPMC = textoMontante(Currency::fromDb(q.value(2)));
    p.Quantidade = quant > 1 ? Currency::fromDouble(quant) : Currency::fromInt(1);
    // Lets go of the product query before the next select and before the prompt, which may stay
    // open for long.
    q = QSqlQuery();
    p.MSaidas = QString::number(SaidasProduto(produto, Configura::texto(QStringLiteral("envarma"))));
    if (const std::shared_ptr<TransferPrompt> mostra = prompt())
        mostra->mostra(p);
}
