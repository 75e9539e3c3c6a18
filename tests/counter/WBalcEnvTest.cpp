// The envelope line of the counter, reached from the sale window's option
// menu the way the clerk reaches it, offscreen.
#include "BalcaoJanelaFixture.h"
#include "counter/WBalcEnv.h"

#include <QTreeWidget>

using namespace Escriturario;

namespace {

// Fifteen-digit product codes: P is the plain row of the envelopes, Q and R are the parts of kit
// 007, and R is also the general row of envelope 123.
const QString P = "000000000000001", Q = "000000000000002", R = "000000000000003";

class WBalcEnvTest : public WBalcaoTest {
protected:
    void SetUp() override
    {
        WBalcaoTest::SetUp();
        // The 5 % typed in the tests stays under the ceiling of 50. The 1 in descontocartao counts
        // in the card test, next to the customer's 4 %.
        db().exec("update configura set p_descmax = 50, p_descmin = 10, descontocartao = 1");
        db().exec("insert into produto (Codigo, NOME, prec_medio) values ('ENV', 'Envelope', 0), "
                  "(?, 'REVEL', 0.25), (?, 'ROLO', 0.30), (?, 'PILHA', 1.10)",
                  {P, Q, R});
        // The parts cost 2 x 0.30 + 1 x 1.10 = 1.70, the pmc that the kit's row in envelope 123
        // carries.
        db().exec("insert into kitlin (kit, produto, quant, pmc) values ('007', ?, 2, 0.30), ('007', ?, 1, 1.10)",
                  {Q, R});
        // Owner of envelope 126 alone, so that a sale to customer 00000001 meets an envelope of
        // somebody else.
        db().exec("insert into clientes (CODIGO, NOME, SITUACAO) values ('00000009', 'ANA', 'A')");
        // envelope 123: 3 x 0.60, the kit at 5.00, a general row 2 x 0.50
        db().exec("insert into envelopes (numero, data, cliente, produto, descpro, quant, punit, pmc, kit, origem, "
                  "processado, facturado) values "
                  "('123', '2019-06-30', '00000001', ?, 'REVEL', 3, 0.60, 0.25, 0, 'E', 'S', 0), "
                  "('123', '2019-06-30', '00000001', '007', 'KIT', 1, 5.00, 1.70, -1, 'E', 'S', 0), "
                  "('123', '2019-06-30', '00000001', ?, 'PILHA', 2, 0.50, 1.10, 0, 'G', 'S', 0), "
                  "('124', '2019-06-30', '00000001', ?, 'REVEL', 1, 1, 0.25, 0, 'E', 'S', -1), "
                  "('125', '2019-06-30', '00000001', ?, 'REVEL', 1, 1, 0.25, 0, 'E', 'N', 0), "
                  "('126', '2019-06-30', '00000009', ?, 'REVEL', 1, 2, 0.25, 0, 'E', 'S', 0)",
                  {P, R, P, P, P});
    }
    // "Menu ( &1 )", "Lançar Envelop.": `f` works in the envelope window and
    // ends it; the menu that comes back is cancelled.
    void noEnvelope(WBalcao* w, std::function<void(WBalcEnv*)> f)
    {
        // Each handler is set before the click that brings its window: the menu, the envelope
        // window, then the menu that returns. `f` has to end the envelope window itself, by a
        // hand-over or by Fechar, as the last handler is set for what follows it.
        quando<WBalcMenu>([this, f](WBalcMenu* menu) {
            quando<WBalcEnv>([this, f](WBalcEnv* d) {
                ++janelas;
                f(d);
                quando<WBalcMenu>([](WBalcMenu* outro) { clica(outro->Fechar); });
            });
            clica(menu->Envelopes);
        });
        clica(w->cmdMenu);
        voltaAoPrincipal();
    }
    // Counts the runs of `f`. The checks inside `f` sit in a handler, so a window that never
    // opened would leave them unrun without a failure; the count compared at the end of a test
    // shows it.
    int janelas = 0;
};

}

