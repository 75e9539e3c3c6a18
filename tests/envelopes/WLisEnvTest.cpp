// The kit component output the way a clerk uses it: opened from its menu
// items inside the main window, offscreen, the listing recorded and the
// transfer confirmed with the movement password.
#include "common/EDatas.h"
#include "common/WPassMov.h"
#include "envelopes/WLisEnv.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/WEcran.h"
#include "reports/partners/JanelaRelatorioTeste.h"
#include "support/Escriturario.h"
#include "ProgramaEnvelopes.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace Escriturario;
using Envelopes::WLisEnv;
using RelatorioTeste::lido;
using RelatorioTeste::textoEm;

namespace {

// Works the kit component listing and its stock transfer through the menu and keyboard, with the
// clock fixed on one day. Kits, their components and stock rows are inserted first; the window is
// then opened and driven by keys, its questions taking queued answers and its password prompt a
// handler armed beforehand. Results are read from the recorded messages, the recorded pages and
// the movement rows. This date is the default datafact of a kit and matches the fixed clock, so
// the date the window opens with finds the kits.
const QString Dia = "2025-11-14";

// Gives back the result of the insert, which componente stores in envreco to tie a component to
// this very kit row and not just to its envelope number.
qint64 kit(const QString& numero, const QString& datafact = Dia)
{
    return db().execInsert("insert into envelopes (numero, data, produto, descpro, quant, kit, facturado, datafact) "
                           "values (?, '2025-11-01', 'K1', 'KIT', 1, -1, -1, ?)",
                           {numero, datafact});
}

void componente(const QString& numero, qint64 record, const QString& produto, const QString& desc, double quant)
{
    db().exec("insert into envlinkit (envelope, produto, DescPro, Quant, envreco) values (?, ?, ?, ?, ?)",
              {numero, produto, desc, quant, record});
}

// The listing shows qea less qsa: 3 and 0 print as 3, 0 and 1 print as -1.
void stock(const QString& produto, const QString& armazem, double qea, double qsa)
{
    db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values (?, ?, ?, ?, 0, 0, 0)",
              {produto, armazem, qea, qsa});
}

// The movement password typed `vezes` times as `senha` at the prompt.
void password(const QString& senha, int vezes = 1)
{
    // The handler must be armed before the key that opens the prompt. The loop stops as soon as
    // the prompt is gone, so a password accepted at the first try is not typed again into a closed
    // window.
    quando<WPassMov>([senha, vezes](WPassMov* p) {
        for (int i = 0; i < vezes && p->isVisible(); ++i) {
            p->PassMov->setFocus();
            p->PassMov->clear();
            QTest::keyClicks(p->PassMov, senha);
            QTest::keyClick(p->PassMov, Qt::Key_Return);
        }
    });
}

class WLisEnvTest : public ProgramaEnvelopes {
protected:
    void SetUp() override
    {
        // Set before the base set-up, so whatever the program reads from the clock while starting
        // already sees this day. The date field, the issue time on the page and the kits' date all
        // depend on it.
        Relogio::define(QDateTime(QDate(2025, 11, 14), QTime(10, 5)));
        ProgramaEnvelopes::SetUp();
        sessao().TipoPapel = 3;
        db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'LOJA'), ('002', 'ARMAZEM')");
        db().exec("insert into utilizadores (Codigo, Login, PassMov) values ('05', 'RITA', 'ri')");
    }
    void TearDown() override
    {
        // A preview left open by a failed test is closed before the window and the program go
        // down.
        if (WEcran* e = WEcran::aberta())
            e->close();
        fechaFilha(sub);
        ProgramaEnvelopes::TearDown();
        // The session and the clock outlive the fixture, so the movement user and the fixed time
        // are cleared for the next test.
        sessao().UtilizadorMov.clear();
        Relogio::define({});
    }
    void abre(const QString& item = "d0701")
    {
        prog->rec.clear();
        // Cleared first, so an opening that fails leaves null here and not the window of an
        // earlier call.
        w = nullptr;
        sub = abreDoMenu(m, item);
        ASSERT_TRUE(sub);
        w = qobject_cast<WLisEnv*>(sub->widget());
        ASSERT_TRUE(w);
    }
    // A button by its access key, the questions answered `respostas`.
    void carrega(Qt::Key letra, const QList<int>& respostas)
    {
        // The answers are queued before the key is pressed, since the question comes up while the
        // key is being handled.
        Alert::respostasDeTeste(respostas);
        // the main window active again once a prompt of its own has closed
        m->activateWindow();
        ASSERT_EVENTUALLY(foco());
        acesso(letra);
    }
    // The window and its frame gone.
    bool fechada()
    {
        // Both are QPointers, which turn null when their object is destroyed. A test therefore
        // sets janela while the window is still open; left null, it would make this wait prove
        // only that the frame has gone.
        const std::string falta = Esperas::espera([this] { return !janela && !sub; }, "the window and its frame gone");
        EXPECT_EQ(falta, "");
        return falta.empty();
    }
    QPointer<QMdiSubWindow> sub;
    WLisEnv* w = nullptr;
    QPointer<QWidget> janela;
};

