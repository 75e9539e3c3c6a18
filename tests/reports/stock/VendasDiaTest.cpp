// The day's sales walk and the shop refill over small fixtures: what is
// summed and what moves, the lines and accumulators a refill leaves, the
// refusals, a failure at each statement, and a second station refilling the
// same date at the same moment.
#include "common/TrataErro.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "reports/stock/VendasDia.h"
#include "support/Estacoes.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QElapsedTimer>
#include <QSqlQuery>

using namespace RelStock;
using Estado = Reposicao::Estado;

namespace {

// The date under test, held as ISO text as in movpro. The fixtures set the clock to the day after,
// so a line's own date and its datahora stamp cannot be mistaken for each other.
const QString Dia = QStringLiteral("2025-09-03");

// The flags are stored as -1 for yes and 0 for no. The counter starts at 10 by default, so a
// product that a refill leaves alone is recognised by still having 10.
void produto(const QString& codigo, double precMedio, int contador = 10, bool envelope = false, bool servico = false)
{
    db().exec("insert into produto (Codigo, NOME, prec_medio, Contador, ENVELOPE, SERVICO) values (?, ?, ?, ?, ?, ?)",
              {codigo, "NOME " + codigo, precMedio, contador, envelope ? -1 : 0, servico ? -1 : 0});
}
// The customer is a QVariant so that {} writes a null, which differs from a code of blanks. The
// name defaults to "LINHA " and the product, unlike the "NOME " that produto writes, so an
// expected name shows which table it was read from.
void venda(const QString& data, const QString& produto, const QVariant& cliente, double quant,
           const QString& nomep = {})
{
    db().exec("insert into movpro (data, tipo, numero, produto, nomep, cliente, quant, armazem, afecta) "
              "values (?, 'FT', '0000000001', ?, ?, ?, ?, '001', 'S+')",
              {data, produto, nomep.isEmpty() ? "LINHA " + produto : nomep, cliente, quant});
}
// What a warehouse holds is qea less qsa. The value columns get the fixed 7, 3 and 2 so that a
// refill touching them would show in the accumulators.
void stock(const QString& produto, const QString& armazem, double qea, double qsa = 0)
{
    db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, ?, ?, ?, 7, 3, 2)",
              {produto, armazem, qea, qsa});
}
// Gives each line as one string in the order of writing, with a null spelt out so that it differs
// from an empty text. The condition is pasted into the SQL, so a value in it needs its own quotes.
QStringList linhas(const QString& onde = "substr(tipo, 1, 2) = 'TP'")
{
    QSqlQuery q = db().exec("select tipo, numero, produto, nomep, data, quant, armazem, afecta, pcusto, totalcusto, "
                            "utilizador, datahora, cliente, punit from movpro where " + onde + " order by record");
    QStringList out;
    while (q.next()) {
        QStringList c;
        // The bound is the number of columns in the select above; a column added there is left out
        // of the strings until this follows.
        for (int i = 0; i < 14; ++i)
            c << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
        out << c.join('|');
    }
    return out;
}
// A null converts to 0 here, so an expected 0 does not tell a stored zero from a null.
double campo(const QString& sql, const QVariantList& binds = {}) { return db().scalar(sql, binds).toDouble(); }

// The refill stamps its lines with the user and the time. Both live outside the fixture, so they
// are pinned before each test and taken back after it.
class VendasDiaTest : public DbTest {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2025, 9, 4), QTime(18, 30, 5)));
        sessao().UtilizadorMov = "RITA";
    }
    void TearDown() override
    {
        Relogio::define({});
        sessao().UtilizadorMov.clear();
    }
};

}

