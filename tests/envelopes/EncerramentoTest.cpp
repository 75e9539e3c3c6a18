// Closing an envelope: what each kind of line posts into the envelope
// warehouse, the customer and clerk written on every line, the number red (or
// green when cancelled) in its series, the transfer proposals after the
// commit, and a failure anywhere leaving nothing but the History row.
#include "common/Alert.h"
#include "common/TrataErro.h"
#include "envelopes/Encerramento.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

using namespace Envelopes;

namespace {

// Since stock() and the proposals keep just the last two digits of a code, these four show up in
// the expected lists as 10, 31, 32 and 22.
const QString P = "000000000000010", X = "000000000000031", Y = "000000000000032", G = "000000000000022";

double realEnc(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toDouble(); }

// What the envelope window would answer, and what it was asked to do.
struct Clerk : ClerkEncerramento {
    // Setting aceita to false makes the clerk refuse the password; codigo is what the customer
    // window hands back, and the text "Null" there plays a window that was abandoned.
    bool aceita = true;
    QString codigo = "00000001";
    QStringList pedidos;  // "pass", "cliente", "pinta D 255", "proposta X" in order
    bool passMov() override
    {
        pedidos << "pass";
        // The request is logged before this check, so a refused password still leaves "pass" in
        // pedidos; the movement user is set on acceptance alone, and the closed lines are later
        // expected to carry it.
        if (aceita)
            sessao().UtilizadorMov = "MARIA";
        return aceita;
    }
    QString cliente() override
    {
        pedidos << "cliente";
        return codigo;
    }
    void pintaCelula(const QString& grelha, int cor) override { pedidos << QString("pinta %1 %2").arg(grelha).arg(cor); }
    // An open transaction adds " DENTRO" to the entry, so any proposal made before the commit
    // breaks the exact comparisons of pedidos.
    void propoeTransferencia(const QString& produto) override
    {
        // asked once the closing is stored
        pedidos << "proposta " + produto.right(2) + (db().transactionDepth() == 0 ? "" : " DENTRO");
    }
};

// Every test starts from counters at zero, so the sum of Contador can be compared directly with
// the quantities posted. Number 777002 is a bystander that must keep its colour, and 65280 is the
// starting colour of both numbers.
void lojaEnc()
{
    db().exec("update configura set envarma = 'E01'");
    db().exec("insert into produto (Codigo, NOME, Contador) values (?, 'REVELACAO', 0), (?, 'ROLO', 0), "
              "(?, 'PAPEL', 0), (?, 'PILHA', 0)",
              {P, X, Y, G});
    db().exec("insert into clientes (CODIGO, NOME, Desconto) values ('00000001', 'ANA', 15)");
    db().exec("insert into seried (Numero, sit, cor) values (777001, 0, 65280), (777002, 0, 65280)");
    // The clock is fixed because the tests compare datahora down to the second.
    Relogio::define(QDateTime(QDate(2027, 3, 5), QTime(10, 30, 15)));
}

// Writes the row straight into the table instead of going through AdicionaLinha, so a general line
// made here has no output posted beforehand. A kit is stored as -1, and 'N' marks a line still to
// be closed.
qint64 linha(const QString& produto, double quant, const QString& origem = "E", bool kit = false,
             const QString& processado = "N", const QString& numero = "777001")
{
    return db().execInsert("insert into envelopes (numero, produto, descpro, quant, punit, kit, processado, origem) "
                           "values (?, ?, 'X', ?, 1, ?, ?, ?)",
                           {numero, produto, quant, kit ? -1 : 0, processado, origem});
}

// One unit of the base uses 3 of X and 0.25 of Y, so a line of 4 must take out 12 and 1. The
// fraction shows that component quantities are not rounded to whole units.
void compoe(const QString& base)
{
    db().exec("insert into composicao (produtobase, produtoref, quantref) values (?, ?, 3), (?, ?, 0.25)",
              {base, X, base, Y});
}

// Every stock row of E01 as "product qea qsa", sorted.
QStringList stock()
{
    // Products without a row in E01 are absent rather than listed with zeros, so an empty list
    // means that nothing was posted.
    QStringList out;
    QSqlQuery q = db().exec("select produto, qea, qsa from proacu where armazem = 'E01' order by produto");
    while (q.next())
        out << QString("%1 %2 %3").arg(q.value(0).toString().right(2)).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
    return out;
}

class EncerramentoTest : public DbTest {
protected:
    void SetUp() override
    {
        lojaEnc();
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        Alert::limpaTeste();
        // The instant fixed by lojaEnc must not outlive the test, so it is replaced by an empty
        // one.
        Relogio::define({});
    }
    // The answer is queued before the call because the closing asks its question while it runs: 1
    // confirms and 0 cancels.
    FimEncerramento fecha(const QString& grelha = "D", int resposta = 1)
    {
        Alert::respostasDeTeste({resposta});
        return EncerraEnvelope("777001", true, grelha, clerk);
    }
    Clerk clerk;
};

}

