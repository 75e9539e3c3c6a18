// The envelope window the way a clerk reaches it: the whole program logged
// in, the number grid opened from its menu item, a number picked, the lines
// entered through the pickers with keys, a line deleted, the window left.
#include "ProgramaEnvelopes.h"
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "envelopes/WEnvCliente.h"
#include "envelopes/WEnvProd.h"
#include "envelopes/WEnvProdGer.h"
#include "envelopes/WEnvelope.h"
#include "envelopes/WGrelhaEnv.h"
#include "stock/Transferencia.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "tables/WEnvObs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <optional>

using namespace Escriturario;

namespace {

// Drives the envelope window inside the running program with simulated keys and clicks, and checks
// both what it shows and what it stores. escolhe opens the grid, picks a number and returns the
// window; the modal windows met on the way are answered by handlers installed in SetUp, and the
// questions by answers queued through Alert::respostasDeTeste. An answer has to be queued before
// the key or click that raises its question. The tests on open envelopes first wait until the
// product picker has been answered and the quantity has the focus. prog->rec holds the messages
// shown and Alert::pedidos() the questions asked.
double real(const QString& sql) { return db().scalar(sql).toDouble(); }

class WEnvelopeTest : public ProgramaEnvelopes {
protected:
    void SetUp() override
    {
        // The program comes first: the rows below need its database, and the handlers its windows.
        ProgramaEnvelopes::SetUp();
        // E01 is the warehouse in which the tests look for the stock movements of envelope lines.
        db().exec("update configura set envarma = 'E01'");
        // The first product carries the ENVELOPE and filmes flags, stored as -1, and is the one
        // the picker offers for a film envelope. PILHA has neither and is reached through the
        // general products window.
        db().exec("insert into produto (Codigo, NOME, Contador, pvenda1, prec_medio, ENVELOPE, filmes) values "
                  "('000000000000010', 'REVELACAO', 0, 4.20, 1.75, -1, -1), "
                  "('000000000000022', 'PILHA', 0, 2, 1.5, 0, 0)");
        // The two numbers fill rows 0 and 1 of grid A, so escolhe(1) means 500001. Both start
        // unused and white.
        db().exec("insert into seriea (Numero, sit, cor) values (500000, 0, 16777215), (500001, 0, 16777215)");
        // The movement password M1 is what the handler below types; a closed envelope then shows
        // MARIA as its user.
        db().exec("insert into utilizadores (Codigo, Login, PassMov) values ('01', 'MARIA', 'M1')");
        // the modal windows as the clerk answers them
        escolhaProduto.emplace([this](WEnvProd* p) {
            ++pickers;
            // Return takes the row the list stands on, without searching for a code.
            QTest::keyClick(p->ListView1, Qt::Key_Return);
        });
        escolhaObs.emplace([this](WEnvObs* o) {
            // Counted so that a test can tell the remarks window did open, although it is left
            // without a choice.
            ++remarks;
            o->reject();
        });
        dadosCliente.emplace([this](WEnvCliente* c) {
            ++clientes;
            // The test sets cliente before the closing; with anything but "Null" the proposed
            // customer is accepted.
            if (cliente == "Null")
                QTest::keyClick(c->PCliente, Qt::Key_Escape);
            else
                QTest::mouseClick(c->Continuar, Qt::LeftButton);
        });
        passMov.emplace([](WPassMov* s) {
            s->PassMov->setFocus();
            QTest::keyClicks(s->PassMov, "M1");
            QTest::keyClick(s->PassMov, Qt::Key_Return);
        });
        // From here on a transfer proposal is recorded in the prompt's list, with no window to
        // answer.
        registaTransferPrompt(prompt);
    }
    void TearDown() override
    {
        // The handlers go before the program does, as they refer to this fixture's members and
        // must not answer a later test's windows.
        escolhaProduto.reset();
        escolhaObs.reset();
        dadosCliente.reset();
        passMov.reset();
        registaTransferPrompt(nullptr);
        Relogio::define({});
        ProgramaEnvelopes::TearDown();
    }
    // The grid from the menu; the number of grid A at row `linha` picked as
    // films (answer 1) or repetitions (2).
    WEnvelope* escolhe(int linha, int tipo = 1)
    {
        m->item("m08")->trigger();
        // The wait gives an empty text once the condition holds, otherwise a description of what
        // did not happen. An active grid is needed because the focus and the Return below go to
        // it.
        const std::string grelha = Esperas::espera(
            [] { return WGrelhaEnv::carregada() && WGrelhaEnv::carregada()->isActiveWindow(); }, "the grid, active");
        if (!grelha.empty()) {
            ADD_FAILURE() << grelha;
            return nullptr;
        }
        WGrelhaEnv* g = WGrelhaEnv::carregada();
        g->GridA->setFocus();
        g->GridA->setCurrentIndex(g->GridA->model()->index(linha, 0));
        // Queued before the key, because the question comes up while Return is still being
        // handled.
        Alert::respostasDeTeste({tipo});
        QTest::keyClick(g->GridA, Qt::Key_Return);
        const std::string falta = Esperas::espera([] { return WEnvelope::aberta(); }, "the envelope window");
        if (!falta.empty())
            ADD_FAILURE() << falta;
        // Null when the window did not open, so the tests assert the pointer before using it.
        return WEnvelope::aberta();
    }
    // The main window active again once the closing's boxes have gone
    // (offscreen nothing gives the activation back by itself).
    void volta() { activaPrincipal(m); }
    // Optional so that the handlers can be created once the program runs and dropped before it
    // ends, instead of living as long as the fixture.
    std::optional<SempreQue<WEnvProd>> escolhaProduto;
    std::optional<SempreQue<WEnvObs>> escolhaObs;
    std::optional<SempreQue<WEnvCliente>> dadosCliente;
    std::optional<SempreQue<WPassMov>> passMov;
    int pickers = 0;
    int remarks = 0;
    int clientes = 0;
    // the transfer prompt, which keeps the products it was shown for
    struct Prompt : TransferPrompt {
        QStringList produtos;
        void mostra(const PropostaTransferencia& p) override { produtos << p.ProdutoC; }
    };
    // Shared with the registration in SetUp. It has to be declared before transferencias, which
    // refers to its list and is initialised after it.
    std::shared_ptr<Prompt> prompt = std::make_shared<Prompt>();
    QStringList& transferencias = prompt->produtos;
    QString cliente;  // "Null": the customer window is left with Esc
};

}

