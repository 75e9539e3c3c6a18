// The counter sale window the way a clerk reaches it: "Front Office", the
// date confirmed with Enter, the sale window with the walk-in customer, the
// option menu, the customer code, the line deletion; offscreen.
#include "BalcaoJanelaFixture.h"

#include "platform/loja/Mudanca.h"
#include "support/TextoInteiro.h"

#include <QHeaderView>
#include <QTreeWidget>

using namespace Escriturario;

namespace {

TEST_F(WBalcaoTest, FrontOfficeOpensTheSaleWindowOnTheConfirmedDate)
{
    QDate vista;
    // The hook reads the sale's state as it stands when the card window is due, so the check on
    // vista also shows that the confirmed date is in the state by then.
    WBalcao::satelites().cartao = [&](WBalcao& w) { vista = w.estado().DataBalcao; };
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    EXPECT_EQ(vista, QDate(2019, 7, 2));
    EXPECT_EQ(w->windowTitle(), "Lançamentos de Balção (Facturação)");
    EXPECT_EQ(w->Cliente->text(), "00000001");
    EXPECT_EQ(w->ClienteD->text(), "Clientes Diversos");
    EXPECT_EQ(w->Data->Conteudo(), "02-07-2019");
    EXPECT_TRUE(w->parentWidget()->isMaximized());
    EXPECT_FALSE(w->Entregou->isEnabled());
    // The date confirmed at the counter is also written to the configuration row, in ISO form,
    // while the field shows it as day-month-year.
    EXPECT_EQ(db().scalar("select UltDatFact from configura").toString(), "2019-07-02");

    // the card window comes only at the first activation of the run
    vista = {};
    // The first window has to be closed for the second opening to create a new one. With vista
    // emptied just before, an invalid date at the end means the hook did not run again.
    ASSERT_TRUE(fechaFilha(m->mdi()->activeSubWindow()));
    WBalcao* outra = abreBalcao();
    ASSERT_TRUE(outra);
    EXPECT_FALSE(vista.isValid());
}

TEST_F(WBalcaoTest, AnEarlierDateIsRefusedAndTheDateWindowStays)
{
    bool recusada = false;
    // The reaction is registered before the menu item is triggered, because recusada is checked
    // straight after the trigger and must be set by then. It ends with Cancelar, so that no date
    // window stays up.
    quando<WBalcData>([&](WBalcData* d) {
        digita(d->DataDia, "14-06-2019");
        clica(d->Command1);
        recusada = QApplication::activeModalWidget() == d;
        EXPECT_TRUE(temFoco(d->DataDia));
        clica(d->Cancelar);
    });
    m->item("M06")->trigger();
    EXPECT_TRUE(recusada);
    EXPECT_EQ(prog->rec.textos(),
              QStringList{"Data Inválida para Facturação !\nNão é permitido lançar documentos com datas Anteriores !"});
    Esperas::assenta();
    EXPECT_EQ(m->mdi()->activeSubWindow(), nullptr);
}

// A station left open while its shop was moved away (the mark set under it
// by another connection, as the move sets it): each press of "&Continua" in
// the date window is one action, told once that the shop is elsewhere, and
// the counter does not open.
TEST_F(WBalcaoTest, AShopMovedAwayIsToldOnceForEachPressOfContinua)
{
    {
        // The mark goes through a connection of its own and is committed before the counter is
        // opened. Until the commit, the station's connection would not see it.
        Db outra(db().dir(), QStringLiteral("balcao_mudanca"));
        Transaction tx(outra);
        Mudanca::marcaMudada(outra, Mudanca::descricaoPasta(QStringLiteral("/outra/loja")));
        tx.commit();
    }
    QList<QStringList> avisos;
    bool ficou = true;
    quando<WBalcData>([&](WBalcData* d) {
        for (int vez = 0; vez < 2; ++vez) {
            // Emptying the recorder at each round keeps the two presses apart: each entry of
            // avisos holds the notices of one press, and a repeated notice shows as a size of 2.
            prog->rec.clear();
            d->Command1->setFocus();
            tecla(Qt::Key_Return);
            Esperas::assenta();
            novaAccao();
            avisos << prog->rec.textos();
            // Once false, ficou stays false, so the window must still be the active one after both
            // presses.
            ficou = ficou && QApplication::activeModalWidget() == d;
        }
        clica(d->Cancelar);
    });
    m->item("M06")->trigger();
    ASSERT_EQ(avisos.size(), 2);
    for (const QStringList& a : avisos) {
        // The size is asserted before constFirst, which must not be called on an empty list.
        ASSERT_EQ(a.size(), 1) << a.join("|").toStdString();
        EXPECT_TRUE(a.constFirst().contains("/outra/loja")) << a.constFirst().toStdString();
    }
    EXPECT_TRUE(ficou);
    Esperas::assenta();
    EXPECT_EQ(m->mdi()->activeSubWindow(), nullptr);
}

TEST_F(WBalcaoTest, EscInTheMenuEndsTheLoopAndBackspaceOpensThePlanner)
{
    int planeador = 0;
    Janelas::regista("mnuHorarios", Janelas::Modo::Modal, [&] {
        ++planeador;
        quando<QDialog>([](QDialog* d) { d->reject(); });
        return new QDialog;
    });
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    bool menuFicou = false;
    // The fonts are copied while the menu exists, since they are compared after it has closed: 12
    // points for the button with the focus, 8 for another.
    QFont foco, outro;
    quando<WBalcMenu>([&](WBalcMenu* menu) {
        EXPECT_EQ(menu->windowTitle(), "Opções de Facturação");
        EXPECT_TRUE(temFoco(menu->Produtos));
        foco = menu->Produtos->font();
        outro = menu->Fechar->font();
        tecla(Qt::Key_Backspace);
        Esperas::assenta();
        menuFicou = QApplication::activeModalWidget() == menu;
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    w->Cliente->setFocus();
    QTest::keyClick(w->Cliente, Qt::Key_1, Qt::AltModifier);
    // a button pressed by its key is released a moment later
    EXPECT_EVENTUALLY(planeador == 1 && !QApplication::activeModalWidget());
    EXPECT_EQ(planeador, 1);
    EXPECT_TRUE(menuFicou);
    EXPECT_EQ(foco.pointSize(), 12);
    EXPECT_EQ(outro.pointSize(), 8);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
}

TEST_F(WBalcaoTest, ProductLinesAreShownTotalledAndDeleted)
{
    // The hook takes the place of the product window and fills the sale's state directly. The
    // price has three decimals so that the rounding of the line can be seen.
    WBalcao::satelites().produto = [](EstadoVenda& v) {
        v.Produto = "000000000000077";
        v.ProdutoD = "Rolo";
        v.Quantidade = 2;
        v.PVenda = cur("4.255");
        v.Desconto = cur("12.50");
        v.Util1 = "AB";
    };
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    int vezes = 0;
    // The menu comes back after each product, so the reaction registers itself again before it
    // clicks Produtos. The first menu (vezes 0) adds the line and the second (vezes 1) closes,
    // which ends the cycle. It is a std::function because a lambda held in auto could not name
    // itself.
    std::function<void(WBalcMenu*)> escolhe = [&](WBalcMenu* menu) {
        if (vezes++ == 0) {
            quando<WBalcMenu>(escolhe);
            clica(menu->Produtos);
        } else {
            clica(menu->Fechar);
        }
    };
    quando<WBalcMenu>(escolhe);
    clica(w->cmdMenu);
    voltaAoPrincipal();
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    QTreeWidgetItem* i = w->ListView1->topLevelItem(0);
    EXPECT_EQ(i->text(0), "000000000000077");
    EXPECT_EQ(i->text(2), "2,00");
    // The unit price is rounded before it is multiplied: 4.255 becomes 4.26, and 2 x 4.26 gives
    // 8.52. Rounding only the product would give 8.51.
    EXPECT_EQ(i->text(3), "4,26");
    EXPECT_EQ(i->text(5), "12,50");
    EXPECT_EQ(i->text(6), "8,52");
    EXPECT_EQ(i->text(7), "P");
    EXPECT_EQ(i->text(9), "AB");
    EXPECT_TRUE(w->ListView1->isColumnHidden(4));
    EXPECT_TRUE(w->ListView1->isColumnHidden(8));
    EXPECT_EQ(w->TotIliq->valor(), cur("8.52"));
    // The discount is a percentage of the rounded line: 12.5% of 8.52 is 1.065, rounded to 1.07,
    // which leaves 8.52 - 1.07 = 7.45.
    EXPECT_EQ(w->Descontos->valor(), cur("1.07"));
    EXPECT_EQ(w->TotalDoc->valor(), cur("7.45"));
    // This is 7.45 x 200.482, the fixed rate of escudos to the euro, kept to four decimals and not
    // rounded to cents.
    EXPECT_EQ(w->TotalDocE->valor(), cur("1493.5909"));

    // The answer is queued before Alt+2, ready for the question the deletion asks. The second
    // Alt+2 finds the list empty and ends in a message.
    Alert::respostasDeTeste({1});
    tecla(Qt::Key_2, Qt::AltModifier);
    EXPECT_EVENTUALLY(w->ListView1->topLevelItemCount() == 0);
    EXPECT_EQ(w->TotalDoc->valor(), Currency());
    tecla(Qt::Key_2, Qt::AltModifier);
    EXPECT_EVENTUALLY(prog->rec.textos() == QStringList{"Não existem linha para Eliminar"});
}

TEST_F(WBalcaoTest, TheCustomerCodeIsFilledAndLookedUpWhenLeft)
{
    db().exec("insert into clientes (CODIGO, NOME, SITUACAO) values ('00000045', 'Ana', 'A')");
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    w->Cliente->setFocus();
    // The text goes to whichever field has the focus, so the focus must be in Cliente first.
    // Leaving the field pads "45" with zeros to the eight digits stored in the table, and the name
    // is found by that code.
    substitui("45");
    tecla(Qt::Key_Return);
    EXPECT_EVENTUALLY(w->Cliente->text() == "00000045");
    EXPECT_EQ(w->ClienteD->text(), "Ana");
    EXPECT_TRUE(temFoco(w->cmdMenu));
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(temFoco(w->Cliente));
    substitui("99");
    tecla(Qt::Key_Return);
    EXPECT_EVENTUALLY(prog->rec.textos() == QStringList{"Cliente Inexistente !"});
    // An unknown code is emptied and the focus returns to the field, whereas a known one moves it
    // on to cmdMenu.
    EXPECT_EQ(w->Cliente->text(), "");
    EXPECT_TRUE(temFoco(w->Cliente));
}

TEST_F(WBalcaoTest, ProcessOpensTheTenderedAmountAndAHeadingClickSaysDd)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    quando<WBalcMenu>([](WBalcMenu* menu) { clica(menu->Processar); });
    clica(w->cmdMenu);
    voltaAoPrincipal();
    EXPECT_TRUE(w->Entregou->isEnabled());
    EXPECT_TRUE(w->Troco->isEnabled());
    EXPECT_TRUE(temFoco(w->Entregou));
    QHeaderView* h = w->ListView1->header();
    // The click is sent to the header's viewport, the widget that receives the mouse in a Qt
    // scroll area, five pixels inside the second heading.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(1) + 5, 5));
    EXPECT_EQ(prog->rec.textos(), QStringList{"dd"});
}

TEST_F(WBalcaoTest, AConfigurationFaultClosesTheWindowAndBringsBackTheDate)
{
    db().exec("update configura set balcarma = ''");
    bool deNovo = false;
    quando<WBalcData>([&](WBalcData* d) {
        // The reaction to the second date window is registered before the first is confirmed,
        // because that confirmation leads to the fault and brings the date window back.
        quando<WBalcData>([&](WBalcData* outra) {
            deNovo = true;
            clica(outra->Cancelar);
        });
        clica(d->Command1);
    });
    m->item("M06")->trigger();
    EXPECT_EVENTUALLY(deNovo);
    EXPECT_EQ(prog->rec.textos(),
              QStringList{"Erro de Configuração. Não tem o Codigo de Armazem do Balcão definido nas Configurações"});
    EXPECT_EVENTUALLY(m->mdi()->subWindowList().isEmpty());
}

TEST_F(WBalcaoTest, CancelarLeavesTheCounterForTheDateWindow)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    bool data = false;
    // Registered after abreBalcao, so that it meets the date window brought by Alt+5 and not the
    // one passed on the way in.
    quando<WBalcData>([&](WBalcData* d) {
        data = true;
        clica(d->Cancelar);
    });
    w->Cliente->setFocus();
    tecla(Qt::Key_5, Qt::AltModifier);
    EXPECT_EVENTUALLY(data);
    EXPECT_EVENTUALLY(m->mdi()->subWindowList().isEmpty());
}

}

