// What a sold envelope or frame order posts inside the sale: the invoiced
// marks, the cost history and the outputs of its rows or lines, the notices
// once the transaction is over, a service sold twice refused whole, and the
// sale failing at each of its statements.
#include "BalcaoFixture.h"
#include "counter/GravaDocumento.h"
#include "platform/Relogio.h"
#include "support/FalhaPasso.h"

#include <QSqlQuery>

namespace {

// The helpers below cut these codes to their last two or four characters, so a code added here
// must differ from the others in that tail.
const QString PE = "000000000000001", W = "000000000000002", Z = "000000000000003", K3 = "000000000000004",
              K2 = "000000000000005", G = "000000000000006", PM = "000000000000007", Y = "000000000000008";

// The shop: envelope and frame warehouses, the products, one envelope (42)
// with a product row 5 x 0.30, a row of W = 2 x Z, a kit row with its two
// parts, a general row and a row sold before; one frame order (7).
void loja()
{
    // ENV and MOLD must stay the codes that venda() gives its lines, since these two settings tie
    // those products to envelopes and frame orders.
    db().exec("update configura set envarma = 'E01', moldarma = 'M01', PEnvelope = 'ENV', PMoldura = 'MOLD'");
    // Z's cost of 0.35 is set nowhere but in prec_medio here, so the 0.35 expected in the cost
    // history can only come from the product's own average.
    db().exec("insert into produto (Codigo, NOME, prec_medio, Contador) values ('ENV', 'Envelope', 0, 0), "
              "('MOLD', 'Moldura', 0, 0), (?, 'REVEL', 0.12, 0), (?, 'W', 0.9, 0), (?, 'Z', 0.35, 0), "
              "(?, 'PARTE3', 0.2, 0), (?, 'PARTE2', 0.45, 0), (?, 'GERAL', 1, 0), (?, 'VARA', 3, 0), "
              "(?, 'Y', 0.4, 0)",
              {PE, W, Z, K3, K2, G, PM, Y});
    // Selling 2 of W therefore costs 2 x 2 = 4 of Z in the history.
    db().exec("insert into composicao (produtobase, produtoref, quantref) values (?, ?, 2)", {W, Z});
    // Adds a row to envelope 42 and returns its key, which the kit's parts need. A row counts as
    // unsold unless `facturado` is passed, and a kit is flagged with -1.
    auto linha = [](const QString& produto, double quant, double punit, double pmc, bool kit, const char* origem,
                    int facturado = 0) {
        return db().execInsert("insert into envelopes (numero, produto, descpro, quant, punit, pmc, kit, origem, "
                               "processado, facturado) values ('42', ?, 'D', ?, ?, ?, ?, ?, 'S', ?)",
                               {produto, quant, punit, pmc, kit ? -1 : 0, origem, facturado});
    };
    linha(PE, 5, 0.30, 0.12, false, "E");
    linha(W, 2, 1.00, 0.70, false, "E");
    // The kit's own product "007" is not in the product table and is not the code PM; what gets
    // posted for this row is its parts.
    const qint64 kit = linha("007", 1, 5.00, 1.50, true, "E");
    // Each part points through envreco at the kit row's key, so the kit row has to be inserted
    // first.
    db().exec("insert into envlinkit (envelope, produto, DescPro, Quant, Preco, PMC, envreco) values "
              "('42', ?, 'P3', 3, 1, 0.20, ?), ('42', ?, 'P2', 2, 1, 0.45, ?)",
              {K3, kit, K2, kit});
    linha(G, 1, 2.00, 1.00, false, "G");
    linha(PE, 9, 0.30, 0.12, false, "E", -1);
    // Has to run while the row just added is the only one marked; it gives that row an older
    // document, which a later sale must leave alone.
    db().exec("update envelopes set facttipo = 'FA', factnum = '0000000009' where facturado <> 0");
    db().exec("insert into molduras (numero, data, situacao, total, facturado) values (7, '2024-12-01', 'P', 80, 0)");
    // A tipodiv of -1 makes the line a configuration, whose components are looked up in
    // tabdivlinmold by the line's product. CF2 gets no components there, which is the empty
    // configuration case.
    db().exec("insert into moldlin (numero, produto, quant, tipodiv, pvenda, pcusto) values "
              "(7, ?, 2.5, 0, 8, 3), (7, 'CF1', 3, -1, 0, 0), (7, 'CF2', 1, -1, 0, 0)",
              {PM});
    db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pvenda, pcusto) values ('CF1', ?, 2, 0.75, 0.40)",
              {Y});
}

