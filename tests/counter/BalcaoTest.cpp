// The counter sale's logic: totals, the opening date, the reset, the customer
// entry, the option menu loop with fake satellites and the line deletion.
#include "BalcaoFixture.h"
#include "counter/AberturaBalcao.h"
#include "support/FalhaPasso.h"
#include "stock/Configura.h"

namespace {

// Goes through adicionaLinha, so the line carries the program's own rounding and derived columns
// rather than figures worked out by the test.
LinhaVenda linha(double q, const char* preco, const char* desconto)
{
    EstadoVenda v;
    v.Produto = QStringLiteral("P");
    v.Quantidade = q;
    v.PVenda = cur(preco);
    v.Desconto = cur(desconto);
    adicionaLinha(v, QStringLiteral("P"));
    return v.ListView1.first();
}

TEST(Totais, TableOfSales)
{
    struct Caso {
        const char* nome;
        QList<LinhaVenda> linhas;
        const char *iliq, *desc, *total, *escudos;
    };
    // First row: 4.255 becomes 4.26, twice that is 8.52, 12.5% of it is 1.065 and rounds up to
    // 1.07, leaving 7.45; at 200.482 escudos to the euro that is 1493.5909. Second row: 10% of
    // 0.25 is 0.025, rounded to 0.03 on each line, so 0.06 in all where a discount on the sum
    // would give 0.05.
    const QList<Caso> casos{
        {"one line 2 x 4.255 at 12.5%", {linha(2, "4.255", "12.5")}, "8.52", "1.07", "7.45", "1493.5909"},
        {"each line's discount rounded on its own",
         {linha(1, "0.25", "10"), linha(1, "0.25", "10")}, "0.50", "0.06", "0.44", "88.2121"},
        {"1 x 10.00 at 15%", {linha(1, "10", "15")}, "10.00", "1.50", "8.50", "1704.097"},
        {"empty list", {}, "0", "0", "0", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EstadoVenda v;
        // A stale total that CalculaTotais must overwrite; the empty list would show 99 if it only
        // added to what was there.
        v.TotalDoc = cur("99");
        v.ListView1 = c.linhas;
        CalculaTotais(v);
        EXPECT_EQ(v.TotIliq, cur(c.iliq));
        EXPECT_EQ(v.Descontos, cur(c.desc));
        EXPECT_EQ(v.TotalDoc, cur(c.total));
        EXPECT_EQ(v.TotalDocE, cur(c.escudos));
    }
}

TEST(Totais, ALineShowsThePriceAndGrossTheTotalsCount)
{
    // price handed over, quantity, kind: column 3, column 6 and the totals' gross
    struct Caso {
        const char* preco;
        double quant;
        const char* tipo;
        const char *coluna3, *coluna6;
    };
    // The price is rounded to cents before it is multiplied. 9.225 becomes 9.23 and sells 2 for
    // 18.46, not 18.45; 0.123 becomes 0.12 and sells 36 for 4.32, where the unrounded price would
    // give 4.43. The product is then rounded again: 9.23 x 1.0625 = 9.806875 gives 9.81.
    const Caso casos[] = {
        {"9.225", 2, "P", "9.23", "18.46"},    // a price proposed with four places, sold 2
        {"4.255", 2, "P", "4.26", "8.52"},
        {"1.999", 3, "P", "2.00", "6.00"},
        {"0.123", 36, "P", "0.12", "4.32"},
        {"9.23", 1.0625, "P", "9.23", "9.81"},  // an area: 9.806875
        {"4.428", 1, "E", "4.43", "4.43"},     // an envelope's value
        {"12.3456", 1, "M", "12.35", "12.35"},  // a frame order's total
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.preco) + " x " + std::to_string(c.quant) + " " + c.tipo);
        EstadoVenda v;
        v.Produto = QStringLiteral("P");
        v.Quantidade = c.quant;
        v.PVenda = cur(c.preco);
        adicionaLinha(v, QString::fromLatin1(c.tipo));
        CalculaTotais(v);
        const LinhaVenda& l = v.ListView1.first();
        EXPECT_EQ(l.PVenda, cur(c.coluna3));
        EXPECT_EQ(l.Iliquido, cur(c.coluna6));
        EXPECT_EQ(v.TotIliq, l.Iliquido);
        // No discount was set, so the net total must equal the gross to the cent.
        EXPECT_EQ(v.TotalDoc, l.Iliquido);
    }
}

