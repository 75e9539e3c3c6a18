// The card processing of a period: what each card holder's row holds, the
// refusals, the transaction around it all and two stations at once; the
// history's month filter and deletion; the proposed end date.
#include "common/Alert.h"
#include "reports/cash/MovCartao.h"
#include "support/Estacoes.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "CartaoFixture.h"

#include <QSqlQuery>
#include <limits>

using namespace CartaoFixture;

namespace {
// Dates are passed as day-month-year, as a clerk types them, while the rows hold year-month-day. A
// run started with 01-06-2025 is therefore looked up as 2025-06-01.
const QString Junho = "01-06-2025";
const QString FimJunho = "30-06-2025";
// The %1 takes the number of rows stored, not the number of customers or sale lines read. The
// closing comma belongs to the text and has to match.
const QString Sucesso = "Processamento Efectuado com sucesso!\nForam processados %1 Clientes,";
const QString JaExiste = "Já Existe um Processamento para este periodo !\nImpossivel Continuar!";
const QString SemRegistos = "Não há registos nestas condições !";

// The answers are queued before the call because the processing asks for confirmation while it
// runs: 1 confirms and 0 declines. The amount goes in as a double and becomes Currency here, so
// tests can write 30 or 30.0001.
MovCartao::Resultado processa(const QString& ini, const QString& fim, double d, QList<int> respostas = {1})
{
    Alert::respostasDeTeste(respostas);
    return MovCartao::processa(ini, fim, Currency::fromDouble(d));
}

// The shop of the June 2025 run.
void lojaDeJunho()
{
    // Blanks around the name and the card are there to be trimmed; the expected row reads "111
    // 00000001 ANA".
    cliente("00000001", "  ANA  ", " 111 ");
    // The two lines make 20 x 1 + 4.5 x 2 = 29.00, below the 30 that most tests deduct.
    linha("FR", "2025-06-03", "00000001", 20, 1);
    linha("VB", "2025-06-20", "00000001", 4.5, 2);
    // Only the later of these two balances may be carried into June: 3.00 from May, not 12.40 from
    // April, nor their sum.
    periodo("00000001", "2025-04-01", "2025-04-30", 12.40);
    periodo("00000001", "2025-05-01", "2025-05-31", 3.00);
    // exactly D, with a discount and a credit note that do not count
    cliente("00000002", "BRUNO", "222");
    // Counts as the full 10 x 3 = 30.00. Taking off the 2.5, or counting the NC line that follows,
    // would move BRUNO off the exact limit.
    linha("FR", "2025-06-05", "00000002", 10, 3, 2.5);
    linha("NC", "2025-06-06", "00000002", 100, 1);
    // one cent below D
    cliente("00000003", "CARLA", "333");
    linha("VB", "2025-06-30", "00000003", 29.99, 1);
    // one customer under two forms of the code
    cliente("00000012", "DORA", "1212");
    // Code "12" has to be matched with customer "00000012", so that DORA gets a single row of 5 +
    // 6 = 11.00.
    linha("FR", "2025-06-01", "12", 5, 1);
    linha("VB", "2025-06-07", "00000012", 6, 1);
    // no customer, a blank card, a line outside the period
    linha("FR", "2025-06-09", "00000099", 50, 1);
    cliente("00000004", "EVA", "   ");
    linha("FR", "2025-06-09", "00000004", 50, 1);
    // Left out of June, this line becomes CARLA's only purchase when the July period is processed.
    linha("FR", "2025-07-01", "00000003", 50, 1);
    // Clears the recorded requests so a test can count its own. Answers must be queued after the
    // shop is built, not before.
    Alert::limpaTeste();
}
}

class MovCartaoTest : public DbTest {
protected:
    // The queued answers and recorded requests are reached through static calls, so without this
    // they would carry over into the next test.
    void TearDown() override { Alert::limpaTeste(); }
};

TEST_F(MovCartaoTest, TheEndDateIsTheLastDayOfTheStartDatesMonth)
{
    // Covers February with and without a leap day, months of 30 and 31 days, a start already on
    // the last day, and two inputs with no result: an empty text and 31-02-2027, which is no date.
    // Both give an empty end date.
    const QList<std::pair<QString, QString>> casos = {{"07-02-2028", "29-02-2028"}, {"20-11-2025", "30-11-2025"},
                                                      {"03-12-2026", "31-12-2026"}, {"30-04-2027", "30-04-2027"},
                                                      {"15-02-2027", "28-02-2027"}, {"", ""},
                                                      {"31-02-2027", ""}};
    for (const auto& [ini, fim] : casos)
        EXPECT_EQ(MovCartao::fimDoMes(ini), fim) << ini.toStdString();
}

