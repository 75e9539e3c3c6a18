// The situation window's queries, the deletion of an order with exactly its
// stock outputs reversed, all or nothing, and the stock verification of the
// waiting orders.
#include "common/Alert.h"
#include "frames/MoldSit.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Molduras;

namespace {

QList<qint64> numeros(const ConsultaSit& c)
{
    QList<qint64> out;
    QSqlQuery q = db().exec(c.sql + " " + c.ordem, c.binds);
    while (q.next())
        out << q.value(0).toLongLong();
    return out;
}

// An omitted dataenc, total or prodfabric is stored as null, and a true facturado is -1. The binds
// must follow the order of the column list.
void ordem(qint64 n, const QString& nome, const char* sit, int facturado = 0, const QVariant& dataenc = QVariant(),
           const QVariant& total = QVariant(), const QVariant& prodfabric = QVariant())
{
    db().exec("insert into molduras (numero, data, cliente, nomecli, situacao, facturado, dataenc, total, prodfabric) "
              "values (?, '2026-03-01', '1', ?, ?, ?, ?, ?, ?)",
              {n, nome, QString::fromLatin1(sit), facturado, dataenc, total, prodfabric});
}

// A tipodiv of -1 makes the line a configuration, replaced by its components from tabdivlinmold;
// an aguarda of -1 marks it as waiting for stock.
void linha(qint64 n, const char* produto, double quant, const char* tipocalc, int tipodiv = 0, int aguarda = 0)
{
    db().exec("insert into moldlin (numero, produto, pdescricao, quant, tipocalc, tipodiv, aguarda) values (?, ?, 'D', ?, ?, ?, ?)",
              {n, QString::fromLatin1(produto), quant, QString::fromLatin1(tipocalc), tipodiv, aguarda});
}

TEST_F(DbTest, NameSearchesAreLiteralAndNeverShowTheFabricated)
{
    ordem(1, "ANA", "N");
    ordem(2, "MARIANA", "A", -1);
    ordem(3, "O'NEIL", "P");
    ordem(4, "50% OFF", "N");
    ordem(5, "500 OFF", "N");
    ordem(6, "ANA", "F");
    // Spaces around the text are dropped and the name is matched from its start, which leaves out
    // MARIANA. The second ANA, order 6, is left out by its situation F.
    EXPECT_EQ(numeros(SitPorNome(" ANA ", false, false)), QList<qint64>{1});
    // The second argument matches inside the name and brings in MARIANA; the third then drops her
    // order, stored with facturado -1.
    EXPECT_EQ(numeros(SitPorNome("ANA", true, false)), (QList<qint64>{1, 2}));
    EXPECT_EQ(numeros(SitPorNome("ANA", true, true)), QList<qint64>{1});
    EXPECT_EQ(numeros(SitPorNome("O'NEIL", false, false)), QList<qint64>{3});
    // As an open LIKE pattern the typed % would also match "500 OFF", so it has to be taken as a
    // plain character.
    EXPECT_EQ(numeros(SitPorNome("50%", false, false)), QList<qint64>{4});
    EXPECT_EQ(numeros(SitIniciais()), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(numeros(SitFabricadas()), QList<qint64>{6});
    // Exc with Exclui on "A": neither "A" nor "F"
    EXPECT_EQ(numeros(SitExcluindo("", "A")), (QList<qint64>{1, 3, 4, 5}));
    EXPECT_EQ(numeros(SitExcluindo("", "")), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(numeros(SitExcluindo("MAR", "")), QList<qint64>{2});
}

class EliminaTest : public DbTest {
protected:
    void SetUp() override
    {
        db().exec("update configura set MoldArma = '009', agravapmold = 15");
        db().exec("insert into produto (Codigo, NOME, Contador) values ('P', 'QUADRO', 5)");
        db().exec("insert into tabdivlinmold (tabdiv, produto, descricao, quant, pvenda, pcusto) values "
                  "('CF1', 'K1', 'X', 3, 0, 0), ('CF1', 'K2', 'X', 0.5, 0, 0), ('CF2', 'K3', 'X', 7, 0, 0)");
    }
    // The outputs these lines stand for are C 2.00 x 1.15 = 2.3, A 0.24, U 1 and, for CF1, K1 3
    // and K2 0.5. CF1 is expanded because of its tipodiv, although a plain X line gives no output.
    static void linhasFechadas(qint64 n)
    {
        linha(n, "C", 2.00, "C");
        linha(n, "A", 0.24, "A");
        linha(n, "U", 1, "U");
        linha(n, "CF1", 1, "X", -1);
    }
    QStringList stock()
    {
        QStringList out;
        QSqlQuery q = db().exec("select produto, qea, qsa from proacu where armazem = '009' order by produto");
        while (q.next())
            out << q.value(0).toString() + ":" + QString::number(q.value(1).toDouble()) + "/" +
                       QString::number(q.value(2).toDouble());
        return out;
    }
    // Adds the header to its lines: 0 means the order is gone from both tables, 5 is an untouched
    // order with the four lines of linhasFechadas.
    int conta(qint64 n)
    {
        return db().scalar("select count(*) from molduras where numero = ?", {n}).toInt()
               + db().scalar("select count(*) from moldlin where numero = ?", {n}).toInt();
    }
};

TEST_F(EliminaTest, AClosedOrderPutsBackExactlyItsOutputs)
{
    struct Caso {
        const char* nome;
        const char* sit;
        QVariant dataenc;
        QVariant prodfabric;
        QStringList esperado;
    };
    // Stock starts empty, so a reversed output shows as a negative qsa. The date dataenc decides,
    // not the situation: a null or an empty string reverses nothing, even for "P". The fabricated
    // case also takes back the one P that had entered, as qea -1.
    const QList<Caso> casos = {
        {"closed", "P", "2026-03-05", QVariant(), {"A:0/-0.24", "C:0/-2.3", "K1:0/-3", "K2:0/-0.5", "U:0/-1"}},
        {"fabricated", "F", "2026-03-05", "P", {"A:0/-0.24", "C:0/-2.3", "K1:0/-3", "K2:0/-0.5", "P:-1/0", "U:0/-1"}},
        {"never closed", "A", QVariant(), QVariant(), {}},
        {"duplicate without dataenc", "P", QString(""), QVariant(), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec("delete from proacu");
        ordem(7, "ANA", c.sit, 0, c.dataenc, QVariant(), c.prodfabric);
        linhasFechadas(7);
        ASSERT_TRUE(EliminaMoldura(7));
        EXPECT_EQ(stock(), c.esperado);
        EXPECT_EQ(conta(7), 0);
        EXPECT_EQ(db().scalar("select Contador from produto where Codigo = 'P'").toInt(), 5);
    }
}

TEST_F(EliminaTest, ALineAddedAfterTheClosingAndAnInvoicedOrder)
{
    // The dataenc says the order was closed once, so the empty stock has to come from the line's
    // quantity of 0, not from a missing date.
    ordem(7, "ANA", "A", 0, "2026-03-05");
    linha(7, "U", 0, "U");  // added after the closing: its quantity is still 0
    ASSERT_TRUE(EliminaMoldura(7));
    EXPECT_EQ(stock(), QStringList{});

    ordem(8, "ANA", "P", -1, "2026-03-05");
    linhasFechadas(8);
    // An invoiced order is refused by a false result, with its header, four lines and stock
    // untouched. An unknown number such as 99 also gives false.
    EXPECT_FALSE(EliminaMoldura(8));
    EXPECT_EQ(conta(8), 5);
    EXPECT_EQ(stock(), QStringList{});
    EXPECT_FALSE(EliminaMoldura(99));
}

class CenaElimina {
public:
    CenaElimina()
    {
        db().exec("update configura set MoldArma = '009', agravapmold = 15");
        db().exec("insert into produto (Codigo, NOME, Contador) values ('P', 'QUADRO', 5)");
        db().exec("insert into tabdivlinmold (tabdiv, produto, descricao, quant, pvenda, pcusto) values "
                  "('CF1', 'K1', 'X', 3, 0, 0), ('CF1', 'K2', 'X', 0.5, 0, 0)");
        ordem(7, "ANA", "F", 0, "2026-03-05", QVariant(), "P");
        linha(7, "C", 2.00, "C");
        linha(7, "CF1", 1, "X", -1);
    }
    static QStringList dados() { return fotografia({"molduras", "moldlin", "proacu", "produto"}); }
    // A provoked failure is expected to come out as an Erro. It is swallowed because the tables
    // are what gets compared, not the exception.
    void faz()
    {
        try {
            EliminaMoldura(7);
        } catch (const Erro&) {
        }
    }
};

TEST(FalhaPassoEliminaMoldura, TheDeletionIsAllOrNothing)
{
    // A reversal kept while the order stays, or the opposite, would make p.depois differ from
    // p.antes.
    EmCadaPasso<CenaElimina>(
        [] { return std::make_unique<CenaElimina>(); }, [](CenaElimina& c) { c.faz(); },
        [](CenaElimina&, MsgRecorder&) {}, [](CenaElimina&, const Passo& p) { EXPECT_EQ(p.depois, p.antes); }, 80);
}

class VerificaTest : public DbTest {
protected:
    void TearDown() override { Alert::limpaTeste(); }
    void entra(const char* produto, const char* armazem, double q)
    {
        db().exec("insert into proacu (produto, armazem, qea, qsa) values (?, ?, ?, 0)",
                  {QString::fromLatin1(produto), QString::fromLatin1(armazem), q});
    }
    QString sit(qint64 n) { return db().scalar("select situacao from molduras where numero = ?", {n}).toString(); }
    // True may be stored as -1, so a non-zero value counts as 1. Ordering by record keeps the
    // marks in the order of insertion.
    QList<int> marcas(qint64 n)
    {
        QList<int> out;
        QSqlQuery q = db().exec("select aguarda from moldlin where numero = ? order by record", {n});
        while (q.next())
            out << (q.value(0).toInt() != 0 ? 1 : 0);
        return out;
    }
};

TEST_F(VerificaTest, EachOrderIsJudgedByTheStockOverAllWarehouses)
{
    // S3 has 3 in stock. Z2 has 2 - 2 = 0 over both warehouses, so order 3 must wait although
    // warehouse 001 alone could serve it.
    entra("S3", "001", 3);
    entra("Z2", "001", 2);
    entra("Z2", "002", -2);
    ordem(1, "A", "A");
    linha(1, "S3", 1, "U", 0, -1);
    ordem(2, "B", "N");
    linha(2, "S0", 1, "U");
    ordem(3, "C", "N");
    linha(3, "Z2", 1, "U");
    // The configuration line does not hold the order back, though CFG has no stock. Order 5,
    // without lines, is not held back either: both go to N.
    ordem(4, "D", "A");
    linha(4, "CFG", 1, "X", -1, -1);
    ordem(5, "E", "A");
    // A stored total sends the order to P and a prodfabric to F, ahead of the stock: S0 is lacking
    // in both, yet their marks are cleared.
    ordem(6, "F", "A", 0, QVariant(), 12.5);
    linha(6, "S0", 1, "U", 0, -1);
    ordem(7, "G", "N", 0, QVariant(), 12.5, "P");
    linha(7, "S0", 1, "U", 0, -1);
    // Situation P is outside the check, so order 8 is not visited and its line stays unmarked
    // although S0 has no stock.
    ordem(8, "H", "P");
    linha(8, "S0", 1, "U");
    Alert::respostasDeTeste({1});
    QList<qint64> vistos;
    ProgressoVerificacao p;
    p.talao = [&](qint64 n) { vistos << n; };
    // Starts with a text so that the check for emptiness fails if fim is not called.
    QStringList mensagensNoFim{"nunca dito"};
    p.fim = [&] { mensagensNoFim = rec.textos(); };
    EXPECT_TRUE(VerificaStockMolduras(true, true, p));
    EXPECT_EQ(vistos, (QList<qint64>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(mensagensNoFim.isEmpty()) << mensagensNoFim.join('|').toStdString();  // the end told before its message
    const QStringList sits = {sit(1), sit(2), sit(3), sit(4), sit(5), sit(6), sit(7), sit(8)};
    EXPECT_EQ(sits, (QStringList{"N", "A", "A", "N", "N", "P", "F", "P"}));
    EXPECT_EQ(marcas(1), QList<int>{0});
    EXPECT_EQ(marcas(2), QList<int>{1});
    EXPECT_EQ(marcas(3), QList<int>{1});
    EXPECT_EQ(marcas(4), QList<int>{0});
    EXPECT_EQ(marcas(6), QList<int>{0});
    EXPECT_EQ(marcas(7), QList<int>{0});
    EXPECT_EQ(marcas(8), QList<int>{0});
    EXPECT_EQ(rec.textos(), QStringList{"Operação terminada!"});
}

TEST_F(VerificaTest, TheChoiceOfSituationsTheQuestionAndTheMessages)
{
    ordem(1, "A", "A");
    linha(1, "S0", 1, "U");
    ordem(2, "B", "N");
    linha(2, "S0", 1, "U");
    Alert::respostasDeTeste({2});
    EXPECT_FALSE(VerificaStockMolduras(true, true));
    EXPECT_EQ(sit(2), "N");
    Alert::respostasDeTeste({1});
    EXPECT_FALSE(VerificaStockMolduras(false, false));
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, "Tem que selecionar uma opção");
    EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
    Alert::respostasDeTeste({1});
    // The first flag takes in the orders in A, the second those in N. Order 1 is marked, while
    // order 2, just as short of S0, is passed over.
    EXPECT_TRUE(VerificaStockMolduras(true, false));
    EXPECT_EQ(sit(2), "N");
    EXPECT_EQ(marcas(2), QList<int>{0});
    EXPECT_EQ(marcas(1), QList<int>{1});
    // The lines stay behind, so it is the headers that decide whether there is anything to check.
    db().exec("delete from molduras");
    rec.clear();
    Alert::respostasDeTeste({1});
    EXPECT_FALSE(VerificaStockMolduras(true, true));
    EXPECT_EQ(rec.textos(), QStringList{"Não Existem Registos"});
}

TEST_F(VerificaTest, AFailureOnTheSecondOrderKeepsTheFirstDoneAndIsReportedOnce)
{
    entra("S3", "001", 3);
    ordem(1, "A", "A");
    linha(1, "S3", 1, "U", 0, -1);
    ordem(2, "B", "A");
    linha(2, "S3", 1, "U", 0, -1);
    Alert::respostasDeTeste({1});
    ProgressoVerificacao p;
    // Setting the hook when order 2 is announced puts the failure after order 1 has been written.
    // It hits statements that begin with "update moldlin".
    p.talao = [](qint64 n) {
        if (n == 2)
            db().setFailureHook([](const QString& sql) { return sql.startsWith("update moldlin"); });
    };
    p.fim = [] { ADD_FAILURE() << "a run stopped by a failure told as ended"; };
    EXPECT_FALSE(VerificaStockMolduras(true, true, p));
    db().setFailureHook({});
    // The orders are kept one by one: the first stays N and unmarked, while the second loses
    // neither its A nor its mark.
    EXPECT_EQ(sit(1), "N");
    EXPECT_EQ(marcas(1), QList<int>{0});
    EXPECT_EQ(sit(2), "A");
    EXPECT_EQ(marcas(2), QList<int>{1});
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_NE(rec.msgs[0].texto, "Operação terminada!");
}

}
