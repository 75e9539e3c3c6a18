#include "stock/TransaBal.h"

#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Percurso.h"
#include "platform/Erro.h"
#include "platform/Sql.h"
#include "stock/Configura.h"
#include "stock/Stock.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlQuery>

namespace {
QPair<QString, QString> chave(const QString& produto, const QString& armazem)
{
    return {produto.toUpper(), armazem.toUpper()};
}
}

LinhaTransaBal& MapaTransaBal::linha(const QString& produto, const QString& armazem)
{
    auto i = m_linhas.find(chave(produto, armazem));
    if (i == m_linhas.end()) {
        LinhaTransaBal l;
        l.produto = produto;
        l.armazem = armazem;
        i = m_linhas.insert(chave(produto, armazem), l);
    }
    return *i;
}

const LinhaTransaBal* MapaTransaBal::procura(const QString& produto, const QString& armazem) const
{
    auto i = m_linhas.constFind(chave(produto, armazem));
    return i == m_linhas.cend() ? nullptr : &*i;
}

void AcumulaTransaBal(MapaTransaBal& transabal, const QString& data, const QString& dataIni, const QString& dataFim,
                      double quant, const QString& armazem, const QString& produto, const QString& afecta)
{
    if (data > dataFim)
        return;
    LinhaTransaBal& l = transabal.linha(produto, armazem);
    const EfeitoStock e = EfeitoStockDe(afecta);
    if (e.lado == EfeitoStock::Lado::Nenhum)
        return;
    const double q = e.sinal * quant;
    const bool periodo = !(data < dataIni);
    if (e.lado == EfeitoStock::Lado::Entradas) {
        l.AQuantE += q;
        if (periodo)
            l.PQuantE += q;
    } else {
        l.AQuantS += q;
        if (periodo)
            l.PQuantS += q;
    }
}

QString CondicaoLiquidados()
{
    return QStringLiteral("facturado <> 0 and (datafact is null or datafact <= ?)");
}

namespace {

const QString Entrada = QStringLiteral("E+");
const QString Saida = QStringLiteral("S+");

// A value a booking needs: missing, the rebuild fails rather than count it as
// nothing.
QVariant exigido(const QVariant& v, const char* campo)
{
    if (v.isNull())
        throw Erro(ErrNo::CampoNulo,
                   descricaoErro(ErrNo::CampoNulo) + QStringLiteral(" (%1)").arg(QLatin1String(campo)));
    return v;
}

double quantidade(const QVariant& v, const char* campo)
{
    bool ok = false;
    const double q = exigido(v, campo).toDouble(&ok);
    if (!ok)
        throw Erro(ErrNo::TipoIncompativel,
                   descricaoErro(ErrNo::TipoIncompativel) + QStringLiteral(" (%1)").arg(QLatin1String(campo)));
    return q;
}

QString texto(const QVariant& v, const char* campo) { return exigido(v, campo).toString(); }

bool marcado(const QVariant& v) { return !v.isNull() && v.toInt() != 0; }

// A component of something (a composite product, a kit line, a frame
// configuration) with its quantity as stored.
struct Parte {
    QString produto;
    QVariant quant;
};
using Partes = QList<Parte>;

// The progress text, shown at the first row of a pass and then at most every
// 100 ms; a pass's last text is shown when it ends.
class Aviso {
public:
    explicit Aviso(const std::function<void(const QString&)>& f) : m_f(f) { m_t.start(); }
    bool ligado() const { return bool(m_f); }
    void operator()(const QString& s)
    {
        if (m_novoPasso || m_t.elapsed() >= 100) {
            mostra(s);
            m_novoPasso = false;
        } else {
            m_pendente = s;
        }
    }
    void fimPasso()
    {
        if (!m_pendente.isNull())
            mostra(m_pendente);
        m_novoPasso = true;
    }

private:
    void mostra(const QString& s)
    {
        m_f(s);
        m_pendente = QString();
        m_t.restart();
    }
    const std::function<void(const QString&)>& m_f;
    QElapsedTimer m_t;
    QString m_pendente;
    bool m_novoPasso = true;
};

class Ocupado {
public:
    explicit Ocupado(const std::function<void(bool)>& f) : m_f(f)
    {
        if (m_f)
            m_f(true);
    }
    ~Ocupado()
    {
        if (m_f)
            m_f(false);
    }
    Ocupado(const Ocupado&) = delete;
    Ocupado& operator=(const Ocupado&) = delete;

private:
    const std::function<void(bool)>& m_f;
};

// The rows of `sql` as parts grouped under the key its first column gives.
template <class Chave, class FazChave>
QHash<Chave, Partes> leMapa(const QString& sql, int colProduto, int colQuant, FazChave fazChave)
{
    QHash<Chave, Partes> m;
    QSqlQuery q = db().exec(sql);
    while (db().next(q))
        m[fazChave(q)].append({q.value(colProduto).toString(), q.value(colQuant)});
    return m;
}

class Reconstrucao {
public:
    Reconstrucao(const QString& dataIni, const QString& dataFim, const ProgressoTransaBal& p,
                 const FiltroReducao* reducao)
        : m_ini(dataIni), m_fim(dataFim), m_aviso(p.texto)
    {
        if (reducao)
            m_corte = reducao->corte;
    }

