#include "stock/Stock.h"
#include "StockFixture.h"
#include "platform/Sql.h"
#include "platform/loja/MudancaComum.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <optional>

namespace {

// Product P with counter 5 and stock already in warehouse 002.
class Posting : public DbTest {
protected:
    void SetUp() override
    {
        novoProduto(QStringLiteral("P"), 5);
        gravaAcumulado(QStringLiteral("P"), QStringLiteral("002"), existente);
    }
    const Acumulado existente{10, 1, cur("20"), cur("2"), cur("30")};
};

struct Caso {
    const char* nome;
    double quant;
    const char* valor;
    const char* valorTabela;
    const char* armazem;
    const char* produto;
    const char* afecta;
    const char* inverso;
    const char* semContador;
    Acumulado esperado; // the row of (produto, armazem) afterwards
    double contador;    // P's counter afterwards
};

TEST_F(Posting, TableOfCases)
{
    const Acumulado zero{};
    const Caso casos[] = {
        {"reversed S+ on a new pair", 3, "4.50", "0", "001", "P", "S+", "S", "", {0, -3, cur("0"), cur("-4.50"), cur("0")}, 5},
        {"NA on a new pair leaves a zero row and counts", 2, "0", "0", "001", "P", "NA", "", "", zero, 7},
        {"E+ marked not to count", 10, "0", "0", "001", "P", "E+", "", "S", {10, 0, cur("0"), cur("0"), cur("0")}, 5},
        {"S+ of value only moves vsa", 0, "12.00", "0", "002", "P", "S+", "", "", {10, 1, cur("20"), cur("14"), cur("30")}, 5},
        {"lower-case code moves nothing but counts", 3, "1", "1", "002", "P", "s+", "", "", existente, 8},
        {"blank before the code moves nothing", 3, "1", "1", "002", "P", " S+", "", "", existente, 8},
        {"E- lowers the entries", 4, "2.00", "3.00", "002", "P", "E-", "", "", {6, 1, cur("18"), cur("2"), cur("27")}, 9},
        {"reversed S- raises the exits", 2, "1", "0", "002", "P", "S-", "S", "", {10, 3, cur("20"), cur("3"), cur("30")}, 5},
        {"S+ ignores the table value", 1, "2", "9", "002", "P", "S+", "", "", {10, 2, cur("20"), cur("4"), cur("30")}, 6},
        {"reversal only for an upper-case S", 1, "1", "1", "001", "P", "E+", "s", "", {1, 0, cur("1"), cur("0"), cur("1")}, 6},
        {"reversal never counts, whatever semContador", 1, "0", "0", "001", "P", "E+", "S", "", {-1, 0, cur("0"), cur("0"), cur("0")}, 5},
        {"unknown product with a quote", 1, "0", "0", "001", "X'1", "E+", "", "", {1, 0, cur("0"), cur("0"), cur("0")}, 5},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec(QStringLiteral("delete from proacu"));
        db().exec(QStringLiteral("update produto set Contador = 5"));
        gravaAcumulado(QStringLiteral("P"), QStringLiteral("002"), existente);

        ASSERT_NO_THROW(ActualizaStock(c.quant, cur(c.valor), cur(c.valorTabela), QString::fromUtf8(c.armazem),
                                       QString::fromUtf8(c.produto), QString::fromUtf8(c.afecta),
                                       QString::fromUtf8(c.inverso), QString::fromUtf8(c.semContador)));
        const auto a = acumulado(QString::fromUtf8(c.produto), QString::fromUtf8(c.armazem));
        ASSERT_TRUE(a.has_value());
        EXPECT_DOUBLE_EQ(a->qea, c.esperado.qea);
        EXPECT_DOUBLE_EQ(a->qsa, c.esperado.qsa);
        EXPECT_EQ(a->vea, c.esperado.vea);
        EXPECT_EQ(a->vsa, c.esperado.vsa);
        EXPECT_EQ(a->vetab, c.esperado.vetab);
        EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), c.contador);
        // Only the pair posted to was touched.
        if (QLatin1String(c.armazem) != QLatin1String("002") || QLatin1String(c.produto) != QLatin1String("P")) {
            const auto antes = acumulado(QStringLiteral("P"), QStringLiteral("002"));
            ASSERT_TRUE(antes.has_value());
            EXPECT_DOUBLE_EQ(antes->qea, 10);
            EXPECT_EQ(antes->vsa, cur("2"));
            EXPECT_EQ(linhasProacu(), 2);
        } else {
            EXPECT_EQ(linhasProacu(), 1);
        }
    }
}

