// The frame-order line of the counter, reached from the sale window's option
// menu the way the clerk reaches it, offscreen.
#include "BalcaoJanelaFixture.h"
#include "common/PaginaModel.h"
#include "counter/GravaDocumento.h"
#include "counter/WBalcMold.h"

#include <QTableView>
#include <QTreeWidget>

using namespace Escriturario;

namespace {

class WBalcMoldTest : public WBalcaoTest {
protected:
    void SetUp() override
    {
        WBalcaoTest::SetUp();
        db().exec("update configura set p_descmax = 50, p_descmin = 10, descontocartao = 2, moldarma = 'M01'");
        db().exec("insert into produto (Codigo, NOME, prec_medio) values ('MOLD', 'Moldura', 0), ('P1', 'VARA', 3)");
        db().exec("insert into molduras (numero, data, cliente, nomecli, tipotrabalho, situacao, total, totalcusto, "
                  "facturado) values "
                  "(11, '2019-06-20', '00000001', 'SOUSA LDA', 'Quadro', 'P', 80, 20, 0), "
                  "(12, '2019-06-21', '00000001', 'ANA SOUSA', 'Espelho', 'P', 50, 10, 0), "
                  "(13, '2019-06-22', '00000001', 'RUI', 'Quadro', 'P', 30, 5, -1), "
                  "(14, '2019-06-23', '00000001', 'RUI', 'Quadro', 'A', 30, 5, 0)");
        db().exec("insert into moldlin (numero, produto, quant, tipodiv, pvenda, pcusto) values "
                  "(11, 'P1', 2, 0, 40, 3), (12, 'P1', 1, 0, 50, 3)");
    }
    // "Menu ( &1 )", "Lançar Molduras": `f` works in the frame window and
    // ends it; the menu that comes back once an order was handed over is
    // cancelled.
    void naMoldura(WBalcao* w, std::function<void(WBalcMold*)> f)
    {
        quando<WBalcMenu>([this, f](WBalcMenu* menu) {
            quando<WBalcMold>([this, f](WBalcMold* d) {
                ++janelas;
                f(d);
                if (d->result() == QDialog::Accepted)
                    quando<WBalcMenu>([](WBalcMenu* outro) { clica(outro->Fechar); });
            });
            clica(menu->Molduras);
        });
        clica(w->cmdMenu);
        voltaAoPrincipal();
    }
    int janelas = 0;
};

}

TEST_F(WBalcMoldTest, AReadyOrderFoundByNameBecomesAFrameLineAndThePostingMarksIt)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    naMoldura(w, [&](WBalcMold* d) {
        EXPECT_EQ(d->windowTitle(), "Lançamento de Molduras");
        EXPECT_EQ(d->DMolduras->rowCount(), 2);
        EXPECT_EQ(d->DMolduras->texto(0, 3), "80,00");
        EXPECT_TRUE(temFoco(d->Numero));
        // "Nome", from anywhere in the name: both SOUSA, by name
        tecla(Qt::Key_Return);
        escreve("SOUSA");
        Alert::respostasDeTeste({2, 2});
        acesso(Qt::Key_P);
        EXPECT_EQ(d->DMolduras->texto(0, 1), "ANA SOUSA");
        EXPECT_TRUE(temFoco(d->DBGrid1));
        EXPECT_EQ(d->DBGrid1->palette().color(QPalette::Text), QColor(0, 0, 192));
        // the second row taken, without a discount
        tecla(Qt::Key_Down);
        acesso(Qt::Key_C);
    });
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    ASSERT_EQ(w->estado().ListView1.size(), 1);
    const LinhaVenda l = w->estado().ListView1[0];
    EXPECT_EQ(QStringList({l.Codigo, l.Descricao, l.OR, l.Num}), QStringList({"MOLD", "Moldura", "M", "11"}));
    EXPECT_EQ(l.PVenda, cur("80"));
    // the cost brought up to date: 2 x 3
    EXPECT_EQ(l.PCusto, cur("20"));

    EstadoVenda v = w->estado();
    v.TipoMov = "VD";
    v.AfectaStk = "S+";
    v.AfectaCli = "S+";
    ASSERT_TRUE(GravaDocumento(v, "ZZ"));
    EXPECT_EQ(db().scalar("select facturado from molduras where numero = 11").toInt(), -1);
}

TEST_F(WBalcMoldTest, TheOrderChosenInTheListFillsItsNumberAndIsTaken)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    naMoldura(w, [&](WBalcMold* d) {
        EXPECT_TRUE(d->Numero->valor().isZero());
        // "&Molduras a Processar": the list, on the first order
        tecla(Qt::Key_M, Qt::AltModifier);
        EXPECT_TRUE(temFoco(d->DBGrid1));
        EXPECT_EQ(d->Numero->valor(), Currency::fromInt(11));
        // the second chosen
        tecla(Qt::Key_Down);
        EXPECT_EQ(d->Numero->valor(), Currency::fromInt(12));
        acesso(Qt::Key_C);
        // a refusal keeps the window: it is left, so the test ends
        if (d->isVisible())
            clica(d->Fechar);
    });
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    ASSERT_EQ(w->estado().ListView1.size(), 1);
    EXPECT_EQ(w->estado().ListView1[0].Num, "12");
    EXPECT_EQ(w->estado().ListView1[0].PVenda, cur("50"));
}

