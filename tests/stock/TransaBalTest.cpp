// The period stock balance: what each kind of record books into `transabal`,
// the period against the accumulated columns, a failed rebuild leaving the
// previous rows, and each station holding a table of its own.
#include "StockFixture.h"
#include "platform/Motor.h"
#include "stock/TransaBal.h"
#include "support/FalhaPasso.h"

#include <QMap>
#include <QSqlQuery>
#include <functional>
#include <tuple>

namespace {

// Both ends belong to the period, and Dia falls inside it, so a record dated Dia counts in the
// accumulated and in the period columns alike.
const QString Ini = QStringLiteral("2026-05-01");
const QString Fim = QStringLiteral("2026-05-31");
const QString Dia = QStringLiteral("2026-05-10");

// One row of the table: AQuantE, AQuantS, PQuantE, PQuantS.
struct Q {
    double ae = 0, as = 0, pe = 0, ps = 0;
    // The tolerance lets expected values be written as plain decimals, such as 3.6 for 3 plus 20
    // percent. Tests that care about the last digit compare the text from linhasExactas instead.
    bool operator==(const Q& o) const
    {
        auto igual = [](double a, double b) { return qAbs(a - b) < 1e-9; };
        return igual(ae, o.ae) && igual(as, o.as) && igual(pe, o.pe) && igual(ps, o.ps);
    }
};
// Found by the test library through the type, so a failed comparison shows the four numbers.
void PrintTo(const Q& q, std::ostream* os) { *os << "{" << q.ae << ", " << q.as << ", " << q.pe << ", " << q.ps << "}"; }

using Tabela = QMap<QString, Q>;  // "produto/armazem" -> the row

// Takes the connection as an argument because the table differs from station to station. Codes
// keep their stored spelling, so X/001 and x/001 would be two keys, and the order of the rows
// plays no part.
Tabela transabal(Db& d = db())
{
    Tabela t;
    QSqlQuery q = d.exec(QStringLiteral("select produto, armazem, AQuantE, AQuantS, PQuantE, PQuantS from transabal"));
    while (q.next())
        t.insert(q.value(0).toString() + QLatin1Char('/') + q.value(1).toString(),
                 {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()});
    return t;
}

// The date is stored as the text given, which lets a test put in one that is no real date.
void movpro(const QString& produto, const QVariant& quant, const QString& afecta, const QString& armazem,
            const QString& data)
{
    db().exec(QStringLiteral("insert into movpro (produto, quant, afecta, armazem, data, tipo) values (?, ?, ?, ?, ?, 'X')"),
              {produto, quant, afecta, armazem, data});
}

// Returns the number of the new record, which parteKit needs to tie components to this line. Yes
// and no are stored as -1 and 0.
qint64 envelope(const QString& produto, double quant, const QString& origem, bool facturado, bool kit = false,
                const QString& numero = QStringLiteral("E1"))
{
    return db().execInsert(
        QStringLiteral("insert into envelopes (numero, data, produto, quant, origem, facturado, kit) values (?, ?, ?, ?, ?, ?, ?)"),
        {numero, Dia, produto, quant, origem, facturado ? -1 : 0, kit ? -1 : 0});
}

// A component is tied to its line by envelope number and record number together.
void parteKit(const QString& numero, qint64 record, const QString& produto, double quant)
{
    db().exec(QStringLiteral("insert into envlinkit (envelope, envreco, produto, Quant) values (?, ?, ?, ?)"),
              {numero, record, produto, quant});
}

void encomenda(int numero, const QString& situacao, const QString& prodfabric = QString())
{
    db().exec(QStringLiteral("insert into molduras (numero, data, situacao, prodfabric) values (?, ?, ?, ?)"),
              {numero, Dia, situacao, prodfabric});
}

// With tipodiv set, produto holds the code of a configuration from tabdivlinmold and not that of a
// product.
void linhaMoldura(int numero, const QString& produto, const QString& tipocalc, double quant, bool tipodiv = false)
{
    db().exec(QStringLiteral("insert into moldlin (numero, produto, tipocalc, quant, tipodiv) values (?, ?, ?, ?, ?)"),
              {numero, produto, tipocalc, quant, tipodiv ? -1 : 0});
}

void componenteConfig(const QString& tabdiv, const QString& produto, double quant)
{
    db().exec(QStringLiteral("insert into tabdivlinmold (tabdiv, produto, quant) values (?, ?, ?)"),
              {tabdiv, produto, quant});
}

// Sets the figures that the expected values rest on: envelopes book into warehouse 004 and frames
// into 005, length is surcharged by 20 percent, and one C is made of 2 X and 0.25 Y.
class TransaBal_ : public DbTest {
protected:
    void SetUp() override
    {
        db().exec(QStringLiteral("update configura set EnvArma = '004', MoldArma = '005', AgravaPMold = 20"));
        for (auto [ref, q] : {std::pair{"X", 2.0}, std::pair{"Y", 0.25}})
            db().exec(QStringLiteral("insert into composicao (produtobase, produtoref, quantref) values ('C', ?, ?)"),
                      {QString::fromLatin1(ref), q});
    }
};

struct CasoTransaBal {
    const char* nome;
    std::function<void()> monta;
    Tabela esperado;
};

// Empties the source tables before each case but leaves configura, composicao and transabal alone.
// The rows of the case before are therefore still there when the rebuild starts, and an expected
// empty table also proves that they were replaced.
void corre(const QList<CasoTransaBal>& casos)
{
    for (const CasoTransaBal& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec(QStringLiteral("delete from movpro"));
        db().exec(QStringLiteral("delete from envelopes"));
        db().exec(QStringLiteral("delete from envlinkit"));
        db().exec(QStringLiteral("delete from molduras"));
        db().exec(QStringLiteral("delete from moldlin"));
        db().exec(QStringLiteral("delete from tabdivlinmold"));
        c.monta();
        CalculaTransaBal(Ini, Fim);
        EXPECT_EQ(transabal(), c.esperado);
    }
}

}

