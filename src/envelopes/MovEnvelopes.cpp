#include "envelopes/MovEnvelopes.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <optional>

namespace Envelopes {

namespace {
// The lines being added up, each code's line found through the collection's
// lookup (trimmed codes) once and then by the code as read: a line's code
// does not change and lines are only appended, so the first line of a code
// stays the one found.
class Somas {
public:
    explicit Somas(CCEnvelopes& linhas) : m_linhas(linhas) {}

    // Adds an amount to the line of `codigo` (a kit's line: "K" + the code),
    // made with the description `descricao()` gives when there is none yet.
    template <typename Descricao>
    void soma(const QString& codigo, bool linhaDeKit, const Descricao& descricao, double quant, Currency venda,
              Currency custo, qint16 kit)
    {
        QHash<QString, CEnvelope*>& vistas = linhaDeKit ? m_kits : m_codigos;
        CEnvelope* l = vistas.value(codigo);
        if (!l) {
            const QString chave = linhaDeKit ? QStringLiteral("K") + codigo : codigo;
            const int p = m_linhas.Find(chave);
            if (p < 0) {
                vistas.insert(codigo, &m_linhas.Add(chave, descricao(), Currency::fromDouble(quant), venda, custo,
                                                    Currency(), kit));
                return;
            }
            l = &m_linhas.Item(p);
            vistas.insert(codigo, l);
        }
        l->PMC += custo;
        l->PUnit += venda;
        l->Quant += Currency::fromDouble(quant);
    }

private:
    CCEnvelopes& m_linhas;
    QHash<QString, CEnvelope*> m_codigos;
    QHash<QString, CEnvelope*> m_kits;  // by the kit's own code
};
}

CCEnvelopes LinhasMovEnvelopes(const CriteriosMovEnvelopes& c, const std::function<void(const QString&)>& progresso,
                               int* lidasNaConsulta)
{
    CCEnvelopes linhas;
    if (lidasNaConsulta)
        *lidasNaConsulta = 0;
    if (c.dataFim.isEmpty())
        return linhas;
    QString filtro = QStringLiteral(" where e.data <= ?");
    QVariantList binds{c.dataFim};
    if (!c.dataIni.isEmpty()) {
        filtro += QStringLiteral(" and e.data >= ?");
        binds << c.dataIni;
    }
    if (!c.todosProdutos && !c.incluirKits) {
        filtro += QStringLiteral(" and e.produto = ?");
        binds << c.produto;
    }
    if (c.soFacturados)
        filtro += QStringLiteral(" and e.facturado = -1");
    const QString linhasSql = QStringLiteral("select e.numero, e.record, e.produto, e.descpro, e.quant, e.punit, e.pmc, "
                                             "e.kit from envelopes e") +
                              filtro + QStringLiteral(" order by e.record");
    // The components of the period's kit lines, in the order of their lines
    // and, within a line, in the order they were added: read beside the
    // lines and taken as each kit line comes, instead of a read for each.
    const QString componentesSql =
        QStringLiteral("select k.envreco, k.produto, k.DescPro, k.Quant, k.Preco, k.PMC from envelopes e "
                       "join envlinkit k on k.envelope = e.numero and k.envreco = e.record") +
        filtro + QStringLiteral(" and e.kit <> 0 order by e.record, k.%1").arg(Sql::idLinha());

    Db& d = db();
    // One read of the files for the lines and every kit's components: the
    // lock is taken once. Each line is settled as it is read.
    Transaction leitura(d, Transaction::Alcance::Temporarias);
    const QString escolhido = c.produto.trimmed();
    const bool umProduto = c.incluirKits && !c.todosProdutos;
    int lidas = 0;
    Somas somas(linhas);
    QSqlQuery q = d.exec(linhasSql, binds);
    std::optional<QSqlQuery> k;
    bool haComponente = false;
    if (c.incluirKits) {
        k = d.exec(componentesSql, binds);
        haComponente = d.next(*k);
    }
    while (d.next(q)) {
        ++lidas;
        const QString produto = q.value(2).toString();
        if (progresso)
            progresso(QStringLiteral("Calculando Envelope nº ") + q.value(0).toString());
        const bool kit = q.value(7).toLongLong() != 0;
        const bool saltada = umProduto && produto.trimmed() != escolhido;
        if (!saltada) {
            const double quant = q.value(4).toDouble();
            const Currency venda = Currency::fromDb(q.value(5)) * quant;
            const Currency custo = Currency::fromDb(q.value(6)) * quant;
            somas.soma(produto, kit, [&q] { return q.value(3).toString(); }, quant, venda, custo, kit ? 1 : 0);
        }
        if (!kit || !haComponente)
            continue;
        const qint64 record = q.value(1).toLongLong();
        qint64 dono = 0;
        while (haComponente && (dono = k->value(0).toLongLong()) <= record) {
            if (dono == record && !saltada) {
                const double qk = k->value(3).toDouble();
                somas.soma(k->value(1).toString(), false, [&k] { return k->value(2).toString(); }, qk,
                           Currency::fromDb(k->value(4)) * qk, Currency::fromDb(k->value(5)) * qk, 1);
            }
            haComponente = d.next(*k);
        }
    }
    if (lidasNaConsulta)
        *lidasNaConsulta = lidas;
    leitura.commit();
    linhas.Sort();
    return linhas;
}

}