TEST(Totais, TheGrossOfTheLinesAddsUpToTheDocumentsGross)
{
    EstadoVenda v;
    v.Produto = QStringLiteral("P");
    v.PVenda = cur("9.225");
    v.Quantidade = 2;
    adicionaLinha(v, QStringLiteral("P"));
    // 0.125 rounds up to 0.13, so three cost 0.39; multiplying first would give 0.375 and 0.38.
    v.PVenda = cur("0.125");
    v.Quantidade = 3;
    adicionaLinha(v, QStringLiteral("P"));
    // Envelope rows follow the same rule as typed lines: 36 x 0.12 = 4.32. Rounding only after the
    // multiplication would make it 4.43 and the sum 23.28.
    v.ListView2 = {{"G1", "Prova", 36, cur("0.123"), cur("0.05"), cur("0")}};
    adicionaLinhasEnvelope(v);
    CalculaTotais(v);
    Currency soma;
    for (const LinhaVenda& l : v.ListView1)
        soma += l.Iliquido;
    EXPECT_EQ(soma, cur("23.17"));  // 18.46 + 0.39 + 4.32
    EXPECT_EQ(v.TotIliq, soma);
}

TEST(Totais, EnvelopeAndFrameLinesShowThePriceAloneAndGLinesFollow)
{
    EstadoVenda v;
    v.Produto = QStringLiteral("ENV");
    v.Quantidade = 1;
    v.PVenda = cur("12.345");
    v.NEnvelope = QStringLiteral("77");
    v.Util1 = QStringLiteral("AB");
    v.Util2 = QStringLiteral("CD");
    v.ListView2 = {{"G1", "Prova", 3, cur("0.40"), cur("0.1"), cur("5")}, {"G2", "Album", 1, cur("2"), cur("1"), cur("5")}};
    // The E line goes in first and the rows of ListView2 after it, which fixes the indexes checked
    // below. The E line holds only its own 12.35; the rows are charged on their G lines, the first
    // one 3 x 0.40 = 1.20.
    adicionaLinha(v, QStringLiteral("E"));
    adicionaLinhasEnvelope(v);
    ASSERT_EQ(v.ListView1.size(), 3);
    EXPECT_EQ(v.ListView1[0].Iliquido, cur("12.35"));
    EXPECT_EQ(v.ListView1[0].Num, "77");
    EXPECT_EQ(v.ListView1[1].OR, "G");
    EXPECT_EQ(v.ListView1[1].Iliquido, cur("1.20"));
    // The envelope's number stays on the E line alone, while Util1 and Util2 are copied to the G
    // lines too.
    EXPECT_EQ(v.ListView1[1].Num, "");
    EXPECT_EQ(v.ListView1[2].U1, "AB");
    EXPECT_EQ(v.ListView1[2].U2, "CD");
}

// One text serves each refusal: a date before the stored one, an empty date and a date that does
// not exist.
const QString DataRecusada =
    QStringLiteral("Data Inválida para Facturação !\nNão é permitido lançar documentos com datas Anteriores !");

TEST_F(BalcaoTest, OpeningDateOnlyMovesForward)
{
    struct Caso {
        const char* guardada;
        const char* digitada;
        bool abre;
        const char* depois;
    };
    // The stored date is read in either order of day and year, and is written, year first, only
    // when the typed date is later: equal dates leave "15-06-2019" as it stands, while 02-07-2019
    // replaces "2019-06-15" with "2019-07-02". With nothing stored any real date opens the
    // counter, but 31-02-2019 is still refused and stores nothing.
    const Caso casos[] = {
        {"2019-06-15", "14-06-2019", false, "2019-06-15"},
        {"2019-06-15", "15-06-2019", true, "2019-06-15"},
        {"2019-06-15", "02-07-2019", true, "2019-07-02"},
        {"15-06-2019", "15-06-2019", true, "15-06-2019"},
        {"15-06-2019", "14-06-2019", false, "15-06-2019"},
        {"", "31-12-2019", true, "2019-12-31"},
        {"", "", false, ""},
        {"", "31-02-2019", false, ""},
        {"2019-06-15", "", false, "2019-06-15"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.guardada) + " / " + c.digitada);
        db().exec("update configura set UltDatFact = ?", {QString::fromLatin1(c.guardada)});
        rec.clear();
        EXPECT_EQ(ConfirmaDataBalcao(QString::fromLatin1(c.digitada)), c.abre);
        EXPECT_EQ(Configura::texto("UltDatFact"), QString::fromLatin1(c.depois));
        EXPECT_EQ(rec.textos(), c.abre ? QStringList{} : QStringList{DataRecusada});
    }
}

