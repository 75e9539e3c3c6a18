// The sale-line cost repairs and the cost history rebuild: their figures,
// the lines they leave, the rebuild replacing what it rebuilds, and each job
// stored whole or not at all.
#include "common/Arredondamento.h"
#include "common/TrataErro.h"
#include "maintenance/AcertosCustos.h"
#include "maintenance/AcertosVendas.h"
#include "platform/Db.h"
#include "stock/Custos.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <limits>

using namespace AcertosVendas;

namespace {
// The supplier is fixed at 00000009, which is the second field the history tests expect for a
// product that is on file. A code without a row here comes out with an empty supplier.
void produtoVenda(const QString& codigo, double pmc)
{
    db().exec("insert into produto (codigo, nome, prec_medio, fornec_ext) values (?, ?, ?, '00000009')",
              {codigo, "Nome " + codigo, pmc});
}
// The defaults describe a line that Acerto takes: type FR, a date after 1998-01-02 and a VAT of
// 23. A test names just the fields it changes. Designated initializers must follow the order of
// declaration, so moving a field here breaks the calls that name it together with its neighbours.
struct Venda {
    QString tipo = "FR";
    QString data = "2024-01-10";
    QString produto = "A";
    double quant = 1;
    double ivat = 23;
    double pcusto = 0;
    double punit = 0;
    double totalnormal = 0;
    QString cliente = "00000001";
    QString tipoproduto = "P";
    qint64 destnumero = 0;
    QString numero = "0000000001";
};
// Inserts the line with troca at 0, so that a troca set later can be put down to the job under
// test. totalcusto is left out of the insert; it reads as 0 until a job writes it. The id returned
// serves the tests both as rowid and as record.
qint64 venda(const Venda& v)
{
    return db().execInsert("insert into movpro (tipo, data, produto, quant, ivat, pcusto, punit, totalnormal, cliente, "
                           "tipoproduto, destnumero, numero, troca) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
                           {v.tipo, v.data, v.produto, v.quant, v.ivat, v.pcusto, v.punit, v.totalnormal, v.cliente,
                            v.tipoproduto, v.destnumero, v.numero});
}
// pcusto, totalcusto, punit, totalnormal and troca of a line.
QString custos(qint64 id)
{
    QSqlQuery q = db().exec("select pcusto, totalcusto, punit, totalnormal, troca from movpro where rowid = ?", {id});
    q.next();
    QStringList c;
    // The four amounts go through TextoValor, which writes 10 and 49.5 without trailing zeros.
    // troca is no amount: it shows as a final word when it is not 0, so an expected text without
    // that word also asserts that troca was left alone.
    for (int i = 0; i < 4; ++i)
        c << AcertosCustos::TextoValor(Currency::fromDb(q.value(i)));
    return c.join(' ') + (q.value(4).toInt() != 0 ? " troca" : "");
}
// Returns the record of the new line, which componenteKit needs to hang components on it. The kit
// flag is stored as -1 for true and 0 for false.
qint64 linhaEnvelope(const QString& numero, const QString& produto, double quant, double pmc, bool kit = false)
{
    return db().execInsert("insert into envelopes (numero, produto, quant, pmc, kit) values (?, ?, ?, ?, ?)",
                           {numero, produto, quant, pmc, kit ? -1 : 0});
}
// A component belongs to its kit line by two keys together, the envelope's number and the line's
// record. Tests give a wrong one on purpose to check that the row is then ignored.
void componenteKit(const QString& numero, qint64 record, const QString& produto, double quant, double pmc)
{
    db().exec("insert into envlinkit (envelope, envreco, produto, quant, pmc) values (?, ?, ?, ?, ?)",
              {numero, record, produto, quant, pmc});
}
double pmcDe(qint64 record)
{
    return db().scalar("select pmc from envelopes where record = ?", {record}).toDouble();
}
// One text per history row, in the order the rows were written, so a comparison checks the order
// as well as the figures. An empty supplier leaves two blanks running, as in "X  6 E 0.4".
QStringList historico()
{
    QStringList out;
    QSqlQuery q = db().exec("select produto, fornecedor, quant, tipoproduto, pmc, tipofact, numfact, data, destnum "
                            "from whistpmc.histpmc order by rowid");
    while (q.next()) {
        QStringList c;
        // Column 4, the cost, is formatted as money; the other columns are compared as the
        // database returns them.
        for (int i = 0; i < 9; ++i)
            c << (i == 4 ? AcertosCustos::TextoValor(Currency::fromDb(q.value(i))) : q.value(i).toString());
        out << c.join(' ');
    }
    return out;
}
}

