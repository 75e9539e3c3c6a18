// The envelope's pickers the way a clerk uses them, shown modally over the
// fields of an envelope window: keys in the list, codes typed and left, the
// lookup cancelled, the customer proposed, the code handed back or not.
#include "envelopes/WEnvCliente.h"
#include "envelopes/WEnvProd.h"
#include "envelopes/WEnvProdGer.h"
#include "janelas/WPesqTabelas.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

using namespace Escriturario;

namespace {

// Shows `d` modally and runs `passos` in it once it is up; true when it
// closed with its result given, false when the steps left it open.
bool correModal(QDialog& d, const std::function<void()>& passos)
{
    // Stays true unless the dialog is still visible once the steps and their events have settled.
    // It tells whether the dialog closed by itself, not with which result; the tests read result()
    // for that.
    bool fechou = true;
    // The steps are armed before exec(), which blocks until the dialog closes, and run inside its
    // event loop. A failed ASSERT in them leaves only the lambda; the dialog is then closed below
    // like one left open.
    quando(d, [&] {
        passos();
        Esperas::assenta();
        if (d.isVisible()) {
            fechou = false;
            // Without this exec() would not return. The -1 is neither Accepted nor Rejected, so a
            // forced end cannot pass for a choice.
            d.done(-1);
        }
    });
    d.exec();
    return fechou;
}

// Seeds products, kits and customers, and owns the widgets whose addresses the pickers are given.
// As members they outlive each picker, which is a local of its test, so they can still be read
// once it has closed.
class WEscolhasTest : public DbTest {
protected:
    void SetUp() override
    {
        // The flags drive the expectations: 77 is the one row with ENVELOPE 0 and is missing from
        // the four-line list below, yet the general picker takes it. 4 is the one with COMPOSTO
        // set, listed there but refused by the general picker.
        db().exec("insert into produto (Codigo, NOME, Contador, ENVELOPE, filmes, repeticoes, COMPOSTO) values "
                  "('000000000000001', 'REVELACAO 36', 0, -1, -1, 0, 0), "
                  "('000000000000003', 'ALBUM', 0, -1, 0, 0, 0), "
                  "('000000000000077', 'PAPEL FOTO', 0, 0, 0, 0, 0), "
                  "('000000000000004', 'REVELACAO 24', 0, -1, -1, 0, -1), "
                  "('000000000000005', 'AMPLIACAO', 0, -1, 0, -1, 0)");
        // Kit 010 goes in before 002, so finding 002 on the first row cannot be the order of
        // insertion.
        db().exec("insert into kit (Codigo, Descricao, Preco) values ('010', 'FERIAS', 5), ('002', 'BEBE', 7)");
        db().exec("insert into clientes (codigo, nome) values ('00000007', 'ANA'), ('00000042', 'DIVERSOS')");
        // Stored without zeros; the customer window is expected to propose it as 00000042, the
        // form under which clientes holds DIVERSOS.
        db().exec("update configura set CodCliDiv = '42'");
        // Known texts rather than blanks, so a picker that cleared the fields would be told from
        // one that left them alone.
        PProduto.setText("ANTES");
        DProduto.setText("NOME ANTES");
    }
    QLineEdit PProduto;
    QLabel DProduto;
    QLabel MCliente;
};

}

TEST_F(WEscolhasTest, EnterOnALineOfTheListWritesItsCodeAndName)
{
    WEnvProd p(false, false, &PProduto, &DProduto);
    ASSERT_EQ(p.ListView1->topLevelItemCount(), 4);
    EXPECT_EQ(p.ListView1->headerItem()->text(1), "Descrição");
    EXPECT_TRUE(correModal(p, [&] {
        EXPECT_TRUE(p.ListView1->hasFocus());
        // From the first of the four lines two Downs reach the third, product 4; Return then takes
        // it and closes the picker.
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Down);
        tecla(Qt::Key_Return);
    }));
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_EQ(PProduto.text(), "000000000000004");
    EXPECT_EQ(DProduto.text(), "REVELACAO 24");
}