    void le(TemposTransaBal& t)
    {
        QElapsedTimer r;
        r.start();
        const Currency agrava = Configura::moeda(QStringLiteral("agravapmold"));
        m_factor = (Currency::fromInt(1) + Currency::fromDouble(agrava.toDouble() / 100)).toDouble();
        m_moldarma = Configura::texto(QStringLiteral("moldarma"));
        m_envarma = Configura::texto(QStringLiteral("envarma"));
        passo1();
        t.passo[0] = r.restart();
        passo2();
        t.passo[1] = r.restart();
        passo3();
        t.passo[2] = r.restart();
        passo4();
        t.passo[3] = r.restart();
    }

    const MapaTransaBal& linhas() const { return m_mapa; }

private:
    void book(const QVariant& data, double quant, const QString& armazem, const QString& produto,
              const QString& afecta)
    {
        AcumulaTransaBal(m_mapa, texto(data, "data"), m_ini, m_fim, quant, armazem, produto, afecta);
    }

    // The components of `produto`; null when it is no composite product.
    const Partes* composicao(const QString& produto) const
    {
        auto i = m_composicao.constFind(produto.toUpper());
        return i == m_composicao.cend() ? nullptr : &*i;
    }

    // Each component of a composite product as `afecta` of `quant` × its own quantity.
    void componentes(const Partes& partes, const QVariant& quant, const QVariant& data, const QString& armazem,
                     const QString& afecta, const char* campoQuant)
    {
        const double q = quantidade(quant, campoQuant);
        for (const Parte& c : partes)
            book(data, q * quantidade(c.quant, "composicao.quantref"), armazem, c.produto, afecta);
    }

    void passo1()
    {
        m_composicao = leMapa<QString>(QStringLiteral("select produtobase, produtoref, quantref from composicao") + emOrdem(), 1, 2,
                                       [](const QSqlQuery& q) { return q.value(0).toString().toUpper(); });
        // the movement lines as they come (on the server a block at a time): never all of them at once
        Percurso q(db(),
                   m_corte.isNull() ? QStringLiteral("select produto, quant, afecta, armazem, data from movpro") + emOrdem()
                                    : QStringLiteral("select produto, quant, afecta, armazem, data from movpro where ")
                                          + Sql::dataValida(QStringLiteral("data")) + QStringLiteral(" and data <= ?")
                                          + emOrdem(),
                   m_corte.isNull() ? QVariantList() : QVariantList{m_corte});
        while (q.next()) {
            const QString produto = q.texto(0);
            if (m_aviso.ligado())
                m_aviso(QStringLiteral("Passo 1 : ") + produto);
            const Partes* c = composicao(produto);
            if (!c)
                continue;
            componentes(*c, q.valor(1), q.valor(4), texto(q.valor(3), "movpro.armazem"), q.valor(2).toString(),
                        "movpro.quant");
        }
        m_aviso.fimPasso();
    }