// P sold 4 + 2 = 6, the 9 without a customer left out, and the store room has 5, so 5 move. Q sold
// 3 but 2 - 2 = 0 are there, so nothing moves. R sold 2 with 10 - 1 = 9 there, so 2 move. E and S
// are kept out by their flags.
TEST_F(VendasDiaTest, TheRefillMovesWhatWasSoldUpToTheStoreRoomsStockUnderOneNumber)
{
    produto("P", 2.5);
    produto("Q", 1);
    produto("R", 0.75);
    produto("E", 1, 10, true);
    produto("S", 1, 10, false, true);
    venda(Dia, "P", "00000004", 4, "ROLO P");
    venda(Dia, "P", {}, 9, "OUTRO");
    venda(Dia, "P", "00000007", 2);
    venda(Dia, "Q", "00000004", 3);
    venda(Dia, "R", "00000004", 2);
    venda(Dia, "E", "00000004", 1);
    venda(Dia, "S", "00000004", 1);
    stock("P", "002", 5);
    stock("P", "001", 1);
    stock("Q", "002", 2, 2);
    stock("R", "002", 10, 1);
    // Both get ample stock, so that the envelope and service flags alone can be what keeps them
    // from moving.
    for (const char* p : {"E", "S"})
        stock(p, "002", 10);
    // an older refill: the number follows it
    db().exec("insert into movpro (data, tipo, numero, produto) values ('2025-08-01', 'TP+', '0000000041', 'X')");

    // The goods leave the second argument's warehouse and enter the third's.
    const Reposicao r = TransfereVendas(Dia, "002", "001");
    EXPECT_EQ(r.estado, Estado::Feita);
    EXPECT_EQ(r.numero, "0000000042");
    EXPECT_EQ(textoReposicao(r), "Transferência Efectuada com Sucesso !  (0000000042)");
    // The end shared by the four lines: the user, the pinned clock, and a null customer and unit
    // price.
    const QString resto = "|RITA|2025-09-04 18:30:05|<null>|<null>";
    // The date in the condition leaves out the older refill's line. Each product writes its entry
    // and then its exit, with totalcusto as quantity times cost: 5 x 2.5 = 12.5 and 2 x 0.75 =
    // 1.5.
    EXPECT_EQ(linhas("substr(tipo, 1, 2) = 'TP' and data = '" + Dia + "'"),
              (QStringList{"TP+|0000000042|P|ROLO P|2025-09-03|5|001|E+|2.5|12.5" + resto,
                           "TP-|0000000042|P|ROLO P|2025-09-03|5|002|S+|2.5|12.5" + resto,
                           "TP+|0000000042|R|LINHA R|2025-09-03|2|001|E+|0.75|1.5" + resto,
                           "TP-|0000000042|R|LINHA R|2025-09-03|2|002|S+|0.75|1.5" + resto}));
    // quantities only: the values of the accumulators stay
    QSqlQuery q = db().exec("select produto, armazem, qea, qsa, vea, vsa, vetab from proacu order by produto, armazem");
    QStringList acumulados;
    while (q.next())
        acumulados << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                                  q.value(6).toString()}
                          .join(' ');
    // For P the shop's qea goes from 1 to 6 and the store room's qsa from 0 to 5. R had no row in
    // the shop, so one is created with qea 2 and zeros elsewhere, while its store room qsa goes
    // from 1 to 3.
    EXPECT_EQ(acumulados, (QStringList{"E 002 10 0 7 3 2", "P 001 6 0 7 3 2", "P 002 5 5 7 3 2", "Q 002 2 2 7 3 2",
                                       "R 001 2 0 0 0 0", "R 002 10 3 7 3 2", "S 002 10 0 7 3 2"}));
    // The counter grows by twice the quantity moved: P by 2 x 5, from 10 to 20, and R by 2 x 2,
    // from 10 to 14.
    for (const auto& [p, contador] : {std::pair{"P", 20.0}, {"Q", 10.0}, {"R", 14.0}, {"E", 10.0}, {"S", 10.0}})
        EXPECT_EQ(campo("select contador from produto where codigo = ?", {p}), contador) << p;

    // once a date is refilled it is refused, whatever the warehouses
    const QStringList antes = fotografia({"movpro", "proacu", "produto"});
    // Warehouses 003 and 004 hold no stock here, yet the answer is JaFeita and not
    // NadaATransferir: the date is what decides.
    const Reposicao outra = TransfereVendas(Dia, "003", "004");
    EXPECT_EQ(outra.estado, Estado::JaFeita);
    EXPECT_EQ(textoReposicao(outra), "Já existe uma transferência efectuada nesta data. Impossivel Continuar");
    EXPECT_EQ(fotografia({"movpro", "proacu", "produto"}), antes);
}