TEST_F(WEnvelopeTest, ANewEnvelopeTakesAProductLineAndLeavesItsNumberGreen)
{
    WEnvelope* w = escolhe(1);
    ASSERT_TRUE(w);
    // A new envelope opens the product picker by itself; typing may start only after it has been
    // answered and the quantity has the focus.
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    EXPECT_TRUE(w->RKit->isVisible());
    EXPECT_TRUE(w->Data->isEnabled());
    EXPECT_EQ(w->NumEnvelope->text(), "500001");
    EXPECT_EQ(w->PProduto->text(), "000000000000010");
    EXPECT_EQ(w->DProduto->text(), "REVELACAO");
    EXPECT_EQ(w->PUnit->valor(), Currency::fromDouble(4.2));
    // Enter in the quantity: the remarks, cancelled, and the remark box
    digita(w->Quantidade, "2.5");
    tecla(Qt::Key_Return);
    EXPECT_EQ(remarks, 1);
    EXPECT_TRUE(temFoco(w->Obs));
    escreve("URGENTE");
    Alert::respostasDeTeste({0});
    clica(w->Lancar);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    // the answer 0 goes on to the closing, whose question is cancelled
    ASSERT_EQ(Alert::pedidos().size(), 3);
    EXPECT_EQ(Alert::pedidos().last().Titulo, "Encerrar");
    // Index 1, because the first question on the list is the grid's, answered in escolhe, and the
    // list was not cleared since.
    const Alert::Pedido q = Alert::pedidos()[1];
    EXPECT_EQ(QStringList({q.Titulo, q.Messa, q.Opcao1, q.Opcao2}),
              QStringList({"Continuar ?", "Quer Continuar a Lançar Produtos ou Kit's ?", "Produtos", "Kit's"}));
    EXPECT_EQ(db().scalar("select count(*) from envelopes where numero = '500001' and processado = 'N' and "
                          "origem = 'E' and obs = 'URGENTE' and quant = 2.5").toInt(), 1);
    // The line keeps the product's average cost, prec_medio 1.75, beside the sale price.
    EXPECT_DOUBLE_EQ(real("select pmc from envelopes"), 1.75);
    // 2.5 x 4.20 = 10.50.
    EXPECT_EQ(w->Total->valor(), Currency::fromDouble(10.5));
    // With a line stored the date can no longer be changed. The product is emptied for the next
    // entry, while the remark stays.
    EXPECT_FALSE(w->Data->isEnabled());
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->PProduto->text(), "");
    EXPECT_EQ(w->Obs->text(), "URGENTE");

    // leaving: green in the previous series and in its cell, the grid back
    clica(w->Fechar);
    WGrelhaEnv* g = WGrelhaEnv::carregada();
    ASSERT_TRUE(g);
    EXPECT_EVENTUALLY(g->isVisible());
    // Green is a number with lines that is not closed yet. The neighbour, never picked, must stay
    // white.
    EXPECT_EQ(db().scalar("select cor from seriea where Numero = 500001").toInt(), 65280);
    EXPECT_EQ(db().scalar("select cor from seriea where Numero = 500000").toInt(), 16777215);
    EXPECT_EQ(g->corCelula("A", 1, 0), 65280);
}