// The figures for line a: the average cost 8 with 23% VAT is 8 x 1.23 = 9.84, which goes up to the
// next half, 10. The total comes from the unrounded 9.84 x 5 = 49.2, giving 49.5, where 10 x 5
// would have given 50. The sale prices are rounded to two places, 3.456 to 3.46 and 12.345 to
// 12.35.
TEST_F(DbTest, AcertoRecostsSaleLinesFromTheAverageCostWithTheLinesVat)
{
    produtoVenda("A", 8);
    produtoVenda("Z", 0);
    const qint64 a = venda({.quant = 5, .punit = 3.456, .totalnormal = 12.345});
    // With an average of 0 the line's own cost is used: 24.60 / 1.23 = 20 without VAT, and 20 x
    // 1.23 = 24.60 again, stored as 25. The total is 24.60 x 2 = 49.20, stored as 49.5. A product
    // that is not on file, as on the next line, goes the same way.
    const qint64 semMedio = venda({.produto = "Z", .quant = 2, .pcusto = 24.60});
    const qint64 semProduto = venda({.produto = "FALTA", .quant = 2, .pcusto = 24.60});
    // The first date past the limit, which is itself excluded. The two lines after this one show
    // that blanks around the type do not keep a line out.
    const qint64 depois = venda({.data = "1998-01-03", .quant = 5});
    const qint64 espacos = venda({.tipo = " FA", .quant = 5});
    const qint64 espacoDepois = venda({.tipo = "VB ", .quant = 5});
    EXPECT_EQ(custos(a), "0 0 3.456 12.345");
    // not selected: the date, the letter case, another type, a VAT of -100
    venda({.data = "1998-01-02", .quant = 5});
    venda({.tipo = "fa", .quant = 5});
    venda({.tipo = "FAX", .quant = 5});
    venda({.tipo = "VX", .quant = 5});
    // A VAT of -100 makes the factor 1 + (-100 / 100) = 0, and the net cost would be a division by
    // it, so the line is passed over.
    venda({.ivat = -100, .pcusto = 3});
    const QStringList antes = fotografia({"movpro"});
    EXPECT_EQ(Acerto(), 6);
    EXPECT_EQ(custos(a), "10 49.5 3.46 12.35 troca");
    EXPECT_EQ(custos(semMedio), "25 49.5 0 0 troca");
    EXPECT_EQ(custos(semProduto), "25 49.5 0 0 troca");
    EXPECT_EQ(custos(depois), "10 49.5 0 0 troca");
    EXPECT_EQ(custos(espacos), "10 49.5 0 0 troca");
    EXPECT_EQ(custos(espacoDepois), "10 49.5 0 0 troca");
    int iguais = 0;
    const QStringList agora = fotografia({"movpro"});
    for (const QString& l : agora)
        iguais += antes.contains(l);
    // Five lines were inserted that the job must not select. Finding exactly five unchanged rows
    // proves both that those kept every field and that the six selected ones really changed.
    EXPECT_EQ(iguais, 5) << "the lines not selected keep every field";
}

namespace {
// "Acerto" as it was written before it became one statement a slice: each
// line read, its figures computed here and written back. The new job must
// store the very same figures.
void acertoLinhaALinha()
{
    // The new figures are gathered first and written after the block closes, so the query is
    // finished before the table it reads is updated. The values in each list stand in the order of
    // the update's placeholders, with the record last.
    QList<QVariantList> novas;
    {
        QSqlQuery q = db().exec("select m.record, m.tipo, m.ivat, m.pcusto, m.quant, m.punit, m.totalnormal, "
                                "p.prec_medio from movpro m left join produto p on p.codigo = m.produto "
                                "where trim(m.tipo) in ('VB', 'FR', 'FA') and m.data > '1998-01-02' order by m.record");
        while (q.next()) {
            // The type is compared again here byte by byte. The SQL condition follows the
            // database's own rules for comparing text, and where those ignore case a type such as
            // "fa" would get through it.
            const QByteArray tipo = q.value(1).toString().toUtf8().trimmed();
            if (tipo != "VB" && tipo != "FR" && tipo != "FA")
                continue;
            // Values become Currency as soon as they are read, so the arithmetic below starts from
            // amounts already rounded to money's places. Leaving this out would move the results
            // that fall on a half.
            const auto dinheiro = [&](int c) { return Currency::fromDbDouble(q.value(c).toDouble()); };
            // The rate over 100 is itself rounded to money's places before 1 is added. A VAT of 23
            // gives 1.23, while -99.9999 gives -0.999999, rounded to -1, and so a factor of 0
            // although the rate is not quite -100.
            const Currency f = Currency::fromInt(1) + Currency::fromDouble(dinheiro(2).toDouble() / 100);
            if (f.isZero())
                continue;
            // The net cost is rounded before the VAT is put back on, so a cost divided and
            // multiplied by the same factor may not return to exactly what it was. A direct copy
            // of pcusto would therefore not be equivalent.
            const Currency liquido = Currency::fromDouble(dinheiro(3).toDouble() / f.toDouble());
            const Currency medio = dinheiro(7);
            // An average that is 0, negative or missing because the left join found no product
            // gives way to the line's own net cost.
            const Currency c = Currency::fromDouble((medio > Currency() ? medio : liquido).toDouble() * f.toDouble());
            // Both cost figures start from the same unrounded c. Multiplying the already rounded
            // cost by the quantity would give other totals, 50 in place of 49.5 for a cost of 9.84
            // and a quantity of 5.
            novas.append({Arredonda(dinheiro(5), 2).toDb(), Arredonda(dinheiro(6), 2).toDb(), ArredondaMeio(c).toDb(),
                          ArredondaMeio(Currency::fromDouble(c.toDouble() * q.value(4).toDouble())).toDb(),
                          q.value(0)});
        }
    }
    for (const QVariantList& v : novas)
        db().exec("update movpro set punit = ?, totalnormal = ?, pcusto = ?, totalcusto = ?, troca = -1 "
                  "where record = ?", v);
}
}

