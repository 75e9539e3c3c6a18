// The product line window and the card window, reached from the sale window
// the way the clerk reaches them, offscreen.
#include "BalcaoJanelaFixture.h"

#include <QGroupBox>
#include <QTreeWidget>

using namespace Escriturario;

namespace {

// Products and stock for the product line window. A test hands naLinhaProduto a handler that works
// in the window and has to end it, by confirming or by Command2; the sale's list is checked after
// the window is gone.
class WBalcProdTest : public WBalcaoTest {
protected:
    void SetUp() override
    {
        WBalcaoTest::SetUp();
        db().exec("update configura set p_descmax = 50, p_descmin = 10");
        // One product for each path of the lookup: 77 is active and priced, 78 has the blocked
        // situation B, and 79 has another situation and a price of zero, which leaves its price
        // box open.
        db().exec("insert into produto (Codigo, NOME, pvenda1, prec_medio, PTab, SITUACAO, Contador) values "
                  "('000000000000077', 'Rolo', 10, 4, 8, 'A', 0), ('000000000000078', 'Parado', 5, 1, 1, 'B', 0), "
                  "('000000000000079', 'Sem sit', 0, 1, 1, 'Z', 0)");
        // Stock in two warehouses, to show that the window adds them up: (10 - 3) + (5 - 0) = 12.
        db().exec("insert into proacu (produto, armazem, qea, qsa) values ('000000000000077', 'B01', 10, 3), "
                  "('000000000000077', 'A02', 5, 0)");
    }
};

TEST_F(WBalcProdTest, ALookedUpProductShowsItsDataAndIsHandedOver)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    naLinhaProduto(w, [&](WBalcProd* d) {
        EXPECT_EQ(d->windowTitle(), "Lançamento de Produtos");
        EXPECT_FALSE(d->fraArea->isVisible());
        EXPECT_TRUE(temFoco(d->Produto));
        escreve("77");
        // Leaving the box runs the lookup, which fills "77" up with zeros to the fifteen digits of
        // the stored code.
        tecla(Qt::Key_Tab);
        EXPECT_EQ(d->Produto->text(), "000000000000077");
        EXPECT_EQ(d->ProdutoD->text(), "Rolo");
        EXPECT_EQ(d->lblDM->text(), "20");
        EXPECT_EQ(d->Existe->text(), "12");
        EXPECT_EQ(d->LPreco->valor(), cur("10"));
        // A product with a price of its own has the price box locked; product 79, priced at zero,
        // gets it unlocked in a later test.
        EXPECT_TRUE(d->LPreco->Locked());
        EXPECT_TRUE(temFoco(d->Quantidade));
        digita(d->Quantidade, "-2");
        tecla(Qt::Key_Return);
        acesso(Qt::Key_L);
    });
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(2), "-2,00");
    // A return lowers the total: -2 x 10 = -20.
    EXPECT_EQ(w->TotalDoc->valor(), cur("-20"));
}