TEST_F(WBalcEnvTest, AProcessedEnvelopeBecomesAnEnvelopeLineAndItsGeneralLines)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    noEnvelope(w, [&](WBalcEnv* d) {
        EXPECT_EQ(d->windowTitle(), "Lançamento de Envelopes");
        EXPECT_TRUE(temFoco(d->Numero));
        EXPECT_TRUE(d->Desconto->isEnabled());
        escreve("123");
        tecla(Qt::Key_Return);
        EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
        EXPECT_TRUE(temFoco(d->Desconto));
        EXPECT_EQ(d->DataEnvelope->Conteudo(), "30-06-2019");
        EXPECT_EQ(d->Cliente->text(), "00000001");
        EXPECT_EQ(d->DCliente->text(), "Clientes Diversos");
        // Only the E rows are summed: 3 x 0.60 + 1 x 5.00 = 6.80, and at cost 3 x 0.25 + 1 x 1.70
        // = 2.45. The general row stays out and is the one entry of the hidden list.
        EXPECT_EQ(d->TotalEnvelope->valor(), cur("6.80"));
        EXPECT_EQ(d->TotalCusto->valor(), cur("2.45"));
        EXPECT_FALSE(d->ListView1->isVisible());
        EXPECT_EQ(d->ListView1->topLevelItemCount(), 1);
        digita(d->Desconto, "5");
        acesso(Qt::Key_C);
    });
    ASSERT_EQ(w->estado().ListView1.size(), 2);
    // Both E rows become a single line under the code ENV, with the sums as price and cost; Num
    // ties it to the envelope.
    const LinhaVenda e = w->estado().ListView1[0];
    EXPECT_EQ(QStringList({e.Codigo, e.Descricao, e.OR, e.Num}), QStringList({"ENV", "Envelope", "E", "123"}));
    EXPECT_EQ(e.PVenda, cur("6.80"));
    EXPECT_EQ(e.PCusto, cur("2.45"));
    EXPECT_EQ(e.Desconto, cur("5"));
    // The general row keeps its own code and quantity, and its price and cost stay per piece: 0.50
    // and 1.10, not 1.00 and 2.20. The discount typed once is on this line too.
    const LinhaVenda g = w->estado().ListView1[1];
    EXPECT_EQ(QStringList({g.Codigo, g.OR}), QStringList({R, "G"}));
    EXPECT_EQ(g.Quantidade, 2);
    EXPECT_EQ(g.PVenda, cur("0.50"));
    EXPECT_EQ(g.PCusto, cur("1.10"));
    EXPECT_EQ(g.Desconto, cur("5"));

    // the same envelope again, typed with a leading zero, is refused at "&Continuar"
    prog->rec.clear();
    noEnvelope(w, [&](WBalcEnv* d) {
        escreve("0123");
        tecla(Qt::Key_Return);
        EXPECT_EQ(prog->rec.textos(), QStringList({"Não encontro o Envelope Nº0123", "Envelope Inexistente !"}));
        EXPECT_EQ(d->Numero->text(), "");
        EXPECT_TRUE(temFoco(d->Numero));
        prog->rec.clear();
        escreve("123");
        tecla(Qt::Key_Return);
        // Enter on "0123" finds nothing, as just seen, so the zero is put in after the lookup of
        // "123" went through. The refusal must then come from Continuar.
        d->Numero->setText("0123");
        clica(d->Continuar);
        EXPECT_EQ(prog->rec.textos(), QStringList{"Este Envelope já foi lançado !"});
        EXPECT_TRUE(temFoco(d->Numero));
        clica(d->Fechar);
    });
    EXPECT_EQ(w->estado().ListView1.size(), 2);
    EXPECT_EQ(janelas, 2);
}

TEST_F(WBalcEnvTest, RefusedEnvelopesKeepTheNumberAndAnotherCustomerIsAsked)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    noEnvelope(w, [&](WBalcEnv* d) {
        escreve("124");
        tecla(Qt::Key_Return);
        EXPECT_EQ(d->Numero->text(), "");
        escreve("125");
        tecla(Qt::Key_Return);
        EXPECT_EQ(d->Numero->text(), "125");
        EXPECT_TRUE(temFoco(d->Numero));
        // The refused number stays selected, so the "126" typed next replaces it instead of being
        // added to "125".
        EXPECT_EQ(d->Numero->selectedText(), "125");
        EXPECT_EQ(prog->rec.textos(), QStringList({"Este Envelope já está Facturado",
                                                   "Este Envelope ainda não foi Processado pelo Laboratório"}));
        // another customer's envelope: the question, cancelled, keeps the window
        escreve("126");
        tecla(Qt::Key_Return);
        // The answer is queued before the click, because the question is asked while Continuar is
        // being handled.
        Alert::respostasDeTeste({0});
        clica(d->Continuar);
        // The earlier refusals went to prog->rec, so this question is the only request here; the
        // size is asserted before the first entry is read.
        ASSERT_EQ(Alert::pedidos().size(), 1);
        EXPECT_EQ(Alert::pedidos()[0].Messa,
                  "O Cliente Definido no Envelope é diferente do que está selecionado no Documento!");
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(temFoco(d->Numero));
        clica(d->Fechar);
    });
    // Neither a line nor the envelope's number may stay in the sale after refusals and a cancelled
    // question.
    EXPECT_TRUE(w->estado().ListView1.isEmpty());
    EXPECT_EQ(w->estado().NEnvelope, "");
    EXPECT_EQ(janelas, 1);
}

TEST_F(WBalcEnvTest, ACardHolderGetsTheCardDiscountOnTheEnvelopeAndItsGeneralLines)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    // the walk-in customer's card, 4 %
    db().exec("update clientes set perccartao = 4 where CODIGO = '00000001'");
    w->balcao().cartaoValido("00000001");
    w->mostra();
    noEnvelope(w, [&](WBalcEnv* d) {
        escreve("123");
        tecla(Qt::Key_Return);
        digita(d->Desconto, "5");
        clica(d->Continuar);
    });
    ASSERT_EQ(w->estado().ListView1.size(), 2);
    // 6.80 less 5 % is 6.46, and 5 is also the card's 4 plus the 1 of descontocartao. The
    // reduction is already in the price, so the line's discount must be 0 or it would be taken
    // twice.
    EXPECT_EQ(w->estado().ListView1[0].PVenda, cur("6.46"));
    EXPECT_EQ(w->estado().ListView1[0].Desconto, cur("0"));
    EXPECT_EQ(w->estado().ListView1[1].Desconto, cur("0"));
}