namespace {

TEST_F(WBalcaoTest, EveryTextOfTheSaleWindowAndItsMenuReadsWhole)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    EXPECT_EQ(textosCortados(w), QStringList{});
    // The starting value makes the test fail if the menu never comes up; an empty list would pass
    // unnoticed.
    QStringList doMenu{"no menu"};
    quando<WBalcMenu>([&](WBalcMenu* menu) {
        doMenu = textosCortados(menu);
        clica(menu->Fechar);
    });
    clica(w->cmdMenu);
    EXPECT_EQ(doMenu, QStringList{});
}

}

namespace {

TEST_F(WBalcaoTest, TheEnvelopeGridAndTheFrameMenuOpenThroughTheRegistry)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    // nothing registered: nothing opens
    clica(w->Command1);
    clica(w->MoldurasC);
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
    QStringList abertos;
    Janelas::registaRotina("m08", [&] { abertos << "grelha"; });
    Janelas::registaRotina("WMoldMenuBalcao", [&] { abertos << "molduras"; });
    tecla(Qt::Key_3, Qt::AltModifier);
    // The first routine is awaited before the next key is sent, so the order in abertos is
    // certain.
    EXPECT_EVENTUALLY(abertos == QStringList{"grelha"});
    tecla(Qt::Key_4, Qt::AltModifier);
    EXPECT_EVENTUALLY(abertos == QStringList({"grelha", "molduras"}));
    // The routines hold a reference to abertos, which ends with this test, so empty ones replace
    // them in the registry.
    Janelas::registaRotina("m08", [] {});
    Janelas::registaRotina("WMoldMenuBalcao", [] {});
}

}
