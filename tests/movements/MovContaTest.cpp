// The direct account entry without its window: the totals, the effect of a
// stored row, the checks of a type and a VAT code in each window, and the
// store of a document with its number and History row, all or nothing.
#include "common/Codigos.h"
#include "movements/Efeitos.h"
#include "movements/MovConta.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "Movimentos.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Movimentos;

namespace {

}

// The discount is taken from the value, VAT from what remains, and the total is the remainder plus
// VAT: 250 less 4 % (10) is 240, 6 % of that is 14.4, total 254.4. For 0.125 at 25 % the discount
// 0.03125 lies halfway and goes to the even 0.0312. A discount above 100 % is not capped: 120 % of
// 50 leaves -10, so VAT is -1 and the total -11.
TEST(CalculaTotalDoc, DiscountAndVatKeepFourPlacesHalvesToEven)
{
    const struct {
        const char *valor, *descT, *ivat, *descV, *ivav, *total;
    } casos[] = {
        {"250", "4", "6", "10", "14.4", "254.4"},
        {"0.125", "25", "0", "0.0312", "0", "0.0938"},
        {"50", "120", "10", "60", "-1", "-11"},
        {"100", "10", "23", "10", "20.7", "110.7"},
        {"10.01", "5", "0", "0.5005", "0", "9.5095"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        const TotaisDoc t = CalculaTotalDoc(cur(c.valor), cur(c.descT), cur(c.ivat));
        EXPECT_EQ(t.descV, cur(c.descV));
        EXPECT_EQ(t.ivav, cur(c.ivav));
        EXPECT_EQ(t.total, cur(c.total));
    }
}

// The first letter picks the side (D debit, C credit, S both) and the second the sign of the
// amount. A code must match exactly: small letters, a missing sign, another sign or a stock code
// such as E+ give zero on both sides, with no error.
TEST(EfeitoConta, TheCodeSaysTheSideAndTheSign)
{
    const Currency t = cur("12.5");
    const struct {
        const char* afecta;
        const char *debito, *credito;
    } casos[] = {
        {"D+", "12.5", "0"}, {"D-", "-12.5", "0"}, {"C+", "0", "12.5"}, {"C-", "0", "-12.5"},
        {"S+", "12.5", "12.5"}, {"S-", "-12.5", "-12.5"}, {"NA", "0", "0"}, {"", "0", "0"},
        {"E+", "0", "0"}, {"D", "0", "0"}, {"d+", "0", "0"}, {"D*", "0", "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.afecta);
        EXPECT_EQ(EfeitoConta(QString::fromLatin1(c.afecta), t), (DebitoCredito{cur(c.debito), cur(c.credito)}));
    }
}

TEST(RecusaTipo, EachWindowTakesItsModuleWithNoOtherEffect)
{
    // The last three values are the effects on customer, supplier and stock, in that order. A
    // window accepts a type when the module is its own and the effects outside its own column are
    // NA.
    const TipoMovimento cl{"FT", "FACTURA", "CL", "D+", "NA", "NA"};
    const TipoMovimento fo{"FF", "FACT FORN", "FO", "NA", "C+", "NA"};
    const TipoMovimento clStock{"VD", "VENDA", "CL", "D+", "NA", "S+"};
    const TipoMovimento foCliente{"XX", "", "FO", "D+", "C+", "NA"};
    const TipoMovimento todosNA{"NN", "", "CL", "NA", "NA", "NA"};
    const QString modulo = QStringLiteral("Este Tipo de Movimento Não Pertence a este Módulo");
    const QString multipla = QStringLiteral("Atenção! Este Tipo é de Afectação Multipla. Impossivel Lançar.\n");
    EXPECT_EQ(RecusaTipo(contaClientes(), std::nullopt), "Tipo de Movimento Inexistente!");
    EXPECT_EQ(RecusaTipo(contaClientes(), cl), "");
    // A type with no effect at all is accepted too; the check looks for foreign effects and does
    // not demand an own one.
    EXPECT_EQ(RecusaTipo(contaClientes(), todosNA), "");
    // This type fails on the module and also has a supplier effect. The module text comes back, so
    // that check goes first.
    EXPECT_EQ(RecusaTipo(contaClientes(), fo), modulo);
    EXPECT_EQ(RecusaTipo(contaClientes(), clStock),
              multipla + "Só pode lançar Tipos de Movimento com afectação em Clientes");
    EXPECT_EQ(RecusaTipo(contaFornecedores(), fo), "");
    EXPECT_EQ(RecusaTipo(contaFornecedores(), cl), modulo);
    EXPECT_EQ(RecusaTipo(contaFornecedores(), foCliente),
              multipla + "Só pode lançar Tipos de Movimento com afectação em Fornecedores");
    // The effect comes from the column of the window: customers read the first effect, suppliers
    // the second.
    EXPECT_EQ(EfeitoDoTipo(contaClientes(), cl), "D+");
    EXPECT_EQ(EfeitoDoTipo(contaFornecedores(), fo), "C+");
}

TEST(RecusaIva, SalesCodesForCustomersPurchaseCodesForSuppliers)
{
    const CodigoIva v{"V1", "VENDA", QStringLiteral("V"), cur("23")};
    const CodigoIva c{"C1", "COMPRA", QStringLiteral("C"), cur("23")};
    // A code whose kind is null is refused for customers, as a purchase code is. The stock entry's
    // RecusaIvaCompra lets such a code pass, so the two checks cannot be merged as they stand.
    const CodigoIva nulo{"X1", "SEM TIPO", QVariant(), cur("0")};
    EXPECT_EQ(RecusaIva(contaClientes(), std::nullopt), "Codigo de Iva Inexistente!");
    EXPECT_EQ(RecusaIva(contaClientes(), v), "");
    EXPECT_EQ(RecusaIva(contaClientes(), c), "Este Tipo de Iva não é de Vendas. Impossivel Lançar com este Código");
    EXPECT_EQ(RecusaIva(contaClientes(), nulo), "Este Tipo de Iva não é de Vendas. Impossivel Lançar com este Código");
    EXPECT_EQ(RecusaIva(contaFornecedores(), c), "");
    EXPECT_EQ(RecusaIva(contaFornecedores(), v),
              "Este Tipo de Iva não é de Compras. Impossivel Lançar com este Código");
}

namespace {

// Fixture for storing account documents under a fixed clock and user, so that the History row can
// be compared to the second.
class GravaConta : public DbTest {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2026, 3, 15), QTime(10, 20, 30)));
        sessao().CodUtilizador = QStringLiteral("07");
        sessao().UtilizadorMov = QStringLiteral("RITA");
    }
    // Clock and session are shared by the whole process; left set, they would carry over into the
    // tests that run next.
    void TearDown() override
    {
        Relogio::define({});
        sessao().CodUtilizador.clear();
        sessao().UtilizadorMov.clear();
    }
    // Gives the amounts and rates but no totals. The stored rows below still hold discount 10, VAT
    // 14.4 and total 254.4, so the store works them out itself. Tests change single fields of the
    // copy they get.
    static DocumentoConta documento(const QString& numero)
    {
        DocumentoConta d;
        d.parceiro = QStringLiteral("00000031");
        d.tipo = QStringLiteral("CR");
        d.numero = numero;
        d.data = QDate(2026, 2, 28);
        d.valor = cur("250");
        d.descT = cur("4");
        d.ivac = QStringLiteral("06");
        d.ivat = cur("6");
        d.obs = QStringLiteral("NOTA");
        d.dataVenc = QDate(2026, 3, 30);
        d.afecta = QStringLiteral("C+");
        d.condPag = 30;
        return d;
    }
    // The first row as "field=value|...", the names in small letters as the
    // server gives them whatever the statement's spelling.
    static QString linha(const QString& sql)
    {
        // A null prints as <null> and an empty value as nothing after the equals sign, so the two
        // can be told apart in the expected texts. With no row the result is <nenhuma>, which
        // fails the comparison instead of reading from an invalid record.
        QSqlQuery q = db().exec(sql);
        if (!q.next())
            return QStringLiteral("<nenhuma>");
        QStringList campos;
        for (int i = 0; i < q.record().count(); ++i)
            campos << q.record().fieldName(i).toLower() + QLatin1Char('=')
                          + (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        return campos.join(QLatin1Char('|'));
    }
};

}

