/*
 * Checks three promises of the cost history: a row gets its supplier from the product, it is kept
 * or undone together with the stock posting of the same transaction, and a batch is written whole
 * and in order. RegistaHistPmc writes, given one movement or a list, and the tests read the rows
 * back with plain queries on whistpmc.histpmc. In the single form the caller gives no supplier,
 * while each entry of a list brings its own. Commit and rollback are judged both on the station's
 * own connection and from a second one.
 */
#include "stock/HistPmc.h"
#include "stock/Stock.h"
#include "StockFixture.h"

namespace {

// Counts on this station's own connection, so it also sees rows written in a transaction that is
// still open.
int linhasHist() { return db().scalar(QStringLiteral("select count(*) from whistpmc.histpmc")).toInt(); }

TEST_F(DbTest, RegistaHistPmcWritesTheRowWithTheSupplier)
{
    // The supplier stored here is the one expected back in the row, as the call below does not
    // pass it.
    novoProduto(QStringLiteral("P"), 0, "0", QStringLiteral("00000012"));
    RegistaHistPmc(QStringLiteral("P"), 2.5, QStringLiteral("P"), cur("3.1416"), QStringLiteral("FAC"),
                   QStringLiteral("0000000007"), QStringLiteral("2024-03-01"), 0);
    // The quote in the code would break a statement that pasted it in as text. The last argument,
    // 1234 against 0, puts this row second when read by destnum.
    RegistaHistPmc(QStringLiteral("X'9"), 1, QStringLiteral("E"), cur("1"), QStringLiteral("FAC"),
                   QStringLiteral("0000000007"), QStringLiteral("2024-03-01"), 1234);
    QSqlQuery q = db().exec(QStringLiteral("select produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                                           "numfact, destnum from whistpmc.histpmc order by destnum"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "P");
    EXPECT_EQ(q.value(1).toString(), "00000012");
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 2.5);
    EXPECT_EQ(q.value(3).toString(), "P");
    EXPECT_EQ(q.value(4).toString(), "2024-03-01");
    EXPECT_EQ(Currency::fromDb(q.value(5)), cur("3.1416"));
    EXPECT_EQ(q.value(6).toString(), "FAC");
    EXPECT_EQ(q.value(7).toString(), "0000000007");
    EXPECT_EQ(q.value(8).toLongLong(), 0);
    // A product that is not in the product file: empty supplier, no error.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "X'9");
    // The column must hold an empty text and not null, which toString alone would not tell apart.
    EXPECT_FALSE(q.value(1).isNull());
    EXPECT_EQ(q.value(1).toString(), "");
    EXPECT_EQ(q.value(8).toLongLong(), 1234);
}

TEST_F(DbTest, CostHistoryCommitsAndRollsBackWithTheSale)
{
    novoProduto(QStringLiteral("P"), 0, "0", QStringLiteral("00000001"));
    {
        Transaction tx;
        ActualizaStock(1, cur("2"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("S+"), {});
        RegistaHistPmc(QStringLiteral("P"), 1, QStringLiteral("P"), cur("1.5"), QStringLiteral("FAC"),
                       QStringLiteral("0000000001"), QStringLiteral("2024-03-01"), 0);
        // Shows the row was really written, so that the 0 after the block comes from the rollback
        // and not from a call that did nothing.
        EXPECT_EQ(linhasHist(), 1);
    } // not committed
    EXPECT_EQ(linhasHist(), 0);
    EXPECT_EQ(linhasProacu(), 0);

    // A failure on the cost history undoes the stock posting of the same sale.
    db().setFailureHook([](const QString& sql) { return sql.contains(QLatin1String("histpmc")); });
    // The failure is aimed at the second call, with the stock posting already made in the same
    // transaction. Leaving the block without a commit must take that posting back too.
    try {
        Transaction tx;
        ActualizaStock(1, cur("2"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("S+"), {});
        RegistaHistPmc(QStringLiteral("P"), 1, QStringLiteral("P"), cur("1.5"), QStringLiteral("FAC"),
                       QStringLiteral("0000000001"), QStringLiteral("2024-03-01"), 0);
        tx.commit();
        FAIL() << "the injected failure did not arrive";
    } catch (const Erro&) {
    }
    db().setFailureHook({});
    EXPECT_EQ(linhasProacu(), 0);
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 0);

    // Committed: both files hold the sale, also for another station.
    {
        Transaction tx;
        ActualizaStock(1, cur("2"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("S+"), {});
        RegistaHistPmc(QStringLiteral("P"), 1, QStringLiteral("P"), cur("1.5"), QStringLiteral("FAC"),
                       QStringLiteral("0000000001"), QStringLiteral("2024-03-01"), 0);
        tx.commit();
    }
    // A second connection sees only what was committed, so these counts cannot come from this
    // station's own open work.
    auto outra = tmp.outraEstacao();
    EXPECT_EQ(outra->scalar(QStringLiteral("select count(*) from histpmc")).toInt(), 1);
    EXPECT_EQ(outra->scalar(QStringLiteral("select fornecedor from histpmc")).toString(), "00000001");
    EXPECT_EQ(outra->scalar(QStringLiteral("select count(*) from proacu")).toInt(), 1);
}

TEST_F(DbTest, RowsGivenTogetherAreWrittenInTheirOrderWithTheSupplierAsGiven)
{
    // more rows than one statement writes, and some over: each as given, in order
    for (int n : {1, 100, 250}) {
        QList<LinhaHistPmc> linhas;
        // An entry whose index divides by 3 has a null supplier, the others F1, F2, F4 and so on.
        // The index also goes into destnum, to tell the entries apart.
        for (int i = 0; i < n; ++i)
            linhas.append({QStringLiteral("P%1").arg(i % 7), i % 3 ? QStringLiteral("F%1").arg(i) : QString(), i + 0.5,
                           QStringLiteral("P"), Currency::fromDbDouble(i / 3.0), QStringLiteral("LOTE"),
                           QString::number(n), QStringLiteral("2024-03-01"), i});
        RegistaHistPmc(linhas);
        // Batches pile up in the table, so the size kept in numfact picks out the one just
        // written, and rowid gives the order of writing.
        QSqlQuery q = db().exec(QStringLiteral("select produto, fornecedor, quant, pmc, destnum from whistpmc.histpmc "
                                               "where numfact = ? order by rowid"),
                                {QString::number(n)});
        int i = 0;
        for (; q.next(); ++i) {
            SCOPED_TRACE(i);
            // Stops before linhas is read past its end, should more rows come back than were
            // given.
            ASSERT_LT(i, n);
            EXPECT_EQ(q.value(0).toString(), linhas[i].produto);
            EXPECT_EQ(q.value(1).toString(), linhas[i].fornecedor.isNull() ? QString("") : linhas[i].fornecedor);
            EXPECT_EQ(q.value(2).toDouble(), linhas[i].quant);
            // The amount goes through the same conversion as when the entry was built, so both
            // sides are rounded alike.
            EXPECT_EQ(Currency::fromDbDouble(q.value(3).toDouble()), linhas[i].pmc);
            EXPECT_EQ(q.value(4).toLongLong(), i);
        }
        // Catches a batch that came back short, which the checks inside the loop would not notice.
        EXPECT_EQ(i, n);
    }
}

}
