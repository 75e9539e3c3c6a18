// The card listings and the card movement diary, read from the print
// recorder: what each prints, where, and on which page; the paper kind; a
// failure mid-walk.
#include "common/Alert.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/Impressao.h"
#include "reports/cash/ListasCartao.h"
#include "reports/cash/MovCartao.h"
#include "support/Fixtures.h"
#include "CartaoFixture.h"

using namespace CartaoFixture;

namespace {
// The body lines of every page: "page y | x:text x:text ..." from y 50 down, size 8.
QStringList corpo(const GravadorImpressao& g)
{
    // The key of page and depth brings the lines out in reading order, while texts of one line
    // stay in the order they were printed. Starting at y 50 leaves the page header out.
    QMap<std::pair<int, int>, QStringList> linhas;
    for (const GravadorImpressao::Item& i : g.itens)
        if (i.op.tipo == OperacaoImp::Texto && i.op.y >= 50)
            linhas[{i.pagina, int(i.op.y)}] << QString("%1:%2").arg(int(i.op.x)).arg(i.op.texto.trimmed());
    QStringList out;
    for (auto it = linhas.begin(); it != linhas.end(); ++it)
        out << QString("%1 %2 | %3").arg(it.key().first).arg(it.key().second).arg(it.value().join(' '));
    return out;
}

// The recorder is a member, so it is in place before any listing runs, and one test may print
// several documents through it. After each document corpo() shows the latest one, while the
// recorder's counts cover them all.
class ListasCartaoTest : public DbTest {
protected:
    void SetUp() override
    {
        // The header prints the time of issue, so the clock is fixed to make that text
        // predictable.
        Relogio::define(QDateTime(QDate(2025, 7, 2), QTime(9, 30, 15)));
        sessao().TipoPapel = 3;
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        Alert::limpaTeste();
        Relogio::define({});
        // The listings change the paper kind of the session, which lasts beyond a test, so it is
        // put back here.
        sessao().TipoPapel = 3;
    }
    void listagem(double d, const QString& ini = "01-06-2025", const QString& fim = "30-06-2025")
    {
        // Answers the destination question in advance; without a queued answer the listing would
        // have nothing to go on with.
        Alert::respostasDeTeste({1});
        ListasCartao::imprimeListagem(ini, fim, Currency::fromDouble(d));
    }
    // A month of sales: A reaches 25.00 with a balance of 4.10, B one cent
    // below, C 30.00 with only a row ending on the end date, no card, no customer, a VD line.
    void junho()
    {
        cliente("00000001", "ANA", "111");
        cliente("00000002", "BRUNO", "222");
        cliente("00000003", "CARLA", "333");
        cliente("00000004", "DINIS", " ");
        linha("FR", "2025-06-02", "1", 20, 1);
        // The discount of 1 does not count: A's purchases are 20 + 2.5 x 2 = 25.00 gross, and the
        // line coded "1" is hers too.
        linha("VB", "2025-06-03", "00000001", 2.5, 2, 1);
        periodo("00000001", "2025-05-01", "2025-05-31", 4.10);
        linha("FR", "2025-06-04", "00000002", 24.99, 1);
        linha("FR", "2025-06-05", "00000003", 30, 1);
        // This period ends on the last day of the month being listed and not before it, so its 100
        // must not be taken as a balance carried in.
        periodo("00000003", "2025-06-01", "2025-06-30", 100);
        linha("FR", "2025-06-05", "00000004", 90, 1);
        linha("FR", "2025-06-05", "00000099", 90, 1);
        // If VD lines counted, B would have 114.99 and pass the 25.00 that he is meant to miss by
        // a cent.
        linha("VD", "2025-06-05", "00000002", 90, 1);
    }
    GravadorImpressao g;
};
}

