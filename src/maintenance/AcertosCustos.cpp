#include "maintenance/AcertosCustos.h"

#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <QSqlQuery>
#include <QVariant>

namespace AcertosCustos {

namespace {
// The sum of quantity x cost of rows read by `sql` (first column the
// quantity, second the cost), each term brought to money.
Currency somaQuantCusto(const QString& sql, const QVariantList& binds)
{
    Currency soma;
    QSqlQuery q = db().exec(sql, binds);
    while (db().next(q))
        soma += Currency::fromDb(q.value(1)) * q.value(0).toDouble();
    return soma;
}

// A job's steps counted for its progress.
class Passos {
public:
    Passos(const Progresso& p, qint64 total) : m_p(p), m_total(total)
    {
        if (m_p)
            m_p(0, m_total);
    }
    void avanca(qint64 n = 1)
    {
        m_feito += n;
        if (m_p)
            m_p(m_feito, m_total);
    }

private:
    const Progresso& m_p;
    qint64 m_total;
    qint64 m_feito = 0;
};
}

bool CorreTrabalho(const std::function<void(const AvisoCusto& aviso)>& trabalho)
{
    QStringList avisos;
    const bool ok = tenta([&] {
        trabalho([&](const QString& texto) {
            if (!avisos.contains(texto))
                avisos << texto;
        });
    });
    for (const QString& t : std::as_const(avisos))
        MsgBox(t);
    return ok;
}

Currency PmcComposto(const QString& produto, const AvisoCusto& aviso)
{
    // CustoComposto shows its notice in a box when given no sink: here there is always one.
    return CustoComposto(produto, aviso ? aviso : AvisoCusto([](const QString&) {}));
}

int RecalculaPmcEnvelope(const QString& numero, const AvisoCusto& aviso)
{
    struct Linha {
        qint64 record;
        QString produto;
        Currency pmc;
        bool kit;
    };
    QList<Linha> linhas;
    {
        QSqlQuery q = db().exec(QStringLiteral("select record, produto, pmc, kit from envelopes where numero = ? "
                                               "order by record"),
                                {numero});
        while (db().next(q))
            linhas.append({q.value(0).toLongLong(), q.value(1).toString(), Currency::fromDb(q.value(2)),
                           q.value(3).toInt() != 0});
    }
    if (linhas.isEmpty()) {
        if (aviso)
            aviso(QStringLiteral("Não encontro o Envelope Nº") + numero);
        return 0;
    }
    int escritas = 0;
    for (const Linha& l : std::as_const(linhas)) {
        Currency custo;
        if (!l.kit) {
            custo = PmcComposto(l.produto, aviso);
        } else {
            custo = somaQuantCusto(QStringLiteral("select quant, pmc from kitlin where kit = ?"), {l.produto});
            if (custo != l.pmc)
                // the kit's components take their products' cost; a missing product leaves its row
                escritas += db().execCount(
                    QStringLiteral("update envlinkit set pmc = (select p.prec_medio from produto p where p.codigo = "
                                   "envlinkit.produto) where envelope = ? and envreco = ? and exists "
                                   "(select 1 from produto p where p.codigo = envlinkit.produto)"),
                    {numero, l.record});
        }
        if (custo != l.pmc)
            escritas += db().execCount(QStringLiteral("update envelopes set pmc = ? where record = ?"),
                                       {custo.toDb(), l.record});
    }
    return escritas;
}

int RecalculaEnvelopes(const AvisoCusto& aviso, const Progresso& progresso)
{
    Transaction tx;
    QList<std::pair<QString, qint64>> envelopes;  // number and its lines
    {
        QSqlQuery q = db().exec(QStringLiteral(
            "select numero, count(*) from envelopes where numero is not null group by numero order by numero"));
        while (db().next(q))
            envelopes.append({q.value(0).toString(), q.value(1).toLongLong()});
    }
    qint64 total = 0;
    for (const auto& e : std::as_const(envelopes))
        total += e.second;
    Passos passos(progresso, total);
    int escritas = 0;
    for (const auto& [numero, linhas] : std::as_const(envelopes)) {
        escritas += RecalculaPmcEnvelope(numero, aviso);
        passos.avanca(linhas);
    }
    tx.commit();
    return escritas;
}

QList<qint64> MoldurasProntas()
{
    QList<qint64> out;
    QSqlQuery q = db().exec(QStringLiteral("select numero from molduras where situacao = ? and facturado = 0 "
                                           "order by numero"),
                            {QStringLiteral("P")});
    while (db().next(q))
        out << q.value(0).toLongLong();
    return out;
}

int RecalculaCustoMoldura(qint64 numero, const AvisoCusto& aviso)
{
    struct Linha {
        qint64 record;
        QString produto;
        Currency pcusto;
        bool tipodiv;
        double quant;
    };
    QList<Linha> linhas;
    {
        QSqlQuery q = db().exec(QStringLiteral("select record, produto, pcusto, tipodiv, quant from moldlin "
                                               "where numero = ? order by record"),
                                {numero});
        while (db().next(q))
            linhas.append({q.value(0).toLongLong(), q.value(1).toString(), Currency::fromDb(q.value(2)),
                           q.value(3).toInt() != 0, q.value(4).toDouble()});
    }
    if (linhas.isEmpty()) {
        if (aviso)
            aviso(QStringLiteral("Não encontro a Moldura Nº") + QString::number(numero));
        return 0;
    }
    int escritas = 0;
    Currency total;
    for (Linha& l : linhas) {
        const Currency custo =
            l.tipodiv ? somaQuantCusto(QStringLiteral("select quant, pcusto from tabdivlinmold where tabdiv = ?"),
                                       {l.produto})
                      : Currency::fromDb(db().scalar(QStringLiteral("select prec_medio from produto where codigo = ?"),
                                                     {l.produto}));
        if (custo != l.pcusto) {
            escritas += db().execCount(QStringLiteral("update moldlin set pcusto = ? where record = ?"), {custo.toDb(), l.record});
            l.pcusto = custo;
        }
        total += l.pcusto * l.quant;
    }
    // An order none of whose lines changed keeps its total as it is.
    if (escritas > 0)
        escritas += db().execCount(QStringLiteral("update molduras set totalcusto = ? where numero = ?"), {total.toDb(), numero});
    return escritas;
}

int RecalculaMolduras(const QList<qint64>& numeros, const AvisoCusto& aviso, const Progresso& progresso)
{
    Transaction tx;
    Passos passos(progresso, numeros.size());
    int escritas = 0;
    for (qint64 n : numeros) {
        escritas += RecalculaCustoMoldura(n, aviso);
        passos.avanca();
    }
    tx.commit();
    return escritas;
}

QList<LinhaComposto> VerificaCompostos(const AvisoCusto& aviso)
{
    QList<LinhaComposto> out;
    QStringList avisos;
    // One reading of every composite with its composition rows (none: one
    // row of nulls), the components' costs beside them.
    QSqlQuery q = db().exec(QStringLiteral(
        "select p.codigo, p.nome, p.prec_medio, c.produtoref, c.quantref, c.produtobase, r.codigo, r.prec_medio "
        "from produto p left join composicao c on c.produtobase = p.codigo "
        "left join produto r on r.codigo = c.produtoref "
        "where p.composto <> 0 order by p.codigo, c.") + Sql::idLinha());
    while (db().next(q)) {
        const QString codigo = q.value(0).toString();
        if (out.isEmpty() || out.last().codigo != codigo) {
            LinhaComposto l;
            l.codigo = codigo;
            l.nome = q.value(1).toString();
            l.pmc = Currency::fromDb(q.value(2));
            l.semComposicao = q.value(5).isNull();
            out << l;
        }
        if (out.last().semComposicao)
            continue;
        if (q.value(6).isNull()) {
            avisos << QStringLiteral("Não encontro o produto de composicao") + q.value(3).toString();
            continue;
        }
        out.last().soma += Currency::fromDb(q.value(7)) * q.value(4).toDouble();
    }
    q.finish();
    if (aviso)
        for (const QString& t : std::as_const(avisos))
            aviso(t);
    return out;
}

QString TextoValor(Currency v)
{
    QString t = v.toString(4);
    if (t.contains(QLatin1Char('.'))) {
        while (t.endsWith(QLatin1Char('0')))
            t.chop(1);
        if (t.endsWith(QLatin1Char('.')))
            t.chop(1);
    }
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

}