TEST_F(WEnvelopeTest, TheWindowOpensOnTodayAndItsLinesAreStoredWithThatDate)
{
    // Set before the number is picked, because the window takes its date from the clock when it
    // opens.
    Relogio::define(QDateTime(QDate(2027, 3, 5), QTime(10, 0)));
    WEnvelope* w = escolhe(1);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    EXPECT_EQ(w->Data->Conteudo(), "05-03-2027");
    digita(w->Quantidade, "2");
    Alert::respostasDeTeste({0});
    clica(w->Lancar);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    // Shown as day-month-year but stored as year-month-day.
    EXPECT_EQ(db().scalar("select data from envelopes where numero = '500001'").toString(), "2027-03-05");
}

TEST_F(WEnvelopeTest, ALineIsNotAddedWithTheDateEmptied)
{
    Relogio::define(QDateTime(QDate(2027, 3, 5), QTime(10, 0)));
    WEnvelope* w = escolhe(1);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    // Emptied after the window had filled it in, so the refusal comes from adding the line and not
    // from opening the window.
    digita(w->Data, "");
    digita(w->Quantidade, "2");
    clica(w->Lancar);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Data Inválida !"});
    EXPECT_EQ(db().scalar("select count(*) from envelopes").toInt(), 0);
    EXPECT_TRUE(temFoco(w->Data));
    // the date typed again: the line takes it
    prog->rec.clear();
    // The day alone is enough: month and year are completed from the clock, giving 4 March 2027.
    escreve("4");
    Alert::respostasDeTeste({0});
    clica(w->Lancar);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    EXPECT_EQ(db().scalar("select data from envelopes where numero = '500001'").toString(), "2027-03-04");
}