// Calls the booking step directly on a map, with no table read, so the rules on dates and effects
// are tried apart from the passes that feed it.
TEST_F(TransaBal_, BookingADerivedMovementByDateAndEffect)
{
    struct {
        const char* data;
        const char* afecta;
        // Whether a row exists at all is checked apart from its numbers: a movement after the end
        // makes none, while one with an unknown effect makes a row of zeros.
        bool linha;
        Q q;
    } casos[] = {
        {"2026-05-01", "E+", true, {3, 0, 3, 0}},     // the first day belongs to the period
        {"2026-05-31", "S+", true, {0, 3, 0, 3}},     // and so does the last
        {"2026-04-30", "E+", true, {3, 0, 0, 0}},     // before it: accumulated only
        {"2026-06-01", "E+", false, {}},              // after the end: no row at all
        {"2026-05-15", "NA", true, {}},               // no effect: the row with four zeros
        {"2026-05-15", "E-", true, {-3, 0, -3, 0}},   // subtracted, as the stock posting does
        {"2026-04-15", "S-", true, {0, -3, 0, 0}},
        {"2026-05-15", "e+", true, {}},               // codes compare exactly
        {"2026-05-15", "X+", true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.data) + " " + c.afecta);
        // A new map for each case, or the quantities of earlier ones would add up in the same
        // pair.
        MapaTransaBal m;
        AcumulaTransaBal(m, QString::fromLatin1(c.data), Ini, Fim, 3, QStringLiteral("001"), QStringLiteral("P"),
                         QString::fromLatin1(c.afecta));
        const LinhaTransaBal* l = m.procura(QStringLiteral("P"), QStringLiteral("001"));
        ASSERT_EQ(l != nullptr, c.linha);
        if (l) {
            // The extra parentheses keep the macro from taking the commas inside the braces as
            // separate arguments.
            EXPECT_EQ((Q{l->AQuantE, l->AQuantS, l->PQuantE, l->PQuantS}), c.q);
        }
    }
    // several movements of one pair add up in one row, codes of any case
    MapaTransaBal m;
    // First met as p, then as P: both must land in one row, found under either case, with 2 + 0.5
    // = 2.5.
    AcumulaTransaBal(m, Dia, Ini, Fim, 2, QStringLiteral("001"), QStringLiteral("p"), QStringLiteral("E+"));
    AcumulaTransaBal(m, Dia, Ini, Fim, 0.5, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"));
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.procura(QStringLiteral("P"), QStringLiteral("001"))->AQuantE, 2.5);
}

// Movement lines are booked through their components: with S+ and a quantity of 4, C gives 4 x 2 =
// 8 X and 4 x 0.25 = 1 Y, in the warehouse of the line.
TEST_F(TransaBal_, CompositeProductsOnMovementLines)
{
    corre({
        {"an exit of 4 C: its components go out, C itself gets nothing",
         [] {
             movpro("C", 4, "S+", "003", "2026-05-01");
             // X is not a composite, so its own movement of 9 must add nothing. Were it booked
             // here, X/003 would show 17 and not 8.
             movpro("X", 9, "S+", "003", "2026-05-01");
         },
         {{"X/003", {0, 8, 0, 8}}, {"Y/003", {0, 1, 0, 1}}}},
        {"an entry the day before the period: accumulated only",
         [] { movpro("C", 1, "E+", "003", "2026-04-30"); },
         {{"X/003", {2, 0, 0, 0}}, {"Y/003", {0.25, 0, 0, 0}}}},
        {"a line after the end", [] { movpro("C", 1, "E+", "003", "2026-06-01"); }, {}},
        {"a line of no effect: rows of four zeros",
         [] { movpro("C", 1, "NA", "006", "2026-05-31"); },
         {{"X/006", {}}, {"Y/006", {}}}},
        {"E- subtracts from the entries",
         [] { movpro("C", 1, "E-", "007", Dia); },
         {{"X/007", {-2, 0, -2, 0}}, {"Y/007", {-0.25, 0, -0.25, 0}}}},
    });
}

