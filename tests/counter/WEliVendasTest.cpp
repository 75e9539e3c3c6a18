// "Eliminar Vendas / Emissão de 2ª Vias" opened from the main window's menu,
// worked with the keyboard: the type and number fields, the document shown,
// the second copies on the screen and on paper, the cancellation.
#include "BalcaoJanelaFixture.h"
#include "CancelaFixture.h"
#include "common/WAlert.h"
#include "counter/WEliVendas.h"
#include "janelas/WPesqTabelas.h"
#include "report/GravadorImpressao.h"
#include "report/Impressao.h"
#include "support/FalhaPasso.h"

#include <QGroupBox>
#include <QRadioButton>
#include <QTableView>

using namespace Escriturario;

namespace {

class WEliVendasTest : public WBalcaoTest {
protected:
    void SetUp() override
    {
        WBalcaoTest::SetUp();
        loja = std::make_unique<Cancela::Loja>();
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk) values "
                  "('VD', 'Venda a Dinheiro', 'FC', 'S+', 'S+'), ('RB', 'Recibo', 'CL', 'C+', 'NA'), "
                  "('VB', 'Venda Balcão', 'FC', 'S+', 'S+')");
        db().exec("insert into clientes (CODIGO, NOME) values ('00000042', 'Rui Sousa')");
        numero = GravaDocumento(Cancela::Loja::vendaCompleta(), "ZZ")->numero;
    }
    void TearDown() override
    {
        loja.reset();
        WBalcaoTest::TearDown();
    }
    // The window opened from its menu item.
    WEliVendas* abre()
    {
        sub = abreDoMenu(m, "m10");
        voltaAoPrincipal();
        auto* w = sub ? qobject_cast<WEliVendas*>(sub->widget()) : nullptr;
        if (w)
            EXPECT_EVENTUALLY(temFoco(w->Tipo));
        return w;
    }
    // Type and number typed, each ended with Enter.
    static void documento(const QString& tipo, const QString& numero)
    {
        escreve(tipo);
        tecla(Qt::Key_Return);
        escreve(numero);
        tecla(Qt::Key_Return);
    }
    // `botao` clicked and the question box it asks answered with its button
    // `n` (1, 2; 0 cancels); the main window active again afterwards.
    void respondendo(QPushButton* botao, int n)
    {
        quando<WAlert>([n](WAlert* a) { clica(n == 1 ? a->Command1 : n == 2 ? a->Command2 : a->Command4); });
        clica(botao);
        voltaAoPrincipal();
    }
    std::unique_ptr<Cancela::Loja> loja;
    QMdiSubWindow* sub = nullptr;
    QString numero;
};

TEST_F(WEliVendasTest, TheTypeAndNumberFields)
{
    WEliVendas* w = abre();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Eliminação de Vendas / 2ª Vias");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(temFoco(w->Tipo));
    EXPECT_TRUE(w->TVen->isChecked());

    // "vb": upper case, the value hidden, the number filled, no second copy
    documento("vb", "12");
    EXPECT_EQ(w->Tipo->text(), "VB");
    EXPECT_EQ(w->TipoD->text(), "Venda Balcão");
    EXPECT_FALSE(w->Frame2_2->isVisible());
    EXPECT_EQ(w->Numero->text(), "0000000012");
    EXPECT_TRUE(temFoco(w->Procurar));
    GravadorImpressao g;
    tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_EVENTUALLY(prog->rec.msgs.size() == 1);
    EXPECT_EQ(prog->rec.msgs[0].texto,
              "Impossivel Imprimir !\nTipo de Movimento sem suporte documental. Consulte o Diário de Caixa !");
    EXPECT_EQ(prog->rec.msgs[0].titulo, "ERRO");
    EXPECT_EQ(prog->rec.msgs[0].icone, Icone::Erro);
    EXPECT_EQ(g.documentos, 0);
    prog->rec.clear();

    // Esc: the window cleared, the focus in the type
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(temFoco(w->Tipo));
    EXPECT_EQ(w->Tipo->text(), "");
    EXPECT_EQ(w->Numero->text(), "");
    // a credit type chooses the receipt; a sale type after it leaves the choice
    documento("rb", "");
    EXPECT_TRUE(w->TRec->isChecked());
    EXPECT_TRUE(w->Frame2_2->isVisible());
    EXPECT_EQ(w->Numero->text(), "0000000000");
    tecla(Qt::Key_Escape);
    documento("vd", "1");
    EXPECT_TRUE(w->TRec->isChecked());
    EXPECT_EQ(w->TipoD->text(), "Venda a Dinheiro");

    // an unknown type: emptied, the focus kept
    tecla(Qt::Key_Escape);
    escreve("zz");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Tipo de Movimento Inexistente!"});
    EXPECT_EQ(w->Tipo->text(), "");
    EXPECT_TRUE(temFoco(w->Tipo));
    clica(w->Cancelar);
    EXPECT_EVENTUALLY(m->mdi()->subWindowList().isEmpty());
}

