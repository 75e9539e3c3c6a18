// Receipts, the customer's documents and the quick creation of a customer,
// reached from the sale window the way a clerk does it, offscreen.
#include "BalcaoJanelaFixture.h"
#include "common/Alert.h"
#include "common/SelOpta.h"
#include "common/WPassMov.h"
#include "counter/WBalcCli.h"
#include "counter/WRecibos.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"

#include <QComboBox>
#include <QTreeWidget>

using namespace Escriturario;

namespace {

// Adds the receipt data to the counter fixture. Modal windows block their opener until they close,
// so each test registers a `quando` handler before the click or key that opens the window, and
// nested handlers follow the windows as they stack up.
class WRecibosTest : public WBalcaoTest {
protected:
    void SetUp() override
    {
        WBalcaoTest::SetUp();
        // Both types share module and stock effect and differ in `afecta_cli`: RB, with C+, is
        // accepted as a receipt, while CM, with C-, is there to be refused.
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk) values "
                  "('RB', 'Recibo', 'CL', 'C+', 'NA'), ('CM', 'Credito menos', 'CL', 'C-', 'NA')");
        // X1 is the password `passMov` types. The login ANA comes back in the stored receipt's
        // `utilizador` and in the new customer's remark.
        db().exec("insert into utilizadores (Codigo, Login, PassMov) values ('AB', 'ANA', 'X1')");
        db().exec("insert into clientes (CODIGO, NOME) values ('00000042', 'Rui Sousa')");
    }
    // The movement password typed and confirmed.
    static void passMov()
    {
        // This only registers the handler, so it must be called before the action that asks for
        // the password, and again before each further save.
        quando<WPassMov>([](WPassMov* p) {
            p->PassMov->setFocus();
            escreve("X1");
            clica(p->Command1);
        });
    }
    // "Menu ( &1 )", "Recibos": `f` works in the receipt window and ends it;
    // the menu shown again afterwards is cancelled.
    void nosRecibos(WBalcao* w, std::function<void(WRecibos*)> f)
    {
        quando<WBalcMenu>([f](WBalcMenu* menu) {
            quando<WRecibos>([f](WRecibos* r) {
                f(r);
                // Registered once `f` has ended the receipt window but before control returns to
                // the menu; without it the menu shown again would stay open and block the test.
                quando<WBalcMenu>([](WBalcMenu* outro) { clica(outro->Fechar); });
            });
            clica(menu->Command1);
        });
        clica(w->cmdMenu);
        voltaAoPrincipal();
    }
    // The window active again after a modal window of its own closed.
    static void reactiva(QWidget* w)
    {
        // A widget has the keyboard focus in Qt only while its window is active, so focus checks
        // and typed keys after a closed modal window depend on this.
        QApplication::setActiveWindow(w);
        Esperas::assenta();
    }
    // One text per stored receipt, its columns joined by a blank. A row with neither customer nor
    // total gives its number followed by two blanks, as "0000000002  ".
    QStringList recibos() const
    {
        return linhasTexto("select Numero, Cliente, TotalDoc from movcli where Tipo = 'RB' order by Numero");
    }
};