TEST_F(ListasCartaoTest, TheListingShowsTheHoldersWhoReachTheAmountWithTheirNewBalance)
{
    junho();
    listagem(25);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    ASSERT_EQ(g.terminados, 1);
    // A has 4.10 + 25.00 - 25 = 4.10 and C has 30.00 - 25 = 5.00, together 9.10. B, at 24.99, is
    // not listed.
    EXPECT_EQ(corpo(g), (QStringList{"1 50 | 0:111 20:00000001 40:ANA 165:4,10",
                                     "1 55 | 0:333 20:00000003 40:CARLA 165:5,00",
                                     "1 60 | 40:Total Geral.... 165:9,10"}));
    const GravadorImpressao::Item* total = g.procura("Total Geral....");
    ASSERT_TRUE(total);
    EXPECT_TRUE(total->op.letra.negrito);
    EXPECT_EQ(total->op.letra.tamanho, 8);
    const QStringList cabecalho = g.textos(1);
    EXPECT_TRUE(cabecalho.contains("K O R A   7"));
    EXPECT_TRUE(cabecalho.contains("--------->  Listagem de Mov. de Cartão  <--------"));
    EXPECT_TRUE(cabecalho.contains("Data de Emissão :02-07-2025  09:30:15"));
    EXPECT_TRUE(cabecalho.contains("Valor  Trans."));
    EXPECT_FALSE(cabecalho.contains("Nr Trans."));
    EXPECT_EQ(g.procura("K O R A")->op.letra.tamanho, 10);
    // Printing leaves the session on paper kind 1, although the test began with 3.
    EXPECT_EQ(sessao().TipoPapel, 1);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Tipo de Impressão Pretendida ?");
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Imprimir");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Ecran");
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "Impressora");
}

TEST_F(ListasCartaoTest, WithNothingToDeductEveryHolderWithPurchasesIsListed)
{
    junho();
    listagem(0);
    // With nothing deducted A shows 4.10 + 25.00 = 29.10, and the three make 84.09. The customer
    // with the blank card and the unknown one stay out.
    EXPECT_EQ(corpo(g), (QStringList{"1 50 | 0:111 20:00000001 40:ANA 165:29,10",
                                     "1 55 | 0:222 20:00000002 40:BRUNO 165:24,99",
                                     "1 60 | 0:333 20:00000003 40:CARLA 165:30,00",
                                     "1 65 | 40:Total Geral.... 165:84,09"}));
}

TEST_F(ListasCartaoTest, TheListingAgreesWithTheProcessingBeforeAndAfterIt)
{
    junho();
    // C's stored row starts on the same day as the period about to be processed, so it would turn
    // up among the rows that resultados() reads at the end.
    db().exec("delete from wcartao.movcartao where datai = '2025-06-01'");
    listagem(25);
    const QStringList antes = corpo(g);
    // The processing asks a question of its own, so it needs its own answer; listagem() queues
    // another for itself.
    Alert::respostasDeTeste({1});
    ASSERT_EQ(MovCartao::processa("01-06-2025", "30-06-2025", Currency::fromInt(25)).fim, MovCartao::Fim::Feito);
    // June is now stored too, and the listing must not take its new balances as carried in: C
    // would otherwise show 5.00 + 30.00 - 25 = 10.00.
    listagem(25);
    EXPECT_EQ(corpo(g), antes);
    // The amounts are purchases, purchases plus the earlier balance, the amount to deduct and the
    // new balance. B does not reach 25.00, so nothing is deducted and his 24.99 carries on whole.
    EXPECT_EQ(resultados("2025-06-01"), (QStringList{"111 00000001 ANA 25.00 29.10 25.00 4.10",
                                                     "222 00000002 BRUNO 24.99 24.99 25.00 24.99",
                                                     "333 00000003 CARLA 30.00 30.00 25.00 5.00"}));
}

