/*
 * Checks and posts one stock line entered by hand. The refusal functions judge records that were
 * already looked up and touch no database themselves. LancaMovStock runs none of them, so the
 * caller has to apply them first. It takes the costs from CustosDaLinha, then writes the row, the
 * stock effect and the prices in one transaction, storing the discount, VAT and total amounts of
 * the LinhaStock as they stand.
 */
#include "movements/MovStock.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "products/Produto.h"
#include "stock/Custos.h"
#include "stock/Stock.h"

namespace Movimentos {

namespace {
const QString NA = QStringLiteral("NA");
}

QString RecusaProdutoStock(const std::optional<Produtos::Produto>& p)
{
    if (!p)
        return QStringLiteral("Produto Inexistente !");
    if (p->COMPOSTO)
        return QStringLiteral("Não Pode Mazer Movimentos Directos em Produtos Compostos !");
    return {};
}

RecusaStock RecusaTipoStock(const QString& codigo, const std::optional<TipoMovimento>& tipo)
{
    // The tests on the code itself come before the test on tipo, so a reserved code gets its own
    // refusal whether or not a type was found. "TF+" stops here, while "TR-" passes this prefix
    // test and stops at the next one, which sets erro.
    const QString prefixo = codigo.left(2);
    if (prefixo == QLatin1String("TP") || prefixo == QLatin1String("TK") || prefixo == QLatin1String("TF"))
        return {QStringLiteral("Este Tipo de Movimento está reservado à transferência Automática entre armazens ")};
    const QString t = codigo.trimmed();
    if (t == QLatin1String("R+") || t == QLatin1String("R-") || t == QLatin1String("TR+") || t == QLatin1String("TR-"))
        return {QStringLiteral("Não pode Utilizar este tipo de Movimento.!\nUtilize A+ ou A-"), true};
    if (!tipo)
        return {QStringLiteral("Tipo de Movimento Inexistente!"), false, true};
    if (tipo->modulo != QLatin1String("ST"))
        return {QStringLiteral("Este Tipo de Movimento Não Pertence a este Módulo")};
    // Both effect codes must be exactly "NA"; an empty one is refused too.
    if (tipo->afectaCli != NA || tipo->afectaFor != NA)
        return {QStringLiteral("Atenção! Este Tipo é de Afectação Multipla. Impossivel Lançar.\n"
                               "Só pode lançar Tipos de Movimento com afectação em Stocks")};
    return {};
}

// Looser than RecusaTipoStock: an "ST" type that also affects customers gives true here and is
// still refused there.
bool TipoDoModuloStock(const std::optional<TipoMovimento>& tipo)
{
    return tipo && tipo->modulo == QLatin1String("ST");
}

QString RecusaIvaCompra(const std::optional<CodigoIva>& iva)
{
    if (!iva)
        return QStringLiteral("Codigo de Iva Inexistente!");
    if (!iva->tipo.isNull() && iva->tipo.isValid() && iva->tipo.toString() != QLatin1String("C"))
        return QStringLiteral("Este Tipo de Iva não é de Compras. Impossivel Lançar com este Código");
    return {};
}

TotaisMov CalculaTotalMov(Currency quant, Currency ptabela, Currency descT, Currency ivat)
{
    return CalculaTotalDoc(ptabela * quant.toDouble(), descT, ivat);
}

CustosLinha CustosDaLinha(const LinhaStock& l)
{
    // Guards the division below. LancaMovStock calls this before it opens its transaction, so a
    // zero quantity stops the posting before anything is written.
    if (l.quant.isZero())
        throw Erro(ErrNo::DivisaoPorZero, descricaoErro(ErrNo::DivisaoPorZero));
    // Example: quantity 4, table price 10, discount 2 and average cost 8 give descUnit 0.5, pcusto
    // 9.5, novoPmc (8 + 9.5) / 2 = 8.75 and ivai 38.
    CustosLinha c;
    c.descUnit = Currency::fromDouble(l.descV.toDouble() / l.quant.toDouble());
    c.pcusto = l.ptabela - c.descUnit;
    // a product never bought takes the price of its first purchase
    c.novoPmc = l.pmc.isZero() ? c.pcusto : Currency::fromDouble((l.pmc + c.pcusto).toDouble() / 2.0);
    // Worked from the whole discount, not from pcusto, so the rounding of the unit discount is not
    // multiplied. With quantity 3, price 10 and discount 1, pcusto is 9.6667, which times 3 would
    // give 29.0001 instead of 29.
    c.ivai = l.ptabela * l.quant.toDouble() - l.descV;
    return c;
}

QString LancaMovStock(const LinhaStock& l)
{
    const CustosLinha c = CustosDaLinha(l);
    Transaction tr;
    // Only an unlocked number is taken from the line; otherwise l.numero is ignored, so callers
    // must show the returned number.
    const QString numero = l.numeroDesbloqueado ? l.numero : NumeroDocumento(l.tipo, QStringLiteral("movpro"));
    Escrita::insereLinha(db(), QStringLiteral("movpro"),
                         {{QStringLiteral("produto"), l.produto},
                          {QStringLiteral("nomep"), l.nomep},
                          {QStringLiteral("armazem"), l.armazem},
                          {QStringLiteral("data"), FormataDataBD(l.data)},
                          {QStringLiteral("tipo"), l.tipo},
                          {QStringLiteral("numero"), numero},
                          {QStringLiteral("numforn"), l.numFact},
                          {QStringLiteral("afecta"), l.afecta},
                          {QStringLiteral("fornecedor"), l.fornecedor},
                          {QStringLiteral("obs"), l.obs},
                          {QStringLiteral("pcusto"), c.pcusto.toDb()},
                          {QStringLiteral("ptabela"), l.ptabela.toDb()},
                          {QStringLiteral("quant"), l.quant.toDouble()},
                          {QStringLiteral("ivac"), l.ivac},
                          {QStringLiteral("ivat"), l.ivat.toDb()},
                          {QStringLiteral("ivai"), c.ivai.toDb()},
                          {QStringLiteral("ivav"), l.ivav.toDb()},
                          {QStringLiteral("totalcusto"), l.total.toDb()},
                          {QStringLiteral("totalnormal"), l.total.toDb()},
                          {QStringLiteral("desct"), l.descT.toDb()},
                          {QStringLiteral("descv"), l.descV.toDb()}});
    ActualizaStock(l.quant.toDouble(), Currency(), Currency(), l.armazem, l.produto, l.afecta, QString(), QString());
    // novoPmc reaches the product only through this branch; for other types it is worked out and
    // not stored.
    if (l.tipo.trimmed() == QLatin1String("CO"))
        GravaPrecos(l.produto, c.novoPmc, l.ptabela);
    // Applies to any type, not just "CO". A new price of zero skips the whole update, so the four
    // coefficients stay as they were even with actPrecos set.
    if (l.actPrecos && !l.pv1Novo.isZero())
        db().exec(QStringLiteral("update produto set COEFCompras1 = ?, COEFCompras2 = ?, COEFCompras3 = ?, "
                                 "COEFCompras4 = ?, pvenda1 = ? where Codigo = ?"),
                  {l.coef[0].toDb(), l.coef[1].toDb(), l.coef[2].toDb(), l.coef[3].toDb(), l.pv1Novo.toDb(),
                   l.produto});
    tr.commit();
    return numero;
}

}
