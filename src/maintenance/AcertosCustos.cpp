#include "maintenance/AcertosCustos.h"

#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <utility>

namespace AcertosCustos {

namespace {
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

namespace {
// Changes written a batch at a time while the rows are read: the memory a job
// takes stays the same over any number of rows.
// A batch small enough that the rows it writes, read just before, are still
// in the engine's cache.
constexpr qsizetype Lote = 1000;

// Rows of one statement, a bound list a row, written through one statement
// prepared once when there are a batch of them, or at despeja(). The rows the
// statement changed are counted.
class Escrita {
public:
    Escrita(QString sql, int campos) : m_sql(std::move(sql)), m_colunas(campos)
    {
        for (QVariantList& c : m_colunas)
            c.reserve(Lote);
    }
    void junta(std::initializer_list<QVariant> valores)
    {
        int i = 0;
        for (const QVariant& v : valores)
            m_colunas[i++] << v;
        if (m_colunas[0].size() >= Lote)
            despeja();
    }
    void despeja()
    {
        if (m_colunas[0].isEmpty())
            return;
        for (int n : db().execLote(m_sql, m_colunas))
            m_mudadas += n;
        for (QVariantList& c : m_colunas)
            c.resize(0);  // the room kept for the next batch
    }
    // The rows changed by the batches written so far.
    qint64 mudadas() const { return m_mudadas; }

private:
    QString m_sql;
    QList<QVariantList> m_colunas;
    qint64 m_mudadas = 0;
};

// The envelope lines, of envelope `numero` or of all when null, walked once
// in order of number and record, each with the rows its cost comes from:
// an ordinary line with its product's composition (the components' costs
// beside) and its product's own cost, a kit line with its kit's rows. The
// rows written (a changed kit line's components counted as their update
// finds them: those whose product exists); the
// progress told after each envelope, by its lines.
int recalculaEnvelopes(const QString* numero, const AvisoCusto& aviso, Passos* passos)
{
    Escrita linhas(QStringLiteral("update envelopes set pmc = ? where record = ?"), 2);
    Escrita componentes(
        QStringLiteral("update envlinkit set pmc = (select p.prec_medio from produto p where p.codigo = "
                       "envlinkit.produto) where envelope = ? and envreco = ? and exists "
                       "(select 1 from produto p where p.codigo = envlinkit.produto)"),
        2);
    QVariantList binds;
    if (numero)
        binds << *numero;
    Leitor q(db(),
             QStringLiteral("select e.numero, e.record, e.pmc, e.kit, e.produto, c.produtoref, c.quantref, "
                            "case when r.codigo is null then 0 else 1 end, r.prec_medio, p.prec_medio, k.quant, k.pmc, "
                            "case when c.produtobase is null then 0 else 1 end, case when k.kit is null then 0 else 1 end "
                            "from envelopes e "
                            "left join composicao c on coalesce(e.kit, 0) = 0 and c.produtobase = e.produto "
                            "left join produto r on r.codigo = c.produtoref "
                            "left join produto p on coalesce(e.kit, 0) = 0 and p.codigo = e.produto "
                            "left join kitlin k on coalesce(e.kit, 0) <> 0 and k.kit = e.produto where ")
                 + (numero ? QStringLiteral("e.numero = ?") : QStringLiteral("e.numero is not null"))
                 + QStringLiteral(" order by e.numero, e.record, c.") + Sql::idLinha() + QStringLiteral(", k.")
                 + Sql::idLinha(),
             binds);
    int escritas = 0;
    qint64 linhasEnvelope = 0;
    QString envelope;
    QByteArray numeroLido;  // the envelope's number as read, to tell the next one by
    // the line being summed
    bool haLinha = false, kit = false, composto = false;
    qint64 record = 0;
    QString produto;
    Currency pmc, custo;
    const auto fecha = [&] {
        if (!haLinha)
            return;
        haLinha = false;
        if (kit && custo != pmc)
            componentes.junta({envelope, record});
        if (custo != pmc) {
            linhas.junta({custo.toDb(), record});
            ++escritas;
        }
    };
    bool algum = false;
    while (q.next()) {
        const qint64 r = q.inteiro(1);
        if (!haLinha || r != record) {
            fecha();
            const QByteArrayView n = q.utf8(0);
            if (!algum || n != numeroLido) {
                if (algum && passos)
                    passos->avanca(std::exchange(linhasEnvelope, 0));
                numeroLido = n.toByteArray();
                envelope = q.texto(0);
            }
            algum = true;
            ++linhasEnvelope;
            haLinha = true;
            record = r;
            pmc = Currency::fromDbDouble(q.real(2));
            kit = q.inteiro(3) != 0;
            produto = q.texto(4);
            composto = !kit && q.inteiro(12) != 0;
            // an ordinary product without composition: its own cost (0 when missing)
            custo = kit || composto ? Currency() : Currency::fromDbDouble(q.real(9));
        }
        if (kit) {
            if (q.inteiro(13) != 0)
                custo += Currency::fromDbDouble(q.real(11)) * q.real(10);
        } else if (composto) {
            if (q.inteiro(7) == 0) {
                if (aviso)
                    aviso(QStringLiteral("Produto (") + q.texto(5)
                          + QStringLiteral(") referênciado na composição do Produto Mãe (") + produto
                          + QStringLiteral(") não existe em Ficheiro"));
            } else {
                custo += Currency::fromDbDouble(q.real(8)) * q.real(6);
            }
        }
    }
    fecha();
    if (algum && passos)
        passos->avanca(linhasEnvelope);
    componentes.despeja();
    linhas.despeja();
    escritas += int(componentes.mudadas());
    if (!algum && numero && aviso)
        aviso(QStringLiteral("Não encontro o Envelope Nº") + *numero);
    return escritas;
}
}

int RecalculaPmcEnvelope(const QString& numero, const AvisoCusto& aviso)
{
    return recalculaEnvelopes(&numero, aviso, nullptr);
}

int RecalculaEnvelopes(const AvisoCusto& aviso, const Progresso& progresso)
{
    Transaction tx;
    const qint64 total = db().scalar(QStringLiteral("select count(*) from envelopes where numero is not null")).toLongLong();
    Passos passos(progresso, total);
    const int escritas = recalculaEnvelopes(nullptr, aviso, &passos);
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

namespace {
// Orders read together, by their numbers.
constexpr qsizetype MoldurasPorLeitura = 500;

// The orders of `numeros`, read a slice at a time (each line with its
// product's cost or its configuration's rows), each order re-costed in the
// list's order. The rows written: the lines changed, and the order's header
// rows as the update of its total finds them.
int recalculaMolduras(const QList<qint64>& numeros, const AvisoCusto& aviso, Passos* passos)
{
    struct Linha {
        qint64 record;
        Currency pcusto, custo;
        double quant;
    };
    Escrita linhas(QStringLiteral("update moldlin set pcusto = ? where record = ?"), 2);
    Escrita totais(QStringLiteral("update molduras set totalcusto = ? where numero = ?"), 2);
    int escritas = 0;
    for (qsizetype inicio = 0; inicio < numeros.size(); inicio += MoldurasPorLeitura) {
        const QList<qint64> fatia = numeros.mid(inicio, MoldurasPorLeitura);
        QVariantList binds;
        QStringList marcas;
        for (qint64 n : fatia) {
            binds << n;
            marcas << QStringLiteral("?");
        }
        const QString lista = marcas.join(QLatin1Char(','));
        QHash<qint64, QList<Linha>> ordens;  // the lines of each order
        {
            Leitor q(db(),
                     QStringLiteral("select l.numero, l.record, l.pcusto, l.quant, l.tipodiv, p.prec_medio, t.quant, "
                                    "t.pcusto, case when t.tabdiv is null then 0 else 1 end from moldlin l "
                                    "left join produto p on coalesce(l.tipodiv, 0) = 0 and p.codigo = l.produto "
                                    "left join tabdivlinmold t on coalesce(l.tipodiv, 0) <> 0 and t.tabdiv = l.produto "
                                    "where l.numero in (%1) order by l.numero, l.record")
                         .arg(lista),
                     binds);
            Linha* l = nullptr;
            while (q.next()) {
                const qint64 record = q.inteiro(1);
                if (!l || l->record != record) {
                    QList<Linha>& ls = ordens[q.inteiro(0)];
                    // a product line: the product's cost (0 when missing); a configuration: its rows summed
                    ls.append({record, Currency::fromDbDouble(q.real(2)),
                               q.inteiro(4) != 0 ? Currency() : Currency::fromDbDouble(q.real(5)), q.real(3)});
                    l = &ls.last();
                }
                if (q.inteiro(8) != 0)
                    l->custo += Currency::fromDbDouble(q.real(7)) * q.real(6);
            }
        }
        for (qint64 n : fatia) {
            const auto o = ordens.find(n);
            if (o == ordens.end() || o->isEmpty()) {
                if (aviso)
                    aviso(QStringLiteral("Não encontro a Moldura Nº") + QString::number(n));
            } else {
                int mudadas = 0;
                Currency total;
                for (Linha& l : *o) {
                    if (l.custo != l.pcusto) {
                        linhas.junta({l.custo.toDb(), l.record});
                        ++mudadas;
                        l.pcusto = l.custo;
                    }
                    total += l.pcusto * l.quant;
                }
                // An order none of whose lines changed keeps its total as it is.
                if (mudadas > 0)
                    totais.junta({total.toDb(), n});
                escritas += mudadas;
            }
            if (passos)
                passos->avanca();
        }
        // the next slice reads what this one wrote
        linhas.despeja();
        totais.despeja();
    }
    return escritas + int(totais.mudadas());
}
}

int RecalculaCustoMoldura(qint64 numero, const AvisoCusto& aviso)
{
    return recalculaMolduras({numero}, aviso, nullptr);
}

int RecalculaMolduras(const QList<qint64>& numeros, const AvisoCusto& aviso, const Progresso& progresso)
{
    Transaction tx;
    Passos passos(progresso, numeros.size());
    const int escritas = recalculaMolduras(numeros, aviso, &passos);
    tx.commit();
    return escritas;
}

QList<LinhaComposto> VerificaCompostos(const AvisoCusto& aviso)
{
    QList<LinhaComposto> out;
    QStringList avisos;
    // One reading of every composite with its composition rows (none: one
    // row of nulls), the components' costs beside them.
    Leitor q(db(), QStringLiteral("select p.codigo, p.nome, p.prec_medio, c.produtoref, c.quantref, "
                                  "case when c.produtobase is null then 0 else 1 end, "
                                  "case when r.codigo is null then 0 else 1 end, r.prec_medio "
                                  "from produto p left join composicao c on c.produtobase = p.codigo "
                                  "left join produto r on r.codigo = c.produtoref "
                                  "where p.composto <> 0 order by p.codigo, c.")
                       + Sql::idLinha());
    while (q.next()) {
        const QString codigo = q.texto(0);
        if (out.isEmpty() || out.last().codigo != codigo) {
            LinhaComposto l;
            l.codigo = codigo;
            l.nome = q.texto(1);
            l.pmc = Currency::fromDbDouble(q.real(2));
            l.semComposicao = q.inteiro(5) == 0;
            out << l;
        }
        if (out.last().semComposicao)
            continue;
        if (q.inteiro(6) == 0) {
            avisos << QStringLiteral("Não encontro o produto de composicao") + q.texto(3);
            continue;
        }
        out.last().soma += Currency::fromDbDouble(q.real(7)) * q.real(4);
    }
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
