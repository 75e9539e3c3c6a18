// The movement journals' selection, the "VB" guard and the sums, on a
// temporary database, without windows.
#include "platform/Db.h"
#include "platform/Sql.h"
#include "reports/partners/DiariosParceiros.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace RelParceiros;

namespace {

// The tests write movements into movcli and movfor and read back what consultaDiario selects from
// them, so that one table of cases can serve customers and suppliers alike.
class DiariosParceirosTest : public DbTest {
protected:
    void documento(const QString& tabela, const QString& parceiro, const QString& data, const QString& tipo,
                   const QString& numero)
    {
        // The partner's column is named differently in the two tables. Every table but movcli is
        // taken for the suppliers' one.
        const QString campo = tabela == "movcli" ? "cliente" : "fornecedor";
        // Table and column names cannot be bound, so they go into the text, while the values are
        // bound. The amount stays 1 because these tests look at the selection only.
        db().exec(QStringLiteral("insert into %1 (%2, data, tipo, numero, valor) values (?, ?, ?, ?, 1)").arg(tabela, campo),
                  {parceiro, data, tipo, numero});
    }
    // "tipo/numero" of each document the selection gives, in its order.
    QStringList documentos(Parceiro p, const SelecaoDiario& s)
    {
        const ConsultaDiario c = consultaDiario(p, s);
        // A selection without types has no statement worth running. This only records the failure,
        // and the lines below still run.
        EXPECT_FALSE(c.semTipos);
        QSqlQuery q = db().exec(c.sql, c.binds);
        QStringList out;
        while (db().next(q))
            out << q.value("tipo").toString() + "/" + q.value("numero").toString();
        return out;
    }
    SelecaoDiario junho() const
    {
        // The dates are written day first, as the selection takes them, while the rows store them
        // year first. Partner and type filters keep their defaults, which select all of both.
        SelecaoDiario s;
        s.dataIni = "01-06-2009";
        s.dataFim = "30-06-2009";
        // Every box exists from the start, blank, so that a case can set one by its index, up to
        // tipos[6], without growing the list.
        s.tipos = QStringList(CaixasTipo, QString());
        return s;
    }
};

TEST_F(DiariosParceirosTest, TheSelectionKeepsTheDocumentsOfItsRangeCodeAndTypes)
{
    for (const char* t : {"movcli", "movfor"}) {
        // Numbers follow the order of insertion, not the expected one: on 2009-06-01 "FT/3" comes
        // before "RC/2" because type sorts before number. Documents 1 and 6 lie one day outside
        // each end of June.
        documento(t, "00000001", "2009-05-31", "FT", "1");
        documento(t, "00000001", "2009-06-01", "RC", "2");
        documento(t, "00000002", "2009-06-01", "FT", "3");
        documento(t, "00000001", "2009-06-15", "NC", "4");
        documento(t, "00000002", "2009-06-30", "FT", "5");
        documento(t, "00000001", "2009-07-01", "FT", "6");
    }
    struct Caso {
        const char* nome;
        std::function<void(SelecaoDiario&)> muda;
        QStringList esperado;
    };
    const QList<Caso> casos = {
        {"everything of the range, by date, type, number", [](SelecaoDiario&) {},
         {"FT/3", "RC/2", "NC/4", "FT/5"}},
        {"one partner, the code trimmed",
         [](SelecaoDiario& s) {
             s.todos = false;
             s.codigo = " 00000001 ";
         },
         {"RC/2", "NC/4"}},
        {"all partners checked: the code ignored", [](SelecaoDiario& s) { s.codigo = "00000009"; },
         {"FT/3", "RC/2", "NC/4", "FT/5"}},
        {"an empty code asks for an empty code",
         [](SelecaoDiario& s) { s.todos = false; },
         {}},
        {"types in boxes 1 and 6 only",
         [](SelecaoDiario& s) {
             // The used boxes have blank ones before and between them and spaces around their
             // text, so neither a gap nor padding may lose a type.
             s.todosTipos = false;
             s.tipos[1] = "NC ";
             s.tipos[6] = " RC";
         },
         {"RC/2", "NC/4"}},
        {"all types checked: the boxes ignored", [](SelecaoDiario& s) { s.tipos[0] = "NC"; },
         {"FT/3", "RC/2", "NC/4", "FT/5"}},
        {"a quote in a box selects nothing and breaks nothing",
         [](SelecaoDiario& s) {
             s.todosTipos = false;
             s.tipos[0] = "F'T";
         },
         {}},
        {"a start after the end", [](SelecaoDiario& s) { s.dataIni = "01-07-2009"; }, {}},
        {"a blank start date", [](SelecaoDiario& s) { s.dataIni.clear(); }, {}},
        {"a blank end date", [](SelecaoDiario& s) { s.dataFim.clear(); }, {}},
    };
    for (Parceiro p : {Parceiro::Cliente, Parceiro::Fornecedor})
        for (const Caso& c : casos) {
            // Each case starts from a fresh June selection, so no change carries over into the
            // next one.
            SelecaoDiario s = junho();
            c.muda(s);
            EXPECT_EQ(documentos(p, s), c.esperado) << c.nome;
        }
}

TEST_F(DiariosParceirosTest, TypesAskedForWithEveryBoxBlankGiveNoQuery)
{
    SelecaoDiario s = junho();
    s.todosTipos = false;
    // A box of spaces counts as blank. documentos() is not used here, since it expects a query to
    // exist.
    s.tipos[3] = "   ";
    EXPECT_TRUE(consultaDiario(Parceiro::Cliente, s).semTipos);
}

TEST_F(DiariosParceirosTest, OnlyTheCustomerJournalRefusesVB)
{
    const QStringList tipos = {"FT", "", " VB ", "", "VB", "", ""};
    // The result is the index of the first box whose trimmed text is "VB", here box 2 although box
    // 4 holds it too, and -1 when no box is refused.
    EXPECT_EQ(caixaVB(Parceiro::Cliente, tipos), 2);
    EXPECT_EQ(caixaVB(Parceiro::Cliente, {"FT", "vb"}), -1);  // the box turns it to capitals first
    EXPECT_EQ(caixaVB(Parceiro::Fornecedor, tipos), -1);
}

TEST_F(DiariosParceirosTest, CustomerAmountsAreRoundedBeforeTheSumSupplierAmountsAfter)
{
    const Currency meio = Currency::fromRaw(50);  // 0.005
    SomasDiario cliente(Parceiro::Cliente), fornecedor(Parceiro::Fornecedor);
    for (int i = 0; i < 2; ++i) {
        // For a customer each 0.005 becomes 0.01 before it is added, so two lines give 0.02. For a
        // supplier the line keeps its 0.005 and the two add up to 0.01.
        EXPECT_EQ(cliente.acumula({{}, {}, meio, {}}).iva, Currency::fromRaw(100));
        EXPECT_EQ(fornecedor.acumula({{}, {}, meio, {}}).iva, meio);
    }
    EXPECT_EQ(cliente.somas().iva, Currency::fromRaw(200));
    EXPECT_EQ(fornecedor.somas().iva, Currency::fromRaw(100));
}

TEST_F(DiariosParceirosTest, TheJournalsRangeIsServedByTheDateIndex)
{
    for (Parceiro p : {Parceiro::Cliente, Parceiro::Fornecedor}) {
        const ConsultaDiario c = consultaDiario(p, junho());
        // The plan is taken for the same text and binds that the journal would run. The index must
        // be among those used, and a failure prints the ones found.
        const QStringList indices = Sql::indicesDoPlano(db(), c.sql, c.binds);
        EXPECT_TRUE(indices.contains(p == Parceiro::Cliente ? "movcli_d_t_n" : "movfor_d_t_n"))
            << indices.join(' ').toStdString();
    }
}

}