TEST_F(Posting, RepeatedPostingsKeepOneRowPerPair)
{
    for (int i = 0; i < 3; ++i)
        ActualizaStock(2, cur("1.25"), cur("0"), QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("S+"), {});
    const auto a = acumulado(QStringLiteral("P"), QStringLiteral("001"));
    ASSERT_TRUE(a.has_value());
    EXPECT_DOUBLE_EQ(a->qsa, 6);
    EXPECT_EQ(a->vsa, cur("3.75"));
    EXPECT_EQ(linhasProacu(), 2);
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 11);
    // A second row for the same pair is refused by the table itself.
    try {
        gravaAcumulado(QStringLiteral("P"), QStringLiteral("001"), {});
        FAIL() << "a second row for one pair was accepted";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::ChaveDuplicada);
    }
}

TEST_F(Posting, MoneyTotalsDoNotDrift)
{
    // Ten postings of 0.10 add up to exactly 1 as stored, not 0.9999999999999999.
    for (int i = 0; i < 10; ++i)
        ActualizaStock(1, cur("0.10"), cur("0.10"), QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
    QSqlQuery q = db().exec(QStringLiteral("select vea, vetab from proacu where produto = 'P' and armazem = '001'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDouble(), 1.0);
    EXPECT_EQ(q.value(1).toDouble(), 1.0);
}

TEST_F(Posting, AnEmptyCounterCountsAsZero)
{
    // A product file from before the counter was required: an empty counter
    // must not fail the posting.
    db().exec(QStringLiteral("drop table produto"));
    db().exec(QStringLiteral("create table produto (Codigo TEXT, Contador REAL)"));
    db().exec(QStringLiteral("insert into produto (Codigo, Contador) values ('Q', NULL)"));
    ActualizaStock(2, {}, {}, QStringLiteral("001"), QStringLiteral("Q"), QStringLiteral("S+"), {});
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("Q")), 2);
}

TEST_F(Posting, ANewProductCountsFromZero)
{
    db().exec(QStringLiteral("insert into produto (Codigo) values ('N')"));
    ActualizaStock(3, {}, {}, QStringLiteral("001"), QStringLiteral("N"), QStringLiteral("E+"), {});
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("N")), 3);
}

