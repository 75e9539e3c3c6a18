// The closing and budget dialog as the clerk uses it, over an order shown in
// the order window: the measures, the password, and the database failing at
// each statement of the closing and of the budget.
#include "common/Alert.h"
#include "common/Valor.h"
#include "common/Inteiro.h"
#include "frames/WFabrico.h"
#include "frames/WMoldEdit.h"
#include "frames/WMolduras.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Escriturario;
using namespace Molduras;

namespace {

class CenaMoldEdit {
public:
    explicit CenaMoldEdit(bool orcamento = false)
    {
        Relogio::define(QDateTime(QDate(2026, 3, 10), QTime(11, 0)));
        db().exec("update configura set MoldArma = '009', AgravaPMold = 15, AgravaPrazo = 10, AgravaOrca = 5");
        db().exec("insert into molduras (numero, data, cliente, situacao) values (21, '2026-03-01', '1', 'A')");
        db().exec("insert into produto (Codigo, NOME, Contador) values ('M1', 'M', 0), ('K1', 'K', 0)");
        db().exec("insert into moldlin (numero, produto, pvenda, pcusto, tipocalc, tipodiv) values "
                  "(21, 'M1', 8, 3.2, 'C', 0), (21, '007', 9.99, 1, 'U', -1)");
        db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pvenda, pcusto) values ('007', 'K1', 3, 1, 0.5)");
        janela = std::make_unique<WMolduras>();
        janela->pedePassMov = [this] {
            sessao().UtilizadorMov = QStringLiteral("MARIA");
            return senha;
        };
        janela->Numero->setValor(Currency::fromInt(21));
        janela->Prazo->setChecked(true);
        janela->TotalCusto->setText("antes");
        w = std::make_unique<WMoldEdit>(janela.get(), orcamento);
        w->show();
        QApplication::setActiveWindow(w.get());
        QCoreApplication::processEvents();
    }
    ~CenaMoldEdit()
    {
        w.reset();
        janela.reset();
        Relogio::define({});
        sessao().UtilizadorMov.clear();
    }
    // (a History row that cannot be written is passed over: the posting stays)
    static QStringList dados() { return fotografia({"molduras", "moldlin", "proacu", "produto"}); }
    void faz()
    {
        digita(w->CompArea, "0,40");
        tecla(Qt::Key_Return);
        escreve("0,60");
        tecla(Qt::Key_Return);
        clica(w->Continuar);
    }
    bool senha = true;
    std::unique_ptr<WMolduras> janela;
    std::unique_ptr<WMoldEdit> w;
};

class WMoldEditTest : public DbTest {};

TEST_F(WMoldEditTest, TheMeasuresGiveAreaAndPerimeterAndATypedPerimeterHoldsUntilAMeasureIsLeft)
{
    CenaMoldEdit c;
    EXPECT_EQ(c.w->windowTitle(), "Lançamento em Molduras");
    digita(c.w->CompArea, "0,40");
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(c.w->LargArea));
    escreve("0,60");
    tecla(Qt::Key_Return);
    EXPECT_EQ(c.w->Area->valor(), Currency::fromDouble(0.24));
    EXPECT_EQ(c.w->Area->Texto(), "0,24000");
    EXPECT_EQ(c.w->CompComp->valor(), Currency::fromInt(2));
    EXPECT_TRUE(temFoco(c.w->CompComp));
    substitui("2,10");
    tecla(Qt::Key_Return);
    EXPECT_EQ(c.w->CompComp->valor(), Currency::fromDouble(2.10));
    digita(c.w->LargArea, "0,60");
    tecla(Qt::Key_Return);
    EXPECT_EQ(c.w->CompComp->valor(), Currency::fromInt(2));

    // a refused password writes nothing, not even History; the dialog stays
    const QStringList antes = CenaMoldEdit::dados();
    c.senha = false;
    clica(c.w->Continuar);
    EXPECT_EQ(rec.textos(), QStringList{"O Processamento foi cancelado por falta de Password"});
    EXPECT_EQ(CenaMoldEdit::dados(), antes);
    EXPECT_TRUE(historicoEscrito().isEmpty());
    EXPECT_TRUE(c.w->isVisible());
    EXPECT_FALSE(c.w->gravou());

    // the closing: the cost total goes to the order window
    c.senha = true;
    rec.clear();
    clica(c.w->Continuar);
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_TRUE(c.w->gravou());
    EXPECT_FALSE(c.w->isVisible());
    // 8 x 2.00 + 3 x 1 = 19, x 1.10 = 20.90; cost 6.40 + 1.50
    EXPECT_EQ(db().scalar("select total from molduras").toDouble(), 20.9);
    EXPECT_EQ(c.janela->TotalCusto->text(), "7.9000");
    EXPECT_EQ(c.w->custo(), Currency::fromDouble(7.9));
}

