/*
 * Turns a frame order's stored lines into stock movements, and supplies the order numbers,
 * situation names and configuration values used around them. Posting runs in one direction: the
 * lines are read from `moldlin`, each configuration line is expanded through the products in
 * `tabdivlinmold`, SaidasLinhas works out the quantities without touching the database, and
 * LancaSaidasMoldura hands each one to the stock. Amounts are computed on whole numbers and
 * rounded half to even. Choosing a free number and posting outputs both demand a transaction
 * already opened by the caller.
 */
#include "frames/Molduras.h"

#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/Configura.h"
#include "stock/Stock.h"

#include <cmath>

namespace Molduras {

namespace {
// Sums of products of a six-place quantity and a four-place amount go beyond
// 64 bits before they are rounded back.
__extension__ typedef __int128 Largo;

// Division rounded to the nearest whole number, a half going to the even one.
Largo divideParaPar(Largo n, Largo d)
{
    // Needs d above 0. C++ division cuts towards zero, so a negative remainder is moved into
    // 0..d-1 and q lowered to the floor before the half is tested. For -25 / 10, q = -2 and r = -5
    // become -3 and 5; that is an exact half with q odd, so the result is -2.
    Largo q = n / d;
    Largo r = n % d;
    if (r < 0) {
        r += d;
        --q;
    }
    if (2 * r > d || (2 * r == d && (q % 2 != 0)))
        ++q;
    return q;
}

// A quantity as a count of millionths: an exact decimal of six places.
Largo milionesimas(double quant) { return static_cast<Largo>(std::llround(quant * 1e6)); }

// total (ten-thousandths) + quant x preco, held to four places.
Currency somaParcela(Currency total, double quant, Currency preco)
{
    // Both terms are brought to the same scale, 10^-10, before adding, so only the final division
    // rounds. Total 1.0000, quantity 0.333333 and price 0.5000 give 10000 x 1000000 + 333333 x
    // 5000 = 11666665000, which divides to 11667, that is 1.1667.
    const Largo exacto = static_cast<Largo>(total.raw()) * 1000000 + milionesimas(quant) * preco.raw();
    return Currency::fromRaw(static_cast<int64_t>(divideParaPar(exacto, 1000000)));
}

// 1 + agravapmold/100 held to four places, a half to even.
double factorComprimento(double agravapmold)
{
    // the percentage as an exact decimal of four places, then the factor in millionths
    const Largo milionesimo = 1000000 + Currency::fromDouble(agravapmold).raw();
    // A percentage of 12.345 has raw 123450, so the factor is 1123450 millionths; dividing by 100
    // leaves exactly 11234.5, which goes to the even 11234 and gives 1.1234.
    return double(static_cast<int64_t>(divideParaPar(milionesimo, 100))) / 10000.0;
}
}

qint64 ProxNumMold()
{
    // max() over an empty table still answers one row, holding null, hence the test. Gaps below
    // the highest number are not filled.
    const QVariant v = db().scalar(QStringLiteral("select max(numero) from molduras"));
    return v.isNull() ? 1 : v.toLongLong() + 1;
}

qint64 NumeroLivreMold(qint64 numero)
{
    db().exigeTransacao(QStringLiteral("O número da moldura"));
    // The replacement number is tested again before it is accepted. If 12 is taken and the highest
    // is 40, the loop tries 41 and stops there once no order holds it.
    while (db().scalar(QStringLiteral("select count(*) from molduras where numero = ?"), {numero}).toInt() > 0)
        numero = ProxNumMold();
    return numero;
}

const QList<Situacao>& situacoes()
{
    static const QList<Situacao> todas = {
        {QStringLiteral("N"), QStringLiteral("Não Efectuado"), QStringLiteral("Não Efectuadas")},
        {QStringLiteral("A"), QStringLiteral("Aguarda Material"), QStringLiteral("Aguarda Material")},
        {QStringLiteral("P"), QStringLiteral("Pronto"), QStringLiteral("Serviços Prontos")},
        {QStringLiteral("F"), QStringLiteral("Fabrico"), QStringLiteral("Molduras Fabricadas")},
    };
    return todas;
}

QString NomeSituacao(const QString& situacao, bool facturado)
{
    // Invoicing is not one of the codes in situacoes(), so it has to be tested before the lookup.
    if (facturado)
        return QStringLiteral("Facturada");
    for (const Situacao& s : situacoes())
        if (s.codigo == situacao)
            return s.nome;
    return {};
}

QString TipoCalcProduto(bool calcarea, bool calccomp, bool calcuni)
{
    if (calcarea)
        return QStringLiteral("A");
    if (calccomp)
        return QStringLiteral("C");
    if (calcuni)
        return QStringLiteral("U");
    return QStringLiteral("X");
}

QList<Componente> ComponentesConfiguracao(const QString& codigo)
{
    // The column positions read below follow the select list; `tabdiv` is selected only so the
    // exact code can be compared in the loop.
    QList<Componente> out;
    QSqlQuery q = db().exec(QStringLiteral("select produto, descricao, quant, pcusto, pvenda, tabdiv from tabdivlinmold "
                                           "where tabdiv = ? order by %1")
                                .arg(Sql::idLinha()),
                            {codigo});
    while (db().next(q)) {
        // the code is compared without regard to case; a configuration is its exact code
        if (q.value(5).toString() != codigo)
            continue;
        Componente c;
        c.produto = q.value(0).toString();
        c.descricao = q.value(1).toString();
        c.quant = q.value(2).toDouble();
        c.pcusto = Currency::fromDb(q.value(3));
        c.pvenda = Currency::fromDb(q.value(4));
        out.append(c);
    }
    return out;
}

std::pair<Currency, Currency> ValorComponentes(const QList<Componente>& componentes)
{
    // Each addition rounds, so the result can differ from rounding the exact sum once: two
    // products of quantity 0.5 at 0.0001 give 0, as each half goes to the even 0, while the exact
    // sum is 0.0001.
    Currency venda, custo;
    for (const Componente& c : componentes) {
        venda = somaParcela(venda, c.quant, c.pvenda);
        custo = somaParcela(custo, c.quant, c.pcusto);
    }
    return {venda, custo};
}

std::pair<Currency, Currency> ValorConfiguracao(const QString& codigo)
{
    return ValorComponentes(ComponentesConfiguracao(codigo));
}

QList<Saida> SaidasLinhas(const QList<LinhaMold>& linhas, double agravapmold,
                          const QMap<QString, QList<Componente>>& componentes)
{
    QList<Saida> out;
    const auto junta = [&out](const QString& produto, double quant) {
        if (quant != 0)
            out.append({produto, quant});
    };
    for (const LinhaMold& l : linhas) {
        if (l.quant == 0)
            continue;
        // Tested before `tipocalc`, which therefore has no say on a configuration line. A
        // configuration absent from the map yields an empty list and so no output. A line of
        // quantity 2 whose product has quantity 0.5 takes out 1.
        if (l.tipodiv) {
            for (const Componente& c : componentes.value(l.produto))
                junta(c.produto, c.quant * l.quant);
        } else if (l.tipocalc == QLatin1String("A") || l.tipocalc == QLatin1String("U")) {
            junta(l.produto, l.quant);
        } else if (l.tipocalc == QLatin1String("C")) {
            // Only length-priced lines carry the surcharge: quantity 3 with `agravapmold` 10
            // leaves stock as 3 x 1.1 = 3.3.
            junta(l.produto, l.quant * factorComprimento(agravapmold));
        }
    }
    return out;
}

QList<LinhaMold> LinhasMoldura(qint64 numero)
{
    QList<LinhaMold> out;
    QSqlQuery q = db().exec(QStringLiteral("select produto, quant, tipocalc, tipodiv from moldlin where numero = ? "
                                           "order by record"),
                            {numero});
    while (db().next(q)) {
        LinhaMold l;
        l.produto = q.value(0).toString();
        l.quant = q.value(1).toDouble();
        l.tipocalc = q.value(2).toString();
        l.tipodiv = q.value(3).toInt() != 0;
        out.append(l);
    }
    return out;
}

void LancaSaidasMoldura(qint64 numero, bool inverso)
{
    db().exigeTransacao(QStringLiteral("As saídas de stock da moldura"));
    // The quantities come from the stored lines, not from the caller, so new ones must be written
    // before the outputs are posted, and a reversal must run while the old ones are still there.
    const QList<LinhaMold> linhas = LinhasMoldura(numero);
    QMap<QString, QList<Componente>> componentes;
    // Each configuration is read once, however many lines name it.
    for (const LinhaMold& l : linhas)
        if (l.tipodiv && !componentes.contains(l.produto))
            componentes.insert(l.produto, ComponentesConfiguracao(l.produto));
    const QString armazem = Configura::texto(QStringLiteral("moldarma"));
    const double agrava = Configura::numero(QStringLiteral("agravapmold"));
    for (const Saida& s : SaidasLinhas(linhas, agrava, componentes))
        ActualizaStock(s.quant, Currency(), Currency(), armazem, s.produto, QStringLiteral("S+"),
                       inverso ? QStringLiteral("S") : QString(), QString());
}

}