TEST_F(WEnvelopeTest, APriceOfThreePlacesIsShownAndPrintedWithTheLineItMakes)
{
    // first in the picker: a price proposed with three places
    db().exec("insert into produto (Codigo, NOME, Contador, pvenda1, prec_medio, ENVELOPE, filmes) values "
              "('000000000000030', 'AMPLIACAO', 0, 0.123, 0.05, -1, -1)");
    WEnvelope* w = escolhe(1);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    EXPECT_EQ(w->PProduto->text(), "000000000000030");
    // The price box shows the third place here, though it shows two for an emptied entry further
    // down.
    EXPECT_EQ(w->PUnit->Texto().trimmed(), "0,123");
    digita(w->Quantidade, "36");
    Alert::respostasDeTeste({0});
    clica(w->Lancar);
    EXPECT_DOUBLE_EQ(real("select punit from envelopes where numero = '500001'"), 0.123);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(3), "0,123");
    // Raw amounts count ten-thousandths: 36 x 0.123 = 4.428 is 44280. The total keeps that value
    // and rounds only what it shows, 4,43.
    EXPECT_EQ(w->Total->valor(), Currency::fromRaw(44280));
    EXPECT_EQ(w->Total->Texto().trimmed(), "4,43");
    // the entry emptied: a price of two places again
    EXPECT_EQ(w->PUnit->Texto().trimmed(), "0,00");

    // the ticket: 36 x ,123 = 4,43 and a total of 4,43
    volta();
    GravadorImpressao g;
    // Drops the questions and answers left from adding the line before the ticket is printed.
    Alert::limpaTeste();
    clica(w->Command1);
    ASSERT_EQ(g.documentos, 1);
    // Collects what was printed at the same height as a label and to its right. A label that was
    // not printed gives an empty list, so the comparison fails.
    auto naLinhaDe = [&g](const QString& rotulo) {
        QStringList textos;
        if (const GravadorImpressao::Item* r = g.procura(rotulo))
            for (const GravadorImpressao::Item& i : g.itens)
                if (i.op.y == r->op.y && i.op.x > r->op.x)
                    textos << i.op.texto.trimmed();
        return textos;
    };
    EXPECT_EQ(naLinhaDe("AMPLIACAO"), QStringList({"36", "0,123", "4,43"}));
    EXPECT_EQ(naLinhaDe("TOTAL.....:"), QStringList{"4,43"});
}

TEST_F(WEnvelopeTest, AClosedEnvelopeListsItsLinesWithoutAPicker)
{
    // processado 'S' marks the envelope as closed, and that alone decides how the window opens: no
    // picker, the focus on Fechar and the date locked.
    db().exec("insert into envelopes (numero, produto, descpro, quant, punit, processado, origem) values "
              "('500000', '000000000000010', 'REVELACAO', 2, 4.2, 'S', 'E')");
    WEnvelope* w = escolhe(0);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(temFoco(w->Fechar));
    EXPECT_EQ(pickers, 0);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_TRUE(w->RKit->isVisible());
    EXPECT_FALSE(w->Data->isEnabled());
    // leaving a closed envelope leaves its colour alone
    clica(w->Fechar);
    // The number was white in spite of its line, so a recolouring on leaving would show here.
    EXPECT_EQ(db().scalar("select cor from seriea where Numero = 500000").toInt(), 16777215);
}

TEST_F(WEnvelopeTest, AGeneralLineIsPostedAndItsDeletionTakesTheOutputBack)
{
    // An open envelope whose line is already invoiced, facturado -1, which is what the refusal
    // below depends on.
    db().exec("insert into envelopes (numero, produto, descpro, quant, punit, processado, origem, facturado) values "
              "('500000', '000000000000010', 'REVELACAO', 1, 4.2, 'N', 'E', -1)");
    WEnvelope* w = escolhe(0);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    // a sold line is never deleted
    clica(w->Eliminar);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Esta linha já foi Facturada. Impossivel Eliminar !"});
    prog->rec.clear();

    // "Prod.&Ger." with the picker's own code typed
    quando<WEnvProdGer>([](WEnvProdGer*) {
        // The short code is enough to reach 000000000000022.
        escreve("22");
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
    });
    clica(w->Command2);
    // Geral is "1" while the entry is a general product and goes back to "0" once the line is
    // stored.
    EXPECT_EQ(w->Geral->text(), "1");
    EXPECT_EQ(w->DProduto->text(), "PILHA");
    digita(w->Quantidade, "2");
    Alert::respostasDeTeste({0});
    clica(w->Lancar);
    EXPECT_EQ(w->Geral->text(), "0");
    // A general line leaves the stock as soon as it is stored; it does not wait for the envelope's
    // closing.
    EXPECT_DOUBLE_EQ(real("select qsa from proacu where produto = '000000000000022' and armazem = 'E01'"), 2);
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);

    // Emptied so that the deletion's entry is the one found afterwards.
    db().exec("delete from History");
    // Item 0 is the invoiced line, which would be refused; item 1 is the one just added.
    w->ListView1->setCurrentItem(w->ListView1->topLevelItem(1));
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    EXPECT_DOUBLE_EQ(real("select qsa from proacu where produto = '000000000000022' and armazem = 'E01'"), 0);
    // The output went back to 0 but the counter did not: it started at 0 and stays at 2 after the
    // deletion.
    EXPECT_DOUBLE_EQ(real("select Contador from produto where Codigo = '000000000000022'"), 2);
    EXPECT_EQ(historicoEscrito(), QStringList{"Env.500000/Eli. Linha"});
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 1);
}