    void passo2()
    {
        const QHash<QPair<QString, qint64>, Partes> kits = leMapa<QPair<QString, qint64>>(
            QStringLiteral("select envelope, envreco, produto, quant from envlinkit") + emOrdem(), 2, 3,
            [](const QSqlQuery& q) { return qMakePair(q.value(0).toString(), q.value(1).toLongLong()); });
        QSqlQuery q = db().exec(
            QStringLiteral("select produto, quant, record, numero, facturado, data, origem, kit from envelopes")
                + filtroLiquidados() + emOrdem(),
            bindsLiquidados());
        const QString E = QStringLiteral("E"), G = QStringLiteral("G");
        while (db().next(q)) {
            const QString numero = q.value(3).toString();
            if (m_aviso.ligado())
                m_aviso(QStringLiteral("Passo 2 : ") + numero);
            const bool facturado = marcado(q.value(4));
            const QVariant data = q.value(5);
            if (marcado(q.value(7))) {
                if (!facturado)
                    continue;
                auto k = kits.constFind({numero, q.value(2).toLongLong()});
                if (k == kits.cend())
                    continue;
                const double quant = quantidade(q.value(1), "envelopes.quant");
                for (const Parte& p : *k)
                    book(data, quant * quantidade(p.quant, "envlinkit.quant"), m_envarma, p.produto, Saida);
                continue;
            }
            if (const Partes* c = composicao(q.value(0).toString()))
                componentes(*c, q.value(1), data, m_envarma, Saida, "envelopes.quant");
            QString origem = q.value(6).toString();
            if (origem.isEmpty())
                origem = E;
            if (origem == E) {
                const QString produto = texto(q.value(0), "envelopes.produto");
                const double quant = quantidade(q.value(1), "envelopes.quant");
                book(data, quant, m_envarma, produto, Entrada);
                if (facturado)
                    book(data, quant, m_envarma, produto, Saida);
            } else if (origem == G && !facturado) {
                book(data, quantidade(q.value(1), "envelopes.quant"), m_envarma, texto(q.value(0), "envelopes.produto"),
                     Saida);
            }
        }
        m_aviso.fimPasso();
    }

    void passo3()
    {
        const QHash<QString, Partes> configuracoes = leMapa<QString>(
            QStringLiteral("select tabdiv, produto, quant from tabdivlinmold") + emOrdem(), 1, 2,
            [](const QSqlQuery& q) { return q.value(0).toString().toUpper(); });
        {
            QSqlQuery o = db().exec(
                QStringLiteral("select numero, data, situacao, prodfabric from molduras") + filtroLiquidados() + emOrdem(),
                bindsLiquidados());
            while (db().next(o)) {
                m_datas.insert(o.value(0).toLongLong(), o.value(1));
                if (o.value(2).toString() == QLatin1String("F"))
                    m_fabrico.append({o.value(3), o.value(1)});
            }
        }
        QSqlQuery q = db().exec(QStringLiteral("select numero, produto, tipocalc, quant, tipodiv from moldlin") + emOrdem());
        while (db().next(q)) {
            const QString produto = q.value(1).toString();
            if (m_aviso.ligado())
                m_aviso(QStringLiteral("Passo 3 : ") + produto);
            // a line whose order is gone has no date to be counted by
            auto d = m_datas.constFind(q.value(0).toLongLong());
            if (q.value(0).isNull() || d == m_datas.cend())
                continue;
            if (marcado(q.value(4))) {
                auto c = configuracoes.constFind(produto.toUpper());
                if (c == configuracoes.cend())
                    continue;
                for (const Parte& p : *c)
                    book(*d, quantidade(p.quant, "tabdivlinmold.quant"), m_moldarma, p.produto, Saida);
                continue;
            }
            const QString tipocalc = q.value(2).toString();
            if (tipocalc == QLatin1String("A") || tipocalc == QLatin1String("C") || tipocalc == QLatin1String("U"))
                texto(q.value(1), "moldlin.produto");
            if (tipocalc == QLatin1String("A"))
                book(*d, quantidade(q.value(3), "moldlin.quant"), m_moldarma, produto, Saida);
            else if (tipocalc == QLatin1String("C"))
                book(*d, quantidade(q.value(3), "moldlin.quant") * m_factor, m_moldarma, produto, Saida);
            else if (tipocalc == QLatin1String("U"))
                book(*d, 1, m_moldarma, produto, Saida);
        }
        m_aviso.fimPasso();
    }