// Figures whose roundings fall on halves, exactly (0.00025 is 2.5
// ten-thousandths to the last bit) or fractions that are not
// what they print, VAT rates near -100, missing values: the lines
// rewritten, and the figures stored, are those the line-by-line job stored.
TEST_F(DbTest, AcertoStoresWhatTheLineByLineJobStored)
{
    // The lists have several different lengths and are walked at different paces, so their values
    // meet in changing combinations over the 700 lines. A default QVariant is stored as null, and
    // "13" is a rate given as text.
    const QVariantList ivas = {23, 6, 0, 0.5, 33.3333, -99.995, -100, 12.345, 0.00001, -50.00005, QVariant(), "13", 0.00045};
    const QVariantList custos = {0, 1.005, 2.675, 10.0049, -3.335, 123456.7895, 0.00005, QVariant(), 1.00015, 0.49995, 0.00025};
    const QVariantList medios = {0, -1, 1.115, 8, 0.33335, 9999.99995, 2.00005, 0.00065};
    const QVariantList quants = {1, 3, 0.3333, -2, 1.5, 0, QVariant(), 7.77775};
    const QVariantList precos = {3.455, -2.345, 1.005, 0.125, QVariant(), 2.675, -0.005, 1234.56789, 0.00025, -0.00045};
    const QStringList tipos = {"VB", "FR", "FA", " FA", "fa", "VB ", "X", "Fr"};
    // One product per average cost, P0 to P7. The lines below also use P8, which does not exist,
    // so that one in nine has no product to take an average from.
    for (int i = 0; i < medios.size(); ++i)
        produtoVenda(QString("P%1").arg(i), medios[i].toDouble());
    Transaction tx;
    for (int i = 0; i < 700; ++i) {
        // Every 37th line, beginning with i = 5, carries the limit date and must stay out. Of the
        // eight types five are taken, VB, FR, FA and the two with blanks; "fa", "X" and "Fr" are
        // not.
        const QVariantList v = {tipos[i % tipos.size()], i % 37 == 5 ? "1998-01-02" : "2024-01-10",
                                QString("P%1").arg(i % (medios.size() + 1)),  // the last: no such product
                                quants[i % quants.size()], ivas[(i / 3) % ivas.size()], custos[i % custos.size()],
                                precos[i % precos.size()], precos[(i / 5) % precos.size()]};
        db().exec("insert into movpro (tipo, data, produto, quant, ivat, pcusto, punit, totalnormal, numero, troca) "
                  "values (?, ?, ?, ?, ?, ?, ?, ?, '0000000001', 0)", v);
    }
    tx.commit();
    QStringList esperado;
    int mudadas = 0;
    {
        // The old job runs on the very same rows inside a transaction that is never committed. Its
        // count and its picture of the table must be read before the block ends, because the
        // rollback then gives Acerto the untouched fixture.
        Transaction referencia;
        acertoLinhaALinha();
        mudadas = db().scalar("select count(*) from movpro where troca <> 0").toInt();
        esperado = fotografia({"movpro"});
    }  // not committed: the fixture as it was
    // Guards the comparison itself: if few lines were selected, two nearly unchanged tables would
    // agree and prove little.
    ASSERT_GT(mudadas, 300);
    EXPECT_EQ(Acerto(), mudadas);
    const QStringList agora = fotografia({"movpro"});
    ASSERT_EQ(agora.size(), esperado.size());
    // Compared row by row, and not as whole lists, so that a failure shows the line that differs.
    for (int i = 0; i < agora.size(); ++i)
        EXPECT_EQ(agora[i], esperado[i]);
}

namespace {
// A value as the job reads it: a missing one 0, a text its number.
double lido(const QVariant& v) { return v.isNull() ? 0 : v.toDouble(); }
}

