// The lines of an envelope: adding product, kit and general-product lines,
// deleting them with what they carry, reading them back, recolouring the
// number; each posting all or nothing.
#include "common/TrataErro.h"
#include "envelopes/Linhas.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

using namespace Envelopes;

namespace {

double real(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toDouble(); }

// Kit 007 has three components with different quantities and costs, so a total that mixes up the
// two can be told apart; kit 008 has just one.
void loja()
{
    db().exec("update configura set envarma = 'E01'");
    db().exec("insert into produto (Codigo, NOME, Contador, pvenda1, prec_medio) values "
              "('000000000000010', 'REVELACAO', 0, 4.20, 1.75), ('000000000000021', 'ROLO', 0, 3, 1), "
              "('000000000000022', 'PILHA', 0, 2, 1.5), ('000000000000023', 'ALBUM', 0, 6, 2)");
    db().exec("insert into kit (Codigo, Descricao, Preco) values ('007', 'FERIAS', 12.5), ('008', 'BEBE', 9)");
    db().exec("insert into kitlin (kit, produto, pdescricao, quant, preco, pmc) values "
              "('007', '000000000000021', 'ROLO', 2, 3, 0.50), ('007', '000000000000022', 'PILHA', 1, 2, 1.20), "
              "('007', '000000000000023', 'ALBUM', 3, 6, 0.10), ('008', '000000000000021', 'ROLO', 1, 3, 0.50)");
}

// The number is passed on as written, which lets a test hand in leading zeros and check that
// AdicionaLinha removes them.
NovaLinha produto(const QString& numero, double quant)
{
    NovaLinha l;
    l.numero = numero;
    l.data = QDate(2027, 3, 5);
    l.produto = "000000000000010";
    l.descricao = "REVELACAO";
    l.quant = quant;
    l.punit = Currency::fromDouble(4.20);
    l.pmc = Currency::fromDouble(1.75);
    l.obs = "URGENTE";
    return l;
}

// Starts from the product line and leaves its cost of 1.75 in place, so a stored cost of 1.80 can
// only come from the kit's components.
NovaLinha kit(const QString& codigo, double quant)
{
    NovaLinha l = produto("777001", quant);
    l.produto = codigo;
    l.descricao = "FERIAS";
    l.punit = Currency::fromDouble(12.5);
    l.kit = true;
    return l;
}

NovaLinha geral(double quant)
{
    NovaLinha l = produto("777001", quant);
    l.produto = "000000000000022";
    l.descricao = "PILHA";
    l.geral = true;
    return l;
}

class LinhasTest : public DbTest {
protected:
    void SetUp() override { loja(); }
};

}

// Blanks around the number and leading zeros go, but an all-zero number keeps one digit, and text
// with a letter in it is only trimmed.
TEST(TextoNumeroEnvelope, PlainDigits)
{
    EXPECT_EQ(TextoNumeroEnvelope("000123"), "123");
    EXPECT_EQ(TextoNumeroEnvelope(" 123"), "123");
    EXPECT_EQ(TextoNumeroEnvelope("777001 "), "777001");
    EXPECT_EQ(TextoNumeroEnvelope("000"), "0");
    EXPECT_EQ(TextoNumeroEnvelope(" 12x "), "12x");
}

TEST_F(LinhasTest, AProductLineIsStoredOpenWithItsCost)
{
    // The padded number must be stored as 777001, because the reading further down looks for that
    // form.
    const qint64 r = AdicionaLinha(produto("000777001", 2.5));
    EXPECT_EQ(fotografia({"envelopes"}).size(), 1);
    QSqlQuery q = db().exec("select numero, data, produto, descpro, quant, punit, pmc, kit, kitnum, obs, processado, "
                            "origem, facturado, desconto from envelopes where record = ?",
                            {r});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "777001");
    EXPECT_EQ(q.value(1).toString(), "2027-03-05");
    EXPECT_EQ(q.value(2).toString(), "000000000000010");
    EXPECT_EQ(q.value(4).toDouble(), 2.5);
    EXPECT_EQ(q.value(5).toDouble(), 4.2);
    EXPECT_EQ(q.value(6).toDouble(), 1.75);
    EXPECT_EQ(q.value(7).toInt(), 0);
    EXPECT_EQ(q.value(8).toString(), "");
    EXPECT_EQ(q.value(9).toString(), "URGENTE");
    EXPECT_EQ(q.value(10).toString(), "N");
    EXPECT_EQ(q.value(11).toString(), "E");
    EXPECT_EQ(q.value(12).toInt(), 0);
    EXPECT_EQ(q.value(13).toDouble(), 0);
    const LinhasEnvelope l = LeLinhas("777001");
    ASSERT_EQ(l.linhas.size(), 1);
    // The total is quantity times price: 2.5 x 4.20 = 10.50.
    EXPECT_EQ(l.total, Currency::fromDouble(10.5));
    // Reading does not strip zeros as adding does, so the caller must pass the number in its
    // stored form.
    EXPECT_TRUE(LeLinhas("0777001").linhas.isEmpty());
}

