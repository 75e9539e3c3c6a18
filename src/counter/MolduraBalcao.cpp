/*
 * Finds frame orders ready for sale, refreshes their costs and hands a chosen one to the sale's
 * registers. The three lists share one select and one condition and differ in their filter and
 * order. TotalMoldura writes new costs to the database, while LeMoldura only reads the stored
 * total, so the refresh has to come first for the sale to carry the current cost. The card
 * discount is worked out apart from the hand-over, which stores the price and discount it is
 * given.
 */
#include "counter/MolduraBalcao.h"
#include "counter/LinhaProduto.h"

#include "common/Codigos.h"
#include "common/Mensagens.h"
#include "common/PadraoLike.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "products/Composicao.h"
#include "stock/Configura.h"

#include <QList>
#include <QSqlQuery>

namespace {

// An order whose `facturado` is null counts as not invoiced; LeMoldura applies the same two tests
// to a single order, so a change here belongs there too.
const QString Prontas = QStringLiteral("situacao = 'P' and coalesce(facturado, 0) = 0");

ConsultaMolduras consulta(const QString& onde, const QVariantList& binds, const QString& ordem)
{
    return {QStringLiteral("select numero, nomecli, tipotrabalho, total from molduras where ") + onde, binds,
            QStringLiteral("order by ") + ordem};
}

}

ConsultaMolduras MoldurasProntas() { return consulta(Prontas, {}, QStringLiteral("numero")); }

ConsultaMolduras MoldurasPorData() { return consulta(Prontas, {}, QStringLiteral("data, numero")); }

// The name "ana" searches for "ana%", or "%ana%" when it may stand anywhere; a blank name filters
// by the wildcard alone. The pattern is the only bind, as the shared condition has no
// placeholders.
ConsultaMolduras MoldurasPorNome(const QString& nome, bool qualquerParte)
{
    const QString padrao =
        (qualquerParte ? QStringLiteral("%") : QString()) + EscapaLike(nome.trimmed()) + QLatin1Char('%');
    return consulta(Sql::semelhante(QStringLiteral("nomecli")) + QStringLiteral(" and ") + Prontas, {padrao},
                    Sql::ordemAlfabetica(QStringLiteral("nomecli")) + QStringLiteral(", numero"));
}

// Each line's cost is worked out again and written only when it differs. The order's total is the
// sum of cost times quantity over all lines, changed or not: costs 4 and 10 with quantities 2 and
// 1 give 18. When no line changed, the stored total is left alone.
bool TotalMoldura(qint64 numero)
{
    struct Linha {
        qint64 record = 0;
        QString produto;
        double quant = 0;
        bool tipodiv = false;
        Currency pcusto;
    };
    Db& d = db();
    QList<Linha> linhas;
    {
        // The lines are copied to a list in a scope of their own, so this query is gone before the
        // loop reads costs and updates the same table.
        QSqlQuery q = d.exec(QStringLiteral("select record, produto, quant, tipodiv, pcusto from moldlin "
                                            "where numero = ? order by record"),
                             {numero});
        while (d.next(q))
            linhas.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toDouble(),
                           q.value(3).toInt() != 0, Currency::fromDb(q.value(4))});
    }
    if (linhas.isEmpty()) {
        MsgBox(QStringLiteral("Não encontro a Moldura Nº") + QString::number(numero));
        return false;
    }
    Currency soma;
    bool mudou = false;
    for (const Linha& l : linhas) {
        Currency custo;
        if (!l.tipodiv) {
            custo = Currency::fromDb(
                d.scalar(QStringLiteral("select prec_medio from produto where Codigo = ?"), {l.produto}));
        } else {
            // For such a line `produto` holds the key of a division table, whose rows' costs times
            // quantities are summed; without rows the cost is 0.
            QSqlQuery q = d.exec(QStringLiteral("select quant, pcusto from tabdivlinmold where tabdiv = ?"), {l.produto});
            while (d.next(q))
                custo += Currency::fromDb(q.value(1)) * q.value(0).toDouble();
        }
        if (custo != l.pcusto) {
            d.exec(QStringLiteral("update moldlin set pcusto = ? where record = ?"), {custo.toDb(), l.record});
            mudou = true;
        }
        soma += custo * l.quant;
    }
    if (mudou)
        d.exec(QStringLiteral("update molduras set totalcusto = ? where numero = ?"), {soma.toDb(), numero});
    return true;
}

std::optional<MolduraBalcao> LeMoldura(qint64 numero)
{
    QSqlQuery q = db().exec(QStringLiteral("select cliente, data, total, totalcusto, situacao, coalesce(facturado, 0) "
                                           "from molduras where numero = ?"),
                            {numero});
    if (!db().next(q))
        return std::nullopt;
    MolduraBalcao m;
    m.numero = numero;
    m.cliente = q.value(0).toString();
    m.data = q.value(1).toDate();
    m.total = Currency::fromDb(q.value(2));
    m.totalcusto = Currency::fromDb(q.value(3));
    m.disponivel = q.value(4).toString() == QLatin1String("P") && q.value(5).toInt() == 0;
    return m;
}

bool MolduraNaVenda(const EstadoVenda& v, qint64 numero)
{
    // Compared as numbers, so the way a line's number is written does not matter.
    for (const LinhaVenda& l : v.ListView1)
        if (l.OR.trimmed() == QLatin1String("M") && Produtos::ValQuantidade(l.Num) == double(numero))
            return true;
    return false;
}

// With a total of 200, a card percentage of 5 and `descontocartao` of 3, no promotion gives 8 and
// an amount of 16, while a promotion of 10 gives 10 and 20. A promotion of 0 or less keeps the
// discount passed in.
CartaoMoldura DescontoCartaoMoldura(Currency total, Currency desconto, const QDate& data, Currency percCartao)
{
    const std::optional<Currency> p = DescontoPromocao(Configura::texto(QStringLiteral("pmoldura")), data);
    Currency d = desconto;
    if (!p)
        d = Configura::moeda(QStringLiteral("descontocartao")) + percCartao;
    else if (*p > Currency())
        d = *p;
    return {d, percentagem(total, d)};
}

void EntregaMoldura(EstadoVenda& v, const MolduraBalcao& m, Currency preco, Currency desconto, const QString& util1,
                    const QString& util2)
{
    v.PVenda = preco;
    v.PCusto = m.totalcusto;
    v.NumMold = QString::number(m.numero);
    v.Desconto = desconto;
    v.Util1 = util1;
    v.Util2 = util2;
    // The order is sold whole, so its price and total cost stand as those of one unit.
    v.Quantidade = 1;
}
