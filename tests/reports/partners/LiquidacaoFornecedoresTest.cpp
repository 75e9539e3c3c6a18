// The supplier settlement from the sale lines: what each kind of line credits
// to which supplier, the selection, the work tables of the connection and
// their replacement, on a temporary database, without windows.
#include "platform/Db.h"
#include "reports/partners/LiquidacaoFornecedores.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace RelParceiros;

namespace {

// The sale lines of 20-01-2009 for customer 00000002, settled over January.
class LiquidacaoTest : public DbTest {
protected:
    void SetUp() override
    {
        // Only codes "06" and "13" have a rate: a product with another code, such as "XX", or with
        // none is costed without VAT. Cost 1 becomes 1.06 or 1.13.
        db().exec("insert into tabela_iva (CODIGO, taxa) values ('06', 6), ('13', 13)");
        // Supplier 00000006 and 00000007 are left out on purpose for the tests, which use them as
        // codes without a name.
        db().exec("insert into fornecedor (codigo, nome) values ('00000004', 'QUATRO'), ('00000005', 'CINCO')");
    }
    // The supplier, average cost and sale price given here count when the product is a component.
    // A plain sale line brings its own three values instead, so most tests leave both amounts at
    // 0.
    static void produto(const QString& codigo, const QString& fornecedor, const QVariant& iva, double precMedio = 0,
                        double pvenda1 = 0)
    {
        db().exec("insert into produto (Codigo, FORNEC_EXT, IVA_VEND_TAB, prec_medio, pvenda1) values (?, ?, ?, ?, ?)",
                  {codigo, fornecedor, iva, precMedio, pvenda1});
    }
    // destnumero ties an "E" line to its envelope and an "M" line to its frame order; the other
    // kinds leave it 0. Date and customer are fixed so that each line falls within janeiro().
    static void venda(const QString& tipoproduto, const QString& produto, double quant, const QString& fornecedor = {},
                      double pcusto = 0, double punit = 0, qint64 destnumero = 0)
    {
        db().exec("insert into movpro (data, cliente, tipoproduto, produto, quant, fornecedor, pcusto, punit, destnumero) "
                  "values ('2009-01-20', '00000002', ?, ?, ?, ?, ?, ?, ?)",
                  {tipoproduto, produto, quant, fornecedor, pcusto, punit, destnumero});
    }
    static SelecaoLiquidacao janeiro()
    {
        // The supplier and product filters keep their defaults, which let all of both through.
        SelecaoLiquidacao s;
        s.dataIni = "01-01-2009";
        s.dataFim = "31-01-2009";
        return s;
    }
    // "fornecedor/produto cost sale quantity" of each transap row.
    static QStringList porProduto()
    {
        QStringList out;
        // The explicit order makes the expected lists independent of the order in which the
        // settlement writes its rows. Amounts are printed as plain numbers, so 12.00 reads "12".
        QSqlQuery q = db().exec("select fornecedor, produto, vcusto, vvenda, quant from transap order by fornecedor, produto");
        while (db().next(q))
            out << QStringLiteral("%1/%2 %3 %4 %5")
                       .arg(q.value(0).toString(), q.value(1).toString())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toDouble());
        return out;
    }
    static QStringList porFornecedor()
    {
        QStringList out;
        // A supplier without a name leaves two spaces in a row after its code, as in "00000006
        // 1.2 3".
        QSqlQuery q = db().exec("select fornecedor, nomef, vcusto, vvenda from transaf order by fornecedor");
        while (db().next(q))
            out << QStringLiteral("%1 %2 %3 %4")
                       .arg(q.value(0).toString(), q.value(1).toString())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble());
        return out;
    }
};

TEST_F(LiquidacaoTest, APlainProductCreditsTheSupplierStoredOnTheLine)
{
    // The product's own supplier differs from the line's, so the result shows which one is
    // credited. The line's cost is taken as it stands, without adding VAT: 3 x 2.10 = 6.3, and the
    // sale is 3 x 4 = 12.
    produto("A", "00000007", "06");
    venda("P", "A", 3, "00000004", 2.10, 4);
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    EXPECT_EQ(porProduto(), QStringList{"00000004/A 6.3 12 3"});
    EXPECT_EQ(porFornecedor(), QStringList{"00000004 QUATRO 6.3 12"});
}