// Each case on a fresh database: the lines of the date and the store room's
// stock, and what the refill moves of each product (or its refusal).
TEST(VendasDiaCasos, WhatTheWalkSumsAndTheRefillMoves)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        Estado estado;
        QStringList movidos;  // "produto quant" of the entry lines
    };
    const QList<Caso> casos = {
        {"a sale and its return sum to nothing",
         [] {
             // 3 - 3 = 0, so nothing moves although the store room holds 10.
             produto("A", 1);
             venda(Dia, "A", "00000001", 3);
             venda(Dia, "A", "00000002", -3);
             stock("A", "002", 10);
         },
         Estado::NadaATransferir, {}},
        {"lines without a customer, blank or missing, are no sales",
         [] {
             produto("A", 1);
             venda(Dia, "A", "        ", 3);
             venda(Dia, "A", {}, 4);
             stock("A", "002", 10);
         },
         Estado::NadaATransferir, {}},
        {"the next date's lines of the last product are not summed",
         [] {
             // B is the last product of the date, where a walk running on into the next day would
             // add 5 and give 7. A would likewise become 6.
             produto("A", 1);
             produto("B", 1);
             venda(Dia, "A", "00000001", 1);
             venda(Dia, "B", "00000001", 2);
             venda("2025-09-04", "B", "00000001", 5);
             venda("2025-09-04", "A", "00000001", 5);
             stock("A", "002", 10);
             stock("B", "002", 10);
         },
         Estado::Feita, {"A 1", "B 2"}},
        {"no more than the store room holds, a fraction too",
         [] {
             // The store room has 1.5 - 0.25 = 1.25, less than the 4 sold. The 9 already in the
             // shop play no part in the limit.
             produto("A", 1);
             venda(Dia, "A", "00000001", 4);
             stock("A", "002", 1.5, 0.25);
             stock("A", "001", 9);
         },
         Estado::Feita, {"A 1.25"}},
        {"a product missing from the file moves at cost 0",
         [] {
             // No produto row is written for Z; the sale alone brings it into the walk.
             venda(Dia, "Z", "00000001", 2);
             stock("Z", "002", 5);
         },
         Estado::Feita, {"Z 2"}},
        {"a date without lines, later lines there",
         [] {
             // The only line is later than the date, which gives a different state from the next
             // case, where the only line is earlier.
             produto("A", 1);
             venda("2025-09-05", "A", "00000001", 2);
             stock("A", "002", 5);
         },
         Estado::SemMovimentosNaData, {}},
        {"no lines from the date on",
         [] {
             produto("A", 1);
             venda("2025-09-02", "A", "00000001", 2);
             stock("A", "002", 5);
         },
         Estado::SemMovimentos, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Declared inside the loop, so each case gets its own database, and before prepara, which
        // writes to it.
        TempDb t;
        MsgRecorder rec;
        c.prepara();
        const Reposicao r = TransfereVendas(Dia, "002", "001");
        EXPECT_EQ(r.estado, c.estado);
        QStringList movidos;
        QSqlQuery q = db().exec("select produto, quant, pcusto from movpro where tipo = 'TP+' order by record");
        while (q.next())
            movidos << q.value(0).toString() + " " + q.value(1).toString();
        EXPECT_EQ(movidos, c.movidos);
        // Each entry needs its exit line, so the two counts must agree; a refusal leaves both at
        // zero.
        EXPECT_EQ(db().scalar("select count(*) from movpro where tipo = 'TP-'").toInt(), c.movidos.size());
        if (c.estado != Estado::Feita) {
            EXPECT_TRUE(r.numero.isEmpty());
        }
    }
}

TEST(VendasDiaMensagens, EachEndHasItsNotice)
{
    EXPECT_EQ(textoReposicao({Estado::SemMovimentos, {}}), "Não existem Movimentos ");
    EXPECT_EQ(textoReposicao({Estado::SemMovimentosNaData, {}}), "Não existem Movimentos nesta Data");
    EXPECT_EQ(textoReposicao({Estado::NadaATransferir, {}}), "Não existem Produtos a Transferir nesta Data");
}

// The second half reads the wording of SQLite's query plan, hence the restriction to that engine.
TEST_F(VendasDiaTest, TheNameIsThatOfTheFirstLineAndTheDatesLinesComeThroughTheirIndex)
{
    LUMORA_SO_SQLITE();
    produto("A", 1.5);
    venda(Dia, "A", {}, 1, "PRIMEIRA");
    venda(Dia, "A", "00000001", 2, "SEGUNDA");
    stock("A", "002", 1, 4);
    stock("A", "001", 2);
    // The first line has no customer, so it gives the name but not its quantity: 2 and not 3. The
    // stock at the origin is 1 - 4 = -3, and the walk returns it as it is, still listing the
    // product.
    const QList<VendaDia> v = vendasDia(Dia, "002");
    ASSERT_EQ(v.size(), 1);
    EXPECT_EQ(v[0].nomep, "PRIMEIRA");
    EXPECT_EQ(v[0].quant, 2.0);
    EXPECT_EQ(v[0].pcusto, Currency::fromDouble(1.5));
    EXPECT_EQ(v[0].origem, -3.0);
    // the plan seeks the date in the (data, produto) index
    const Consulta c = consultaVendasDia(Dia, "002", "001");
    // The fourth column of SQLite's plan is the step's text; "data=?" in it means a seek by
    // equality on the index's first column, and "SCAN" a read from end to end.
    QSqlQuery q = db().exec("explain query plan " + c.sql, c.binds);
    QStringList plano;
    while (q.next())
        plano << q.value(3).toString();
    EXPECT_TRUE(plano.join('\n').contains("USING INDEX MovPro_D_P (data=?)")) << plano.join('\n').toStdString();
    EXPECT_FALSE(plano.join('\n').contains("SCAN m")) << plano.join('\n').toStdString();
}

