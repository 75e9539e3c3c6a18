/*
 * Keeps the telephone follow-up of frame orders: which ones to call, what was said, and when to
 * call again. Registering a call adds a note to `HistTelefMold` and copies its next date to the
 * order's `Insistencia`, the column the call list filters and sorts on. The earlier notes feed
 * back into the next date, since repeated calls for the same day switch to another interval. The
 * call reasons and default days live in `ConfiguraTelefMold`, where a row with an empty
 * description stands for the default.
 */
#include "frames/Telefonemas.h"

#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"
#include "stock/Configura.h"

namespace Molduras {

namespace {
QString texto(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
}

QList<PorTelefonar> ListaTelefonemas(bool completa, const QDate& hoje)
{
    QString sql = QStringLiteral("select numero, data, nomecli, telefonecli, tipotrabalho, total, Insistencia from molduras "
                                 "where situacao = 'P' and facturado = 0");
    QVariantList binds;
    // The placeholder and its value are added together, so the full list runs with no binds. Dates
    // are stored as "yyyy-mm-dd" text, which compares in calendar order; a date equal to `hoje`
    // counts as due.
    if (!completa) {
        sql += QStringLiteral(" and (Insistencia is null or Insistencia = '' or Insistencia <= ?)");
        binds << FormataDataBD(hoje);
    }
    // the undated first
    sql += QStringLiteral(" order by %1, %2")
               .arg(Sql::nulosPrimeiro(QStringLiteral("Insistencia")), Sql::nulosPrimeiro(QStringLiteral("data")));
    QList<PorTelefonar> out;
    QSqlQuery q = db().exec(sql, binds);
    while (db().next(q))
        out.append({q.value(0).toLongLong(), texto(q.value(1)), texto(q.value(2)), texto(q.value(3)), texto(q.value(4)),
                    Currency::fromDb(q.value(5)), texto(q.value(6))});
    return out;
}

QDate ProximaInsistencia(const QDate& base, int dias, int repetidas, int diasNaoAtende)
{
    // With `dias` 3 and `diasNaoAtende` 10, one matching note still gives base + 3, while two give
    // base + 10.
    return base.addDays(repetidas >= 2 ? diasNaoAtende : dias);
}

QDate RegistaTelefonema(qint64 numero, const QString& descricao, int dias, const QDate& base, QString* recusa)
{
    // `recusa` is written without a null test, so the caller must pass a valid pointer. It is left
    // untouched when the call is accepted. Today itself is an allowed base.
    if (!base.isValid()) {
        *recusa = QStringLiteral("Tem que Seleccionar a Data !");
        return {};
    }
    if (base < Relogio::hoje()) {
        *recusa = QStringLiteral("Data Inválida!");
        return {};
    }
    Transaction tx;
    const QDate primeira = base.addDays(dias);
    // Counted against the date `dias` would give, before any switch, and before this call's note
    // is inserted. For the same order and target date the first call finds 0 and the second 1,
    // both keeping the date; the third finds 2 and gets the `NumDiasNaoAtende` interval.
    const int repetidas = db().scalar(QStringLiteral("select count(*) from HistTelefMold where Numero = ? and Insistencia = ?"),
                                      {numero, FormataDataBD(primeira)})
                              .toInt();
    const QDate proxima = ProximaInsistencia(base, dias, repetidas, int(Configura::numero(QStringLiteral("NumDiasNaoAtende"))));
    db().exec(QStringLiteral("insert into HistTelefMold (Numero, Data, Hora, Descricao, Insistencia) values (?, ?, ?, ?, ?)"),
              {numero, Relogio::hojeBD(), Relogio::horaMinuto(), descricao, FormataDataBD(proxima)});
    // Written in the same transaction as the note, so the order and its newest note agree on the
    // next date.
    db().exec(QStringLiteral("update molduras set Insistencia = ? where numero = ?"), {FormataDataBD(proxima), numero});
    tx.commit();
    return proxima;
}

QList<Nota> notasMoldura(qint64 numero)
{
    QList<Nota> out;
    // Times are stored to the minute, so two notes of the same minute have no defined order
    // between them.
    QSqlQuery q = db().exec(QStringLiteral("select %1, Descricao, Data, Hora, Insistencia from HistTelefMold where Numero = ? "
                                           "order by Data desc, Hora desc")
                                .arg(Sql::idLinha()),
                            {numero});
    while (db().next(q))
        out.append({q.value(0).toLongLong(), texto(q.value(1)), texto(q.value(2)), texto(q.value(3)), texto(q.value(4))});
    return out;
}

void eliminaNota(qint64 id)
{
    Transaction tx;
    // The note also stops counting towards the repeated calls that RegistaTelefonema looks for.
    db().exec(QStringLiteral("delete from HistTelefMold where %1 = ?").arg(Sql::idLinha()), {id});
    tx.commit();
}

QList<Motivo> motivos(bool todos)
{
    // A null description counts as empty in both queries. In the second, `%1` appears twice and
    // the single arg() call below fills both places.
    const QString sql = todos ? QStringLiteral("select %1, Descricao, Dias from ConfiguraTelefMold "
                                               "order by case when coalesce(Descricao, '') = '' then 0 else 1 end, Descricao")
                              : QStringLiteral("select %1, Descricao, Dias from ConfiguraTelefMold "
                                               "where coalesce(Descricao, '') <> '' order by %1");
    QList<Motivo> out;
    QSqlQuery q = db().exec(sql.arg(Sql::idLinha()));
    while (db().next(q))
        out.append({q.value(0).toLongLong(), texto(q.value(1)), texto(q.value(2))});
    return out;
}

std::optional<int> DiasPorDefeito()
{
    // Should several rows lack a description, the one with the lowest row id decides.
    QSqlQuery q = db().exec(QStringLiteral("select Dias from ConfiguraTelefMold where coalesce(Descricao, '') = '' "
                                           "order by %1")
                                .arg(Sql::idLinha()));
    if (!db().next(q))
        return std::nullopt;
    // `Dias` is text, read in base ten: "07" gives 7, and an empty or non-numeric value gives 0,
    // which differs from the no-row answer above.
    return q.value(0).toString().trimmed().toInt();
}

QString textoDias(int dias) { return PreencheZeros(QString::number(dias), 2, QStringLiteral("0")); }

qint64 adicionaMotivo(const QString& descricao, int dias)
{
    Transaction tx;
    // An empty description creates a default-days row: motivos() leaves it out unless asked for
    // every row, and DiasPorDefeito may read it.
    const qint64 id = db().execInsert(QStringLiteral("insert into ConfiguraTelefMold (Descricao, Dias) values (?, ?)"),
                                      {descricao, textoDias(dias)});
    tx.commit();
    return id;
}

void alteraMotivo(qint64 id, const QString& descricao, int dias)
{
    Transaction tx;
    // arg() puts in the id column's name, while the values are bound in the order of the question
    // marks, id last. An id that no longer exists changes nothing.
    db().exec(QStringLiteral("update ConfiguraTelefMold set Descricao = ?, Dias = ? where %1 = ?").arg(Sql::idLinha()),
              {descricao, textoDias(dias), id});
    tx.commit();
}

void eliminaMotivo(qint64 id)
{
    Transaction tx;
    // Removing the last row without a description leaves DiasPorDefeito with no value to answer.
    db().exec(QStringLiteral("delete from ConfiguraTelefMold where %1 = ?").arg(Sql::idLinha()), {id});
    tx.commit();
}

}
