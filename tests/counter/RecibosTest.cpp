// The counter's account work without windows: a customer's documents with
// the running balance, receipts numbered inside their store, customers
// created under the next free code.
#include "common/TrataErro.h"
#include "counter/Recibos.h"
#include "platform/Relogio.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

namespace {

// A text that does not parse is reported with the text itself. The check has to be an EXPECT,
// because an ASSERT cannot be used in a function that returns a value.
Currency cur(const char* t)
{
    Currency c;
    EXPECT_TRUE(Currency::parse(QString::fromLatin1(t), &c)) << t;
    return c;
}

// Fixes the clock, which the tests read back in the receipt's time stamp and in the new customer's
// remark, and stores one type that can be a receipt (RB, C+) and one that cannot (CM, C-).
class RecibosTest : public DbTest {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2026, 7, 1), QTime(9, 30, 15)));
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli) values "
                  "('RB', 'Recibo', 'CL', 'C+'), ('CM', 'Credito menos', 'CL', 'C-')");
    }
    // The set time would otherwise stay in force for the tests that follow.
    void TearDown() override { Relogio::define({}); }
    // Inside the fixture this hides the free db() function; CenaRecibo, which stands outside it,
    // uses the free one.
    Db& db() { return tmp.db(); }
};

// The balance is the one before plus the debit less the credit. A minus effect puts a negative
// amount in its column, so the C- of 20 raises 250 to 270. S+ writes 40 on both sides and changes
// nothing, D- lowers the balance to 255, NA fills neither column, and the C+ of 1000 ends at -745.
TEST_F(RecibosTest, TheDocumentListRunsTheBalanceByTheEffectOfEachDocument)
{
    EXPECT_TRUE(MostraDocsCliente("00000042").isEmpty());
    // stored out of date order; two of one date keep the order they were stored in
    db().exec("insert into movcli (Cliente, Data, Tipo, Numero, Afecta, TotalDoc) values "
              "('00000042', '2026-03-01', 'DM', '0000000004', 'D-', 15), "
              "('00000042', '2026-01-10', 'FT', '0000000001', 'D+', 250), "
              "('00000042', '2026-02-01', 'NC', '0000000002', 'C-', 20), "
              "('00000042', '2026-02-01', 'VD', '0000000003', 'S+', 40), "
              "('00000042', '2026-04-01', 'XX', '0000000005', 'NA', 9), "
              "('00000042', '2026-05-01', 'RB', '0000000006', 'C+', 1000), "
              "('00000099', '2026-01-01', 'FT', '0000000009', 'D+', 77)");
    const QList<LinhaDocCliente> l = MostraDocsCliente("00000042");
    // The loop below reads six entries by index, so a wrong count must stop the test here. The
    // seventh document belongs to another customer.
    ASSERT_EQ(l.size(), 6);
    struct Esperado {
        const char* numero;
        // An empty column is told apart from one holding zero.
        std::optional<Currency> debito, credito;
        Currency saldo;
    };
    const Esperado esperado[] = {
        {"0000000001", cur("250"), std::nullopt, cur("250")},
        {"0000000002", std::nullopt, cur("-20"), cur("270")},
        {"0000000003", cur("40"), cur("40"), cur("270")},
        {"0000000004", cur("-15"), std::nullopt, cur("255")},
        {"0000000005", std::nullopt, std::nullopt, cur("255")},
        {"0000000006", std::nullopt, cur("1000"), cur("-745")},
    };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(l[i].numero, esperado[i].numero);
        EXPECT_EQ(l[i].debito, esperado[i].debito);
        EXPECT_EQ(l[i].credito, esperado[i].credito);
        EXPECT_EQ(l[i].saldo, esperado[i].saldo);
    }
    EXPECT_EQ(l[0].data, "10-01-2026");
    EXPECT_EQ(l[0].tipo, "FT");
}

// The proposed number is the highest stored for the type plus one, padded to ten digits: 41 gives
// 0000000042. A type that exists with another effect is told apart from one that does not exist at
// all.
TEST_F(RecibosTest, OnlyACreditPlusTypeIsAReceiptType)
{
    db().exec("insert into movcli (Tipo, Numero) values ('RB', '0000000041')");
    const TipoRecibo rb = verificaTipoRecibo("RB");
    EXPECT_EQ(rb.estado, TipoRecibo::Estado::Bom);
    EXPECT_EQ(rb.descricao, "Recibo");
    EXPECT_EQ(rb.numero, "0000000042");
    EXPECT_EQ(rb.afecta, "C+");
    EXPECT_EQ(verificaTipoRecibo("CM").estado, TipoRecibo::Estado::NaoRecibo);
    EXPECT_EQ(verificaTipoRecibo("ZZ").estado, TipoRecibo::Estado::Inexistente);
}