// With an empty origin or E the line enters, and goes out again once invoiced, so an invoiced E
// line of 2 shows 2 in all four columns. With G it only goes out, and only while not invoiced.
// Unlike a movement line, a composite here gets a row of its own besides those of its components.
TEST_F(TransaBal_, EnvelopeLinesInTheEnvelopeWarehouse)
{
    corre({
        {"empty origin, not invoiced", [] { envelope("P", 5, "", false); }, {{"P/004", {5, 0, 5, 0}}}},
        {"E invoiced", [] { envelope("P", 2, "E", true); }, {{"P/004", {2, 2, 2, 2}}}},
        {"G not invoiced", [] { envelope("P", 4, "G", false); }, {{"P/004", {0, 4, 0, 4}}}},
        {"G invoiced", [] { envelope("P", 4, "G", true); }, {}},
        {"another origin", [] { envelope("P", 4, "Z", false); }, {}},
        {"a composite on an uninvoiced G line: its components go out anyway",
         [] { envelope("C", 1, "G", false); },
         {{"C/004", {0, 1, 0, 1}}, {"X/004", {0, 2, 0, 2}}, {"Y/004", {0, 0.25, 0, 0.25}}}},
        {"an invoiced kit line",
         [] {
             // The kit itself gets no row. Its parts go out by line quantity times part quantity:
             // 3 x 2 = 6 of A and 3 x 0.5 = 1.5 of B.
             const qint64 r = envelope("K", 3, "E", true, true);
             parteKit("E1", r, "A", 2);
             parteKit("E1", r, "B", 0.5);
             // Would add a row Z/004 if parts were matched by record number alone.
             parteKit("E2", r, "Z", 1);  // the same record under another envelope
         },
         {{"A/004", {0, 6, 0, 6}}, {"B/004", {0, 1.5, 0, 1.5}}}},
        {"a kit line not invoiced",
         [] {
             const qint64 r = envelope("K", 3, "E", false, true);
             parteKit("E1", r, "A", 2);
         },
         {}},
    });
}

// The kind of calculation decides what leaves warehouse 005: C takes the quantity plus the
// surcharge, 3 x 1.2 = 3.6, U takes 1 whatever the quantity, A takes it as it stands, and another
// kind books nothing. An order in state F also brings in one unit of the product it made.
TEST_F(TransaBal_, FrameLinesAndFramesMadeForStock)
{
    corre({
        {"by length, surcharged", [] { encomenda(1, "A"); linhaMoldura(1, "M", "C", 3); }, {{"M/005", {0, 3.6, 0, 3.6}}}},
        {"by unit", [] { encomenda(1, "A"); linhaMoldura(1, "M", "U", 7); }, {{"M/005", {0, 1, 0, 1}}}},
        {"by area", [] { encomenda(1, "A"); linhaMoldura(1, "M", "A", 1.25); }, {{"M/005", {0, 1.25, 0, 1.25}}}},
        {"no calculation kind", [] { encomenda(1, "A"); linhaMoldura(1, "M", "X", 2); }, {}},
        {"a configuration: its components with their own quantities",
         [] {
             // The 9 on the line must not count: P and Q leave with the 3 and 1 of the
             // configuration, and CF2 stays out.
             encomenda(1, "A");
             componenteConfig("CF1", "P", 3);
             componenteConfig("CF1", "Q", 1);
             componenteConfig("CF2", "R", 5);
             linhaMoldura(1, "CF1", "", 9, true);
         },
         {{"P/005", {0, 3, 0, 3}}, {"Q/005", {0, 1, 0, 1}}}},
        {"a line whose order is missing", [] { linhaMoldura(2, "M", "A", 1); }, {}},
        {"an order made for stock", [] { encomenda(1, "F", "FAB"); }, {{"FAB/005", {1, 0, 1, 0}}}},
        {"an order in another state", [] { encomenda(1, "E", "FAB"); }, {}},
        {"several passes into one row",
         [] {
             // Two different passes meet on M/005: the finished order adds the entry of 1 and the
             // frame line the exit of 1, and neither may overwrite the other.
             encomenda(1, "F", "M");
             linhaMoldura(1, "M", "U", 1);
         },
         {{"M/005", {1, 1, 1, 1}}}},
    });
}

