/*
 * Looks up stored customer documents and cancels counter sales. EliminaDocumento validates and
 * asks for confirmation, then works in one transaction: it deletes the header, then reads, deletes
 * and undoes each line through desfazLinha, which hands envelopes and frame orders to their own
 * functions. Every stock reversal goes through repoe. The outcome and the notices are kept in
 * locals outside the transaction and shown once it has ended. The reversals mirror what the sale
 * posted, so a change to the formulas in LancaEnvelope or LancaMoldura needs its counterpart here.
 */
#include "counter/EliminaVenda.h"

#include "common/Alert.h"
#include "common/Mensagens.h"
#include "common/TrataErro.h"
#include "counter/Componentes.h"
#include "envelopes/Linhas.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "stock/Configura.h"
#include "stock/HistPmc.h"
#include "stock/Stock.h"

#include <QSqlQuery>

namespace {

// The effect the sale used for outputs. Reversals pass the same effect together with Inverso,
// rather than an opposite effect.
const QString SMais = QStringLiteral("S+");
const QString Inverso = QStringLiteral("S");

// A line of the document, read before it is deleted.
struct LinhaDoc {
    // The line's `record` in movpro.
    QVariant id;
    QString produto, armazem, tipoproduto, afecta;
    double quant = 0;
    qint64 destnumero = 0;
};

// Warehouse codes from the configuration. A line's own stock goes back to the warehouse stored on
// that line, while envelope and frame outputs, which movpro does not describe, go back to these.
struct Armazens {
    QString balcao, envelopes, molduras;
};

// The document whose marks are undone: type and number as the sale stored
// them on the envelope rows and the frame order.
struct Documento {
    QString tipo, numero;
};

// Takes the amounts with the sign the sale posted; the final argument is what asks ActualizaStock
// for the reversal, so callers must not negate them.
void repoe(double quant, Currency valor, const QString& armazem, const QString& produto, const QString& afecta)
{
    ActualizaStock(quant, valor, Currency(), armazem, produto, afecta, Inverso);
}

// The rows of envelope `n` that this document invoiced lose the mark; what
// they took out of the envelope warehouse goes back.
void desfazEnvelope(qint64 n, const Documento& doc, const Armazens& a, QStringList& avisos)
{
    // The same conversion as in LancaEnvelope, so the text compared is the one used when the rows
    // were marked.
    const QString numero = Envelopes::TextoNumeroEnvelope(QString::number(n));
    struct Linha {
        qint64 record = 0;
        QString produto, origem;
        double quant = 0;
        bool kit = false;
    };
    QList<Linha> linhas;
    {
        // Matching type and number as well as the envelope keeps rows invoiced by another document
        // out of the reversal. Both sides are trimmed, so padding in the stored columns does not
        // hide a row.
        QSqlQuery q = db().exec(QStringLiteral("select record, produto, quant, kit, origem from envelopes "
                                               "where numero = ? and facturado <> 0 and trim(facttipo) = ? "
                                               "and trim(factnum) = ? order by record"),
                                {numero, doc.tipo.trimmed(), doc.numero.trimmed()});
        while (db().next(q))
            linhas.append({q.value(0).toLongLong(), q.value(1).toString(), q.value(4).toString(),
                           q.value(2).toDouble(), q.value(3).toInt() != 0});
    }
    if (linhas.isEmpty()) {
        avisos << QStringLiteral("Envelope nº: %1 não encontrado.").arg(n);
        return;
    }
    for (const Linha& l : linhas) {
        // datafact is left as it was; an empty type and number with facturado 0 is what makes the
        // row free to be sold again.
        db().exec(QStringLiteral("update envelopes set facturado = 0, facttipo = '', factnum = '' where record = ?"),
                  {l.record});
        if (l.kit) {
            QList<std::pair<QString, double>> partes;
            QSqlQuery q = db().exec(QStringLiteral("select produto, Quant from envlinkit where envelope = ? and "
                                                   "envreco = ? order by %1")
                                        .arg(Sql::idLinha()),
                                    {numero, l.record});
            while (db().next(q))
                partes.append({q.value(0).toString(), q.value(1).toDouble()});
            if (partes.isEmpty())
                avisos << QStringLiteral("Linhas do Kit do Envelope nº %1 não encontradas").arg(n);
            // Part quantities go back as stored, just as LancaEnvelope took them out, without
            // multiplying by the row's quant.
            for (const auto& [produto, quant] : partes)
                repoe(quant, Currency(), a.envelopes, produto, SMais);
        } else if (l.origem != QLatin1String("G")) {
            // A general row took nothing from the envelope warehouse at the sale, so it is left
            // out here.
            repoe(l.quant, Currency(), a.envelopes, l.produto, SMais);
        }
    }
}

// Frame order `n`: its mark goes when this document set it; the configuration
// lines' components get back the exits value the sale posted.
void desfazMoldura(qint64 n, const Documento& doc, const Armazens& a, QStringList& avisos)
{
    struct Linha {
        QString produto;
        double quant = 0;
        bool configuracao = false;
    };
    QList<Linha> linhas;
    {
        QSqlQuery q = db().exec(
            QStringLiteral("select produto, quant, tipodiv from moldlin where numero = ? order by record"), {n});
        while (db().next(q))
            linhas.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toInt() != 0});
    }
    if (linhas.isEmpty()) {
        avisos << QStringLiteral("Moldura nº: %1 não encontrado.").arg(n);
        return;
    }
    // The mark is compared before it is cleared, so an order since invoiced on another document
    // keeps that document's mark.
    QSqlQuery m = db().exec(QStringLiteral("select trim(facttipo), trim(factnum) from molduras where numero = ?"), {n});
    if (!db().next(m)) {
        avisos << QStringLiteral("Moldura Inexistente");
    } else if (m.value(0).toString() == doc.tipo.trimmed() && m.value(1).toString() == doc.numero.trimmed()) {
        db().exec(QStringLiteral("update molduras set facturado = 0, facttipo = '', factnum = '' where numero = ?"),
                  {n});
    }
    for (const Linha& l : linhas) {
        if (!l.configuracao)
            continue;
        // Components are collected first, so the stock updates do not run while this query is
        // still being read.
        QList<std::pair<QString, Currency>> componentes;
        QSqlQuery q = db().exec(QStringLiteral("select produto, pvenda from tabdivlinmold where tabdiv = ? order by %1")
                                    .arg(Sql::idLinha()),
                                {l.produto});
        while (db().next(q))
            componentes.append({q.value(0).toString(), Currency::fromDb(q.value(1))});
        // Quantity 0 with a value, as at the sale: a component priced 8.00 on a line of 3 gets
        // 24.00 reversed.
        for (const auto& [produto, pvenda] : componentes)
            repoe(0, pvenda * l.quant, a.molduras, produto, SMais);
    }
}

