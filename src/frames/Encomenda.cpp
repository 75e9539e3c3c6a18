/*
 * Moves frame orders between the database and the plain structures and text rows of the order
 * window. leMoldura fills a Moldura, and RegistaMoldura and AlteraCabecalho write a DadosMoldura
 * back, each stamping the clerk and the moment. Lines are listed as ready text with their
 * `record`, which is the key for checking or deleting one. Writes take effect only at tx.commit(),
 * so an earlier return or exception leaves the stored data as it was.
 */
#include "frames/Encomenda.h"

#include "common/Codigos.h"
#include "common/Formatos.h"
#include "common/Historico.h"
#include "frames/Molduras.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"

namespace Molduras {

namespace {
QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }

// A stored figure as the list's column shows it: every figure of the column
// with its places (a quantity, an area worked out to four, an amount to two,
// read back as the money it was stored as).
QString numeroLista(const QVariant& v, int casas) { return v.isNull() ? QString() : FiguraGrelha(v.toDouble(), casas); }
QString dinheiroLista(const QVariant& v, int casas)
{
    return v.isNull() ? QString() : FiguraGrelha(Currency::fromDb(v), casas);
}

QString agora() { return Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

// The flag decides, not the date: with `prazo` false any date still in `dataentrega` is ignored
// and an empty text is stored, which leMoldura reads back as no deadline.
QVariant dataEntrega(const DadosMoldura& d) { return d.prazo ? QVariant(FormataDataBD(d.dataentrega)) : QVariant(QString()); }
}

bool haMolduras() { return db().scalar(QStringLiteral("select count(*) from molduras")).toInt() > 0; }

qint64 menorNumeroMold()
{
    const QVariant v = db().scalar(QStringLiteral("select min(numero) from molduras"));
    // min() over an empty table still gives one row, holding null, so null is the sign that there
    // are no orders.
    return v.isNull() ? 0 : v.toLongLong();
}

bool existeMoldura(qint64 numero)
{
    return db().scalar(QStringLiteral("select count(*) from molduras where numero = ?"), {numero}).toInt() > 0;
}

std::optional<Moldura> leMoldura(qint64 numero)
{
    QSqlQuery q = db().exec(QStringLiteral("select data, cliente, nomecli, moradacli, telefonecli, tipotrabalho, "
                                           "dataentrega, situacao, valorca, facturado from molduras where numero = ?"),
                            {numero});
    if (!db().next(q))
        return std::nullopt;
    Moldura m;
    m.dados.numero = numero;
    m.dados.data = LeData(texto(q.value(0)));
    m.dados.cliente = texto(q.value(1));
    m.dados.nomecli = texto(q.value(2));
    m.dados.moradacli = texto(q.value(3));
    m.dados.telefonecli = texto(q.value(4));
    m.dados.tipotrabalho = texto(q.value(5));
    // Trimmed first, so a column holding only spaces also counts as no deadline.
    const QString entrega = texto(q.value(6)).trimmed();
    m.dados.prazo = !entrega.isEmpty();
    m.dados.dataentrega = LeData(entrega);
    m.situacao = texto(q.value(7));
    m.valorca = Currency::fromDb(q.value(8));
    m.facturado = q.value(9).toInt() != 0;
    return m;
}

qint64 RegistaMoldura(const DadosMoldura& d)
{
    Transaction tx;
    // The number may differ from d.numero, so the insert, the History row and the answer all use
    // this one. It is chosen inside the transaction that stores the order.
    const qint64 numero = NumeroLivreMold(d.numero);
    // The situation is the literal 'N' in seventh place, so eleven columns take ten binds; a new
    // column needs its bind at the matching position.
    db().exec(QStringLiteral("insert into molduras (numero, data, cliente, nomecli, moradacli, telefonecli, situacao, "
                             "dataentrega, tipotrabalho, utilizador, datahora) values (?, ?, ?, ?, ?, ?, 'N', ?, ?, ?, ?)"),
              {numero, FormataDataBD(d.data), d.cliente, d.nomecli, d.moradacli, d.telefonecli,
               dataEntrega(d), d.tipotrabalho, sessao().UtilizadorMov,
               agora()});
    RegistaHistorico(QStringLiteral("Mold.") + QString::number(numero), QStringLiteral("Registo"));
    tx.commit();
    return numero;
}

void AlteraCabecalho(qint64 numero, const DadosMoldura& d)
{
    Transaction tx;
    // The order changed is the one in the `numero` argument; d.numero is not read.
    db().exec(QStringLiteral("update molduras set cliente = ?, nomecli = ?, moradacli = ?, telefonecli = ?, "
                             "tipotrabalho = ?, dataentrega = ?, utilizador = ?, datahora = ? where numero = ?"),
              {d.cliente, d.nomecli, d.moradacli, d.telefonecli, d.tipotrabalho, dataEntrega(d), sessao().UtilizadorMov,
               agora(), numero});
    tx.commit();
}

QList<QStringList> linhasEcra(qint64 numero)
{
    QList<QStringList> out;
    QSqlQuery q = db().exec(QStringLiteral("select produto, pdescricao, obs, record, quant, pcusto, pvenda, tipocalc "
                                           "from moldlin where numero = ? order by record"),
                            {numero});
    // The select names its fields in the order of the list's columns, so values go in by position.
    // Changing one means changing the other.
    while (db().next(q))
        out.append({texto(q.value(0)), texto(q.value(1)), texto(q.value(2)), texto(q.value(3)),
                    numeroLista(q.value(4), 4), dinheiroLista(q.value(5), 2), dinheiroLista(q.value(6), 2),
                    texto(q.value(7))});
    return out;
}

bool existeLinhaMold(qint64 record)
{
    return db().scalar(QStringLiteral("select count(*) from moldlin where record = ?"), {record}).toInt() > 0;
}

// The line is found by `record` alone; `numero` serves only the text of the History row.
bool EliminaLinhaMold(qint64 record, qint64 numero)
{
    Transaction tx;
    RegistaHistorico(QStringLiteral("Mold.") + QString::number(numero), QStringLiteral("Eli.Linha"));
    const int n = db().execCount(QStringLiteral("delete from moldlin where record = ?"), {record});
    // Leaving without the commit also drops the History row written above, so no deletion is
    // recorded for a line that was already gone.
    if (n == 0)
        return false;
    tx.commit();
    return true;
}

}