TEST_F(WMoldEditTest, TheBudgetShowsItsValueOnTheOrderWindow)
{
    CenaMoldEdit c(true);
    c.faz();
    // (16 + 9.99) x 1.10 = 28.589, x 1.05 = 30.01845 → 30.02
    EXPECT_EQ(c.janela->ValOrca->valor(), Currency::fromDouble(30.02));
    EXPECT_EQ(c.janela->TotalCusto->text(), "0");
    EXPECT_EQ(db().scalar("select valorca from molduras").toDouble(), 30.02);
}

TEST(FalhaPassoMoldEdit, TheClosingAndTheBudgetStoreAllOrNothing)
{
    for (bool orcamento : {false, true}) {
        SCOPED_TRACE(orcamento);
        EmCadaPasso<CenaMoldEdit>(
            [orcamento] { return std::make_unique<CenaMoldEdit>(orcamento); }, [](CenaMoldEdit& c) { c.faz(); },
            [](CenaMoldEdit& c, MsgRecorder& rec) {
                ASSERT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
                ASSERT_TRUE(c.w->gravou());
            },
            [](CenaMoldEdit& c, const Passo& p) {
                if (p.depois == p.antes) {
                    EXPECT_FALSE(p.rec.msgs.isEmpty());
                    EXPECT_TRUE(c.w->isVisible());
                    EXPECT_EQ(c.janela->TotalCusto->text(), "antes");
                    EXPECT_EQ(c.janela->ValOrca->valor(), Currency());
                }
            },
            60);
    }
}

}

namespace {

TEST_F(WMoldEditTest, TheFabricationDialogAnswersAStoredProductAndItsQuantity)
{
    CenaMoldEdit c;
    db().exec("insert into produto (Codigo, NOME, Contador) values ('000000000000123', 'QUADRO 123', 0)");
    WMoldFabric f(c.janela.get());
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.windowTitle(), "Fabrico Interno de Molduras para Venda");
    clica(f.Command1);
    EXPECT_EQ(rec.textos(), QStringList{"Tem que Selecionar um Produto Válido !"});
    rec.clear();
    digita(f.Produto, "77");
    tecla(Qt::Key_Return);
    EXPECT_EQ(rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(f.Produto->text(), "");
    EXPECT_TRUE(temFoco(f.Produto));
    escreve("123");
    tecla(Qt::Key_Return);
    EXPECT_EQ(f.Produto->text(), "000000000000123");
    EXPECT_EQ(f.ProdutoD->text(), "QUADRO 123");
    f.Quant->setValor(Currency::fromInt(5));
    clica(f.Command1);
    EXPECT_EQ(c.janela->ProdFabric->text(), "000000000000123");
    EXPECT_EQ(c.janela->QuantFabric->text(), "5");

    // a cancel leaves no product
    WMoldFabric g(c.janela.get());
    g.show();
    clica(g.Command2);
    EXPECT_EQ(c.janela->ProdFabric->text(), "");
}

}
