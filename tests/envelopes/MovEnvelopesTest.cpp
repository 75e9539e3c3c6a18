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
    EXPECT_EQ(texto(l), (QStringList{"0004 0 5/4.50/1.90", "0005 0 5/2.00/0.75", "0006 1 2/2.50/1.20",
                                     "K012 1 2/12.00/4.40"}));
    EXPECT_EQ(progresso.first(), "Calculando Envelope nº 7");
    EXPECT_EQ(progresso.size(), 4);

    c.incluirKits = false;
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
    EXPECT_EQ(texto(LinhasMovEnvelopes(c)), QStringList{"0004 0 1/2.50/1.10"});
    c.produto = "' or 1=1 or '";
    c.incluirKits = false;
    EXPECT_EQ(LinhasMovEnvelopes(c).Count(), 0);
    // only what was sold; an empty first date has no lower bound; an empty last date nothing
    CriteriosMovEnvelopes f;
    f.dataFim = "2027-03-01";
    f.soFacturados = true;
    EXPECT_EQ(texto(LinhasMovEnvelopes(f)), QStringList{"0004 0 1/2.50/1.10"});
    f.soFacturados = false;
    EXPECT_EQ(LinhasMovEnvelopes(f).Count(), 2);
    f.dataFim.clear();
    EXPECT_EQ(LinhasMovEnvelopes(f).Count(), 0);
}
