// The closing of a sale the way a clerk does it: the type window and the
// walk-in details window, and a whole sale from "Front Office" to the
// printed document and the cleared window, offscreen.
#include "BalcaoJanelaFixture.h"
#include "common/WPassMov.h"
#include "counter/WBalcTipo.h"
#include "common/Codigos.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"

#include <QTreeWidget>

using namespace Escriturario;

namespace {

class WFechoTest : public WBalcaoTest {
protected:
    void SetUp() override
    {
        WBalcaoTest::SetUp();
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk, Imprime) values "
                  "('VD', 'Venda a Dinheiro', 'FC', 'S+', 'S+', 1), ('RC', 'Recibo', 'CL', 'C+', 'NA', 1), "
                  "('SM', 'Sem modulo', NULL, 'S+', 'S+', 0), ('VZ', 'Modulo vazio', '', 'S+', 'S+', 0)");
        db().exec("insert into movcli (Tipo, Numero) values ('VD', '0000000007')");
        db().exec("insert into utilizadores (Codigo, Login, PassMov) values ('AB', 'ANA', 'X1')");
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, pvenda1, prec_medio, Contador) values "
                  "('000000000000077', 'Rolo', 'NO', 10.35, 4, 0), ('000000000000078', 'Album', 'NO', 8, 3, 0)");
    }
};

TEST_F(WFechoTest, TheTypeWindowChecksTheTypeAndShowsTheNextNumber)
{
    EstadoVenda v;
    quando<WBalcTipo>([](WBalcTipo* t) {
        EXPECT_EQ(t->windowTitle(), "Tipo de Movimento");
        EXPECT_TRUE(temFoco(t->Tipo));
        escreve("rc");
        tecla(Qt::Key_Return);
        EXPECT_EQ(t->Tipo->text(), "");
        EXPECT_TRUE(temFoco(t->Tipo));
        escreve("vz");
        tecla(Qt::Key_Return);
        EXPECT_EQ(t->Tipo->text(), "");
        escreve("sm");
        tecla(Qt::Key_Return);
        EXPECT_EQ(t->TipoD->text(), "Sem modulo");
        t->Tipo->setFocus();
        substitui("vd");
        tecla(Qt::Key_Return);
        EXPECT_EQ(t->Tipo->text(), "VD");
        EXPECT_EQ(t->TipoD->text(), "Venda a Dinheiro");
        EXPECT_EQ(t->Numero->text(), "0000000008");
        EXPECT_TRUE(temFoco(t->Continuar));
        tecla(Qt::Key_Return);
    });
    WBalcTipo(v, QString()).exec();
    EXPECT_EQ(v.TipoMov, "VD");
    EXPECT_EQ(v.NumeroDoc, "0000000008");
    EXPECT_EQ(prog->rec.textos(), QStringList({"Este Tipo de Movimento Não Pertence a este Módulo",
                                               "Este Tipo de Movimento Não Pertence a este Módulo"}));

    // a preset type shows its number at once; the close box hands back no type
    quando<WBalcTipo>([](WBalcTipo* t) {
        QTest::qWait(20);
        EXPECT_EQ(t->Tipo->text(), "VD");
        EXPECT_EQ(t->Numero->text(), "0000000008");
        tecla(Qt::Key_Return);
        EXPECT_TRUE(temFoco(t->Continuar));
        t->close();
    });
    WBalcTipo(v, "vd").exec();
    EXPECT_EQ(v.TipoMov, "");
}

TEST_F(WFechoTest, TheWalkInDetailsWindow)
{
    EstadoVenda v;
    v.NomeCli0 = "Antes";
    quando<WDadosCliente0>([](WDadosCliente0* d) {
        EXPECT_EQ(d->Nome->text(), "");
        EXPECT_EQ(d->Nome->font().family(), "Courier New");
        tecla(Qt::Key_Escape);
    });
    WDadosCliente0(v).exec();
    EXPECT_EQ(v.CancCli0, "1");
    EXPECT_EQ(v.NomeCli0, "Antes");
    quando<WDadosCliente0>([](WDadosCliente0* d) { clica(d->Continuar); });
    WDadosCliente0(v).exec();
    EXPECT_EQ(v.CancCli0, "0");
    EXPECT_EQ(v.NomeCli0, "");
}

