// The envelope at the counter without its window: the stored costs brought
// up to date, the checks and the value and cost, the envelope already on the
// sale, and the loyalty card's discount.
#include "BalcaoFixture.h"
#include "counter/EnvelopeBalcao.h"

namespace {

const QString P = "000000000000001", Q = "000000000000002", R = "000000000000003";

// Every test starts from envelope 123, whose stored costs are wrong on purpose so that an update
// shows. It has a plain "E" row, an "E" kit row with two parts, and a "G" row that must stay out
// of the totals.
class EnvelopeBalcaoTest : public BalcaoTest {
protected:
    void SetUp() override
    {
        BalcaoTest::SetUp();
        // This is the 1% that the card test expects on top of the 4% it passes in.
        db().exec("update configura set descontocartao = 1");
        db().exec("insert into produto (Codigo, NOME, prec_medio) values (?, 'REVEL', 0.25), (?, 'ROLO', 0.30), "
                  "(?, 'PILHA', 1.10)",
                  {P, Q, R});
        db().exec("insert into kitlin (kit, produto, quant, pmc) values ('007', ?, 2, 0.30), ('007', ?, 1, 1.10)",
                  {Q, R});
        linha("123", P, 3, 0.60, 0.99, false, "E");
        // The returned key is kept because the parts inserted next point to this row through
        // envreco, so the kit row has to go in first.
        kit = linha("123", "007", 1, 5.00, 0.50, true, "E");
        db().exec("insert into envlinkit (envelope, produto, Quant, PMC, envreco) values ('123', ?, 2, 0.01, ?), "
                  "('123', 'NAOHA', 1, 0.02, ?)",
                  {Q, kit, kit});
        linha("123", R, 2, 0.50, 1.10, false, "G");
    }
    // Adds one envelope row and returns its key, which the tests match against the record column.
    // The defaults describe a row that can be sold: processed ("S") and not yet billed (0). Flags
    // are stored as -1 for true.
    qint64 linha(const QString& numero, const QString& produto, double quant, double punit, double pmc, bool k,
                 const char* origem, const char* processado = "S", int facturado = 0)
    {
        return db().execInsert("insert into envelopes (numero, data, cliente, produto, descpro, quant, punit, pmc, "
                               "kit, origem, processado, facturado) values (?, '2024-11-30', '00000001', ?, 'D', ?, "
                               "?, ?, ?, ?, ?, ?)",
                               {numero, produto, quant, punit, pmc, k ? -1 : 0, origem, processado, facturado});
    }
    double pmc(const QString& sql, const QVariantList& b = {}) { return db().scalar(sql, b).toDouble(); }
    qint64 kit = 0;
};

}

TEST_F(EnvelopeBalcaoTest, TheCostsAreBroughtUpToDate)
{
    ASSERT_TRUE(CustoEnvelope("123"));
    // The stored 0.99 gives way to the product's prec_medio.
    EXPECT_DOUBLE_EQ(pmc("select pmc from envelopes where produto = ?", {P}), 0.25);
    // From the kitlin rows: 2 x 0.30 + 1 x 1.10 = 1.70, in place of the stored 0.50.
    EXPECT_DOUBLE_EQ(pmc("select pmc from envelopes where record = ?", {kit}), 1.70);
    // the parts take their products' average cost; a part not in the file keeps its own
    EXPECT_DOUBLE_EQ(pmc("select PMC from envlinkit where produto = ?", {Q}), 0.30);
    EXPECT_DOUBLE_EQ(pmc("select PMC from envlinkit where produto = 'NAOHA'"), 0.02);
    // a kit without rows costs 0
    db().exec("delete from kitlin");
    ASSERT_TRUE(CustoEnvelope("123"));
    EXPECT_DOUBLE_EQ(pmc("select pmc from envelopes where record = ?", {kit}), 0);
    // looked up as typed
    EXPECT_FALSE(CustoEnvelope("0123"));
    // The whole list is compared, so a message recorded by the two successful calls would also
    // fail here.
    EXPECT_EQ(rec.textos(), QStringList{"Não encontro o Envelope Nº0123"});
}