TEST_F(GravaConta, ACustomerDocumentIsStoredFieldByFieldWithItsHistoryRow)
{
    // The number equals the proposal, so it is taken again inside the store; on an empty table
    // that gives 1, padded to ten digits.
    EXPECT_EQ(GravaDocumentoConta(contaClientes(), documento("0000000001"), "0000000001"), "0000000001");
    // The open balance starts at the full total, 254.4. TotalDocPmc, datahora and nomecli stay
    // null in the account row; the time of the entry goes to History alone.
    EXPECT_EQ(linha("select Cliente, Data, Tipo, Numero, Obs, Valor, descontov, descontot, totaliva, TotalDoc, "
                    "TotalDocPmc, Saldo, Afecta, DataVenc, CondPag, utilizador, datahora, nomecli from movcli"),
              "cliente=00000031|data=2026-02-28|tipo=CR|numero=0000000001|obs=NOTA|valor=250|descontov=10|"
              "descontot=4|totaliva=14.4|totaldoc=254.4|totaldocpmc=<null>|saldo=254.4|afecta=C+|"
              "datavenc=2026-03-30|condpag=30|utilizador=07|datahora=<null>|nomecli=<null>");
    EXPECT_EQ(linha("select utilizador, Nome, datahora, observa, Accao from History"),
              "utilizador=07|nome=RITA|datahora=2026-03-15 10:20:30|observa=Lançamento CR  0000000001|"
              "accao=Criação");
}

