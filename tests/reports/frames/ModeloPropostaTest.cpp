// The grid's recalculation rule as a table of cases, and the proposal's rows
// as the grid edits them: figures only, numbers only, each row recalculated
// with its own family's metres and written once, a failed write reported
// with the row back to what its product holds.
#include "common/TrataErro.h"
#include "platform/Sessao.h"
#include "reports/frames/ModeloProposta.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "EncomendasFixture.h"

using namespace RelMolduras;
using namespace EncomendasFixture;

namespace {
Currency cProposta(double v) { return Currency::fromDouble(v); }
}

TEST(RecalcEncomenda, RuleOfTheGrid)
{
    struct Caso {
        double minimo, quantidade, metros, existencia, encAnterior, encMinima, esperado;
    };
    const Caso casos[] = {
        {20, 3, 4, 6.5, 0, 8, 32},   // shortfall 25.5 raised to 26, then to a multiple of 8
        {20, 3, 4, 6.5, 25.5, 8, 8},  // need equals available: the minimum order
        {20, 3, 4, 6.5, 26, 8, 0},    // available above the need
        {10, 0, 0, 6.8, 0, 0, 4},     // minimum order 0: shortfall 3.2 raised to 4
        {30, 2, 3, 10.5, 20, 10, 10}, // shortfall 5.5 below the minimum order
        {30, 2, 3, 10.5, 0, 10, 30},
        {12, 9, 0, 2, 0, 5, 10},      // a family without metres: need is the minimum
        {10, 0, 0, 0, 0, -3, 10},     // a minimum order below 0 counts as none
    };
    for (const Caso& k : casos) {
        LinhaRecalculo l{cProposta(k.quantidade), cProposta(k.encAnterior), cProposta(k.existencia), cProposta(k.minimo), cProposta(k.encMinima), cProposta(k.metros)};
        EXPECT_EQ(RecalcEncomenda(l), cProposta(k.esperado)) << k.minimo << " " << k.encAnterior << " " << k.encMinima;
    }
}

namespace {
class ModeloPropostaTest : public DbTest {
protected:
    void SetUp() override
    {
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
        familia("001", "BAGUETES", "F", 0, 4, 8);
        familia("003", "MADEIRAS", "F", 0, 2, 8);
        familia("002", "VIDROS", "P");
        produto(1, "001", {}, {}, "MOLDURA OURO");
        produto(2, "003");
        produto(3, "002");
        produto(4, "001");  // not in the proposal
        db().exec("update produto set ENCActivo = 1, EncStockMinimo = 20, EncQuantidade = 3, EncExistencia = 6.5, "
                  "EncEncAnterior = 0, EncEncomendaMinima = 8, EncEncomenda = 32 where Codigo <> ?",
                  {cod(4)});
        m.defineProposta(consultaProposta({"001", "002", "003"}),
                         {{"001", cProposta(4)}, {"003", cProposta(2)}, {"002", Currency()}});
    }
    void TearDown() override { db().setFailureHook({}); }
    bool escreve(int linha, int coluna, const QString& texto) { return m.setData(m.index(linha, coluna), texto); }
    ModeloProposta m;
};
}