TEST_F(WEscolhasTest, KitsComeByCodeAndEscWritesNothing)
{
    WEnvKit k(&PProduto, &DProduto);
    EXPECT_EQ(k.windowTitle(), "Lançamento de Kit's");
    EXPECT_EQ(k.ListView1->headerItem()->text(1), "Descrição do Kit");
    ASSERT_EQ(k.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(k.ListView1->topLevelItem(0)->text(0), "002");
    EXPECT_TRUE(correModal(k, [&] { tecla(Qt::Key_Escape); }));
    EXPECT_EQ(k.result(), QDialog::Rejected);
    EXPECT_EQ(PProduto.text(), "ANTES");
    EXPECT_EQ(DProduto.text(), "NOME ANTES");
}

TEST_F(WEscolhasTest, AnEmptyListTakesNothingAndStaysOpen)
{
    db().exec("delete from produto");
    WEnvProd p(false, true, &PProduto, &DProduto);
    // With no line to take, neither Return nor the button may close the picker, so it is still up
    // when the steps end and correModal has to close it.
    EXPECT_FALSE(correModal(p, [&] {
        tecla(Qt::Key_Return);
        clica(p.Selecionar);
    }));
    EXPECT_EQ(PProduto.text(), "ANTES");
}

TEST_F(WEscolhasTest, TheGeneralProductIsPaddedCheckedAndHandedOverAlone)
{
    // Only the code field is passed in, so the fixture's DProduto must still read NOME ANTES at
    // the end; g.DProduto is the picker's own.
    WEnvProdGer g(&PProduto);
    EXPECT_EQ(g.windowTitle(), "Produtos para Molduras");
    QStringList nomes;
    EXPECT_TRUE(correModal(g, [&] {
        ASSERT_TRUE(g.Produto->hasFocus());
        escreve("77");
        tecla(Qt::Key_Return);
        EXPECT_EQ(g.Produto->text(), "000000000000077");
        EXPECT_EQ(g.DProduto->text(), "PAPEL FOTO");
        EXPECT_TRUE(g.Selecionar->hasFocus());
        // a composite product is refused
        substitui(g.Produto, "4");
        tecla(Qt::Key_Return);
        // Copied now because rec.clear() below drops it; the copy is compared once the dialog has
        // closed. Product 4 does exist, yet being composite it is reported as not found.
        nomes = rec.textos();
        EXPECT_EQ(g.Produto->text(), "");
        EXPECT_EQ(g.DProduto->text(), "");
        EXPECT_TRUE(g.Produto->hasFocus());
        // a blank code is refused at Selecionar
        rec.clear();
        clica(g.Selecionar);
        EXPECT_EQ(rec.textos(), QStringList{"Produto Inválido !"});
        substitui(g.Produto, "3");
        // Clicked without a Return first: the typed 3 still comes back as fifteen digits, so the
        // padding cannot depend on that key.
        clica(g.Selecionar);
    }));
    EXPECT_EQ(nomes, QStringList{"Produto não encontrado."});
    EXPECT_EQ(PProduto.text(), "000000000000003");
    EXPECT_EQ(DProduto.text(), "NOME ANTES");
}

TEST_F(WEscolhasTest, ACancelledLookUpLeavesCodeAndName)
{
    WEnvProdGer g(&PProduto);
    // Proves the look-up really came up; otherwise the unchanged code and name would also pass if
    // Command1 opened nothing.
    bool vista = false;
    EXPECT_FALSE(correModal(g, [&] {
        escreve("3");
        tecla(Qt::Key_Return);
        ASSERT_EQ(g.DProduto->text(), "ALBUM");
        quando<WPesqTabelas>([&](WPesqTabelas* p) {
            vista = p->windowTitle() == "Pesquisa de Produtos";
            p->Cancelar->click();
        });
        clica(g.Command1);
        EXPECT_EQ(g.Produto->text(), "000000000000003");
        EXPECT_EQ(g.DProduto->text(), "ALBUM");
    }));
    EXPECT_TRUE(vista);
    EXPECT_EQ(PProduto.text(), "ANTES");
}

TEST_F(WEscolhasTest, TheCustomerIsProposedCheckedAndHandedBack)
{
    MCliente.setText("?");
    WEnvCliente c(&MCliente);
    EXPECT_TRUE(correModal(c, [&] {
        EXPECT_EQ(c.PCliente->text(), "00000042");
        EXPECT_EQ(c.DCliente->text(), "DIVERSOS");
        EXPECT_TRUE(c.PCliente->hasFocus());
        substitui(c.PCliente, "7");
        tecla(Qt::Key_Return);
        EXPECT_EQ(c.PCliente->text(), "00000007");
        EXPECT_EQ(c.DCliente->text(), "ANA");
        // a second activation keeps what was typed
        c.hide();
        c.show();
        QApplication::setActiveWindow(&c);
        QCoreApplication::processEvents();
        // The default customer is proposed only once: proposing it again on this activation would
        // put 00000042 over the code typed.
        EXPECT_EQ(c.PCliente->text(), "00000007");
        c.PCliente->setFocus();
        substitui(c.PCliente, "31");
        tecla(Qt::Key_Return);
        EXPECT_EQ(rec.textos(), QStringList{"Cliente Inexistente !"});
        EXPECT_EQ(c.PCliente->text(), "");
        EXPECT_EQ(c.DCliente->text(), "");
        // a blank customer is refused and nothing is handed back
        rec.clear();
        clica(c.Continuar);
        EXPECT_EQ(rec.textos(), QStringList{"Cliente Inexistente !"});
        EXPECT_TRUE(c.isVisible());
        EXPECT_EQ(MCliente.text(), "?");
        substitui(c.PCliente, "7");
        clica(c.Continuar);
    }));
    EXPECT_EQ(c.result(), QDialog::Accepted);
    EXPECT_EQ(MCliente.text(), "00000007");
}

// The keys its buttons show: "Continu&ar" and "Cancelar ( &5 )".
TEST_F(WEscolhasTest, TheCustomerWindowsButtonsTakeTheKeysTheyShow)
{
    struct Caso {
        Qt::Key tecla;
        int resultado;
        const char* entregue;
    };
    // Both rounds type customer 7: A hands back 00000007, while 5 drops it and hands the word
    // Null. The label returns to ? each round, so the first round's text cannot satisfy the
    // second.
    for (const Caso& k : {Caso{Qt::Key_A, QDialog::Accepted, "00000007"}, Caso{Qt::Key_5, QDialog::Rejected, "Null"}}) {
        SCOPED_TRACE(k.tecla);
        MCliente.setText("?");
        WEnvCliente c(&MCliente);
        EXPECT_TRUE(correModal(c, [&] {
            substitui(c.PCliente, "7");
            acesso(k.tecla);
        }));
        EXPECT_EQ(c.result(), k.resultado);
        EXPECT_EQ(MCliente.text(), k.entregue);
    }
}

TEST_F(WEscolhasTest, CancellingTheCustomerHandsNull)
{
    WEnvCliente c(&MCliente);
    EXPECT_TRUE(correModal(c, [&] {
        substitui(c.PCliente, "7");
        tecla(Qt::Key_Escape);
    }));
    EXPECT_EQ(c.result(), QDialog::Rejected);
    // Unlike the kit picker, which leaves its fields alone on Esc, this one writes the text Null
    // over the label.
    EXPECT_EQ(MCliente.text(), "Null");
}