namespace {
// A fresh set of sales for each run. P has no row in the shop and R has one, so both creating and
// updating an accumulator are among the statements made to fail.
struct CenaReposicao {
    Reposicao r;
    bool ok = false;
    CenaReposicao()
    {
        Relogio::define(QDateTime(QDate(2025, 9, 4), QTime(18, 30)));
        sessao().UtilizadorMov = "RITA";
        produto("P", 2);
        produto("R", 1);
        venda(Dia, "P", "00000001", 3);
        venda(Dia, "R", "00000001", 2);
        stock("P", "002", 5);
        stock("R", "002", 5);
        stock("R", "001", 1);
    }
    ~CenaReposicao()
    {
        Relogio::define({});
        sessao().UtilizadorMov.clear();
    }
    // Can be called again after a failure: ok takes the new outcome, and r changes only once
    // TransfereVendas returns.
    void faz() { ok = tenta([this] { r = TransfereVendas(Dia, "002", "001"); }); }
    QStringList dados() const { return fotografia({"movpro", "proacu", "produto"}); }
};
}

TEST(VendasDiaFalhas, AFailureAtAnyStatementLeavesNothingAndTheNumberUnused)
{
    EmCadaPasso<CenaReposicao>(
        [] { return std::make_unique<CenaReposicao>(); }, [](CenaReposicao& c) { c.faz(); },
        [](CenaReposicao& c, MsgRecorder& rec) {
            EXPECT_TRUE(c.ok);
            EXPECT_EQ(c.r.numero, "0000000001");
            EXPECT_TRUE(rec.msgs.isEmpty());
            // Two products with an entry and an exit each.
            EXPECT_EQ(db().scalar("select count(*) from movpro where substr(tipo, 1, 2) = 'TP'").toInt(), 4);
        },
        [](CenaReposicao& c, const Passo& p) {
            // The three tables must match their state before the attempt, so a refill is either
            // written whole or not at all.
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_FALSE(c.ok);
            EXPECT_EQ(p.rec.msgs.size(), 1);
            // the next refill goes through under the same number
            c.faz();
            EXPECT_TRUE(c.ok);
            EXPECT_EQ(c.r.numero, "0000000001");
        },
        40);
}

TEST_F(VendasDiaTest, ASecondStationRefillingTheSameDateWaitsThenIsRefused)
{
    produto("P", 2);
    venda(Dia, "P", "00000001", 3);
    stock("P", "002", 5);
    // station A has written its refill's first line and holds its transaction
    auto a = Estacoes::inicia(tmp.dir(), {"escreve", "1500",
                                          "insert into movpro (data, tipo, numero, produto, quant, armazem, afecta) "
                                          "values ('2025-09-03', 'TP+', '0000000001', 'P', 3, '001', 'E+')"});
    // The clock must not start before the other process reports that it holds its transaction, or
    // the wait measured below would mean nothing.
    ASSERT_EQ(Estacoes::linha(*a), "segura") << a->readAllStandardError().toStdString();
    QElapsedTimer t;
    t.start();
    const Reposicao r = TransfereVendas(Dia, "002", "001");
    // The bound stays under the 1500 given to station A, as part of its hold is gone before the
    // timer starts.
    EXPECT_GE(t.elapsed(), 1000);
    EXPECT_EQ(r.estado, Estado::JaFeita);
    EXPECT_TRUE(a->waitForFinished(10000));
    // The one line is station A's own; stock and counter keep their starting values, so this
    // station wrote nothing.
    EXPECT_EQ(db().scalar("select count(*) from movpro where substr(tipo, 1, 2) = 'TP'").toInt(), 1);
    EXPECT_EQ(campo("select qsa from proacu where produto = 'P'"), 0.0);
    EXPECT_EQ(campo("select contador from produto where codigo = 'P'"), 10.0);
}