// A sale of `linhas` ("E 42", "M 7", ...), each at its kind's product.
EstadoVenda venda(const QStringList& linhas)
{
    // The state doubles as the entry form: the loop fills its current fields and adicionaLinha
    // turns them into a line of the given kind. The number goes into both NEnvelope and NumMold,
    // so one text form serves either kind. Totals are computed once all the lines are in.
    EstadoVenda v;
    v.DataBalcao = QDate(2024, 12, 20);
    v.Cliente = "00000001";
    v.TipoMov = "VD";
    v.AfectaStk = "S+";
    v.AfectaCli = "S+";
    for (const QString& l : linhas) {
        const QString tipo = l.section(' ', 0, 0);
        v.Produto = tipo == "E" ? "ENV" : "MOLD";
        v.ProdutoD = v.Produto;
        v.Quantidade = 1;
        v.PVenda = cur("10");
        v.PCusto = cur("1");
        v.NEnvelope = v.NumMold = l.section(' ', 1, 1);
        adicionaLinha(v, tipo);
    }
    CalculaTotais(v);
    return v;
}

// The cost history of the sale as "product quantity @ cost kind destination", in order.
QStringList historico()
{
    QStringList out;
    // Ordering by rowid gives the order of insertion, so comparing this list also checks the
    // sequence in which the rows were posted.
    QSqlQuery q = db().exec("select produto, quant, pmc, tipoproduto, destnum, tipofact, data from whistpmc.histpmc "
                            "order by rowid");
    while (q.next())
        out << QString("%1 %2 @ %3 %4%5").arg(q.value(0).toString().right(2)).arg(q.value(1).toDouble())
                   .arg(q.value(2).toDouble()).arg(q.value(3).toString()).arg(q.value(4).toString());
    return out;
}

// The outputs of a warehouse as "product qsa vsa", by product.
QStringList saidas(const QString& armazem)
{
    QStringList out;
    QSqlQuery q = db().exec("select produto, qsa, vsa from proacu where armazem = ? order by produto", {armazem});
    while (q.next())
        out << QString("%1 %2 %3").arg(q.value(0).toString().right(4)).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
    return out;
}

class DestinosTest : public DbTest {
protected:
    void SetUp() override
    {
        loja();
        sessao().UtilizadorMov = "ZZ";
    }
};

}

TEST_F(DestinosTest, AnEnvelopeIsMarkedAndPostsItsRows)
{
    const auto doc = GravaDocumento(venda({"E 42"}), "ZZ");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    // Four of the five rows get the mark: the product, W, the kit and the general row. The fifth
    // still carries its FA document, checked next.
    EXPECT_EQ(db().scalar("select count(*) from envelopes where facturado <> 0 and facttipo = 'VD' and factnum = ? "
                          "and datafact = '2024-12-20'",
                          {doc->numero})
                  .toInt(),
              4);
    EXPECT_EQ(db().scalar("select count(*) from envelopes where facttipo = 'FA' and factnum = '0000000009'").toInt(), 1);
    // W appears as its component Z, 2 x 2 = 4, and the kit as its two parts. The general row
    // leaves no history.
    EXPECT_EQ(historico(), QStringList({"01 5 @ 0.12 E42", "03 4 @ 0.35 E42", "04 3 @ 0.2 E42", "05 2 @ 0.45 E42"}));
    // Unlike the history, the outputs name W itself and not Z. Sold rows carry quantity times
    // price, 5 x 0.30 = 1.5 and 2 x 1.00 = 2, while kit parts move quantity with no value.
    EXPECT_EQ(saidas("E01"), QStringList({"0001 5 1.5", "0002 2 2", "0004 3 0", "0005 2 0"}));
}

TEST_F(DestinosTest, WhatAnEnvelopeCannotPost)
{
    // `gravado` tells a notice, with which the sale is still stored, from a refusal, which stores
    // nothing. `marcadas` is how many rows the sale itself adds to those already marked.
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        QString envelope;
        bool gravado;
        QStringList mensagens;
        int marcadas;
    };
    const QList<Caso> casos = {
        {"unknown number", [] {}, "43", true, {"Envelope nº: 43 não encontrado."}, 0},
        {"sold wholly before", [] { db().exec("update envelopes set facturado = -1 where numero = '42'"); }, "42",
         false, {"Este Serviço já foi lançado !"}, 0},
        {"kit without parts", [] { db().exec("delete from envlinkit"); }, "42", true,
         {"Linhas do Kit do Envelope nº 42 não encontradas"}, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Database and recorder live for one case only, so the shop is loaded afresh and neither
        // marks nor messages carry over to the next.
        TempDb t;
        MsgRecorder r;
        loja();
        c.prepara();
        // Counted after the case's own preparation: 1 as the shop stands, but 5 once the whole
        // envelope has been marked as sold.
        const int antes = db().scalar("select count(*) from envelopes where facturado <> 0").toInt();
        const auto doc = GravaDocumento(venda({"E " + c.envelope}), "ZZ");
        EXPECT_EQ(bool(doc), c.gravado);
        EXPECT_EQ(r.textos(), c.mensagens);
        EXPECT_EQ(db().scalar("select count(*) from envelopes where facturado <> 0").toInt(), antes + c.marcadas);
        EXPECT_EQ(db().scalar("select count(*) from movcli").toInt(), c.gravado ? 1 : 0);
    }
}