TEST_F(WRecibosTest, ReceiptsAreCheckedStoredUnderConsecutiveNumbersAndPrintedTwice)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    // Counts the printed documents: two per saved receipt and two for the reprint, so 2, 4 and
    // then 6.
    GravadorImpressao g;
    nosRecibos(w, [&](WRecibos* r) {
        // it opens on the sale's customer, the walk-in one
        EXPECT_EQ(r->Cliente->text(), "00000001");
        EXPECT_EQ(r->ClienteD->text(), "Clientes Diversos");
        EXPECT_TRUE(temFoco(r->Cliente));
        EXPECT_FALSE(r->Imprimir->isVisible());
        substitui("42");
        // the type not left yet: no number
        clica(r->Continuar);
        // The click took the focus out of the customer field, which completed 42 to eight digits
        // and fetched the name. The number is assigned only when the type field is left, hence the
        // refusal.
        EXPECT_EQ(prog->rec.textos(), QStringList{"Tem que preecher o Número"});
        EXPECT_TRUE(temFoco(r->Tipo));
        EXPECT_EQ(r->Cliente->text(), "00000042");
        EXPECT_EQ(r->ClienteD->text(), "Rui Sousa");
        // The checks compare the whole list of messages, so it is emptied before the next one is
        // provoked.
        prog->rec.clear();
        substitui("cm");
        tecla(Qt::Key_Return);
        EXPECT_EQ(prog->rec.textos(), QStringList{"Este Tipo de Movimento não é de RECIBOS"});
        EXPECT_EQ(r->Tipo->text(), "");
        EXPECT_TRUE(temFoco(r->Tipo));
        prog->rec.clear();
        // The refusal emptied the field, so plain typing is enough here; lower case is accepted
        // and shown as RB.
        escreve("rb");
        tecla(Qt::Key_Return);
        EXPECT_EQ(r->Tipo->text(), "RB");
        EXPECT_EQ(r->TipoD->text(), "Recibo");
        EXPECT_EQ(r->Numero->text(), "0000000001");
        EXPECT_TRUE(temFoco(r->ValorRec));
        tecla(Qt::Key_Return);
        clica(r->Continuar);
        EXPECT_EQ(prog->rec.textos(), QStringList{"Não pode fazer RECIBOS com  Valor ZERO"});
        EXPECT_TRUE(temFoco(r->ValorRec));
        prog->rec.clear();
        // Only a zero amount is refused: a negative one is stored with its sign, as the row
        // "0000000001 00000042 -5" shows at the end.
        substitui("-5");
        tecla(Qt::Key_Return);
        escreve("Factura 7");
        passMov();
        clica(r->Continuar);
        reactiva(r);
        EXPECT_EQ(g.documentos, 2);
        EXPECT_TRUE(g.textos(1).contains("Recibo          N.º 0000000001            Data: 02-07-2019"));
        EXPECT_TRUE(r->Imprimir->isVisible());
        EXPECT_EQ(r->Numero->text(), "0000000002");
        // the focus back in the customer: a new receipt's amount, remark and date
        EXPECT_TRUE(temFoco(r->Cliente));
        EXPECT_EQ(r->ValorRec->valor(), Currency());
        EXPECT_EQ(r->Obs->text(), "");

        // a second receipt straight away, while another station stores one of the type
        r->ValorRec->setFocus();
        // Customer and type were kept after the first save, so an amount is all the second receipt
        // needs.
        substitui("12.5");
        // Takes number 2, which the window is already showing. The save must therefore look for a
        // free number again and end up with 3.
        db().exec("insert into movcli (Tipo, Numero) values ('RB', '0000000002')");
        passMov();
        clica(r->Continuar);
        reactiva(r);
        EXPECT_EQ(g.documentos, 4);
        EXPECT_TRUE(g.textos(1).contains("Recibo          N.º 0000000003            Data: 02-07-2019"));
        // "&Imprimir" prints the receipt saved last
        tecla(Qt::Key_I, Qt::AltModifier);
        EXPECT_EVENTUALLY(g.documentos == 6);
        EXPECT_TRUE(g.textos(1).contains("Recibo          N.º 0000000003            Data: 02-07-2019"));
        EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join("|").toStdString();
        tecla(Qt::Key_Escape);
    });
    EXPECT_EQ(recibos(), QStringList({"0000000001 00000042 -5", "0000000002  ", "0000000003 00000042 12.5"}));
    // Joins user, effect and remark in one text: ANA, C+ and "Factura 7". A null in any of them
    // would make the whole result null and fail the check.
    EXPECT_EQ(db().scalar("select utilizador || Afecta || Obs from movcli where Numero = '0000000001'").toString(),
              "ANAC+Factura 7");
    // leaving the receipts brings the walk-in customer back
    EXPECT_EQ(w->Cliente->text(), "00000001");
}