TEST_F(Posting, PostingsInAnOpenTransactionAreSeenAndRolledBack)
{
    {
        Transaction tx;
        ActualizaStock(10, cur("5"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
        EXPECT_DOUBLE_EQ(StockProduto(QStringLiteral("P")), 19);
        ActualizaStock(4, cur("2"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("S+"), {});
        EXPECT_DOUBLE_EQ(StockProduto(QStringLiteral("P"), QStringLiteral("001")), 6);
        EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 19);
        tx.rollback();
    }
    EXPECT_DOUBLE_EQ(StockProduto(QStringLiteral("P")), 9);
    EXPECT_FALSE(acumulado(QStringLiteral("P"), QStringLiteral("001")).has_value());
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 5);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(Posting, AnotherStationSeesThePostingOnlyWhenTheCallerCommits)
{
    auto outra = tmp.outraEstacao();
    auto contadorLaFora = [&] {
        return outra->scalar(QStringLiteral("select Contador from produto where Codigo = 'P'")).toDouble();
    };
    Transaction tx;
    ActualizaStock(3, {}, {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
    EXPECT_EQ(outra->scalar(QStringLiteral("select count(*) from proacu")).toInt(), 1);
    EXPECT_DOUBLE_EQ(contadorLaFora(), 5);
    tx.commit();
    EXPECT_EQ(outra->scalar(QStringLiteral("select count(*) from proacu")).toInt(), 2);
    EXPECT_DOUBLE_EQ(contadorLaFora(), 8);
}

TEST_F(Posting, AFailureOnTheSecondPostingLeavesNothingOfTheFirst)
{
    bool falha = false;
    db().setFailureHook([&](const QString& sql) { return falha && sql.contains(QLatin1String("proacu")); });
    try {
        Transaction tx;
        ActualizaStock(3, cur("1"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
        ASSERT_TRUE(acumulado(QStringLiteral("P"), QStringLiteral("001")).has_value());
        falha = true;
        ActualizaStock(2, cur("1"), {}, QStringLiteral("002"), QStringLiteral("P"), QStringLiteral("S+"), {});
        tx.commit();
        FAIL() << "the injected failure did not arrive";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::RegistoBloqueado);
    }
    db().setFailureHook({});
    EXPECT_FALSE(acumulado(QStringLiteral("P"), QStringLiteral("001")).has_value());
    EXPECT_EQ(acumulado(QStringLiteral("P"), QStringLiteral("002"))->vsa, cur("2"));
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 5);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// On the server a posting's stock lines go on without waiting for each
// answer: what the posting reads meanwhile sees them, and a line the engine
// refuses (a warehouse code wider than its field) undoes the whole posting
// with the words it gives when posted alone, wherever the refusal is met.
TEST_F(Posting, ALineTheEngineRefusesUndoesTheWholePostingWithItsOwnWords)
{
    const QString largo = QStringLiteral("0001");
    // Alone, with statements new to the connection and once they are kept
    // prepared (on the server its BEGIN then goes with them and the COMMIT):
    // refused the same, and nothing stored.
    QStringList sozinho;
    for (int vez = 0; vez < 2; ++vez) {
        try {
            ActualizaStock(1, cur("1"), {}, largo, QStringLiteral("P"), QStringLiteral("E+"), {});
            FAIL() << "a warehouse code wider than its field was stored";
        } catch (const Erro& e) {
            sozinho << e.descricao();
        }
        EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 5);
        EXPECT_EQ(linhasProacu(), 1);
        EXPECT_EQ(db().transactionDepth(), 0);
    }
    ASSERT_EQ(sozinho.size(), 2);
    ASSERT_FALSE(sozinho[0].isEmpty());
    EXPECT_EQ(sozinho[1], sozinho[0]);
    try {
        Transaction tx;
        // many lines of one pair, written merged
        for (int i = 0; i < 40; ++i)
            ActualizaStock(1, cur("1"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
        EXPECT_DOUBLE_EQ(StockProduto(QStringLiteral("P"), QStringLiteral("001")), 40);
        for (int i = 0; i < 5; ++i)
            ActualizaStock(1, cur("1"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
        ActualizaStock(1, cur("1"), {}, largo, QStringLiteral("P"), QStringLiteral("E+"), {});
        ActualizaStock(1, cur("1"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
        tx.commit();
        FAIL() << "the refused line was committed";
    } catch (const Erro& e) {
        EXPECT_EQ(e.descricao(), sozinho[0]);
    }
    EXPECT_FALSE(acumulado(QStringLiteral("P"), QStringLiteral("001")).has_value());
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 5);
    EXPECT_EQ(linhasProacu(), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
    // the connection goes on as before
    ActualizaStock(2, cur("1"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
    EXPECT_DOUBLE_EQ(StockProduto(QStringLiteral("P"), QStringLiteral("001")), 2);
}

// A posting alone (on the server its BEGIN held back, to go with its
// statements once they are kept prepared), or one that reads first, that
// cannot begin, the writers' turn held by another station or the shop moved
// away by another connection not yet heard of, stores nothing and is told as
// a posting begun alone is (checked after it); the turn let go, the next
// goes through.
TEST_F(Posting, APostingAloneThatCannotBeginStoresNothingAndIsToldAsAnyPosting)
{
    const auto sozinho = [] {
        ActualizaStock(1, cur("1"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
    };
    const auto numTransaccao = [&] {
        Transaction tx;
        sozinho();
        tx.commit();
    };
    // one that reads first (on the server its read kept prepared, sent with
    // its BEGIN), the counter it read given back
    double lido = -1;
    const auto lendoPrimeiro = [&] {
        Transaction tx({{QStringLiteral("select Contador from produto where Codigo = ?"), {QStringLiteral("P")}}});
        lido = tx.lido(0).value(0).toDouble();
        sozinho();
        tx.commit();
    };
    const auto recusa = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Erro& e) {
            return std::optional<Erro>(e);
        }
        return std::optional<Erro>();
    };
    const auto entradas = [] { return acumulado(QStringLiteral("P"), QStringLiteral("001")).value_or(Acumulado()).qea; };
    // its statements kept prepared
    sozinho();
    lendoPrimeiro();
    auto outra = tmp.outraEstacao();
    const EsperaCurta curta(300);
    std::optional<Transaction> vez;
    const struct {
        const char* nome;
        std::function<void()> arma, desarma;
        int numero;
    } casos[] = {
        {"the turn held by another station",
         [&] {
             vez.emplace(*outra);
             outra->exec(QStringLiteral("insert into History (utilizador, observa, Accao) values ('07', 'x', 'y')"));
         },
         [&] { vez.reset(); }, ErrNo::RegistoBloqueado},
        {"the shop moved away",
         [&] {
             outra->exec(Mudanca::detalhe::CriaMarca);
             outra->exec(Mudanca::detalhe::InsereMarca, {QStringLiteral("/outra/loja"), QStringLiteral("2024-03-01")});
         },
         [&] { outra->exec(QStringLiteral("drop table main.LojaMudada")); }, Mudanca::ErroMudada},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const double contador = contadorDe(QStringLiteral("P")), antes = entradas();
        c.arma();
        const std::optional<Erro> e = recusa(sozinho);
        const std::optional<Erro> comoOutro = recusa(numTransaccao);
        const std::optional<Erro> lendo = recusa(lendoPrimeiro);
        c.desarma();
        novaAccao();
        ASSERT_TRUE(e);
        ASSERT_TRUE(comoOutro);
        ASSERT_TRUE(lendo);
        EXPECT_EQ(lendo->numero(), e->numero());
        EXPECT_EQ(lendo->descricao(), e->descricao());
        EXPECT_EQ(e->numero(), c.numero);
        EXPECT_EQ(e->numero(), comoOutro->numero());
        EXPECT_EQ(e->descricao(), comoOutro->descricao());
        EXPECT_EQ(e->aviso(), comoOutro->aviso());
        EXPECT_EQ(db().transactionDepth(), 0);
        EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), contador);
        EXPECT_DOUBLE_EQ(entradas(), antes);
        if (c.numero == ErrNo::RegistoBloqueado) {
            EXPECT_NO_THROW(sozinho());
            EXPECT_DOUBLE_EQ(entradas(), antes + 1);
            EXPECT_NO_THROW(lendoPrimeiro());
            EXPECT_DOUBLE_EQ(lido, contador + 1);
            EXPECT_DOUBLE_EQ(entradas(), antes + 2);
        }
    }
}

TEST_F(Posting, WithoutACallerTransactionAPostingIsWholeOrNothing)
{
    // The counter is raised before the accumulator is written; when the
    // accumulator fails the counter goes back too.
    db().setFailureHook([](const QString& sql) { return sql.contains(QLatin1String("proacu")); });
    EXPECT_THROW(ActualizaStock(3, {}, {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {}), Erro);
    db().setFailureHook({});
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 5);
    EXPECT_EQ(linhasProacu(), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
}

}

// What the postings leave: every counter and accumulator row as stored.
QStringList estado()
{
    QStringList out;
    for (const char* sql : {"select Codigo, Contador from produto order by Codigo",
                            "select produto, armazem, qea, qsa, vea, vsa, vetab from proacu order by produto, armazem"}) {
        QSqlQuery q = db().exec(QLatin1String(sql));
        while (db().next(q)) {
            QStringList linha;
            for (int c = 0; c < q.record().count(); ++c)
                linha << (q.value(c).isNull() ? QStringLiteral("null") : q.value(c).toString());
            out << linha.join(QLatin1Char('|'));
        }
    }
    return out;
}

// The same, then the accumulator rows in the order they were added.
QStringList estadoPorOrdem()
{
    QStringList out = estado();
    QSqlQuery q = db().exec(QStringLiteral("select produto, armazem from proacu order by ") + Sql::idLinha());
    while (db().next(q))
        out << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
    return out;
}

LancamentoStock linha(double quant, const char* valor, const char* armazem, const char* produto, const char* afecta,
                 const char* inverso = "", const char* semContador = "")
{
    return {quant, cur(valor), cur(valor), QString::fromUtf8(armazem), QString::fromUtf8(produto),
            QString::fromUtf8(afecta), QString::fromUtf8(inverso), QString::fromUtf8(semContador)};
}

// `linhas` posted at once leave what `quadro` shows after the same lines
// posted one by one (then undone).
void comoUmaAUma(const QList<LancamentoStock>& linhas, const std::function<QStringList()>& quadro)
{
    QStringList umaAUma;
    {
        Transaction tx;
        for (const LancamentoStock& l : linhas)
            ActualizaStock(l.quant, l.valor, l.valorTabela, l.armazem, l.produto, l.afecta, l.inverso, l.semContador);
        umaAUma = quadro();
    }
    ASSERT_NO_THROW(ActualizaStock(linhas));
    EXPECT_EQ(quadro(), umaAUma);
}

// Many lines posted at once leave what the same lines leave posted one by
// one: a product's counter grows by each line's quantity rounded in turn
// (three tiny quantities and a whole one stay 2, not 2.00000001), a code
// written in another letter case reaches the product and pair it reaches
// alone (an accented capital is another product on the files, the same on
// the server), and lines that do not count or move nothing are kept apart.
TEST_F(Posting, ManyLinesAtOnceLeaveWhatTheyLeaveOneByOne)
{
    novoProduto(QStringLiteral("Q"));
    novoProduto(QStringLiteral("R"), 1.5);
    novoProduto(QStringLiteral("É"), 1);
    const QList<LancamentoStock> linhas = {
        linha(0.000000004, "0.10", "001", "Q", "E+"),
        linha(0.000000004, "0.10", "001", "Q", "S+"),
        linha(3, "1.25", "001", "R", "S+"),
        linha(0.000000004, "0", "003", "Q", "NA"),
        linha(2, "2.50", "002", "P", "S+"),
        linha(1, "1", "001", "Q", "E+", "S"),
        linha(1, "1", "002", "Q", "S+", "", "S"),
        linha(0.3, "0.33", "002", "p", "E-"),
        linha(2, "0", "001", "Q", "E+"),
        linha(0.1, "0.0001", "001", "R", "S+"),
        linha(1, "0", "001", "X'1", "E+"),
        linha(0.2, "0.20", "002", "P", "S+"),
        linha(1, "0", "001", "é", "NA"),
        linha(2, "0", "001", "É", "NA"),
    };
    comoUmaAUma(linhas, estado);
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("Q")), 2);
}

// The rows a posting of many lines adds come in the order of its lines, and
// a pair without a row yet is moved as its lines in turn move it: a line
// that moves nothing adds the row first (its amounts left empty), and a
// code in another letter case reaches the row its first line added.
TEST_F(Posting, ManyLinesAddTheirRowsInTheOrderOfTheLines)
{
    novoProduto(QStringLiteral("R"), 1);
    const QList<LancamentoStock> linhas = {
        linha(2, "1", "003", "R", "E+"),
        linha(1, "0", "004", "R", "NA"),
        linha(1, "1", "002", "P", "S+"),
        linha(3, "2", "004", "R", "E+"),
        linha(0.5, "0.5", "003", "r", "S+"),
        linha(1, "1", "001", "R", "S-"),
        linha(4, "1", "002", "p", "E+"),
    };
    comoUmaAUma(linhas, estadoPorOrdem);
}

// Forty lines of one product and pair at once, more than the files' engine
// takes nested in one statement, leave what they leave one by one.
TEST_F(Posting, FortyLinesOfOneProductAtOnceLeaveWhatTheyLeaveOneByOne)
{
    novoProduto(QStringLiteral("Q"));
    QList<LancamentoStock> linhas;
    for (int i = 0; i < 40; ++i)
        linhas << linha(0.000000004 + i, "0.10", "001", "Q", i % 4 ? "E+" : "S+");
    comoUmaAUma(linhas, estado);
}

// A database on the server prepared by an older version, without the call
// that grows a figure by a list of amounts, gets it when it is prepared
// again; a product's many lines then post as before.
TEST_F(Posting, ADatabasePreparedBeforeTheListsCallGetsItAndPostsManyLines)
{
    if (!db().servidor())
        GTEST_SKIP() << "only a database on the server is prepared";
    db().exec(QStringLiteral("drop function main.soma_cada_uma(double precision, text, integer)"));
    {
        Transaction tx;
        db().preparaServidor();
        tx.commit();
    }
    QList<LancamentoStock> linhas;
    for (int i = 0; i < 5; ++i)
        linhas << linha(1, "1.25", "001", "P", "E+");
    ASSERT_NO_THROW(ActualizaStock(linhas));
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 10);
}

// A product of more lines than one statement can add up (the engine limits
// how deep an expression nests) is still posted, each line in turn.
TEST_F(Posting, AProductOfAThousandLinesAtOncePostsEveryLine)
{
    novoProduto(QStringLiteral("Q"));
    QList<LancamentoStock> linhas;
    for (int i = 0; i < 1000; ++i)
        linhas << linha(0.25, "0.10", "001", "Q", "E+");
    ASSERT_NO_THROW(ActualizaStock(linhas));
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("Q")), 250);
}

TEST(EfeitoStockDe, TheFirstCharacterIsTheSideTheSecondTheSign)
{
    using Lado = EfeitoStock::Lado;
    const struct {
        const char* afecta;
        EfeitoStock efeito;
    } casos[] = {
        {"E+", {Lado::Entradas, 1}}, {"E-", {Lado::Entradas, -1}}, {"S+", {Lado::Saidas, 1}},
        {"S-", {Lado::Saidas, -1}},  {"NA", {}},                   {"", {}},
        {"e+", {}},                  {"E", {}},                    {"D+", {}},
        {"E*", {}},                  {"E+ ", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.afecta);
        EXPECT_EQ(EfeitoStockDe(QString::fromLatin1(c.afecta)), c.efeito);
    }
}

// `linhas` posted one after another in a transaction, each followed by a
// read (`lendo`: which finds it written) or with nothing between; what they
// leave, then undone.
QStringList postaUmaAUma(const QList<LancamentoStock>& linhas, bool lendo)
{
    Transaction tx;
    for (const LancamentoStock& l : linhas) {
        ActualizaStock(l.quant, l.valor, l.valorTabela, l.armazem, l.produto, l.afecta, l.inverso, l.semContador);
        if (lendo)
            db().scalar(QStringLiteral("select 1"));
    }
    const QStringList feito = estadoPorOrdem();
    tx.rollback();
    return feito;
}

// A posting's lines one after another, with nothing between them, leave what
// the same lines leave each followed by a read (which finds each written):
// they are kept back and written merged, a row once for all its lines, a
// new row added with what its lines leave in it. Repeated pairs on both
// sides, new rows first moved on one side and then on the other (or first
// by a line that moves nothing), more lines on one pair than one statement
// adds up, tiny quantities rounded in turn, codes in another letter case,
// lines that move nothing, do not count or are reversed (a quantity of 0
// reversed among them), and rows added in the order of the lines.
TEST_F(Posting, LinesWithNothingBetweenLeaveWhatTheyLeaveEachReadBack)
{
    novoProduto(QStringLiteral("Q"));
    novoProduto(QStringLiteral("R"), 1.5);
    QList<LancamentoStock> linhas;
    for (int i = 0; i < 150; ++i)
        linhas << linha(0.000000004, "0.10", "001", "Q", i % 3 ? "E+" : "S-");
    linhas << linha(1, "0", "004", "R", "NA") << linha(3, "1.25", "004", "R", "S+") << linha(2, "2.50", "002", "P", "S+")
           << linha(0.3, "0.33", "002", "p", "E-") << linha(2, "2.50", "002", "P", "S+")
           << linha(1, "1", "001", "Q", "E+", "S") << linha(1, "1", "002", "Q", "S+", "", "S")
           << linha(0.1, "0.0001", "003", "r", "E+") << linha(0.2, "0.20", "003", "R", "E+")
           << linha(1, "0", "001", "X'1", "E+") << linha(5, "1", "001", "X'1", "S+")
           << linha(0.7, "0.35", "004", "R", "E-") << linha(0, "0", "005", "R", "S+", "S")
           << linha(0.000000006, "0.00005", "005", "R", "E+") << linha(0, "0", "005", "R", "S+", "S");
    const QStringList cadaUma = postaUmaAUma(linhas, true);
    EXPECT_EQ(postaUmaAUma(linhas, false), cadaUma);
    EXPECT_EQ(estadoPorOrdem().size(), 5);  // nothing left of either
    // and committed, as read back
    {
        Transaction tx;
        for (const LancamentoStock& l : linhas)
            ActualizaStock(l.quant, l.valor, l.valorTabela, l.armazem, l.produto, l.afecta, l.inverso, l.semContador);
        tx.commit();
    }
    EXPECT_EQ(estadoPorOrdem(), cadaUma);
}

// Many lines of a pair with nothing between leave, to the last bit, what
// they leave each read back, whatever the row and counter held: a figure
// kept to its places, one unrounded, one at half of its last place (either
// sign), one just under or beyond what sums of such amounts keep exact, on
// a row there and on one added; amounts of more places than kept among them
// or not.
TEST_F(Posting, ManyLinesOfAPairLeaveToTheLastBitWhatTheyLeaveEachReadBack)
{
    const struct {
        const char* produto;
        double q;  // the counter, qea and qsa
        double v;  // vea, vsa and vetab
    } guardados[] = {{"A", 12.5, 3.25},
                     {"B", 1.0 / 3, 2.0 / 3},
                     {"C", 0.123456785, 0.00005},
                     {"D", -0.000000005, -1.00015},
                     {"E", 2097151.9, 4294967295.99},
                     {"F", 3000000.25, 5000000000.5},
                     {"G", -1e9 / 3, -1e12 / 7}};
    QList<LancamentoStock> linhas;
    for (const auto& g : guardados) {
        novoProduto(QString::fromLatin1(g.produto), g.q);
        const QVariant q = g.q, v = g.v;
        db().exec(QStringLiteral("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, '001', ?, "
                                 "?, ?, ?, ?)"),
                  {QString::fromLatin1(g.produto), q, q, v, v, v});
        // moved on both sides, and a row added (002)
        for (const char* armazem : {"001", "002"})
            for (int i = 0; i < 7; ++i) {
                const double quant[] = {0.1, 0.2, 1, 0.00000001, 2.5, 0.3, 1234.56789012};
                const char* valor[] = {"0.10", "0.0001", "1.25", "0.33", "9999.9999", "0.05", "7"};
                linhas << linha(quant[i], valor[i], armazem, g.produto, i % 3 ? "E+" : "S-")
                       << linha(quant[6 - i], valor[6 - i], armazem, g.produto, i % 2 ? "S+" : "E-");
            }
        // amounts of more places than kept
        for (int i = 0; i < 4; ++i)
            linhas << linha(0.1 / 3, "0.10", "003", g.produto, "E+");
    }
    EXPECT_EQ(postaUmaAUma(linhas, false), postaUmaAUma(linhas, true));
}

// Lines posted inside a savepoint that is undone are gone, those before it
// and after it stay, though none was written when the savepoint began.
TEST_F(Posting, AnUndoneSavepointTakesOnlyItsOwnLines)
{
    {
        Transaction tx;
        ActualizaStock(1, cur("1"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
        {
            Transaction parte;
            ActualizaStock(10, cur("10"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
            ActualizaStock(10, cur("10"), {}, QStringLiteral("003"), QStringLiteral("P"), QStringLiteral("E+"), {});
            parte.rollback();
        }
        ActualizaStock(2, cur("2"), {}, QStringLiteral("001"), QStringLiteral("P"), QStringLiteral("E+"), {});
        tx.commit();
    }
    const auto a = acumulado(QStringLiteral("P"), QStringLiteral("001"));
    ASSERT_TRUE(a.has_value());
    EXPECT_DOUBLE_EQ(a->qea, 3);
    EXPECT_EQ(a->vea, cur("3"));
    EXPECT_FALSE(acumulado(QStringLiteral("P"), QStringLiteral("003")).has_value());
    EXPECT_DOUBLE_EQ(contadorDe(QStringLiteral("P")), 8);
    EXPECT_EQ(db().transactionDepth(), 0);
}

// Lines of codes written otherwise that the engine could find equal (letter
// case, an accent composed or not, a blank at the end, a full-width letter),
// among others written alike, with nothing between them, leave to the last
// bit what they leave each read back: a line is kept beside those kept only
// where no code kept (a product counted, a pair) is written otherwise and
// could be found equal. Amounts
// at the bounds of what sums keep exact, just under and beyond, among them.
TEST_F(Posting, CodesWrittenOtherwiseLeaveWhatTheyLeaveEachReadBack)
{
    // the others no product of their own (an engine may find them equal)
    for (const char* codigo : {"K", "\xC3\x83"})
        novoProduto(QString::fromUtf8(codigo), 1.25);
    const struct {
        const char* produto;
        const char* armazem;
        double quant;
        const char* valor;
    } casos[] = {
        {"K", "001", 1, "1.10"},
        {"K", "001", 2097151.5, "4294967295.9999"},
        {"k", "001", 0.5, "0.05"},
        {"K", "01 ", 3, "2"},
        {"k", "01", 0.25, "0.25"},
        {"K", "01", 0.75, "0.75"},
        {"K", "002", 0.00000001, "0.0001"},
        {"\xC3\xA3", "001", 2, "3"},
        {"K", "001", 0.3, "0.30"},
        {"A\xCC\x83", "001", 4, "5"},
        {"\xC3\x83", "001", 2097152, "4294967296"},
        {"\xC3\x83", "001", 1.5, "1.50"},
        {"K ", "002", 1, "1"},
        {"\xEF\xBC\xAB", "002", 7, "7"},
        {"K", "002", 1.0 / 3, "0.10"},
        {"K", "0O2", 1, "1"},
        {"k", "002", 2, "2"},
        {"K", "001", -2097151.99999999, "-4294967295.5"},
        {"K", "001", 0.1, "0.10"},
        {"K", "004", 1.0 / 3, "0.10"},
        {"k", "004", 2097151.5, "0.20"},
        {"K", "004", 1.000000005, "0.10"},
        {"K1", "003", 0.1, "0.10"},
        {"K 1", "003", 0.2, "0.20"},
        {"K1", "003", 0.3, "0.30"},
    };
    QList<LancamentoStock> linhas;
    for (int volta = 0; volta < 3; ++volta)
        for (const auto& c : casos)
            // the first round counts none: the pairs alone
            linhas << linha(c.quant, c.valor, c.armazem, c.produto, volta % 2 ? "S+" : "E+", "", volta == 0 ? "S" : "");
    const QStringList cadaUma = postaUmaAUma(linhas, true);
    EXPECT_EQ(postaUmaAUma(linhas, false), cadaUma);
}

// Many new pairs kept back, more than the statements sent at once, leave
// what they leave each read back whatever the first of them: each row added
// once with its amounts, none moved again by its lines where it was just
// added.
TEST_F(Posting, ManyNewPairsLeaveWhatTheyLeaveEachReadBack)
{
    for (const char* primeira : {"NA", "E+"}) {
        SCOPED_TRACE(primeira);
        QList<LancamentoStock> linhas{linha(1, "1", "009", "P", primeira, "", "S")};
        for (int i = 0; i < 300; ++i)
            linhas << linha(0.5 + i, "1.25", "001", qPrintable(QStringLiteral("N%1").arg(i)), i % 2 ? "S+" : "E+", "",
                            "S");
        const QStringList cadaUma = postaUmaAUma(linhas, true);
        EXPECT_EQ(postaUmaAUma(linhas, false), cadaUma);
    }
}