TEST_F(LinhasTest, AKitLineCopiesItsComponentsAndSumsTheirCosts)
{
    const qint64 r = AdicionaLinha(kit("007", 3));
    // Component quantities are multiplied by the 3 kits sold, giving 2 x 3 = 6, 1 x 3 = 3 and 3 x
    // 3 = 9, while price and cost stay per unit. The envreco of each row points back to the kit
    // line that owns it.
    EXPECT_EQ(fotografia({"envlinkit"}),
              (QStringList{
                  QString("envlinkit:envelope=777001|produto=000000000000021|DescPro=ROLO|Quant=6|Preco=3|PMC=0.5|envreco=%1").arg(r),
                  QString("envlinkit:envelope=777001|produto=000000000000022|DescPro=PILHA|Quant=3|Preco=2|PMC=1.2|envreco=%1").arg(r),
                  QString("envlinkit:envelope=777001|produto=000000000000023|DescPro=ALBUM|Quant=9|Preco=6|PMC=0.1|envreco=%1").arg(r)}));
    // The unit costs are added without their quantities: 0.50 + 1.20 + 0.10 = 1.80. Weighting them
    // would give 1.00 + 1.20 + 0.30 = 2.50.
    EXPECT_DOUBLE_EQ(real("select pmc from envelopes where record = ?", {r}), 1.80);
    EXPECT_DOUBLE_EQ(real("select punit from envelopes where record = ?", {r}), 12.5);
    EXPECT_EQ(db().scalar("select kitnum from envelopes where record = ?", {r}).toString(), "007");
    EXPECT_EQ(db().scalar("select kit from envelopes where record = ?", {r}).toInt(), -1);
}

// A general line moves stock as soon as it is added, without waiting for the envelope to be
// closed.
TEST_F(LinhasTest, AGeneralLinePostsItsOutputAndItsDeletionTakesItBack)
{
    const qint64 r = AdicionaLinha(geral(4));
    EXPECT_EQ(db().scalar("select origem from envelopes where record = ?", {r}).toString(), "G");
    EXPECT_DOUBLE_EQ(real("select qsa from proacu where produto = '000000000000022' and armazem = 'E01'"), 4);
    EXPECT_DOUBLE_EQ(real("select Contador from produto where Codigo = '000000000000022'"), 4);
    EliminaLinha(r);
    EXPECT_DOUBLE_EQ(real("select qsa from proacu where produto = '000000000000022' and armazem = 'E01'"), 0);
    // Deleting brings the output back to 0 but leaves Contador at 4: the counter is not wound back
    // with the stock.
    EXPECT_DOUBLE_EQ(real("select Contador from produto where Codigo = '000000000000022'"), 4);
    EXPECT_TRUE(LeLinhas("777001").linhas.isEmpty());
    // a row already gone deletes nothing
    EliminaLinha(r);
}

