// The open documents by age without windows: the settled test of each ledger,
// the allocation of a partner's credit along its documents, and the two reads
// of a run on a temporary database.
#include "platform/Db.h"
#include "reports/partners/AntiguidadeSaldos.h"
#include "support/Fixtures.h"

using namespace RelParceiros;

namespace {

Currency cAntiguidade(double v) { return Currency::fromDouble(v); }

// What is left open of one document against a credit: settled or the amount.
QString aberto(Parceiro p, double total, double credito)
{
    AtribuicaoCredito a(p, "2025-03-31");
    a.parceiro(cAntiguidade(credito));
    const auto d = a.examina("2025-01-01", cAntiguidade(total));
    if (d.estado == AtribuicaoCredito::Estado::Liquidado)
        return "liquidado";
    return d.aberto.toString(2);
}

TEST(AntiguidadeSaldos, SettledRuleOfEachLedger)
{
    struct Caso {
        Parceiro p;
        double total, credito;
        const char* esperado;
    };
    const Parceiro F = Parceiro::Fornecedor, C = Parceiro::Cliente;
    const Caso casos[] = {
        {F, 75.35, 75.00, "liquidado"},       // two decimals: the whole part settles it
        {F, 75.3, 75.20, "0.10"},             // one decimal: the next whole number
        {F, 0.45, 0, "0.45"},                 // no payment settles nothing below the total
        {F, 0, 0, "liquidado"},
        {F, 40, 39.99, "0.01"},               // a whole total needs the whole total
        {F, 98765.43, 98765.00, "liquidado"}, // past what a small integer holds
        {F, 100.5, 100.40, "0.10"},
        {F, 0.25, 0.01, "liquidado"},         // some credit left: the tolerance applies
        {C, 75.35, 75.00, "0.35"},
        {C, 100, 100, "liquidado"},
        {C, 100, -5, "100.00"},               // a negative credit covers nothing
    };
    for (const Caso& k : casos)
        EXPECT_EQ(aberto(k.p, k.total, k.credito), k.esperado) << k.total << " " << k.credito;
}

TEST(AntiguidadeSaldos, ToleranceOfASupplierTotal)
{
    EXPECT_EQ(toleranciaFornecedor(cAntiguidade(40)), cAntiguidade(40));
    EXPECT_EQ(toleranciaFornecedor(cAntiguidade(75.3)), cAntiguidade(76));
    EXPECT_EQ(toleranciaFornecedor(cAntiguidade(75.35)), cAntiguidade(75));
    EXPECT_EQ(toleranciaFornecedor(cAntiguidade(75.3501)), cAntiguidade(75));
    EXPECT_EQ(toleranciaFornecedor(cAntiguidade(123456789.5)), cAntiguidade(123456790));
}

TEST(AntiguidadeSaldos, CreditRunsAlongTheDueDocumentsOnly)
{
    AtribuicaoCredito a(Parceiro::Fornecedor, "2025-03-31");
    a.parceiro(cAntiguidade(100));
    using E = AtribuicaoCredito::Estado;
    // not yet due: no credit taken
    EXPECT_EQ(a.examina("2025-04-01", cAntiguidade(30)).estado, E::PorVencer);
    EXPECT_EQ(a.credito(), cAntiguidade(100));
    // settled by the tolerance: the exact total comes off, the credit goes below 0
    EXPECT_EQ(a.examina("2025-03-31", cAntiguidade(100.25)).estado, E::Liquidado);
    EXPECT_EQ(a.credito(), cAntiguidade(-0.25));
    // the next is listed whole, a due date left empty counts as due
    auto d = a.examina("", cAntiguidade(20));
    EXPECT_EQ(d.estado, E::Aberto);
    EXPECT_EQ(d.aberto, cAntiguidade(20));
    EXPECT_EQ(a.totalAberto(), cAntiguidade(20));
    // a partly covered document leaves the rest open and the credit at 0
    a.parceiro(cAntiguidade(70));
    EXPECT_EQ(a.totalAberto(), Currency());
    d = a.examina("2025-02-14", cAntiguidade(80.40));
    EXPECT_EQ(d.aberto, cAntiguidade(10.40));
    EXPECT_EQ(a.credito(), Currency());
    EXPECT_EQ(a.examina("2025-03-12", cAntiguidade(60)).aberto, cAntiguidade(60));
    EXPECT_EQ(a.totalAberto(), cAntiguidade(70.40));
}

TEST(AntiguidadeSaldos, DaysFromTheDueDate)
{
    EXPECT_EQ(diasVencido("2025-02-14", "2025-03-31"), "45");
    EXPECT_EQ(diasVencido("2025-03-31", "2025-03-31"), "0");
    EXPECT_EQ(diasVencido("", "2025-03-31"), "");
}

class AntiguidadeDbTest : public DbTest {
protected:
    static void doc(const QString& tabela, const QString& parceiro, const QString& data, const QString& tipo,
                    const QString& numero, const QString& afecta, const QVariant& total)
    {
        const QString campo = tabela == "movcli" ? "cliente" : "fornecedor";
        db().exec(QStringLiteral("insert into %1 (%2, data, datavenc, tipo, numero, afecta, totaldoc) "
                                 "values (?, ?, ?, ?, ?, ?, ?)")
                      .arg(tabela, campo),
                  {parceiro, data, data, tipo, numero, afecta, total});
    }
};

TEST_F(AntiguidadeDbTest, CreditsOfEachPartnerAndTheDocumentsInTheirOrder)
{
    db().exec("insert into fornecedor (codigo, nome) values ('00000001', 'UM'), ('00000002', 'DOIS')");
    doc("movfor", "00000001", "2025-01-10", "PG", "1", "D+", 10);
    doc("movfor", "00000001", "2025-09-10", "PG", "2", "D+", 5.5);   // later than any reference: still credit
    doc("movfor", "00000001", "2025-01-10", "NC", "3", "D-", 99);    // other effects take no part
    doc("movfor", "00000002", "2025-01-10", "PG", "4", "D+", QVariant());  // no amount counts 0
    doc("movfor", "00000002", "2025-02-01", "FT", "9", "C+", 1);
    doc("movfor", "00000002", "2025-01-05", "FT", "8", "C+", 1);
    doc("movfor", "00000002", "2025-01-05", "FA", "7", "C+", 1);
    doc("movfor", "00000001", "2025-03-01", "FT", "1", "C+", 1);
    doc("movfor", "00000077", "2025-01-01", "FT", "1", "C+", 1);     // not on file: left out
    doc("movcli", "00000001", "2025-01-01", "FT", "1", "C+", 7);     // the other ledger

    SelecaoAntiguidade todos;
    const auto creditos = creditosParceiros(Parceiro::Fornecedor, todos);
    EXPECT_EQ(creditos.value("00000001"), cAntiguidade(15.5));
    EXPECT_EQ(creditos.value("00000002"), Currency());
    EXPECT_EQ(creditos.size(), 2);

    auto documentos = [](const SelecaoAntiguidade& s) {
        const Consulta q = consultaDocumentos(Parceiro::Fornecedor, s);
        QSqlQuery r = db().exec(q.sql, q.binds);
        QStringList out;
        while (db().next(r))
            out << r.value("parceiro").toString() + " " + r.value("tipo").toString() + r.value("numero").toString() +
                       " " + r.value("nome").toString();
        return out;
    };
    EXPECT_EQ(documentos(todos),
              (QStringList{"00000001 FT1 UM", "00000002 FA7 DOIS", "00000002 FT8 DOIS", "00000002 FT9 DOIS"}));
    // one partner, the code bound as typed (a quote is no part of the SQL)
    SelecaoAntiguidade um{false, "00000001", "31-03-2025"};
    EXPECT_EQ(documentos(um), QStringList{"00000001 FT1 UM"});
    EXPECT_EQ(creditosParceiros(Parceiro::Fornecedor, um).keys(), QStringList{"00000001"});
    SelecaoAntiguidade aspa{false, "0' or '1'='1", ""};
    EXPECT_TRUE(documentos(aspa).isEmpty());
    EXPECT_TRUE(creditosParceiros(Parceiro::Fornecedor, aspa).isEmpty());
}

}