// The number shown beforehand is only a preview and reserves nothing. GravaRecibo works it out
// again when it stores, so after the other station has taken 1 this receipt gets 2 and the next
// one 3. Keeping the previewed number would give two receipts the same one.
TEST_F(RecibosTest, AReceiptTakesItsNumberInsideItsStore)
{
    Recibo r{"00000042", QDate(2026, 6, 30), "RB", "Factura 7", cur("-5"), "C+"};
    const QString preview = verificaTipoRecibo("RB").numero;
    EXPECT_EQ(preview, "0000000001");
    // another station stores a receipt after the preview
    {
        auto outra = tmp.outraEstacao();
        outra->exec("insert into movcli (Tipo, Numero) values ('RB', '0000000001')");
    }
    EXPECT_EQ(GravaRecibo(r, "ANA"), "0000000002");
    EXPECT_EQ(GravaRecibo(r, "ANA"), "0000000003");
    QSqlQuery q = db().exec("select Cliente, Data, Obs, Valor, TotalDoc, Afecta, utilizador, datahora, Saldo, "
                            "DataVenc, CondPag, descontov from movcli where Numero = '0000000002'");
    ASSERT_TRUE(db().next(q));
    EXPECT_EQ(q.value(0).toString(), "00000042");
    EXPECT_EQ(q.value(1).toString(), "2026-06-30");
    EXPECT_EQ(q.value(2).toString(), "Factura 7");
    EXPECT_EQ(Currency::fromDb(q.value(3)), cur("-5"));
    EXPECT_EQ(Currency::fromDb(q.value(4)), cur("-5"));
    EXPECT_EQ(q.value(5).toString(), "C+");
    EXPECT_EQ(q.value(6).toString(), "ANA");
    // The time stamp comes from the clock, while Data keeps the date given on the receipt, here
    // the day before.
    EXPECT_EQ(q.value(7).toString(), "2026-07-01 09:30:15");
    // Saldo, DataVenc, CondPag and descontov are not filled in for a receipt and must stay NULL,
    // not zero or empty.
    for (int i = 8; i <= 11; ++i)
        EXPECT_TRUE(q.value(i).isNull()) << i;
}

// The starting state for the failure test: receipt 7 is stored, so a receipt that goes through
// becomes 8. The snapshot of movcli is what gets compared before and after a failure.
struct CenaRecibo {
    QString numero;
    CenaRecibo()
    {
        db().exec("insert into movcli (Tipo, Numero) values ('RB', '0000000007')");
    }
    QStringList dados() const { return fotografia({"movcli"}); }
};

TEST(RecibosFalha, AFailureAtAnyStatementStoresNoReceipt)
{
    EmCadaPasso<CenaRecibo>(
        [] { return std::make_unique<CenaRecibo>(); },
        [](CenaRecibo& c) {
            // The number is assigned only if GravaRecibo returns, so an error thrown on the way
            // leaves it empty, as the failure check expects.
            tenta([&] { c.numero = GravaRecibo({"00000042", QDate(2026, 6, 30), "RB", "", cur("10"), "C+"}, "ANA"); });
        },
        [](CenaRecibo& c, MsgRecorder& rec) {
            EXPECT_EQ(c.numero, "0000000008");
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaRecibo& c, const Passo& p) {
            // Equal snapshots show that the failed attempt left no row behind and did not alter
            // receipt 7.
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_EQ(c.numero, "");
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        10);
}

// The next code follows the highest one and does not fill gaps: with 7 and 731 stored it is 732,
// not 8. As with receipts, the code is worked out again on storing, so after another station takes
// 732 the customer gets 733.
TEST_F(RecibosTest, AQuickCustomerGetsTheNextFreeCodeTakenInsideItsStore)
{
    EXPECT_EQ(ProximoCodigoCliente(), "00000001");
    db().exec("insert into clientes (CODIGO, NOME) values ('00000731', 'A'), ('00000007', 'B')");
    EXPECT_EQ(ProximoCodigoCliente(), "00000732");
    {
        auto outra = tmp.outraEstacao();
        outra->exec("insert into clientes (CODIGO, NOME) values ('00000732', 'C')");
    }
    FichaRapida f{"Exmº Senhor", "Rui", "Rua A", "Porto", "22", "4000", "", "123", "", "", "A"};
    // The text before the login takes 36 characters, so 40 more are sure to pass the 60 the remark
    // holds, and the cut falls inside the login.
    const QString login = QString(40, 'L');
    EXPECT_EQ(GravaFichaRapida(f, login), "00000733");
    QSqlQuery q = db().exec("select NOME, TipoCli, Desconto, Cond_Pagam, Arredondamento, OBS1, FAMILIA, SITUACAO, "
                            "DEFERENCIA, TELEFONE_1, CODPOST from clientes where CODIGO = '00000733'");
    ASSERT_TRUE(db().next(q));
    EXPECT_EQ(q.value(0).toString(), "Rui");
    EXPECT_EQ(q.value(1).toString(), "A");
    EXPECT_EQ(q.value(2).toDouble(), 0);
    EXPECT_EQ(q.value(3).toInt(), 0);
    EXPECT_EQ(q.value(4).toString(), "0");
    // a long login is cut with the remark to the field's width
    const QString obs = "Cliente Criado Pelo Front Office (U:" + login + " ) 01-07-2026 09:30:15";
    EXPECT_EQ(q.value(5).toString(), obs.left(60));
    // The family and situation left empty on the form are stored as NULL, not as empty text.
    EXPECT_TRUE(q.value(6).isNull());
    EXPECT_TRUE(q.value(7).isNull());
    EXPECT_EQ(q.value(8).toString(), "Exmº Senhor");
    EXPECT_EQ(q.value(9).toString(), "22");
    EXPECT_EQ(q.value(10).toString(), "4000");

    f.familia = "F1";
    f.situacao = "A";
    EXPECT_EQ(GravaFichaRapida(f, "ANA"), "00000734");
    // With a login of three letters the remark is 61 characters long, so only the last digit of
    // the seconds is lost.
    EXPECT_EQ(db().scalar("select OBS1 from clientes where CODIGO = '00000734'").toString(),
              "Cliente Criado Pelo Front Office (U:ANA ) 01-07-2026 09:30:1");
    // Joining with a NULL would give NULL, so this also shows that both fields were stored.
    EXPECT_EQ(db().scalar("select FAMILIA || SITUACAO from clientes where CODIGO = '00000734'").toString(), "F1A");
}

}