TEST_F(WLisEnvTest, OpensOnTodayWithBothWarehousesAndEscClosesIt)
{
    // Two menu items lead to the same window, and both must give the same starting state.
    for (const char* item : {"op08", "d0701"}) {
        SCOPED_TRACE(item);
        abre(item);
        EXPECT_EQ(w->windowTitle(), "Listagem de Saida de Produtos (Kits)");
        EXPECT_EQ(sub->pos(), QPoint(0, 0));
        EXPECT_EQ(w->DataIni->Conteudo(), "14-11-2025");
        // The origin is 002 and the destination 001; the transfer test puts its stock in 002 for
        // this reason.
        EXPECT_EQ(w->ArmazemO->text(), "002");
        EXPECT_EQ(w->ArmazemDO->text(), "ARMAZEM");
        EXPECT_EQ(w->ArmazemD->text(), "001");
        EXPECT_EQ(w->ArmazemDD->text(), "LOJA");
        EXPECT_TRUE(w->ArmazemO->isReadOnly());
        EXPECT_FALSE(w->P_A->isVisible());
        EXPECT_FALSE(w->Command1->isVisible());
        EXPECT_TRUE(prog->rec.msgs.isEmpty());
        janela = w;
        tecla(Qt::Key_Escape);
        EXPECT_TRUE(fechada());
    }
}

TEST_F(WLisEnvTest, AWarehouseNotOnFileOrAFailedLookUp)
{
    db().exec("delete from armazem where CODIGO = '002'");
    abre();
    // Only the missing warehouse is blanked and reported; the other one is still filled in.
    EXPECT_EQ(prog->rec.textos(), QStringList{"Armazem Inexistente !"});
    EXPECT_EQ(w->ArmazemO->text(), "");
    EXPECT_EQ(w->ArmazemDD->text(), "LOJA");
    fechaFilha(sub);

    // the look-up fails: reported, and the window closes
    db().setFailureHook([](const QString& sql) { return sql.contains("armazem"); });
    prog->rec.clear();
    auto aberta = [this] {
        for (QMdiSubWindow* s : m->mdi()->subWindowList())
            if (qobject_cast<WLisEnv*>(s->widget()))
                return true;
        return false;
    };
    // Triggered directly because abre asserts that a window stays open, and here it closes itself.
    m->item("d0701")->trigger();
    // the failing look-up lasts until the window has closed itself
    EXPECT_EVENTUALLY(!aberta());
    db().setFailureHook({});
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_FALSE(aberta());
    sub = nullptr;
}