TEST_F(LiquidacaoTest, ACompositeCreditsItsComponentsAtTheirCostWithVAT)
{
    // The base's 99 and the line's 50 and 60 must not show up in any sum: once a product has a
    // composition, only its components count.
    produto("B", "00000004", "06", 99, 99);
    produto("C", "00000005", "06", 1.25, 3);
    produto("D", "00000006", "XX", 0.80, 2);
    // Quantities multiply by the 3 sold. C: 3 x 2 = 6, cost 6 x 1.25 x 1.06 = 7.95, sale 6 x 3 =
    // 18. D: 3 x 0.5 = 1.5, cost 1.5 x 0.80 = 1.2 without VAT since "XX" has no rate, sale 1.5 x 2
    // = 3.
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('B', 'C', 2), ('B', 'D', 0.5)");
    venda("P", "B", 3, "00000004", 50, 60);
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    EXPECT_EQ(porProduto(), (QStringList{"00000005/C 7.95 18 6", "00000006/D 1.2 3 1.5"}));
    // the unknown supplier has a row without a name
    EXPECT_EQ(porFornecedor(), (QStringList{"00000005 CINCO 7.95 18", "00000006  1.2 3"}));

    // only component codes are tested against the product box
    SelecaoLiquidacao s = janeiro();
    s.todosProdutos = false;
    // B is the code sold, but its contributions carry the codes C and D, so nothing passes the
    // filter. The run still ends as calculated and replaces the earlier rows with none.
    s.produto = "B";
    ASSERT_EQ(liquidaVendas(s), FimLiquidacao::Calculada);
    EXPECT_TRUE(porProduto().isEmpty());
    EXPECT_TRUE(porFornecedor().isEmpty());
}

// The products and compositions read whole still match codes as the files
// compare them, without regard to letter case; a base stored in two cases
// gives the rows of both.
TEST_F(LiquidacaoTest, CodesMatchTheStoredOnesWhateverTheirLetterCase)
{
    produto("B", "00000004", "06", 99, 99);
    produto("C", "00000005", "06", 1.25, 3);
    produto("D", "00000006", "XX", 0.80, 2);
    // Each link crosses a case difference: the sale says "b", one base is "B", and component "c"
    // is stored as product "C". The sums equal those of the test above, and the row keeps the code
    // as the composition writes it.
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('B', 'c', 2), ('b', 'D', 0.5)");
    venda("P", "b", 3, "00000004", 50, 60);
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    EXPECT_EQ(porProduto(), (QStringList{"00000005/c 7.95 18 6", "00000006/D 1.2 3 1.5"}));
}

TEST_F(LiquidacaoTest, AMissingComponentCountsItsQuantityOnly)
{
    produto("B", "00000004", "06");
    // Z has no product row, and so no supplier, cost or price to take. Its 3 x 2 = 6 units still
    // make a row, under the empty supplier.
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('B', 'Z', 2)");
    venda("P", "B", 3);
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    EXPECT_EQ(porProduto(), QStringList{"/Z 0 0 6"});
}

