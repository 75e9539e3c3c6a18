// The envelope movement listing's lines: a period's envelope lines added up
// per product, component and kit, with the chosen filters bound.
#include "envelopes/MovEnvelopes.h"
#include "support/Fixtures.h"

using namespace Envelopes;

namespace {

const QString P4 = "000000000000004", P5 = "000000000000005", P6 = "000000000000006";

class MovEnvelopesTest : public DbTest {
protected:
    void SetUp() override
    {
        linha("7", "2027-03-01", P5, 3, 0.40, 0.15, false, 0);
        linha("7", "2027-03-01", P4, 1, 2.50, 1.10, false, -1);
        linha("8", "2027-03-02", P5, 2, 0.40, 0.15, false, 0);
        const qint64 k = linha("8", "2027-03-02", "012", 2, 6.00, 2.20, true, -1);
        db().exec("insert into envlinkit (envelope, produto, DescPro, Quant, Preco, PMC, envreco) values "
                  "('8', ?, 'ROLO', 4, 0.50, 0.20, ?), ('8', ?, 'PILHA', 2, 1.25, 0.60, ?)",
                  {P4, k, P6, k});
    }
    static qint64 linha(const QString& numero, const QString& data, const QString& produto, double quant,
                        double punit, double pmc, bool kit, int facturado)
    {
        return db().execInsert("insert into envelopes (numero, data, produto, descpro, quant, punit, pmc, kit, "
                               "facturado) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                               {numero, data, produto, "D" + produto.right(3), quant, punit, pmc, kit ? -1 : 0,
                                facturado});
    }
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
