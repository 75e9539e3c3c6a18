// The envelope movement listing's lines: a period's envelope lines added up
// per product, component and kit, with the chosen filters bound.
#include "envelopes/MovEnvelopes.h"
#include "support/Fixtures.h"
#include "ExemploEnvelopes.h"

using namespace Envelopes;

namespace {

using namespace exemplo;

class MovEnvelopesTest : public DbTest {
protected:
    void SetUp() override { doisEnvelopes(); }
    // Shows code, kit flag, then quantity and the sale and cost totals. Four characters are kept
    // so that the K in front of a kit's code stays visible.
    static QStringList texto(const CCEnvelopes& c)
    {
        QStringList out;
        for (const auto& l : c)
            out << QStringLiteral("%1 %2 %3/%4/%5")
                       .arg(l->Produto.right(4))
                       .arg(l->Kit)
                       .arg(l->Quant.toDouble())
                       .arg(l->PUnit.toDouble(), 0, 'f', 2)
                       .arg(l->PMC.toDouble(), 0, 'f', 2);
        return out;
    }
};

}

TEST_F(MovEnvelopesTest, EveryProductWithTheKitsAddsUpTheComponentsBesideTheKits)
{
    CriteriosMovEnvelopes c;
    c.incluirKits = true;
    c.dataIni = "2027-03-01";
    c.dataFim = "2027-03-31";
    QStringList progresso;
    const CCEnvelopes l = LinhasMovEnvelopes(c, [&](const QString& t) { progresso << t; });
    // Product 0004 joins its own line with the kit's component: 1 + 4 = 5, 2.50 + 4 x 0.50 = 4.50
    // and 1.10 + 4 x 0.20 = 1.90. The component's quantity is not multiplied again by the 2 kits,
    // because envlinkit already holds it for the whole line.
    EXPECT_EQ(texto(l), (QStringList{"0004 0 5/4.50/1.90", "0005 0 5/2.00/0.75", "0006 1 2/2.50/1.20",
                                     "K012 1 2/12.00/4.40"}));
    EXPECT_EQ(progresso.first(), "Calculando Envelope nº 7");
    EXPECT_EQ(progresso.size(), 4);

    c.incluirKits = false;
    // Without the components 0004 falls back to its own line and 0006 disappears, but the kit
    // itself is still listed.
    EXPECT_EQ(texto(LinhasMovEnvelopes(c)),
              (QStringList{"0004 0 1/2.50/1.10", "0005 0 5/2.00/0.75", "K012 1 2/12.00/4.40"}));
}

TEST_F(MovEnvelopesTest, FiltersAreBound)
{
    CriteriosMovEnvelopes c;
    c.dataFim = "2027-03-31";
    c.todosProdutos = false;
    // no code: nothing
    EXPECT_EQ(LinhasMovEnvelopes(c).Count(), 0);
    c.produto = P5;
    EXPECT_EQ(texto(LinhasMovEnvelopes(c)), QStringList{"0005 0 5/2.00/0.75"});
    // with the kits: only the chosen code's own rows
    c.incluirKits = true;
    c.produto = P4;
    // The 4 units inside the kit are left out, so the quantity is 1 and not 5.
    EXPECT_EQ(texto(LinhasMovEnvelopes(c)), QStringList{"0004 0 1/2.50/1.10"});
    c.produto = "' or 1=1 or '";
    c.incluirKits = false;
    EXPECT_EQ(LinhasMovEnvelopes(c).Count(), 0);
    // only what was sold; an empty first date has no lower bound; an empty last date nothing
    CriteriosMovEnvelopes f;
    // The last date is inclusive: the lines of that same day are found.
    f.dataFim = "2027-03-01";
    f.soFacturados = true;
    EXPECT_EQ(texto(LinhasMovEnvelopes(f)), QStringList{"0004 0 1/2.50/1.10"});
    f.soFacturados = false;
    EXPECT_EQ(LinhasMovEnvelopes(f).Count(), 2);
    f.dataFim.clear();
    EXPECT_EQ(LinhasMovEnvelopes(f).Count(), 0);
}

TEST_F(MovEnvelopesTest, EachKitLineTakesItsOwnComponentsInTheOrderTheyWereAdded)
{
    const QString P7 = "000000000000007";
    linha("9", "2027-03-05", "013", 1, 3.00, 1.00, true, 0);  // a kit line without components
    const qint64 ordinaria = linha("9", "2027-03-05", P5, 1, 0.40, 0.15, false, 0);
    const qint64 kit = linha("9", "2027-03-05", "012", 1, 6.00, 2.20, true, 0);
    const qint64 fora = linha("10", "2027-04-02", "012", 1, 6.00, 2.20, true, 0);
    const QString componente = "insert into envlinkit (envelope, produto, DescPro, Quant, Preco, PMC, envreco) "
                               "values (?, ?, ?, ?, ?, ?, ?)";
    const struct {
        const char* envelope;
        QString produto;
        const char* descricao;
        double quant;
        qint64 envreco;
    } componentes[] = {
        {"9", P6, "ALHEIA", 5, ordinaria},  // beside a line that is not a kit: not read
        {"9", P7, "PRIMEIRA", 1, kit},
        {"99", P4, "OUTRO", 7, kit},  // another envelope's number
        {"9", P6, "PILHA", 1, kit},
        {"9", P7, "SEGUNDA", 2, kit},
        {"10", P4, "FORA", 9, fora},  // a kit line after the period
    };
    for (const auto& k : componentes)
        db().exec(componente, {k.envelope, k.produto, k.descricao, k.quant, 1.00, 0.50, k.envreco});

    CriteriosMovEnvelopes c;
    c.incluirKits = true;
    c.dataIni = "2027-03-01";
    c.dataFim = "2027-03-31";
    int lidas = 0;
    CCEnvelopes l = LinhasMovEnvelopes(c, {}, &lidas);
    // Counts the envelope lines read, four from the example and three of envelope 9; components do
    // not count, nor does the April line.
    EXPECT_EQ(lidas, 7);
    // For 0007 the two component rows merge into 1 + 2 = 3 units, worth 3 x 1.00 and costing 3 x
    // 0.50. The kit 013 has no components and still gets its own row.
    EXPECT_EQ(texto(l), (QStringList{"0004 0 5/4.50/1.90", "0005 0 6/2.40/0.90", "0006 1 3/3.50/1.70",
                                     "0007 1 3/3.00/1.50", "K012 1 3/18.00/6.60", "K013 1 1/3.00/1.00"}));
    // When rows of one product are merged, the description of the first one added is kept.
    EXPECT_EQ(l.Item(l.Find(P7)).Descricao, "PRIMEIRA");
}