// Each line's stored figures, to the last bit, are those the program's own
// functions give for its values: halves at the fourth and the second place,
// negatives, a VAT of 0 and near -100, quantities and costs up to the ends of
// the range of money and beyond (below it: an amount above it is not the
// program's to round), numbers too small to count, a quantity
// without end, and a value stored as text where the field keeps one.
TEST_F(DbTest, AcertoStoresTheProgramsOwnFiguresToTheLastBit)
{
    const double infinito = std::numeric_limits<double>::infinity();
    // The medio goes to the product's average cost and the other fields to the sale line. A null
    // medio means that no product is created at all, which is different from a product whose
    // average is 0.
    struct Caso {
        QVariant ivat, pcusto, medio, quant, punit, totalnormal;
    };
    QList<Caso> casos = {
        {23, 10, 8, 5, 3.456, 12.345},
        {23, 24.6, QVariant(), 2, 0.125, -0.125},
        {0, 1.00005, 0, 3, 0.005, -0.005},
        {6, -3.335, -1, 1.5, -2.345, 2.675},
        {0.00005, 0.00025, 0.00015, 0.3333, 1.005, 0.00045},
        {-99.99995, 10, 8, 1, 1.115, 1.115},
        {-99.9999, 10, 0, 1, 0, 0},
        {-99.99, 10, 0, 3, 0, 0},
        {-99.99, 123456.7895, 0, 7, 0, 0},
        {-50.00005, 2.00005, 0.33335, -2, 0.004999, 0.00500001},
        {23, 10, 99999999.99995, 1e6, 123456789.125, -123456789.125},
        {23, 10, 99999999.99995, -1e9, 0, 0},
        {13, 1, 12345678.9999, 65432.1, 0, 0},
        {23, 5, 0, -1e20, 0, 0},
        {23, 5, 0, -1e300, 1e-300, -1e-300},
        {23, 5, 0, -infinito, 4.9e-324, 0},
        {1e-300, 1e-300, 1e-300, 1e-300, 0, 0},
        {12.345, 9.99995, 0, 0, 922337203685.47755, -922337203685.47755},
        {33.3333, 7.77775, 0, 7.77775, 0.00005, -0.00005},
        {QVariant(), QVariant(), 2.5, QVariant(), QVariant(), QVariant()},
        {"13", "2.5", 0, "4", "1.005", 0},
    };
    // a text the field keeps as it is, where the engine stores one
    if (!db().servidor())
        casos.append({"x", "y", 0, "z", "1.5 €", 0});
    Transaction tx;
    QList<qint64> linhas;
    // Each case has its own product code, M followed by its index, so that no case can pick up the
    // average cost of another.
    for (int i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        if (!c.medio.isNull())
            produtoVenda(QString("M%1").arg(i), c.medio.toDouble());
        linhas << db().execInsert("insert into movpro (tipo, data, produto, quant, ivat, pcusto, punit, totalnormal, "
                                  "numero, troca) values ('VB', '2024-01-10', ?, ?, ?, ?, ?, ?, '0000000001', 0)",
                                  {QString("M%1").arg(i), c.quant, c.ivat, c.pcusto, c.punit, c.totalnormal});
    }
    tx.commit();
    int esperadas = 0;
    // The number of lines to expect comes from FigurasAcerto, which returns no value where the VAT
    // factor is 0. It is fed through lido, so that nulls and texts count as the job counts them.
    for (const Caso& c : casos)
        esperadas += FigurasAcerto(lido(c.ivat), lido(c.pcusto), lido(c.medio), lido(c.quant)).has_value();
    // The two are the rates -99.99995 and -99.9999, whose factor rounds to 0. The rate -99.99
    // stays in, with a factor of 0.0001. A new case with a factor of 0 must change this figure
    // too.
    ASSERT_EQ(esperadas, casos.size() - 2) << "two VAT rates leave their lines";
    EXPECT_EQ(Acerto(), esperadas);
    for (int i = 0; i < casos.size(); ++i) {
        SCOPED_TRACE(i);
        const Caso& c = casos[i];
        QSqlQuery q = db().exec("select pcusto, totalcusto, punit, totalnormal, troca from movpro where record = ?",
                                {linhas[i]});
        ASSERT_TRUE(q.next());
        const std::optional<CustosAcerto> f = FigurasAcerto(lido(c.ivat), lido(c.pcusto), lido(c.medio), lido(c.quant));
        // A line without figures must be untouched: troca still 0 and the cost as it was inserted.
        if (!f) {
            EXPECT_EQ(q.value(4).toInt(), 0);
            EXPECT_EQ(q.value(0).toDouble(), lido(c.pcusto));
            continue;
        }
        EXPECT_EQ(q.value(4).toInt(), -1);
        // Compared for exact equality, without a tolerance. A difference in the last bit means
        // that the job rounded in another order or another way than the program's functions.
        EXPECT_EQ(q.value(0).toDouble(), f->pcusto.toDouble());
        EXPECT_EQ(q.value(1).toDouble(), f->totalcusto.toDouble());
        EXPECT_EQ(q.value(2).toDouble(), DuasCasasAcerto(lido(c.punit)).toDouble());
        EXPECT_EQ(q.value(3).toDouble(), DuasCasasAcerto(lido(c.totalnormal)).toDouble());
    }
}

// The bar goes by the place reached in the file, never back, from its start
// to its end.
TEST_F(DbTest, AcertoShowsItsProgressByThePlaceInTheFile)
{
    produtoVenda("A", 8);
    for (int i = 0; i < 5; ++i)
        venda({.quant = double(i + 1)});
    // The total reported is the highest record and not the number of lines, so the bar measures a
    // position among the records. With gaps in the numbering the two would differ.
    const qint64 ultima = db().scalar("select max(record) from movpro").toLongLong();
    QList<std::pair<qint64, qint64>> passos;
    EXPECT_EQ(Acerto([&](qint64 feito, qint64 total) { passos.append({feito, total}); }), 5);
    // At least a start and an end are required. How many steps come between them is left open, so
    // the size of a slice can change without breaking this test.
    ASSERT_GE(passos.size(), 2);
    EXPECT_EQ(passos.first(), std::make_pair(qint64(0), ultima));
    EXPECT_EQ(passos.last(), std::make_pair(ultima, ultima));
    for (int i = 1; i < passos.size(); ++i) {
        EXPECT_GE(passos[i].first, passos[i - 1].first);
        EXPECT_EQ(passos[i].second, ultima);
    }
}