TEST_F(LiquidacaoTest, AnEnvelopeCreditsItsKitComponentsAndItsRows)
{
    produto("E1", "00000004", "13");
    produto("F", "00000005", "06");
    // The first row is the kit itself: its 9 and 9 are not credited, its components are. The
    // second is an ordinary row: F costs 2 x 1.00 x 1.06 = 2.12 and sells for 2 x 2.50 = 5.
    db().exec("insert into envelopes (numero, produto, quant, kit, pmc, punit) values "
              "('77', 'KIT', 1, -1, 9, 9), ('77', 'F', 2, 0, 1.00, 2.50)");
    // Kit components point to their envelope row by its record number, which the database assigns,
    // so it has to be read back before they are inserted.
    const qint64 kit = db().scalar("select record from envelopes where produto = 'KIT'").toLongLong();
    // A component's cost comes from PMC and its sale from Preco. E1: 4 x 0.30 x 1.13 = 1.356 and 4
    // x 0.50 = 2. X9 is not a product, so it has neither VAT nor supplier and lands under the
    // empty one.
    db().exec("insert into envlinkit (envelope, envreco, produto, Quant, Preco, PMC) values "
              "('77', ?, 'E1', 4, 0.50, 0.30), ('77', ?, 'X9', 1, 1, 1)",
              {kit, kit});
    venda("E", "ENV", 1, {}, 0, 0, 77);
    venda("G", "F", 2, "00000005", 1, 1, 77);  // a row of the sold envelope: settled by its "E" line
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    EXPECT_EQ(porProduto(), (QStringList{"/X9 1 1 1", "00000004/E1 1.356 2 4", "00000005/F 2.12 5 2"}));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(LiquidacaoTest, AnUnknownEnvelopeIsToldOnceAndCreditsNothing)
{
    produto("A", "00000004", "06");
    // The envelope line comes before the plain one, so the run has to go on past the notice for A
    // to be credited.
    venda("E", "ENV", 1, {}, 0, 0, 78);
    venda("P", "A", 1, "00000004", 1, 1);
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    EXPECT_EQ(rec.textos(), QStringList{"Envelope não encontrado 78"});
    EXPECT_EQ(porProduto(), QStringList{"00000004/A 1 1 1"});
}

// Notices met between other lines: each told once, in the order of the
// lines, and every line settled exactly once, before and after each of them
// (of the same product code too, and without one), the progress counting each
// line once.
TEST_F(LiquidacaoTest, NoticesBetweenLinesLeaveEveryOtherLineSettledOnce)
{
    produto("A", "00000004", "06");
    produto("Z", "00000005", "06");
    produto("L1", "00000004", "06");
    // D99 is a configuration line without rows in tabdivlinmold, which gives the last notice. L1
    // in the same order must still count: 2 x 3 x 1.06 = 6.36, sale 2 x 5 = 10.
    db().exec("insert into moldlin (numero, produto, quant, pcusto, pvenda, tipodiv) values "
              "(5, 'D99', 1, 0, 0, -1), (5, 'L1', 2, 3, 5, 0)");
    // two lines without a product code
    db().exec("insert into movpro (data, cliente, tipoproduto, quant, fornecedor, pcusto, punit, destnumero) values "
              "('2009-01-20', '00000002', 'E', 1, '', 0, 0, 70), ('2009-01-20', '00000002', 'P', 1, '00000005', 1, 1, 0)");
    // The quantities for supplier 00000005 are 1, 2, 4 and 8, each at cost 1, so a line lost or
    // settled twice shows in its own row. The "P" lines repeat the codes ENV and FRM of the
    // noticed lines, which must not make them be skipped or merged.
    venda("P", "A", 1, "00000004", 1, 2);
    venda("E", "ENV", 1, {}, 0, 0, 71);
    venda("P", "ENV", 2, "00000005", 1, 1);
    venda("E", "ENV", 1, {}, 0, 0, 72);
    venda("M", "FRM", 1, {}, 0, 0, 5);
    venda("P", "FRM", 4, "00000005", 1, 1);
    venda("P", "Z", 8, "00000005", 1, 1);
    QList<std::pair<int, int>> passos;
    // The callback gets the line's place, from 1, and the total. Two lines inserted directly and
    // seven by venda() make nine steps, and lines that only give a notice count too.
    ASSERT_EQ(liquidaVendas(janeiro(), [&](int i, int n) { passos << std::pair{i, n}; }), FimLiquidacao::Calculada);
    EXPECT_EQ(rec.textos(), (QStringList{"Envelope não encontrado 70", "Envelope não encontrado 71",
                                         "Envelope não encontrado 72", "Não encontro tabdivlinmold"}));
    EXPECT_EQ(porProduto(), (QStringList{"00000004/A 1 2 1", "00000004/L1 6.36 10 2", "00000005/ 1 1 1",
                                         "00000005/ENV 2 2 2", "00000005/FRM 4 4 4", "00000005/Z 8 8 8"}));
    QList<std::pair<int, int>> esperados;
    for (int i = 1; i <= 9; ++i)
        esperados << std::pair{i, 9};
    EXPECT_EQ(passos, esperados);
}

TEST_F(LiquidacaoTest, AFrameOrderCreditsItsConfigurationComponentsAndItsLines)
{
    produto("M1", "00000004", "13");
    produto("V1", "00000005", "06");
    produto("C1", "00000005", {});
    produto("L1", "00000004", "06");
    // D01 is a configuration line: its own 7 and 100 are not used, and its components are read
    // from tabdivlinmold instead. L1 is an ordinary line and is credited from its own values.
    db().exec("insert into moldlin (numero, produto, quant, pcusto, pvenda, tipodiv) values "
              "(5, 'D01', 7, 100, 100, -1), (5, 'L1', 2, 3, 5, 0)");
    // With each product's VAT, M1 costs 1.5 x 2.00 x 1.13 = 3.39 and V1 costs 0.50 x 1.06 = 0.53.
    // C1 has a null VAT code, so it stays at 2 x 0.25 = 0.5.
    db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pcusto, pvenda) values "
              "('D01', 'M1', 1.5, 2.00, 4), ('D01', 'V1', 1, 0.50, 1), ('D01', 'C1', 2, 0.25, 1)");
    venda("M", "FRM", 1, {}, 0, 0, 5);
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    EXPECT_EQ(porProduto(), (QStringList{"00000004/L1 6.36 10 2", "00000004/M1 3.39 6 1.5", "00000005/C1 0.5 2 2",
                                         "00000005/V1 0.53 1 1"}));
    // the invariant: each supplier's row is the sum of its product rows
    EXPECT_EQ(porFornecedor(), (QStringList{"00000004 QUATRO 9.75 16", "00000005 CINCO 1.03 3"}));

    // Without its components the configuration is told and credits nothing, while L1 keeps its
    // row. The rows of M1, V1 and C1 from the first run must be gone, since a run replaces the
    // tables rather than adding to them.
    db().exec("delete from tabdivlinmold");
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    EXPECT_EQ(rec.textos(), QStringList{"Não encontro tabdivlinmold"});
    EXPECT_EQ(porProduto(), QStringList{"00000004/L1 6.36 10 2"});
}

