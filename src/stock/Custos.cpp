#include "stock/Custos.h"

#include "common/Arredondamento.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "stock/Configura.h"

#include <cmath>
#include <limits>
#include <optional>

namespace {
__extension__ typedef __int128 Int128;

// num / den rounded to the nearest whole number, a tie going to the even
// neighbour, the way the money type rounds (den > 0).
int64_t divideAoPar(Int128 num, int64_t den)
{
    const bool neg = num < 0;
    const Int128 a = neg ? -num : num;
    Int128 q = a / den;
    const Int128 r = a % den;
    if (r * 2 > den || (r * 2 == den && (q % 2) != 0))
        ++q;
    return static_cast<int64_t>(neg ? -q : q);
}

// A field of a row read as money; a missing field or an empty value is 0.
Currency valorDe(const QSqlRecord& r, const char* nome)
{
    const int i = r.indexOf(QLatin1String(nome));
    return i < 0 ? Currency() : Currency::fromDb(r.value(i));
}
}

Currency CustoComposto(const QString& produto, const AvisoCusto& aviso)
{
    struct Componente {
        QString codigo;
        double quant;
        bool existe;
        Currency custo;
    };
    // Read the composition whole before any notice is shown: no statement
    // stays open while the clerk reads a message.
    QList<Componente> componentes;
    {
        QSqlQuery q = db().exec(QStringLiteral("select c.produtoref, c.quantref, p.Codigo, p.prec_medio "
                                               "from composicao c left join produto p on p.Codigo = c.produtoref "
                                               "where c.produtobase = ?"),
                                {produto});
        while (db().next(q))
            componentes.append({q.value(0).toString(), q.value(1).toDouble(), !q.value(2).isNull(),
                                Currency::fromDb(q.value(3))});
    }
    if (componentes.isEmpty())
        return Currency::fromDb(
            db().scalar(QStringLiteral("select prec_medio from produto where Codigo = ?"), {produto}));

    Currency total;
    for (const Componente& c : componentes) {
        if (!c.existe) {
            const QString texto = QStringLiteral("Produto (") + c.codigo
                                  + QStringLiteral(") referênciado na composição do Produto Mãe (") + produto
                                  + QStringLiteral(") não existe em Ficheiro");
            if (aviso)
                aviso(texto);
            else
                MsgBox(texto);
            continue;
        }
        total += c.custo * c.quant;
    }
    return total;
}

void GravaPrecos(const QString& codigo, Currency precMedio, Currency ptab)
{
    // One statement: every right-hand side sees the row as it was, so
    // `ultprectab` takes the table price from before this update. Called
    // alone, it takes the station's turn like any other posting.
    std::optional<Transaction> propria;
    if (db().transactionDepth() == 0)
        propria.emplace();
    db().exec(QStringLiteral("update produto set prec_medio = ?, ultprectab = PTab, PTab = ? where Codigo = ?"),
              {precMedio.toDb(), ptab.toDb(), codigo});
    if (propria)
        propria->commit();
}

Currency ArredondaMeio(Currency valor)
{
    constexpr int64_t meio = Currency::Scale / 2;
    const int64_t r = valor.raw();
    // Division truncates toward zero, which for a negative value is already
    // the next half unit up.
    int64_t q = r / meio;
    if (r > 0 && q * meio != r)
        ++q;
    return Currency::fromRaw(q * meio);
}

Currency DescontoMaximo(const QSqlRecord& produto, const QSqlRecord& configura)
{
    const Currency ptab = valorDe(produto, "PTab");
    const Currency venda = valorDe(produto, "pvenda1");
    const Currency coef1 = valorDe(produto, "COEFCompras1");
    const Currency coef2 = valorDe(produto, "COEFCompras2");
    const Currency coef3 = valorDe(produto, "COEFCompras3");

    // Coefficients as money: c1 = (100 - k1) / 100 (1 without a discount),
    // c2 = 1 + k2 / 100, c3 = 1 + k3 / 100.
    const Currency um = Currency::fromInt(1);
    const Currency c1 = coef1.isZero() ? um : Currency::fromRaw(divideAoPar(Currency::fromInt(100).raw() - coef1.raw(), 100));
    const Currency c2 = um + Currency::fromRaw(divideAoPar(coef2.raw(), 100));
    const Currency c3 = um + Currency::fromRaw(divideAoPar(coef3.raw(), 100));
    const Currency custo = vezes(vezes(vezes(ptab, c1), c3), c2);

    // Without a sale price the percentage cannot be computed and stays 0.
    // A percentage beyond the range of money cannot be held either: it too
    // stays 0 rather than wrapping round to a negative discount.
    Currency a;
    if (!venda.isZero()) {
        const double x = custo.toDouble() / venda.toDouble() - 1.0;
        const double pct = (x < 0 ? -x : x) * 100.0;
        constexpr double maximo = double(std::numeric_limits<int64_t>::max() / Currency::Scale);
        if (std::isfinite(pct) && pct < maximo)
            a = Currency::fromDouble(pct);
    }
    const Currency d = ArredondaModo(a, 0, 1);
    const Currency limite = valorDe(configura, "p_descmax");
    return d > limite ? limite : d;
}

Currency DescontoMaximo(const QString& produto)
{
    QSqlRecord p;
    QSqlQuery q = db().exec(QStringLiteral("select * from produto where Codigo = ?"), {produto});
    if (db().next(q))
        p = q.record();
    return DescontoMaximo(p, Configura::registo());
}