    void passo4()
    {
        for (const Fabrico& f : m_fabrico)
            book(f.data, 1, m_moldarma, texto(f.produto, "molduras.prodfabric"), Entrada);
    }

    // In a reduction's rebuild, only the envelope lines and orders it removes.
    // Every table walked in the order of its rows, whatever index a filter
    // could be read through: the order the quantities are added in.
    static QString emOrdem() { return QStringLiteral(" order by ") + Sql::idLinha(); }
    QString filtroLiquidados() const
    {
        return m_corte.isNull() ? QString() : QStringLiteral(" where ") + CondicaoLiquidados();
    }
    QVariantList bindsLiquidados() const { return m_corte.isNull() ? QVariantList() : QVariantList{m_corte}; }

    struct Fabrico {
        QVariant produto;
        QVariant data;
    };

    QString m_ini, m_fim;
    QString m_corte;  // a reduction's cut-off date; null: everything counts
    Aviso m_aviso;
    double m_factor = 1;
    QString m_moldarma, m_envarma;
    QHash<QString, Partes> m_composicao;
    QHash<qint64, QVariant> m_datas;  // order number -> its date
    QList<Fabrico> m_fabrico;         // the orders made for stock
    MapaTransaBal m_mapa;
};

void substitui(const MapaTransaBal& m)
{
    Transaction tx(db(), Transaction::Alcance::Temporarias);
    db().exec(QStringLiteral("delete from %1").arg(Sql::nome(QStringLiteral("transabal"))));
    if (m.size() > 0) {
        QList<QVariantList> cols(6);
        for (QVariantList& c : cols)
            c.reserve(m.size());
        for (const LinhaTransaBal& l : m.linhas()) {
            cols[0] << l.produto;
            cols[1] << l.armazem;
            cols[2] << l.AQuantE;
            cols[3] << l.AQuantS;
            cols[4] << l.PQuantE;
            cols[5] << l.PQuantS;
        }
        db().execLote(QStringLiteral("insert into %1 (produto, armazem, AQuantE, AQuantS, PQuantE, PQuantS) "
                                     "values (?, ?, ?, ?, ?, ?)")
                          .arg(Sql::nome(QStringLiteral("transabal"))),
                      cols);
    }
    tx.commit();
}

// The rebuild a row at a time: where a value a booking needs is missing or no
// number, it names the field in its failure.
void linhaALinha(const QString& dataIni, const QString& dataFim, const ProgressoTransaBal& progresso,
                 TemposTransaBal& t, const FiltroReducao* reducao)
{
    Reconstrucao r(dataIni, dataFim, progresso, reducao);
    QElapsedTimer relogio;
    relogio.start();
    {
        // every source read in one snapshot: a posting that another station
        // commits meanwhile is wholly in or wholly out
        Transaction leitura(db(), Transaction::Alcance::Temporarias);
        r.le(t);
        leitura.commit();
    }
    t.leitura = relogio.restart();
    substitui(r.linhas());
    t.escrita = relogio.elapsed();
}

// A statement text and its bound values, in the order of their places.
struct Instrucao {
    QString sql;
    QVariantList binds;
};

// Every derived movement as a row: its place in the order of the passes
// (`passo`, then the row it comes from, `linha`, then `parte`: the part of
// that row, the row's own bookings after its parts), the codes, date, effect
// and the two factors of its quantity, and `falta`: a value the booking needs
// is missing or no number.
class Movimentos {
public:
    Movimentos(const QString& envarma, const QString& moldarma, const Currency& factor, const FiltroReducao* reducao)
        : m_envarma(envarma), m_moldarma(moldarma), m_factor(factor)
    {
        if (reducao)
            m_corte = reducao->corte;
    }

