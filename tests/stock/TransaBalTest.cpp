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

namespace {

const QString Ini = QStringLiteral("2026-05-01");
const QString Fim = QStringLiteral("2026-05-31");
const QString Dia = QStringLiteral("2026-05-10");

// One row of the table: AQuantE, AQuantS, PQuantE, PQuantS.
struct Q {
    double ae = 0, as = 0, pe = 0, ps = 0;
    bool operator==(const Q& o) const
    {
        auto igual = [](double a, double b) { return qAbs(a - b) < 1e-9; };
        return igual(ae, o.ae) && igual(as, o.as) && igual(pe, o.pe) && igual(ps, o.ps);
    }
};
void PrintTo(const Q& q, std::ostream* os) { *os << "{" << q.ae << ", " << q.as << ", " << q.pe << ", " << q.ps << "}"; }

using Tabela = QMap<QString, Q>;  // "produto/armazem" -> the row

Tabela transabal(Db& d = db())
{
    Tabela t;
    QSqlQuery q = d.exec(QStringLiteral("select produto, armazem, AQuantE, AQuantS, PQuantE, PQuantS from transabal"));
    while (q.next())
        t.insert(q.value(0).toString() + QLatin1Char('/') + q.value(1).toString(),
                 {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble(), q.value(5).toDouble()});
    return t;
}

void movpro(const QString& produto, const QVariant& quant, const QString& afecta, const QString& armazem,
            const QString& data)
{
    db().exec(QStringLiteral("insert into movpro (produto, quant, afecta, armazem, data, tipo) values (?, ?, ?, ?, ?, 'X')"),
              {produto, quant, afecta, armazem, data});
}

qint64 envelope(const QString& produto, double quant, const QString& origem, bool facturado, bool kit = false,
                const QString& numero = QStringLiteral("E1"))
{
    return db().execInsert(
        QStringLiteral("insert into envelopes (numero, data, produto, quant, origem, facturado, kit) values (?, ?, ?, ?, ?, ?, ?)"),
        {numero, Dia, produto, quant, origem, facturado ? -1 : 0, kit ? -1 : 0});
}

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

struct Caso {
    const char* nome;
    std::function<void()> monta;
    Tabela esperado;
};

void corre(const QList<Caso>& casos)
{
    for (const Caso& c : casos) {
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

TEST_F(TransaBal_, BookingADerivedMovementByDateAndEffect)
{
    struct {
        const char* data;
        const char* afecta;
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
        MapaTransaBal m;
        AcumulaTransaBal(m, QString::fromLatin1(c.data), Ini, Fim, 3, QStringLiteral("001"), QStringLiteral("P"),
                         QString::fromLatin1(c.afecta));
        const LinhaTransaBal* l = m.procura(QStringLiteral("P"), QStringLiteral("001"));
        ASSERT_EQ(l != nullptr, c.linha);
        if (l) {
            EXPECT_EQ((Q{l->AQuantE, l->AQuantS, l->PQuantE, l->PQuantS}), c.q);
        }
    }
    // several movements of one pair add up in one row, codes of any case
    MapaTransaBal m;
    AcumulaTransaBal(m, Dia, Ini, Fim, 2, QStringLiteral("001"), QStringLiteral("p"), QStringLiteral("E+"));
    AcumulaTransaBal(m, Dia, Ini, Fim, 0.5, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"));
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.procura(QStringLiteral("P"), QStringLiteral("001"))->AQuantE, 2.5);
}

TEST_F(TransaBal_, CompositeProductsOnMovementLines)
{
    corre({
        {"an exit of 4 C: its components go out, C itself gets nothing",
         [] {
             movpro("C", 4, "S+", "003", "2026-05-01");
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
             const qint64 r = envelope("K", 3, "E", true, true);
             parteKit("E1", r, "A", 2);
             parteKit("E1", r, "B", 0.5);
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

TEST_F(TransaBal_, FrameLinesAndFramesMadeForStock)
{
    corre({
        {"by length, surcharged", [] { encomenda(1, "A"); linhaMoldura(1, "M", "C", 3); }, {{"M/005", {0, 3.6, 0, 3.6}}}},
        {"by unit", [] { encomenda(1, "A"); linhaMoldura(1, "M", "U", 7); }, {{"M/005", {0, 1, 0, 1}}}},
        {"by area", [] { encomenda(1, "A"); linhaMoldura(1, "M", "A", 1.25); }, {{"M/005", {0, 1.25, 0, 1.25}}}},
        {"no calculation kind", [] { encomenda(1, "A"); linhaMoldura(1, "M", "X", 2); }, {}},
        {"a configuration: its components with their own quantities",
         [] {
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
             encomenda(1, "F", "M");
             linhaMoldura(1, "M", "U", 1);
         },
         {{"M/005", {1, 1, 1, 1}}}},
    });
}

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
        linhaMoldura(numero, produto + QStringLiteral("L"), QStringLiteral("U"), 1);
    };
    movpro("C", 1, "S+", "001", "2026-05-10");
    movpro("C", 10, "S+", "001", "2026-05-11");
    movpro("C", 100, "S+", "001", "sem data");
    movpro("C", 1000, "S+", "001", "2026-02-30");
    db().exec(QStringLiteral("insert into movpro (produto, quant, afecta, armazem, tipo) values ('C', 5, 'S+', '001', 'X')"));
    envelopeFacturado("E1", "EC", -1, "2026-05-10");
    envelopeFacturado("E2", "EN", -1, QVariant(QMetaType(QMetaType::QString)));
    envelopeFacturado("E3", "ED", -1, "2026-05-11");
    envelopeFacturado("E4", "EF", 0, "2026-05-01");
    encomendaFacturada(1, "MC", -1, "2026-05-10");
    encomendaFacturada(2, "MN", -1, QVariant(QMetaType(QMetaType::QString)));
    encomendaFacturada(3, "MD", -1, "2026-05-11");
    encomendaFacturada(4, "MF", 0, "2026-05-01");
    const FiltroReducao filtro{QStringLiteral("2026-05-10")};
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
    EXPECT_EQ(transabal().size(), 14);
}

TEST_F(TransaBal_, PeriodBoundsAndRebuilds)
{
    movpro("C", 1, "S+", "001", Dia);
    // a start after the end: everything accumulated, nothing in the period
    CalculaTransaBal(QStringLiteral("2026-06-01"), Fim);
    EXPECT_EQ(transabal(), (Tabela{{"X/001", {0, 2, 0, 0}}, {"Y/001", {0, 0.25, 0, 0}}}));
    // a rebuild with other dates leaves nothing of the previous one
    CalculaTransaBal(QStringLiteral("2026-04-01"), QStringLiteral("2026-04-30"));
    EXPECT_EQ(transabal(), Tabela());
    CalculaTransaBal(Ini, Fim);
    db().exec(QStringLiteral("delete from movpro"));
    CalculaTransaBal(Ini, Fim);
    EXPECT_EQ(transabal(), Tabela());
}

TEST_F(TransaBal_, AFailedRebuildLeavesThePreviousRowsAndThePointer)
{
    movpro("C", 1, "S+", "001", Dia);
    envelope("P", 2, "E", false);
    encomenda(1, "F", "FAB");
    linhaMoldura(1, "M", "A", 1);
    CalculaTransaBal(Ini, Fim);
    const Tabela antes = transabal();
    ASSERT_EQ(antes.size(), 5);

    int ocupado = 0;
    QStringList passos;
    ProgressoTransaBal p{[&](const QString& t) { passos << t; }, [&](bool b) { ocupado += b ? 1 : -1; }};

    // a missing quantity of a composite is a failure, not 0
    db().exec(QStringLiteral("insert into movpro (produto, quant, afecta, armazem, data) values ('C', NULL, 'S+', '001', ?)"),
              {Dia});
    EXPECT_THROW(CalculaTransaBal(Ini, Fim, p), Erro);
    EXPECT_EQ(ocupado, 0);
    EXPECT_EQ(transabal(), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
    db().exec(QStringLiteral("delete from movpro where quant is null"));

    // at each statement of the rebuild in turn
    int passosSql = 0;
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        FalhaPasso f(n);
        bool falhou = false;
        try {
            CalculaTransaBal(QStringLiteral("2026-05-11"), Fim, p);
        } catch (const Erro&) {
            falhou = true;
        }
        f.desliga();
        if (!f.disparou())
            break;
        ++passosSql;
        EXPECT_TRUE(falhou) << f.sql().toStdString();
        EXPECT_EQ(ocupado, 0);
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_EQ(transabal(), antes) << f.sql().toStdString();
    }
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
    CalculaTransaBal(Ini, Fim, {[&](const QString& t) { vistos << t; }, {}});
    EXPECT_EQ(vistos, (QStringList{"Passo 1 : C", "Passo 2 : 000123", "Passo 3 : M"}));
}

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
    EXPECT_EQ(transabal(*outra), Tabela());
    // a table of each connection's own, none among the shop's
    QSqlQuery catalogo = outra->exec(Motor::actual().catalogo(QStringLiteral("main")));
    while (outra->next(catalogo))
        EXPECT_NE(catalogo.value(1).toString().toLower(), "transabal");
}
