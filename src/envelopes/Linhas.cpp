/*
 * Stores, deletes and reads the lines of an envelope and colours its number in the series grids.
 * AdicionaLinha and EliminaLinha mirror each other: what the first writes to `envlinkit` and posts
 * to stock, the second removes using the kit flag, origin, quantity and product kept in the row
 * itself. Both do so in one transaction, so the row and its side effects stand or fall together.
 * Adding and marking both pass the number through TextoNumeroEnvelope, while LeLinhas compares the
 * text it is given as it stands.
 */
#include "envelopes/Linhas.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "stock/Configura.h"
#include "stock/Stock.h"

namespace Envelopes {

QString TextoNumeroEnvelope(const QString& numero)
{
    const QString t = numero.trimmed();
    if (!SoDigitos(t))
        return t;
    // The loop stops one short of the end so that a number made only of zeros keeps its last
    // digit: "0000" becomes "0", not an empty text.
    qsizetype i = 0;
    while (i < t.size() - 1 && t.at(i) == QLatin1Char('0'))
        ++i;
    return t.mid(i);
}

qint64 AdicionaLinha(const NovaLinha& l)
{
    // a line without a date escapes every listing bounded by dates
    if (!l.data.isValid())
        throw Erro(ErrNo::ValorObrigatorio, QStringLiteral("Linha de envelope sem data: ") + l.numero);
    Db& d = db();
    const QString numero = TextoNumeroEnvelope(l.numero);
    Transaction t(d);
    // A kit line stores its unit price as pmc for now; the real cost is known only once the
    // components are read, and the update below replaces it. The record returned here ties the
    // components to this line.
    const qint64 record = d.execInsert(
        QStringLiteral("insert into envelopes (numero, data, produto, descpro, quant, punit, pmc, kit, kitnum, obs, "
                       "processado, origem) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'N', ?)"),
        {numero, FormataDataBD(l.data), l.produto, l.descricao, l.quant, QVariant::fromValue(l.punit),
         QVariant::fromValue(l.kit ? l.punit : l.pmc), l.kit ? -1 : 0, l.kit ? l.produto : QString(), l.obs,
         l.geral ? QStringLiteral("G") : QStringLiteral("E")});
    if (l.kit) {
        Currency custo;
        int componentes = 0;
        // The composition is copied out first, so the select is finished before the inserts start
        // on the same connection.
        QList<QVariantList> linhas;
        {
            QSqlQuery q = d.exec(QStringLiteral("select produto, pdescricao, quant, preco, pmc from kitlin where kit = ?"),
                                 {l.produto});
            while (d.next(q))
                linhas.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
        }
        for (const QVariantList& c : linhas) {
            // Only the quantity is scaled by the line: a component used 2 to a kit, on a line of 3
            // kits, is stored as 6. Price and cost are copied as `kitlin` has them.
            d.exec(QStringLiteral("insert into envlinkit (envelope, produto, DescPro, Quant, Preco, PMC, envreco) "
                                  "values (?, ?, ?, ?, ?, ?, ?)"),
                   {numero, c[0].toString(), c[1].toString(), c[2].toDouble() * l.quant, c[3], c[4], record});
            custo += Currency::fromDb(c[4]);
            ++componentes;
        }
        // The line's row is already inserted at this point; throwing before the commit is what
        // keeps it from being stored.
        if (componentes == 0)
            throw Erro(ErrNo::SemRegistoActual, QStringLiteral("Kit sem composição: ") + l.produto);
        d.exec(QStringLiteral("update envelopes set pmc = ? where record = ?"), {QVariant::fromValue(custo), record});
    }
    if (l.geral)
        ActualizaStock(l.quant, Currency(), Currency(), Configura::texto(QStringLiteral("envarma")), l.produto,
                       QStringLiteral("S+"), QString(), QString());
    t.commit();
    return record;
}

void EliminaLinha(qint64 record)
{
    Db& d = db();
    Transaction t(d);
    QSqlQuery q = d.exec(QStringLiteral("select numero, kit, origem, quant, produto from envelopes where record = ?"),
                         {record});
    if (d.next(q)) {
        const QString numero = q.value(0).toString();
        const bool kit = q.value(1).toInt() != 0;
        const bool geral = q.value(2).toString() == QLatin1String("G");
        const double quant = q.value(3).toDouble();
        const QString produto = q.value(4).toString();
        // The values are already copied out, and the select is released before the statements
        // below delete from the table it reads.
        q.finish();
        if (kit)
            d.exec(QStringLiteral("delete from envlinkit where envelope = ? and envreco = ?"), {numero, record});
        // Same quantity, warehouse and "S+" as when the line was added; the extra "S" is the one
        // argument that differs for taking the output back.
        if (geral)
            ActualizaStock(quant, Currency(), Currency(), Configura::texto(QStringLiteral("envarma")), produto,
                           QStringLiteral("S+"), QStringLiteral("S"), QString());
        d.exec(QStringLiteral("delete from envelopes where record = ?"), {record});
    }
    t.commit();
}

LinhasEnvelope LeLinhas(const QString& numero)
{
    LinhasEnvelope out;
    Db& d = db();
    QSqlQuery q = d.exec(QStringLiteral("select produto, descpro, quant, punit, obs, record, processado, facturado "
                                        "from envelopes where numero = ? order by record"),
                         {numero});
    while (d.next(q)) {
        LinhaEnvelope l;
        l.produto = q.value(0).toString();
        l.descricao = q.value(1).toString();
        l.quant = q.value(2).toDouble();
        l.punit = Currency::fromDb(q.value(3));
        l.obs = q.value(4).toString();
        l.record = q.value(5).toLongLong();
        l.processado = q.value(6).toString();
        l.facturado = q.value(7).toInt() != 0;
        // Summed while reading, so the total covers exactly the rows returned: 2 at 1.50 and 1 at
        // 4.00 give 7.00. A number without rows gives an empty list and a zero total.
        out.total += l.punit * l.quant;
        out.linhas.append(l);
    }
    return out;
}

std::optional<int> MarcaNumero(const QString& grelha, const QString& numero, int cor, bool encerrado)
{
    QString tabela;
    if (grelha == QLatin1String("D"))
        tabela = tabelaSerie(Serie::Diaria);
    else if (grelha == QLatin1String("A"))
        tabela = tabelaSerie(Serie::Anterior);
    else
        return std::nullopt;
    // The series tables are matched by number, not by text. Text that is not a number, or is too
    // large for 64 bits, counts as no row changed.
    bool ok = false;
    const qint64 n = TextoNumeroEnvelope(numero).toLongLong(&ok);
    if (!ok)
        return 0;
    // This fragment holds no placeholder, so the colour and the number stay the two bound values
    // whether or not it is present.
    const QString sit = encerrado ? QStringLiteral("sit = -1, ") : QString();
    return db().execCount(QStringLiteral("update ") + tabela + QStringLiteral(" set ") + sit
                              + QStringLiteral("cor = ? where Numero = ?"),
                          {cor, n});
}

bool PintaNumero(const QString& grelha, const QString& numero, int cor)
{
    // Checked before the transaction is opened, so an unknown letter never reaches the database.
    if (grelha != QLatin1String("D") && grelha != QLatin1String("A"))
        return false;
    Transaction t(db());
    const std::optional<int> mudadas = MarcaNumero(grelha, numero, cor, false);
    t.commit();
    return mudadas.value_or(0) > 0;
}

}