// Under the filter, movements are chosen by their own date, but envelopes and orders by being
// invoiced and by the invoice date. The product codes carry the case: C cut-off day, N no invoice
// date, D a day later, F not invoiced.
TEST_F(TransaBal_, AReductionsRebuildCountsOnlyWhatTheReductionRemoves)
{
    // cut off on the 10th; envelopes and orders invoiced (-1) or not (0), with
    // their invoice date, and dated after the cut-off date all the same
    auto envelopeFacturado = [](const QString& numero, const QString& produto, int facturado, const QVariant& datafact) {
        db().exec(QStringLiteral("insert into envelopes (numero, data, produto, quant, origem, facturado, kit, datafact) "
                                 "values (?, '2026-05-20', ?, 1, 'E', ?, 0, ?)"),
                  {numero, produto, facturado, datafact});
    };
    auto encomendaFacturada = [](int numero, const QString& produto, int facturado, const QVariant& datafact) {
        db().exec(QStringLiteral("insert into molduras (numero, data, situacao, prodfabric, facturado, datafact) "
                                 "values (?, '2026-05-20', 'F', ?, ?, ?)"),
                  {numero, produto, facturado, datafact});
        // The line has a product of its own, with L at the end, so it shows separately whether an
        // order left out takes its lines with it.
        linhaMoldura(numero, produto + QStringLiteral("L"), QStringLiteral("U"), 1);
    };
    // The quantities grow tenfold so that a wrongly counted line shows in the sum. Only the first
    // may count, giving X/001 an exit of 2; with the line of the 11th it would be 22.
    movpro("C", 1, "S+", "001", "2026-05-10");
    movpro("C", 10, "S+", "001", "2026-05-11");
    movpro("C", 100, "S+", "001", "sem data");
    // As text this sorts before the cut-off date, but it is no day of the calendar, so a plain
    // comparison of texts would let it in.
    movpro("C", 1000, "S+", "001", "2026-02-30");
    // With the filter a movement without a date is passed over. Without it, the same line makes
    // the rebuild fail, which is why it is deleted before the second run.
    db().exec(QStringLiteral("insert into movpro (produto, quant, afecta, armazem, tipo) values ('C', 5, 'S+', '001', 'X')"));
    envelopeFacturado("E1", "EC", -1, "2026-05-10");
    // A null text is stored as null. An invoiced envelope with no invoice date still counts as one
    // to be removed.
    envelopeFacturado("E2", "EN", -1, QVariant(QMetaType(QMetaType::QString)));
    envelopeFacturado("E3", "ED", -1, "2026-05-11");
    envelopeFacturado("E4", "EF", 0, "2026-05-01");
    encomendaFacturada(1, "MC", -1, "2026-05-10");
    encomendaFacturada(2, "MN", -1, QVariant(QMetaType(QMetaType::QString)));
    encomendaFacturada(3, "MD", -1, "2026-05-11");
    encomendaFacturada(4, "MF", 0, "2026-05-01");
    const FiltroReducao filtro{QStringLiteral("2026-05-10")};
    // The period is as wide as dates go, so only the filter decides what counts, and the
    // accumulated and period columns come out equal.
    CalculaTransaBal(QStringLiteral("1900-01-01"), QStringLiteral("9999-12-31"), {}, nullptr, &filtro);
    EXPECT_EQ(transabal(), (Tabela{{"X/001", {0, 2, 0, 2}},
                                   {"Y/001", {0, 0.25, 0, 0.25}},
                                   {"EC/004", {1, 1, 1, 1}},
                                   {"EN/004", {1, 1, 1, 1}},
                                   {"MC/005", {1, 0, 1, 0}},
                                   {"MCL/005", {0, 1, 0, 1}},
                                   {"MN/005", {1, 0, 1, 0}},
                                   {"MNL/005", {0, 1, 0, 1}}}));
    // without the filter everything counts again (a line with no date cannot be placed)
    db().exec(QStringLiteral("delete from movpro where data is null"));
    CalculaTransaBal(QStringLiteral("1900-01-01"), QStringLiteral("9999-12-31"));
    // X and Y from the movements, four envelope products, four products made and four frame line
    // products: 2 + 4 + 4 + 4 = 14.
    EXPECT_EQ(transabal().size(), 14);
}

// The same movement of the 10th of May is seen from different periods: before the start it is
// accumulated only, after the end it leaves no row.
TEST_F(TransaBal_, PeriodBoundsAndRebuilds)
{
    movpro("C", 1, "S+", "001", Dia);
    // a start after the end: everything accumulated, nothing in the period
    CalculaTransaBal(QStringLiteral("2026-06-01"), Fim);
    EXPECT_EQ(transabal(), (Tabela{{"X/001", {0, 2, 0, 0}}, {"Y/001", {0, 0.25, 0, 0}}}));
    // a rebuild with other dates leaves nothing of the previous one
    CalculaTransaBal(QStringLiteral("2026-04-01"), QStringLiteral("2026-04-30"));
    EXPECT_EQ(transabal(), Tabela());
    // Fills the table again first, so that the empty result after the movements are gone comes
    // from the second rebuild.
    CalculaTransaBal(Ini, Fim);
    db().exec(QStringLiteral("delete from movpro"));
    CalculaTransaBal(Ini, Fim);
    EXPECT_EQ(transabal(), Tabela());
}