TEST_F(WRecibosTest, AFailedStoreKeepsTheEntriesAndPrintsNothing)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    GravadorImpressao g;
    nosRecibos(w, [&](WRecibos* r) {
        // Three Returns lead from the customer to the amount with nothing typed; the number
        // 0000000001 checked below shows that the type already in the field was accepted.
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
        ASSERT_TRUE(temFoco(r->ValorRec));
        substitui("30");
        tecla(Qt::Key_Return);
        escreve("adiantamento");
        // Makes just the receipt's insert fail, matching the statement by its exact lower-case
        // text. The hook stays in force until it is replaced by an empty one after the click.
        db().setFailureHook([](const QString& sql) { return sql.contains("insert into movcli"); });
        passMov();
        clica(r->Continuar);
        db().setFailureHook({});
        EXPECT_EQ(prog->rec.msgs.size(), 1);
        EXPECT_EQ(g.documentos, 0);
        EXPECT_FALSE(r->Imprimir->isVisible());
        EXPECT_EQ(r->ValorRec->valor(), Currency::fromInt(30));
        EXPECT_EQ(r->Obs->text(), "adiantamento");
        // The number was not used up by the failed save and remains on offer.
        EXPECT_EQ(r->Numero->text(), "0000000001");
        clica(r->Cancelar);
    });
    EXPECT_EQ(recibos(), QStringList{});
}

TEST_F(WRecibosTest, TheDocumentListShowsTheRunningBalance)
{
    // One movement of each kind: D+ raises the balance, C+ lowers it and NA leaves it alone.
    db().exec("insert into movcli (Cliente, Data, Tipo, Numero, Afecta, TotalDoc) values "
              "('00000042', '2019-01-10', 'FT', '0000000001', 'D+', 1234.5), "
              "('00000042', '2019-02-01', 'RB', '0000000002', 'C+', 1234.5), "
              "('00000042', '2019-03-01', 'XX', '0000000003', 'NA', 9)");
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    QList<QStringList> linhas;
    nosRecibos(w, [&](WRecibos* r) {
        substitui("42");
        // The handler copies the rows into `linhas` while the list is open, since its widgets
        // can't be relied on after it closes.
        quando<WRecVeDocs>([&](WRecVeDocs* d) {
            EXPECT_EQ(d->Codigo->text(), "00000042");
            EXPECT_EQ(d->Nome->text(), "Rui Sousa");
            for (int i = 0; i < d->ListView1->topLevelItemCount(); ++i) {
                QStringList l;
                for (int c = 0; c < 6; ++c)
                    l << d->ListView1->topLevelItem(i)->text(c).trimmed();
                linhas << l;
            }
            tecla(Qt::Key_Escape);
        });
        tecla(Qt::Key_V, Qt::AltModifier);
        EXPECT_EVENTUALLY(!linhas.isEmpty());
        reactiva(r);
        EXPECT_TRUE(temFoco(r->ValorRec));
        clica(r->Cancelar);
    });
    // Columns are date, type, number, debit, credit and balance. The balance goes 0 + 1234.5 =
    // 1.234,50, then minus 1234.5 = 0,00; the XX line's 9 appears in neither amount column and the
    // balance stays 0,00.
    EXPECT_EQ(linhas, QList<QStringList>({{"10-01-2019", "FT", "0000000001", "1.234,50", "", "1.234,50"},
                                          {"01-02-2019", "RB", "0000000002", "", "1.234,50", "0,00"},
                                          {"01-03-2019", "XX", "0000000003", "", "", "0,00"}}));
}

