// The grouping of sale lines by customer, whatever form the codes were stored in.
#include "reports/cash/ComprasClientes.h"
#include "support/Fixtures.h"
#include "CartaoFixture.h"

#include <QSqlQuery>

using namespace CartaoFixture;

namespace {
// Walks the groups and gives each as "code lines total". The query must use ordemCliente(),
// because the walker reads the lines once, in order, and can merge only those that arrive
// together.
QStringList agrupa(const QString& onde = "1 = 1")
{
    QSqlQuery q = db().exec("select cliente, punit, quant from movpro where " + onde + " order by " + ordemCliente());
    AgrupaClientes g([&](LinhaVenda& l) {
        if (!db().next(q))
            return false;
        l = {q.value(0), q.value(1), q.value(2)};
        return true;
    });
    QStringList out;
    ComprasCliente c;
    int voltas = 0;
    // The limit of 100 turns a walk that does not end into a failed comparison instead of a test
    // that hangs.
    while (g.proximo(c) && ++voltas < 100)
        out << QString("%1 %2 %3").arg(c.codigo).arg(c.linhas).arg(c.total.toString(2));
    return out;
}
}

class ComprasClientesTest : public DbTest {};

TEST_F(ComprasClientesTest, LinesOfOneCustomerMergeWhateverTheFormOfTheirCode)
{
    linha("FR", "2025-06-02", "12", 10, 1);
    linha("FR", "2025-06-03", "00000013", 1, 1);
    linha("VB", "2025-06-04", "00000012", 2.5, 2);
    linha("VB", "2025-06-05", " 12 ", 1, 1);
    linha("FR", "2025-06-06", "13", 0.333, 3);
    // For customer 12, 10 + 2.5 x 2 + 1 = 16.00, from three spellings of the code. For 13, 1 +
    // 0.333 x 3 = 1.999, shown as 2.00.
    EXPECT_EQ(agrupa(), (QStringList{"00000012 3 16.00", "00000013 2 2.00"}));
}

TEST_F(ComprasClientesTest, LinesOfNobodyBelongToNoGroupAndNeverStopTheWalk)
{
    // A null, an empty and a blank code come first in the test, so a walk that took one of them
    // for the end would miss customer 1.
    linha("FR", "2025-06-02", QVariant(QMetaType(QMetaType::QString)), 10, 1);
    linha("FR", "2025-06-02", "", 10, 1);
    linha("FR", "2025-06-02", "   ", 10, 1);
    linha("FR", "2025-06-02", "1", 4, 1);
    linha("FR", "2025-06-02", "0000001", 4, 1);
    EXPECT_EQ(agrupa(), QStringList{"00000001 2 8.00"});
}

TEST_F(ComprasClientesTest, EachLineCountsGrossAndAMissingPriceOrQuantityCountsNothing)
{
    linha("FR", "2025-06-02", "7", 19.99, 3, 5);
    db().exec("insert into movpro (tipo, cliente, quant) values ('FR', '7', 2)");
    db().exec("insert into movpro (tipo, cliente, punit) values ('FR', '7', 2)");
    // The discount of 5 is ignored: 3 x 19.99 = 59.97. The two incomplete lines add nothing to the
    // total but are still counted, which gives 3 lines.
    EXPECT_EQ(agrupa(), QStringList{"00000007 3 59.97"});
    db().exec("delete from movpro");
    EXPECT_TRUE(agrupa().isEmpty());
}