TEST_F(DestinosTest, TheSameEnvelopeTwiceInOneSaleIsRefusedWhole)
{
    // "42" and "0042" name the same envelope despite the spelling. The refusal of the second line
    // also takes back what the first had done, leaving only the row sold before marked.
    EXPECT_FALSE(GravaDocumento(venda({"E 42", "E 0042"}), "ZZ"));
    EXPECT_EQ(rec.textos(), QStringList{"Este Serviço já foi lançado !"});
    EXPECT_EQ(db().scalar("select count(*) from envelopes where facturado <> 0").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 0);
}

TEST_F(DestinosTest, AFrameOrderIsMarkedAndPostsItsSaleValues)
{
    const auto doc = GravaDocumento(venda({"M 7"}), "ZZ");
    ASSERT_TRUE(doc);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    // In SQL a null in any of the joined fields makes the whole text null, so this also proves
    // that all four were filled.
    EXPECT_EQ(db().scalar("select facturado || '/' || facttipo || '/' || factnum || '/' || datafact from molduras")
                  .toString(),
              "-1/VD/" + doc->numero + "/2024-12-20");
    // the empty configuration posts nothing, silently
    EXPECT_EQ(historico(), QStringList({"07 2.5 @ 3 M7", "08 6 @ 0.4 M7"}));
    // Frame orders post value but no quantity. The plain line gives 2.5 x 8 = 20; the
    // configuration gives its line quantity times the component's price, 3 x 0.75 = 2.25, although
    // the history records 3 x 2 = 6 units.
    EXPECT_EQ(saidas("M01"), QStringList({"0007 0 20", "0008 0 2.25"}));
    EXPECT_DOUBLE_EQ(db().scalar("select Contador from produto where Codigo = ?", {PM}).toDouble(), 0);
    // sold again: refused whole
    rec.clear();
    // The count of one document afterwards is the first sale's, so the refused one left no header
    // behind.
    EXPECT_FALSE(GravaDocumento(venda({"M 7"}), "ZZ"));
    EXPECT_EQ(rec.textos(), QStringList{"Este Serviço já foi lançado !"});
    EXPECT_EQ(db().scalar("select count(*) from movcli").toInt(), 1);
}

TEST_F(DestinosTest, AFrameOrderWithoutLinesOrWithoutHeader)
{
    // no lines: the notice, the order not marked
    db().exec("insert into molduras (numero, situacao, total, facturado) values (8, 'P', 10, 0)");
    // A missing service does not stop the sale: the document is stored in both halves of this
    // test, and only the notice differs.
    ASSERT_TRUE(GravaDocumento(venda({"M 8"}), "ZZ"));
    EXPECT_EQ(rec.textos(), QStringList{"Moldura nº: 8 não encontrado."});
    EXPECT_EQ(db().scalar("select facturado from molduras where numero = 8").toInt(), 0);
    // lines without a header: the notice, the lines posted
    rec.clear();
    db().exec("delete from molduras where numero = 7");
    ASSERT_TRUE(GravaDocumento(venda({"M 7"}), "ZZ"));
    EXPECT_EQ(rec.textos(), QStringList{"Moldura Inexistente"});
    // Order 8 had nothing to post, so these outputs come from order 7 alone.
    EXPECT_EQ(saidas("M01"), QStringList({"0007 0 20", "0008 0 2.25"}));
}

namespace {
struct CenaServicos {
    CenaServicos() { sessao().UtilizadorMov = "ZZ"; }
    QStringList dados() const
    {
        // These tables hold the marks, the movements, the stock and the cost history; a table that
        // a sale starts writing to must be added here, or a partial write to it would go
        // unnoticed.
        return fotografia({"envelopes", "molduras", "movpro", "movcli", "proacu", "produto", "whistpmc.histpmc"});
    }
    EstadoVenda v = venda({"E 42", "M 7"});
    std::optional<DocumentoGravado> doc;
};
}

using DestinosFalha = EmPartes;

TEST_P(DestinosFalha, ASaleWithAnEnvelopeAndAFrameOrderIsAllOrNothing)
{
    // The shop is loaded, a scene is built and its sale is posted. The first check covers a run
    // that goes through, the second a run with a failing statement: the data must equal what it
    // was before, no document may be returned and exactly one message is shown.
    EmCadaPasso<CenaServicos>(
        loja, [] { return std::make_unique<CenaServicos>(); },
        [](CenaServicos& c) { c.doc = GravaDocumento(c.v, "ZZ"); },
        [](CenaServicos& c, MsgRecorder& rec) {
            ASSERT_TRUE(c.doc);
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaServicos& c, const Passo& p) {
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_FALSE(c.doc);
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        120, GetParam());
}

// Each value from partes(3) reaches the test as GetParam(), which hands it on to the sweep.
INSTANTIATE_TEST_SUITE_P(Partes, DestinosFalha, ::testing::ValuesIn(partes(3)));
