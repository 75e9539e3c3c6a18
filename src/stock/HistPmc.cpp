#include "stock/HistPmc.h"

#include "platform/Db.h"
#include "platform/Sql.h"

#include <optional>

void RegistaHistPmc(const QString& produto, double quant, const QString& tipoproduto, Currency pmc,
                    const QString& tipofact, const QString& numfact, const QString& data, qint64 destnum)
{
    // One statement on the program's connection: the row belongs to the
    // caller's transaction, with the sale it records; called alone, it takes
    // the station's turn like any other posting.
    const QString sql =
        QStringLiteral("insert into %1.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                       "numfact, destnum) values (?, coalesce((select fornec_ext from produto where Codigo = ?), ''), "
                       "?, ?, ?, %2, ?, ?, ?)")
            .arg(DbFiles::schemaName(DbFile::HistPmc), Sql::arredonda(QStringLiteral("?"), 4));
    std::optional<Transaction> propria;
    if (db().transactionDepth() == 0)
        propria.emplace();
    db().exec(sql, {produto, produto, quant, tipoproduto, data, pmc.toDb(), tipofact, numfact, destnum});
    if (propria)
        propria->commit();
}

void EliminaHistPmc(const QString& tipofact, const QString& numfact)
{
    db().exec(QStringLiteral("delete from %1.histpmc where tipofact = ? and numfact = ?")
                  .arg(DbFiles::schemaName(DbFile::HistPmc)),
              {tipofact, numfact});
}