// The kit's cost is the plain sum of its components' costs, 6 + 1.75 = 7.75. The component's
// quantity of 2 does not enter, which would have given 13.75. A kit without components keeps its
// 3, and a line not marked as a kit keeps its 2 even with a component row on its record.
TEST_F(DbTest, AcertoIIGivesKitLinesTheSumOfTheirComponents)
{
    const qint64 kit = linhaEnvelope("10", "K", 1, 3, true);
    componenteKit("10", kit, "A", 2, 6);
    componenteKit("10", kit, "B", 1, 1.75);
    const qint64 semLinhas = linhaEnvelope("10", "K", 1, 3, true);
    const qint64 simples = linhaEnvelope("11", "A", 1, 2);
    componenteKit("11", simples, "A", 1, 5);
    EXPECT_EQ(AcertoII(), 1);
    EXPECT_EQ(pmcDe(kit), 7.75);
    EXPECT_EQ(pmcDe(semLinhas), 3.0);
    EXPECT_EQ(pmcDe(simples), 2.0);
}

// These jobs raise the cost by a factor and take it up to a half, and the total is the rounded
// cost times the quantity: for g, 5 becomes 6 and the total is 6 x 3 = 18. That differs from
// Acerto, which totals before rounding. The expected texts also show that the sale prices and
// troca are not touched.
TEST_F(DbTest, AcertoIIIAndMovProRecostWithTheFactor)
{
    produtoVenda("A", 12.50);
    produtoVenda("B", 5);
    // The envelope's lines are weighted by their quantity, 3 x 4.50 + 1 x 2 = 15.50, which the
    // factor takes to 17.5. Two such envelopes on the sale line make the total of 35.
    linhaEnvelope("300", "A", 3, 4.50);
    linhaEnvelope("300", "B", 1, 2);
    db().exec("insert into molduras (numero, situacao, facturado, totalcusto) values (7, 'P', 0, 10)");
    const qint64 envelope = venda({.quant = 2, .cliente = "", .tipoproduto = "E", .destnumero = 300});
    const qint64 semEnvelope = venda({.quant = 2, .tipoproduto = "E", .destnumero = 301});
    EXPECT_EQ(AcertoIII(), 1);
    EXPECT_EQ(custos(envelope), "17.5 35 0 0");
    EXPECT_EQ(custos(semEnvelope), "0 0 0 0");

    const qint64 p = venda({.quant = 1});
    const qint64 g = venda({.produto = "B", .quant = 3, .cliente = "00000000", .tipoproduto = "G"});
    const qint64 m = venda({.quant = 2, .tipoproduto = "M", .destnumero = 7});
    const qint64 e = venda({.quant = 1, .tipoproduto = "E", .destnumero = 300});
    const qint64 semCliente = venda({.quant = 1, .cliente = "  "});
    const qint64 semProduto = venda({.produto = "FALTA"});
    const qint64 semMoldura = venda({.tipoproduto = "M", .destnumero = 8});
    const qint64 outro = venda({.tipoproduto = "X"});
    // The count matters as much as the figures. Were the envelope line without a customer recosted
    // here, it would come out at the same 17.5 and 35, so a count of 4 is what shows that it was
    // left out.
    EXPECT_EQ(AcertoMovPro(), 4);
    EXPECT_EQ(custos(p), "14 14 0 0");
    EXPECT_EQ(custos(g), "6 18 0 0");
    EXPECT_EQ(custos(m), "11.5 23 0 0");
    EXPECT_EQ(custos(e), "17.5 17.5 0 0");
    for (qint64 id : {semCliente, semProduto, semMoldura, outro, semEnvelope})
        EXPECT_EQ(custos(id), "0 0 0 0") << id;
    // the envelope line without a customer is Acerto III's alone
    EXPECT_EQ(custos(envelope), "17.5 35 0 0");
}