TEST_F(ModeloPropostaTest, RowsColumnsAndWhatCanBeEdited)
{
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.columnCount(), 8);
    EXPECT_EQ(m.headerData(3, Qt::Horizontal).toString(), "Stk.Min.");
    // family then code
    EXPECT_EQ(m.codigo(0), cod(1));
    EXPECT_EQ(m.codigo(1), cod(3));
    EXPECT_EQ(m.codigo(2), cod(2));
    EXPECT_EQ(m.metros(2), cProposta(2));
    db().exec("update produto set EncStockMinimo = 1234.5, EncExistencia = -0.25 where Codigo = ?", {cod(1)});
    m.defineProposta(consultaProposta({"001"}), {});
    EXPECT_EQ(m.index(0, 2).data().toString(), "MOLDURA OURO");
    EXPECT_EQ(m.index(0, ModeloProposta::StkMin).data().toString(), "1.234,50");
    EXPECT_EQ(m.index(0, ModeloProposta::Quant).data().toString(), "3,00");
    EXPECT_EQ(m.index(0, ModeloProposta::Exist).data().toString(), "-0,25");
    EXPECT_EQ(m.index(0, ModeloProposta::StkMin).data(Qt::EditRole).toString(), "1234,5");

    for (int col = 0; col < 3; ++col)
        EXPECT_FALSE(m.flags(m.index(0, col)) & Qt::ItemIsEditable) << col;
    for (int col = 3; col < 8; ++col)
        EXPECT_TRUE(m.flags(m.index(0, col)) & Qt::ItemIsEditable) << col;

    // the master fields and anything not a number are refused, nothing written
    const QStringList antes = fotografia({"produto"});
    EXPECT_FALSE(escreve(0, ModeloProposta::Codigo, "999"));
    EXPECT_FALSE(escreve(0, ModeloProposta::Descricao, "OUTRO"));
    for (const char* t : {"abc", "1.2.3", "12a", "-", ".", "1,5,0", "1e3", "1.234,5", "-1"})
        EXPECT_FALSE(escreve(0, ModeloProposta::EncAnt, t)) << t;
    EXPECT_EQ(fotografia({"produto"}), antes);
    EXPECT_FALSE(m.porGravar(0));

    for (const auto& [t, x] : {std::pair{"12", 12.0}, {".25", 0.25}, {" 7. ", 7.0}, {"", 0.0}, {"0,4", 0.4}}) {
        const NumeroLido l = ModeloProposta::leFigura(t, ModeloProposta::EncAnt);
        ASSERT_TRUE(l.lido() || l.leitura == Leitura::Vazia) << t;
        EXPECT_EQ(l.valor, cProposta(x)) << t;
    }
    // a stock may be below zero; what else a cell may not hold is told by its cause
    EXPECT_EQ(ModeloProposta::leFigura("-3,5", ModeloProposta::Exist).valor, cProposta(-3.5));
    EXPECT_EQ(ModeloProposta::leFigura("-3,5", ModeloProposta::StkMin).leitura, Leitura::Negativa);
    EXPECT_EQ(ModeloProposta::leFigura("1.234,5", ModeloProposta::Exist).leitura, Leitura::Milhares);
}

TEST_F(ModeloPropostaTest, AFigureTypedRecalculatesWithItsOwnFamilysMetresAndIsWritten)
{
    // need 20 + 3 x 4 = 32 and 20 + 3 x 2 = 26; 12 on order
    EXPECT_TRUE(escreve(0, ModeloProposta::EncAnt, "12"));
    EXPECT_TRUE(escreve(2, ModeloProposta::EncAnt, "12"));
    EXPECT_EQ(campo(1, "EncEncAnterior").toDouble(), 12);
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 16);  // 13.5 -> 14 -> 16
    EXPECT_EQ(campo(2, "EncEncomenda").toDouble(), 8);   // 7.5 below the minimum order
    EXPECT_EQ(m.index(0, ModeloProposta::Encomenda).data().toString(), "16,00");
    EXPECT_FALSE(m.porGravar(0));

    // a family without metres: the need is the minimum whatever the quantity
    EXPECT_TRUE(escreve(1, ModeloProposta::Quant, "40"));
    EXPECT_EQ(campo(3, "EncEncomenda").toDouble(), 16);  // 13.5 short of 20
    EXPECT_EQ(campo(3, "EncQuantidade").toDouble(), 40);

    // "Encomenda" typed is not recalculated; it waits for the row to be left
    EXPECT_TRUE(escreve(0, ModeloProposta::Encomenda, "15"));
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 16);
    EXPECT_TRUE(m.porGravar(0));
    EXPECT_TRUE(m.grava(0));
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 15);

    // no row: nothing
    const QStringList antes = fotografia({"produto"});
    m.recalcula(-1);
    m.recalcula(3);
    EXPECT_EQ(fotografia({"produto"}), antes);
}

TEST_F(ModeloPropostaTest, WithoutTheCalculationNothingIsRecalculated)
{
    m.fazContas = false;
    const QStringList antes = fotografia({"produto"});
    m.recalcula(0);
    EXPECT_EQ(fotografia({"produto"}), antes);
    EXPECT_TRUE(escreve(0, ModeloProposta::EncAnt, "30"));
    EXPECT_TRUE(escreve(0, ModeloProposta::Encomenda, "15"));
    EXPECT_EQ(fotografia({"produto"}), antes);
    m.gravaTudo();
    EXPECT_EQ(campo(1, "EncEncAnterior").toDouble(), 30);
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 15);
}

