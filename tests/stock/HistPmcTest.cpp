#include "stock/HistPmc.h"
#include "stock/Stock.h"
#include "StockFixture.h"

namespace {

int linhasHist() { return db().scalar(QStringLiteral("select count(*) from whistpmc.histpmc")).toInt(); }

TEST_F(DbTest, RegistaHistPmcWritesTheRowWithTheSupplier)
{
    novoProduto(QStringLiteral("P"), 0, "0", QStringLiteral("00000012"));
    RegistaHistPmc(QStringLiteral("P"), 2.5, QStringLiteral("P"), cur("3.1416"), QStringLiteral("FAC"),
                   QStringLiteral("0000000007"), QStringLiteral("2024-03-01"), 0);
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
        EXPECT_EQ(linhasHist(), 1);
    } // not committed
    EXPECT_EQ(linhasHist(), 0);
    EXPECT_EQ(linhasProacu(), 0);

    // A failure on the cost history undoes the stock posting of the same sale.
    db().setFailureHook([](const QString& sql) { return sql.contains(QLatin1String("histpmc")); });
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
    auto outra = tmp.outraEstacao();
    EXPECT_EQ(outra->scalar(QStringLiteral("select count(*) from histpmc")).toInt(), 1);
    EXPECT_EQ(outra->scalar(QStringLiteral("select fornecedor from histpmc")).toString(), "00000001");
    EXPECT_EQ(outra->scalar(QStringLiteral("select count(*) from proacu")).toInt(), 1);
}

TEST_F(DbTest, FornecedoresHistGivesWhatTheLookUpGives)
{
    // Codes as stored, in another case, with blanks, unknown, and a product
    // without a supplier: each written once looked up by the product file,
    // once with the supplier at hand, asked twice.
    novoProduto(QStringLiteral("AB"), 0, "0", QStringLiteral("00000001"));
    novoProduto(QStringLiteral("ef"), 0, "0", QStringLiteral("00000003"));
    db().exec(QStringLiteral("insert into produto (Codigo, NOME, Contador, prec_medio, FORNEC_EXT) "
                             "values ('CD', 'Produto CD', 0, 0, null)"));
    const QStringList pedidos = {"AB", "ab", "AB ", " AB", "CD", "cd", "EF", "ef", "ZZ", ""};
    FornecedoresHist fornecedores;
    QList<LinhaHistPmc> aMao;
    for (int volta = 0; volta < 2; ++volta)
        for (const QString& p : pedidos) {
            RegistaHistPmc(p, 1, QStringLiteral("P"), cur("1"), QStringLiteral("PROCURA"), QString::number(volta),
                           QStringLiteral("2024-03-01"), 0);
            aMao.append({p, fornecedores(p), 1, QStringLiteral("P"), cur("1"), QStringLiteral("AMAO"),
                         QString::number(volta), QStringLiteral("2024-03-01"), 0});
        }
    RegistaHistPmc(aMao);
    const auto escritos = [](const char* tipo) {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select '[' || produto || ']', fornecedor is null, fornecedor from "
                                               "whistpmc.histpmc where tipofact = ? order by rowid"),
                                {QString::fromLatin1(tipo)});
        while (q.next())
            out << q.value(0).toString() + (q.value(1).toBool() ? QStringLiteral(" null") : QLatin1Char(' ') + q.value(2).toString());
        return out;
    };
    const QStringList procurados = escritos("PROCURA");
    ASSERT_EQ(procurados.size(), 2 * pedidos.size());
    EXPECT_EQ(escritos("AMAO"), procurados);
    EXPECT_EQ(procurados.first(), "[AB] 00000001");
    EXPECT_TRUE(procurados.contains("[ab] 00000001")) << procurados.join('|').toStdString();
    EXPECT_TRUE(procurados.contains("[CD] ")) << procurados.join('|').toStdString();
}

}