// The quantity read whole as the clerk typed it, "," or "." before the
// decimals: a text that is no quantity is refused with its notice where it
// is typed and adds no line; a negative one is a return (it passes).
TEST_F(WBalcProdTest, TheQuantityIsReadWholeAsTypedOrRefused)
{
    // Expected for "1.234,5", where both separators appear.
    const QString milhares = "Quantidade Inválida !\nEscreva o número sem separador de milhares, com \",\" ou \".\" só "
                             "antes das casas decimais.";
    // Expected for "1.000" and "2,500", where a single separator is followed by exactly three
    // digits; "0,4" and "0.4" have one digit after it and pass.
    const QString agrupada = "Quantidade Inválida !\nUm \",\" ou \".\" seguido de três algarismos lê-se como "
                             "separador de milhares, que a caixa não aceita: escreva 1000 para mil.";
    struct Caso {
        const char* texto;
        const char* linha;  // the quantity the sale's line shows, or none
        QString aviso;
    };
    // The cases share one sale, so accepted lines pile up: "0,4", "0.4", "-1" and "7" leave four
    // lines, although the product is the same each time.
    const Caso casos[] = {
        {"0,4", "0,40", {}},
        {"0.4", "0,40", {}},
        {"0,4x", nullptr, "Quantidade Inválida !\nO número não pode ter letras."},
        {"1e3", nullptr, "Quantidade Inválida !\nO número não pode ter expoente: escreva 1000 e não 1e3."},
        {"-1", "-1,00", {}},
        {"1.234,5", nullptr, milhares},
        // a thousand with its separator, in a box of two places: never one
        {"1.000", nullptr, agrupada},
        {"2,500", nullptr, agrupada},
        {"", nullptr, "Não pode fazer lançamentos com quantidades a Zero"},
        {"7", "7,00", {}},
    };
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    int linhas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Notices add up in the recorder; emptied here, it holds those of the current case alone.
        prog->rec.clear();
        naLinhaProduto(w, [&](WBalcProd* d) {
            escreve("77");
            tecla(Qt::Key_Tab);
            EXPECT_TRUE(temFoco(d->Quantidade));
            digita(d->Quantidade, QString::fromUtf8(c.texto));
            clica(d->Command1);
            // A window still open after Command1 means a refusal. It is then cancelled, so that
            // naLinhaProduto can end and the next case can open its own.
            if (d->isVisible()) {
                // refused: the clerk is where the quantity is typed
                EXPECT_TRUE(temFoco(d->Quantidade));
                clica(d->Command2);
            }
        });
        if (c.linha) {
            EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
            // The count goes up before the comparison, so the new line is at linhas - 1 below.
            ASSERT_EQ(w->ListView1->topLevelItemCount(), ++linhas);
            EXPECT_EQ(w->ListView1->topLevelItem(linhas - 1)->text(2), c.linha);
        } else {
            EXPECT_EQ(prog->rec.textos(), QStringList{c.aviso});
            EXPECT_EQ(w->ListView1->topLevelItemCount(), linhas);
        }
    }
}

TEST_F(WBalcProdTest, BlockedUnknownAndZeroAreRefusedAndCancelarAddsNoLine)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    naLinhaProduto(w, [&](WBalcProd* d) {
        escreve("78");
        tecla(Qt::Key_Tab);
        // A refused code is wiped and the focus stays, so the next code can be typed straight
        // away.
        EXPECT_EQ(d->Produto->text(), "");
        EXPECT_TRUE(temFoco(d->Produto));
        escreve("5");
        tecla(Qt::Key_Tab);
        EXPECT_EQ(d->Produto->text(), "");
        escreve("79");
        tecla(Qt::Key_Tab);
        EXPECT_EQ(d->Produto->text(), "000000000000079");
        EXPECT_FALSE(d->LPreco->Locked());
        // The quantity is still zero, so confirming is refused and the focus moves to the
        // quantity.
        clica(d->Command1);
        EXPECT_TRUE(temFoco(d->Quantidade));
        digita(d->LPreco, "3.5");
        clica(d->Command2);
    });
    // The three notices in the order of the steps; product 79 adds none at its lookup, so its
    // situation Z does not block it.
    EXPECT_EQ(prog->rec.textos(),
              QStringList({"Este Produto está com a Situação Bloqueada.\nImpossivel Continuar !",
                           "Produto Inexistente !", "Não pode fazer lançamentos com quantidades a Zero"}));
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