// Whatever makes a rebuild fail, the table must keep the rows of the last good one, with no
// transaction left open and the busy signal taken back.
TEST_F(TransaBal_, AFailedRebuildLeavesThePreviousRowsAndThePointer)
{
    movpro("C", 1, "S+", "001", Dia);
    envelope("P", 2, "E", false);
    encomenda(1, "F", "FAB");
    linhaMoldura(1, "M", "A", 1);
    CalculaTransaBal(Ini, Fim);
    const Tabela antes = transabal();
    // X/001 and Y/001 from the composite, P/004, FAB/005 and M/005: each source has a row at stake
    // when a later step fails.
    ASSERT_EQ(antes.size(), 5);

    int ocupado = 0;
    QStringList passos;
    // Adds 1 when told busy and takes 1 off when told free, so 0 after a failure means that the
    // two calls were paired.
    ProgressoTransaBal p{[&](const QString& t) { passos << t; }, [&](bool b) { ocupado += b ? 1 : -1; }};

    // a missing quantity of a composite is a failure, not 0
    db().exec(QStringLiteral("insert into movpro (produto, quant, afecta, armazem, data) values ('C', NULL, 'S+', '001', ?)"),
              {Dia});
    EXPECT_THROW(CalculaTransaBal(Ini, Fim, p), Erro);
    EXPECT_EQ(ocupado, 0);
    EXPECT_EQ(transabal(), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
    // Takes out the line that makes the rebuild fail by itself, so that from here on only the
    // injected failures can stop it.
    db().exec(QStringLiteral("delete from movpro where quant is null"));

    // at each statement of the rebuild in turn
    int passosSql = 0;
    // Has no upper bound: it ends at the first n beyond the last statement, when nothing was left
    // to fail and the rebuild ran to its end.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        FalhaPasso f(n);
        bool falhou = false;
        try {
            // Starts on the 11th and not on the 1st, so the movements of the 10th drop out of the
            // period columns: X/001 goes from {0, 2, 0, 2} to {0, 2, 0, 0}. With the same dates as
            // before, new rows stored by a failed run could not be told from the old ones.
            CalculaTransaBal(QStringLiteral("2026-05-11"), Fim, p);
        } catch (const Erro&) {
            falhou = true;
        }
        // Switched off before the checks, which read through the same connection.
        f.desliga();
        if (!f.disparou())
            break;
        ++passosSql;
        EXPECT_TRUE(falhou) << f.sql().toStdString();
        EXPECT_EQ(ocupado, 0);
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(transabal(), antes) << f.sql().toStdString();
    }
    // Guards against a loop that ends at once and so proves nothing.
    EXPECT_GE(passosSql, 10);
    EXPECT_NE(transabal(), antes);  // the run that did not fail stored its own rows
}

TEST_F(TransaBal_, ProgressNamesEachPass)
{
    movpro("C", 1, "S+", "001", Dia);
    envelope("P", 2, "E", false, false, QStringLiteral("000123"));
    encomenda(1, "A");
    linhaMoldura(1, "M", "A", 1);
    QStringList vistos;
    // The second callback is left empty, which the rebuild has to accept. Movements and frame
    // lines are announced by product, envelopes by their number.
    CalculaTransaBal(Ini, Fim, {[&](const QString& t) { vistos << t; }, {}});
    EXPECT_EQ(vistos, (QStringList{"Passo 1 : C", "Passo 2 : 000123", "Passo 3 : M"}));
}

// The rebuild must neither wait for the other station's open posting nor count it. The 5 C not yet
// committed would bring X/001 to 12 instead of 2.
TEST_F(TransaBal_, EachStationHasItsOwnTable)
{
    movpro("C", 1, "S+", "001", Dia);
    std::unique_ptr<Db> outra = tmp.outraEstacao();
    {
        // another station in the middle of a posting does not hold the rebuild up
        Transaction escrita(*outra);
        outra->exec(QStringLiteral("insert into movpro (produto, quant, afecta, armazem, data) values ('C', 5, 'S+', '001', ?)"),
                    {Dia});
        CalculaTransaBal(Ini, Fim);
        escrita.commit();
    }
    EXPECT_EQ(transabal(), (Tabela{{"X/001", {0, 2, 0, 2}}, {"Y/001", {0, 0.25, 0, 0.25}}}));
    // The other station never ran a rebuild, so its table is there but empty. Seeing this
    // station's rows would mean that both share one.
    EXPECT_EQ(transabal(*outra), Tabela());
    // a table of each connection's own, none among the shop's
    QSqlQuery catalogo = outra->exec(db().motor().catalogo(QStringLiteral("main")));
    while (outra->next(catalogo))
        EXPECT_NE(catalogo.value(1).toString().toLower(), "transabal");
}