TEST_F(WEnvelopeTest, ARepetitionsEnvelopeOffersNoKitsAndAFailedLineKeepsTheEntry)
{
    // The product was set up for films; the repetitions flag is added before the number is picked
    // with answer 2.
    db().exec("update produto set repeticoes = -1 where Codigo = '000000000000010'");
    WEnvelope* w = escolhe(0, 2);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    EXPECT_FALSE(w->RKit->isVisible());
    EXPECT_TRUE(w->Repeticoes->isChecked());
    digita(w->Quantidade, "-1");
    // the line fails half way: nothing of it, no reload, no question, the entry kept
    Alert::limpaTeste();
    {
        // The second statement of adding the line fails. The inner block ends the failure before
        // the checks below read the database.
        FalhaPasso f(2);
        clica(w->Lancar);
    }
    EXPECT_EQ(prog->rec.textos(), QStringList{textoBloqueado()});
    EXPECT_EQ(db().scalar("select count(*) from envelopes").toInt(), 0);
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    // The entry is emptied only after a line was stored, so the clerk can try again without typing
    // it anew.
    EXPECT_EQ(w->PProduto->text(), "000000000000010");
    EXPECT_EQ(w->Quantidade->valor(), Currency::fromInt(-1));
    // a negative quantity is stored; the question has no second button
    prog->rec.clear();
    Alert::respostasDeTeste({0});
    clica(w->Lancar);
    EXPECT_DOUBLE_EQ(real("select quant from envelopes"), -1);
    // The question about going on and then the closing's. The first offers no kits, hence its
    // other wording and the empty second option.
    ASSERT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(Alert::pedidos().first().Messa, "Quer Continuar a Lançar Produtos ou Cancelar ?");
    EXPECT_EQ(Alert::pedidos().first().Opcao2, "");
    volta();
    // zero is refused
    digita(w->Quantidade, "0");
    // The stored line had emptied the product. It is filled in again so that the zero quantity is
    // the one thing left to refuse.
    w->PProduto->setText("000000000000010");
    w->DProduto->setText("REVELACAO");
    clica(w->Lancar);
    EXPECT_EQ(prog->rec.textos(), QStringList{"A Quantidade não pode ser ZERO"});
    EXPECT_TRUE(temFoco(w->Quantidade));
}