TEST_F(LiquidacaoTest, TwoLinesOfOneProductAndSupplierMakeOneRow)
{
    produto("A", "00000004", "06");
    venda("P", "A", 1, "00000004", 1, 2);
    venda("P", "A", 2, "00000004", 1, 2);
    venda("P", "A", 1, "00000005", 1, 2);
    // The key of a row is supplier and product together: 1 + 2 for 00000004, and a separate row
    // for 00000005. This "G" line adds nothing; counted, it would raise the 3 to 4.
    venda("G", "A", 1, "00000004", 1, 2);
    // Neither row counts: the first has a blank customer, the second falls one day after the end.
    // Each would add 5 to the quantity.
    db().exec("insert into movpro (data, cliente, tipoproduto, produto, quant, fornecedor, pcusto) values "
              "('2009-01-21', '  ', 'P', 'A', 5, '00000004', 1), ('2009-02-01', '00000002', 'P', 'A', 5, '00000004', 1)");
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    EXPECT_EQ(porProduto(), (QStringList{"00000004/A 3 6 3", "00000005/A 1 2 1"}));
}

TEST_F(LiquidacaoTest, AnEmptySupplierBoxKeepsOnlyTheContributionsWithoutSupplier)
{
    produto("A", "00000004", "06");
    // K has a composition but no product row, and is still split. Its component Z is unknown too,
    // so its contribution has no supplier.
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('K', 'Z', 1)");
    venda("P", "A", 1, "00000004", 1, 2);
    venda("P", "K", 1);
    SelecaoLiquidacao s = janeiro();
    // With the "all" flag off, the empty box is a value to match, not a missing filter: A,
    // credited to 00000004, is left out and Z stays.
    s.todosFornecedores = false;
    ASSERT_EQ(liquidaVendas(s), FimLiquidacao::Calculada);
    EXPECT_EQ(porProduto(), QStringList{"/Z 0 0 1"});
}

