// The VAT change window opened from its menu item and the euro conversion
// window (its item disabled: opened the way the menu would), driven by
// clicks with the question answered by the test hook.
#include "common/Janelas.h"
#include "common/Mensagens.h"
#include "maintenance/Conversoes.h"
#include "maintenance/frmAltIva.h"
#include "maintenance/frmConverteEuro.h"
#include "platform/Settings.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "support/TextoInteiro.h"
#include "ConversoesFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace Escriturario;

namespace {
class ConversoesJanelasTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasConversoes));
    }
    void TearDown() override
    {
        // The scripted answers live outside prog, so they are dropped on their own; a leftover yes
        // would answer a question of the next test.
        limpaSimNao();
        prog.reset();
    }
};

int comIva(const char* codigo)
{
    return db().scalar("select count(*) from produto where iva_vend_tab = ?", {codigo}).toInt();
}
}

TEST_F(ConversoesJanelasTest, TheVatChangeFromItsMenuItem)
{
    // Two sale rows ('V') and one purchase row ('C'): the boxes below must hold 2 entries, not 3.
    db().exec("insert into tabela_iva (CODIGO, DESCRICAO, tipo_compvend) values ('03', 'Reduzida 6%', 'V'), "
              "('04', 'Normal 23%', 'V'), ('61', 'Compras', 'C')");
    // Codes are padded to 15 characters, 1 becoming 000000000000001; all three products start on
    // 03, so the change must move exactly three.
    for (int i = 1; i <= 3; ++i)
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, Contador) values (?, 'P', '03', 0)",
                  {QString::number(i).rightJustified(15, '0')});
    QMdiSubWindow* sub = abreDoMenu(m, "mnuAltIva");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<frmAltIva*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Alteração de Iva nos Produtos");
    EXPECT_EQ(w->Label1_0->text(), "Taxa Iva a Alterar :");
    EXPECT_EQ(w->Label1_1->text(), "Nova Taxa Iva  :");
    EXPECT_EQ(w->cmdFechar->text(), " Fechar (&5)");
    EXPECT_EQ(w->DBIvaVend->count(), 2);
    EXPECT_EQ(w->DBCombo1->count(), 2);

    // nothing chosen: the stop notice, no question
    respostasSimNao({true});
    // A yes is ready although no question is expected: should one be asked, it would be recorded
    // and the check of perguntasSimNao below would fail.
    clica(w->cmdAlterar);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Tem que Selecionar as Taxas de Iva."});
    EXPECT_TRUE(perguntasSimNao().isEmpty());

    // Forgets the refusal's notice, so that the list compared below holds just what the second
    // click tells.
    prog->rec.clear();
    w->DBIvaVend->setCurrentIndex(w->DBIvaVend->findText("Reduzida 6%"));
    w->DBCombo1->setCurrentIndex(w->DBCombo1->findText("Normal 23%"));
    respostasSimNao({true});
    clica(w->cmdAlterar);
    EXPECT_EQ(perguntasSimNao(), QStringList{"WLumora!|  Confirma a Alteração do Reduzida 6% para Normal 23%?"});
    EXPECT_EQ(prog->rec.textos(), QStringList{"Alteração concluída!"});
    EXPECT_EQ(comIva("04"), 3);
    // the choices stay
    EXPECT_EQ(w->DBIvaVend->currentText(), "Reduzida 6%");
    EXPECT_TRUE(textosCortados(w).isEmpty());
    EXPECT_TRUE(fechaFilha(sub));
}

TEST_F(ConversoesJanelasTest, TheConversionWindowConvertsAndClosesItsMenuItemStaysDisabled)
{
    // Its item being disabled, the window is opened by the item's name through Janelas::abre
    // instead of abreDoMenu.
    EXPECT_FALSE(m->item("mnuConvEuros")->isEnabled());
    ConversoesFixture::umaLinhaEmCada();
    // The fixture's value for PCusto depends on the field's place in the table; a fixed 2500 gives
    // a known result, 2500 / 200.482 = 12.4699, stored as 12.47.
    db().exec("update movpro set PCusto = 2500");

    // No: closed, nothing converted
    ASSERT_TRUE(Janelas::abre("mnuConvEuros"));
    ASSERT_TRUE(janelaAssente(m));
    QMdiSubWindow* sub = m->mdi()->activeSubWindow();
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<frmConverteEuro*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Conversão de Valores em Euros");
    EXPECT_EQ(w->Command1->text(), "Converter");
    EXPECT_EQ(w->Command2->text(), "Cancelar");
    EXPECT_TRUE(w->lblInfo->text().isEmpty());
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_TRUE(textosCortados(w).isEmpty());
    // A QPointer turns null when the window is destroyed, while sub would be left dangling; the
    // wait below therefore watches aberta.
    QPointer<QMdiSubWindow> aberta = sub;
    respostasSimNao({false});
    clica(w->Command1);
    EXPECT_EVENTUALLY(!aberta);
    EXPECT_EQ(db().scalar("select PCusto from movpro").toDouble(), 2500);

    // Yes: converted, the last step shown, the setting written, closed without a notice
    ASSERT_TRUE(Janelas::abre("mnuConvEuros"));
    ASSERT_TRUE(janelaAssente(m));
    sub = m->mdi()->activeSubWindow();
    ASSERT_TRUE(sub);
    w = qobject_cast<frmConverteEuro*>(sub->widget());
    // The second window is a new object, so the watcher must be pointed at it; it was null after
    // the first one closed.
    aberta = sub;
    prog->rec.clear();
    respostasSimNao({true});
    clica(w->Command1);
    EXPECT_EQ(db().scalar("select PCusto from movpro").toDouble(), 12.47);
    EXPECT_EQ(GetSetting(AppNomeDefinicoes, "Config", "Converteu"), "1");
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    EXPECT_EVENTUALLY(!aberta);

    // Cancelar closes it before a run
    ASSERT_TRUE(Janelas::abre("mnuConvEuros"));
    ASSERT_TRUE(janelaAssente(m));
    sub = m->mdi()->activeSubWindow();
    ASSERT_TRUE(sub);
    aberta = sub;
    clica(qobject_cast<frmConverteEuro*>(sub->widget())->Command2);
    EXPECT_EVENTUALLY(!aberta);
    // Still 12.47: another conversion would have divided it again and left 0.06.
    EXPECT_EQ(db().scalar("select PCusto from movpro").toDouble(), 12.47);
}
