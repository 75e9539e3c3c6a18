// The movement reduction's account phases: the sums by effect code, the
// balance rows of both modes, their numbers, the deletes, and a run that
// stores everything or nothing.
#include "maintenance/Reducao.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Sql.h"
#include "stock/TransaBal.h"

#include <QMap>
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

using namespace Reducao;

namespace {
// Cut-off on 30 June 2023 and posting one day later; the dates and expected rows in the tests
// below are built around these two days. Each pair holds the document type and then the effect
// code of the balance row, so debCli gives rows that read "DI ... D+".
ParametrosReducao parametros(Modo modo)
{
    ParametrosReducao p;
    p.modo = modo;
    p.corte = QDate(2023, 6, 30);
    p.lancamento = QDate(2023, 7, 1);
    p.debCli = {"DI", "D+"};
    p.credCli = {"CI", "C+"};
    p.debFor = {"DF", "D+"};
    p.credFor = {"CF", "C+"};
    p.entrada = {"R+", "E+"};
    p.saida = {"R-", "S+"};
    return p;
}

// The code is bound, not spliced into the SQL, which lets a test use one with an apostrophe such
// as O'NEIL01.
void cliente(const QString& codigo) { db().exec("insert into clientes (CODIGO) values (?)", {codigo}); }
void fornecedor(const QString& codigo) { db().exec("insert into fornecedor (CODIGO) values (?)", {codigo}); }

// Table and partner column are put into the text because a placeholder can't stand for a name; the
// values are bound. The column list puts Numero before Afecta while the parameters have it last,
// so keep the value list in column order. Obs is left unset, and that is how these rows are told
// apart from balance rows.
void doc(const char* tabela, const char* campo, const QString& parceiro, const QString& tipo, const QString& afecta,
         const QVariant& total, const QString& data = "2023-06-01", const QString& numero = "0000000001")
{
    db().exec(QStringLiteral("insert into %1 (%2, Tipo, Numero, Afecta, TotalDoc, Data) values (?, ?, ?, ?, ?, ?)")
                  .arg(tabela, campo),
              {parceiro, tipo, numero, afecta, total, data});
}
void docCli(const QString& c, const QString& tipo, const QString& afecta, const QVariant& total,
            const QString& data = "2023-06-01", const QString& numero = "0000000001")
{
    doc("movcli", "Cliente", c, tipo, afecta, total, data, numero);
}
void docFor(const QString& f, const QString& tipo, const QString& afecta, const QVariant& total,
            const QString& data = "2023-06-01", const QString& numero = "0000000001")
{
    doc("movfor", "Fornecedor", f, tipo, afecta, total, data, numero);
}

// The balance rows written: partner, type, number, effect, amount.
QStringList saldos(const char* tabela, const char* campo)
{
    // Balance rows are recognised by their Obs text alone. Sorting by type and number makes the
    // result independent of the order of writing and puts credits first, since CI sorts before DI
    // and CF before DF.
    QStringList out;
    QSqlQuery q = db().exec(QStringLiteral("select %2, Tipo, Numero, Afecta, TotalDoc, Valor, Data, DataVenc, Obs "
                                           "from %1 where Obs = 'Redução de Movimentos' order by Tipo, Numero")
                                .arg(tabela, campo));
    while (q.next()) {
        // Checks common to all balance rows are made here, so callers compare just the text: Valor
        // repeats TotalDoc, and both the document and the due date are the posting date.
        EXPECT_EQ(q.value(4).toDouble(), q.value(5).toDouble());
        EXPECT_EQ(q.value(6).toString(), "2023-07-01");
        EXPECT_EQ(q.value(7).toString(), "2023-07-01");
        // The amount goes through Currency with two decimals, so 375.5 reads "375.50" in the
        // expected lists.
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        Currency::fromDb(q.value(4)).toString(2));
    }
    return out;
}

int linhas(const QString& tabela)
{
    // The table name is joined to the SQL as it stands, so pass a literal. The query needs next()
    // before its one row can be read.
    QSqlQuery q = db().exec("select count(*) from " + tabela);
    q.next();
    return q.value(0).toInt();
}
}

TEST(SomaSaldosConta, EffectCodesAddBySignAndKind)
{
    struct Caso {
        const char* afecta;
        QVariant total;
        const char* debito;
        const char* credito;
    };
    // D codes move the debit, C codes the credit and S codes both, with the sign after the letter:
    // S- with 12 gives -12.00 on each side. A code that lacks a known letter or a known sign adds
    // nothing, and a null total counts as zero.
    const QList<Caso> casos = {
        {"D+", 10.5, "10.50", "0.00"}, {"D-", 10.5, "-10.50", "0.00"}, {"C+", 3, "0.00", "3.00"},
        {"C-", 3, "0.00", "-3.00"},    {"S+", 12, "12.00", "12.00"},   {"S-", 12, "-12.00", "-12.00"},
        {"NA", 5, "0.00", "0.00"},     {"", 5, "0.00", "0.00"},        {"D", 5, "0.00", "0.00"},
        {"DX", 5, "0.00", "0.00"},     {"X+", 5, "0.00", "0.00"},      {"D+", QVariant(), "0.00", "0.00"}};
    for (const Caso& c : casos) {
        // A fresh sum for each case; the function adds to what is already there, so a shared one
        // would carry earlier cases along.
        SomaConta s;
        SomaSaldosConta(s, c.afecta, c.total);
        EXPECT_EQ(s.debito.toString(2), c.debito) << c.afecta;
        EXPECT_EQ(s.credito.toString(2), c.credito) << c.afecta;
    }
}

// The fixture supplies the members the tests use without declaring them: rec with the recorded
// messages and tmp with the temporary database.
class ReducaoTest : public DbTest {};

