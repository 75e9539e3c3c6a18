// The transfer proposal after a posting: when the prompt is shown, what it is
// filled with, and the exits it is told about; with a fake prompt.
#include "StockFixture.h"
#include "platform/Db.h"
#include "stock/Stock.h"
#include "stock/Transferencia.h"

namespace {

// Keeps a copy of each proposal in call order, so a test can check both how many times the prompt
// was shown and what it held.
struct PromptFalso : TransferPrompt {
    QList<PropostaTransferencia> vistos;
    void mostra(const PropostaTransferencia& p) override { vistos << p; }
};

class Proposta : public DbTest {
protected:
    void SetUp() override
    {
        prompt = std::make_shared<PromptFalso>();
        registaTransferPrompt(prompt);
    }
    // Unregisters the fake so that it does not stay registered after the test that created it.
    void TearDown() override { registaTransferPrompt(nullptr); }
    // Empties the whole table before inserting, so U is the only product and a loop can call this
    // repeatedly with new values.
    void produto(const QVariant& contador, const QVariant& limiar, const char* precMedio = "1.75")
    {
        db().exec("delete from produto");
        db().exec("insert into produto (Codigo, NOME, prec_medio, Contador, UltTransf) values ('U', 'ROLO U', ?, ?, ?)",
                  {cur(precMedio).toDb(), contador, limiar});
    }
    std::shared_ptr<PromptFalso> prompt;
};

}

TEST_F(Proposta, ThePromptIsShownOnceTheCounterReachesTheThreshold)
{
    // The comparison is inclusive: 4 against 4 prompts, 3.99 does not. A null threshold acts as
    // zero, so 0 and 0.5 prompt while -1 stays silent.
    const struct {
        QVariant contador, limiar;
        bool mostra;
    } casos[] = {
        {3.99, 4, false}, {4, 4, true}, {6, 4, true}, {0.5, QVariant(), true}, {-1, QVariant(), false},
        {0, QVariant(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.contador.toString().toStdString() + " / " + c.limiar.toString().toStdString());
        produto(c.contador, c.limiar);
        prompt->vistos.clear();
        PropoeTransferencia("U", 2);
        EXPECT_EQ(prompt->vistos.size(), c.mostra ? 1 : 0);
    }
    // The last case left one proposal recorded, so the list is cleared before trying a code that
    // has no product row.
    prompt->vistos.clear();
    PropoeTransferencia("NAOHA", 2);
    EXPECT_TRUE(prompt->vistos.isEmpty());
}

TEST_F(Proposta, ThePromptIsFilledWithTheProductItsCostAndAQuantityOfAtLeastOne)
{
    produto(9, 4);
    // Quantities below one are raised to 1 (0.9 and 0.0 both give 1), while 1.5 passes through
    // unrounded.
    for (const auto& [quant, proposta] : {std::pair{0.9, "1"}, {1.5, "1.5"}, {12.0, "12"}, {0.0, "1"}}) {
        prompt->vistos.clear();
        PropoeTransferencia("U", quant);
        ASSERT_EQ(prompt->vistos.size(), 1);
        EXPECT_EQ(prompt->vistos[0].Quantidade, cur(proposta)) << quant;
    }
    const PropostaTransferencia& p = prompt->vistos[0];
    EXPECT_EQ(p.ProdutoC, "U");
    EXPECT_EQ(p.ProdutoD, "ROLO U");
    EXPECT_EQ(p.MPMC, "1.75");
    Currency lido;
    // The cost travels as text, so it must also parse back to the same amount.
    EXPECT_TRUE(Currency::parse(p.MPMC, &lido));
    EXPECT_EQ(lido, cur("1.75"));
}

TEST_F(Proposta, TheExitsToldAreThoseOfTheEnvelopeWarehouseOnly)
{
    produto(9, 4);
    db().exec("update configura set EnvArma = '004'");
    // The second figure is the exits. Only U in 004 counts towards the prompt, giving 3; the 5 in
    // 001 and V's 7 must stay out.
    gravaAcumulado("U", "004", {10, 3, {}, {}, {}});
    gravaAcumulado("U", "001", {10, 5, {}, {}, {}});
    gravaAcumulado("V", "004", {10, 7, {}, {}, {}});
    PropoeTransferencia("U", 1);
    ASSERT_EQ(prompt->vistos.size(), 1);
    EXPECT_EQ(prompt->vistos[0].MSaidas, "3");
    // Spaces around the warehouse code are ignored, an empty code sums all warehouses (3 + 5 = 8),
    // and one without rows gives 0.
    EXPECT_EQ(SaidasProduto("U", " 004 "), 3);
    EXPECT_EQ(SaidasProduto("U", ""), 8);
    EXPECT_EQ(SaidasProduto("U", "009"), 0);
}

TEST_F(Proposta, ACounterRaisedByTheCallersCommittedPostingCountsAndAClosedPromptProposesAgain)
{
    // Starts one below the threshold, so the single unit posted out takes the counter from 3 to 4
    // and triggers the prompt.
    produto(3, 4);
    {
        Transaction tx;
        ActualizaStock(1, {}, {}, "001", "U", "S+", "");
        tx.commit();
    }
    PropoeTransferencia("U", 1);
    EXPECT_EQ(prompt->vistos.size(), 1);
    // closed without a transfer: the counter stays and the next call proposes again
    EXPECT_EQ(contadorDe("U"), 4);
    PropoeTransferencia("U", 1);
    EXPECT_EQ(prompt->vistos.size(), 2);
}

TEST_F(Proposta, WithNoPromptRegisteredNothingIsShown)
{
    // The fixture still holds its own pointer to the fake, so its list can be read after
    // unregistering.
    registaTransferPrompt(nullptr);
    produto(9, 4);
    PropoeTransferencia("U", 1);
    EXPECT_TRUE(prompt->vistos.isEmpty());
}