namespace {

// A shop's month in small: several warehouses, transfers of a composite
// product, more out than in, codes in either case, products with nothing
// booked, lines on and just outside the period's ends, and quantities no
// binary fraction holds exactly, so that a sum taken in another order would
// differ in its last digits.
void lojaDoMes()
{
    // Replaces the settings of SetUp: length is now surcharged by 12.3 percent, a factor of 1.123.
    db().exec(QStringLiteral("update configura set EnvArma = '004', MoldArma = '005', AgravaPMold = 12.3"));
    const struct {
        const char* base;
        const char* ref;
        double quant;
    } composicao[] = {{"C", "X", 0.1}, {"C", "y", 0.3},  {"K2", "X", 1.0 / 3}, {"K2", "W", 0.7},
                      {"CM", "Y", 0.7}, {"CM", "x", 0.2}, {"Z0", "X", 1}};
    for (const auto& c : composicao)
        db().exec(QStringLiteral("insert into composicao (produtobase, produtoref, quantref) values (?, ?, ?)"),
                  {QString::fromLatin1(c.base), QString::fromLatin1(c.ref), c.quant});
    const QStringList datas = {QStringLiteral("2026-04-30"), QStringLiteral("2026-05-01"), QStringLiteral("2026-05-15"),
                               QStringLiteral("2026-05-31"), QStringLiteral("2026-06-01")};
    // The lists have 4, 7, 3 and 5 entries, with no common factor, so stepping through them with
    // one index keeps mixing them differently. Over 70 lines each place in the list of effects
    // meets each date twice.
    const QStringList produtos = {QStringLiteral("C"), QStringLiteral("c"), QStringLiteral("K2"), QStringLiteral("P")};
    const QStringList efeitos = {QStringLiteral("S+"), QStringLiteral("E+"), QStringLiteral("S+"), QStringLiteral("E-"),
                                 QStringLiteral("S-"), QStringLiteral("NA"), QStringLiteral("S+")};
    const QStringList armazens = {QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")};
    // For example, i = 1 is an entry of 0.1 x 2 + 0.05 = 0.25 of c into 002 on the first day.
    // Changing a formula or a list here changes the figures expected to the last digit further
    // down.
    for (int i = 0; i < 70; ++i)
        movpro(produtos[i % 4], 0.1 * (1 + i % 7) + 0.05 * i, efeitos[i % 7], armazens[i % 3], datas[i % 5]);
    // a transfer of composites from the store room to the shop
    for (const auto& [tipo, afecta, armazem] :
         {std::tuple{"TF-", "S+", "002"}, std::tuple{"TF+", "E+", "001"}})
        db().exec(QStringLiteral("insert into movpro (produto, quant, afecta, armazem, data, tipo) "
                                 "values ('K2', 2.7, ?, ?, '2026-05-20', ?)"),
                  {QString::fromLatin1(afecta), QString::fromLatin1(armazem), QString::fromLatin1(tipo)});
    const QStringList origens = {QString(), QStringLiteral("E"), QStringLiteral("G"), QStringLiteral("Z")};
    const QStringList envProdutos = {QStringLiteral("X"), QStringLiteral("x"), QStringLiteral("CM"), QStringLiteral("P"),
                                     QStringLiteral("Y")};
    for (int i = 0; i < 40; ++i) {
        const bool kit = i % 9 == 4;
        const qint64 r = db().execInsert(
            QStringLiteral("insert into envelopes (numero, data, produto, quant, origem, facturado, kit, datafact) "
                           "values (?, ?, ?, ?, ?, ?, ?, ?)"),
            {QStringLiteral("%1").arg(100 + i / 3, 6, 10, QLatin1Char('0')), datas[(i + 2) % 5],
             kit ? QStringLiteral("KIT") : envProdutos[i % 5], 0.3 * (1 + i % 4) + 0.1 * i, origens[i % 4],
             i % 3 == 0 ? 0 : -1, kit ? -1 : 0, datas[i % 5]});
        if (kit) {
            parteKit(QStringLiteral("%1").arg(100 + i / 3, 6, 10, QLatin1Char('0')), r, QStringLiteral("X"), 0.2);
            parteKit(QStringLiteral("%1").arg(100 + i / 3, 6, 10, QLatin1Char('0')), r, QStringLiteral("W"), 0.7);
        }
    }
    const QStringList situacoes = {QStringLiteral("F"), QStringLiteral("E"), QStringLiteral("f"), QStringLiteral("F"),
                                   QStringLiteral("A"), QStringLiteral("E")};
    // Order 3 has a small f, which does not count as F: only order 1 brings in an M, so M/005
    // shows an entry of 1. Order 4 is an F too, but dated after the end of May.
    for (int n = 1; n <= 6; ++n)
        db().exec(QStringLiteral("insert into molduras (numero, data, situacao, prodfabric, facturado, datafact) "
                                 "values (?, ?, ?, ?, ?, ?)"),
                  {n, datas[n % 5], situacoes[n - 1], n % 2 ? QStringLiteral("M") : QStringLiteral("x"),
                   n % 3 == 0 ? 0 : -1, datas[(n + 1) % 5]});
    componenteConfig(QStringLiteral("D1"), QStringLiteral("X"), 0.15);
    componenteConfig(QStringLiteral("D1"), QStringLiteral("M"), 2.5);
    componenteConfig(QStringLiteral("D2"), QStringLiteral("Y"), 0.35);
    const QStringList calculos = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("U"), QStringLiteral("X"),
                                  QStringLiteral("C")};
    const QStringList moldProdutos = {QStringLiteral("M"), QStringLiteral("m"), QStringLiteral("Y"), QStringLiteral("X")};
    for (int i = 0; i < 30; ++i) {
        const bool config = i % 6 == 5;
        // Order numbers run from 1 to 7 while only six orders exist, so some lines have none and
        // book nothing. The configuration is asked for as d1 but stored as D1: two such lines fall
        // in time and add 2.5 of M each to M/005.
        linhaMoldura(1 + i % 7, config ? (i % 12 == 5 ? QStringLiteral("d1") : QStringLiteral("D2")) : moldProdutos[i % 4],
                     calculos[i % 5], 0.35 * (1 + i % 5) + 0.01 * i, config);
    }
}

// The rows exactly as stored, sorted by their codes.
QStringList linhasExactas()
{
    QStringList t;
    QSqlQuery q = db().exec(QStringLiteral("select produto, armazem, AQuantE, AQuantS, PQuantE, PQuantS from transabal"));
    while (q.next()) {
        QString l = q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        for (int c = 2; c < 6; ++c)
            l += QLatin1Char(' ') + QString::number(q.value(c).toDouble(), 'g', 17);
        t << l;
    }
    t.sort();
    return t;
}

}