    Instrucao select() const
    {
        Instrucao p;
        const QString n = QStringLiteral("cast(? as text)");
        const QString um = QStringLiteral("cast(1 as double precision)");
        const QString proprioE = QStringLiteral("9223372036854775806"), proprioS = QStringLiteral("9223372036854775807");
        const QString linhaE = QStringLiteral("e.") + Sql::idLinha(), linhaL = QStringLiteral("l.") + Sql::idLinha();
        const QString naoKit = QStringLiteral("coalesce(e.kit, 0) = 0");
        const QString origemE = QStringLiteral("coalesce(e.origem, '') in ('', 'E')");
        QStringList ramos;
        // pass 1: the components of composite products on movement lines
        ramos << QStringLiteral("select 1 as passo, m.%1 as linha, c.%1 as parte, c.produtoref as produto, "
                                "m.armazem as armazem, m.data as data, m.afecta as afecta, m.quant as q1, "
                                "c.quantref as q2, (%2 or %3 or m.armazem is null or m.data is null "
                                "or c.produtoref is null) as falta "
                                "from %4 m join %5 c on c.produtobase = m.produto")
                     .arg(Sql::idLinha(), Sql::naoNumero(QStringLiteral("m.quant")),
                          Sql::naoNumero(QStringLiteral("c.quantref")), Sql::nome(QStringLiteral("movpro")),
                          Sql::nome(QStringLiteral("composicao")))
                     + (m_corte.isNull() ? QString()
                                         : QStringLiteral(" where ") + Sql::dataValida(QStringLiteral("m.data"))
                                               + QStringLiteral(" and m.data <= ?"));
        if (!m_corte.isNull())
            p.binds << m_corte;
        // pass 2: an invoiced kit line's parts
        ramos << QStringLiteral("select 2, %1, k.%2, k.produto, %3, e.data, 'S+', e.quant, k.quant, "
                                "(%4 or %5 or e.data is null or k.produto is null) "
                                "from %6 e join %7 k on k.envelope = e.numero and k.envreco = e.record "
                                "where e.kit <> 0 and e.facturado <> 0")
                     .arg(linhaE, Sql::idLinha(), n, Sql::naoNumero(QStringLiteral("e.quant")),
                          Sql::naoNumero(QStringLiteral("k.quant")), Sql::nome(QStringLiteral("envelopes")),
                          Sql::nome(QStringLiteral("envlinkit")))
                     + liquidados();
        p.binds << m_envarma << bindsLiquidados();
        // the components of a composite product on any other line
        ramos << QStringLiteral("select 2, %1, c.%2, c.produtoref, %3, e.data, 'S+', e.quant, c.quantref, "
                                "(%4 or %5 or e.data is null or c.produtoref is null) "
                                "from %6 e join %7 c on c.produtobase = e.produto where %8")
                     .arg(linhaE, Sql::idLinha(), n, Sql::naoNumero(QStringLiteral("e.quant")),
                          Sql::naoNumero(QStringLiteral("c.quantref")), Sql::nome(QStringLiteral("envelopes")),
                          Sql::nome(QStringLiteral("composicao")), naoKit)
                     + liquidados();
        p.binds << m_envarma << bindsLiquidados();
        // the line's own product: in (origin E) and out (E invoiced, G not yet)
        const QString proprio = QStringLiteral("select 2, %1, %2, e.produto, %3, e.data, '%4', e.quant, %5, "
                                               "(e.produto is null or %6 or e.data is null) from %7 e where %8 and (%9)");
        ramos << proprio.arg(linhaE, proprioE, n, QStringLiteral("E+"), um, Sql::naoNumero(QStringLiteral("e.quant")),
                             Sql::nome(QStringLiteral("envelopes")), naoKit, origemE)
                     + liquidados();
        p.binds << m_envarma << bindsLiquidados();
        ramos << proprio.arg(linhaE, proprioS, n, QStringLiteral("S+"), um, Sql::naoNumero(QStringLiteral("e.quant")),
                             Sql::nome(QStringLiteral("envelopes")), naoKit,
                             QStringLiteral("(e.facturado <> 0 and %1) or (coalesce(e.facturado, 0) = 0 and e.origem = 'G')")
                                 .arg(origemE))
                     + liquidados();
        p.binds << m_envarma << bindsLiquidados();
        // pass 3: a frame line of a configuration, its components' own quantities
        const QString ordem = QStringLiteral("%1 l join %2 o on o.numero = l.numero")
                                  .arg(Sql::nome(QStringLiteral("moldlin")), Sql::nome(QStringLiteral("molduras")));
        ramos << QStringLiteral("select 3, %1, t.%2, t.produto, %3, o.data, 'S+', t.quant, %4, "
                                "(%5 or o.data is null or t.produto is null) "
                                "from %6 join %7 t on t.tabdiv = l.produto where l.tipodiv <> 0")
                     .arg(linhaL, Sql::idLinha(), n, um, Sql::naoNumero(QStringLiteral("t.quant")), ordem,
                          Sql::nome(QStringLiteral("tabdivlinmold")))
                     + liquidados(QStringLiteral("o"));
        p.binds << m_moldarma << bindsLiquidados();
        // any other line by its calculation kind: area, length surcharged, unit
        ramos << QStringLiteral("select 3, %1, 0, l.produto, %2, o.data, 'S+', "
                                "case when l.tipocalc = 'U' then %3 else l.quant end, "
                                "case when l.tipocalc = 'C' then cast(? as double precision) / %4 else %3 end, "
                                "(l.produto is null or o.data is null or (l.tipocalc <> 'U' and %5)) "
                                "from %6 where coalesce(l.tipodiv, 0) = 0 and l.tipocalc in ('A', 'C', 'U')")
                     .arg(linhaL, n, um, QString::number(Currency::Scale), Sql::naoNumero(QStringLiteral("l.quant")),
                          ordem)
                     + liquidados(QStringLiteral("o"));
        p.binds << m_moldarma << qlonglong(m_factor.raw()) << bindsLiquidados();
        // pass 4: the frames made for stock
        ramos << QStringLiteral("select 4, o.%1, 0, o.prodfabric, %2, o.data, 'E+', %3, %3, "
                                "(o.prodfabric is null or o.data is null) from %4 o where %5 = 'F'")
                     .arg(Sql::idLinha(), n, um, Sql::nome(QStringLiteral("molduras")),
                          Sql::comCaixa(QStringLiteral("o.situacao")))
                     + liquidados(QStringLiteral("o"));
        p.binds << m_moldarma << bindsLiquidados();
        p.sql = ramos.join(QStringLiteral(" union all "));
        return p;
    }

private:
    // In a reduction's rebuild, only the envelope lines and orders it removes.
    QString liquidados(const QString& tabela = QStringLiteral("e")) const
    {
        if (m_corte.isNull())
            return QString();
        QString c = CondicaoLiquidados();
        c.replace(QStringLiteral("facturado"), tabela + QStringLiteral(".facturado"));
        c.replace(QStringLiteral("datafact"), tabela + QStringLiteral(".datafact"));
        return QStringLiteral(" and ") + c;
    }
    QVariantList bindsLiquidados() const { return m_corte.isNull() ? QVariantList() : QVariantList{m_corte}; }