TEST_F(LinhasTest, DeletingAKitLineTakesOnlyItsOwnComponents)
{
    const qint64 a = AdicionaLinha(kit("007", 1));
    const qint64 b = AdicionaLinha(kit("008", 2));
    EliminaLinha(a);
    // Both kit lines sit in the same envelope, so deleting by number would empty the table; the
    // one row left is the single component of kit 008.
    EXPECT_EQ(db().scalar("select count(*) from envlinkit").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from envlinkit where envreco = ?", {b}).toInt(), 1);
}

TEST_F(LinhasTest, AKitWithoutComponentsIsNotStored)
{
    db().exec("delete from kitlin where kit = '008'");
    EXPECT_FALSE(tenta([] { AdicionaLinha(kit("008", 1)); }));
    EXPECT_EQ(db().scalar("select count(*) from envelopes").toInt(), 0);
    // A depth of zero shows that the refused line left no transaction open for the next posting to
    // fall into.
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(LinhasTest, ALineWithoutADateIsNotStored)
{
    // each kind of line: a blank date stores nothing, kit components and stock included
    for (NovaLinha l : {produto("777001", 1), kit("007", 1), geral(1)}) {
        l.data = QDate();
        EXPECT_FALSE(tenta([&] { AdicionaLinha(l); })) << l.produto.toStdString();
    }
    EXPECT_EQ(db().scalar("select count(*) from envelopes").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from envlinkit").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from proacu").toInt(), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Both series hold the same number, so a change in the wrong table would show. An empty series or
// a number that the series does not hold returns false and alters nothing.
TEST_F(LinhasTest, TheNumberIsRecolouredInTheChosenSeriesOnly)
{
    db().exec("insert into seried (Numero, sit, cor) values (777001, 0, 16777215)");
    db().exec("insert into seriea (Numero, sit, cor) values (777001, 0, 16777215)");
    EXPECT_TRUE(PintaNumero("A", "777001", 65280));
    EXPECT_EQ(db().scalar("select cor from seriea").toInt(), 65280);
    EXPECT_EQ(db().scalar("select cor from seried").toInt(), 16777215);
    EXPECT_FALSE(PintaNumero("", "777001", 65280));
    EXPECT_FALSE(PintaNumero("D", "555", 65280));
    EXPECT_EQ(db().scalar("select cor from seried").toInt(), 16777215);
}

namespace {
// The constructor loads the shop, so a scene must exist before lines are added to it. The tables
// in dados are those that adding or deleting a line can touch.
struct CenaLinha {
    CenaLinha() { loja(); }
    QStringList dados() const { return fotografia({"envelopes", "envlinkit", "proacu", "produto"}); }
    bool correu = false;
};

// A run without failure must finish silently; a run with a failed step must leave the tables as
// they were and show exactly one message.
void falhaEmCadaPasso(const std::function<void()>& faz)
{
    EmCadaPasso<CenaLinha>([] { return std::make_unique<CenaLinha>(); },
                           [&](CenaLinha& c) { c.correu = tenta(faz); },
                           [](CenaLinha& c, MsgRecorder& rec) {
                               EXPECT_TRUE(c.correu);
                               EXPECT_TRUE(rec.msgs.isEmpty());
                           },
                           [](CenaLinha& c, const Passo& p) {
                               EXPECT_FALSE(c.correu);
                               EXPECT_EQ(p.depois, p.antes);
                               EXPECT_EQ(p.rec.msgs.size(), 1);
                           },
                           30);
}
}

TEST(LinhasFalhas, AKitLineIsAllOrNothing) { falhaEmCadaPasso([] { AdicionaLinha(kit("007", 2)); }); }

TEST(LinhasFalhas, AGeneralLineIsAllOrNothing) { falhaEmCadaPasso([] { AdicionaLinha(geral(2)); }); }

TEST(LinhasFalhas, DeletingIsAllOrNothing)
{
    EmCadaPasso<CenaLinha>(
        [] {
            // The scene is created first because its constructor inserts the products and kits
            // that the two lines need.
            auto c = std::make_unique<CenaLinha>();
            AdicionaLinha(geral(2));
            AdicionaLinha(kit("007", 1));
            return c;
        },
        [](CenaLinha& c) {
            // the general line, whose output is taken back
            c.correu = tenta([] { EliminaLinha(db().scalar("select min(record) from envelopes").toLongLong()); });
        },
        [](CenaLinha& c, MsgRecorder&) {
            EXPECT_TRUE(c.correu);
            // The general line was added first and so has the lowest record; the line that remains
            // is the kit.
            EXPECT_EQ(db().scalar("select count(*) from envelopes").toInt(), 1);
        },
        [](CenaLinha& c, const Passo& p) {
            EXPECT_FALSE(c.correu);
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        40);
}
