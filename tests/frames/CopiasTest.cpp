// The frame order ticket on the recording backend, the copies of an order and
// the fabrication of a closed order, all or nothing.
#include "frames/Copias.h"
#include "frames/Talao.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Molduras;

namespace {

// Tests the printed order ticket, the copying of an order and the fabrication of frames from it.
// Tickets are built in memory or read from stored rows, printed to a recorder and checked by text,
// position and weight. Copies and fabrication are checked in the order, line, stock and product
// rows they leave behind. Failures are injected through database hooks and at successive steps, to
// prove that an interrupted operation leaves no partial result.
Talao talao(int linhas, int aguardam)
{
    Talao t;
    t.numero = 88;
    t.data = "10-03-2026";
    t.cliente = "00000005";
    t.nome = "ANA";
    for (int i = 0; i < linhas; ++i)
        t.linhas.append({QStringLiteral("P%1").arg(i), "D", "O", i < aguardam});
    return t;
}

class TalaoTest : public DbTest {
protected:
    void SetUp() override
    {
        // The separators decide how the budget value prints: 2500.5 becomes 2.500,50.
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
        sessao().TipoPapel = 3;
    }
    GravadorImpressao g;
};

TEST_F(TalaoTest, ThreeIdenticalDocumentsWithTheNumberAndTheConditionalRows)
{
    Talao t = talao(2, 0);
    ImprimeTalao(t);
    EXPECT_EQ(g.documentos, 3);
    EXPECT_EQ(g.terminados, 3);
    // Printing must leave the paper type of the session as it found it.
    EXPECT_EQ(sessao().TipoPapel, 3);
    ASSERT_TRUE(g.procura("ENCOMENDA DE MOLDURA N.º:  88"));
    EXPECT_EQ(g.procura("ENCOMENDA DE MOLDURA N.º:  88")->op.y, 25);
    EXPECT_FALSE(g.procura("PRAZO DE ENTREGA"));
    EXPECT_FALSE(g.procura("VALOR DO ORÇAMENTO"));
    EXPECT_FALSE(g.procura("aguarda material"));
    const QStringList uma = g.textos(1);

    t.prazo = true;
    t.dataentrega = "20-03-2026";
    t.valorca = Currency::fromDouble(2500.5);
    ImprimeTalao(t);
    EXPECT_TRUE(g.procura("PRAZO DE ENTREGA  :20-03-2026"));
    EXPECT_TRUE(g.procura("VALOR DO ORÇAMENTO  :      2.500,50"));
    // A negative value means no budget, so the row disappears. The search must see only the latest
    // printing for this to hold, while the document count goes on adding up: 3 + 3 + 3 = 9.
    t.valorca = Currency::fromInt(-1);
    ImprimeTalao(t);
    EXPECT_FALSE(g.procura("VALOR DO ORÇAMENTO"));
    EXPECT_EQ(g.documentos, 9);
}

TEST_F(TalaoTest, AWaitingLineIsBoldWithTheNoticeAndFifteenLinesEndAt121OnOnePage)
{
    // Only the first of the two lines waits, so P0 is bold and P1 is not; one such line is enough
    // to bring the notice.
    ImprimeTalao(talao(2, 1));
    const GravadorImpressao::Item* p0 = g.procura("P0");
    const GravadorImpressao::Item* p1 = g.procura("P1");
    ASSERT_TRUE(p0 && p1);
    EXPECT_TRUE(p0->op.letra.negrito);
    EXPECT_FALSE(p1->op.letra.negrito);
    const GravadorImpressao::Item* aviso = g.procura("Esta Encomenda aguarda material do Fornecedor.");
    ASSERT_TRUE(aviso);
    EXPECT_EQ(aviso->op.y, 120);
    EXPECT_TRUE(aviso->op.letra.negrito);

    ImprimeTalao(talao(15, 0));
    EXPECT_EQ(g.paginas, 1);
    // The first line is P0, so P14 is the fifteenth and last.
    EXPECT_EQ(g.procura("P14")->op.y, 121);
}

TEST_F(TalaoTest, AStoredOrderPrintsFromItsRows)
{
    db().exec("insert into molduras (numero, data, cliente, nomecli, situacao) values (7, '2026-03-02', '1', 'ANA', 'N')");
    db().exec("insert into moldlin (numero, produto, pdescricao, aguarda) values (7, 'A', 'X', -1), (7, 'B', 'Y', 0)");
    const Talao t = talaoGuardado(7, false, {});
    EXPECT_EQ(t.data, "02-03-2026");
    EXPECT_EQ(t.morada, "");
    ASSERT_EQ(t.linhas.size(), 2);
    EXPECT_TRUE(t.linhas[0].aguarda);
    ImprimeTalao(t);
    // An order without an address still prints the label, with nothing after it.
    EXPECT_TRUE(g.textos(1).contains("MORADA:  "));
    EXPECT_THROW(talaoGuardado(99, false, {}), Erro);
}

// The letterhead unread: told, and no ticket printed without the shop's name.
TEST_F(TalaoTest, ALetterheadThatCannotBeReadPrintsNoTicket)
{
    db().setFailureHook([](const QString& sql) { return sql.contains("from Firma"); });
    EXPECT_FALSE(ImprimeTalao(talao(2, 0)));
    db().setFailureHook({});
    EXPECT_EQ(g.documentos, 0);
    EXPECT_EQ(rec.textos(), QStringList{textoBloqueado()});
    EXPECT_TRUE(ImprimeTalao(talao(2, 0)));
    // Three finished in total, so they come entirely from this second call and the refused one
    // added none.
    EXPECT_EQ(g.terminados, 3);
}

class CopiasTest : public DbTest {
protected:
    void SetUp() override
    {
        db().exec("update configura set MoldArma = '009', AgravaPMold = 15");
        // Order 70 exists only to hold the highest number: a copy of 12 must become 71, the
        // highest plus one, and not 13.
        db().exec("insert into molduras (numero, data, cliente, situacao) values (70, '2026-01-01', '1', 'N')");
        db().exec("insert into molduras (numero, data, cliente, situacao, total, totalcusto, dataenc, facturado, facttipo) "
                  "values (12, '2026-03-01', '1', 'P', 30, 14.06, '2026-03-05', 0, '')");
        // One line for each way of taking material: V by area type A, M by type C, U by unit, and
        // 007 a configuration, marked by tipodiv -1, which stands for its products K1 and K2.
        db().exec("insert into moldlin (numero, produto, quant, tipocalc, tipodiv) values "
                  "(12, 'V', 0.24, 'A', 0), (12, 'M', 2, 'C', 0), (12, 'U', 1, 'U', 0), (12, '007', 1, 'U', -1)");
        db().exec("insert into tabdivlinmold (tabdiv, produto, quant) values ('007', 'K1', 3), ('007', 'K2', 0.5)");
        db().exec("insert into produto (Codigo, NOME, Contador) values ('P', 'QUADRO', 0)");
    }
    // Each entry reads product:in/out for the frame warehouse, in product order, so the tests can
    // compare whole lists or pick one by position.
    QStringList stock()
    {
        QStringList out;
        QSqlQuery q = db().exec("select produto, qea, qsa from proacu where armazem = '009' order by produto");
        while (q.next())
            out << q.value(0).toString() + ":" + QString::number(q.value(1).toDouble()) + "/" +
                       QString::number(q.value(2).toDouble());
        return out;
    }
    QString campo(qint64 n, const char* f)
    {
        // A column name cannot be a bound value, so it is put into the text; the order number is
        // bound. A null column reads as an empty string.
        return db().scalar(QStringLiteral("select %1 from molduras where numero = ?").arg(f), {n}).toString();
    }
};

TEST_F(CopiasTest, ADuplicateCopiesHeaderAndLinesWithoutTheClosingDate)
{
    qint64 n = 0;
    {
        // The copy is made inside the caller's transaction and counts only once this commits.
        Transaction tx;
        n = CopiaMoldura(12, false);
        tx.commit();
    }
    EXPECT_EQ(n, 71);
    EXPECT_EQ(campo(71, "situacao"), "P");
    EXPECT_EQ(campo(71, "total"), "30");
    EXPECT_EQ(campo(71, "dataenc"), "");
    EXPECT_EQ(db().scalar("select count(*) from moldlin where numero = 71").toInt(), 4);
    EXPECT_THROW(CopiaMoldura(99, false), Erro);
}

TEST_F(CopiasTest, AFailureAtTheSecondCopysLinesLeavesTheFirstWholeAndNoHeaderOfTheSecond)
{
    int linhas = 0;
    // Counts statements, not rows. The first copy gets through with all four lines, so a copy
    // stores its lines in one insert, and the second such insert belongs to the second copy.
    db().setFailureHook([&](const QString& sql) { return sql.startsWith("insert into moldlin") && ++linhas == 2; });
    const auto copia = [] {
        Transaction tx;
        CopiaMoldura(12, false);
        tx.commit();
    };
    copia();
    // The header of 72 precedes its lines; the exception leaves the transaction uncommitted, which
    // takes that header back.
    EXPECT_THROW(copia(), Erro);
    db().setFailureHook({});
    EXPECT_EQ(db().scalar("select count(*) from moldlin where numero = 71").toInt(), 4);
    EXPECT_EQ(db().scalar("select count(*) from molduras where numero = 72").toInt(), 0);
}

TEST_F(CopiasTest, TheFabricationOfOneFrameAndOfFour)
{
    FabricaMoldura(12, "P", 1, Currency::fromDouble(14.06));
    EXPECT_EQ(campo(12, "situacao"), "F");
    EXPECT_EQ(campo(12, "prodfabric"), "P");
    EXPECT_DOUBLE_EQ(db().scalar("select prec_medio from produto where Codigo = 'P'").toDouble(), 14.06);
    // One frame enters the stock and no material is taken, nor is a copy of the order made.
    EXPECT_EQ(stock(), QStringList{"P:1/0"});
    EXPECT_EQ(db().scalar("select count(*) from molduras").toInt(), 2);

    FabricaMoldura(12, "P", 4, Currency::fromDouble(14.06));
    // Four frames make three copies, and material leaves for those three: V 0.24 x 3 = 0.72, U 1 x
    // 3 = 3, K1 3 x 3 = 9, K2 0.5 x 3 = 1.5. M also carries the 15 per cent of AgravaPMold: 2 x
    // 1.15 x 3 = 6.9. P goes from 1 to 5.
    EXPECT_EQ(stock(), (QStringList{"K1:0/9", "K2:0/1.5", "M:0/6.9", "P:5/0", "U:0/3", "V:0/0.72"}));
    for (qint64 n : {71, 72, 73}) {
        EXPECT_EQ(campo(n, "situacao"), "F");
        // Unlike a plain duplicate, the copies made by fabrication carry the closing date.
        EXPECT_EQ(campo(n, "dataenc"), "2026-03-05");
    }
    // a quantity of 0 enters one unit
    FabricaMoldura(12, "P", 0, Currency::fromDouble(14.06));
    EXPECT_EQ(stock().at(3), "P:6/0");
}

// A small scene that can be built afresh for each injected failure: one closed order with one
// line. Three frames are asked for, so that copies, material and stock entry are all in play.
class CenaCopias {
public:
    CenaCopias()
    {
        db().exec("update configura set MoldArma = '009'");
        db().exec("insert into molduras (numero, data, cliente, situacao, dataenc) values (12, '2026-03-01', '1', 'P', '2026-03-05')");
        db().exec("insert into moldlin (numero, produto, quant, tipocalc, tipodiv) values (12, 'V', 0.24, 'A', 0)");
        db().exec("insert into produto (Codigo, NOME, Contador) values ('P', 'QUADRO', 0)");
    }
    // The tables compared before and after. Another table written by the fabrication has to be
    // added here, or a partial write to it would go unnoticed.
    static QStringList dados() { return fotografia({"molduras", "moldlin", "proacu", "produto"}); }
    void faz()
    {
        try {
            FabricaMoldura(12, "P", 3, Currency::fromInt(5));
        } catch (const Erro&) {
        }
    }
};

TEST(FalhaPassoFabrico, TheFabricationStoresAllOrNothing)
{
    EmCadaPasso<CenaCopias>(
        [] { return std::make_unique<CenaCopias>(); }, [](CenaCopias& c) { c.faz(); }, [](CenaCopias&, MsgRecorder&) {},
        [](CenaCopias&, const Passo& p) { EXPECT_EQ(p.depois, p.antes); }, 60);
}

}