TEST_F(EnvelopeBalcaoTest, TheValueAndCostCountTheEnvelopeRowsAndTheOthersAreListed)
{
    // Needed before the cost check: with the costs as stored, the sum would be 3 x 0.99 + 0.50 =
    // 3.47.
    CustoEnvelope("123");
    const EnvelopeBalcao e = ValidaEnvelope("123");
    EXPECT_EQ(e.estado, EnvelopeBalcao::Estado::Bom);
    // 3 x 0.60 + 1 x 5.00; the "G" row's 2 x 0.50 is not counted.
    EXPECT_EQ(e.valor, cur("6.80"));
    // 3 x 0.25 for the plain row plus 1.70 for the kit.
    EXPECT_EQ(e.custo, cur("2.45"));
    EXPECT_EQ(e.data, QDate(2024, 11, 30));
    EXPECT_TRUE(e.clienteEncontrado);
    EXPECT_EQ(e.nomeCliente, "Clientes Diversos");
    ASSERT_EQ(e.gerais.size(), 1);
    EXPECT_EQ(e.gerais[0].Codigo, R);
    EXPECT_EQ(e.gerais[0].Quant, 2);
    EXPECT_EQ(e.gerais[0].Punit, cur("0.50"));
    EXPECT_EQ(e.gerais[0].PCusto, cur("1.10"));
}

TEST_F(EnvelopeBalcaoTest, TheFirstRowSaysWhetherTheEnvelopeCanBeSold)
{
    linha("124", P, 1, 1, 1, false, "E", "S", -1);
    // A later row that is not billed must not make the envelope sellable again.
    linha("124", P, 1, 1, 1, false, "E", "S", 0);
    linha("125", P, 1, 1, 1, false, "E", "N");
    struct Caso {
        QString numero;
        EnvelopeBalcao::Estado estado;
        QString recusa;
    };
    const QList<Caso> casos = {
        {"999", EnvelopeBalcao::Estado::Inexistente, "Envelope Inexistente !"},
        {"0123", EnvelopeBalcao::Estado::Inexistente, "Envelope Inexistente !"},
        {"124", EnvelopeBalcao::Estado::Facturado, "Este Envelope já está Facturado"},
        {"125", EnvelopeBalcao::Estado::PorProcessar, "Este Envelope ainda não foi Processado pelo Laboratório"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero.toStdString());
        const EnvelopeBalcao e = ValidaEnvelope(c.numero);
        EXPECT_EQ(e.estado, c.estado);
        EXPECT_EQ(RecusaEnvelope(e.estado), c.recusa);
    }
}

TEST_F(EnvelopeBalcaoTest, AnEnvelopeOnTheSaleIsFoundByItsNumber)
{
    EstadoVenda v;
    v.NEnvelope = "42";
    adicionaLinha(v, "E");
    v.NumMold = "43";
    adicionaLinha(v, "M");
    EXPECT_TRUE(EnvelopeNaVenda(v, "0042"));
    // The comparison is by numeric value: leading zeros, a leading blank and a trailing letter
    // make no difference, unlike the lookup in ValidaEnvelope, where "0123" does not find 123.
    EXPECT_TRUE(EnvelopeNaVenda(v, " 42x"));
    // 43 is on the sale only as the NumMold of an "M" line, which does not count as an envelope.
    EXPECT_FALSE(EnvelopeNaVenda(v, "43"));
}

TEST_F(EnvelopeBalcaoTest, TheCardDiscount)
{
    struct Caso {
        const char* nome;
        const char* promocao;  // its discount; none without
        const char* montante;
        const char* desconto;
    };
    // On 6.80, 5% gives 0.34 and 12% gives 0.816. A promotion of 0% is not the same as none: the
    // card percentages are not applied, and the 10 passed in comes back as desconto.
    const QList<Caso> casos = {
        {"no promotion: card 4% + 1%", nullptr, "0.34", "0"},
        {"a promotion of 0%", "0", "0", "10"},
        {"a promotion of 12%", "12", "0.816", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec("delete from promocoes");
        // one ending the day before the sale, never taken
        db().exec("insert into promocoes (produto, dataini, datafim, desconto) values "
                  "('ENV', '2024-01-01', '2024-12-19', 50)");
        // A null case adds no row, leaving just the expired promotion. Otherwise the promotion
        // ends on the very day of the sale, which must still count as in force.
        if (c.promocao)
            db().exec("insert into promocoes (produto, dataini, datafim, desconto) values "
                      "('ENV', '2024-12-01', '2024-12-20', ?)",
                      {QString::fromLatin1(c.promocao).toDouble()});
        const CartaoEnvelope r = DescontoCartaoEnvelope(cur("6.80"), cur("10"), QDate(2024, 12, 20), cur("4"));
        EXPECT_EQ(r.montante, cur(c.montante));
        EXPECT_EQ(r.desconto, cur(c.desconto));
    }
}