TEST_F(WLisEnvTest, ListingOfTheDaysComponentsWithBothStocks)
{
    const qint64 r = kit("10");
    // 60 characters, of which the page keeps the first 45: the A's are printed and the B's cut
    // off.
    const QString longa = QString(45, 'A') + QString(15, 'B');
    componente("10", r, "C01", longa, 1.5);
    // C02 to C22, which with C01 makes 22 rows, one more than a page holds.
    for (int i = 2; i <= 22; ++i)
        componente("10", r, QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0')), "COMP", 1);
    stock("C01", "002", 3, 0);
    stock("C01", "001", 0, 1);
    abre();
    janela = w;
    GravadorImpressao g;
    carrega(Qt::Key_I, {1});
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(Alert::pedidos().first().Messa, "Tipo de Listagem Pretendida");
    // Rows start at 50 and go down by 4, so the 21st stands at 50 + 20 x 4 = 130 and the 22nd
    // opens page 2 at 50 again.
    EXPECT_EQ(g.paginas, 2);
    EXPECT_EQ(lido(g, 1, 50, 0), "C01");
    EXPECT_EQ(lido(g, 1, 50, 35), QString(45, 'A'));
    EXPECT_EQ(textoEm(g, 1, 50, 35)->op.letra.tamanho, 8);
    EXPECT_EQ(textoEm(g, 1, 50, 0)->op.letra.tamanho, 10);
    EXPECT_EQ(textoEm(g, 1, 50, 130)->op.texto, "1,5");
    // A positive or zero stock keeps a blank in the place of the sign, so " 3" lines up with "-1".
    EXPECT_EQ(textoEm(g, 1, 50, 150)->op.texto, " 3");
    EXPECT_EQ(textoEm(g, 1, 50, 180)->op.texto, "-1");
    // C02 has no stock row at all and is listed with zero.
    EXPECT_EQ(textoEm(g, 1, 54, 150)->op.texto, " 0");
    EXPECT_EQ(lido(g, 1, 130, 0), "C21");
    EXPECT_EQ(lido(g, 2, 50, 0), "C22");
    EXPECT_EQ(lido(g, 2, 30, 170), "2");
    EXPECT_EQ(lido(g, 2, 10, 48), "--------->  Listagem de Saidas (Kits)  <--------");
    EXPECT_EQ(lido(g, 1, 20, 65), "De : 14-11-2025");
    EXPECT_EQ(lido(g, 1, 30, 5), "Data de Emissão :14-11-2025 10:05");
    EXPECT_EQ(lido(g, 1, 40, 150), "Ex.ARMAZEM");
    EXPECT_EQ(lido(g, 1, 40, 180), "Ex.LOJA");
    EXPECT_TRUE(fechada());
}

TEST_F(WLisEnvTest, NoKitLineKeepsTheWindowAndNoComponentClosesIt)
{
    abre();
    janela = w;
    GravadorImpressao g;
    carrega(Qt::Key_I, {1});
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem Movimentos nesta data !"});
    EXPECT_TRUE(janela);
    carrega(Qt::Key_T, {0});
    EXPECT_EQ(prog->rec.textos().size(), 1);  // the transfer not confirmed: nothing asked, nothing said
    kit("10");
    prog->rec.clear();
    carrega(Qt::Key_I, {0});  // cancelled question: nothing happens
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    EXPECT_TRUE(janela);
    // There is a kit now but it has no components: no message, no document begun, and the window
    // closes, unlike the day without kits above.
    carrega(Qt::Key_I, {1});
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    EXPECT_EQ(g.documentos, 0);
    EXPECT_TRUE(fechada());
}

TEST_F(WLisEnvTest, TransferOnceADayWithThePassword)
{
    db().exec("insert into produto (Codigo, NOME, prec_medio, Contador) values ('C1', 'ROLO', 0.85, 0)");
    const qint64 r = kit("10");
    componente("10", r, "C1", "ROLO", 2);
    abre();
    janela = w;

    // no password, nothing done
    password("x", 3);
    carrega(Qt::Key_T, {1});
    EXPECT_EQ(prog->rec.textos().last(), "Processamento Cancelado por falta de password !");
    EXPECT_EQ(Alert::pedidos().first().Titulo, "Transferir");
    EXPECT_EQ(Alert::pedidos().first().Messa, "Confirma a Transferência");
    // no stock in the store room: told, the window stays
    prog->rec.clear();
    password("ri");
    carrega(Qt::Key_T, {1});
    EXPECT_EQ(prog->rec.textos(), QStringList{"Nenhum Produto foi transferido (sem Stock no Armazem Origem) !"});
    // An attempt that moves nothing writes no movement and does not use up the day, as the
    // successful transfer on the same date below shows.
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 0);

    stock("C1", "002", 5, 0);
    prog->rec.clear();
    password("ri");
    carrega(Qt::Key_T, {1});
    EXPECT_EQ(prog->rec.textos(), QStringList{"Transferência Efectuada com Sucesso !  (0000000001)"});
    // One component gives two movement rows, both with the full quantity of 2 and the login of the
    // user whose movement password is "ri".
    EXPECT_EQ(db().scalar("select count(*) from movpro where utilizador = 'RITA' and quant = 2").toInt(), 2);
    EXPECT_TRUE(fechada());

    abre();
    janela = w;
    password("ri");
    carrega(Qt::Key_T, {1});
    // The earlier transfer is found by its date, even from a newly opened window with the right
    // password and stock still at hand.
    EXPECT_EQ(prog->rec.textos(), QStringList{"Já existe uma transferência efectuada nesta data. Impossivel Continuar"});
    // the focus in the date, once the window is active again after the prompt
    m->activateWindow();
    ASSERT_EVENTUALLY(foco());
    EXPECT_TRUE(temFoco(w->DataIni));
    EXPECT_TRUE(janela);
}

TEST_F(WLisEnvTest, AFailedListingIsReportedWithoutADocument)
{
    const qint64 r = kit("10");
    componente("10", r, "C1", "ROLO", 2);
    abre();
    janela = w;
    GravadorImpressao g;
    int vistos = 0;
    // The counter stands after the && and so counts only statements on proacu. The first one fails
    // and later ones would pass, which keeps the fault to a single point.
    db().setFailureHook([&vistos](const QString& sql) { return sql.contains("proacu") && ++vistos == 1; });
    carrega(Qt::Key_I, {1});
    db().setFailureHook({});
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    // The document had been begun when the stock was read; it counts as started but never as
    // finished, and no preview is left open.
    EXPECT_EQ(g.documentos, 1);
    EXPECT_EQ(g.terminados, 0);
    EXPECT_EQ(WEcran::aberta(), nullptr);
    EXPECT_TRUE(janela);
}

}