TEST_F(GravaConta, ASupplierDocumentAlsoFillsTheFirstVatSlot)
{
    DocumentoConta d = documento("0000000004");
    d.parceiro = QStringLiteral("00000009");
    d.ivac = QStringLiteral("C6");
    d.afecta = QStringLiteral("D+");
    // An invalid date is stored as an empty value and not as null, which is why the expected text
    // reads "datavenc=|".
    d.dataVenc = QDate();
    // With an empty proposal the number counts as typed: 0000000004 is kept although the table is
    // empty and the next free number would be 1.
    GravaDocumentoConta(contaFornecedores(), d, {});
    // The first VAT slot takes the code, the rate, the base after discount (250 - 10 = 240) and
    // the VAT of 14.4. The fields read from the second slot stay null.
    EXPECT_EQ(linha("select Fornecedor, Data, Tipo, Numero, Obs, Valor, descontov, descontot, totaliva, TotalDoc, "
                    "Saldo, Afecta, DataVenc, CondPag, utilizador, ivatab1, ivatax1, IvaInc1, IvaVal1, IvaInc2, "
                    "IvaVal2 from movfor"),
              "fornecedor=00000009|data=2026-02-28|tipo=CR|numero=0000000004|obs=NOTA|valor=250|descontov=10|"
              "descontot=4|totaliva=14.4|totaldoc=254.4|saldo=254.4|afecta=D+|datavenc=|condpag=30|"
              "utilizador=07|ivatab1=C6|ivatax1=6|ivainc1=240|ivaval1=14.4|ivainc2=<null>|ivaval2=<null>");
    EXPECT_EQ(historicoEscrito(), QStringList{"Lançamento CR  0000000004/Criação"});
}

TEST_F(GravaConta, TheProposalIsTakenAgainInsideTheStoreATypedNumberIsKept)
{
    db().exec("insert into movcli (Tipo, Numero) values ('CR', '0000000099'), ('FT', '0000000700')");
    // The next number is the highest of that type plus one, 99 + 1, and comes without leading
    // zeros; the store pads it.
    EXPECT_EQ(ProximoNumero("CR", "movcli"), "100");
    // another station stores the number shown here first
    tmp.outraEstacao()->exec("insert into movcli (Tipo, Numero) values ('CR', '0000000100')");
    // The last argument is the proposal the window showed. As the document still carries it, the
    // store asks for the next number again and gets 101, since 100 is now taken; the caller must
    // use the returned number and not the one it sent.
    EXPECT_EQ(GravaDocumentoConta(contaClientes(), documento("0000000100"), "0000000100"), "0000000101");
    EXPECT_EQ(historicoEscrito(), QStringList{"Lançamento CR  0000000101/Criação"});
    // typed over the proposal: stored as typed
    EXPECT_EQ(GravaDocumentoConta(contaClientes(), documento("0000000555"), "0000000102"), "0000000555");
    // each table numbers each type on its own
    EXPECT_EQ(ProximoNumero("CR", "movcli"), "556");
    EXPECT_EQ(ProximoNumero("CR", "movfor"), "1");
    EXPECT_EQ(ProximoNumero("FT", "movcli"), "701");

    // a typed number in use is refused by the index, and nothing is stored
    const QStringList antes = fotografia({"movcli", "History"});
    try {
        // The number differs from the proposal 0000000556, so it is not replaced by a free one and
        // collides with the stored 555.
        GravaDocumentoConta(contaClientes(), documento("0000000555"), "0000000556");
        ADD_FAILURE() << "stored twice";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ChaveDuplicada);
    }
    EXPECT_EQ(fotografia({"movcli", "History"}), antes);
    // The failed store must also have closed its transaction; one left open would take in whatever
    // is written next.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST(GravaContaFalha, AFailureAtEachStatementLeavesNothingAndAgainStoresAll)
{
    // The History row holds the time of the entry, so a fixed clock keeps repeated runs
    // comparable.
    Relogio::define(QDateTime(QDate(2026, 1, 2), QTime(9, 0)));
    // Both windows go through the same steps; the descriptor supplies the table, and the loop
    // holds pointers so that the descriptors themselves are used and not copies.
    for (const DescricaoConta* d : {&contaClientes(), &contaFornecedores()}) {
        const QStringList tabelas{d->tabela, QStringLiteral("History")};
        auto grava = [d] {
            DocumentoConta doc;
            doc.parceiro = QStringLiteral("00000001");
            doc.tipo = QStringLiteral("CR");
            doc.numero = QStringLiteral("0000000001");
            doc.data = QDate(2026, 1, 2);
            doc.valor = Currency::fromInt(10);
            // Passing the document's own number as the proposal makes the store take the number
            // itself, which brings that step into the failure run as well.
            GravaDocumentoConta(*d, doc, doc.numero);
        };
        SCOPED_TRACE(d->tabela.toStdString());
        FalhaEmCadaPasso(tabelas, [] {}, grava, 3);
    }
    // There is no fixture here, so the clock is released by hand.
    Relogio::define({});
}
