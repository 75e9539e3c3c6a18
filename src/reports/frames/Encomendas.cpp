#include "reports/frames/Encomendas.h"

#include "common/Arredondamento.h"
#include "platform/Db.h"
#include "platform/DinheiroSql.h"
#include "platform/Settings.h"
#include "stock/Stock.h"

#include <QSqlQuery>

namespace RelMolduras {

QStringList familiasEscolhidas(const QStringList& textos)
{
    QStringList out;
    for (const QString& t : textos)
        if (!t.trimmed().isEmpty())
            out << t.trimmed();
    return out;
}

CriterioFamilias criterioFamilias(const QStringList& familias, const QString& campo)
{
    CriterioFamilias c;
    if (familias.isEmpty())
        return c;
    QStringList marcas;
    for (const QString& f : familias) {
        marcas << QStringLiteral("?");
        c.binds << f;
    }
    c.sql = campo + QStringLiteral(" in (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')');
    return c;
}

QString textoSemFamilia() { return QStringLiteral("Tem que selecionar pelo menos uma família!"); }

namespace {
// The period condition of the purchases on `movpro`: an empty start sets no
// lower bound (the caller has already left out an empty end).
QString periodoCompras(const QString& dataIni, QVariantList& binds)
{
    if (dataIni.isEmpty())
        return QStringLiteral(" and data <= ?");
    binds.insert(binds.size() - 1, dataIni);
    return QStringLiteral(" and data >= ? and data <= ?");
}
}

Currency stkMinimoDeCompras(double compras, Currency perc)
{
    const Currency produto = Currency::fromDouble(compras * perc.toDouble());
    return Arredonda(Currency::fromDouble(produto.toDouble() / 100.0), 2);
}

Currency StkMinCompras(const QString& produto, Currency perc, const QString& tipo, const QString& dataIni,
                       const QString& dataFim)
{
    // no line is dated on or before an empty day
    if (dataFim.isEmpty())
        return {};
    QVariantList binds{produto, tipo, dataFim};
    const QString periodo = periodoCompras(dataIni, binds);
    const QVariant soma = db().scalar(
        QStringLiteral("select sum(quant) from movpro where produto = ? and tipo = ?") + periodo, binds);
    return stkMinimoDeCompras(soma.isNull() ? 0.0 : soma.toDouble(), perc);
}

namespace {
const Currency Um = Currency::fromInt(1);

// The shortfall raised to a whole number and then to a multiple of the
// minimum order; a minimum of 0 or less only raises it to a whole number.
Currency multiploDoMinimo(Currency falta, Currency minimo)
{
    Currency passo = minimo > Currency() ? minimo : Um;
    return MultiploSeguinte(falta, passo);
}
}

Currency PropostaEncomenda(Currency necessidade, Currency disponivel, Currency minimo)
{
    if (disponivel >= necessidade)
        return {};
    const Currency falta = necessidade - disponivel;
    if (falta <= minimo)
        return minimo;
    return multiploDoMinimo(falta, minimo);
}

Currency RecalcEncomenda(const LinhaRecalculo& l)
{
    const Currency necessidade = l.stockMinimo + Currency::fromDouble(l.quantidade.toDouble() * l.metros.toDouble());
    const Currency disponivel = l.encAnterior + l.existencia;
    if (necessidade < disponivel)
        return {};
    const Currency falta = necessidade - disponivel;
    if (falta < l.encomendaMinima)
        return l.encomendaMinima;
    return multiploDoMinimo(falta, l.encomendaMinima);
}

QMap<QString, Currency> ProcessaEncomendas(const ParametrosEncomenda& p, QList<PropostaProduto>* produtos)
{
    const CriterioFamilias criterio = criterioFamilias(p.familias, QStringLiteral("p.FAMILIA"));

    Transaction t;
    // The figures of every product of the families that has a family record
    // come from grouped reads (the purchases of the period, the stock in
    // every warehouse, the pending orders) and are computed and stored by the
    // engine in one statement, with the program's own roundings, in amounts
    // of ten-thousandths. The grouped reads take every product: only those of
    // the families are joined, and a test of the family on every line read
    // would cost more than the grouping it saves.
    const DinheiroSql d(db());
    QVariantList binds;
    QString compras = QStringLiteral("select null as produto, 0 as soma where 1 = 0");
    if (!p.dataFim.isEmpty()) {
        QVariantList b{p.tipo, p.dataFim};
        const QString periodo = periodoCompras(p.dataIni, b);
        compras = QStringLiteral("select produto, sum(quant) as soma from movpro where tipo = ?") + periodo
                  + QStringLiteral(" group by produto");
        binds << b;
    }
    QVariantList bindsStock;
    const QString stock = StockProdutos(QString(), bindsStock);
    binds << bindsStock;
    const QString pendentes =
        QStringLiteral("select l.produto, count(distinct l.numero) as conta from moldlin l "
                       "join molduras m on m.numero = l.numero "
                       "where m.data <= ? and coalesce(m.facturado, 0) = 0 and coalesce(m.situacao, '') not in ('F', 'P') "
                       "group by l.produto");
    binds << p.ateData;
    binds << criterio.binds;

    // The figures read, each stored amount converted once to
    // ten-thousandths (kind "F": the family's; any other: the product's).
    const QString kindF = d.exacto(QStringLiteral("f.TipoEncomenda")) + QStringLiteral(" = 'F'");
    const QString existencia = QStringLiteral("coalesce(s.stock, 0.0)");
    const QString lidos =
        QStringLiteral("select p.Codigo as codigo, case when %1 then 1 else 0 end as kf, "
                       "coalesce(c.soma, 0) as soma, %2 as perc, %3 as maximo, "
                       "case when %1 then %4 else %5 end as encmin, case when %1 then %6 else 0 end as metros, "
                       "case when %1 then 0 else %7 end as stkproduto, %8 as existencia, %9 as conta from produto p "
                       "join fam_produto f on f.COD_FAM = p.FAMILIA "
                       "left join (%10) c on c.produto = p.Codigo "
                       "left join (%11) s on s.produto = p.Codigo "
                       "left join (%12) o on o.produto = p.Codigo where ")
            .arg(kindF, d.doGuardado(QStringLiteral("f.perc")), d.doGuardado(QStringLiteral("f.MaxStkMin")),
                 d.doGuardado(QStringLiteral("f.EncMin")), d.doGuardado(QStringLiteral("p.enc_minima")),
                 d.doGuardado(QStringLiteral("f.NumMetros")), d.doGuardado(QStringLiteral("p.stkminimo")), existencia,
                 p.stockZero ? QStringLiteral("case when %1 <= 0 then 0 else coalesce(o.conta, 0) end").arg(existencia)
                             : QStringLiteral("coalesce(o.conta, 0)"))
            .arg(compras, stock, pendentes)
        + criterio.sql;
    // The stock minimum of a family of kind "F": the purchases times the
    // percentage to money, divided by 100 in floating point and back to
    // money, to two places; capped by the family's maximum. The stock on
    // hand as money. Each conversion is a step of its own, reading the one
    // before as a field: on the server a conversion is written out in the
    // statement with its operand several times over, and one nested in
    // another multiplies their texts (the statement was 850 KB, most of
    // the proposal's time its parsing and planning).
    const QString vezesPerc = QStringLiteral("select a.*, %1 as vezesperc from lidos a")
                                  .arg(d.deNumero(QStringLiteral("%1 * %2").arg(d.numero(QStringLiteral("a.soma")),
                                                                               d.valor(QStringLiteral("a.perc")))));
    const QString centesimos = QStringLiteral("select a.*, %1 as centesimos from vezesperc a")
                                   .arg(d.deNumero(QStringLiteral("%1 / 100").arg(d.valor(QStringLiteral("a.vezesperc")))));
    const QString figuras =
        QStringLiteral("select a.codigo, case when a.kf = 1 then %1 else a.stkproduto end as stkmin, a.encmin, "
                       "a.metros, a.existencia, a.conta, %2 as disponivel from centesimos a")
            .arg(d.menor(d.arredonda(QStringLiteral("a.centesimos"), 2), QStringLiteral("a.maximo")),
                 d.deNumero(QStringLiteral("a.existencia")));
    // The need against the stock on hand: nothing when it is covered; the
    // minimum order when the shortfall is not above it; else the shortfall up
    // to a whole number and to a multiple of the minimum order (of 1 when the
    // minimum is not above 0).
    const QString falta = QStringLiteral("(h.stkmin + h.metros * h.conta - h.disponivel)");
    const QString passo = QStringLiteral("(case when h.encmin > 0 then %1 else 1 end)")
                              .arg(d.unidadesAcima(QStringLiteral("h.encmin")));
    const QString proposta = QStringLiteral("case when %1 <= 0 then 0 when %1 <= h.encmin then h.encmin "
                                            "else (%2 + %3 - 1) / %3 * %3 * %4 end")
                                 .arg(falta, d.unidadesAcima(falta), passo)
                                 .arg(Currency::Scale);

    // every product leaves the previous proposal; those of the families
    // enter this one. Each step is worked out once a product, from the
    // rows of the step before.
    db().exec(QStringLiteral("update produto set ENCActivo = 0"));
    db().exec(QStringLiteral("with lidos as materialized (%1), vezesperc as materialized (%2), "
                             "centesimos as materialized (%3), figuras as materialized (%4) "
                             "update produto set ENCActivo = 1, EncStockMinimo = %5, EncExistencia = h.existencia, "
                             "EncEncAnterior = 0, EncEncomendaMinima = %6, EncQuantidade = h.conta, "
                             "EncEncomenda = %7 from figuras h where produto.Codigo = h.codigo")
                  .arg(lidos, vezesPerc, centesimos, figuras, d.valor(QStringLiteral("h.stkmin")),
                       d.valor(QStringLiteral("h.encmin")), d.valor(proposta)),
              binds);

    // the metres of each family code of the products processed (the
    // family's for kind "F", 0 for the others)
    QMap<QString, Currency> metrosFamilia;
    QSqlQuery q = db().exec(QStringLiteral("select distinct %1, %2, f.NumMetros from produto p "
                                           "join fam_produto f on f.COD_FAM = p.FAMILIA where ")
                                    .arg(d.exacto(QStringLiteral("p.FAMILIA")), d.exacto(QStringLiteral("f.TipoEncomenda")))
                                + criterio.sql,
                            criterio.binds);
    while (db().next(q))
        metrosFamilia[q.value(0).toString()] =
            q.value(1).toString() == QLatin1String("F") ? Currency::fromDb(q.value(2)) : Currency();
    q = QSqlQuery();

    if (produtos) {
        produtos->clear();
        // a block of rows at a time: the proposal's lines are all the memory it holds
        Leitor r(db(), QStringLiteral("select Codigo, FAMILIA, EncStockMinimo, EncExistencia, "
                                      "EncEncomendaMinima, EncQuantidade, EncEncomenda from produto p where ")
                           + criterio.sql + QStringLiteral(" and ENCActivo = 1 order by Codigo"),
                 criterio.binds, Leitor::Entrega::EmBlocos);
        while (r.next()) {
            PropostaProduto x;
            x.codigo = r.texto(0);
            x.familia = r.texto(1);
            x.stockMinimo = Currency::fromDb(r.valor(2));
            x.existencia = r.real(3);
            x.encomendaMinima = Currency::fromDb(r.valor(4));
            x.quantidade = r.valor(5).toInt();
            x.encomenda = Currency::fromDb(r.valor(6));
            *produtos << x;
        }
    }
    t.commit();
    return metrosFamilia;
}

namespace {
const QString CamposProposta = QStringLiteral(
    "select Familia, Codigo, NOME, EncStockMinimo, EncQuantidade, EncEncAnterior, EncExistencia, EncEncomenda, "
    "RefFornecedor, EncEncomendaMinima from produto where ");
const QString OrdemProposta = QStringLiteral("order by Familia, Codigo");
}

ConsultaProdutos consultaProposta(const QStringList& familias)
{
    const CriterioFamilias c = criterioFamilias(familias);
    return {CamposProposta + c.sql + QStringLiteral(" and ENCActivo = 1"), c.binds, OrdemProposta};
}

ConsultaProdutos consultaListagemProposta(const QStringList& familias, bool soPositivos)
{
    const CriterioFamilias c = criterioFamilias(familias);
    return {CamposProposta + c.sql + QStringLiteral(" and ENCActivo = 1")
                + (soPositivos ? QStringLiteral(" and EncEncomenda > 0") : QString()),
            c.binds, OrdemProposta};
}

void GravaLinhaProposta(const QString& codigo, const FigurasProposta& f)
{
    Transaction t;
    db().exec(QStringLiteral("update produto set EncStockMinimo = ?, EncQuantidade = ?, EncEncAnterior = ?, "
                             "EncExistencia = ?, EncEncomenda = ? where Codigo = ?"),
              {f.stockMinimo.toDb(), f.quantidade.toDb(), f.encAnterior.toDb(), f.existencia.toDb(),
               f.encomenda.toDb(), codigo});
    t.commit();
}

namespace {
const QString Seccao = QStringLiteral("WLisEncBag");

QString le(const QString& chave) { return GetSetting(QLatin1String(AppNomeDefinicoes), Seccao, chave); }

Currency numero(const QString& chave)
{
    Currency c;
    return Currency::parse(le(chave).trimmed(), &c) ? c : Currency();
}
}

QString textoNumero(Currency c)
{
    QString t = c.toString(4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    return t;
}

DefinicoesEncomenda LeDefinicoesEncomenda()
{
    DefinicoesEncomenda d;
    d.dataCompraIni = le(QStringLiteral("edatDataCompraIni"));
    d.dataCompraFim = le(QStringLiteral("edatDataCompraFim"));
    d.tipo = le(QStringLiteral("Tipo"));
    d.percCompras = numero(QStringLiteral("evalPercCompras"));
    d.metros = numero(QStringLiteral("evalMetros"));
    return d;
}

bool GravaDefinicoesEncomenda(const DefinicoesEncomenda& d)
{
    const QString app = QLatin1String(AppNomeDefinicoes);
    return SaveSetting(app, Seccao, QStringLiteral("edatDataCompraIni"), d.dataCompraIni)
           && SaveSetting(app, Seccao, QStringLiteral("edatDataCompraFim"), d.dataCompraFim)
           && SaveSetting(app, Seccao, QStringLiteral("Tipo"), d.tipo)
           && SaveSetting(app, Seccao, QStringLiteral("evalPercCompras"), textoNumero(d.percCompras))
           && SaveSetting(app, Seccao, QStringLiteral("evalMetros"), textoNumero(d.metros));
}

}