TEST_F(TransaBal_, TheRowsOfAShopsMonthToTheLastDigit)
{
    // Removes the composition from SetUp, as its 2 X and 0.25 Y for C would otherwise add to the
    // one that lojaDoMes puts in.
    db().exec(QStringLiteral("delete from composicao"));
    lojaDoMes();
    // the rows the rebuild stored a booking at a time, each added to its row
    // as it was met, the tables walked in the order of their rows
    CalculaTransaBal(Ini, Fim);
    // The entries of y/001 show the way: 2.0 and 3.05 of the composite at 0.3 each give 0.6 +
    // 0.915, less 0.795 from an E- line in April, which is 0.72 accumulated and 1.515 in the
    // period.
    EXPECT_EQ(linhasExactas(), (QStringList{
        "M/005 1 13.811529999999999 1 11.201359999999999",
        "P/004 8.1000000000000014 6.9000000000000004 0 0",
        "W/001 -0.69999999999999996 2.52 -0.69999999999999996 1.2600000000000002",
        "W/002 0.27999999999999992 2.1699999999999999 0.90999999999999992 2.1699999999999999",
        "W/003 0.2799999999999998 2.9399999999999999 -1.6100000000000001 2.9399999999999999",
        "W/004 0 4.8300000000000001 0 3.4999999999999996",
        "X/001 -0.093333333333333379 1.2850000000000001 0.17166666666666675 1.0250000000000001",
        "X/002 -0.14166666666666666 1.4683333333333333 0.15833333333333333 1.6433333333333335",
        "X/003 0.068333333333333357 1.9649999999999999 -0.83166666666666667 1.4399999999999999",
        "X/004 16 15.879999999999999 16 15.5",
        "X/005 0 3.9786199999999998 0 3.9786199999999998",
        "Y/004 7.7000000000000011 3.5000000000000004 7.7000000000000011 3.5000000000000004",
        "Y/005 0 5.90055 0 5.5505499999999994",
        "y/001 0.72000000000000008 0.25500000000000012 1.5150000000000001 1.2750000000000001",
        "y/002 -0.82499999999999996 1.3050000000000002 -0.82499999999999996 1.8300000000000001",
        "y/003 -0.19499999999999998 1.6950000000000001 -0.19499999999999998 0.12000000000000011",
    }));
    const FiltroReducao reducao{QStringLiteral("2026-05-15")};
    CalculaTransaBal(QStringLiteral("1900-01-01"), QStringLiteral("2026-05-15"), {}, nullptr, &reducao);
    EXPECT_EQ(linhasExactas(), (QStringList{
        "M/005 1 3.9821000000000004 1 3.9821000000000004",
        "W/001 -2.5899999999999999 3.5 -2.5899999999999999 3.5",
        "W/002 0.27999999999999992 -1.96 0.27999999999999992 -1.96",
        "W/003 1.8899999999999999 2.9399999999999999 1.8899999999999999 2.9399999999999999",
        "X/001 -0.9933333333333334 1.4416666666666667 -0.9933333333333334 1.4416666666666667",
        "X/002 -0.14166666666666666 -0.78333333333333333 -0.14166666666666666 -0.78333333333333333",
        "X/003 0.77500000000000002 2.2800000000000002 0.77500000000000002 2.2800000000000002",
        "X/004 6.5 6.5 6.5 6.5",
        "X/005 0 1 0 1",
        "Y/005 0 2.4724700000000004 0 2.4724700000000004",
        "y/001 0.72000000000000008 -0.67500000000000004 0.72000000000000008 -0.67500000000000004",
        "y/002 -0.82499999999999996 0.45000000000000012 -0.82499999999999996 0.45000000000000012",
        "y/003 -0.375 2.6400000000000001 -0.375 2.6400000000000001",
    }));
}

