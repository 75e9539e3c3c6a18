#include "stock/HistPmc.h"

#include "platform/Db.h"
#include "platform/Sql.h"
#include "platform/TextoMotor.h"

#include <algorithm>
#include <optional>

namespace {
// The supplier's value: looked up by the product's code (bound), or bound itself.
const QString FornecedorDoProduto = QStringLiteral("coalesce((select fornec_ext from produto where Codigo = ?), '')");

// The insert of `linhas` rows in one statement, their values in the order
// of the rows.
QString insereHist(const QString& fornecedor = FornecedorDoProduto, int linhas = 1)
{
    const QString valores = QStringLiteral("(?, %1, ?, ?, ?, %2, ?, ?, ?)")
                                .arg(fornecedor, Sql::arredonda(QStringLiteral("?"), 4));
    QStringList grupos(linhas, valores);
    return QStringLiteral("insert into %1.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                          "numfact, destnum) values ")
               .arg(DbFiles::schemaName(DbFile::HistPmc))
           + grupos.join(QStringLiteral(", "));
}

// Rows a statement of RegistaHistPmc(linhas): on the server each statement
// is a round trip, which one row at a time took nearly all of a rebuild's
// time; within the engines' limit of bound values.
constexpr qsizetype PorInsercao = 100;

void registaUma(const QString& sql, const QVariantList& valores)
{
    // One statement on the program's connection: the row belongs to the
    // caller's transaction, with the sale it records; called alone, it takes
    // the station's turn like any other posting.
    if (db().transactionDepth() > 0) {
        // sent on without waiting for its answer (a failure is the caller's
        // posting's, met by its next step)
        db().enviaVarias({{sql, valores}});
        return;
    }
    Transaction propria;
    db().exec(sql, valores);
    propria.commit();
}

// The one-row insert, its supplier looked up (or bound), as the
// connection's engine writes it: made once an engine, where a sale
// registers a row for each line.
const QString& insereUma(bool fornecedorDado)
{
    return fornecedorDado ? TextoDoMotor([] { return insereHist(QStringLiteral("?")); })
                          : TextoDoMotor([] { return insereHist(); });
}
}

void RegistaHistPmc(const QString& produto, double quant, const QString& tipoproduto, Currency pmc,
                    const QString& tipofact, const QString& numfact, const QString& data, qint64 destnum)
{
    registaUma(insereUma(false), {produto, produto, quant, tipoproduto, data, pmc.toDb(), tipofact, numfact, destnum});
}

void RegistaHistPmc(const QString& produto, const QString& fornecedor, double quant, const QString& tipoproduto,
                    Currency pmc, const QString& tipofact, const QString& numfact, const QString& data,
                    qint64 destnum)
{
    registaUma(insereUma(true), {produto, fornecedor, quant, tipoproduto, data, pmc.toDb(), tipofact, numfact, destnum});
}

void EliminaHistPmc(const QString& tipofact, const QString& numfact)
{
    db().exec(QStringLiteral("delete from %1.histpmc where tipofact = ? and numfact = ?")
                  .arg(DbFiles::schemaName(DbFile::HistPmc)),
              {tipofact, numfact});
}

void RegistaHistPmc(const QList<LinhaHistPmc>& linhas)
{
    if (linhas.isEmpty())
        return;
    std::optional<Transaction> propria;
    if (db().transactionDepth() == 0)
        propria.emplace();
    // On the files the engine's own batch writes many rows a statement
    // already: the one-row statement, all the rows in one batch.
    const qsizetype porInsercao = db().servidor() ? PorInsercao : 1;
    for (qsizetype de = 0; de < linhas.size();) {
        const qsizetype n = std::min(porInsercao, linhas.size() - de);
        const qsizetype vezes = porInsercao == 1 ? linhas.size() - de : 1;
        QList<QVariantList> valores(9 * n);
        for (qsizetype v = 0; v < vezes; ++v)
            for (qsizetype i = 0; i < n; ++i) {
                const LinhaHistPmc& l = linhas.at(de + v * n + i);
                const QVariant linha[9] = {l.produto, l.fornecedor, l.quant, l.tipoproduto, l.data, l.pmc.toDb(),
                                           l.tipofact, l.numfact, l.destnum};
                for (int c = 0; c < 9; ++c)
                    valores[9 * i + c] << linha[c];
            }
        db().execLote(insereHist(QStringLiteral("?"), int(n)), valores);
        de += n * vezes;
    }
    if (propria)
        propria->commit();
}