// What is bought in the period decides whether the amount is deducted; the carried balance does
// not help to reach it. ANA bought 29.00 and carries 3.00, so her value is 32.00, yet 29.00 is
// below 30 and her balance stays 32.00. BRUNO bought exactly 30.00, which is enough, and ends at
// 0.00. CARLA misses it by one cent and keeps 29.99.
TEST_F(MovCartaoTest, EachCardHolderWithPurchasesGetsOneRowOfThePeriod)
{
    lojaDeJunho();
    const MovCartao::Resultado r = processa(Junho, FimJunho, 30);
    EXPECT_EQ(r.fim, MovCartao::Fim::Feito);
    EXPECT_EQ(r.clientes, 4);
    EXPECT_EQ(resultados("2025-06-01"), (QStringList{"111 00000001 ANA 29.00 32.00 30.00 32.00",
                                                     "222 00000002 BRUNO 30.00 30.00 30.00 0.00",
                                                     "333 00000003 CARLA 29.99 29.99 30.00 29.99",
                                                     "1212 00000012 DORA 11.00 11.00 30.00 11.00"}));
    // One distinct end date over all rows is what lets the next check read a single row and speak
    // for the whole period.
    EXPECT_EQ(db().scalar("select count(distinct dataf) from wcartao.movcartao where datai = '2025-06-01'").toInt(), 1);
    EXPECT_EQ(db().scalar("select dataf from wcartao.movcartao where datai = '2025-06-01'").toString(), "2025-06-30");
    // Exactly one question is asked, and its second option is empty.
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Processamento");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma o Processamento ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confirma");
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "");
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, Sucesso.arg(4));
    EXPECT_EQ(rec.msgs[0].icone, Icone::Informacao);
}

// With an amount of 0, deducting or not gives the same balance. BRUNO shows the difference from
// the run with 30: his balance is now 30.00 instead of 0.00.
TEST_F(MovCartaoTest, WithNothingToDeductEveryBalanceIsTheWholeValue)
{
    lojaDeJunho();
    processa(Junho, FimJunho, 0);
    EXPECT_EQ(resultados("2025-06-01"), (QStringList{"111 00000001 ANA 29.00 32.00 0.00 32.00",
                                                     "222 00000002 BRUNO 30.00 30.00 0.00 30.00",
                                                     "333 00000003 CARLA 29.99 29.99 0.00 29.99",
                                                     "1212 00000012 DORA 11.00 11.00 0.00 11.00"}));
}

TEST_F(MovCartaoTest, TheNextPeriodCarriesEachBalanceOn)
{
    lojaDeJunho();
    processa(Junho, FimJunho, 30);
    // BRUNO's June balance was 0.00, so July gives 0 + 31 - 30 = 1.00. CARLA brings 29.99, buys
    // 50.00 and ends at 79.99 - 30 = 49.99. ANA and DORA bought nothing in July and get no row,
    // although they have balances.
    linha("FR", "2025-07-02", "00000002", 31, 1);
    // Drops the success message of the June run, so that the last check sees the July one alone.
    rec.clear();
    processa("01-07-2025", "31-07-2025", 30);
    // 00000003: the July line of the fixture; 00000002 deducts again from 0
    EXPECT_EQ(resultados("2025-07-01"), (QStringList{"222 00000002 BRUNO 31.00 31.00 30.00 1.00",
                                                     "333 00000003 CARLA 50.00 79.99 30.00 49.99"}));
    EXPECT_EQ(rec.textos(), QStringList{Sucesso.arg(2)});
}