// A read or a store of the last date that fails is told once and ends the
// opening there: the counter does not open on a date not checked or not
// stored, and nothing more is read or written.
TEST_F(BalcaoTest, AFailureToReadOrStoreTheDateIsToldAndTheCounterStaysClosed)
{
    // Each prefix picks the step that fails: "select" the reading of the stored date, "update
    // configura" the storing of the new one.
    for (const char* falha : {"select", "update configura"}) {
        SCOPED_TRACE(falha);
        db().exec("update configura set UltDatFact = '2019-06-15'");
        rec.clear();
        QStringList depois;
        bool falhou = false;
        db().setFailureHook([&](const QString& sql) {
            if (falhou)
                depois << sql;
            // Fails only the first statement with the prefix and notes it in the same expression.
            // Since `falhou` is tested above before it is set, the failing statement is not listed
            // in `depois`, but whatever runs after it is.
            return !falhou && (falhou = sql.startsWith(QLatin1String(falha)));
        });
        // One day after the stored date, so that the store is really reached in the second round.
        EXPECT_FALSE(ConfirmaDataBalcao("16-06-2019"));
        // Removed before the checks, because Configura::texto runs a query of its own that the
        // hook would otherwise see.
        db().setFailureHook({});
        EXPECT_TRUE(falhou);
        EXPECT_EQ(rec.textos(), QStringList{textoBloqueado()});
        EXPECT_EQ(depois, QStringList{});
        EXPECT_EQ(Configura::texto("UltDatFact"), "2019-06-15");
    }
}

