#include "reports/frames/Encomendas.h"

#include "common/Arredondamento.h"
#include "platform/Db.h"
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
    const CriterioFamilias dosProdutos = criterioFamilias(p.familias, QStringLiteral("FAMILIA"));
    const QString daFamilia = QStringLiteral(" and produto in (select Codigo from produto where ") + dosProdutos.sql
                              + QLatin1Char(')');

    // One read of every figure: the purchases of the period, the stock in
    // every warehouse and the pending orders of each product of the families
    // that has a family record.
    QVariantList binds;
    QString compras = QStringLiteral("select null as produto, 0 as soma where 1 = 0");
    if (!p.dataFim.isEmpty()) {
        QVariantList b{p.tipo, p.dataFim};
        const QString periodo = periodoCompras(p.dataIni, b);
        compras = QStringLiteral("select produto, sum(quant) as soma from movpro where tipo = ?") + periodo + daFamilia
                  + QStringLiteral(" group by produto");
        binds << b << dosProdutos.binds;
    }
    QVariantList bindsStock;
    const QString stock = StockProdutos(QString(), bindsStock);
    binds << bindsStock;
    const QString pendentes =
        QStringLiteral("select l.produto, count(distinct l.numero) as conta from moldlin l "
                       "join molduras m on m.numero = l.numero "
                       "where m.data <= ? and coalesce(m.facturado, 0) = 0 and coalesce(m.situacao, '') not in ('F', 'P')")
        + QStringLiteral(" and l.produto in (select Codigo from produto where ") + dosProdutos.sql
        + QStringLiteral(") group by l.produto");
    binds << p.ateData << dosProdutos.binds;
    binds << criterio.binds;
    const QString sql =
        QStringLiteral("select p.Codigo, p.FAMILIA, p.stkminimo, p.enc_minima, f.TipoEncomenda, f.NumMetros, f.perc, "
                       "f.EncMin, f.MaxStkMin, c.soma, s.stock, o.conta from produto p "
                       "join fam_produto f on f.COD_FAM = p.FAMILIA "
                       "left join (%1) c on c.produto = p.Codigo "
                       "left join (%2) s on s.produto = p.Codigo "
                       "left join (%3) o on o.produto = p.Codigo where ")
            .arg(compras, stock, pendentes)
        + criterio.sql + QStringLiteral(" order by p.Codigo");

    QMap<QString, Currency> metrosFamilia;
    QList<QVariantList> colunas(6);
    QList<PropostaProduto> lidos;

    Transaction t;
    QSqlQuery q = db().exec(sql, binds);
    while (db().next(q)) {
        PropostaProduto r;
        r.codigo = q.value(0).toString();
        r.familia = q.value(1).toString();
        Currency metros;
        if (q.value(4).toString() == QLatin1String("F")) {
            metros = Currency::fromDb(q.value(5));
            const Currency maximo = Currency::fromDb(q.value(8));
            r.stockMinimo = stkMinimoDeCompras(q.value(9).isNull() ? 0.0 : q.value(9).toDouble(),
                                               Currency::fromDb(q.value(6)));
            if (r.stockMinimo > maximo)
                r.stockMinimo = maximo;
            r.encomendaMinima = Currency::fromDb(q.value(7));
        } else {
            r.stockMinimo = Currency::fromDb(q.value(2));
            r.encomendaMinima = Currency::fromDb(q.value(3));
        }
        r.existencia = q.value(10).isNull() ? 0.0 : q.value(10).toDouble();
        r.quantidade = (p.stockZero && r.existencia <= 0) ? 0 : q.value(11).toInt();
        const Currency necessidade = r.stockMinimo + metros * int64_t(r.quantidade);
        r.encomenda = PropostaEncomenda(necessidade, Currency::fromDouble(r.existencia), r.encomendaMinima);
        metrosFamilia[r.familia] = metros;

        colunas[0] << r.stockMinimo.toDb();
        colunas[1] << r.existencia;
        colunas[2] << r.encomendaMinima.toDb();
        colunas[3] << r.quantidade;
        colunas[4] << r.encomenda.toDb();
        colunas[5] << r.codigo;
        lidos << r;
    }
    q = QSqlQuery();

    // every product leaves the previous proposal; those read enter this one
    db().exec(QStringLiteral("update produto set ENCActivo = 0"));
    if (!lidos.isEmpty())
        db().execLote(QStringLiteral("update produto set ENCActivo = 1, EncStockMinimo = ?, EncExistencia = ?, "
                                     "EncEncAnterior = 0, EncEncomendaMinima = ?, EncQuantidade = ?, EncEncomenda = ? "
                                     "where Codigo = ?"),
                      colunas);
    t.commit();
    if (produtos)
        *produtos = lidos;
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

FigurasProposta LeFigurasProposta(const QString& codigo)
{
    QSqlQuery q = db().exec(QStringLiteral("select EncStockMinimo, EncQuantidade, EncEncAnterior, EncExistencia, "
                                           "EncEncomenda from produto where Codigo = ?"),
                            {codigo});
    FigurasProposta f;
    if (db().next(q)) {
        f.stockMinimo = Currency::fromDb(q.value(0));
        f.quantidade = Currency::fromDb(q.value(1));
        f.encAnterior = Currency::fromDb(q.value(2));
        f.existencia = Currency::fromDb(q.value(3));
        f.encomenda = Currency::fromDb(q.value(4));
    }
    return f;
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