// Each refusal must leave the two periods the shop was built with, and no open transaction. The
// result also tells the caller which date to correct: DataInicial for the start, DataFinal for the
// end.
TEST_F(MovCartaoTest, RefusalsStoreNothing)
{
    lojaDeJunho();
    struct Caso {
        const char* nome;
        QString ini, fim;
        QList<int> respostas;
        // An empty text means that no message at all is expected, as when the clerk declines.
        QString aviso;
        MovCartao::Fim resultado;
    };
    // Declining and finding no sale line both give Recusado; only the message tells them apart.
    // January 2025 has valid dates but no line in the shop, so it passes the date checks and is
    // refused for lack of records.
    const QList<Caso> casos = {
        {"declined", Junho, FimJunho, {0}, "", MovCartao::Fim::Recusado},
        {"start on day 2", "02-06-2025", FimJunho, {1}, "O dia da data inicial , tem que ser o primeiro do mês ",
         MovCartao::Fim::DataInicial},
        {"empty start", "", FimJunho, {1}, "Data Inválida !", MovCartao::Fim::DataInicial},
        {"empty end", Junho, "", {1}, "Data Inválida !", MovCartao::Fim::DataFinal},
        {"no sale line", "01-01-2025", "31-01-2025", {1}, SemRegistos, MovCartao::Fim::Recusado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rec.clear();
        EXPECT_EQ(processa(c.ini, c.fim, 30, c.respostas).fim, c.resultado);
        EXPECT_EQ(rec.textos(), c.aviso.isEmpty() ? QStringList{} : QStringList{c.aviso});
        EXPECT_EQ(contaPeriodos(), 2);
        // A refusal that left its transaction open would show here as a depth above 0 and would
        // draw later work into it.
        EXPECT_EQ(db().transactionDepth(), 0);
    }
}

TEST_F(MovCartaoTest, APeriodInsideAStoredOneIsRefusedOneReachingOutsideIsNot)
{
    lojaDeJunho();
    ASSERT_EQ(processa(Junho, FimJunho, 30).fim, MovCartao::Fim::Feito);
    rec.clear();
    // Counted after the first run, so it holds that run's four rows and the two earlier periods of
    // the shop: 6.
    const int antes = contaPeriodos();
    EXPECT_EQ(processa(Junho, FimJunho, 30).fim, MovCartao::Fim::Recusado);
    EXPECT_EQ(rec.textos(), QStringList{JaExiste});
    // A repeated period is shown with the error icon, while a finished run uses the information
    // icon.
    EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
    EXPECT_EQ(contaPeriodos(), antes);
    EXPECT_EQ(db().transactionDepth(), 0);

    // a stored row that ends after the new end date does not refuse it
    rec.clear();
    // The run to 15-06-2025 goes through although 01-06 to 30-06 is stored, since that stored end
    // lies after the new one. ANA, BRUNO and DORA bought by the 15th, which makes the three rows
    // counted below.
    EXPECT_EQ(processa(Junho, "15-06-2025", 30).fim, MovCartao::Fim::Feito);
    // CARLA bought only on the 30th
    EXPECT_EQ(db().scalar("select count(*) from wcartao.movcartao where dataf = '2025-06-15'").toInt(), 3);
}

// Sale lines do exist here, so this is not the refusal for lack of records. The run completes,
// stores nothing and reports 0 customers.
TEST_F(MovCartaoTest, LinesWithoutACardHolderStoreNoRowAndCountNone)
{
    cliente("00000004", "EVA", "   ");
    // A QVariant made from the type alone is a null string, so this card is null in the database,
    // where EVA's above is only blanks. Both count as no card.
    cliente("00000005", "RUI", QVariant(QMetaType(QMetaType::QString)));
    linha("FR", "2025-06-09", "00000004", 50, 1);
    linha("FR", "2025-06-09", "00000005", 50, 1);
    linha("FR", "2025-06-09", "00000099", 50, 1);
    EXPECT_EQ(processa(Junho, FimJunho, 30).fim, MovCartao::Fim::Feito);
    EXPECT_EQ(rec.textos(), QStringList{Sucesso.arg(0)});
    EXPECT_EQ(contaPeriodos(), 0);
}

// The rows go in out of date order and another customer has a balance of 99, so neither the order
// of insertion nor a missing customer condition could give the expected values.
TEST_F(MovCartaoTest, ThePreviousBalanceIsTheLatestPeriodEndingBeforeTheEndDate)
{
    periodo("00000001", "2025-05-01", "2025-05-31", 3);
    periodo("00000001", "2025-06-01", "2025-06-30", 7);
    periodo("00000001", "2025-04-01", "2025-04-30", 12.4);
    periodo("00000002", "2025-05-01", "2025-05-31", 99);
    // The end date itself is excluded: the period ending on 2025-06-30 is skipped and May's 3 is
    // found. With 2025-07-31 the June balance of 7 comes into reach, and before 2025-04-30 nothing
    // ends, which gives zero.
    EXPECT_EQ(MovCartao::saldoAnterior("00000001", "2025-06-30"), Currency::fromInt(3));
    EXPECT_EQ(MovCartao::saldoAnterior("00000001", "2025-07-31"), Currency::fromInt(7));
    EXPECT_EQ(MovCartao::saldoAnterior("00000001", "2025-04-30"), Currency());
}

TEST_F(MovCartaoTest, TheAmountToDeductIsReadAndStored)
{
    deduzir(12.5);
    EXPECT_EQ(MovCartao::valorADeduzir(), Currency::fromDouble(12.5));
    MovCartao::gravaValorADeduzir(Currency::fromDouble(30.25));
    // 30.25 and 12.5 have exact binary forms, so comparing the doubles for equality is sound here.
    EXPECT_EQ(db().scalar("select valor from wcartao.config").toDouble(), 30.25);
    db().exec("delete from wcartao.config");
    try {
        // The missing row must raise an Erro instead of giving a zero amount. ADD_FAILURE is
        // reached only if nothing was thrown.
        MovCartao::valorADeduzir();
        ADD_FAILURE() << "no error without the config row";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::SemRegistoActual);
    }
}