namespace {
// Holds at most `n` rows of the result in memory while it lives.
struct PoucasLinhas {
    explicit PoucasLinhas(std::size_t n) { LimitaLinhasTransaBal(n); }
    ~PoucasLinhas() { LimitaLinhasTransaBal(0); }
};
}

// A shop with more products and warehouses than the rebuild holds in memory:
// the rows it puts aside and meets again go on from what it kept of them, so
// every sum is added in the same order and every code spelt as first met.
TEST_F(TransaBal_, RowsKeptAsideAndMetAgainGiveTheSameRowsToTheLastDigit)
{
    db().exec(QStringLiteral("delete from composicao"));
    lojaDoMes();
    const FiltroReducao reducao{QStringLiteral("2026-05-15")};
    // Both references are taken before any limit is set, and the runs with few rows in memory must
    // match them.
    CalculaTransaBal(Ini, Fim);
    const QStringList mes = linhasExactas();
    CalculaTransaBal(QStringLiteral("1900-01-01"), QStringLiteral("2026-05-15"), {}, nullptr, &reducao);
    const QStringList reduzidas = linhasExactas();
    // The month has 16 rows and the reduction 13, so with limits of 1, 2 and 5 rows have to be put
    // aside and met again many times.
    for (const std::size_t n : {1, 2, 5}) {
        SCOPED_TRACE(n);
        PoucasLinhas poucas(n);
        CalculaTransaBal(Ini, Fim);
        EXPECT_EQ(linhasExactas(), mes);
        CalculaTransaBal(QStringLiteral("1900-01-01"), QStringLiteral("2026-05-15"), {}, nullptr, &reducao);
        EXPECT_EQ(linhasExactas(), reduzidas);
    }
    // and failing at each statement, rows put aside or not, leaves the last rows
    PoucasLinhas poucas(2);
    // The table holds the reduction's rows from the last turn of the loop above, while the rebuild
    // tried here is the month's. Anything stored by a failed run would therefore differ from
    // reduzidas.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        FalhaPasso f(n);
        bool falhou = false;
        try {
            CalculaTransaBal(Ini, Fim);
        } catch (const Erro&) {
            falhou = true;
        }
        f.desliga();
        if (!f.disparou())
            break;
        EXPECT_TRUE(falhou) << f.sql().toStdString();
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(linhasExactas(), reduzidas) << f.sql().toStdString();
    }
    // The run in which nothing failed ended the loop, so the month must now be stored in full,
    // still with 2 rows in memory.
    EXPECT_EQ(linhasExactas(), mes);
}

// A missing value must stop the rebuild even where the record would add nothing, as on a line
// after the end or of no effect, so that gaps in the data are not passed over in silence.
TEST_F(TransaBal_, AValueABookingNeedsMissingFailsWhereverTheBookingFalls)
{
    movpro("C", 1, "S+", "001", Dia);
    CalculaTransaBal(Ini, Fim);
    const Tabela antes = transabal();
    const struct {
        const char* nome;
        QString sql;
    } casos[] = {
        {"a composite's quantity missing on a line after the end",
         QStringLiteral("insert into movpro (produto, quant, afecta, armazem, data) values ('C', NULL, 'S+', '001', '2026-06-05')")},
        {"a composite's line of no effect without its warehouse",
         QStringLiteral("insert into movpro (produto, quant, afecta, armazem, data) values ('C', 1, 'NA', NULL, ?)")},
        {"a composite's line without a date",
         QStringLiteral("insert into movpro (produto, quant, afecta, armazem) values ('C', 1, 'S+', '001')")},
        {"a component's quantity missing",
         QStringLiteral("insert into composicao (produtobase, produtoref, quantref) values ('C', 'Z', NULL)")},
        {"an envelope line of origin E without its product",
         QStringLiteral("insert into envelopes (numero, data, quant, origem, facturado, kit) values ('E9', ?, 1, 'E', 0, 0)")},
        {"a frame order made for stock without its product",
         QStringLiteral("insert into molduras (numero, data, situacao, facturado) values (9, ?, 'F', 0)")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Holds the faulty record until the rollback, so that each case fails for its own reason
        // only.
        Transaction tx;
        // The day is handed over only to the statements that have a place for it.
        db().exec(c.sql, c.sql.contains(QLatin1Char('?')) ? QVariantList{Dia} : QVariantList());
        EXPECT_THROW(CalculaTransaBal(Ini, Fim), Erro);
        // Read before the rollback, so it is the failed rebuild itself that must have left the
        // rows alone.
        EXPECT_EQ(transabal(), antes);
        tx.rollback();
    }
    // a line that books nothing needs nothing: an uninvoiced kit line without its quantity
    db().exec(QStringLiteral("insert into envelopes (numero, data, produto, origem, facturado, kit) "
                             "values ('E9', ?, 'K', 'E', 0, -1)"),
              {Dia});
    CalculaTransaBal(Ini, Fim);
    // The rebuild went through and the kit line left no row behind, so the table is again that of
    // the one movement of C.
    EXPECT_EQ(transabal(), antes);
}
