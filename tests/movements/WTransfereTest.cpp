// The transfer prompt the way a clerk meets it: shown by the stock proposal
// after a posting, its warehouses checked, "&Transferir" answered, the
// movement password typed; and no way out of it but a transfer.
#include "ProgramaMovimentos.h"
#include "common/EDatas.h"
#include "common/Valor.h"
#include "common/WPassMov.h"
#include "movements/WTransfere.h"
#include "stock/Transferencia.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Escriturario;
using Movimentos::WTransfere;

namespace {

// Types the movement passwords given, one at each prompt or miss, as the prompts come up.
class RespondePassMov {
public:
    explicit RespondePassMov(QStringList passwords) : m_passwords(std::move(passwords)) {}
    bool usadas() const { return m_passwords.isEmpty(); }

private:
    QStringList m_passwords;
    // Runs each time a password prompt comes up, for as long as this object lives. A wrong
    // password leaves the prompt visible and the loop types the next; the right one hides it, so
    // leftover passwords stay in the list and usadas is false. The lambda holds this, so the
    // object must stay where it was made.
    SempreQue<WPassMov> m_resposta{[this](WPassMov* w) {
        while (!m_passwords.isEmpty() && w->isVisible()) {
            w->PassMov->setFocus();
            QTest::keyClicks(w->PassMov, m_passwords.takeFirst());
            QTest::keyClick(w->PassMov, Qt::Key_Return);
        }
    }};
};

// Product U starts with Contador 9, and no proacu row is inserted for it. The movement password ri
// identifies RITA, the login that the posted rows then carry.
void prepara()
{
    db().exec("insert into produto (Codigo, NOME, prec_medio, Contador, UltTransf) values ('U', 'ROLO U', 1.75, 9, 4)");
    db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'LOJA'), ('002', 'ARMAZEM'), ('003', 'CAVE')");
    db().exec("insert into utilizadores (Codigo, Login, PassMov) values ('05', 'RITA', 'ri')");
}

class WTransfereTest : public DbTest {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2026, 4, 6), QTime(11, 0)));
        prepara();
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        w.reset();
        Alert::limpaTeste();
        // The prompt registration, the movement user and the clock are held outside the test
        // object, so each has to be put back or the next test would start with them.
        registaTransferPrompt(nullptr);
        sessao().UtilizadorMov.clear();
        Relogio::define({});
    }
    // The prompt shown on its own, filled as the proposal fills it.
    void mostra()
    {
        w = std::make_unique<WTransfere>();
        w->preenche({"U", "ROLO U", "1.75", Currency::fromInt(6), "0"});
        w->show();
        QApplication::setActiveWindow(w.get());
        assenta();
    }
    int linhas() const { return db().scalar("select count(*) from movpro").toInt(); }
    std::unique_ptr<WTransfere> w;
};

}

TEST_F(WTransfereTest, TheProposalShowsThePromptAndATransferPostsAndClosesIt)
{
    registaJanelasMovimentos();
    // Everything that answers is set up before the proposal is made, because PropoeTransferencia
    // returns only when the prompt is done with: the checks after it read the posted rows at once.
    RespondePassMov pass({"ri"});
    bool visto = false;
    // once it is the active window, so that its access keys reach it
    quando<WTransfere>([&](WTransfere* t) {
        visto = true;
        EXPECT_EQ(t->windowTitle(), "Transferência de Produtos");
        EXPECT_EQ(t->ProdutoC->text(), "U");
        EXPECT_EQ(t->ProdutoD->text(), "ROLO U");
        EXPECT_EQ(t->Quantidade->valor(), Currency::fromInt(6));
        EXPECT_EQ(t->ArmazemDO->text(), "ARMAZEM");
        EXPECT_EQ(t->ArmazemDD->text(), "LOJA");
        EXPECT_EQ(t->Data->Conteudo(), "06-04-2026");
        EXPECT_FALSE(t->Cancelar->isEnabled());
        Alert::respostasDeTeste({1});
        // Alt+T is the access key of the button caption &Transferir. The answer to the question is
        // queued just before.
        QTest::keyClick(t, Qt::Key_T, Qt::AltModifier);
    });
    PropoeTransferencia("U", 6);
    // The checks inside the lambda count only if it ran, which this shows.
    EXPECT_TRUE(visto);
    EXPECT_TRUE(pass.usadas());
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    // A transfer is two rows of the same 6: the entry in 001 and the exit from 002. The net change
    // is nil, and Contador, prepared as 9, is expected at 0.
    EXPECT_EQ(linhasTexto("select tipo, armazem, quant, utilizador from movpro order by tipo"),
              (QStringList{"TF+ 001 6 RITA", "TF- 002 6 RITA"}));
    EXPECT_EQ(db().scalar("select Contador from produto").toDouble(), 0);
}