// Each case holds a single line, so the expected stock is the effect of that kind of line alone.
TEST_F(EncerramentoTest, EachKindOfLinePostsItsStockIntoTheEnvelopeWarehouse)
{
    struct Caso {
        const char* nome;
        std::function<void()> linhas;
        QStringList stock;
        QStringList propostas;
    };
    // An ordinary line enters its product whether or not it has components, and each component
    // goes out. A kit line posts nothing, even with a composition stored under its code. A general
    // line posts only when its product has components, and proposals name the components, never
    // the product itself.
    const QList<Caso> casos = {
        {"product without components", [] { linha(P, 2); }, {"10 2 0"}, {}},
        {"product of 3 x X and 0.25 x Y",
         [] {
             compoe(P);
             linha(P, 4);
         },
         {"10 4 0", "31 0 12", "32 0 1"},
         {"proposta 31", "proposta 32"}},
        {"kit line", [] { compoe("007"); linha("007", 2, "E", true); }, {}, {}},
        {"general line without components", [] { linha(G, 2, "G"); }, {}, {}},
        {"general line with components",
         [] {
             // Two units give an entry of 2 for the product and outputs of 2 x 3 = 6 and 2 x 0.25
             // = 0.5.
             compoe(G);
             linha(G, 2, "G");
         },
         {"22 2 0", "31 0 6", "32 0 0.5"},
         {"proposta 31", "proposta 32"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A database and a message recorder per case keep one case's rows and warnings out of the
        // next, which is why lojaEnc has to run again here.
        TempDb t;
        MsgRecorder r;
        lojaEnc();
        c.linhas();
        Clerk k;
        Alert::respostasDeTeste({1});
        EXPECT_EQ(EncerraEnvelope("777001", true, "D", k), FimEncerramento::Encerrado);
        EXPECT_TRUE(r.msgs.isEmpty()) << r.textos().join('|').toStdString();
        EXPECT_EQ(stock(), c.stock);
        EXPECT_EQ(k.pedidos, QStringList({"pass", "cliente", "pinta D 255"}) + c.propostas);
        // the counter follows every posting, the product's entry included
        EXPECT_DOUBLE_EQ(realEnc("select sum(Contador) from produto"),
                         realEnc("select coalesce(sum(qea + qsa), 0) from proacu"));
        // Comparing the count of fully stamped lines with the count of all lines proves that none
        // was skipped, including the kit and general lines that post no stock of their own.
        EXPECT_EQ(db().scalar("select count(*) from envelopes where processado = 'S' and cliente = '00000001' and "
                              "desconto = 15 and utilizador = 'MARIA' and datahora = '2027-03-05 10:30:15'")
                      .toInt(),
                  db().scalar("select count(*) from envelopes").toInt());
        // A closed number gets sit -1 and the colour 255, while its neighbour in the same series
        // stays as it was.
        EXPECT_EQ(db().scalar("select sit || '/' || cor from seried where Numero = 777001").toString(), "-1/255");
        EXPECT_EQ(db().scalar("select sit || '/' || cor from seried where Numero = 777002").toString(), "0/65280");
        EXPECT_EQ(historicoEscrito(), QStringList{"Env.777001/Encerr"});
    }
}

TEST_F(EncerramentoTest, TheQuestionAndAClosingTwicePostOnlyWhatWasStillOpen)
{
    compoe(P);
    linha(P, 4);
    linha(G, 1, "E", false, "S");  // closed before: its entry is already posted
    // This number begins with the digits of 777001, so it would be caught if the lines were
    // matched by prefix instead of by the whole number.
    linha(P, 1, "E", false, "N", "7770011");  // another envelope
    EXPECT_EQ(fecha(), FimEncerramento::Encerrado);
    ASSERT_EQ(Alert::pedidos().size(), 1);
    const Alert::Pedido q = Alert::pedidos().first();
    EXPECT_EQ(QStringList({q.Titulo, q.Messa, q.Opcao1, q.Opcao2}),
              QStringList({"Encerrar", "Pretende Encerrar o Envelope ?", "Imprimir", ""}));
    // The figures come from the open line of 4 alone: had the line already closed been posted
    // again, a "22 1 0" row would appear.
    EXPECT_EQ(stock(), QStringList({"10 4 0", "31 0 12", "32 0 1"}));

    // again, for another customer: nothing posted, the proposals asked again
    db().exec("insert into clientes (CODIGO, NOME, Desconto) values ('00000002', 'RUI', 5)");
    Relogio::define(QDateTime(QDate(2027, 3, 6), QTime(9, 0)));
    clerk.pedidos.clear();
    clerk.codigo = "00000002";
    EXPECT_EQ(fecha(), FimEncerramento::Encerrado);
    EXPECT_EQ(stock(), QStringList({"10 4 0", "31 0 12", "32 0 1"}));
    EXPECT_EQ(clerk.pedidos, QStringList({"pass", "cliente", "pinta D 255", "proposta 31", "proposta 32"}));
    // Both lines of the envelope count here, the one inserted as closed included: a second closing
    // rewrites customer, discount and time on lines whose stock it leaves alone.
    EXPECT_EQ(db().scalar("select count(*) from envelopes where numero = '777001' and cliente = '00000002' and "
                          "desconto = 5 and datahora = '2027-03-06 09:00:00'")
                  .toInt(),
              2);
    EXPECT_EQ(db().scalar("select processado from envelopes where numero = '7770011'").toString(), "N");
}

// Both ways of backing out end as Aberto, but the password has been asked by then, and the
// customer window opens only after the question is confirmed.
TEST_F(EncerramentoTest, ACancelledClosingOnlyTurnsTheNumberGreen)
{
    struct Caso {
        const char* nome;
        int resposta;
        QString cliente;
        QStringList pedidos;
    };
    const QList<Caso> casos = {
        {"question cancelled", 0, "00000001", {"pass", "pinta A 65280"}},
        {"customer window abandoned", 1, "Null", {"pass", "cliente", "pinta A 65280"}},
    };
    db().exec("insert into seriea (Numero, sit, cor) values (777001, 0, 16777215)");
    linha(P, 2);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share one database, so the colour and the History rows are put back before
        // each; otherwise the second case could pass on what the first one left.
        db().exec("update seriea set cor = 16777215");
        db().exec("delete from History");
        clerk.pedidos.clear();
        clerk.codigo = c.cliente;
        EXPECT_EQ(fecha("A", c.resposta), FimEncerramento::Aberto);
        EXPECT_EQ(clerk.pedidos, c.pedidos);
        EXPECT_EQ(historicoEscrito(), QStringList{"Env.777001/Encerr"});
        EXPECT_EQ(db().scalar("select sit || '/' || cor from seriea").toString(), "0/65280");
        // The coalesce turns a missing customer into empty text, so a bare "N" says both that the
        // line is open and that no customer was written.
        EXPECT_EQ(db().scalar("select processado || coalesce(cliente, '') from envelopes").toString(), "N");
        EXPECT_TRUE(stock().isEmpty());
    }
}

TEST_F(EncerramentoTest, NoLinesOrNoPasswordChangeNothing)
{
    linha(P, 2);
    // History is part of the snapshot because these two refusals come before anything is logged,
    // unlike a cancelled closing, which does leave its row.
    const QStringList antes = fotografia({"envelopes", "seried", "proacu", "History"});
    // The false argument reports an envelope without lines; it stops the closing before the
    // password, even though a line exists in the table.
    EXPECT_EQ(EncerraEnvelope("777001", false, "D", clerk), FimEncerramento::Parado);
    EXPECT_EQ(rec.textos(), QStringList{"Não encerrar o Envelope sem items Lançados"});
    EXPECT_TRUE(clerk.pedidos.isEmpty());
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    rec.clear();
    clerk.aceita = false;
    EXPECT_EQ(fecha(), FimEncerramento::Parado);
    EXPECT_EQ(rec.textos(), QStringList{"O Processamento foi Cancelado por Falta de Password !"});
    EXPECT_EQ(clerk.pedidos, QStringList{"pass"});
    EXPECT_EQ(fotografia({"envelopes", "seried", "proacu", "History"}), antes);
}

// The code is stored as given without having to exist in clientes: an unknown or empty one closes
// the envelope with discount 0, while 00000001 brings its 15.
TEST_F(EncerramentoTest, AnyCustomerCodeIsTakenAndNoGridLeavesTheSeriesAlone)
{
    struct Caso {
        const char* nome;
        QString cliente, grelha;
        QStringList pedidos;
    };
    const QList<Caso> casos = {
        {"unknown customer", "99999999", "D", {"pass", "cliente", "pinta D 255"}},
        {"empty code", "", "D", {"pass", "cliente", "pinta D 255"}},
        {"no grid picked", "00000001", "", {"pass", "cliente"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TempDb t;
        MsgRecorder r;
        lojaEnc();
        linha(P, 2);
        Clerk k;
        k.codigo = c.cliente;
        Alert::respostasDeTeste({1});
        EXPECT_EQ(EncerraEnvelope("777001", true, c.grelha, k), FimEncerramento::Encerrado);
        EXPECT_EQ(k.pedidos, c.pedidos);
        EXPECT_EQ(db().scalar("select processado || '/' || cliente || '/' || cast(desconto as int) from envelopes").toString(),
                  "S/" + c.cliente + (c.cliente == "00000001" ? "/15" : "/0"));
        EXPECT_EQ(stock(), QStringList{"10 2 0"});
        // With no grid the number keeps the 65280 from lojaEnc, yet the line is closed and its
        // stock posted all the same.
        EXPECT_EQ(db().scalar("select cor from seried where Numero = 777001").toInt(),
                  c.grelha.isEmpty() ? 65280 : 255);
    }
}

TEST_F(EncerramentoTest, ANumberMissingFromItsSeriesFailsTheClosingWhole)
{
    // picked from the previous series, which does not hold it
    linha(P, 2);
    // The number is held by seried, while grid "A" points at seriea, so the recolouring finds no
    // row and takes the stock and the closed lines back with it.
    EXPECT_EQ(fecha("A"), FimEncerramento::Falhou);
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(db().scalar("select processado from envelopes").toString(), "N");
    EXPECT_TRUE(stock().isEmpty());
    EXPECT_EQ(clerk.pedidos, QStringList({"pass", "cliente"}));
    EXPECT_EQ(historicoEscrito(), QStringList{"Env.777001/Encerr"});
    // and when cancelled
    rec.clear();
    // Cancelling also has to recolour the number, so the missing row fails this path too instead
    // of ending as Aberto.
    EXPECT_EQ(fecha("A", 0), FimEncerramento::Falhou);
    EXPECT_EQ(rec.msgs.size(), 1);
}

namespace {
// The lines mix a product with components, a line closed earlier, a kit and a plain product, so
// that failures are tried along the different routes of one closing.
struct CenaEncerra {
    CenaEncerra()
    {
        lojaEnc();
        compoe(P);
        linha(P, 4);
        linha(G, 1, "E", false, "S");
        linha("007", 1, "E", true);
        linha(Y, 2);
    }
    // the History row stays whatever happens: it is looked at apart
    QStringList dados() const { return fotografia({"envelopes", "proacu", "produto", "seried"}); }
    Clerk clerk;
    FimEncerramento fim = FimEncerramento::Parado;
};
}

TEST(EncerramentoFalhas, AClosingIsAllOrNothing)
{
    // The four functions build the scene, run the closing, check the run that succeeds and check
    // each run in which a step failed.
    EmCadaPasso<CenaEncerra>(
        [] {
            Alert::limpaTeste();
            return std::make_unique<CenaEncerra>();
        },
        [](CenaEncerra& c) {
            Alert::respostasDeTeste({1});
            c.fim = EncerraEnvelope("777001", true, "D", c.clerk);
        },
        [](CenaEncerra& c, MsgRecorder& rec) {
            EXPECT_EQ(c.fim, FimEncerramento::Encerrado);
            EXPECT_TRUE(rec.msgs.isEmpty());
            // Only X and Y as components of P are proposed; the separate line of Y has no
            // composition and adds no third proposal.
            EXPECT_EQ(c.clerk.pedidos.filter("proposta").size(), 2);
        },
        [](CenaEncerra& c, const Passo& p) {
            // Unchanged tables mean that the failing step undid the closing, so the clerk must
            // have seen neither the red number nor a proposal. Changed tables mean that the
            // closing was stored and the failure hit the History row.
            if (p.depois == p.antes) {
                EXPECT_EQ(c.fim, FimEncerramento::Falhou);
                EXPECT_EQ(p.rec.msgs.size(), 1);
                EXPECT_TRUE(c.clerk.pedidos.filter("proposta").isEmpty());
                EXPECT_FALSE(c.clerk.pedidos.contains("pinta D 255"));
                EXPECT_EQ(historicoEscrito(), QStringList{"Env.777001/Encerr"});
            } else {
                // only the History row failed, which the closing does not wait for
                EXPECT_EQ(c.fim, FimEncerramento::Encerrado);
                EXPECT_TRUE(historicoEscrito().isEmpty());
            }
        },
        60);
    // This test has no fixture whose TearDown would release the clock fixed by the scenes.
    Relogio::define({});
}