TEST_F(WEnvelopeTest, ACancelledGeneralProductKeepsTheCodeAndAnEmptiedEnvelopeKeepsItsColour)
{
    // Green from the start, as an open envelope with a line would be, so a return to white could
    // be noticed.
    db().exec("update seriea set cor = 65280 where Numero = 500000");
    db().exec("insert into envelopes (numero, produto, descpro, quant, punit, processado, origem) values "
              "('500000', '000000000000010', 'REVELACAO', 1, 4.2, 'N', 'E')");
    WEnvelope* w = escolhe(0);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    quando<WEnvProdGer>([](WEnvProdGer* d) { d->reject(); });
    clica(w->Command2);
    // The general mode stays on after the cancelled window, with the product chosen earlier still
    // in the entry.
    EXPECT_EQ(w->Geral->text(), "1");
    EXPECT_EQ(w->PProduto->text(), "000000000000010");
    EXPECT_TRUE(w->PNormal->isChecked());
    // every line deleted, then leaving: the number keeps its colour
    Alert::respostasDeTeste({1});
    clica(w->Eliminar);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
    // Without lines the date is free again.
    EXPECT_TRUE(w->Data->isEnabled());
    clica(w->Fechar);
    // Leaving an emptied envelope does not turn the number white; here it stays green.
    EXPECT_EQ(db().scalar("select cor from seriea where Numero = 500000").toInt(), 65280);
}

namespace {
// An envelope of two open lines on number 500000 of the previous series: a
// product made of two rolls and its remark, and a kit.
void envelopeAberto()
{
    // The customer proposed at the closing. The discount of 10 from the customer's record is what
    // ends up in the lines.
    db().exec("update configura set CodCliDiv = '00000001'");
    db().exec("insert into clientes (CODIGO, NOME, Desconto) values ('00000001', 'ANA', 10)");
    db().exec("insert into produto (Codigo, NOME, Contador) values ('000000000000031', 'ROLO', 0)");
    // One REVELACAO uses 2 rolls, so the line of 3 takes out 6.
    db().exec("insert into composicao (produtobase, produtoref, quantref) values "
              "('000000000000010', '000000000000031', 2)");
    db().exec("insert into envelopes (numero, produto, descpro, quant, punit, obs, kit, processado, origem) values "
              "('500000', '000000000000010', 'REVELACAO', 3, 4.2, 'URGENTE', 0, 'N', 'E'), "
              "('500000', '007', 'FERIAS', 1, 12.5, '', -1, 'N', 'E')");
}
}

TEST_F(WEnvelopeTest, EncerrarClosesTheEnvelopePrintsItsTicketAndGoesBackToTheGrid)
{
    envelopeAberto();
    WEnvelope* w = escolhe(0);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    // Created before the closing, so that it catches the ticket printed on the way.
    GravadorImpressao g;
    // Clears the grid's question, so that the closing's own can be counted as one.
    Alert::limpaTeste();
    Alert::respostasDeTeste({1});
    acesso(Qt::Key_E);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    EXPECT_EQ(clientes, 1);
    EXPECT_EQ(Alert::pedidos().size(), 1);
    // Both lines, product and kit, get the closed mark, customer, discount and the user found by
    // the movement password.
    EXPECT_EQ(db().scalar("select count(*) from envelopes where processado = 'S' and cliente = '00000001' and "
                          "desconto = 10 and utilizador = 'MARIA'").toInt(), 2);
    // The finished product enters the warehouse with its 3 units and its component leaves with 3 x
    // 2 = 6.
    EXPECT_DOUBLE_EQ(real("select qea from proacu where armazem = 'E01' and produto = '000000000000010'"), 3);
    EXPECT_DOUBLE_EQ(real("select qsa from proacu where armazem = 'E01' and produto = '000000000000031'"), 6);
    EXPECT_EQ(db().scalar("select sit || '/' || cor from seriea where Numero = 500000").toString(), "-1/255");
    EXPECT_EQ(historicoEscrito(), QStringList{"Env.500000/Encerr"});
    // E01 held no rolls, so the output leaves -6 there. The transfer prompt came up for that
    // product and not for the finished one.
    EXPECT_EQ(transferencias, QStringList{"000000000000031"});
    // the ticket: 12.60 + 12.50 at 10%, 2.51 rounds to 3
    EXPECT_EQ(g.documentos, 1);
    ASSERT_TRUE(g.procura("CLIENTE : 00000001"));
    ASSERT_TRUE(g.procura("URGENTE"));
    ASSERT_TRUE(g.procura("22,10"));
    // the window closed, the grid back with the cell red
    EXPECT_EVENTUALLY(!WEnvelope::aberta());
    WGrelhaEnv* grelha = WGrelhaEnv::carregada();
    ASSERT_TRUE(grelha);
    EXPECT_EVENTUALLY(grelha->isVisible());
    EXPECT_EQ(grelha->corCelula("A", 0, 0), 255);
}