    QString m_envarma, m_moldarma;
    Currency m_factor;
    QString m_corte;
};

// The side ("E" or "S") of a booking's quantity: the effect's sign, nothing
// for an effect of the other side or none, missing where a value is.
QString quantidadeDoLado(QChar lado)
{
    return QStringLiteral("case when falta then null when afecta = '%1+' then q1 * q2 "
                          "when afecta = '%1-' then -(q1 * q2) else 0.0 end")
        .arg(lado);
}

// The first and the last row of a pass as its progress shows them (the last
// only when it is another row), read before and after the rebuild's one
// statement: no row of a pass is met while the engine computes.
QStringList extremos(const QString& passo, const QString& campo, const QString& tabela, const QString& filtro,
                     const QVariantList& binds)
{
    QStringList e;
    const QString sql = QStringLiteral("select %1, %2 from %3%4 order by %1 %5 limit 1")
                            .arg(Sql::idLinha(), campo, Sql::nome(tabela),
                                 filtro.isEmpty() ? QString() : QStringLiteral(" where ") + filtro);
    QSqlQuery primeiro = db().exec(sql.arg(QStringLiteral("asc")), binds);
    if (!db().next(primeiro))
        return e;
    e << passo + primeiro.value(1).toString();
    const qint64 linha = primeiro.value(0).toLongLong();
    QSqlQuery ultimo = db().exec(sql.arg(QStringLiteral("desc")), binds);
    if (db().next(ultimo) && ultimo.value(0).toLongLong() != linha)
        e << passo + ultimo.value(1).toString();
    return e;
}

// The rebuild in one statement of the engine. False when a value that a
// booking needs is missing or no number: nothing is then kept.
bool numaInstrucao(const QString& dataIni, const QString& dataFim, const ProgressoTransaBal& progresso,
                   TemposTransaBal& t, const FiltroReducao* reducao)
{
    QElapsedTimer relogio;
    relogio.start();
    // the configuration and every source read in one snapshot: a posting that
    // another station commits meanwhile is wholly in or wholly out
    Transaction tx(db(), Transaction::Alcance::Temporarias);
    const Currency agrava = Configura::moeda(QStringLiteral("agravapmold"));
    const Currency factor = Currency::fromInt(1) + Currency::fromDouble(agrava.toDouble() / 100);
    const Movimentos movimentos(Configura::texto(QStringLiteral("envarma")), Configura::texto(QStringLiteral("moldarma")),
                                factor, reducao);
    const Instrucao m = movimentos.select();
    Instrucao linhas;
    linhas.sql = QStringLiteral("select produto, armazem, passo, linha, parte, %1 as AQuantE, %2 as AQuantS, "
                                "case when data < ? then 0.0 else %1 end as PQuantE, "
                                "case when data < ? then 0.0 else %2 end as PQuantS "
                                "from (%3) movimentos where falta or data <= ?")
                     .arg(quantidadeDoLado(QLatin1Char('E')), quantidadeDoLado(QLatin1Char('S')), m.sql);
    linhas.binds << dataIni << dataIni << m.binds << dataFim;
    const QString tabela = Sql::nome(QStringLiteral("transabal"));
    const QString sql = Sql::somasEmOrdem(
        tabela, {QStringLiteral("produto"), QStringLiteral("armazem")},
        {QStringLiteral("AQuantE"), QStringLiteral("AQuantS"), QStringLiteral("PQuantE"), QStringLiteral("PQuantS")},
        {QStringLiteral("passo"), QStringLiteral("linha"), QStringLiteral("parte")}, linhas.sql);

    // the progress: what each pass shows first and last
    QList<QStringList> passos;
    if (progresso.texto) {
        const QString ateCorte = reducao ? Sql::dataValida(QStringLiteral("data")) + QStringLiteral(" and data <= ?")
                                         : QString();
        const QVariantList corte = reducao ? QVariantList{reducao->corte} : QVariantList();
        passos << extremos(QStringLiteral("Passo 1 : "), QStringLiteral("produto"), QStringLiteral("movpro"), ateCorte,
                           corte)
               << extremos(QStringLiteral("Passo 2 : "), QStringLiteral("numero"), QStringLiteral("envelopes"),
                           reducao ? CondicaoLiquidados() : QString(), corte)
               << extremos(QStringLiteral("Passo 3 : "), QStringLiteral("produto"), QStringLiteral("moldlin"),
                           QString(), {});
        if (!passos.first().isEmpty())
            progresso.texto(passos.first().takeFirst());
    }
    t.passo[0] = relogio.restart();
    db().exec(QStringLiteral("delete from %1").arg(tabela));
    db().exec(sql, linhas.binds);
    t.leitura = relogio.restart();
    const bool completo =
        db().scalar(QStringLiteral("select count(*) from %1 where AQuantE is null or AQuantS is null "
                                   "or PQuantE is null or PQuantS is null")
                        .arg(tabela))
            .toLongLong()
        == 0;
    if (!completo)
        return false;
    tx.commit();
    t.escrita = relogio.elapsed();
    for (const QStringList& textos : passos)
        for (const QString& texto : textos)
            progresso.texto(texto);
    return true;
}

}

void CalculaTransaBal(const QString& dataIni, const QString& dataFim, const ProgressoTransaBal& progresso,
                      TemposTransaBal* tempos, const FiltroReducao* reducao)
{
    Ocupado ocupado(progresso.ocupado);
    TemposTransaBal t;
    // A value missing where a booking needs it: done again a row at a time,
    // which fails naming the field, as the rebuild always has.
    if (!numaInstrucao(dataIni, dataFim, progresso, t, reducao))
        linhaALinha(dataIni, dataFim, progresso, t, reducao);
    if (tempos)
        *tempos = t;
}