// Undoes one line in the order own stock, components, then envelope or frame order. Its movpro row
// is already deleted, so everything needed must be in `l`.
void desfazLinha(const LinhaDoc& l, const Documento& doc, const Armazens& a, QStringList& avisos)
{
    if (l.tipoproduto != QLatin1String("G"))
        repoe(l.quant, Currency(), l.armazem, l.produto, l.afecta);
    // The composition is read as it stands now, not as it stood at the sale. With quantref 2 and a
    // line of 3, 6 units go back. A row naming the product itself is skipped because the line's
    // own quantity was dealt with above.
    for (const Componente& c : ComponentesVenda(l.produto))
        if (c.codigo.trimmed() != l.produto.trimmed())
            repoe(c.quantref * l.quant, Currency(), l.armazem, c.codigo, SMais);
    if (l.tipoproduto == QLatin1String("E"))
        desfazEnvelope(l.destnumero, doc, a, avisos);
    else if (l.tipoproduto == QLatin1String("M"))
        desfazMoldura(l.destnumero, doc, a, avisos);
}

// Carries the result out of the transaction's lambda, so that message boxes open after it has
// ended.
enum class Fim { Eliminado, Inexistente, SemLinhas };

}

std::optional<DocumentoMostrado> ProcuraDocumento(const QString& tipo, const QString& numero)
{
    // The left join returns the document even when its customer is gone. The third column tells
    // that case, where nome stays empty, from a customer on file whose name is blank.
    QSqlQuery q = db().exec(QStringLiteral("select m.Cliente, c.NOME, c.CODIGO is not null, m.Data, m.TotalDoc "
                                           "from movcli m left join clientes c on c.CODIGO = m.Cliente "
                                           "where m.Tipo = ? and m.Numero = ?"),
                            {tipo, numero});
    if (!db().next(q))
        return std::nullopt;
    DocumentoMostrado d;
    d.cliente = q.value(0).toString();
    if (q.value(2).toBool())
        d.nome = q.value(1).toString();
    d.data = q.value(3).toDate();
    d.total = Currency::fromDb(q.value(4));
    return d;
}

