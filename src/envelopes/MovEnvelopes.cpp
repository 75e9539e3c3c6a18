#include "envelopes/MovEnvelopes.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <optional>

namespace Envelopes {

namespace {
// The lines being added up, each code's line found through the collection's
// lookup (trimmed codes) once and then by the code's bytes as read: a line's
// code does not change and lines are only appended, so the first line of a
// code stays the one found. Two spellings of one code each find it so.
class Somas {
public:
    explicit Somas(CCEnvelopes& linhas) : m_linhas(linhas) {}

    // Adds an amount to the line of the code read as `bytes` (a kit's line:
    // "K" + the code), the code as text from `codigo()`, made with the
    // description `descricao()` gives when there is none yet.
    template <typename Codigo, typename Descricao>
    void soma(QByteArrayView bytes, bool linhaDeKit, const Codigo& codigo, const Descricao& descricao, double quant,
              Currency venda, Currency custo, qint16 kit)
    {
        QHash<QByteArray, CEnvelope*>& vistas = linhaDeKit ? m_kits : m_codigos;
        // looked up without a copy of the bytes; a copy only for a code first seen
        CEnvelope* l = vistas.value(QByteArray::fromRawData(bytes.data(), bytes.size()));
        if (!l) {
            const QString chave = linhaDeKit ? QStringLiteral("K") + codigo() : codigo();
            const int p = m_linhas.Find(chave);
            if (p < 0) {
                vistas.insert(bytes.toByteArray(), &m_linhas.Add(chave, descricao(), Currency::fromDouble(quant),
                                                                 venda, custo, Currency(), kit));
                return;
            }
            l = &m_linhas.Item(p);
            vistas.insert(bytes.toByteArray(), l);
        }
        l->PMC += custo;
        l->PUnit += venda;
        l->Quant += Currency::fromDouble(quant);
    }

private:
    CCEnvelopes& m_linhas;
    QHash<QByteArray, CEnvelope*> m_codigos;
    QHash<QByteArray, CEnvelope*> m_kits;  // by the kit's own code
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
    // Each row's values taken as they are needed: the description only for
    // a code first seen, the code's text only then and for the chosen product.
    Leitor q(d, linhasSql, binds, Leitor::Entrega::EmBlocos);
    std::optional<Leitor> k;
    bool haComponente = false;
    if (c.incluirKits) {
        k.emplace(d, componentesSql, binds, Leitor::Entrega::EmBlocos);
        haComponente = k->next();
    }
    // an envelope's lines follow one another: its text is made once for them
    QByteArray envelopeAcima;
    QString textoProgresso;
    while (q.next()) {
        ++lidas;
        if (progresso) {
            const QByteArrayView envelope = q.utf8(0);
            if (textoProgresso.isNull() || envelope != envelopeAcima) {
                envelopeAcima = envelope.toByteArray();
                textoProgresso = QStringLiteral("Calculando Envelope nº ") + q.texto(0);
            }
            progresso(textoProgresso);
        }
        const bool kit = q.inteiro(7) != 0;
        const bool saltada = umProduto && q.texto(2).trimmed() != escolhido;
        if (!saltada) {
            const double quant = q.real(4);
            const Currency venda = Currency::fromDbDouble(q.real(5)) * quant;
            const Currency custo = Currency::fromDbDouble(q.real(6)) * quant;
            somas.soma(q.utf8(2), kit, [&q] { return q.texto(2); }, [&q] { return q.texto(3); }, quant, venda, custo,
                       kit ? 1 : 0);
        }
        if (!kit || !haComponente)
            continue;
        const qint64 record = q.inteiro(1);
        qint64 dono = 0;
        while (haComponente && (dono = k->inteiro(0)) <= record) {
            if (dono == record && !saltada) {
                const double qk = k->real(3);
                somas.soma(k->utf8(1), false, [&k] { return k->texto(1); }, [&k] { return k->texto(2); }, qk,
                           Currency::fromDbDouble(k->real(4)) * qk, Currency::fromDbDouble(k->real(5)) * qk, 1);
            }
            haComponente = k->next();
        }
    }
    if (lidasNaConsulta)
        *lidasNaConsulta = lidas;
    leitura.commit();
    linhas.Sort();
    return linhas;
}

}