// The lookup of the counter's types: the window cleared for the type chosen;
// cancelled, the type and the window as they were.
TEST_F(WEliVendasTest, TheTypeLookup)
{
    WEliVendas* w = abre();
    ASSERT_TRUE(w);
    documento("vd", numero);
    tecla(Qt::Key_Return);
    ASSERT_EQ(w->Cliente->text(), "00000001");
    struct Caso {
        bool escolhe;
        QString tipo, descricao;
    } casos[] = {{true, "VD", "Venda a Dinheiro"}, {false, "VD", "Venda a Dinheiro"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo.toStdString());
        QStringList linhas;
        quando<WPesqTabelas>([&linhas, c](WPesqTabelas* p) {
            for (int r = 0; r < p->ListView1->model()->rowCount(); ++r)
                linhas << p->ListView1->model()->index(r, 0).data().toString().trimmed();
            if (c.escolhe)
                QTest::keyClick(p->ListView1, Qt::Key_Return);
            else
                clica(p->Cancelar);
        });
        clica(w->P_T);
        voltaAoPrincipal();
        EXPECT_EQ(linhas, QStringList({"VD", "VB"}));
        EXPECT_EQ(w->Tipo->text(), c.tipo);
        EXPECT_EQ(w->TipoD->text(), c.descricao);
        EXPECT_EQ(w->Cliente->text(), "");
        EXPECT_EQ(w->DCliente->text(), "");
        EXPECT_EQ(w->Numero->text(), "");
        EXPECT_EQ(w->Data->Conteudo(), "");
        EXPECT_TRUE(temFoco(w->Tipo));
    }
}

TEST_F(WEliVendasTest, TheDocumentShownAndItsSecondCopies)
{
    db().exec("insert into movcli (Tipo, Numero, Cliente, Data, TotalDoc) values "
              "('VD', '0000000007', '00000099', '2019-06-30', 12.5), ('RB', '0000000001', '00000042', '2019-07-01', 20)");
    WEliVendas* w = abre();
    ASSERT_TRUE(w);
    // a number never stored: said, nothing shown
    documento("vd", "99");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Documento Inexistente !"});
    EXPECT_EQ(w->Cliente->text(), "");
    EXPECT_EQ(w->Data->Conteudo(), "");
    prog->rec.clear();
    tecla(Qt::Key_Escape);
    documento("vd", numero);
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Cliente->text(), "00000001");
    EXPECT_EQ(w->DCliente->text(), "Clientes Diversos");
    EXPECT_EQ(w->Data->Conteudo(), "20-12-2024");
    EXPECT_EQ(w->ValPvp->valor(), cur("35"));
    EXPECT_TRUE(temFoco(w->Imprimir));
    // a customer no longer on file: the code shown, the name left as it was
    w->Numero->setFocus();
    substitui("7");
    clica(w->Procurar);
    EXPECT_EQ(w->Numero->text(), "0000000007");
    EXPECT_EQ(w->Cliente->text(), "00000099");
    EXPECT_EQ(w->DCliente->text(), "Clientes Diversos");
    EXPECT_EQ(w->ValPvp->valor(), cur("12.5"));

    // the sale document on the screen, then on paper, one copy each
    GravadorImpressao g;
    w->Numero->setFocus();
    substitui(numero);
    struct Caso {
        int resposta;
        int destino;
    } casos[] = {{1, Destino::Ecran}, {2, Destino::Impressora}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.destino);
        const int antes = g.documentos;
        respondendo(w->Imprimir, c.resposta);
        EXPECT_EVENTUALLY(g.documentos == antes + 1);
        ASSERT_FALSE(g.itens.isEmpty());
        EXPECT_EQ(g.itens.first().destino, c.destino);
        EXPECT_TRUE(g.procura("TOTAL DOCUMENTO"));
        EXPECT_TRUE(g.procura("N.º " + numero));
    }
    // the box cancelled: nothing printed
    respondendo(w->Imprimir, 0);
    Esperas::assenta();
    EXPECT_EQ(g.documentos, 2);

    // Esc: the document shown is gone, the focus in the type
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(temFoco(w->Tipo));
    for (const QString& t : {w->Tipo->text(), w->Numero->text(), w->Cliente->text(), w->DCliente->text(),
                             w->Data->Conteudo()})
        EXPECT_EQ(t, "");
    EXPECT_EQ(w->ValPvp->valor(), Currency());

    // the receipt chosen: printed as a receipt
    documento("rb", "1");
    EXPECT_TRUE(w->TRec->isChecked());
    respondendo(w->Imprimir, 2);
    EXPECT_EVENTUALLY(g.documentos == 3);
    EXPECT_EQ(g.itens.first().destino, Destino::Impressora);
    EXPECT_TRUE(g.procura("Recebemos de V. Exª.  a quantia de :"));
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
}

TEST_F(WEliVendasTest, TheCancellationFromTheWindow)
{
    WEliVendas* w = abre();
    ASSERT_TRUE(w);
    documento("vd", numero);
    // a failure on the way: reported, nothing undone, the fields kept
    {
        FalhaPasso f(6);
        respondendo(w->Eliminar, 1);
        EXPECT_TRUE(f.disparou());
    }
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(w->Tipo->text(), "VD");
    EXPECT_EQ(w->Numero->text(), numero);
    EXPECT_EQ(Cancela::valor("select count(*) from movpro"), 5);
    EXPECT_EQ(Cancela::valor("select count(*) from movcli"), 1);
    EXPECT_EQ(db().transactionDepth(), 0);
    prog->rec.clear();

    respondendo(w->Eliminar, 1);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    EXPECT_EQ(Cancela::valor("select count(*) from movcli"), 0);
    EXPECT_EQ(Cancela::valor("select count(*) from envelopes where facturado <> 0"), 0);
    EXPECT_TRUE(temFoco(w->Tipo));
    EXPECT_EQ(w->Numero->text(), "");

    // again: not there any more
    documento("vd", numero);
    respondendo(w->Eliminar, 1);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Documento Inexistente !"});
}

}