namespace {
// A shop whose figures sit on every edge of the arithmetic: halves of a
// ten-thousandth in the prices, the quantities and the carried balances,
// returns that make a period negative, the amount to deduct met exactly and
// missed by one ten-thousandth, codes stored short, missing prices and
// quantities, holders without purchases or names.
void lojaDosLimites()
{
    cliente("00000001", "  ANA  ", " 111 ");
    linha("FR", "2025-06-02", "00000001", 0.00005, 1);
    linha("FR", "2025-06-02", "00000001", 0.00015, 0.5);
    linha("VB", "2025-06-03", "00000001", 0.0001, 2.5);
    linha("VB", "2025-06-03", "00000001", 0.0003, 0.5);
    linha("FR", "2025-06-04", "00000001", 0.0001, 0.5);
    linha("FR", "2025-06-04", "00000001", 1.00005, 3);
    // The quantity is a third cut short, so the product has more than four decimals and has to be
    // brought back to ten-thousandths for this line, before the sum.
    linha("FR", "2025-06-05", "00000001", 19.99, 0.3333333);
    linha("FR", "2025-06-05", "00000001", 123456.78905, 7);
    periodo("00000001", "2025-04-01", "2025-04-30", 0.00025);
    // This is the balance carried: the expected value is 0.0004 above ANA's purchases. The older
    // 0.00025 must not be used.
    periodo("00000001", "2025-05-01", "2025-05-31", 0.00035);
    // ends on the end date, so it is no previous period
    periodo("00000001", "2025-05-15", "2025-06-30", 500);
    periodo("00000001", "2025-07-01", "2025-07-31", 900);
    // a return larger than the purchases, a negative half carried
    cliente("00000002", "BRUNO", "222");
    linha("FR", "2025-06-10", "00000002", 10, 1);
    // The price counts as 25.0001 and the next one as -0.0001, so the period is 10 - 25.0001 -
    // 0.0001 = -15.0002. The carried -0.00005 counts as -0.0001 and brings the value to -15.0003.
    linha("VB", "2025-06-11", "00000002", 25.00005, -1);
    linha("FR", "2025-06-11", "00000002", -0.00005, 1);
    periodo("00000002", "2025-05-01", "2025-05-31", -0.00005);
    // the amount to deduct exactly, and one ten-thousandth below it
    cliente("00000003", "CARLA", "333");
    // 10.00005 becomes 10.0001, times 3 is 30.0003. The two returns take 0.0001 each, because
    // 0.00015 becomes 0.0001 and not 0.0002. That leaves 30.0001, the exact amount to deduct, and
    // a balance of 0.
    linha("FR", "2025-06-12", "00000003", 10.00005, 3);
    linha("FR", "2025-06-12", "00000003", 0.00015, -1);
    linha("VB", "2025-06-12", "00000003", 0.0001, -1);
    cliente("00000004", "DINIS", "444");
    linha("VB", "2025-06-13", "00000004", 30, 1);
    // The carried balance lifts DINIS's value to 30.0001, equal to the amount to deduct, but his
    // purchases are 30. Nothing is deducted and the balance stays 30.0001.
    periodo("00000004", "2025-05-01", "2025-05-31", 0.00015);
    // a card but nothing bought of the two types in the period
    cliente("00000005", "EVA", "555");
    // A carried balance of 42 alone earns no row; EVA needs an FR or VB line dated in June.
    periodo("00000005", "2025-05-01", "2025-05-31", 42);
    linha("NC", "2025-06-13", "00000005", 99, 1);
    linha("FR", "2025-07-01", "00000005", 99, 1);
    // the code stored short and long; a missing price and a missing quantity
    cliente("00000012", "FILIPA", "1212");
    // 3.33335 becomes 3.3334, times 3 is 10.0002. With 2.5 x 1.5 = 3.75 from the next line the
    // total is 13.7502, and the two lines with a null add nothing to it.
    linha("FR", "2025-06-14", "12", 3.33335, 3);
    linha("VB", "2025-06-15", " 0000012", 2.5, 1.5);
    // Written straight into movpro so that the price and the quantity can be null.
    db().exec("insert into movpro (tipo, data, cliente, punit, quant, afecta) values "
              "('FR', '2025-06-16', '00000012', null, 2, 'S-'), ('FR', '2025-06-16', '00000012', 7, null, 'S-')");
    // a holder without a name, one whose name is blanks
    cliente("00000007", QVariant(QMetaType(QMetaType::QString)), "777");
    // 0.35 x 0.5 = 0.175 has to survive with all its decimals. The null name of this holder is
    // stored as an empty text, not as null.
    linha("FR", "2025-06-17", "00000007", 0.35, 0.5);
    cliente("00000008", "   ", "888");
    linha("FR", "2025-06-17", "00000008", -0.00015, 3);
    // a name and a card between tabs, line breaks and spaces of other widths
    cliente("00000009", QString::fromUtf8("\tGIL\u3000\u00a0"), QString::fromUtf8("\u2002999\n"));
    linha("VB", "2025-06-17", "00000009", 1, 1);
    // lines of nobody, and of a code with no customer
    linha("FR", "2025-06-18", QVariant(), 10, 1);
    linha("FR", "2025-06-18", "", 10, 1);
    linha("FR", "2025-06-18", "00000099", 10, 1);
    Alert::limpaTeste();
}

// Every row of a period as stored, each amount to its last binary digit.
QStringList guardados(const QString& datai)
{
    QStringList out;
    // The order by customer code fixes the sequence of the expected lists; card 1212 comes last
    // because its customer is 00000012.
    QSqlQuery q = db().exec("select cartao, cliente, nome, vtransa, valor, vmeta, saldo, dataf from "
                            "wcartao.movcartao where datai = ? order by cliente",
                            {datai});
    while (q.next()) {
        QStringList c;
        // The brackets make leftover blanks visible and keep an empty text, shown as [], apart
        // from a null.
        for (int i = 0; i < 3; ++i)
            c << (q.value(i).isNull() ? QStringLiteral("<null>") : "[" + q.value(i).toString() + "]");
        // Seventeen significant digits are enough to tell any two doubles apart, so a difference
        // in the last bit shows up in the text. Columns 3 to 6 are the amounts.
        for (int i = 3; i < 7; ++i)
            c << QString::number(q.value(i).toDouble(), 'g', 17);
        c << q.value(7).toString();
        out << c.join(' ');
    }
    return out;
}
}