TEST_F(WRecibosTest, ANewCustomerSavedAtTheCounterBecomesTheSalesCustomer)
{
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('4000', 'Porto')");
    db().exec("insert into fam_cliente (COD_FAM, DES_FAM) values ('F2', 'Revenda'), ('F1', 'Amadores')");
    // The highest code sets the proposal: 731 gives 00000732, although 43 is free.
    db().exec("insert into clientes (CODIGO, NOME) values ('00000731', 'Ultimo')");
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);

    // a declined confirmation stores nothing and keeps the customer
    Alert::respostasDeTeste({0});
    // Set when the menu reappears after the customer window closes, which gives the test something
    // to wait for once the shortcut is sent.
    bool menu = false;
    quando<WBalcCli>([&](WBalcCli* c) {
        EXPECT_EQ(c->Codigo->text(), "00000732");
        escreve("Exmo");
        tecla(Qt::Key_G, Qt::AltModifier);
        EXPECT_EVENTUALLY(Alert::pedidos().size() == 1);
        quando<WBalcMenu>([&](WBalcMenu* m) {
            menu = true;
            clica(m->Fechar);
        });
        clica(c->Fechar);
    });
    w->Cliente->setFocus();
    tecla(Qt::Key_6, Qt::AltModifier);
    EXPECT_EVENTUALLY(menu);
    voltaAoPrincipal();
    EXPECT_EQ(w->Cliente->text(), "00000001");
    // The walk-in customer, 42 and 731: nothing was added.
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 3);

    menu = false;
    Alert::respostasDeTeste({1});
    quando<WBalcCli>([&](WBalcCli* c) {
        EXPECT_EQ(c->Deferencia->text(), "Exmº Senhor");
        EXPECT_EQ(c->Familia->currentIndex(), -1);
        // The families are inserted as F2, F1 but listed with Amadores first, so index 1, chosen
        // below, is Revenda and must be stored as F2.
        EXPECT_EQ(c->Familia->itemText(0), "Amadores");
        tecla(Qt::Key_Return);
        escreve("Marta Lima");
        c->CodPost->setFocus();
        // This code is not in `postais`: the field is emptied and keeps the focus, so the valid
        // code can be typed straight after.
        escreve("9999");
        tecla(Qt::Key_Return);
        EXPECT_EQ(prog->rec.textos(), QStringList{"Codigo Postal Inexistente"});
        EXPECT_EQ(c->CodPost->text(), "");
        EXPECT_TRUE(temFoco(c->CodPost));
        prog->rec.clear();
        escreve("4000");
        tecla(Qt::Key_Return);
        EXPECT_EQ(c->DCodPost->text(), "Porto");
        c->Familia->setCurrentIndex(1);
        // another station creates the proposed code meanwhile
        db().exec("insert into clientes (CODIGO, NOME) values ('00000732', 'Outra')");
        passMov();
        // An accepted save closes the customer window by itself, unlike the declined one, so the
        // menu's handler must be ready before Alt+G.
        quando<WBalcMenu>([&](WBalcMenu* m) {
            menu = true;
            clica(m->Fechar);
        });
        tecla(Qt::Key_G, Qt::AltModifier);
    });
    w->Cliente->setFocus();
    tecla(Qt::Key_6, Qt::AltModifier);
    EXPECT_EVENTUALLY(menu);
    voltaAoPrincipal();
    // 732 was taken while the window was open, so the save moved on to 733 and the sale took the
    // code really stored.
    EXPECT_EQ(w->Cliente->text(), "00000733");
    EXPECT_EQ(w->ClienteD->text(), "Marta Lima");
    EXPECT_EQ(db().scalar("select FAMILIA || '/' || CODPOST || '/' || TipoCli || '/' || DEFERENCIA from clientes "
                          "where CODIGO = '00000733'")
                  .toString(),
              "F2/4000/A/Exmº Senhor");
    // the remark cut to the field's sixty characters
    EXPECT_EQ(db().scalar("select OBS1 from clientes where CODIGO = '00000733'").toString(),
              "Cliente Criado Pelo Front Office (U:ANA ) 02-07-2019 10:00:0");
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join("|").toStdString();
}

TEST_F(WRecibosTest, EveryTextOfTheNewWindowsReadsWhole)
{
    EstadoVenda v;
    // The starting value makes the check fail if the window never opens and the handler never
    // runs; it is set again before each window.
    QStringList cortados{"no window"};
    quando<WRecibos>([&](WRecibos* r) {
        cortados = textosCortados(r);
        clica(r->Cancelar);
    });
    WRecibos("00000042").exec();
    EXPECT_EQ(cortados, QStringList{});
    cortados = {"no window"};
    quando<WBalcCli>([&](WBalcCli* c) {
        cortados = textosCortados(c);
        clica(c->Fechar);
    });
    WBalcCli(v).exec();
    EXPECT_EQ(cortados, QStringList{});
    cortados = {"no window"};
    quando<WRecVeDocs>([&](WRecVeDocs* d) {
        cortados = textosCortados(d);
        clica(d->Cancelar);
    });
    WRecVeDocs d;
    // Opened here without the receipt window, the list needs its customer code filled in before
    // `exec`.
    d.Codigo->setText("00000042");
    d.exec();
    EXPECT_EQ(cortados, QStringList{});
}

}