TEST_F(WTransfereTest, WarehousesAreCheckedAndBlankInputsRefusedBeforeTheQuestion)
{
    mostra();
    digita(w->ArmazemO, "3");
    tecla(Qt::Key_Return);
    assenta();
    EXPECT_EQ(w->ArmazemO->text(), "003");
    EXPECT_EQ(w->ArmazemDO->text(), "CAVE");
    ASSERT_TRUE(temFoco(w->ArmazemD));
    substitui("9");
    // Esc leaves the field too, so an unknown warehouse is checked going backwards as well: the
    // field is emptied and keeps the focus.
    tecla(Qt::Key_Escape);
    assenta();
    EXPECT_EQ(rec.textos(), QStringList{"Armazem Inexistente !"});
    EXPECT_EQ(w->ArmazemD->text(), "");
    EXPECT_TRUE(temFoco(w->ArmazemD));
    rec.clear();
    ASSERT_EQ(w->ArmazemD->text(), "");
    clica(w->Transferir);
    EXPECT_EQ(rec.textos(), QStringList{"Armazem Inexistente !"});
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    rec.clear();
    w->ArmazemD->setText("001");
    w->Data->setConteudo("");
    clica(w->Transferir);
    EXPECT_EQ(rec.textos(), QStringList{"Data Inválida !"});
    EXPECT_EQ(linhas(), 0);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(WTransfereTest, NothingButATransferClosesIt)
{
    mostra();
    // Esc walks back, the close box is refused
    w->ArmazemO->setFocus();
    tecla(Qt::Key_Escape);
    tecla(Qt::Key_Escape);
    tecla(Qt::Key_Escape);
    w->close();
    assenta();
    EXPECT_TRUE(w->isVisible());
    // a declined question and three wrong passwords write nothing and keep it
    Alert::respostasDeTeste({0});
    clica(w->Transferir);
    EXPECT_TRUE(w->isVisible());
    {
        // All three are misses, so the list is used up and the third ends the attempt. The block
        // ends the responder's life before the next one is made; two alive together would both
        // answer the same prompt.
        RespondePassMov pass({"x", "y", "z"});
        Alert::respostasDeTeste({1});
        clica(w->Transferir);
        EXPECT_TRUE(pass.usadas());
    }
    EXPECT_EQ(rec.textos().last(), "Para Continuar tem que introduzir uma Password Válida!");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(linhas(), 0);
    // the same warehouse on both sides keeps its stock
    w->ArmazemD->setText("002");
    rec.clear();
    {
        RespondePassMov pass({"ri"});
        Alert::respostasDeTeste({1});
        clica(w->Transferir);
    }
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(db().scalar("select qea - qsa from proacu where armazem = '002'").toDouble(), 0);
}

TEST_F(WTransfereTest, AMissingProductIsToldAndClosesItWithNothingStored)
{
    mostra();
    // The code is changed after the filling, so the missing product comes to light at the posting.
    // Here the prompt closes with nothing written, while a declined question or wrong passwords
    // leave it open.
    w->ProdutoC->setText("NAOHA");
    RespondePassMov pass({"ri"});
    Alert::respostasDeTeste({1});
    clica(w->Transferir);
    EXPECT_EQ(rec.textos(), QStringList{"Este Produto não foi encontrado no ficheiro de Stocks. "});
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(db().scalar("select count(*) from proacu").toInt(), 0);
}

namespace {
class CenaTransferencia {
public:
    CenaTransferencia()
    {
        prepara();
        w = janelaSolta(std::make_unique<WTransfere>());
        w->preenche({"U", "ROLO U", "1.75", Currency::fromInt(6), "0"});
        assenta();
    }
    ~CenaTransferencia()
    {
        w.reset();
        Alert::limpaTeste();
    }
    static QStringList dados() { return fotografia({"movpro", "proacu", "produto"}); }
    void faz()
    {
        RespondePassMov pass({"ri"});
        Alert::respostasDeTeste({1});
        clica(w->Transferir);
    }
    std::unique_ptr<WTransfere> w;
};
}

TEST(WTransfereFalha, AFailureAtEachStatementIsReportedOnceLeavesNothingAndClosesIt)
{
    Relogio::define(QDateTime(QDate(2026, 4, 6), QTime(11, 0)));
    EmCadaPasso<CenaTransferencia>(
        [] { return std::make_unique<CenaTransferencia>(); }, [](CenaTransferencia& c) { c.faz(); },
        [](CenaTransferencia& c, MsgRecorder& rec) {
            ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            ASSERT_FALSE(c.w->isVisible());
        },
        [](CenaTransferencia& c, const Passo& p) {
            // A failure in reading utilizadores comes before anything is written and leaves the
            // prompt open for another try. Any other failure closes it, which is why, unlike in
            // the stock entry, nothing is retried here.
            if (p.falha.sql().contains("utilizadores")) {
                // the password could not be asked: nothing posted, the prompt stays
                EXPECT_TRUE(c.w->isVisible());
                EXPECT_EQ(p.depois, p.antes);
                return;
            }
            EXPECT_FALSE(c.w->isVisible());
            EXPECT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('|').toStdString();
            EXPECT_EQ(p.depois, p.antes);
        },
        30);
    // A plain TEST has no TearDown of its own, so the movement user and the clock are put back
    // here.
    sessao().UtilizadorMov.clear();
    Relogio::define({});
}