bool EliminaDocumento(const QString& tipo, const QString& numero)
{
    Armazens a;
    if (!tenta([&] {
            // as the sale read them: the exits go back to the very warehouse rows it posted
            a = {Configura::texto(QStringLiteral("balcarma")), Configura::texto(QStringLiteral("envarma")),
                 Configura::texto(QStringLiteral("moldarma"))};
        }))
        return false;
    // Each warehouse is checked separately so that the notice can name the one not configured; %1
    // takes its description.
    const QString falta = QStringLiteral("Erro de Configuração. Não tem o Codigo de Armazem %1 definido nas Configurações");
    if (a.balcao.trimmed().isEmpty()) {
        MsgBox(falta.arg(QStringLiteral("do Balcão")));
        return false;
    }
    if (a.envelopes.trimmed().isEmpty()) {
        MsgBox(falta.arg(QStringLiteral("dos Envelopes")));
        return false;
    }
    if (a.molduras.trimmed().isEmpty()) {
        MsgBox(falta.arg(QStringLiteral("das Molduras")));
        return false;
    }
    if (tipo.trimmed().isEmpty() || numero.trimmed().isEmpty()) {
        MsgBox(QStringLiteral("Tipo ou Numero Inválido !"));
        return false;
    }
    if (!Confirma({QStringLiteral("Eliminar"), QStringLiteral("Confirma a Eliminação do Documento ?"),
                   QStringLiteral("Confirma")}))
        return false;

    const Documento doc{tipo, numero};
    Fim fim = Fim::Eliminado;
    QStringList avisos;
    // An error inside makes tenta return false, and the function leaves without showing the
    // collected notices, which would describe work that was undone.
    if (!tenta([&] {
            Transaction t;
            if (!db().scalar(QStringLiteral("select 1 from movcli where Tipo = ? and Numero = ?"), {tipo, numero})
                     .isValid()) {
                fim = Fim::Inexistente;
                return;
            }
            // The header goes before the lines are known to exist. The early return for a document
            // without lines skips the commit, and that is what keeps the header.
            db().exec(QStringLiteral("delete from movcli where Tipo = ? and Numero = ?"), {tipo, numero});
            // The numbers are gathered first because the loop below deletes from the same table it
            // would otherwise be reading.
            QVariantList ids;
            {
                // by the lines' numbers, the table's key on either engine (the
                // server's row id is a stored field without an index: each
                // line would be looked for through the whole journal)
                QSqlQuery q = db().exec(QStringLiteral("select record from movpro where tipo = ? and numero = ? "
                                                       "order by record"),
                                        {tipo, numero});
                while (db().next(q))
                    ids.append(q.value(0));
            }
            if (ids.isEmpty()) {
                fim = Fim::SemLinhas;
                return;
            }
            for (const QVariant& id : ids) {
                LinhaDoc l;
                {
                    QSqlQuery q = db().exec(QStringLiteral("select produto, armazem, quant, tipoproduto, destnumero, "
                                                           "afecta from movpro where record = ?"),
                                            {id});
                    // A line that is no longer there is passed over, with nothing to undo.
                    if (!db().next(q))
                        continue;
                    l = {id, q.value(0).toString(), q.value(1).toString(), q.value(3).toString(),
                         q.value(5).toString(), q.value(2).toDouble(), q.value(4).toLongLong()};
                }
                // Read, delete, undo: the braces above end the line's query before its row is
                // deleted.
                db().exec(QStringLiteral("delete from movpro where record = ?"), {id});
                desfazLinha(l, doc, a, avisos);
            }
            EliminaHistPmc(tipo.trimmed(), numero.trimmed());
            t.commit();
        }))
        return false;
    switch (fim) {
    case Fim::Inexistente:
        MsgBox(QStringLiteral("Documento Inexistente !"));
        return false;
    case Fim::SemLinhas:
        MsgBox(QStringLiteral("Este Documento não tem movimentos que afectem Stocks!\n"
                              "Impossivel Eliminar este tipo de Movimento"));
        return false;
    case Fim::Eliminado:
        break;
    }
    // Shown after the commit, so no message box holds the transaction open while waiting for the
    // clerk.
    for (const QString& aviso : avisos)
        MsgBox(aviso);
    return true;
}
