// The product line's logic: the discount authorisation, the proposed price
// and discount with and without card, the quantity from dimensions, the
// loyalty card check and the product as the line window reads it.
#include "BalcaoFixture.h"
#include "counter/LinhaProduto.h"
#include "platform/Sessao.h"

namespace {

// The prompt answers with the users in turn ("" refuses).
struct PromptFalso : PedeAutorizacao {
    // One answer is taken off the front for each prompt, so the order here is the order in which
    // the users type.
    QStringList respostas;
    int pedidos = 0;
    int beeps = 0;
    bool pedePassMov() override
    {
        ++pedidos;
        // A prompt beyond the prepared answers counts as a refusal. Without the check, takeFirst()
        // would run on an empty list.
        const QString u = respostas.isEmpty() ? QString() : respostas.takeFirst();
        // The session is written even on a refusal, so a refused prompt leaves UtilizadorMov
        // empty. That is why the rows with a failed prompt expect "" there and not the "ZZ" they
        // started with.
        sessao().UtilizadorMov = u;
        return !u.isEmpty();
    }
    void beep() override { ++beeps; }
};

// Runs AutorizaDesconto with a minimum of 8 and with both session users already filled in. The two
// marks "ZZ" and "YY" let a test tell a field left alone from one that was cleared or overwritten.
class AutorizaTest : public BalcaoTest {
protected:
    void SetUp() override
    {
        BalcaoTest::SetUp();
        db().exec("update configura set p_descmin = 8");
        sessao().UtilizadorMov = "ZZ";
        sessao().UtilizadorMov2 = "YY";
    }
    void TearDown() override
    {
        // AutorizaDesconto hands its users back through the session, so they are emptied here and
        // do not reach a later test.
        sessao().UtilizadorMov.clear();
        sessao().UtilizadorMov2.clear();
        BalcaoTest::TearDown();
    }
};

// Each row gives the discount D, the maximum M and whether the discount field is active, then the
// outcome with its traces in the session, the prompts, the beeps and the warnings. With 12 against
// a minimum of 8 and a maximum of 15, AB is asked first, the warning calls for another user, and
// CD confirms. The prompt has then left CD in UtilizadorMov, so the function must put AB back
// there and keep CD in UtilizadorMov2.
TEST_F(AutorizaTest, TableOfDiscounts)
{
    const QString recusado = "O desconto não foi permitido !";
    const QString outro = "Tem que Confirmar o Desconto com a password de outro Utilizador ";
    struct Caso {
        const char* nome;
        const char *D, *M;
        bool activo;
        QStringList passwords;
        bool aceite;
        int pedidos, beeps;
        const char *mov, *mov2;
        QStringList avisos;
    };
    // The maximum is checked before the minimum: with a maximum of 6, a discount of 7 is refused
    // although it is under the minimum of 8. Both limits are inclusive, and a disabled field skips
    // them, so 40 passes against 15. The five beeps come once per discount that is questioned or
    // refused, not once per prompt.
    const QList<Caso> casos{
        {"disabled field", "40", "15", false, {}, true, 0, 0, "ZZ", "", {}},
        {"up to the minimum", "8", "15", true, {}, true, 0, 0, "ZZ", "", {}},
        {"two users", "12", "15", true, {"AB", "CD"}, true, 2, 5, "AB", "CD", {outro}},
        {"equal to the maximum", "15", "15", true, {"AB", "CD"}, true, 2, 5, "AB", "CD", {outro}},
        {"above the maximum", "15.5", "15", true, {"AB", "CD"}, false, 0, 5, "ZZ", "", {"Desconto não PERMITIDO!"}},
        {"the same user twice", "12", "15", true, {"AB", "AB"}, false, 2, 5, "AB", "",
         {outro, "A Segunda Password Tem que ser de Outro Utilizador diferente do primeiro"}},
        {"first prompt fails", "12", "15", true, {""}, false, 1, 5, "", "", {recusado}},
        {"second prompt fails", "12", "15", true, {"AB", ""}, false, 2, 5, "", "", {outro, recusado}},
        {"maximum below the minimum, up to it", "6", "6", true, {}, true, 0, 0, "ZZ", "", {}},
        {"maximum below the minimum, above it", "7", "6", true, {}, false, 0, 5, "ZZ", "", {"Desconto não PERMITIDO!"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case writes to the session, so both marks are set again. Starting from "YY" shows
        // that the second user is cleared even where no password is asked.
        sessao().UtilizadorMov = "ZZ";
        sessao().UtilizadorMov2 = "YY";
        rec.clear();
        PromptFalso p;
        p.respostas = c.passwords;
        // This call has to come first, since the checks below read what it left in the prompt, the
        // session and the recorder.
        EXPECT_EQ(AutorizaDesconto(cur(c.D), cur(c.M), c.activo, p), c.aceite);
        EXPECT_EQ(p.pedidos, c.pedidos);
        EXPECT_EQ(p.beeps, c.beeps);
        EXPECT_EQ(sessao().UtilizadorMov, c.mov);
        EXPECT_EQ(sessao().UtilizadorMov2, c.mov2);
        // The whole list is compared, so an extra, missing or misplaced warning fails the row.
        EXPECT_EQ(rec.textos(), c.avisos);
    }
}

// The first sale line needs two passwords. The second, at 5, is within the minimum of 8 and needs
// none, yet it must still clear UtilizadorMov2, or CD would be carried over to a line that CD did
// not confirm. The answers are used up by then, so an unwanted prompt would refuse and fail the
// assertion.
TEST_F(AutorizaTest, ALineAfterATwoPasswordLineCarriesNoSecondUser)
{
    PromptFalso p;
    p.respostas = {"AB", "CD"};
    ASSERT_TRUE(AutorizaDesconto(cur("12"), cur("15"), true, p));
    EXPECT_EQ(sessao().UtilizadorMov2, "CD");
    ASSERT_TRUE(AutorizaDesconto(cur("5"), cur("15"), true, p));
    EXPECT_EQ(sessao().UtilizadorMov2, "");
}

class PropostaTest : public BalcaoTest {
protected:
    void SetUp() override
    {
        BalcaoTest::SetUp();
        // These 2 points are added to the card's own percentage: with the 3 used in comCartao the
        // proposal is 5.
        db().exec("update configura set descontocartao = 2");
    }
    // Stores a promotion for the product that comCartao asks about. A 0 in preco or desconto means
    // the promotion does not set that value.
    void promocao(const char* ini, const char* fim, double preco, double desconto)
    {
        db().exec("insert into promocoes (produto, dataini, datafim, preco, desconto) values "
                  "('000000000000077', ?, ?, ?, ?)",
                  {QString::fromLatin1(ini), QString::fromLatin1(fim), preco, desconto});
    }
    // Follows the order the proposal needs: propostaCliente fills it from the price of 8.40
    // without a customer discount, then propostaCartao changes that same proposal for the card.
    // The default date is the sale date around which the promotion periods below are laid.
    PropostaLinha comCartao(const QDate& d = QDate(2024, 3, 10))
    {
        PropostaLinha p = propostaCliente(cur("8.40"), Currency());
        propostaCartao("000000000000077", d, cur("3"), p);
        return p;
    }
};

// A customer's own discount is proposed and locks the field. Without one the proposal is 0 and the
// clerk may type a discount.
TEST_F(PropostaTest, WithoutCardTheCustomersOwnDiscount)
{
    const PropostaLinha a = propostaCliente(cur("8.40"), cur("5"));
    EXPECT_EQ(a.preco, cur("8.40"));
    EXPECT_EQ(a.desconto, cur("5"));
    EXPECT_FALSE(a.descontoActivo);
    const PropostaLinha b = propostaCliente(cur("8.40"), Currency());
    EXPECT_EQ(b.desconto, Currency());
    EXPECT_TRUE(b.descontoActivo);
}

TEST_F(PropostaTest, WithCardThePromotionsOfTheSaleDate)
{
    struct Caso {
        const char* nome;
        const char *ini, *fim;
        double preco, desconto;
        const char *precoFinal, *descontoFinal;
        bool activo;
    };
    const Caso casos[] = {
        {"no promotion: card percentage + descontocartao", nullptr, nullptr, 0, 0, "8.40", "5", true},
        {"a price", "2024-03-01", "2024-03-31", 7.90, 0, "7.90", "0", false},
        {"a discount", "2024-03-01", "2024-03-31", 0, 15, "7.14", "0", false},
        {"a price and a discount", "2024-03-01", "2024-03-31", 9.99, 10, "8.99", "0", false},
        {"ended the day before", "2024-03-01", "2024-03-09", 7.90, 0, "8.40", "5", true},
        {"starting on the sale date", "2024-03-10", "2024-03-20", 7.90, 0, "7.90", "0", false},
        {"ending on the sale date", "2024-03-01", "2024-03-10", 7.90, 0, "7.90", "0", false},
        {"neither price nor discount", "2024-03-01", "2024-03-31", 0, 0, "8.40", "0", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A promotion left from the row before could cover the sale date and change this result.
        db().exec("delete from promocoes");
        if (c.ini)
            promocao(c.ini, c.fim, c.preco, c.desconto);
        const PropostaLinha p = comCartao();
        EXPECT_EQ(p.preco, cur(c.precoFinal));
        EXPECT_EQ(p.desconto, cur(c.descontoFinal));
        EXPECT_EQ(p.descontoActivo, c.activo);
    }
}

// All three cover the sale date. The one from February loses by its start, and of the two starting
// on 5 March the one stored first wins, giving 6.00 and not 5.00.
TEST_F(PropostaTest, OfTwoPromotionsTheLaterStartingOneWins)
{
    promocao("2024-03-05", "2024-03-31", 6.00, 0);
    promocao("2024-02-01", "2024-03-31", 7.00, 0);
    promocao("2024-03-05", "2024-03-31", 5.00, 0);
    EXPECT_EQ(comCartao().preco, cur("6.00"));
}

// The perimeter is twice the sum of the sides: 2 x (1.5 + 0.4) = 3.8. The area keeps four
// decimals, as 0.33 x 0.33 = 0.1089 shows; rounding to cents would change the quantity sold.
TEST(Quantidade, FromTheDimensions)
{
    EXPECT_EQ(CalculaArea(cur("1.5"), cur("0.4")), cur("0.6"));
    EXPECT_EQ(CalculaPerimetro(cur("1.5"), cur("0.4")), cur("3.8"));
    EXPECT_EQ(CalculaArea(cur("0.33"), cur("0.33")), cur("0.1089"));
    EXPECT_EQ(CalculaArea(cur("1.25"), cur("0.85")), cur("1.0625"));
    EXPECT_EQ(CalculaPerimetro(cur("2"), cur("0.5")), cur("5"));
}

// A card is still good on its last day. An empty expiry counts as expired, while a NULL one sets
// no limit. The customer is filled in only for a valid card, and a number containing quotes is
// looked up as plain text and matches no card.
TEST_F(BalcaoTest, CardCheck)
{
    db().exec("insert into clientes (CODIGO, NOME, Cartao, Validade) values "
              "('00000070', 'Hoje', '1000001', '2024-03-10'), ('00000071', 'Ontem', '1000002', '2024-03-09'), "
              "('00000072', 'Vazia', '1000003', ''), ('00000073', 'Nula', '1000004', NULL)");
    struct Caso {
        const char* numero;
        EstadoCartao estado;
        const char* cliente;
    };
    const Caso casos[] = {
        {"1000001", EstadoCartao::Valido, "00000070"},   {"1000002", EstadoCartao::Expirado, ""},
        {"1000003", EstadoCartao::Expirado, ""},         {"1000004", EstadoCartao::Valido, "00000073"},
        {"9999999", EstadoCartao::Invalido, ""},         {"1000001' or '1'='1", EstadoCartao::Invalido, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        QString cliente;
        EXPECT_EQ(VerificaCartao(QString::fromLatin1(c.numero), QDate(2024, 3, 10), &cliente), c.estado);
        EXPECT_EQ(cliente, QString::fromLatin1(c.cliente));
    }
}

// Existe adds entries less exits over both warehouses: (10 - 3) + (5 - 0) = 12. The DM of 20 is
// the percentage from the price of 10 down to the PTab of 8, under the configured 50. A NULL name
// or price is read as empty or zero, situation B blocks the product while Z does not, and an
// unknown code gives no product.
TEST_F(BalcaoTest, TheProductAsTheLineWindowReadsIt)
{
    db().exec("insert into produto (Codigo, NOME, pvenda1, prec_medio, PTab, SITUACAO, CALCAREA, Contador) values "
              "('000000000000077', 'Rolo', 10, 4, 8, 'B', 1, 0), ('000000000000078', NULL, NULL, NULL, 0, 'Z', 0, 0)");
    db().exec("update configura set p_descmax = 50");
    db().exec("insert into proacu (produto, armazem, qea, qsa) values ('000000000000077', 'B01', 10, 3), "
              "('000000000000077', 'A02', 5, 0)");
    const auto p = procuraProdutoBalcao("000000000000077");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Nome, "Rolo");
    EXPECT_EQ(p->preco, cur("10"));
    EXPECT_EQ(p->custo, cur("4"));
    EXPECT_EQ(p->DM, cur("20"));
    EXPECT_TRUE(p->CalcArea);
    EXPECT_TRUE(p->bloqueado);
    EXPECT_EQ(p->Existe, 12);
    const auto q = procuraProdutoBalcao("000000000000078");
    ASSERT_TRUE(q);
    EXPECT_EQ(q->Nome, "");
    EXPECT_EQ(q->preco, Currency());
    EXPECT_FALSE(q->bloqueado);
    EXPECT_FALSE(procuraProdutoBalcao("000000000000079"));
}

}
