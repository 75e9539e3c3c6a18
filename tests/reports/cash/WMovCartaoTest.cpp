// The card movement diary window and the card-period window's print buttons
// the way a clerk uses them: opened from their menu items, card typed and
// left, the lookup chosen and cancelled, the screen chosen.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "reports/cash/Cartao.h"
#include "reports/cash/WMovCartao.h"
#include "reports/cash/WMovCartao1.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "CartaoFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTableView>
#include "common/Valor.h"
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

using namespace Escriturario;
using namespace CartaoFixture;

namespace {
class WMovCartaoTest : public ComPrograma {
protected:
    void SetUp() override
    {
        Relogio::define(QDateTime(QDate(2025, 6, 30), QTime(10, 0)));
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasCartao));
        Alert::limpaTeste();
        cliente("00000001", "ANA", "111");
        cliente("00000002", "BRUNO", "222");
        linha("FR", "2025-06-30", "1", 20, 1);
        linha("VB", "2025-06-30", "2", 5, 2);
    }
    void TearDown() override
    {
        fechaFilha(sub);
        Alert::limpaTeste();
        prog.reset();
        Relogio::define({});
    }
    QStringList linhas() const
    {
        QStringList out;
        for (const GravadorImpressao::Item& i : g.itens)
            if (i.op.tipo == OperacaoImp::Texto && i.op.y >= 50 && i.op.x == 20)
                out << i.op.texto;
        return out;
    }
    QMdiSubWindow* sub = nullptr;
    GravadorImpressao g;
};
}

TEST_F(WMovCartaoTest, TheDiaryForOneCardOrAll)
{
    sub = abreDoMenu(m, "d0106");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WMovCartao*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Movimento do Cartão");
    EXPECT_TRUE(w->chkTodos->isChecked());
    EXPECT_EQ(w->DataIni->Conteudo(), "30-06-2025");
    EXPECT_EQ(w->DataFim->Conteudo(), "30-06-2025");
    EXPECT_EQ(w->Cartao->maxLength(), 7);

    // a card typed and left with Enter: its customer shown; Enter walks on
    substitui(w->Cartao, "222");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->CodCli->text(), "00000002");
    EXPECT_EQ(w->NomeCli->text(), "BRUNO");
    EXPECT_TRUE(temFoco(w->DataIni));

    // an unknown card: the notice, everything cleared, the focus back
    substitui(w->Cartao, "999");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Cartão Inválido !"});
    EXPECT_TRUE(w->Cartao->text().isEmpty());
    EXPECT_TRUE(w->CodCli->text().isEmpty());
    EXPECT_TRUE(temFoco(w->Cartao));

    // "Todos" unticked with no customer shown: nothing
    prog->rec.clear();
    QTest::mouseClick(w->chkTodos, Qt::LeftButton, {}, QPoint(6, w->chkTodos->height() / 2));
    ASSERT_FALSE(w->chkTodos->isChecked());
    Alert::respostasDeTeste({1});
    clica(w->Imprimir);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não há registos nestas condições !"});

    // the lookup: the first customer chosen fills the card, checked when left
    quando<WPesqTabelas>([](WPesqTabelas* p) {
        QTest::keyClick(p->ListView1, Qt::Key_Return);
    });
    clica(w->PC);
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Cartao->text(), "111");
    EXPECT_TRUE(temFoco(w->Cartao));
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->CodCli->text(), "00000001");
    Alert::respostasDeTeste({1});
    clica(w->Imprimir);
    EXPECT_EQ(linhas(), QStringList{"00000001"});
    EXPECT_EQ(sessao().TipoPapel, 1);

    // cancelled: the card and the customer kept
    quando<WPesqTabelas>([](WPesqTabelas* p) {
        p->Cancelar->click();
    });
    clica(w->PC);
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->Cartao->text(), "111");
    EXPECT_EQ(w->CodCli->text(), "00000001");

    // every card holder, to the screen
    QTest::mouseClick(w->chkTodos, Qt::LeftButton, {}, QPoint(6, w->chkTodos->height() / 2));
    Alert::respostasDeTeste({1});
    clica(w->Imprimir);
    EXPECT_EQ(linhas(), (QStringList{"00000001", "00000002"}));
    EXPECT_EQ(g.itens.first().destino, 1);
}

TEST_F(WMovCartaoTest, TheCardPeriodWindowsPrintButtons)
{
    periodo("00000001", "2025-06-01", "2025-06-30", 7, "111", "ANA");
    sub = abreDoMenu(m, "movcarthist");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WMovCartao1*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->cmdImprimir->text(), "Imprimir Listagem");
    EXPECT_EQ(w->Command3->text(), "Imprimir Histórico");
    digita(w->evalValor, "15");
    Alert::respostasDeTeste({1});
    clica(w->cmdImprimir);
    EXPECT_EQ(linhas(), QStringList{"00000001"});  // BRUNO's 10.00 does not reach 15
    Alert::respostasDeTeste({1});
    clica(w->Command3);
    EXPECT_EQ(linhas(), QStringList{"00000001"});
    // Enter walks the dates and both print buttons
    w->DataFim->Text1->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->cmdImprimir);
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(temFoco(w->DataFim));
}