TEST_F(MovCartaoTest, TheStoredFiguresOnEveryEdgeAreTheProgramsOwnToTheLastDigit)
{
    lojaDosLimites();
    // The amount is one ten-thousandth above 30, which puts CARLA exactly on it and DINIS just
    // under it.
    const MovCartao::Resultado r = processa(Junho, FimJunho, 30.0001);
    EXPECT_EQ(r.fim, MovCartao::Fim::Feito);
    EXPECT_EQ(rec.textos(), QStringList{Sucesso.arg(r.clientes)});
    // Customers 1, 2, 3, 4, 7, 8, 9 and 12. EVA bought nothing that counts, and the lines without
    // a known customer give no row.
    EXPECT_EQ(r.clientes, 8);
    // each figure as the program's own money arithmetic gives it, line by line
    EXPECT_EQ(guardados("2025-06-01"),
              (QStringList{
                  "[111] [00000001] [ANA] 864207.18770000001 864207.18810000003 30.0001 864177.18799999997 2025-06-30",
                  "[222] [00000002] [BRUNO] -15.0002 -15.000299999999999 30.0001 -15.000299999999999 2025-06-30",
                  "[333] [00000003] [CARLA] 30.0001 30.0001 30.0001 0 2025-06-30",
                  "[444] [00000004] [DINIS] 30 30.0001 30.0001 30.0001 2025-06-30",
                  "[777] [00000007] [] 0.17499999999999999 0.17499999999999999 30.0001 0.17499999999999999 2025-06-30",
                  "[888] [00000008] [] -0.00029999999999999997 -0.00029999999999999997 30.0001 -0.00029999999999999997 2025-06-30",
                  "[999] [00000009] [GIL] 1 1 30.0001 1 2025-06-30",
                  "[1212] [00000012] [FILIPA] 13.7502 13.7502 30.0001 13.7502 2025-06-30"}));
}