TEST_F(WEnvelopeTest, ACancelledClosingKeepsTheEnvelopeOpenAndImprimirOnlyPrints)
{
    envelopeAberto();
    WEnvelope* w = escolhe(0);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    // The series is left out of this picture, because its number turns from white to green even
    // when the closing is cancelled.
    const QStringList antes = fotografia({"envelopes", "proacu"});
    // the customer window left with Esc
    cliente = "Null";
    // Answer 1 confirms the closing itself; it is given up one window later, at the customer.
    Alert::respostasDeTeste({1});
    clica(w->Encerrar);
    EXPECT_EQ(clientes, 1);
    EXPECT_EQ(WEnvelope::aberta(), w);
    EXPECT_EQ(fotografia({"envelopes", "proacu"}), antes);
    EXPECT_EQ(db().scalar("select sit || '/' || cor from seriea where Numero = 500000").toString(), "0/65280");
    EXPECT_EQ(WGrelhaEnv::carregada()->corCelula("A", 0, 0), 65280);
    // The history entry is written for the attempt, so it is there although the envelope stayed
    // open.
    EXPECT_EQ(historicoEscrito(), QStringList{"Env.500000/Encerr"});
    // no picker comes back with the closing's windows
    Esperas::assenta();
    EXPECT_EQ(pickers, 1);

    // "&Imprimir" on the open envelope: the ticket with no customer, nothing else
    volta();
    GravadorImpressao g;
    // The entry of the cancelled closing is removed, so the history can show that printing adds
    // none.
    db().exec("delete from History");
    Alert::limpaTeste();
    // (Alt+I is also the kit option's key, so the clerk clicks it)
    clica(w->Command1);
    EXPECT_EQ(g.documentos, 1);
    ASSERT_TRUE(g.procura("CLIENTE : "));
    // The whole text is compared, because finding it by its start would also accept a ticket with
    // a customer's code.
    EXPECT_EQ(g.procura("CLIENTE : ")->op.texto, "CLIENTE : ");
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_TRUE(historicoEscrito().isEmpty());
    EXPECT_EQ(fotografia({"envelopes", "proacu"}), antes);
    EXPECT_EQ(WEnvelope::aberta(), w);
}

TEST_F(WEnvelopeTest, AFailedClosingLeavesTheWindowOpenOnTheUnchangedEnvelope)
{
    envelopeAberto();
    WEnvelope* w = escolhe(0);
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(pickers == 1 && temFoco(w->Quantidade));
    // Unlike after a cancelled closing, the series must also be as before: its mark was made in
    // the closing that failed.
    const QStringList antes = fotografia({"envelopes", "proacu", "seriea"});
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    // the lines' update fails, after the series was marked
    bool falhou = false;
    // Returning true makes the statement fail. The flag limits this to the first update of
    // envelopes, so what runs afterwards is not disturbed.
    db().setFailureHook([&](const QString& sql) {
        if (falhou || !sql.startsWith("update envelopes"))
            return false;
        return falhou = true;
    });
    clica(w->Encerrar);
    // Removed at once: the hook refers to a local variable, and the checks below use the same
    // database.
    db().setFailureHook({});
    EXPECT_TRUE(falhou);
    // The transfer proposal and the ticket depend on a completed closing, so neither may appear
    // after the failure.
    EXPECT_TRUE(transferencias.isEmpty());
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(fotografia({"envelopes", "proacu", "seriea"}), antes);
    EXPECT_EQ(g.documentos, 0);
    EXPECT_EQ(WEnvelope::aberta(), w);
    // The attempt's history entry survives, although the changes to lines, stock and series were
    // taken back.
    EXPECT_EQ(historicoEscrito(), QStringList{"Env.500000/Encerr"});
}