TEST_F(LiquidacaoTest, NoSaleLineIsToldAndEmptiesTheTables)
{
    // A row from an earlier run: finding no sale lines must clear it, so that old sums cannot pass
    // for the result of the new dates.
    db().exec("insert into transaf (fornecedor, vcusto) values ('00000004', 5)");
    EXPECT_EQ(liquidaVendas(janeiro()), FimLiquidacao::SemMovimentos);
    EXPECT_EQ(rec.textos(), QStringList{"Não existem movimentos nestas datas !"});
    EXPECT_TRUE(porFornecedor().isEmpty());
}

TEST_F(LiquidacaoTest, TheWorkTablesAreTheConnectionsOwn)
{
    produto("A", "00000004", "06");
    venda("P", "A", 1, "00000004", 1, 2);
    ASSERT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Calculada);
    // Checked first, since the zeros below would prove nothing if this run had written no rows.
    ASSERT_EQ(porFornecedor().size(), 1);
    // A second connection to the same database. It has both tables, but not the rows written on
    // the first one, so two stations can settle at the same time without mixing results.
    std::unique_ptr<Db> outra = tmp.outraEstacao();
    EXPECT_EQ(outra->scalar("select count(*) from transaf").toInt(), 0);
    EXPECT_EQ(outra->scalar("select count(*) from transap").toInt(), 0);
}

TEST_F(LiquidacaoTest, AnUnreadableEnvelopeTableLeavesTheTablesAndIsToldOnce)
{
    // The previous result, with name and sale left null, which read back as an empty text and 0.
    db().exec("insert into transaf (fornecedor, vcusto) values ('00000009', 5)");
    venda("E", "ENV", 1, {}, 0, 0, 77);
    // Makes the statements that name the envelopes table fail. An envelope that cannot be read
    // ends the run as failed, unlike one that does not exist, which is only told.
    db().setFailureHook([](const QString& sql) { return sql.contains("envelopes"); });
    EXPECT_EQ(liquidaVendas(janeiro()), FimLiquidacao::Falhou);
    db().setFailureHook({});
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(porFornecedor(), QStringList{"00000009  5 0"});
}

TEST(CaminhoPagFor, JanuaryFromTheSalesAnyOtherStartFromTheCostHistory)
{
    // The start's month decides, whatever the day. A text that is not a full date, such as
    // "xx-01-2009", goes to the cost history even though its month reads 01.
    EXPECT_EQ(CaminhoPagFor("15-01-2009"), Caminho::Vendas);
    EXPECT_EQ(CaminhoPagFor("01-02-2009"), Caminho::HistoricoCustos);
    EXPECT_EQ(CaminhoPagFor("31-12-2009"), Caminho::HistoricoCustos);
    EXPECT_EQ(CaminhoPagFor(""), Caminho::HistoricoCustos);
    EXPECT_EQ(CaminhoPagFor("xx-01-2009"), Caminho::HistoricoCustos);
}

// The settlement over a previous result, for the failure sweep.
struct CenaLiquidacao {
    CenaLiquidacao()
    {
        db().exec("insert into fornecedor (codigo, nome) values ('00000004', 'QUATRO')");
        db().exec("insert into produto (Codigo, FORNEC_EXT) values ('A', '00000004')");
        // A recognisable earlier result in both tables, so that a failed run has something to lose
        // and a partial write shows as a difference.
        db().exec("insert into transaf (fornecedor, nomef, vcusto, vvenda) values ('00000009', 'ANTES', 5, 0)");
        db().exec("insert into transap (fornecedor, produto, quant, vcusto, vvenda) values ('00000009', 'B', 1, 5, 0)");
        // Two codes, C without a product row and then A with one, so that the sweep covers a code
        // that is found and one that is not.
        for (int i = 0; i < 2; ++i)
            db().exec("insert into movpro (data, cliente, tipoproduto, produto, quant, fornecedor, pcusto, punit) "
                      "values ('2009-01-20', '00000002', 'P', ?, 1, '00000004', 1, 2)",
                      {i ? "A" : "C"});
    }
    // Both tables are compared, as a failure between writing one and the other would leave them
    // disagreeing.
    static QStringList dados() { return fotografia({"transaf", "transap"}); }
    // Holds the run's outcome between the step that settles and the checks, which receive only the
    // scene.
    FimLiquidacao fim{};
};