// Lines whose product is beyond the range of money or below the smallest
// number: each stops where the program's money does, and no wild line fails
// the processing of the other holders.
TEST_F(MovCartaoTest, AWildLineStopsAtTheRangeOfMoneyAndFailsNoOtherHolder)
{
    cliente("00000001", "ANA", "111");
    // The product is far beyond a 64-bit amount and must stop at the largest one. The next line
    // has a quantity so small that its product is 0, so ANA's total stays at that limit.
    linha("FR", "2025-06-02", "00000001", 20, 1e300);
    linha("FR", "2025-06-02", "00000001", 0.0001, 1e-320);
    cliente("00000002", "BRUNO", "222");
    // This quantity is the smallest positive double. Its line gives 0, so BRUNO's total is just 10
    // x 1.5 = 15, untouched by the extreme lines of the others.
    linha("FR", "2025-06-03", "00000002", 0.0001, 4.9406564584124654e-324);
    linha("VB", "2025-06-03", "00000002", 10, 1.5);
    cliente("00000003", "CARLA", "333");
    linha("FR", "2025-06-04", "00000003", 7.5, -1.7976931348623157e308);
    const MovCartao::Resultado r = processa(Junho, FimJunho, 0);
    EXPECT_EQ(r.fim, MovCartao::Fim::Feito);
    EXPECT_EQ(r.clientes, 3);
    // each line as the program's money gives it: its largest amount, or 0
    const Currency maior = Currency::fromDbDouble(20) * 1e300;
    const Currency menor = Currency::fromDbDouble(7.5) * -1.7976931348623157e308;
    EXPECT_EQ(maior.raw(), std::numeric_limits<int64_t>::max());
    // The lower limit is the negative of the upper one, not the smallest int64_t, which lies one
    // further down.
    EXPECT_EQ(menor.raw(), -std::numeric_limits<int64_t>::max());
    EXPECT_TRUE((Currency::fromDbDouble(0.0001) * 1e-320).isZero());
    // Amounts this large have more digits than a double can hold, so the expected text comes from
    // the same conversion and the same 17-digit format that guardados uses.
    const QString m = QString::number(maior.toDouble(), 'g', 17), n = QString::number(menor.toDouble(), 'g', 17);
    EXPECT_EQ(guardados("2025-06-01"), (QStringList{QStringLiteral("[111] [00000001] [ANA] %1 %1 0 %1 2025-06-30").arg(m),
                                                    "[222] [00000002] [BRUNO] 15 15 0 15 2025-06-30",
                                                    QStringLiteral("[333] [00000003] [CARLA] %1 %1 0 %1 2025-06-30").arg(n)}));
}

TEST_F(MovCartaoTest, TheHistoryMonthIsAMonthOfOneYear)
{
    // Card B is stored before A to show that the order comes from the query, and March 2025 is
    // there to show that the year counts as well as the month.
    periodo("1", "2026-03-01", "2026-03-31", 1, "B");
    periodo("2", "2026-03-01", "2026-03-31", 2, "A");
    periodo("3", "2025-03-01", "2025-03-31", 3, "C");
    periodo("4", "2026-04-01", "2026-04-30", 4, "D");
    EXPECT_EQ(MovCartao::anoMesDe("2026-03-01"), "2026-03");
    const MovCartao::Consulta c = MovCartao::doMes("2026-03");
    // The ordering is kept apart from the statement, so the caller joins the two with a space. The
    // binds go along separately.
    QSqlQuery q = db().exec(c.sql + " " + c.ordem, c.binds);
    QStringList cartoes;
    while (q.next())
        cartoes << q.value(1).toString();
    EXPECT_EQ(cartoes, (QStringList{"A", "B"}));
    // The return value is the number of rows deleted: the two of March 2026.
    EXPECT_EQ(MovCartao::eliminaMes("2026-03"), 2);
    QStringList restam;
    for (QSqlQuery r = db().exec("select cliente from wcartao.movcartao order by cliente"); db().next(r);)
        restam << r.value(0).toString();
    EXPECT_EQ(restam, (QStringList{"3", "4"}));
}