TEST_F(DbTest, TheCostHistoryIsRebuiltFromTheSaleLines)
{
    // C's own average of 50 should not show up in the history, because C is replaced by its
    // components: 3 of D and 0.25 of E for each unit.
    produtoVenda("C", 50);
    produtoVenda("D", 4);
    produtoVenda("E", 0.8);
    produtoVenda("PL", 1);
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('C', 'D', 3), ('C', 'E', 0.25)");
    // envelope 500: a plain line, a composite line and a kit line
    linhaEnvelope("500", "PL", 2, 1.5);
    linhaEnvelope("500", "C", 1, 9);
    const qint64 kit = linhaEnvelope("500", "K", 2, 7, true);
    componenteKit("500", kit, "X", 3, 0.4);
    // order 9: a configuration of two components and one without rows
    db().exec("insert into moldlin (numero, produto, quant, pcusto, tipodiv) values (9, 'D01', 2, 0, -1), "
              "(9, 'D02', 1, 0, -1), (9, 'MO', 1.5, 2, 0)");
    db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pcusto) values ('D01', 'Y', 1, 3), ('D01', 'W', 4, 0.25)");
    // Four of C give 12 of D and 1 of E at those products' average costs; the 60 on the line is
    // not used.
    venda({.tipo = "FT", .data = "2024-02-01", .produto = "C", .quant = 4, .pcusto = 60, .tipoproduto = "G",
           .destnumero = 77});
    // The envelope puts in PL at the cost on its own line, 1.5, and not at the product's average
    // of 1. Its composite line C is broken up as in a direct sale, and its kit line multiplies: 2
    // kits of 3 X give 6.
    venda({.tipo = "FT", .data = "2024-02-01", .produto = "ZE", .quant = 1, .tipoproduto = "E", .destnumero = 500});
    venda({.tipo = "FT", .data = "2024-02-01", .produto = "ZM", .quant = 1, .tipoproduto = "M", .destnumero = 9});
    venda({.tipo = "FT", .produto = "ZN", .tipoproduto = "E", .destnumero = 4711, .numero = "0000000002"});
    // A product type in lower case, empty or unknown gives no row and no warning.
    for (const char* k : {"p", "", "Z"})
        venda({.tipo = "FT", .produto = "ZO", .tipoproduto = k, .numero = "0000000002"});
    // A line whose customer is blank is not part of the rebuild. It is the only line of document
    // 3, so that document's existing history row must survive.
    venda({.tipo = "FT", .produto = "D", .cliente = " ", .tipoproduto = "P", .numero = "0000000003"});
    // the counter's rows of a rebuilt document, and of one the rebuild does not touch
    db().exec("insert into whistpmc.histpmc (produto, quant, tipoproduto, pmc, tipofact, numfact, data, destnum) values "
              "('D', 12, 'G', 4, 'FT', '0000000001', '2024-02-01', 77), "
              "('D', 1, 'P', 4, 'FT', '0000000003', '2024-01-10', 0)");
    db().exec("update whistpmc.histpmc set fornecedor = '00000009'");
    QStringList avisos;
    const auto aviso = [&](const QString& t) { avisos << t; };
    const QStringList esperado = {
        "D 00000009 12 G 4 FT 0000000001 2024-02-01 77",
        "E 00000009 1 G 0.8 FT 0000000001 2024-02-01 77",
        "PL 00000009 2 E 1.5 FT 0000000001 2024-02-01 500",
        "D 00000009 3 E 4 FT 0000000001 2024-02-01 500",
        "E 00000009 0.25 E 0.8 FT 0000000001 2024-02-01 500",
        "X  6 E 0.4 FT 0000000001 2024-02-01 500",
        "Y  2 M 3 FT 0000000001 2024-02-01 9",
        "W  8 M 0.25 FT 0000000001 2024-02-01 9",
        "MO  1.5 M 2 FT 0000000001 2024-02-01 9"};
    EXPECT_EQ(ActualizaHist(aviso), 9);
    const QStringList primeiro = historico();
    EXPECT_EQ(primeiro.mid(1), esperado) << primeiro.join('\n').toStdString();
    EXPECT_EQ(primeiro.value(0), "D 00000009 1 P 4 FT 0000000003 2024-01-10 0");
    // Checked before the second run, which adds its own warnings to the same list. They come in
    // the order of the products, ZM's missing configuration ahead of ZN's missing envelope.
    EXPECT_EQ(avisos, (QStringList{"Não encontro tabdivlinmold", "Envelope não encontrado  4711"}));
    // a second run leaves the same table
    EXPECT_EQ(ActualizaHist(aviso), 9);
    EXPECT_EQ(historico(), primeiro);
}

TEST_F(DbTest, TheCostHistoryIsWrittenByProductCaseBlindThenByLine)
{
    // codes that differ only in case are one product's, their lines in the order they were posted
    const QStringList produtos = {"b", "A", "a", "B", "C", "A", "b"};
    for (int i = 0; i < produtos.size(); ++i)
        venda({.produto = produtos[i], .quant = double(i + 1)});
    EXPECT_EQ(ActualizaHist({}), 7);
    QStringList ordem;
    QSqlQuery q = db().exec("select produto, quant from whistpmc.histpmc order by rowid");
    while (q.next())
        ordem << q.value(0).toString() + QString::number(q.value(1).toInt());
    EXPECT_EQ(ordem, (QStringList{"A2", "a3", "A6", "b1", "B4", "b7", "C5"})) << ordem.join(' ').toStdString();
}

