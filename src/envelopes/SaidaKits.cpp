/*
 * Moves the components of a date's invoiced kits between two warehouses, recording each move in
 * `movpro` and in stock. TransfereKits drives it: it checks that the date is still open, has
 * ComponentesKitsFacturados fill `transaenv`, reads that table back through consultaComponentes,
 * and writes an entry and an exit for each component through linha. `transaenv` is the hand-over
 * between gathering and moving, so it must be filled before it is read. Only a run that moved
 * something reaches the commit.
 */
#include "envelopes/SaidaKits.h"

#include "common/Codigos.h"
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Escrita.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "stock/Stock.h"

#include <QMap>
#include <QSqlQuery>
#include <QStringList>

namespace Envelopes {

namespace {
// The entry type is also the mark that a date is done, since TransfereKits looks for it in
// `movpro`. Changing the text would make dates already moved look open again.
const QString TipoEntrada = QStringLiteral("TK+");
const QString TipoSaida = QStringLiteral("TK-");

QString transaenv() { return Sql::nome(QStringLiteral("transaenv")); }

struct Componente {
    QString descricao;
    double quant = 0;
};
}

Recolha ComponentesKitsFacturados(const QString& dataBD)
{
    // Emptied before anything is counted, so a date with no kit lines leaves an empty table rather
    // than the rows of an earlier gathering.
    db().exec(QStringLiteral("delete from %1").arg(transaenv()));
    // Shared by the count and the join below, so both see the same lines. It relies on the alias
    // `e` and carries one placeholder, the date.
    const QString condicao = QStringLiteral("e.%1 = ? and e.%2 = -1 and e.%3 = -1")
                                 .arg(Sql::nome(QStringLiteral("datafact")), Sql::nome(QStringLiteral("kit")),
                                      Sql::nome(QStringLiteral("facturado")));
    const int linhas = db().scalar(QStringLiteral("select count(*) from %1 e where %2")
                                       .arg(Sql::nome(QStringLiteral("envelopes")), condicao),
                                   {dataBD})
                           .toInt();
    if (linhas == 0)
        return Recolha::SemLinhas;

    // the components as each kit line stored them, line by line in the kits' order
    QSqlQuery q = db().exec(
        QStringLiteral("select k.%1, k.%2, k.%3 from %4 e inner join %5 k on k.%6 = e.%7 and k.%8 = e.%9 "
                       "where %10 order by e.%1, e.%9, k.rowid")
            .arg(Sql::nome(QStringLiteral("produto")), Sql::nome(QStringLiteral("DescPro")),
                 Sql::nome(QStringLiteral("Quant")), Sql::nome(QStringLiteral("envelopes")),
                 Sql::nome(QStringLiteral("envlinkit")), Sql::nome(QStringLiteral("envelope")),
                 Sql::nome(QStringLiteral("numero")), Sql::nome(QStringLiteral("envreco")),
                 Sql::nome(QStringLiteral("record")))
            .arg(condicao),
        {dataBD});
    // Keyed by the code exactly as read, and sorted by it, which gives the insert its code order.
    // A component found with 2 in one kit line and 3 in another ends as a single row of 5.
    QMap<QString, Componente> componentes;
    while (db().next(q)) {
        const QString produto = q.value(0).toString();
        auto i = componentes.find(produto);
        // The description is set only here, when the code is first met; later rows add to the
        // quantity alone.
        if (i == componentes.end())
            i = componentes.insert(produto, {q.value(1).toString(), 0});
        i->quant += q.value(2).toDouble();
    }
    if (componentes.isEmpty())
        return Recolha::SemComponentes;
    // one statement run for every component, in code order
    QList<QVariantList> colunas(3);
    for (auto i = componentes.cbegin(); i != componentes.cend(); ++i) {
        colunas[0] << i.key();
        colunas[1] << i->descricao;
        colunas[2] << i->quant;
    }
    db().execLote(QStringLiteral("insert into %1 (produto, descricao, quant) values (?, ?, ?)").arg(transaenv()),
                  colunas);
    return Recolha::ComComponentes;
}

QString consultaComponentes()
{
    // The order is asked for again because a table read without it promises none.
    return QStringLiteral("select produto, descricao, quant from %1 order by produto").arg(transaenv());
}

namespace {
// Writes one movement row and posts the same quantity to stock, so the two agree; it opens no
// transaction and relies on the caller's. The sign is not in the quantity, which is positive for
// both directions, but in `afecta` ("E+" in, "S+" out). The total cost is the unit cost times the
// quantity: 4 at 1.50 give 6.00.
void linha(const QString& produto, const QString& nome, const QString& dataBD, const QString& tipo,
           const QString& numero, double quant, const QString& armazem, const QString& afecta, Currency pcusto,
           const QString& agora)
{
    Escrita::insereLinha(db(), QStringLiteral("movpro"),
                         {{QStringLiteral("produto"), produto},
                          {QStringLiteral("nomep"), nome},
                          {QStringLiteral("data"), dataBD},
                          {QStringLiteral("tipo"), tipo},
                          {QStringLiteral("numero"), numero},
                          {QStringLiteral("quant"), quant},
                          {QStringLiteral("armazem"), armazem},
                          {QStringLiteral("afecta"), afecta},
                          {QStringLiteral("pcusto"), pcusto.toDb()},
                          {QStringLiteral("totalcusto"), pcusto.toDouble() * quant},
                          {QStringLiteral("utilizador"), sessao().UtilizadorMov},
                          {QStringLiteral("datahora"), agora}});
    ActualizaStock(quant, Currency(), Currency(), armazem, produto, afecta, QString(), QString());
}
}

ResultadoKits TransfereKits(const QString& dataBD, const QString& origem, const QString& destino)
{
    ResultadoKits r;
    // the date's check, the number and the rows under one turn: two stations
    // can neither move one date twice nor share a number
    Transaction tx;
    const int feitas = db().scalar(QStringLiteral("select count(*) from %1 where %2 = ? and %3 = ?")
                                       .arg(Sql::nome(QStringLiteral("movpro")), Sql::nome(QStringLiteral("data")),
                                            Sql::nome(QStringLiteral("tipo"))),
                                   {dataBD, TipoEntrada})
                           .toInt();
    if (feitas > 0) {
        r.estado = ResultadoKits::Estado::JaTransferida;
        return r;
    }
    // Each refusal returns without a commit, and its own state tells the caller why nothing moved.
    switch (ComponentesKitsFacturados(dataBD)) {
    case Recolha::SemLinhas:
        r.estado = ResultadoKits::Estado::SemLinhas;
        return r;
    case Recolha::SemComponentes:
        r.estado = ResultadoKits::Estado::SemComponentes;
        return r;
    case Recolha::ComComponentes:
        break;
    }
    // Taken only once there are components to move, and shared by every row of the run, as is the
    // time below.
    const QString numero = NumeroDocumento(TipoEntrada, QStringLiteral("movpro"));
    const QString agora = Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));

    struct Linha {
        QString produto, descricao;
        double quant;
    };
    QList<Linha> linhas;
    {
        // The rows are copied into a list and the query closed before the loop starts writing to
        // the database.
        QSqlQuery q = db().exec(consultaComponentes());
        while (db().next(q))
            linhas.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()});
    }
    for (const Linha& l : linhas) {
        // The move is capped by what the origin holds: 10 needed with 4 in stock moves 4, and the
        // missing 6 are not recorded. Zero or negative stock skips the component, as does a summed
        // quantity that is not positive.
        const double stock = StockProduto(l.produto, origem);
        const double quant = std::min(l.quant, stock);
        if (stock <= 0 || quant <= 0)
            continue;
        // Read once for the pair, so the entry and the exit carry the same value.
        const Currency pcusto = Currency::fromDb(
            db().scalar(QStringLiteral("select %1 from %2 where %3 = ?")
                            .arg(Sql::nome(QStringLiteral("prec_medio")), Sql::nome(QStringLiteral("produto")),
                                 Sql::nome(QStringLiteral("codigo"))),
                        {l.produto}));
        linha(l.produto, l.descricao, dataBD, TipoEntrada, numero, quant, destino, QStringLiteral("E+"), pcusto, agora);
        linha(l.produto, l.descricao, dataBD, TipoSaida, numero, quant, origem, QStringLiteral("S+"), pcusto, agora);
        // Counts components, not rows: each one moved adds two rows to `movpro`. The count also
        // decides below whether there is anything to commit.
        ++r.produtos;
    }
    if (r.produtos == 0) {
        // nothing to store: the date stays open
        r.estado = ResultadoKits::Estado::SemStock;
        return r;
    }
    // The state and the number are filled in only after the commit, so a failure in it cannot
    // report a finished run.
    tx.commit();
    r.estado = ResultadoKits::Estado::Efectuada;
    r.numero = numero;
    return r;
}

}