namespace {
// One scene is a freshly built shop plus the result of the run made on it. The confirmation is
// queued after lojaDeJunho because that function ends by clearing the Alert test state.
struct Cena {
    Cena()
    {
        lojaDeJunho();
        Alert::respostasDeTeste({1});
    }
    ~Cena() { Alert::limpaTeste(); }
    // Static because it reads only the database. The snapshot of movcartao is what the runs are
    // compared by.
    static QStringList dados() { return fotografia({"wcartao.movcartao"}); }
    MovCartao::Resultado r;
};
}

TEST(FalhaPassoCartao, AProcessingFailingAtEachStatementStoresNothingAndIsReportedOnce)
{
    // The functions passed in build a scene, run the processing, check the undisturbed run and
    // check a run that failed at one statement.
    EmCadaPasso<Cena>(
        [] { return std::make_unique<Cena>(); },
        [](Cena& c) { c.r = MovCartao::processa(Junho, FimJunho, Currency::fromInt(30)); },
        [](Cena& c, MsgRecorder& rec) {
            EXPECT_EQ(c.r.fim, MovCartao::Fim::Feito);
            EXPECT_EQ(rec.textos(), QStringList{Sucesso.arg(4)});
        },
        [](Cena& c, const Passo& p) {
            EXPECT_EQ(c.r.fim, MovCartao::Fim::Falhou);
            // The table must be the same after the failure as before it, so rows already written
            // by that run have to be rolled back.
            EXPECT_EQ(p.depois, p.antes);
            ASSERT_EQ(p.rec.msgs.size(), 1);
            EXPECT_TRUE(p.rec.msgs[0].texto.contains(textoBloqueado())) << p.rec.msgs[0].texto.toStdString();
            // the period can be processed again
            p.rec.clear();
            // The processing asks again on the second run, so it needs a confirmation of its own.
            Alert::respostasDeTeste({1});
            EXPECT_EQ(MovCartao::processa(Junho, FimJunho, Currency::fromInt(30)).fim, MovCartao::Fim::Feito);
            // The retry must end with the same rows as a run that never failed, which shows that
            // the failure left nothing behind to block or change it.
            EXPECT_EQ(Cena::dados(), p.esperado);
        },
        40);
}

// Two separate processes work on one database folder, as two stations would. Whichever comes
// second must find the stored period and refuse.
TEST_F(MovCartaoTest, TwoStationsProcessingOnePeriodAtOnceStoreItOnce)
{
    lojaDeJunho();
    const QString pasta = tmp.dir();
    std::vector<std::unique_ptr<QProcess>> ps;
    // Both stations are started and have reported "pronta" before either is told to go on, so the
    // time a process takes to start does not decide the order.
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(CARTAO_ESTACAO, {pasta, Junho, FimJunho, "30"});
        ASSERT_TRUE(p->waitForStarted(10000));
        ASSERT_EQ(Estacoes::linha(*p), "pronta") << p->readAllStandardError().toStdString();
        ps.push_back(std::move(p));
    }
    // The signal goes out in a loop of its own, without waiting for any result; waiting for the
    // first station here would turn the race into two runs in sequence.
    for (auto& p : ps) {
        p->write("vai\n");
        p->waitForBytesWritten(5000);
    }
    QStringList saidas;
    for (auto& p : ps) {
        ASSERT_TRUE(p->waitForFinished(60000));
        // The refused station also exits with 0, since a refusal is a normal outcome. Its output
        // tells it apart by "fim -1".
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        saidas << QString::fromUtf8(p->readAllStandardOutput()).trimmed();
    }
    // Either station may win, so the outputs are sorted before they are compared.
    saidas.sort();
    EXPECT_EQ(saidas, (QStringList{"Já Existe um Processamento para este periodo ! Impossivel Continuar!\nfim -1",
                                   "Processamento Efectuado com sucesso! Foram processados 4 Clientes,\nfim 4"}))
        << saidas.join("|").toStdString();
    // Four rows and not eight: the period was stored by one station only.
    EXPECT_EQ(resultados("2025-06-01").size(), 4);
}