TEST_F(DbTest, TheCostHistoryTakesCompositionsKitsAndConfigurationsAsTheirCodesAreStored)
{
    produtoVenda("C", 50);
    produtoVenda("D", 4);
    produtoVenda("k", 2);
    // a composition under the code in other letters is another product's
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('c', 'k', 1), ('C', 'D', 3), "
              "('C', 'FALTA', 2)");
    db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pcusto) values ('d01', 'Y', 1, 3), ('D01', 'W', 4, 0.25)");
    db().exec("insert into moldlin (numero, produto, quant, pcusto, tipodiv) values (9, 'd01', 2, 0, -1), "
              "(9, 'D01', 1, 0, -1), (9, 'Q', 3, 1.25, 0), (8, 'R', 1, 7, 0)");
    // envelope 40: a kit line whose components sit on another line's record too, a line of no product
    const qint64 kit = linhaEnvelope("40", "K", 2, 7, true);
    componenteKit("40", kit, "A", 3, 0.4);
    // The same record under envelope 41. If the components were matched by the record alone, a row
    // for B would appear among the kit's.
    componenteKit("41", kit, "B", 1, 9);
    linhaEnvelope("40", "c", 2, 1);
    const qint64 semComponentes = linhaEnvelope("40", "K", 1, 1, true);
    linhaEnvelope("41", "D", 1, 2);
    // The second kit line has no components under its own record: it gives neither a row nor a
    // warning.
    componenteKit("40", semComponentes + 100, "Z", 1, 1);
    venda({.tipo = "FT", .produto = "c", .quant = 2, .pcusto = 3, .tipoproduto = "P"});
    venda({.tipo = "FT", .produto = "C", .quant = 2, .pcusto = 3, .tipoproduto = "G", .destnumero = 5});
    venda({.tipo = "VD", .produto = "x", .tipoproduto = "M", .destnumero = 9, .numero = "0000000002"});
    venda({.tipo = "VD", .produto = "x", .tipoproduto = "E", .destnumero = 40, .numero = "0000000002"});
    // A second document over the same envelope has to receive the full set of rows again, under
    // its own number.
    venda({.tipo = "VD", .produto = "x", .tipoproduto = "E", .destnumero = 40, .numero = "0000000003"});
    // The lower-case m is not taken as an order. If it were, order 8 would bring in a row for R.
    venda({.tipo = "VD", .produto = "x", .tipoproduto = "m", .destnumero = 8, .numero = "0000000003"});
    venda({.tipo = "VD", .produto = "B", .tipoproduto = "E", .destnumero = 0, .numero = "0000000004"});
    QStringList avisos;
    EXPECT_EQ(ActualizaHist([&](const QString& t) { avisos << t; }), 10);
    const QStringList esperado = {
        "k 00000009 2 P 2 FT 0000000001 2024-01-10 0",
        "D 00000009 6 G 4 FT 0000000001 2024-01-10 5",
        "FALTA  4 G 0 FT 0000000001 2024-01-10 5",
        "Y  2 M 3 VD 0000000002 2024-01-10 9",
        "W  4 M 0.25 VD 0000000002 2024-01-10 9",
        "Q  3 M 1.25 VD 0000000002 2024-01-10 9",
        "A  6 E 0.4 VD 0000000002 2024-01-10 40",
        "k 00000009 2 E 2 VD 0000000002 2024-01-10 40",
        "A  6 E 0.4 VD 0000000003 2024-01-10 40",
        "k 00000009 2 E 2 VD 0000000003 2024-01-10 40"};
    EXPECT_EQ(historico(), esperado) << historico().join('\n').toStdString();
    // the envelope line naming no envelope (0), its only line "B"
    EXPECT_EQ(avisos, QStringList{"Envelope não encontrado  0"});
}

TEST_F(DbTest, TheCostHistoryTakesEachSupplierAsTheProductFileGivesIt)
{
    // Codes as stored, in another case, with blanks, unknown, empty, and a
    // product without a supplier: met as a product line, a composition's
    // component, an envelope's line, a kit's component, an order's line and a
    // configuration's row. Each row gets the supplier the look-up of a
    // single row gives.
    db().exec("insert into produto (codigo, nome, prec_medio, fornec_ext) values ('AB', 'Nome AB', 1, '00000001'), "
              "('ef', 'Nome ef', 2, '00000003'), ('CD', 'Nome CD', 3, null)");
    // Each code stands for a way of matching the product file: exact, in another case, with a
    // blank after or before, on file without a supplier, unknown and empty.
    const QStringList codigos = {"AB", "ab", "AB ", " AB", "CD", "cd", "EF", "ef", "ZZ", ""};
    const qint64 kit = linhaEnvelope("40", "K", 1, 1, true);
    db().exec("insert into moldlin (numero, produto, quant, pcusto, tipodiv) values (9, 'MO', 1, 1, 0)");
    // Every code is placed in six spots, one for each way a product reaches the history. The
    // numbered codes C0 to C9 and D0 to D9 keep the compositions and configurations apart, so that
    // each holds a single code.
    for (int i = 0; i < codigos.size(); ++i) {
        const QString x = codigos[i], n = QString::number(i);
        venda({.produto = x, .tipoproduto = "P"});
        db().exec("insert into composicao (produtobase, produtoref, quantref) values (?, ?, 1)", {"C" + n, x});
        venda({.produto = "C" + n, .tipoproduto = "G"});
        linhaEnvelope("41", x, 1, 1);
        componenteKit("40", kit, x, 1, 1);
        db().exec("insert into moldlin (numero, produto, quant, pcusto, tipodiv) values (9, ?, 1, 1, 0), (9, ?, 1, 0, -1)",
                  {x, "D" + n});
        db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pcusto) values (?, ?, 1, 1)", {"D" + n, x});
    }
    venda({.produto = "E", .tipoproduto = "E", .destnumero = 40});
    venda({.produto = "E", .tipoproduto = "E", .destnumero = 41});
    venda({.produto = "M", .tipoproduto = "M", .destnumero = 9});
    // Ten codes in six places make 60 rows, and order 9's own line MO makes 61.
    EXPECT_EQ(ActualizaHist({}), 6 * codigos.size() + 1);
    QMap<QString, int> vezes;
    QMap<QString, QString> fornecedores;
    QSqlQuery q = db().exec("select produto, fornecedor from whistpmc.histpmc order by rowid");
    while (q.next()) {
        const QString produto = q.value(0).toString(), fornecedor = q.value(1).toString();
        // The brackets make the blanks in " AB" and "AB " visible. The map's keys are case
        // sensitive, so "AB" and "ab" are counted apart even though they find the same supplier.
        ++vezes["[" + produto + "]"];
        fornecedores["[" + produto + "]"] = fornecedor;
        // The coalesce stands around the whole subquery, so a product that is not found and a
        // product with a null supplier both give an empty text, as the history must.
        EXPECT_EQ(fornecedor, db().scalar("select coalesce((select fornec_ext from produto where codigo = ?), '')",
                                          {produto})
                                  .toString())
            << "[" << produto.toStdString() << "]";
    }
    for (const QString& x : codigos)
        EXPECT_EQ(vezes.value("[" + x + "]"), 6) << "[" << x.toStdString() << "]";
    EXPECT_EQ(fornecedores.value("[ab]"), "00000001");
    EXPECT_EQ(fornecedores.value("[EF]"), "00000003");
    EXPECT_EQ(fornecedores.value("[AB ]"), "");
    EXPECT_EQ(fornecedores.value("[CD]"), "");
    EXPECT_EQ(fornecedores.value("[ZZ]"), "");
}