TEST_F(WFechoTest, AWholeSaleFromFrontOfficeToThePrintedDocument)
{
    db().exec("update configura set tipodefaultbalcao = 'VD'");
    GravadorImpressao impressos;
    int cartoes = 0;
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    WBalcao::satelites().cartao = [&](WBalcao&) { ++cartoes; };
    for (const char* codigo : {"77", "78"}) {
        naLinhaProduto(w, [codigo](WBalcProd* d) {
            escreve(QString::fromLatin1(codigo));
            tecla(Qt::Key_Return);
            digita(d->Quantidade, "1");
            clica(d->Command1);
        });
    }
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(w->TotalDoc->valor(), cur("18.35"));

    quando<WBalcMenu>([](WBalcMenu* menu) { clica(menu->Processar); });
    clica(w->cmdMenu);
    voltaAoPrincipal();
    ASSERT_TRUE(temFoco(w->Entregou));
    escreve("20");

    Alert::respostasDeTeste({1});
    respondeAoProcessar([](WBalcTipo* t) {
        EXPECT_EQ(t->Numero->text(), "0000000008");
        // another station stores its document meanwhile
        db().exec("insert into movcli (Tipo, Numero) values ('VD', '0000000008')");
    });
    tecla(Qt::Key_Return);
    EXPECT_EVENTUALLY(impressos.documentos == 3);
    // the sale document, three copies, under the number the posting took
    EXPECT_EQ(impressos.terminados, 3);
    EXPECT_TRUE(impressos.textos(1).contains("Venda a Dinheiro  N.º 0000000009   Data: " + FormataData(Relogio::hoje())))
        << impressos.textos(1).join("|").toStdString();
    EXPECT_TRUE(impressos.textos(1).contains("Ana"));
    const GravadorImpressao::Item* rolo = impressos.procura("Rolo");
    ASSERT_NE(rolo, nullptr);
    EXPECT_EQ(rolo->op.y, 60);
    EXPECT_EQ(sessao().TipoPapel, 2);
    EXPECT_EQ(db().scalar("select count(*) from movpro where numero = '0000000009'").toInt(), 2);
    EXPECT_EQ(db().scalar("select nomecli from movcli where Numero = '0000000009'").toString(), "Ana");
    EXPECT_EQ(db().scalar("select utilizador from movcli where Numero = '0000000009'").toString(), "ANA");
    EXPECT_EQ(cartoes, 1);
    EXPECT_EQ(w->ListView1->topLevelItemCount(), 0);
    EXPECT_EQ(w->TotalDoc->valor(), Currency());
    EXPECT_EQ(w->Entregou->valor(), Currency());
    EXPECT_EQ(w->Troco->valor(), Currency());
    EXPECT_EQ(w->Cliente->text(), "00000001");
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join("|").toStdString();
}

}

namespace {

TEST_F(WFechoTest, EveryTextOfTheTypeAndWalkInWindowsReadsWhole)
{
    EstadoVenda v;
    QStringList cortados{"no window"};
    quando<WBalcTipo>([&](WBalcTipo* t) {
        QTest::qWait(20);
        cortados = textosCortados(t);
        clica(t->Cancelar);
    });
    WBalcTipo(v, "VD").exec();
    EXPECT_EQ(cortados, QStringList{});
    cortados = {"no window"};
    quando<WDadosCliente0>([&](WDadosCliente0* d) {
        cortados = textosCortados(d);
        clica(d->Cancelar);
    });
    WDadosCliente0(v).exec();
    EXPECT_EQ(cortados, QStringList{});
}

}