TEST_F(ReducaoTest, AccountSumsGiveTheBalanceRowsOfEachMode)
{
    struct Doc {
        QString tipo, afecta;
        double total;
        QString data;
    };
    // The same documents are run in both modes: acumulado lists the rows when debits and credits
    // are kept apart, saldo the single row of their difference.
    struct Caso {
        const char* nome;
        QList<Doc> docs;
        QStringList acumulado;
        QStringList saldo;
    };
    const QString d = "2023-06-01";
    // In the first case debits are 300.00 + 75.50 = 375.50 and the credit 90.25, so the single row
    // is a debit of 285.25. In "both kinds" the S codes enter both sides: debits 50 + 12 - 2 = 60,
    // credits 12 - 2 = 10. The last case sums debits to -40 + 15 = -25: accumulated mode keeps the
    // negative debit, while the single balance turns it into a credit of 25. A side that sums to
    // zero gets no row.
    const QList<Caso> casos = {
        {"debits and a credit",
         {{"FT", "D+", 300.00, d}, {"FT", "D+", 75.50, d}, {"RC", "C+", 90.25, d}},
         {"00000001 CI 0000000001 C+ 90.25", "00000001 DI 0000000001 D+ 375.50"},
         {"00000001 DI 0000000001 D+ 285.25"}},
        {"more credit",
         {{"FT", "D+", 60, d}, {"RC", "C+", 95, d}},
         {"00000001 CI 0000000001 C+ 95.00", "00000001 DI 0000000001 D+ 60.00"},
         {"00000001 CI 0000000001 C+ 35.00"}},
        {"equal sums",
         {{"FT", "D+", 40, d}, {"RC", "C+", 40, d}},
         {"00000001 CI 0000000001 C+ 40.00", "00000001 DI 0000000001 D+ 40.00"},
         {}},
        {"both kinds",
         {{"FT", "D+", 50, d}, {"XS", "S+", 12, d}, {"XT", "S-", 2, d}},
         {"00000001 CI 0000000001 C+ 10.00", "00000001 DI 0000000001 D+ 60.00"},
         {"00000001 DI 0000000001 D+ 50.00"}},
        {"no effect", {{"NA", "NA", 50, d}}, {}, {}},
        {"only later documents", {{"FT", "D+", 50, "2023-07-01"}}, {}, {}},
        {"a negative sum is carried",
         {{"ND", "D-", 40, d}, {"FT", "D+", 15, d}},
         {"00000001 DI 0000000001 D+ -25.00"},
         {"00000001 CI 0000000001 C+ 25.00"}},
    };
    for (const Caso& c : casos) {
        for (Modo modo : {Modo::Acumulado, Modo::Saldo}) {
            SCOPED_TRACE(std::string(c.nome) + (modo == Modo::Acumulado ? " accumulated" : " single"));
            // All cases and both modes share one database, so the account is emptied each time.
            // This also brings the numbering back to 0000000001, which the expected rows rely on.
            db().exec("delete from movcli");
            db().exec("delete from clientes");
            cliente("00000001");
            int n = 0;
            for (const Doc& x : c.docs)
                docCli("00000001", x.tipo, x.afecta, x.total, x.data, QString::number(++n));
            // An empty progress callback is passed here on purpose of the test: the run has to
            // work without one.
            ReductionRun r(parametros(modo), {});
            ASSERT_TRUE(r.corre());
            EXPECT_EQ(saldos("movcli", "Cliente"), modo == Modo::Acumulado ? c.acumulado : c.saldo);
        }
    }
    // Checked once after all the runs: a run that succeeds shows no message, even when it had no
    // balance to write.
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(ReducaoTest, TheCutOffDayIsSummedAndDeletedTheNextKept)
{
    cliente("00000001");
    fornecedor("00000002");
    // The limit is inclusive. The document of 30 June goes into the balance row of 10.00 and is
    // deleted; the one of 1 July stays as it is and is not counted.
    docCli("00000001", "FT", "D+", 10, "2023-06-30", "0000000001");
    docCli("00000001", "FT", "D+", 20, "2023-07-01", "0000000002");
    // sales to the counter: deleted, never summed, for customers
    docCli("00000001", "VB", "D+", 99, "2023-06-29", "0000000001");
    // These two codes have no row in clientes, so the progress text below names 00000001 alone,
    // and their documents are still deleted.
    docCli("00000000", "FT", "D+", 7, "2023-06-29", "0000000003");
    docCli("99999999", "FT", "D+", 7, "2023-06-29", "0000000004");
    // The same type VB does count for a supplier: its 33 becomes the CF row expected below.
    docFor("00000002", "VB", "C+", 33, "2023-06-29");
    docFor("00000002", "FC", "C+", 5, "2023-07-02");
    // A document with no date is neither summed nor deleted. Were it summed, the balance would be
    // 11.00 and not 10.00.
    db().exec("insert into movcli (Cliente, Tipo, Numero, Afecta, TotalDoc) values ('00000001', 'FT', '9', 'D+', 1)");
    QStringList mostrados;
    ReductionRun r(parametros(Modo::Acumulado), [&](const QString& t) { mostrados << t; });
    ASSERT_TRUE(r.corre());
    EXPECT_EQ(saldos("movcli", "Cliente"), QStringList{"00000001 DI 0000000001 D+ 10.00"});
    EXPECT_EQ(saldos("movfor", "Fornecedor"), QStringList{"00000002 CF 0000000001 C+ 33.00"});
    // The null test is needed because in SQL a null Obs compared with <> gives null, and the
    // ordinary documents would drop out of the result.
    QSqlQuery q = db().exec("select Numero from movcli where Obs is null or Obs <> 'Redução de Movimentos' order by Numero");
    QStringList restam;
    while (q.next())
        restam << q.value(0).toString();
    EXPECT_EQ(restam, (QStringList{"0000000002", "9"}));  // the later one and the undated one
    // The new balance row and the document of 2 July.
    EXPECT_EQ(linhas("movfor"), 2);
    // The whole list is compared, which fixes the order of the phases too: each account is summed
    // before its documents are deleted, since afterwards there would be nothing left to sum. There
    // are no products here, so no product is named before the stock purge.
    EXPECT_EQ(mostrados,
              (QStringList{"Calculando Saldos de Clientes (00000001)", "Limpando Movimentos de Clientes",
                           "Calculando Saldos de fornecedores (00000002)", "Limpando Movimentos de Fornecedores",
                           "Limpando Movimentos em Stocks", "Limpando Movimentos de Envelopes", "Limpando Historico",
                           "Limpando Historico de movimentos em Fornecedores", "Fim"}));
}

TEST_F(ReducaoTest, BalanceRowsAreNumberedFromTheNextNumberInCodeOrder)
{
    // Inserted out of order, so that the expected numbers prove the run goes by code and not by
    // order of entry.
    for (const char* c : {"00000003", "00000001", "O'NEIL01"})
        cliente(c);
    // The two types are numbered apart: DI goes on from 207 and CI from 14. Both documents lie
    // before the cut-off and are deleted by the same run, yet the new numbers still follow on from
    // theirs.
    docCli("00000001", "DI", "D+", 1, "2023-05-01", "0000000207");
    docCli("00000001", "CI", "C+", 1, "2023-05-01", "0000000014");
    for (const char* c : {"00000003", "O'NEIL01"}) {
        // Numbers that start with a letter, on types other than those of the balance rows; they
        // must not disturb the numbering.
        docCli(c, "FT", "D+", 5, "2023-05-02", QString("A") + c);
        docCli(c, "RC", "C+", 2, "2023-05-02", QString("B") + c);
    }
    fornecedor("00000001");
    // Starting from 998, the two supplier rows get 999 and 1000, so the padding to ten digits is
    // tested where the number grows by a digit. The first row is 1 + 4 = 5.00.
    docFor("00000001", "DF", "D+", 1, "2023-05-01", "0000000998");
    docFor("00000001", "FC", "D+", 4, "2023-05-01");
    fornecedor("00000002");
    docFor("00000002", "FC", "D+", 4, "2023-05-01");
    ReductionRun r(parametros(Modo::Acumulado), {});
    ASSERT_TRUE(r.corre());
    // The helper sorts by type first, so the three credits come before the three debits. Within a
    // type the numbers rise in customer code order.
    EXPECT_EQ(saldos("movcli", "Cliente"),
              (QStringList{"00000001 CI 0000000015 C+ 1.00", "00000003 CI 0000000016 C+ 2.00",
                           "O'NEIL01 CI 0000000017 C+ 2.00", "00000001 DI 0000000208 D+ 1.00",
                           "00000003 DI 0000000209 D+ 5.00", "O'NEIL01 DI 0000000210 D+ 5.00"}));
    EXPECT_EQ(saldos("movfor", "Fornecedor"),
              (QStringList{"00000001 DF 0000000999 D+ 5.00", "00000002 DF 0000001000 D+ 4.00"}));
}

// The first argument is the cut-off date and the second the posting date; an empty result means
// they are accepted.
TEST(RecusaDatas, TwoValidDatesThePostingLater)
{
    const QDate c(2023, 6, 30);
    EXPECT_EQ(RecusaDatas(QDate(), c), "Data Inválida !");
    EXPECT_EQ(RecusaDatas(c, QDate()), "Data Inválida !");
    const QString cedo = "A Data de Lançamento nunca pode ser inferior à data limite de redução!";
    // The same day is refused just like an earlier one. A balance row dated on the cut-off day
    // would itself fall in the range a run sums and deletes.
    EXPECT_EQ(RecusaDatas(c, c), cedo);
    EXPECT_EQ(RecusaDatas(c, c.addDays(-1)), cedo);
    EXPECT_EQ(RecusaDatas(c, c.addDays(1)), "");
}

namespace {
// Two customers' and a supplier's accounts, put in once for every run of the sweep.
void contasReducao()
{
    cliente("00000001");
    cliente("00000002");
    fornecedor("00000001");
    // Documents 1, 2, 3 and 5 lie before the cut-off and 4 after it, so a full run has rows to
    // sum, rows to delete and one to leave alone.
    docCli("00000001", "FT", "D+", 10, "2023-06-01", "1");
    docCli("00000001", "RC", "C+", 4, "2023-06-02", "2");
    docCli("00000002", "FT", "D+", 3, "2023-06-03", "3");
    docCli("00000002", "FT", "D+", 3, "2023-07-03", "4");
    docFor("00000001", "FC", "C+", 8, "2023-06-03", "5");
}

// Holds what one run left behind, so that the checks can look at it after the run object is gone.
// The texts are cleared at the start of each run because the failure check runs the same scene
// twice.
struct CenaReducao {
    QStringList mostrados;
    bool ok = false;
    void corre()
    {
        mostrados.clear();
        ReductionRun r(parametros(Modo::Acumulado), [&](const QString& t) { mostrados << t; });
        ok = r.corre();
    }
    // Covers the two account tables, the ones in which this scene puts documents.
    QStringList dados() const { return fotografia({"movcli", "movfor"}); }
};
}

using ReducaoFalhasContas = EmPartes;

// The first block of checks describes a run that went through, the second a run in which a
// statement failed. GetParam picks the share of the sweep that this instance takes.
TEST_P(ReducaoFalhasContas, AFailureAtAnyStatementLeavesTheAccountsAsTheyWere)
{
    EmCadaPasso<CenaReducao>(
        contasReducao, [] { return std::make_unique<CenaReducao>(); }, [](CenaReducao& c) { c.corre(); },
        [](CenaReducao& c, MsgRecorder& rec) {
            EXPECT_TRUE(c.ok);
            EXPECT_EQ(c.mostrados.last(), "Fim");
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaReducao& c, const Passo& p) {
            // The tables must match their state before the run, whichever statement failed, so
            // rows already written or deleted by then have to be undone. The user gets exactly one
            // message and never the closing "Fim".
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_FALSE(c.ok);
            EXPECT_FALSE(c.mostrados.contains("Fim"));
            EXPECT_EQ(p.rec.msgs.size(), 1);
            // A second run on the same scene must succeed, so a failure may not leave an open
            // transaction or other state in the way. Comparing the data afterwards shows that this
            // run really wrote something and did not merely report success.
            const QStringList antes = c.dados();
            c.corre();
            EXPECT_TRUE(c.ok);
            EXPECT_NE(c.dados(), antes);
        },
        80, GetParam());
}

// One instance for each value of partes(3), so the sweep's parts can run as separate tests.
INSTANTIATE_TEST_SUITE_P(Partes, ReducaoFalhasContas, ::testing::ValuesIn(partes(3)));

// Guards the gap between summing and deleting: a document entered by another station in between
// would be deleted without having been counted.
TEST_F(ReducaoTest, AnotherStationWaitsAndIsRefusedDuringTheRun)
{
    cliente("00000001");
    docCli("00000001", "FT", "D+", 10, "2023-06-01");
    // A second connection to the same database, since work done through db() would belong to the
    // run's own transaction.
    std::unique_ptr<Db> outra = tmp.outraEstacao();
    // The other station gives up well before the server would end the run's
    // session for sitting idle in its transaction (both are this one thread).
    const EsperaCurta curta(2000);
    bool recusada = false;
    // The callback is called from inside the run, while its transaction is open. The customers'
    // sums are done when this text appears and their documents are about to go, the moment at
    // which a new document dated 2 June would be lost.
    ReductionRun r(parametros(Modo::Acumulado), [&](const QString& t) {
        if (t != "Limpando Movimentos de Clientes")
            return;
        // The refusal is caught here so that it doesn't travel up through the run and make it
        // fail.
        try {
            outra->exec("insert into movcli (Cliente, Tipo, Numero, Afecta, TotalDoc, Data) "
                        "values ('00000001', 'FT', '0000000077', 'D+', 5, '2023-06-02')");
        } catch (const Erro&) {
            recusada = true;
        }
    });
    ASSERT_TRUE(r.corre());
    EXPECT_TRUE(recusada);
    // The same insert works once the run has ended, which shows that the refusal came from the
    // run's hold on the data and that the hold was released.
    outra->exec("insert into movcli (Cliente, Tipo, Numero, Afecta, TotalDoc, Data) "
                "values ('00000001', 'FT', '0000000077', 'D+', 5, '2023-06-02')");
    EXPECT_EQ(linhas("movcli"), 2);  // the balance row and the other station's later document
}

namespace {
// The stock cases name these codes. 009 is left out on purpose of one case, which needs a
// warehouse not on file.
void armazens()
{
    for (const char* a : {"001", "002", "003"})
        db().exec("insert into armazem (codigo) values (?)", {QString::fromLatin1(a)});
}

// The prices are the average cost and the table price from which the totals of the balance lines
// are worked out. They are variants so that a case can pass null.
void produto(const QString& codigo, const QVariant& precMedio, const QVariant& ptab, const QVariant& nome = "Nome")
{
    db().exec("insert into produto (codigo, nome, prec_medio, ptab) values (?, ?, ?, ?)", {codigo, nome, precMedio, ptab});
}

// By default the line falls before the cut-off. The date is a variant because some cases need
// none, or one that is not a real day.
void linhaStock(const QString& produto, const QString& armazem, const QString& afecta, const QVariant& quant,
                const QVariant& data = "2023-06-10", const QString& tipo = "VD", const QString& numero = "0000000001")
{
    db().exec("insert into movpro (produto, armazem, afecta, quant, data, tipo, numero) values (?, ?, ?, ?, ?, ?, ?)",
              {produto, armazem, afecta, quant, data, tipo, numero});
}

// The balance lines written: product, warehouse, type, number, effect,
// quantity, cost total, table total; every one checked for the fields all
// balance lines share.
QStringList saldosStock()
{
    QStringList out;
    // Read in order of writing, so the expected lists also check that products and warehouses are
    // handled in the right order.
    QSqlQuery q = db().exec("select produto, armazem, tipo, numero, afecta, quant, totalcusto, totalnormal, cliente, "
                            "data, nomep, pcusto, ptabela from movpro where obs = 'Redução de Movimentos' "
                            "order by rowid");
    while (q.next()) {
        EXPECT_EQ(q.value(8).toString(), "00000000");
        EXPECT_EQ(q.value(9).toString(), "2023-07-01");
        // This holds for a product whose own name is null as well: the line then still carries a
        // name that is not null.
        EXPECT_FALSE(q.value(10).isNull());
        // Each total is the quantity times the unit price stored in the same line. The small
        // tolerance is for products of doubles, which needn't be exact.
        EXPECT_NEAR(q.value(6).toDouble(), q.value(5).toDouble() * q.value(11).toDouble(), 1e-9);
        EXPECT_NEAR(q.value(7).toDouble(), q.value(5).toDouble() * q.value(12).toDouble(), 1e-9);
        QStringList campos;
        // The first five columns are taken as text, which keeps the leading zeros of the codes;
        // the quantity and the totals are written as plain numbers, so 25.60 appears as 25.6.
        for (int i = 0; i < 8; ++i)
            campos << (i >= 5 ? QString::number(q.value(i).toDouble()) : q.value(i).toString());
        out << campos.join(' ');
    }
    return out;
}

int linhasStockQueRestam()
{
    return db().scalar("select count(*) from movpro where obs is null or obs <> 'Redução de Movimentos'").toInt();
}

// monta fills a fresh database in which the three warehouses already exist. The two lists are the
// balance lines expected in each mode, in order of writing.
struct CasoStock {
    const char* nome;
    std::function<void()> monta;
    QStringList acumulado;
    QStringList saldo;
    int restam;  // movement lines left beside the balance lines
};
}

TEST(ReducaoStock, BalanceLinesOfEachPairInEachMode)
{
    const QList<CasoStock> casos = {
        {"lines only in the third warehouse",
         [] {
             // 8 in and 11.25 out leave an exit of 3.25, costing 3.25 x 3.2 = 10.4 and 16.25 at
             // the table price of 5. The second line is dated on the cut-off day itself and
             // counts.
             produto("MOLDURA OURO", 3.2, 5.0);
             linhaStock("MOLDURA OURO", "003", "E+", 8);
             linhaStock("MOLDURA OURO", "003", "S+", 11.25, "2023-06-30");
         },
         {"MOLDURA OURO 003 R+ 0000000001 E+ 8 25.6 40", "MOLDURA OURO 003 R- 0000000001 S+ 11.25 36 56.25"},
         {"MOLDURA OURO 003 R- 0000000001 S+ 3.25 10.4 16.25"},
         0},
        {"more out of the entries than into them",
         [] {
             // Entries are 2 - 5 = -3 and exits -1. The balance is -3 - (-1) = -2, and the single
             // mode writes it as an exit of 2, not as a negative entry.
             produto("P", 1, 2);
             linhaStock("P", "001", "E-", 5);
             linhaStock("P", "001", "E+", 2);
             linhaStock("P", "001", "S-", 1);
         },
         {"P 001 R+ 0000000001 E+ -3 -3 -6", "P 001 R- 0000000001 S+ -1 -1 -2"},
         {"P 001 R- 0000000001 S+ 2 2 4"},
         0},
        {"equal entries and exits",
         [] {
             // Accumulated mode keeps both sides of 4; in the single mode the difference is zero
             // and no line is written, though the movements are deleted all the same.
             produto("P", 1, 2);
             linhaStock("P", "002", "E+", 4);
             linhaStock("P", "002", "S+", 4);
         },
         {"P 002 R+ 0000000001 E+ 4 4 8", "P 002 R- 0000000001 S+ 4 4 8"},
         {},
         0},
        {"lines all after the cut-off date, or with no valid date: kept, not counted",
         [] {
             produto("P", 1, 2);
             // The last of these dates, 30 February, sorts before the cut-off as text, so a plain
             // comparison would take it. It must be recognised as no date and its line kept, like
             // the one with a null date.
             linhaStock("P", "001", "E+", 4, "2023-07-01");
             linhaStock("P", "001", "E+", 4, QVariant(QMetaType(QMetaType::QString)));
             linhaStock("P", "001", "E+", 4, "2023-02-30");
         },
         {},
         {},
         3},
        {"lines of no effect, of a product or warehouse not on file: deleted, not counted",
         [] {
             produto("P", 1, 2);
             // Two lines have codes that move nothing, one names warehouse 009 and one product Q,
             // neither of which exists. No balance line stands for them afterwards.
             linhaStock("P", "001", "NA", 4);
             linhaStock("P", "001", "E*", 4);
             linhaStock("P", "009", "E+", 4);
             linhaStock("Q", "001", "E+", 4);
         },
         {},
         {},
         0},
        {"codes in another letter case and a product with no name or prices",
         [] {
             // Null prices count as zero and give totals of 0. The lines of "p" and "P" belong to
             // one product: 1.5 + 0.25 = 1.75. A is written before P although P was entered first,
             // and each type starts its own numbering at 1.
             produto("P", QVariant(QMetaType(QMetaType::Double)), QVariant(QMetaType(QMetaType::Double)),
                     QVariant(QMetaType(QMetaType::QString)));
             produto("A", 2, 3);
             linhaStock("A", "001", "S+", 1);
             linhaStock("p", "001", "E+", 1.5);
             linhaStock("P", "001", "E+", 0.25);
         },
         {"A 001 R- 0000000001 S+ 1 2 3", "P 001 R+ 0000000001 E+ 1.75 0 0"},
         {"A 001 R- 0000000001 S+ 1 2 3", "P 001 R+ 0000000001 E+ 1.75 0 0"},
         0},
        {"numbers run over the products, past ten thousand",
         [] {
             produto("A", 1, 1);
             produto("B", 1, 1);
             linhaStock("A", "001", "S+", 1);
             linhaStock("B", "001", "S+", 1);
             linhaStock("B", "002", "S+", 1);
             // This line is after the cut-off and its product is not on file, yet its number
             // counts: the next R- is 9999, then 10000 and 10001, carried on from product to
             // product.
             linhaStock("Z", "001", "E+", 1, "2023-08-01", "R-", "0000009998");
         },
         {"A 001 R- 0000009999 S+ 1 1 1", "B 001 R- 0000010000 S+ 1 1 1", "B 002 R- 0000010001 S+ 1 1 1"},
         {"A 001 R- 0000009999 S+ 1 1 1", "B 001 R- 0000010000 S+ 1 1 1", "B 002 R- 0000010001 S+ 1 1 1"},
         1},
        {"a composite's components: booked again from its balance line, so not carried by their own",
         [] {
             produto("C", 10, 20);
             produto("X", 1.5, 2);
             // Each C uses two X, so the balance line for 3 C stands for 6 X leaving stock. X's
             // own line therefore shows its entry of 10 and no exit; writing the 6 there as well
             // would count them twice. The sale of 2 July is the one line left.
             db().exec("insert into composicao (produtobase, produtoref, quantref) values ('C', 'X', 2)");
             linhaStock("C", "001", "S+", 3);
             linhaStock("C", "001", "S+", 5, "2023-07-02");
             linhaStock("X", "001", "E+", 10);
         },
         {"C 001 R- 0000000001 S+ 3 30 60", "X 001 R+ 0000000001 E+ 10 15 20"},
         {"C 001 R- 0000000001 S+ 3 30 60", "X 001 R+ 0000000001 E+ 10 15 20"},
         1},
        {"a composite's codes in another letter case in its composition, its lines and the warehouses",
         [] {
             // The codes differ in case between tables, and the balance lines take the spelling on
             // file: product x, warehouse A04. The 6 units used by the composite stay out of x's
             // own lines, so its balance is 10 - 1 = 9, costing 13.5.
             db().exec("insert into armazem (codigo) values ('A04')");
             produto("C", 10, 20);
             produto("x", 1.5, 2);
             db().exec("insert into composicao (produtobase, produtoref, quantref) values ('c', 'X', 2)");
             linhaStock("c", "a04", "S+", 3);
             linhaStock("X", "A04", "E+", 10);
             linhaStock("x", "a04", "S+", 1);
         },
         {"C A04 R- 0000000001 S+ 3 30 60", "x A04 R+ 0000000001 E+ 10 15 20", "x A04 R- 0000000002 S+ 1 1.5 2"},
         {"C A04 R- 0000000001 S+ 3 30 60", "x A04 R+ 0000000001 E+ 9 13.5 18"},
         0},
        {"composites made of each other in a circle: the first by code carries both, the run ends",
         [] {
             produto("A", 1, 1);
             produto("B", 1, 1);
             // Each is a component of the other. A's line takes its own 3 and the 5 that B's sales
             // imply, 8 in all. Those 8 A in turn imply 8 B, which is B's own 5 plus the 3 from A,
             // so B needs no line. Following the components must stop at a code already met, or it
             // would never end.
             db().exec("insert into composicao (produtobase, produtoref, quantref) values ('B', 'A', 1)");
             db().exec("insert into composicao (produtobase, produtoref, quantref) values ('A', 'B', 1)");
             linhaStock("A", "001", "S+", 3);
             linhaStock("B", "001", "S+", 5);
         },
         {"A 001 R- 0000000001 S+ 8 8 8"},
         {"A 001 R- 0000000001 S+ 8 8 8"},
         0},
        {"a pair whose only movements are an invoiced envelope's",
         [] {
             // No stock lines exist here: the pair comes from the envelope, in the warehouse set
             // in configura. Its invoice date, the cut-off day, decides, not its own date in
             // August. It gives an entry and an exit of 2, which cancel out in the single mode.
             db().exec("update configura set EnvArma = '002'");
             produto("P", 1, 2);
             db().exec("insert into envelopes (numero, data, produto, quant, origem, facturado, kit, datafact) "
                       "values ('E1', '2023-08-01', 'P', 2, 'E', -1, 0, '2023-06-30')");
         },
         {"P 002 R+ 0000000001 E+ 2 2 4", "P 002 R- 0000000001 S+ 2 2 4"},
         {},
         0},
    };
    for (const CasoStock& c : casos)
        for (Modo modo : {Modo::Acumulado, Modo::Saldo}) {
            SCOPED_TRACE(std::string(c.nome) + (modo == Modo::Acumulado ? " (accumulated)" : " (single)"));
            // A new database for each case and mode, as the cases change settings, warehouses and
            // numbering that would otherwise leak into the next one.
            TempDb t;
            MsgRecorder rec;
            armazens();
            c.monta();
            QStringList mostrados;
            ReductionRun r(parametros(modo), [&](const QString& s) { mostrados << s; });
            ASSERT_TRUE(r.corre());
            EXPECT_EQ(saldosStock(), modo == Modo::Acumulado ? c.acumulado : c.saldo);
            EXPECT_EQ(linhasStockQueRestam(), c.restam);
            // The text just before the stock purge must be that of a product's sum, so summing
            // comes before deleting. The assertion on the index keeps the access to i - 1 within
            // the list.
            const int i = int(mostrados.indexOf("Limpando Movimentos em Stocks"));
            ASSERT_GE(i, 1);
            EXPECT_TRUE(mostrados[i - 1].startsWith("Calculando Saldos de Produtos ("));
        }
}

// Unlike product codes, effect codes must match in case: "e+" adds nothing. Quantities are kept to
// four decimals, so 1.23456 becomes 1.2346, and a null quantity counts as zero.
TEST(SomaSaldosStock, KindAndSignComparedExactly)
{
    struct {
        const char* afecta;
        QVariant quant;
        const char* entradas;
        const char* saidas;
    } casos[] = {{"E+", 1.23456, "1.2346", "0"}, {"E-", 2, "-2", "0"},  {"S+", 3, "0", "3"},
                 {"S-", 4, "0", "-4"},          {"e+", 5, "0", "0"},   {"E", 6, "0", "0"},
                 {"NA", 7, "0", "0"},           {"S*", 8, "0", "0"},   {"E+", QVariant(), "0", "0"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.afecta);
        SomaStock s;
        SomaSaldosStock(s, QString::fromLatin1(c.afecta), c.quant);
        // The expected text goes through the same type and format as the result, so "0" in the
        // table matches "0.0000".
        EXPECT_EQ(s.entradas.toString(4), Currency::fromDouble(QString::fromLatin1(c.entradas).toDouble()).toString(4));
        EXPECT_EQ(s.saidas.toString(4), Currency::fromDouble(QString::fromLatin1(c.saidas).toDouble()).toString(4));
    }
}

namespace {
// A null of string type, bound where a date column is to stay empty.
QVariant semData() { return QVariant(QMetaType(QMetaType::QString)); }

// Returns the key of the new row, which a kit line's components need to refer to it. True is
// stored as -1 in the two flags.
qint64 linhaEnvelope(const QString& numero, bool facturado, const QVariant& datafact, bool kit = false,
                     const QString& produto = "P")
{
    return db().execInsert("insert into envelopes (numero, data, produto, quant, origem, facturado, kit, datafact) "
                           "values (?, '2023-06-01', ?, 1, 'E', ?, ?, ?)",
                           {numero, produto, facturado ? -1 : 0, kit ? -1 : 0, datafact});
}

// A component belongs to one line of the envelope through envreco; the envelope's number alone
// would not tell two kit lines apart.
void componente(const QString& envelope, qint64 envreco, const QString& produto)
{
    db().exec("insert into envlinkit (envelope, envreco, produto, Quant) values (?, ?, ?, 1)", {envelope, envreco, produto});
}

// An order with one material line, so that a purge has both a header and a dependent row to
// remove.
void encomendaMoldura(int numero, bool facturado, const QVariant& datafact, const QString& situacao = "A")
{
    db().exec("insert into molduras (numero, data, situacao, prodfabric, facturado, datafact) "
              "values (?, '2023-06-01', ?, 'FAB', ?, ?)",
              {numero, situacao, facturado ? -1 : 0, datafact});
    db().exec("insert into moldlin (numero, produto, tipocalc, quant, tipodiv) values (?, 'M', 'U', 1, 0)", {numero});
}

// Returns the first column as text in the order the SQL gives, so put an order by in the query
// when more than one row is expected.
QStringList coluna(const QString& sql)
{
    QStringList out;
    QSqlQuery q = db().exec(sql);
    while (q.next())
        out << q.value(0).toString();
    return out;
}
}

TEST_F(ReducaoTest, ThePurgeRemovesWhatIsInvoicedUpToTheCutOffDate)
{
    // 2023-06-30 is the cut-off date
    linhaEnvelope("E1", true, "2023-06-30");
    // The key ties the components A and B to this line. The purge has to remove them with it.
    const qint64 kit1 = linhaEnvelope("E1", true, "2023-06-30", true, "K");
    linhaEnvelope("E1", true, "2023-06-30");
    componente("E1", kit1, "A");
    componente("E1", kit1, "B");
    componente("E1", 999, "C");  // a component of no line left
    // Invoiced one day after the cut-off, so the line stays and its component with it.
    const qint64 kit2 = linhaEnvelope("E2", true, "2023-07-01", true, "K");
    componente("E2", kit2, "A");
    // Invoiced but with no invoice date: it is removed. The next one has an old date but is not
    // invoiced, and stays.
    linhaEnvelope("E3", true, semData());
    linhaEnvelope("E4", false, "2023-01-01");
    linhaEnvelope("E5", true, "2023-06-01");
    // Envelope E5 has one invoiced line and this one still open. The purge goes line by line, so
    // this line and its component remain while the other goes.
    const qint64 kit5 = linhaEnvelope("E5", false, semData(), true, "K");
    componente("E5", kit5, "A");
    // The frame orders follow the same rule: 1 is on the cut-off day and 3 has no date, so both
    // go; 2 is later and 4 is not invoiced, so both stay.
    encomendaMoldura(1, true, "2023-06-30");
    encomendaMoldura(2, true, "2023-07-01");
    encomendaMoldura(3, true, semData());
    encomendaMoldura(4, false, "2023-01-01");
    // For History the cut-off day alone is removed, from its first second to its last; the entry
    // of the day before stays, as does midnight of the next day.
    for (const char* dh : {"2023-06-29 10:00:00", "2023-06-30 00:00:00", "2023-06-30 23:59:59", "2023-07-01 00:00:00"})
        db().exec("insert into History (utilizador, datahora) values ('01', ?)", {QString::fromLatin1(dh)});
    // Here, in contrast to History, the day before goes too: everything up to and including the
    // cut-off day is deleted.
    for (const char* d : {"2023-06-29", "2023-06-30", "2023-07-01"})
        db().exec("insert into histpmc (produto, data) values ('P', ?)", {QString::fromLatin1(d)});

    QStringList mostrados;
    ReductionRun r(parametros(Modo::Acumulado), [&](const QString& t) { mostrados << t; });
    ASSERT_TRUE(r.corre());

    EXPECT_EQ(coluna("select numero from envelopes order by numero"), (QStringList{"E2", "E4", "E5"}));
    // Envelope and product are joined to give one text per component. C is gone as well, though
    // the line it pointed to did not exist.
    EXPECT_EQ(coluna("select envelope || produto from envlinkit order by 1"), (QStringList{"E2A", "E5A"}));
    EXPECT_EQ(coluna("select numero from molduras order by numero"), (QStringList{"2", "4"}));
    // The order lines must go with their headers and stay with those that are kept.
    EXPECT_EQ(coluna("select numero from moldlin order by numero"), (QStringList{"2", "4"}));
    EXPECT_EQ(coluna("select datahora from History order by datahora"),
              (QStringList{"2023-06-29 10:00:00", "2023-07-01 00:00:00"}));
    EXPECT_EQ(coluna("select data from histpmc order by data"), QStringList{"2023-07-01"});
    const int i = int(mostrados.indexOf("Limpando Movimentos de Envelopes"));
    ASSERT_GE(i, 0);
    // There is one text for each envelope line removed, so E1, with three, appears three times. E2
    // and E4 are not named, and frame orders come after all the envelopes.
    EXPECT_EQ(mostrados.mid(i),
              (QStringList{"Limpando Movimentos de Envelopes", "Limpando Movimentos do Envelope (E1)",
                           "Limpando Movimentos do Envelope (E1)", "Limpando Movimentos do Envelope (E1)",
                           "Limpando Movimentos do Envelope (E3)", "Limpando Movimentos do Envelope (E5)",
                           "Limpando Movimentos da Moldura (1)", "Limpando Movimentos da Moldura (3)",
                           "Limpando Historico", "Limpando Historico de movimentos em Fornecedores", "Fim"}));
}

// Asks the database for its plan and looks for the index by name. The History condition is a range
// on the bare column for this reason: a date function around datahora would keep an ordinary index
// on it from being used.
TEST_F(ReducaoTest, ThePurgesFindTheirRowsByIndex)
{
    const struct {
        const char* sql;
        const char* indice;
    } casos[] = {
        {"delete from History where datahora >= '2023-06-30' and datahora < '2023-07-01'", "history_d"},
        {"delete from histpmc where data <= '2023-06-30'", "histpmc_data"},
    };
    for (const auto& c : casos) {
        const QStringList indices = Sql::indicesDoPlano(db(), QString::fromLatin1(c.sql));
        EXPECT_TRUE(indices.contains(c.indice)) << c.sql << ": " << indices.join(' ').toStdString();
    }
}

namespace {
// A small shop with something for every phase: account documents, a
// composite sold before the cut-off date, an invoiced envelope with a kit
// line, an uninvoiced one, an invoiced frame order and one made for stock,
// lines after the cut-off date, history and cost history.
void lojaCompleta()
{
    // Sets the warehouses for envelopes and frame orders; the keys K1/002 and FAB/003 checked
    // later come from these settings.
    db().exec("update configura set EnvArma = '002', MoldArma = '003', AgravaPMold = 0");
    armazens();
    cliente("00000001");
    fornecedor("00000001");
    docCli("00000001", "FT", "D+", 10, "2023-06-01", "1");
    docFor("00000001", "FC", "C+", 8, "2023-06-03", "5");
    for (const char* p : {"C", "X", "P", "K1", "K2", "M", "FAB"})
        produto(QString::fromLatin1(p), 1.5, 2.5);
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('C', 'X', 2)");
    // One sale of C on each side of the cut-off: the first goes into a balance line and the second
    // stays, and both draw on X.
    linhaStock("C", "001", "S+", 3, "2023-06-10");
    linhaStock("C", "001", "S+", 1, "2023-08-10");
    linhaStock("X", "001", "E+", 20, "2023-05-10");
    linhaStock("P", "002", "E+", 7, "2023-06-30");
    linhaStock("P", "002", "S-", 1, "2023-07-05");
    // a composite of a composite, and a composite that is not on file
    produto("Q", 1, 1);
    // Two levels deep: one Q uses one C, which in turn uses two X, so the run has to keep X right
    // through both.
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('Q', 'C', 1)");
    linhaStock("Q", "001", "S+", 1, "2023-06-15");
    // Z has a composition but no row in produto, so its line goes without a balance line of its
    // own. Whatever the period balance books for X because of it still has to be there afterwards.
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('Z', 'X', 1)");
    linhaStock("Z", "001", "S+", 2, "2023-06-12");
    linhaEnvelope("E1", true, "2023-06-20", false, "P");
    linhaEnvelope("E1", true, "2023-06-20", false, "C");
    // The product "KIT" is not on file; the stock moved by this line is that of its components K1
    // and K2.
    const qint64 kit = linhaEnvelope("E1", true, "2023-06-20", true, "KIT");
    componente("E1", kit, "K1");
    componente("E1", kit, "K2");
    linhaEnvelope("E2", false, semData(), false, "C");
    encomendaMoldura(1, true, "2023-06-25");
    encomendaMoldura(2, false, semData(), "F");
    db().exec("insert into History (utilizador, datahora) values ('01', '2023-06-30 12:00:00')");
    db().exec("insert into histpmc (produto, data) values ('P', '2023-06-30')");
}

// Every product and warehouse's entries and exits up to `d` (or only their
// balance, which is all a single-balance run keeps): the movement lines plus
// the period stock balance.
QMap<QString, QString> stockAte(const QString& d, Modo modo)
{
    // Has to come first: it fills transabal for the period ending at d, and the second query below
    // reads it. An earlier call with another date would leave the wrong figures.
    CalculaTransaBal("1900-01-01", d);
    // Keyed by "product/warehouse", with both sources added into the same sums. The map is sorted
    // by key, so two results can be compared directly.
    QMap<QString, SomaStock> somas;
    // of the products and warehouses on file: a line of any other code has no
    // pair to carry it and goes
    QSqlQuery q = db().exec("select produto, armazem, afecta, quant from movpro where data <= ?", {d});
    while (q.next())
        SomaSaldosStock(somas[q.value(0).toString() + "/" + q.value(1).toString()], q.value(2).toString(), q.value(3));
    QSqlQuery t = db().exec("select produto, armazem, AQuantE, AQuantS from transabal");
    while (t.next()) {
        SomaStock& s = somas[t.value(0).toString() + "/" + t.value(1).toString()];
        s.entradas += Currency::fromDouble(t.value(2).toDouble());
        s.saidas += Currency::fromDouble(t.value(3).toDouble());
    }
    QMap<QString, QString> out;
    for (auto i = somas.cbegin(); i != somas.cend(); ++i) {
        // Drops pairs whose product or warehouse is not on file, since the run deletes their lines
        // without replacing them and before and after would differ.
        const bool emFicha =
            db().scalar("select count(*) from produto p, armazem a where p.codigo || '/' || a.codigo = ?", {i.key()})
                .toInt()
            > 0;
        // Accumulated mode must preserve entries and exits separately, the single mode just their
        // difference. Pairs that come to zero are left out because the run writes no line for
        // them: 4 in and 4 out in single mode would be present before and absent after.
        if (emFicha && modo == Modo::Acumulado && (!i->entradas.isZero() || !i->saidas.isZero()))
            out.insert(i.key(), i->entradas.toString(4) + " " + i->saidas.toString(4));
        else if (emFicha && modo == Modo::Saldo && !(i->entradas - i->saidas).isZero())
            out.insert(i.key(), (i->entradas - i->saidas).toString(4));
    }
    return out;
}
}

TEST(ReducaoStock, StockUpToAnyLaterDateIsTheSameBeforeAndAfterTheRun)
{
    for (Modo modo : {Modo::Acumulado, Modo::Saldo}) {
        SCOPED_TRACE(modo == Modo::Acumulado ? "accumulated" : "single");
        TempDb t;
        MsgRecorder rec;
        lojaCompleta();
        // The first date is the posting date. Earlier ones can't be compared, as the balance lines
        // are not yet in force then.
        const QStringList datas{"2023-07-01", "2023-07-05", "2024-01-01"};
        QList<QMap<QString, QString>> antes;
        for (const QString& d : datas)
            antes << stockAte(d, modo);
        // Makes sure that the kit component, the made frame and the composite's component really
        // show up before the run. Without this, two results that both lack them would also be
        // equal.
        ASSERT_TRUE(antes[0].contains("K1/002") && antes[0].contains("FAB/003") && antes[0].contains("X/001"));
        ReductionRun r(parametros(modo), {});
        ASSERT_TRUE(r.corre());
        for (int i = 0; i < datas.size(); ++i) {
            SCOPED_TRACE(datas[i].toStdString());
            // antes was filled for the same dates in the same order before the run, so the index
            // pairs each date with its earlier result.
            EXPECT_EQ(stockAte(datas[i], modo), antes[i]);
        }
        // the uninvoiced envelope and the order made for stock stay, counted by their records
        EXPECT_EQ(coluna("select numero from envelopes"), QStringList{"E2"});
        EXPECT_EQ(coluna("select numero from molduras"), QStringList{"2"});
    }
}

namespace {
// Like the accounts' scene, but in single balance mode and over the full shop, so the sweep also
// passes through the stock, envelope, frame and history statements.
struct CenaCompleta {
    QStringList mostrados;
    bool ok = false;
    void corre()
    {
        mostrados.clear();
        ReductionRun r(parametros(Modo::Saldo), [&](const QString& t) { mostrados << t; });
        ok = r.corre();
    }
    QStringList dados() const
    {
        // Holds all the tables the shop's run is checked on, transabal among them; a table added
        // to the run should be added here, or a change left in it after a failure would go
        // unnoticed.
        return fotografia({"movcli", "movfor", "movpro", "envelopes", "envlinkit", "molduras", "moldlin", "History",
                           "histpmc", "transabal"});
    }
};
}

using ReducaoFalhasTudo = EmPartes;

TEST_P(ReducaoFalhasTudo, AFailureAtAnyStatementOfTheWholeRunChangesNothing)
{
    EmCadaPasso<CenaCompleta>(
        lojaCompleta, [] { return std::make_unique<CenaCompleta>(); }, [](CenaCompleta& c) { c.corre(); },
        [](CenaCompleta& c, MsgRecorder& rec) {
            EXPECT_TRUE(c.ok);
            EXPECT_EQ(c.mostrados.last(), "Fim");
            EXPECT_TRUE(rec.msgs.isEmpty());
            // Proof that the undisturbed run gets as far as deleting a frame order, so that the
            // sweep really includes those statements.
            EXPECT_TRUE(c.mostrados.contains("Limpando Movimentos da Moldura (1)"));
        },
        [](CenaCompleta& c, const Passo& p) {
            // The same all-or-nothing rule as for the accounts, now over ten tables. No second run
            // is made here.
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_FALSE(c.ok);
            EXPECT_FALSE(c.mostrados.contains("Fim"));
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        150, GetParam());
}

// Split into more parts than the accounts' sweep, with five in place of three.
INSTANTIATE_TEST_SUITE_P(Partes, ReducaoFalhasTudo, ::testing::ValuesIn(partes(5)));