namespace {
// Every job over one fixture: a sale line of each kind, an envelope with a
// kit, an order with a configuration.
struct CenaVendas {
    std::function<void(const AvisoCusto&)> job;
    bool ok = false;
    explicit CenaVendas(std::function<void(const AvisoCusto&)> j) : job(std::move(j))
    {
        produtoVenda("A", 8);
        produtoVenda("C", 5);
        db().exec("insert into composicao (produtobase, produtoref, quantref) values ('C', 'A', 2)");
        const qint64 kit = linhaEnvelope("300", "K", 1, 3, true);
        componenteKit("300", kit, "A", 2, 6);
        linhaEnvelope("300", "C", 1, 2);
        db().exec("insert into molduras (numero, situacao, facturado, totalcusto) values (7, 'P', 0, 10)");
        db().exec("insert into moldlin (numero, produto, quant, pcusto, tipodiv) values (7, 'A', 1, 2, 0)");
        venda({.quant = 2});
        venda({.produto = "C", .tipoproduto = "G"});
        venda({.tipoproduto = "E", .destnumero = 300});
        venda({.tipoproduto = "M", .destnumero = 7});
    }
    void faz()
    {
        // ok takes what CorreTrabalho returns: the tests expect true after a full run and false
        // after a run in which a statement failed.
        ok = AcertosCustos::CorreTrabalho(job);
    }
    QStringList dados() const { return fotografia({"movpro", "envelopes", "whistpmc.histpmc"}); }
};
}

namespace {
// The jobs of the sweep, a test each, so that they run side by side.
const QList<std::pair<const char*, std::function<void(const AvisoCusto&)>>>& trabalhosVendas()
{
    // Static, because the list is returned by reference and the test keeps a reference to one of
    // its jobs while the sweep runs.
    static const QList<std::pair<const char*, std::function<void(const AvisoCusto&)>>> jobs = {
        {"Acerto", [](const AvisoCusto&) { Acerto(); }},
        {"AcertoII", [](const AvisoCusto&) { AcertoII(); }},
        {"AcertoIII", [](const AvisoCusto&) { AcertoIII(); }},
        {"MovProTipoP", [](const AvisoCusto&) { AcertoMovPro(); }},
        {"ActualizaHist", [](const AvisoCusto& a) { ActualizaHist(a); }}};
    return jobs;
}

class AcertosVendasFalhas : public ::testing::TestWithParam<int> {};
}

TEST_P(AcertosVendasFalhas, EachJobFailingAtAnyStatementLeavesEverythingAsItWas)
{
    const std::function<void(const AvisoCusto&)>& job = trabalhosVendas().at(GetParam()).second;
    // The sweep receives how to build a scene, how to run it, and what must hold when the run
    // succeeds or fails. Success shows no message. A failure must leave the tables equal to what
    // they were, make the job report false and show exactly one message.
    EmCadaPasso<CenaVendas>(
        [&] { return std::make_unique<CenaVendas>(job); }, [](CenaVendas& c) { c.faz(); },
        [](CenaVendas& c, MsgRecorder& rec) {
            EXPECT_TRUE(c.ok);
            EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        },
        [](CenaVendas& c, const Passo& p) {
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_FALSE(c.ok);
            EXPECT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('|').toStdString();
        },
        40);
}

INSTANTIATE_TEST_SUITE_P(Trabalhos, AcertosVendasFalhas, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // The job's name replaces the bare index that would otherwise end the
                             // test's name, so a failure says which job it was.
                             return std::string(trabalhosVendas().at(i.param).first);
                         });