TEST_F(BalcaoTest, CustomerEntry)
{
    // Ana is the one customer of the four who may buy: 'Z' has no row in situacao, 'B' has
    // BLOQ_CLI set and Dora's situation is null, and each of these counts as blocked.
    cliente("00000045", "Ana", "A", {}, 5, 30);
    cliente("00000046", "Bruno", "Z", 3.5);
    cliente("00000047", "Carla", "B");
    cliente("00000048", "Dora", {});
    struct Caso {
        const char* digitado;
        const char* codigo;
        const char* nome;
        const char* perc;
        bool bloqueado;
        const char* aviso;
    };
    // A short code is padded to eight digits. An unknown one is emptied but leaves the name and
    // percentage on show untouched, and an apostrophe must make it merely unknown, not break the
    // query. Blanks are left as typed, with no notice.
    const Caso casos[] = {
        {"45", "00000045", "Ana", "0", false, ""},
        {"46", "00000046", "Bruno", "3.5", true, ""},
        {"00000047", "00000047", "Carla", "0", true, ""},
        {"48", "00000048", "Dora", "0", true, ""},
        {"99", "", "(antes)", "9", false, "Cliente Inexistente !"},
        {"4'5", "", "(antes)", "9", false, "Cliente Inexistente !"},
        {"   ", "   ", "(antes)", "9", false, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        rec.clear();
        sat.pedidos.clear();
        // Marker values, so that a field the entry did not touch can be told from one it set to
        // empty or zero.
        b.v.ClienteD = QStringLiteral("(antes)");
        b.v.lblPercCartao = cur("9");
        b.v.ClienteBloqueado = false;
        b.v.Cliente = QString::fromLatin1(c.digitado);
        b.entradaCliente();
        EXPECT_EQ(b.v.Cliente, QString::fromLatin1(c.codigo));
        EXPECT_EQ(b.v.ClienteD, QString::fromUtf8(c.nome));
        EXPECT_EQ(b.v.lblPercCartao, cur(c.perc));
        EXPECT_EQ(b.v.ClienteBloqueado, c.bloqueado);
        EXPECT_EQ(rec.textos().join("|"), QString::fromUtf8(c.aviso));
        // The focus goes back to the customer field exactly when a notice was given: `*c.aviso` is
        // zero only for the empty text.
        EXPECT_EQ(sat.pedidos.contains("focoCliente"), *c.aviso != 0);
    }
    b.v.Cliente = "45";
    b.entradaCliente();
    EXPECT_EQ(b.v.DescCli, cur("5"));
    EXPECT_EQ(b.v.CondPagamCli, cur("30"));

    // A customer whose record cannot be read is told once and not taken:
    // never the sale in his name with the last customer's discount.
    rec.clear();
    sat.pedidos.clear();
    db().setFailureHook([](const QString& sql) { return sql.contains("from clientes"); });
    // Ana's record was the last one read, so her 5% is still in the state. Here the name is
    // emptied as well, unlike for an unknown code.
    b.v.Cliente = "46";
    EXPECT_FALSE(b.entradaCliente());
    db().setFailureHook({});
    EXPECT_EQ(b.v.Cliente, "");
    EXPECT_EQ(b.v.ClienteD, "");
    EXPECT_EQ(rec.textos(), QStringList{textoBloqueado()});
    EXPECT_TRUE(sat.pedidos.contains("focoCliente"));
}

TEST_F(BalcaoTest, ResetStartsWithTheWalkInCustomerAndKeepsWhatItDoesNotName)
{
    // Each field gets a value other than its default, so that both what the reset clears and what
    // it keeps can be seen.
    b.v.ListView1 = {linha(1, "2", "0")};
    b.v.TotalDoc = b.v.Entregou = b.v.Troco = cur("5");
    b.v.ComCartao = true;
    b.v.TipoMov = "VD";
    b.v.NEnvelope = "12";
    b.v.Util1 = "AB";
    b.v.ListView2 = {{"G1", "x", 1, {}, {}, {}}};
    ASSERT_TRUE(b.IniciaBalcao());
    EXPECT_TRUE(b.v.ListView1.isEmpty());
    EXPECT_EQ(b.v.TotalDoc, Currency());
    EXPECT_EQ(b.v.Troco, Currency());
    EXPECT_FALSE(b.v.ComCartao);
    EXPECT_EQ(b.v.TipoMov, "");
    // The envelope's number, its users and its rows survive the reset; code that needs them empty
    // must clear them itself.
    EXPECT_EQ(b.v.NEnvelope, "12");
    EXPECT_EQ(b.v.Util1, "AB");
    EXPECT_EQ(b.v.ListView2.size(), 1);
    EXPECT_EQ(b.v.Cliente, "00000001");
    EXPECT_EQ(b.v.ClienteD, "Clientes Diversos");
    EXPECT_EQ(b.v.ArmazemBalcao, "B01");
    EXPECT_EQ(b.v.IvaBalcao, "NO");
    // 1 + 23 / 100, from the rate of 'NO' in tabela_iva.
    EXPECT_EQ(b.v.FactorIva, cur("1.23"));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(BalcaoTest, EachConfigurationFaultStopsTheReset)
{
    struct Caso {
        const char* update;
        const char* aviso;
    };
    // A code of blanks counts as not configured; 'XX' is filled in but has no row in tabela_iva,
    // which has a message of its own.
    const Caso casos[] = {
        {"update configura set balcarma = '  '",
         "Erro de Configuração. Não tem o Codigo de Armazem do Balcão definido nas Configurações"},
        {"update configura set balciva = ''",
         "Erro de Configuração. Não tem o Codigo de Iva do Balcão definido nas Configurações"},
        {"update configura set balciva = 'XX'",
         "Erro de Configuração. O Cod. de Iva definido na Configuração , não existe na tabela de IVA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.update);
        // Puts both settings right first, so that each round has one fault only and its notice
        // cannot come from the round before.
        db().exec("update configura set balcarma = 'B01', balciva = 'NO'");
        db().exec(QString::fromLatin1(c.update));
        rec.clear();
        EXPECT_FALSE(b.IniciaBalcao());
        EXPECT_EQ(rec.textos(), QStringList{QString::fromUtf8(c.aviso)});
    }
}

TEST_F(BalcaoTest, ACancelledProductWindowEndsTheLoopAndAddedLinesAreTotalled)
{
    ASSERT_TRUE(b.IniciaBalcao());
    // Two lines and a cancel. The loop must end on the cancel itself: one more turn would ask the
    // menu again, get 0 and add a fourth "menu" to the record.
    sat.opcoes = {1, 1, 1};
    int vez = 0;
    sat.naProduto = [&](EstadoVenda& v) {
        if (++vez == 3) {
            v.Produto.clear();
            return;
        }
        v.Produto = QStringLiteral("000000000000077");
        v.ProdutoD = QStringLiteral("Rolo");
        v.Quantidade = 2;
        v.PVenda = cur("4.255");
        v.Desconto = cur("12.5");
    };
    b.cicloMenu();
    EXPECT_EQ(sat.pedidos, QStringList({"menu", "produto", "menu", "produto", "menu", "produto"}));
    ASSERT_EQ(b.v.ListView1.size(), 2);
    // Two lines of 7.45 each: 8.52 gross less 1.07.
    EXPECT_EQ(b.v.TotalDoc, cur("14.90"));
}

TEST_F(BalcaoTest, ACancelledEnvelopeWindowShowsTheMenuAgain)
{
    ASSERT_TRUE(b.IniciaBalcao());
    // A cancelled envelope goes back to the menu, where a cancelled product or frame window ends
    // the loop; the 0 is what ends it here.
    sat.opcoes = {2, 0};
    b.cicloMenu();
    EXPECT_EQ(sat.pedidos, QStringList({"menu", "envelope", "menu"}));
    EXPECT_TRUE(b.v.ListView1.isEmpty());
}

TEST_F(BalcaoTest, AnEnvelopeGivesOneELineAndItsGLines)
{
    ASSERT_TRUE(b.IniciaBalcao());
    sat.opcoes = {2, 0};
    sat.noEnvelope = [](EstadoVenda& v) {
        v.NEnvelope = QStringLiteral("120");
        v.Quantidade = 1;
        v.PVenda = cur("10");
        v.Util1 = QStringLiteral("AB");
        v.Util2 = QStringLiteral("CD");
        v.ListView2 = {{"G1", "Prova", 2, cur("1.5"), cur("0.5"), cur("0")},
                       {"G2", "Album", 1, cur("3"), cur("2"), cur("0")}};
    };
    b.cicloMenu();
    ASSERT_EQ(b.v.ListView1.size(), 3);
    EXPECT_EQ(b.v.ListView1[0].OR, "E");
    // The step sets neither code nor description: they come from PEnvelope in the configuration
    // and from that product's record.
    EXPECT_EQ(b.v.ListView1[0].Codigo, "ENV");
    EXPECT_EQ(b.v.ListView1[0].Descricao, "Envelope");
    EXPECT_EQ(b.v.ListView1[0].Num, "120");
    for (int i : {1, 2}) {
        EXPECT_EQ(b.v.ListView1[i].OR, "G");
        EXPECT_EQ(b.v.ListView1[i].U1, "AB");
        EXPECT_EQ(b.v.ListView1[i].U2, "CD");
    }
    // 10 for the envelope, 2 x 1.5 for the first row and 3 for the second.
    EXPECT_EQ(b.v.TotalDoc, cur("16.00"));
}

TEST_F(BalcaoTest, AMissingEnvelopeOrFrameProductAddsNothing)
{
    struct Caso {
        int opcao;
        const char* update;
        const char* aviso;
    };
    const Caso casos[] = {
        {2, "update configura set PEnvelope = ' '",
         "O Produto de Lançamento de Envelopes não está definido na Configuração !\nImpossivel Continuar !"},
        {2, "update configura set PEnvelope = 'NADA'",
         "O Código de Produto Envelopes na Configuração não existe no Ficheiro de Produtos.\nImpossivel Continuar"},
        {3, "update configura set PMoldura = ''",
         "O Produto de Lançamento de Molduras não está definido na Configuração !\nImpossivel Continuar !"},
        {3, "update configura set PMoldura = 'NADA'",
         "O Código de Produto Molduras na Configuração não existe no Ficheiro de Produtos.\nImpossivel Continuar"},
    };
    ASSERT_TRUE(b.IniciaBalcao());
    // Both steps hand back a number, so that it is the missing product and not a cancelled window
    // that ends the loop.
    sat.noEnvelope = [](EstadoVenda& v) { v.NEnvelope = "5"; };
    sat.naMoldura = [](EstadoVenda& v) { v.NumMold = "9"; };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.update);
        db().exec("update configura set PEnvelope = 'ENV', PMoldura = 'MOLD'");
        db().exec(QString::fromLatin1(c.update));
        rec.clear();
        sat.pedidos.clear();
        // The 1 must stay unused: a loop that went on after the notice would take it and ask the
        // menu a second time.
        sat.opcoes = {c.opcao, 1};
        b.cicloMenu();
        EXPECT_EQ(rec.textos(), QStringList{QString::fromUtf8(c.aviso)});
        EXPECT_EQ(sat.pedidos.count("menu"), 1);
        EXPECT_TRUE(b.v.ListView1.isEmpty());
    }
}

TEST_F(BalcaoTest, AFrameOrderLineAndACancelledFrameWindow)
{
    ASSERT_TRUE(b.IniciaBalcao());
    sat.opcoes = {3, 3};
    int vez = 0;
    sat.naMoldura = [&](EstadoVenda& v) {
        // The second call empties NumMold but still sets quantity and price, which shows that the
        // number alone decides whether a line is added.
        v.NumMold = ++vez == 1 ? QStringLiteral("31") : QString();
        v.Quantidade = 1;
        v.PVenda = cur("45");
    };
    b.cicloMenu();
    EXPECT_EQ(sat.pedidos, QStringList({"menu", "moldura", "menu", "moldura"}));
    ASSERT_EQ(b.v.ListView1.size(), 1);
    EXPECT_EQ(b.v.ListView1[0].OR, "M");
    EXPECT_EQ(b.v.ListView1[0].Num, "31");
    EXPECT_EQ(b.v.ListView1[0].Descricao, "Moldura");
}

TEST_F(BalcaoTest, ReceiptsPutTheWalkInCustomerBackEvenWithLines)
{
    cliente("00000045", "Ana", "A");
    ASSERT_TRUE(b.IniciaBalcao());
    b.v.Cliente = "45";
    b.entradaCliente();
    b.v.ListView1 = {linha(1, "2", "0")};
    sat.opcoes = {6, 0};
    // Kept from inside the receipts step, because the walk-in customer is back by the time the
    // loop returns.
    QString visto;
    sat.nosRecibos = [&](EstadoVenda& v) { visto = v.Cliente; };
    b.cicloMenu();
    EXPECT_EQ(visto, "00000045");
    EXPECT_EQ(b.v.Cliente, "00000001");
    EXPECT_EQ(b.v.ClienteD, "Clientes Diversos");
    // Only the customer changes; the line already entered stays in the sale.
    EXPECT_EQ(b.v.ListView1.size(), 1);
    EXPECT_EQ(sat.pedidos, QStringList({"menu", "recibos", "menu"}));
}

TEST_F(BalcaoTest, ProcessEndsTheLoopAndAnEmptyCustomerIsRefused)
{
    ASSERT_TRUE(b.IniciaBalcao());
    // The 1 is left in the list after "Processar". It is still there for the second call below,
    // where the blank customer stops the loop before the menu is asked.
    sat.opcoes = {5, 1};
    b.cicloMenu();
    EXPECT_EQ(sat.pedidos, QStringList({"menu", "processar"}));
    sat.pedidos.clear();
    b.v.Cliente = " ";
    b.cicloMenu();
    EXPECT_EQ(rec.textos(),
              QStringList{"O Cliente Não é Válido !\nEscreva o código do Cliente ou procure-o com \"C\" (Alt+C)."});
    EXPECT_EQ(sat.pedidos, QStringList{"focoCliente"});
}

TEST_F(BalcaoTest, DeletingALine)
{
    ASSERT_TRUE(b.IniciaBalcao());
    // -1 stands for no line selected: a notice is given and no question asked.
    b.eliminaLinha(-1);
    EXPECT_EQ(rec.textos(), QStringList{"Não existem linha para Eliminar"});

    b.v.Produto = "ENV";
    b.v.Quantidade = 1;
    b.v.PVenda = cur("10");
    b.v.ListView2 = {{"G1", "Prova", 2, cur("1.5"), cur("0.5"), cur("0")}};
    adicionaLinha(b.v, "E");
    adicionaLinhasEnvelope(b.v);
    CalculaTotais(b.v);
    EXPECT_EQ(b.v.TotalDoc, cur("13"));

    // Any deletion asks first; the answer 0 must leave both lines in place.
    Alert::respostasDeTeste({0});
    b.eliminaLinha(0);
    EXPECT_EQ(b.v.ListView1.size(), 2);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Eliminar");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a Eliminação da Linha do Documento?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confirma");

    // Deleting the E line does not take its G line along: 2 x 1.5 = 3 remains, and the total is
    // worked out again at once.
    Alert::respostasDeTeste({1});
    b.eliminaLinha(0);
    ASSERT_EQ(b.v.ListView1.size(), 1);
    EXPECT_EQ(b.v.ListView1[0].OR, "G");
    EXPECT_EQ(b.v.TotalDoc, cur("3"));
    Alert::respostasDeTeste({1});
    b.eliminaLinha(0);
    // The last line gone, the totals must fall back to zero rather than keep the 3 of the line
    // just deleted.
    EXPECT_EQ(b.v.TotalDoc, Currency());
    EXPECT_EQ(b.v.TotIliq, Currency());
}

}