TEST_F(ListasCartaoTest, AnEmptyPeriodPrintsNothingAndLeavesThePaper)
{
    junho();
    listagem(25, "01-01-2025", "31-01-2025");
    EXPECT_EQ(rec.textos(), QStringList{"Não há registos nestas condições !"});
    EXPECT_EQ(g.documentos, 0);
    // The paper kind changes only when something is printed, so here it is still 3.
    EXPECT_EQ(sessao().TipoPapel, 3);
    // the cancel of the destination question does nothing at all
    Alert::respostasDeTeste({0});
    rec.clear();
    ListasCartao::imprimeListagem("01-06-2025", "30-06-2025", Currency());
    EXPECT_EQ(g.documentos, 0);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(ListasCartaoTest, TheHistoryListsOnePeriodExactlyByBalanceAndBreaksAfter43Lines)
{
    periodo("00000001", "2025-05-01", "2025-05-31", 4.10, "111", "ANA");
    periodo("00000002", "2025-05-01", "2025-05-31", 1234.5, "222", "BRUNO");
    // Starts with the other two but ends a month later; both dates have to match, so it is not
    // listed.
    periodo("00000003", "2025-05-01", "2025-06-30", 9, "333", "CARLA");
    Alert::respostasDeTeste({2});
    ListasCartao::imprimeHistorico("01-05-2025", "31-05-2025");
    // The larger balance comes first, against the order of the codes: 1,234.50 + 4.10 = 1,238.60.
    EXPECT_EQ(corpo(g), (QStringList{"1 50 | 0:222 20:00000002 40:BRUNO 165:1.234,50",
                                     "1 55 | 0:111 20:00000001 40:ANA 165:4,10",
                                     "1 60 | 40:Total Geral.... 165:1.238,60"}));
    // The answer 2 to the destination question reaches the printed items as their destination.
    EXPECT_EQ(g.itens.first().destino, 2);
    EXPECT_EQ(sessao().TipoPapel, 1);

    // a range one day off: the header and ",00"
    sessao().TipoPapel = 3;
    Alert::respostasDeTeste({1});
    ListasCartao::imprimeHistorico("01-05-2025", "30-05-2025");
    // Unlike the listing, the history prints a document when no period matches and gives no
    // notice.
    EXPECT_EQ(corpo(g), QStringList{"1 50 | 40:Total Geral.... 165:0,00"});
    EXPECT_EQ(sessao().TipoPapel, 1);
    EXPECT_TRUE(rec.msgs.isEmpty());

    // 47 rows: 43 on page 1, 4 under a fresh header on page 2
    db().exec("delete from wcartao.movcartao");
    // Balances fall from 99 to 53 as the codes rise, so the order by balance is also the order of
    // insertion.
    for (int i = 1; i <= 47; ++i)
        periodo(QString::number(i).rightJustified(8, '0'), "2025-05-01", "2025-05-31", 100 - i);
    Alert::respostasDeTeste({1});
    ListasCartao::imprimeHistorico("01-05-2025", "31-05-2025");
    ASSERT_EQ(g.paginas, 2);
    const QStringList linhas = corpo(g);
    EXPECT_EQ(linhas.filter(QRegularExpression("^1 ")).size(), 43);
    // Rows are 5 mm apart, so the 43rd is at 50 + 42 x 5 = 260, the last place on a page.
    EXPECT_TRUE(linhas[42].startsWith("1 260 | ")) << linhas[42].toStdString();
    EXPECT_TRUE(linhas[43].startsWith("2 50 | ")) << linhas[43].toStdString();
    EXPECT_EQ(linhas.filter(QRegularExpression("^2 ")).size(), 5);  // four rows and the total
    EXPECT_TRUE(g.textos(2).contains("Página:"));
    EXPECT_TRUE(g.textos(2).contains("2"));
}

TEST_F(ListasCartaoTest, TheDiaryCountsEveryLineOfEachCardHolder)
{
    cliente("00000001", "ANA", "111");
    cliente("00000002", "BRUNO", "222");
    // Shares card 222 with the customer before; the diary must still give each of them a line.
    cliente("00000003", "CARLA", "222");
    cliente("00000004", "DINIS", "");
    linha("FR", "2025-06-02", "1", 20, 1, 5);
    linha("NC", "2025-06-03", "00000001", -2.5, 2);
    linha("ES", "2025-06-04", "00000001", 1, 3);
    linha("VB", "2025-06-05", "00000002", 7, 1);
    linha("FR", "2025-06-05", "00000003", 8, 1);
    linha("FR", "2025-06-05", "00000004", 8, 1);
    linha("FR", "2025-06-05", "", 8, 1);
    Alert::respostasDeTeste({1});
    ListasCartao::imprimeDiario("01-06-2025", "30-06-2025", true, "");
    // The diary takes every type and ignores the discount: for A, 20 - 5 + 3 = 18.00 in 3 lines.
    // The customer with an empty card and the line with no customer are left out, which gives 5
    // lines and 33.00.
    EXPECT_EQ(corpo(g), (QStringList{"1 50 | 0:111 20:00000001 40:ANA 145:3 165:18,00",
                                     "1 55 | 0:222 20:00000002 40:BRUNO 145:1 165:7,00",
                                     "1 60 | 0:222 20:00000003 40:CARLA 145:1 165:8,00",
                                     "1 65 | 40:Total Geral.... 145:5 165:33,00"}));
    EXPECT_TRUE(g.textos(1).contains("--------->  Diário de Movimentos de Cartão  <--------"));
    EXPECT_TRUE(g.textos(1).contains("Nr Trans."));
    EXPECT_EQ(sessao().TipoPapel, 1);

    // one customer
    Alert::respostasDeTeste({1});
    ListasCartao::imprimeDiario("01-06-2025", "30-06-2025", false, "00000001");
    EXPECT_EQ(corpo(g), (QStringList{"1 50 | 0:111 20:00000001 40:ANA 145:3 165:18,00",
                                     "1 55 | 40:Total Geral.... 145:3 165:18,00"}));

    // no customer shown, start after end: nothing
    const int documentos = g.documentos;
    sessao().TipoPapel = 3;
    // The first case asks for one customer without naming any; the second has its dates the wrong
    // way round.
    for (auto [ini, fim, todos] : {std::tuple{"01-06-2025", "30-06-2025", false}, {"30-06-2025", "01-06-2025", true}}) {
        rec.clear();
        Alert::respostasDeTeste({1});
        ListasCartao::imprimeDiario(ini, fim, todos, "");
        EXPECT_EQ(rec.textos(), QStringList{"Não há registos nestas condições !"});
    }
    EXPECT_EQ(g.documentos, documentos);
    EXPECT_EQ(sessao().TipoPapel, 3);

    // lines of nobody alone: the header and a total of 0 / ",00"
    Alert::respostasDeTeste({1});
    // This customer has a line in the period but no card, so the search is valid and a document
    // comes out with nothing in it.
    ListasCartao::imprimeDiario("01-06-2025", "30-06-2025", false, "00000004");
    EXPECT_EQ(corpo(g), QStringList{"1 50 | 40:Total Geral.... 145:0 165:0,00"});
}

TEST_F(ListasCartaoTest, AReadFailureMidWalkIsReportedOnceAndLeavesNoDocument)
{
    junho();
    int vistas = 0;
    // Counts just the queries on the customers and fails the second, so the walk has already read
    // one customer when it breaks.
    db().setFailureHook([&](const QString& sql) { return sql.contains("from clientes") && ++vistas == 2; });
    listagem(25);
    // TearDown does not remove this hook, so it has to go here, before anything else uses the
    // database.
    db().setFailureHook({});
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(g.terminados, 0);
    // Neither destination may be left with an open document, or the next listing would start on
    // top of it.
    EXPECT_FALSE(DocumentoActivo(1));
    EXPECT_FALSE(DocumentoActivo(2));
    // The failure must also close any transaction that the walk had open.
    EXPECT_EQ(db().transactionDepth(), 0);
}
