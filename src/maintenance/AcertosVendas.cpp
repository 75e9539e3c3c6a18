#include "maintenance/AcertosVendas.h"

#include "common/Arredondamento.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/Escrita.h"
#include "platform/FuncaoSql.h"
#include "platform/Percurso.h"
#include "platform/Sql.h"
#include "stock/HistPmc.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <functional>
#include <optional>

using AcertosCustos::Progresso;

namespace AcertosVendas {

namespace {
// The cost factor of the sale-line repairs.
constexpr double Factor = 1.12;

// An amount times a double, brought to money before it is rounded further.
Currency vezes(Currency valor, double f) { return Currency::fromDouble(valor.toDouble() * f); }

void avanca(const Progresso& p, qint64 feito, qint64 total)
{
    if (p)
        p(feito, total);
}

// The lines with a customer: its code not blank ("00000000" counts).
const char* ComCliente = "trim(coalesce(m.cliente, '')) <> ''";

// Each envelope's cost: quantity x cost of its lines, each addition an
// amount; by the number a sale line's destination names, so only envelopes
// whose number is written as that number is.
QHash<qint64, Currency> custosEnvelopes()
{
    QHash<qint64, Currency> out;
    Leitor q(db(), QStringLiteral("select numero, pmc, quant from envelopes order by numero, record"));
    QString anterior;
    Currency semNumero;  // the sum of an envelope no sale line can name
    Currency* s = nullptr;
    while (q.next()) {
        const QString numero = q.texto(0);
        if (!s || numero != anterior) {
            anterior = numero;
            bool ok = false;
            const qint64 n = numero.toLongLong(&ok);
            s = ok && QString::number(n) == numero ? &out[n] : &semNumero;
        }
        *s = SomaEnvelope(*s, q.real(1), q.real(2));
    }
    return out;
}

// The new cost of a line, or none when the line stays as it is.
struct NovoCusto {
    qint64 record;
    Currency pcusto;
    double quant;
};

// Changes written a batch at a time while the lines are read: the memory a
// repair takes stays the same over any number of lines. A small batch: the
// rows it writes were read just before, their pages still in the engine's
// cache.
constexpr qsizetype Lote = 200;
// The progress told every so many lines read.
constexpr qint64 PassoProgresso = 10000;
// The lines' numbers each statement of a set-based repair takes, a step of
// its progress.
constexpr qint64 FatiaAcerto = 20000;

// Writes pcusto and totalcusto (quantity x cost) of the lines, one statement
// prepared once. A line is found by its number, the table's key on either
// engine (the server's row id is a plain stored field, without an index).
int gravaCustos(const QList<NovoCusto>& linhas)
{
    if (linhas.isEmpty())
        return 0;
    QList<QVariantList> colunas(3);
    for (QVariantList& c : colunas)
        c.reserve(linhas.size());
    for (const NovoCusto& l : linhas) {
        colunas[0] << l.pcusto.toDb();
        colunas[1] << (l.pcusto * l.quant).toDb();
        colunas[2] << l.record;
    }
    db().execLote(QStringLiteral("update movpro set pcusto = ?, totalcusto = ? where record = ?"), colunas);
    return int(linhas.size());
}

// The lines gathered so far written and let go once there are a batch of
// them, or whatever is left when `fim`; the lines written so far.
template <class L, class G>
void despeja(QList<L>& linhas, qint64& escritas, G grava, bool fim = false)
{
    if (linhas.isEmpty() || (!fim && linhas.size() < Lote))
        return;
    grava(linhas);
    escritas += linhas.size();
    linhas.clear();
}

}

namespace {
// A line's VAT factor, 1 + rate / 100, as an amount.
Currency factorIva(double ivat)
{
    return Currency::fromInt(1) + Currency::fromDouble(Currency::fromDbDouble(ivat).toDouble() / 100);
}

// A sale line's new cost before its rounding: the product's average cost
// (`medio`, 0 without a product), or else the cost stored without its VAT,
// with the line's VAT factor `f` (not 0).
Currency custoAcerto(Currency f, double pcusto, double medio)
{
    const Currency liquido = Currency::fromDouble(Currency::fromDbDouble(pcusto).toDouble() / f.toDouble());
    const Currency m = Currency::fromDbDouble(medio);
    return Currency::fromDouble((m > Currency() ? m : liquido).toDouble() * f.toDouble());
}

// The sale types Acerto rewrites, trimmed, the letter case counting.
const QVariantList TiposAcerto = {QStringLiteral("VB"), QStringLiteral("FR"), QStringLiteral("FA")};
const QString DataAcerto = QStringLiteral("1998-01-02");

// Runs `sql` once a slice of the lines' numbers (the table's key), with the
// values `binds` gives for the slice, each slice a step of the progress. The
// lines written.
int porFatias(const QString& sql, const std::function<QVariantList(qint64, qint64)>& binds, const Progresso& progresso)
{
    const qint64 ultima = db().scalar(QStringLiteral("select max(record) from movpro")).toLongLong();
    avanca(progresso, 0, ultima);
    int escritas = 0;
    for (qint64 desde = 0; desde < ultima; desde += FatiaAcerto) {
        const qint64 ate = std::min(ultima, desde + FatiaAcerto);
        escritas += db().execCount(sql, binds(desde, ate));
        avanca(progresso, ate, ultima);
    }
    if (ultima <= 0)
        avanca(progresso, ultima, ultima);
    return escritas;
}

// Where the engine computes with the program's own figures: one statement a
// slice of the file, by the lines' numbers (the table's key), each slice a
// step of the progress.
int acertoPorFatias(const Progresso& progresso)
{
    // arguments: ivat (a VAT factor of 0 gives 1: the line is left)
    FuncaoNumeros fica(db(), QStringLiteral("acerto_fica"), 1,
                       [](const double* a) { return factorIva(a[0]).isZero() ? 1.0 : 0.0; });
    // a value to two places, halves away from zero
    FuncaoNumeros duas(db(), QStringLiteral("acerto_duas"), 1,
                       [](const double* a) { return DuasCasasAcerto(a[0]).toDouble(); });
    // ivat, pcusto, the average cost
    FuncaoNumeros unitario(db(), QStringLiteral("acerto_pcusto"), 3, [](const double* a) {
        return FigurasAcerto(a[0], a[1], a[2], 0).value_or(CustosAcerto{}).pcusto.toDouble();
    });
    // ivat, pcusto, the average cost, quant
    FuncaoNumeros total(db(), QStringLiteral("acerto_totalcusto"), 4, [](const double* a) {
        return FigurasAcerto(a[0], a[1], a[2], a[3]).value_or(CustosAcerto{}).totalcusto.toDouble();
    });
    // The lines of a slice of numbers (the table's key), each with its
    // product's average cost. trim() gives a text without the field's
    // letter-case blind comparison, so the types compare as written.
    const QString medio = QStringLiteral("(select p.prec_medio from produto p where p.codigo = movpro.produto)");
    const QString sql =
        QStringLiteral("update movpro set punit = %1, totalnormal = %2, pcusto = %3, totalcusto = %4, troca = -1 "
                       "where record > ? and record <= ? and trim(tipo) in (?, ?, ?) and data > ? and %5 = 0")
            .arg(duas.chamada({QStringLiteral("punit")}), duas.chamada({QStringLiteral("totalnormal")}),
                 unitario.chamada({QStringLiteral("ivat"), QStringLiteral("pcusto"), medio}),
                 total.chamada({QStringLiteral("ivat"), QStringLiteral("pcusto"), medio, QStringLiteral("quant")}),
                 fica.chamada({QStringLiteral("ivat")}));
    return porFatias(sql, [](qint64 desde, qint64 ate) {
        QVariantList binds = {desde, ate};
        return binds << TiposAcerto << DataAcerto;
    }, progresso);
}

// Where the engine cannot call back into the program (the server): the same
// statements a slice, the engine working out the program's own steps itself
// (FigurasAcertoSql), its lines joined back by their numbers.
int acertoNoServidor(const Progresso& progresso)
{
    const ConsultaAcerto figuras = FigurasAcertoSql(QStringLiteral("m.record > ? and m.record <= ?"));
    const QString sql = QStringLiteral("update movpro set punit = x.punit, totalnormal = x.totalnormal, "
                                       "pcusto = x.pcusto, totalcusto = x.totalcusto, troca = -1 from (%1) x "
                                       "where movpro.record = x.record and movpro.record > ? and movpro.record <= ?")
                            .arg(figuras.sql);
    return porFatias(sql, [&](qint64 desde, qint64 ate) {
        QVariantList binds = {desde, ate};
        return binds << figuras.valores << desde << ate;
    }, progresso);
}
}

ConsultaAcerto FigurasAcertoSql(const QString& condicao)
{
    // the steps of FigurasAcerto and DuasCasasAcerto, one by one
    ContaServidor c;
    const ContaServidor::Passo f =
        c.soma(c.constante(Currency::fromInt(1)), c.dinheiro(c.divide(c.valor(c.dinheiroLido(c.numero(QStringLiteral("ivat")))),
                                                                     c.constante(100.0))));
    c.semZero(f);
    const ContaServidor::Passo liquido =
        c.dinheiro(c.divide(c.valor(c.dinheiroLido(c.numero(QStringLiteral("pcusto")))), c.valor(f)));
    const ContaServidor::Passo medio = c.dinheiroLido(c.numero(QStringLiteral("medio")));
    const ContaServidor::Passo custo =
        c.dinheiro(c.vezes(c.valor(c.seMaiorQueZero(medio, medio, liquido)), c.valor(f)));
    const Currency meio = Currency::fromRaw(Currency::Scale / 2);
    c.resultado(QStringLiteral("punit"), c.arredondado(c.dinheiroLido(c.numero(QStringLiteral("punit"))), 2));
    c.resultado(QStringLiteral("totalnormal"), c.arredondado(c.dinheiroLido(c.numero(QStringLiteral("totalnormal"))), 2));
    c.resultado(QStringLiteral("pcusto"), c.acimaMultiplo(custo, meio));
    c.resultado(QStringLiteral("totalcusto"),
                c.acimaMultiplo(c.dinheiro(c.vezes(c.valor(custo), c.numero(QStringLiteral("quant")))), meio));
    // the types as written: the field's own comparison ignores the letter case
    const QString linhas =
        QStringLiteral("select m.record, m.ivat, m.pcusto, p.prec_medio as medio, m.quant, m.punit, m.totalnormal "
                       "from movpro m left join produto p on p.codigo = m.produto where %1 and %2 in (?, ?, ?) "
                       "and m.data > ?")
            .arg(condicao, Sql::comCaixa(QStringLiteral("trim(m.tipo)")));
    QVariantList valores = TiposAcerto;
    valores << DataAcerto;
    return {c.select(linhas, {QStringLiteral("record")}), valores};
}

std::optional<CustosAcerto> FigurasAcerto(double ivat, double pcusto, double medio, double quant)
{
    const Currency f = factorIva(ivat);
    if (f.isZero())
        return std::nullopt;
    const Currency c = custoAcerto(f, pcusto, medio);
    return CustosAcerto{ArredondaMeio(c), ArredondaMeio(vezes(c, quant))};
}

Currency DuasCasasAcerto(double valor) { return Arredonda(Currency::fromDbDouble(valor), 2); }

int Acerto(const Progresso& progresso)
{
    Transaction tx;
    // every sale line of the file rewritten
    Escrita::IndicesAparte indices(db(), {QStringLiteral("movpro")});
    const int escritas = FuncaoNumeros::disponivel(db()) ? acertoPorFatias(progresso) : acertoNoServidor(progresso);
    indices.refaz();
    tx.commit();
    return escritas;
}

int AcertoII(const Progresso& progresso)
{
    Transaction tx;
    QList<std::pair<qint64, Currency>> linhas;
    {
        QSqlQuery q = db().exec(QStringLiteral(
            "select e.record, k.pmc from envelopes e join envlinkit k on k.envelope = e.numero and k.envreco = e.record "
            "where e.kit <> 0 order by e.record"));
        while (db().next(q)) {
            const qint64 record = q.value(0).toLongLong();
            if (linhas.isEmpty() || linhas.last().first != record)
                linhas.append({record, Currency()});
            linhas.last().second += Currency::fromDb(q.value(1));
        }
    }
    avanca(progresso, 0, linhas.size());
    if (!linhas.isEmpty()) {
        QList<QVariantList> colunas(2);
        for (const auto& [record, soma] : std::as_const(linhas)) {
            colunas[0] << soma.toDb();
            colunas[1] << record;
        }
        db().execLote(QStringLiteral("update envelopes set pmc = ? where record = ?"), colunas);
    }
    avanca(progresso, linhas.size(), linhas.size());
    tx.commit();
    return int(linhas.size());
}

Currency SomaEnvelope(Currency soma, double pmc, double quant)
{
    return Currency::fromDouble(soma.toDouble() + Currency::fromDbDouble(pmc).toDouble() * quant);
}

Currency CustoFactor(Currency base) { return ArredondaMeio(vezes(base, Factor)); }

int AcertoIII(const Progresso& progresso)
{
    Transaction tx;
    const QHash<qint64, Currency> envelopes = custosEnvelopes();
    // The progress is the place in the file, the lines read in the order of
    // their numbers: the last one read against the file's last, which its
    // key gives at once. Counting the envelope lines first would read the
    // whole file a second time.
    const qint64 total = db().scalar(QStringLiteral("select max(record) from movpro")).toLongLong();
    avanca(progresso, 0, total);
    QList<NovoCusto> linhas;
    qint64 lidas = 0, escritas = 0;
    {
        Leitor q(db(), QStringLiteral("select record, destnumero, quant, tipoproduto from movpro "
                                      "where tipoproduto = ? order by record"),
                 {QStringLiteral("E")});
        while (q.next()) {
            if (++lidas % PassoProgresso == 0)
                avanca(progresso, q.inteiro(0), total);
            if (q.utf8(3) != "E")
                continue;
            const auto e = envelopes.constFind(q.inteiro(1));
            if (e != envelopes.cend())
                linhas.append({q.inteiro(0), CustoFactor(*e), q.real(2)});
            despeja(linhas, escritas, gravaCustos);
        }
    }
    despeja(linhas, escritas, gravaCustos, true);
    avanca(progresso, total, total);
    tx.commit();
    return int(escritas);
}

int AcertoMovPro(const Progresso& progresso)
{
    Transaction tx;
    const QHash<qint64, Currency> envelopes = custosEnvelopes();
    const qint64 total =
        db().scalar(QStringLiteral("select count(*) from movpro m where ") + QLatin1String(ComCliente)).toLongLong();
    avanca(progresso, 0, total);
    QList<NovoCusto> linhas;
    qint64 lidas = 0, escritas = 0;
    {
        Leitor q(db(),
                 QStringLiteral("select m.record, m.tipoproduto, m.destnumero, m.quant, "
                                "case when p.codigo is null then 0 else 1 end, p.prec_medio, "
                                "case when o.numero is null then 0 else 1 end, o.totalcusto from movpro m "
                                "left join produto p on p.codigo = m.produto and m.tipoproduto in (?, ?) "
                                "left join molduras o on o.numero = m.destnumero and m.tipoproduto = ? where ")
                     + QLatin1String(ComCliente),
                 {QStringLiteral("P"), QStringLiteral("G"), QStringLiteral("M")});
        while (q.next()) {
            if (++lidas % PassoProgresso == 0)
                avanca(progresso, lidas, total);
            const QByteArrayView tipo = q.utf8(1);
            std::optional<Currency> c;
            if (tipo == "P" || tipo == "G") {
                if (q.inteiro(4) != 0)
                    c = Currency::fromDbDouble(q.real(5));
            } else if (tipo == "E") {
                const auto e = envelopes.constFind(q.inteiro(2));
                if (e != envelopes.cend())
                    c = *e;
            } else if (tipo == "M") {
                if (q.inteiro(6) != 0)
                    c = Currency::fromDbDouble(q.real(7));
            }
            if (c)
                linhas.append({q.inteiro(0), CustoFactor(*c), q.real(3)});
            despeja(linhas, escritas, gravaCustos);
        }
    }
    despeja(linhas, escritas, gravaCustos, true);
    avanca(progresso, total, total);
    tx.commit();
    return int(escritas);
}

namespace {
// The rebuild's sale lines: each line with a customer, by product
// (case-blind, as the product index orders) and line, copied first into a
// work table numbered in that order. Only the lines are sorted; the reading
// then walks the copy in its order with what each line consumed beside it.
const QString CopiaVendas = QStringLiteral("hist_vendas");

QString vendasHist()
{
    return QStringLiteral("select m.produto, m.tipoproduto, coalesce(m.destnumero, 0) as destnumero, m.tipo, m.numero, "
                          "m.data, m.quant, m.pcusto from movpro m where ")
        + QLatin1String(ComCliente) + QStringLiteral(" order by ") + Sql::semCaixa(QStringLiteral("(m.produto || '')"))
        + QStringLiteral(", m.") + Sql::idLinha();
}

// The rebuild's one reading: each sale line of the copy, in its order,
// followed by what it consumed: a product line by its composition's rows, an
// envelope line by its envelope's lines (each with its kit's component rows,
// or its product's composition rows), a frame-order line by its order's lines
// (each with its configuration's rows). The joins compare codes as the fields
// do; the rebuild takes only the rows whose codes are stored as the line
// names them, as the compositions' are matched in the join itself. Each row
// brings the supplier of the product it stands for (the line's, or the
// component's), found as RegistaHistPmc finds it, and a component's average
// cost. The rows come one at a time: nothing of the tables is held in memory.
enum Col {
    MId, MProduto, MTipoProduto, MDestNumero, MTipo, MNumero, MData, MQuant, MPcusto,
    ERecord, ENumero, EProduto, EQuant, EKit, EPmc, EHa,
    KEnvelope, KProduto, KQuant, KPmc, KHa,
    LRecord, LProduto, LQuant, LTipoDiv, LPcusto, LHa,
    TTabDiv, TProduto, TQuant, TPcusto, THa,
    CProduto, CQuant, CPmc, CHa, FParte, FSub
};

// The products the reading looks the suppliers and average costs up in: a
// narrow copy of these fields where the engine makes one.
const QString CopiaProdutos = QStringLiteral("hist_produtos");

QString leituraHist(const QString& produtos)
{
    // The product a part of the line stands for: the line's own, an envelope's
    // line, an order's line; a missing code reads as an empty one, as the
    // row written holds it. Then the product of the row within the part.
    const QString parte = QStringLiteral(
        "case when m.tipoproduto in (?, ?) then coalesce(m.produto, '') "
        "when m.tipoproduto = ? and e.record is not null then coalesce(e.produto, '') "
        "when m.tipoproduto = ? and l.record is not null then coalesce(l.produto, '') end");
    // The composite a part stands for: a product line's product, an
    // envelope's line other than a kit's. Found through the index of its
    // code, then compared as stored.
    const QString composto = QStringLiteral(
        "(case when m.tipoproduto in (?, ?) then m.produto when m.tipoproduto = ? and coalesce(e.kit, 0) = 0 "
        "then e.produto end)");
    const QString sub = QStringLiteral(
        "case when k.envreco is not null then coalesce(k.produto, '') "
        "when c.produtobase is not null then coalesce(c.produtoref, '') "
        "when t.tabdiv is not null then coalesce(t.produto, '') end");
    return QStringLiteral(
               "select m.%1, m.produto, m.tipoproduto, m.destnumero, m.tipo, m.numero, m.data, m.quant, "
               "m.pcusto, e.record, e.numero, e.produto, e.quant, coalesce(e.kit, 0), e.pmc, "
               "case when e.record is null then 0 else 1 end, "
               "k.envelope, k.produto, k.quant, k.pmc, case when k.envreco is null then 0 else 1 end, "
               "l.record, l.produto, l.quant, coalesce(l.tipodiv, 0), l.pcusto, case when l.record is null then 0 else 1 end, "
               "t.tabdiv, t.produto, t.quant, t.pcusto, case when t.tabdiv is null then 0 else 1 end, "
               "c.produtoref, c.quantref, case when c.produtoref is null then null else fs.prec_medio end, "
               "case when c.produtobase is null then 0 else 1 end, "
               "coalesce(fp.fornec_ext, ''), coalesce(fs.fornec_ext, '') "
               "from %2 m "
               "left join envelopes e on m.tipoproduto = ? and e.numero = cast(m.destnumero as text) "
               "left join moldlin l on m.tipoproduto = ? and l.numero = m.destnumero "
               "left join envlinkit k on coalesce(e.kit, 0) <> 0 and k.envelope = e.numero and k.envreco = e.record "
               "left join tabdivlinmold t on coalesce(l.tipodiv, 0) <> 0 and t.tabdiv = l.produto "
               "left join composicao c on c.produtobase = %9 and %4 = %9 "
               "left join %10 fp on %5 = %6 "
               "left join %10 fs on %7 = %8 "
               "order by m.%1, e.record, l.record, k.%3, c.%3, t.%3")
        .arg(Sql::idCopia(), Sql::tabelaTemporaria(CopiaVendas), Sql::idLinha(),
             Sql::comCaixa(QStringLiteral("c.produtobase")), Sql::semCaixa(QStringLiteral("fp.codigo")), parte,
             Sql::semCaixa(QStringLiteral("fs.codigo")), sub, composto, produtos);
}

// Its bound values: the kinds of line, in the order the statement names them.
QVariantList valoresHist()
{
    const QString p = QStringLiteral("P"), g = QStringLiteral("G"), e = QStringLiteral("E"), m = QStringLiteral("M");
    return {e, m, p, g, e, p, g, e, p, g, e, m};
}
}

int ActualizaHist(const AvisoCusto& aviso, const Progresso& progresso)
{
    Transaction tx;
    // A rebuild replaces: the rows of every document it rebuilds go first,
    // or each run would add a second copy of every cost event.
    db().exec(QStringLiteral("delete from %1.histpmc where exists (select 1 from main.movpro m where m.tipo = "
                             "histpmc.tipofact and m.numero = histpmc.numfact and ")
                  .arg(DbFiles::schemaName(DbFile::HistPmc))
              + QLatin1String(ComCliente) + QLatin1Char(')'));
    db().exec(Sql::copiaTemporaria(CopiaVendas, vendasHist()));
    const qint64 total =
        db().scalar(QStringLiteral("select count(*) from ") + Sql::tabelaTemporaria(CopiaVendas)).toLongLong();
    avanca(progresso, 0, total);
    QList<LinhaHistPmc> linhas;
    qint64 feito = 0, escritas = 0;
    const auto grava = [](const QList<LinhaHistPmc>& l) { RegistaHistPmc(l); };
    const QStringList copiaProdutos = Sql::copiaPorCodigo(
        CopiaProdutos, QStringLiteral("produto"),
        {QStringLiteral("codigo"), QStringLiteral("fornec_ext"), QStringLiteral("prec_medio")});
    for (const QString& s : copiaProdutos)
        db().exec(s);
    Percurso q(db(),
               leituraHist(copiaProdutos.isEmpty() ? QStringLiteral("produto")
                                                   : Sql::tabelaTemporaria(CopiaProdutos)),
               valoresHist());

    // The sale line being expanded, and the envelope or order line within it.
    enum class Tipo { Nenhum, Produto, Envelope, Moldura };
    bool haVenda = false;
    qint64 venda = 0;
    Tipo tipo = Tipo::Nenhum;
    QString tipoproduto, tipoDoc, numeroDoc, data;
    QByteArray numeroEnvelope;  // as the envelope's lines and kit rows must hold it
    qint64 destnumero = 0;
    bool algumaParte = false;  // an envelope or order line met for the sale line
    bool haParte = false;
    qint64 parte = 0;
    bool kit = false, tipodiv = false;
    // what a product line, or an envelope's plain line, stands for when it has no composition
    QString produto, fornecedor;
    QByteArray produtoUtf8;  // as its configuration rows must hold it
    double quant = 0;
    Currency custo;
    bool comLinhas = false;  // a composition's or a configuration's rows met for the part

    const auto linha = [&](const QString& p, const QString& f, double qt, Currency pmc) {
        linhas.append({p, f, qt, tipoproduto, pmc, tipoDoc, numeroDoc, data, destnumero});
    };
    // A row of the part's composition: the component one level down at its average cost.
    const auto componente = [&] {
        if (q.inteiro(CHa) == 0)
            return;
        comLinhas = true;
        linha(q.texto(CProduto), q.texto(FSub), quant * q.real(CQuant), Currency::fromDbDouble(q.real(CPmc)));
    };
    // The end of a product expanded (a product line, an envelope's plain
    // line) or of an order's configuration line: what its rows did not give.
    const auto fechaParte = [&] {
        if (!haParte)
            return;
        haParte = false;
        if (tipo == Tipo::Moldura) {
            if (tipodiv && !comLinhas && aviso)
                aviso(QStringLiteral("Não encontro tabdivlinmold"));
        } else if (!kit && !comLinhas) {
            linha(produto, fornecedor, quant, custo);
        }
    };
    const auto fechaVenda = [&] {
        if (!haVenda)
            return;
        fechaParte();
        haVenda = false;
        if (tipo == Tipo::Envelope && !algumaParte && aviso)
            aviso(QStringLiteral("Envelope não encontrado ") + QLatin1Char(' ') + QString::fromLatin1(numeroEnvelope));
        despeja(linhas, escritas, grava);
        if (++feito % 1000 == 0)
            avanca(progresso, feito, total);
    };
    while (q.next()) {
        const qint64 id = q.inteiro(MId);
        if (!haVenda || id != venda) {
            fechaVenda();
            haVenda = true;
            venda = id;
            algumaParte = false;
            tipoproduto = q.texto(MTipoProduto);
            destnumero = q.inteiro(MDestNumero);
            tipoDoc = q.texto(MTipo);
            numeroDoc = q.texto(MNumero);
            data = q.texto(MData);
            if (tipoproduto == QLatin1String("G") || tipoproduto == QLatin1String("P")) {
                tipo = Tipo::Produto;
                haParte = true;
                kit = comLinhas = false;
                produto = q.texto(MProduto);
                fornecedor = q.texto(FParte);
                quant = q.real(MQuant);
                custo = Currency::fromDbDouble(q.real(MPcusto));
            } else if (tipoproduto == QLatin1String("E")) {
                tipo = Tipo::Envelope;
                numeroEnvelope = QByteArray::number(destnumero);
            } else if (tipoproduto == QLatin1String("M")) {
                tipo = Tipo::Moldura;
            } else {
                tipo = Tipo::Nenhum;
            }
        }
        if (tipo == Tipo::Produto) {
            componente();
        } else if (tipo == Tipo::Envelope) {
            if (q.inteiro(EHa) == 0 || q.utf8(ENumero) != numeroEnvelope)
                continue;
            const qint64 r = q.inteiro(ERecord);
            if (!haParte || r != parte) {
                fechaParte();
                haParte = algumaParte = true;
                parte = r;
                kit = q.inteiro(EKit) != 0;
                comLinhas = false;
                produto = q.texto(EProduto);
                fornecedor = q.texto(FParte);
                quant = q.real(EQuant);
                custo = Currency::fromDbDouble(q.real(EPmc));
            }
            if (!kit)
                componente();
            else if (q.inteiro(KHa) != 0 && q.utf8(KEnvelope) == numeroEnvelope)
                linha(q.texto(KProduto), q.texto(FSub), quant * q.real(KQuant), Currency::fromDbDouble(q.real(KPmc)));
        } else if (tipo == Tipo::Moldura) {
            if (q.inteiro(LHa) == 0)
                continue;
            const qint64 r = q.inteiro(LRecord);
            if (!haParte || r != parte) {
                fechaParte();
                haParte = true;
                parte = r;
                tipodiv = q.inteiro(LTipoDiv) != 0;
                produto = q.texto(LProduto);
                produtoUtf8 = produto.toUtf8();
                quant = q.real(LQuant);
                comLinhas = false;
                if (!tipodiv)
                    linha(produto, q.texto(FParte), quant, Currency::fromDbDouble(q.real(LPcusto)));
            }
            if (tipodiv && q.inteiro(THa) != 0 && q.utf8(TTabDiv) == produtoUtf8) {
                comLinhas = true;
                linha(q.texto(TProduto), q.texto(FSub), quant * q.real(TQuant), Currency::fromDbDouble(q.real(TPcusto)));
            }
        }
    }
    fechaVenda();
    despeja(linhas, escritas, grava, true);
    db().exec(QStringLiteral("drop table ") + Sql::tabelaTemporaria(CopiaVendas));
    if (!copiaProdutos.isEmpty())
        db().exec(QStringLiteral("drop table ") + Sql::tabelaTemporaria(CopiaProdutos));
    avanca(progresso, total, total);
    tx.commit();
    return int(escritas);
}

}