TEST(FalhaLiquidacao, AFailureAtEachStatementLeavesThePreviousResultAndIsToldOnce)
{
    // The functions build a fresh scene, run the settlement, check the run in which nothing fails,
    // and check each run with a failed statement.
    EmCadaPasso<CenaLiquidacao>(
        [] { return std::make_unique<CenaLiquidacao>(); },
        [](CenaLiquidacao& c) {
            SelecaoLiquidacao s;
            s.dataIni = "01-01-2009";
            s.dataFim = "31-01-2009";
            c.fim = liquidaVendas(s);
        },
        [](CenaLiquidacao& c, MsgRecorder& rec) {
            EXPECT_EQ(c.fim, FimLiquidacao::Calculada);
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaLiquidacao& c, const Passo& p) {
            EXPECT_EQ(c.fim, FimLiquidacao::Falhou);
            // The work tables must hold exactly what they held before the run: neither emptied nor
            // partly filled.
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        30);
}

}

namespace {

// The cost history of March 2009, settled from 01-03-2009 to 31-03-2009.
class HistoricoTest : public LiquidacaoTest {
protected:
    void SetUp() override
    {
        // The base set-up goes first: it stores the VAT rates and supplier names on which the
        // expected sums rest.
        LiquidacaoTest::SetUp();
        produto("A", "00000007", "13");
        // This event names its own supplier, not the product's 00000007. The next one has no
        // supplier and an unknown product, and the last falls one day after the end of March.
        historico("2009-03-02", "00000004", "A", 3, 2.00);
        historico("2009-03-05", "", "NENHUM", 2, 1.50);
        historico("2009-04-01", "00000004", "A", 1, 9.00);
    }
    static void historico(const QString& data, const QString& fornecedor, const QString& produto, double quant,
                          double pmc)
    {
        // Cost and quantity come from the event itself, and the product adds only its VAT rate. An
        // event has no sale price, so the sale column stays 0 in every result.
        db().exec("insert into histpmc (data, fornecedor, produto, quant, pmc) values (?, ?, ?, ?, ?)",
                  {data, fornecedor, produto, quant, pmc});
    }
    static SelecaoLiquidacao marco()
    {
        SelecaoLiquidacao s;
        s.dataIni = "01-03-2009";
        s.dataFim = "31-03-2009";
        return s;
    }
};

TEST_F(HistoricoTest, EachEventIsCostedWithItsProductsCurrentVAT)
{
    ASSERT_EQ(liquidaHistorico(marco()), FimLiquidacao::Calculada);
    // A costs 3 x 2.00 x 1.13 = 6.78. NENHUM has no product row, so 2 x 1.50 = 3 stays without
    // VAT. Its line starts with two spaces because both code and name are empty.
    EXPECT_EQ(porFornecedor(), (QStringList{"  3 0", "00000004 QUATRO 6.78 0"}));
    EXPECT_EQ(porProduto(), (QStringList{"/NENHUM 3 0 2", "00000004/A 6.78 0 3"}));

    SelecaoLiquidacao s = marco();
    s.todosFornecedores = false;
    s.fornecedor = "00000004";
    ASSERT_EQ(liquidaHistorico(s), FimLiquidacao::Calculada);
    EXPECT_EQ(porFornecedor(), QStringList{"00000004 QUATRO 6.78 0"});

    // a blank start sets no lower bound
    s = marco();
    s.dataIni.clear();
    // Moving the end to 1 April brings in the third event, so the end date is included: 1 x 9.00 x
    // 1.13 = 10.17, and 6.78 + 10.17 = 16.95.
    s.dataFim = "01-04-2009";
    ASSERT_EQ(liquidaHistorico(s), FimLiquidacao::Calculada);
    EXPECT_EQ(porFornecedor(), (QStringList{"  3 0", "00000004 QUATRO 16.95 0"}));
}

TEST_F(HistoricoTest, EachCodeMetAgainKeepsItsOwnVAT)
{
    // the run keeps each code it has met: codes coming back in turn, under two suppliers
    produto("B", "00000007", "06");
    // A and B alternate, with different rates, so a rate carried over from the code before would
    // show. With the March event, A reaches 5 units and (6 + 2) x 1.13 = 9.04, while B gives 2 x
    // 1.06 = 2.12.
    for (const char* p : {"A", "B", "A", "B"})
        historico("2009-03-10", "00000004", p, 1, 1.00);
    // The second supplier meets the codes in the opposite order. The rate belongs to the product
    // alone, so A is still 1.13 and B 1.06.
    for (const char* p : {"B", "A"})
        historico("2009-03-11", "00000005", p, 1, 1.00);
    ASSERT_EQ(liquidaHistorico(marco()), FimLiquidacao::Calculada);
    EXPECT_EQ(porProduto(), (QStringList{"/NENHUM 3 0 2", "00000004/A 9.04 0 5", "00000004/B 2.12 0 2",
                                         "00000005/A 1.13 0 1", "00000005/B 1.06 0 1"}));
}

TEST_F(HistoricoTest, ABlankEndSelectsNothingAndEmptiesTheTables)
{
    // Fills the tables first, so that the empty lists at the end show they were cleared.
    ASSERT_EQ(liquidaHistorico(marco()), FimLiquidacao::Calculada);
    SelecaoLiquidacao s = marco();
    // The two ends differ: a blank start leaves the range open, but a blank end matches no event.
    s.dataFim.clear();
    EXPECT_EQ(liquidaHistorico(s), FimLiquidacao::SemMovimentos);
    EXPECT_EQ(rec.textos(), QStringList{"Não existem Registos nestas Condições !"});
    EXPECT_TRUE(porFornecedor().isEmpty());
    EXPECT_TRUE(porProduto().isEmpty());
}

TEST_F(HistoricoTest, AnUnreadableHistoryIsAFailureNotAnEmptyOne)
{
    ASSERT_EQ(liquidaHistorico(marco()), FimLiquidacao::Calculada);
    const QStringList antes = porFornecedor();
    // Forgets the messages of the first run, so that the count below covers the failed run only.
    rec.clear();
    db().setFailureHook([](const QString& sql) { return sql.contains("histpmc"); });
    EXPECT_EQ(liquidaHistorico(marco()), FimLiquidacao::Falhou);
    db().setFailureHook({});
    ASSERT_EQ(rec.msgs.size(), 1);
    // Telling the user that no records exist would hide the failed read, and the tables would then
    // be emptied as for a true empty selection. Here the earlier rows stay.
    EXPECT_NE(rec.msgs[0].texto, "Não existem Registos nestas Condições !");
    EXPECT_EQ(porFornecedor(), antes);
}

// The cost-history run over a previous result, for the failure sweep.
struct CenaHistorico : CenaLiquidacao {
    CenaHistorico()
    {
        // The base constructor has already stored the previous result. The four codes are all
        // different and have no product row, so each is a first meeting for the run and adds its
        // own lines to the result.
        for (int i = 0; i < 4; ++i)
            db().exec("insert into histpmc (data, fornecedor, produto, quant, pmc) values ('2009-03-02', '00000004', ?, 1, 2)",
                      {QStringLiteral("P%1").arg(i)});
    }
};

TEST(FalhaLiquidacao, TheCostHistoryFailingAtEachStatementLeavesThePreviousResult)
{
    // The same sweep as for the sales, over the path that reads histpmc.
    EmCadaPasso<CenaHistorico>(
        [] { return std::make_unique<CenaHistorico>(); },
        [](CenaHistorico& c) {
            SelecaoLiquidacao s;
            s.dataIni = "01-03-2009";
            s.dataFim = "31-03-2009";
            c.fim = liquidaHistorico(s);
        },
        [](CenaHistorico& c, MsgRecorder& rec) {
            EXPECT_EQ(c.fim, FimLiquidacao::Calculada);
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaHistorico& c, const Passo& p) {
            EXPECT_EQ(c.fim, FimLiquidacao::Falhou);
            // A failure at any step, reading or writing, must keep the earlier rows of both
            // tables, which both paths share.
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        40);
}

}