TEST_F(WBalcProdTest, ACardCustomerIsIdentifiedAndGetsTheCardDiscount)
{
    db().exec("update configura set descontocartao = 2");
    db().exec("insert into clientes (CODIGO, NOME, SITUACAO, Cartao, Validade, perccartao) values "
              "('00000070', 'Cartao', 'A', '1000001', '2019-12-31', 3)");
    // With this entry emptied the sale window brings up WCheckCartao itself; the last test does
    // the same before it clicks cmdCartao.
    WBalcao::satelites().cartao = {};
    bool visto = false;
    int planeador = 0;
    // Set before abreBalcao, because the card window already comes up while the counter opens.
    quando<WCheckCartao>([&](WCheckCartao* c) {
        visto = true;
        EXPECT_TRUE(temFoco(c->cmdNao));
        EXPECT_FALSE(c->Frame1->isVisible());
        EXPECT_EQ(c->cmdNao->font().pointSize(), 12);
        clica(c->cmdSim);
        EXPECT_TRUE(temFoco(c->txtNumCartao));
        EXPECT_TRUE(c->Frame1->isVisible());
        escreve("100000");
        // Backspace opens the planner here and deletes nothing: "100000" followed by "1" gives
        // "1000001", where a deletion would have left "100001".
        tecla(Qt::Key_Backspace);
        // the planner came and went: the card window active again
        EXPECT_EQ(planeador, 1);
        QApplication::setActiveWindow(c);
        EXPECT_TRUE(temFoco(c->txtNumCartao));
        escreve("1");
        EXPECT_EQ(c->txtNumCartao->text(), "1000001");
        tecla(Qt::Key_Return);
        EXPECT_TRUE(temFoco(c->cmdContinuar));
        tecla(Qt::Key_Return);
    });
    // A bare dialog takes the planner's place. Its handler is set inside the factory, just before
    // the dialog is made, and rejects it so that the card window can go on.
    Janelas::regista("mnuHorarios", Janelas::Modo::Modal, [&] {
        ++planeador;
        quando<QDialog>([](QDialog* d) { d->reject(); });
        return new QDialog;
    });
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    voltaAoPrincipal();
    EXPECT_TRUE(visto);
    EXPECT_EQ(planeador, 1);
    // The card number led to its holder; while the card holds, the customer cannot be changed by
    // hand.
    EXPECT_EQ(w->Cliente->text(), "00000070");
    EXPECT_FALSE(w->Cliente->isEnabled());
    EXPECT_FALSE(w->P_C->isEnabled());
    EXPECT_TRUE(w->estado().ComCartao);
    EXPECT_TRUE(temFoco(w->cmdMenu)) << (foco() ? foco()->objectName().toStdString() : "none");
    EXPECT_EQ(w->lblPercCartao->text(), "3,00");

    naLinhaProduto(w, [&](WBalcProd* d) {
        escreve("77");
        tecla(Qt::Key_Tab);
        // The 5 is the customer's 3 in perccartao plus the 2 set in descontocartao.
        EXPECT_EQ(d->Desconto->valor(), cur("5"));
        EXPECT_TRUE(d->Desconto->isEnabled());
        clica(d->Command2);
    });

    // an unknown number clears the flag and keeps the customer; "&Não tem
    // Cartão" gives the customer code back
    quando<WCheckCartao>([&](WCheckCartao* c) {
        clica(c->cmdSim);
        escreve("555");
        clica(c->cmdContinuar);
        EXPECT_TRUE(temFoco(c->cmdNao));
        clica(c->cmdNao);
    });
    clica(w->cmdCartao);
    voltaAoPrincipal();
    // A single notice for the whole test: the valid card at the start raised none.
    EXPECT_EQ(prog->rec.textos(), QStringList{"Numero de Cartão Inválido !"});
    EXPECT_FALSE(w->estado().ComCartao);
    EXPECT_EQ(w->Cliente->text(), "00000070");
    EXPECT_TRUE(w->Cliente->isEnabled());
    EXPECT_TRUE(temFoco(w->Cliente));
}

TEST_F(WBalcProdTest, EveryTextOfTheLineAndCardWindowsReadsWhole)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    // A start value that cannot pass: if the handler never ran, the comparison with the empty list
    // would fail.
    QStringList cortados{"no window"};
    naLinhaProduto(w, [&](WBalcProd* d) {
        // The frame is hidden when the window opens, so it is shown first to have its texts
        // measured too.
        d->fraArea->show();
        cortados = textosCortados(d);
        clica(d->Command2);
    });
    EXPECT_EQ(cortados, QStringList{});
    cortados = {"no window"};
    WBalcao::satelites().cartao = {};
    quando<WCheckCartao>([&](WCheckCartao* c) {
        // Brings out Frame1, hidden until then, so that the texts in it are measured as well.
        clica(c->cmdSim);
        cortados = textosCortados(c);
        clica(c->cmdNao);
    });
    clica(w->cmdCartao);
    EXPECT_EQ(cortados, QStringList{});
}

}