TEST_F(WBalcMoldTest, TheCardPromotionOfTheOrdersDateComesOffThePrice)
{
    // the promotion holds the order's date, not the sale's (2 July)
    db().exec("insert into promocoes (produto, dataini, datafim, desconto) values "
              "('MOLD', '2019-06-01', '2019-06-30', 25)");
    db().exec("update clientes set perccartao = 3 where CODIGO = '00000001'");
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    w->balcao().cartaoValido("00000001");
    w->mostra();
    naMoldura(w, [&](WBalcMold* d) {
        digita(d->Numero, "11");
        clica(d->Continuar);
    });
    ASSERT_EQ(w->estado().ListView1.size(), 1);
    EXPECT_EQ(w->estado().ListView1[0].PVenda, cur("60"));
    EXPECT_EQ(w->estado().ListView1[0].Desconto, cur("0"));
    EXPECT_EQ(janelas, 1);
}

TEST_F(WBalcMoldTest, AFourPlaceTotalIsListedShownAndSoldAtTheSameTwoPlaces)
{
    // a closing without a deadline keeps the summed total with its four places
    db().exec("update molduras set total = 12.3456 where numero = 11");
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    naMoldura(w, [&](WBalcMold* d) {
        EXPECT_EQ(d->DMolduras->texto(0, 0), "11");
        EXPECT_EQ(d->DMolduras->texto(0, 3), "12,35");
        digita(d->Numero, "11");
        clica(d->Continuar);
    });
    ASSERT_EQ(w->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(3), "12,35");
    EXPECT_EQ(w->ListView1->topLevelItem(0)->text(6), "12,35");
    EXPECT_EQ(w->TotalDoc->valor(), cur("12.35"));
}

TEST_F(WBalcMoldTest, RefusalsHandNothingBack)
{
    WBalcao* w = abreBalcao();
    ASSERT_TRUE(w);
    naMoldura(w, [&](WBalcMold* d) {
        // neither number nor name
        clica(d->Continuar);
        EXPECT_EQ(prog->rec.textos(), QStringList{"Tem que preencher o Número ou o Nome do Cliente"});
        // a number search without a match keeps the current row
        prog->rec.clear();
        digita(d->Numero, "13");
        Alert::respostasDeTeste({1});
        clica(d->Pesquisar);
        EXPECT_EQ(prog->rec.textos(), QStringList{"Número de Moldura Inexistente !"});
        EXPECT_EQ(d->DBGrid1->currentIndex().row(), 0);
        // a discount above the maximum
        prog->rec.clear();
        digita(d->Desconto, "60");
        clica(d->Continuar);
        EXPECT_EQ(prog->rec.textos(), QStringList{"Desconto não PERMITIDO!"});
        // invoiced by another station after the list was read
        prog->rec.clear();
        digita(d->Desconto, "0");
        db().exec("update molduras set facturado = -1 where numero = 11");
        clica(d->Continuar);
        EXPECT_EQ(prog->rec.textos(), QStringList{"Esta Moldura já não está disponível para Facturação !"});
        EXPECT_EQ(d->DMolduras->rowCount(), 1);
        EXPECT_TRUE(d->isVisible());
        // another customer's order: the question, cancelled, keeps the window
        prog->rec.clear();
        db().exec("update molduras set cliente = '00000009' where numero = 12");
        Alert::limpaTeste();
        Alert::respostasDeTeste({0});
        clica(d->Continuar);
        ASSERT_EQ(Alert::pedidos().size(), 1);
        EXPECT_EQ(Alert::pedidos()[0].Messa,
                  "O Cliente Definido na Moldura é diferente do que está selecionado no Documento!");
        EXPECT_TRUE(d->isVisible());
        clica(d->Fechar);
    });
    EXPECT_TRUE(w->estado().ListView1.isEmpty());
    EXPECT_EQ(w->estado().NumMold, "");

    // with nothing ready: no order is handed back
    db().exec("update molduras set situacao = 'N'");
    prog->rec.clear();
    naMoldura(w, [&](WBalcMold* d) {
        EXPECT_EQ(d->DMolduras->rowCount(), 0);
        digita(d->Numero, "12");
        clica(d->Continuar);
        EXPECT_EQ(prog->rec.textos(), QStringList{"Não existe nenhuma Moldura seleccionada !"});
        clica(d->Fechar);
    });
    EXPECT_TRUE(w->estado().ListView1.isEmpty());
    EXPECT_EQ(janelas, 2);
}