// The grid read again from its end (Ctrl+End) and grown in front as it is
// scrolled up: each change stays with its product, and every change is
// written at the end, read now or not.
TEST_F(ModeloPropostaTest, ChangesKeepToTheirProductWhenTheListIsReadAgain)
{
    m.fazContas = false;
    m.setTamanhoPagina(1, 1);
    m.defineProposta(consultaProposta({"001", "002", "003"}), {{"001", cProposta(4)}, {"003", cProposta(2)}, {"002", Currency()}});
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_TRUE(escreve(0, ModeloProposta::Encomenda, "15"));  // the first product, waiting
    m.fim();
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.codigo(0), cod(2));
    EXPECT_FALSE(m.porGravar(0));
    EXPECT_EQ(m.index(0, ModeloProposta::Encomenda).data().toString(), "32,00");
    EXPECT_TRUE(escreve(0, ModeloProposta::Encomenda, "7"));
    while (m.leAntes() > 0) {
    }
    ASSERT_EQ(m.rowCount(), 3);
    EXPECT_EQ(m.codigo(0), cod(1));
    EXPECT_EQ(m.codigo(2), cod(2));
    EXPECT_TRUE(m.porGravar(0));
    EXPECT_FALSE(m.porGravar(1));
    EXPECT_TRUE(m.porGravar(2));
    EXPECT_EQ(m.index(0, ModeloProposta::Encomenda).data().toString(), "15,00");
    EXPECT_EQ(m.index(1, ModeloProposta::Encomenda).data().toString(), "32,00");
    EXPECT_EQ(m.index(2, ModeloProposta::Encomenda).data().toString(), "7,00");
    m.gravaTudo();
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 15);
    EXPECT_EQ(campo(2, "EncEncomenda").toDouble(), 7);
    EXPECT_EQ(campo(3, "EncEncomenda").toDouble(), 32);
    EXPECT_FALSE(m.porGravar(0) || m.porGravar(2));

    // a change of a row no longer read is written too
    m.defineProposta(consultaProposta({"001", "002", "003"}), {{"001", cProposta(4)}, {"003", cProposta(2)}, {"002", Currency()}});
    EXPECT_TRUE(escreve(0, ModeloProposta::Encomenda, "9"));
    m.fim();
    ASSERT_EQ(m.codigo(0), cod(2));
    m.gravaTudo();
    EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 9);
    EXPECT_EQ(campo(2, "EncEncomenda").toDouble(), 7);
}

namespace {
struct CenaGrelha {
    CenaGrelha()
    {
        familia("001", "BAGUETES", "F", 0, 4, 8);
        produto(1, "001");
        db().exec("update produto set ENCActivo = 1, EncStockMinimo = 20, EncQuantidade = 3, EncExistencia = 6.5, "
                  "EncEncAnterior = 0, EncEncomendaMinima = 8, EncEncomenda = 32");
        m.defineProposta(consultaProposta({"001"}), {{"001", Currency::fromInt(4)}});
    }
    QStringList dados() const { return fotografia({"produto"}); }
    ModeloProposta m;
    bool aceite = false;
};
}

TEST(ModeloPropostaFalha, AFailedWriteIsReportedOnceAndTheRowShowsWhatIsStored)
{
    EmCadaPasso<CenaGrelha>(
        [] { return std::make_unique<CenaGrelha>(); },
        [](CenaGrelha& k) { k.aceite = k.m.setData(k.m.index(0, ModeloProposta::EncAnt), "25.5"); },
        [](CenaGrelha& k, MsgRecorder& r) {
            EXPECT_TRUE(k.aceite);
            EXPECT_TRUE(r.msgs.isEmpty());
            EXPECT_EQ(campo(1, "EncEncAnterior").toDouble(), 25.5);
            EXPECT_EQ(campo(1, "EncEncomenda").toDouble(), 8);
        },
        [](CenaGrelha& k, const Passo& p) {
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_EQ(p.rec.msgs.size(), 1);
            EXPECT_EQ(k.m.index(0, ModeloProposta::EncAnt).data().toString(), "0,00");
            EXPECT_EQ(k.m.index(0, ModeloProposta::Encomenda).data().toString(), "32,00");
            EXPECT_FALSE(k.m.porGravar(0));
        },
        10);
}
