// The three frame order listings the way a clerk prints them, opened from
// their menu items and read back from the recorder: the orders under each
// moulding, the waiting orders of one product and the orders of a period.
#include "common/EDatas.h"
#include "common/SelOpta.h"
#include "janelas/WPesqTabelas.h"
#include "report/FormataValor.h"
#include "report/GravadorImpressao.h"
#include "reports/frames/ImprimeMolduras.h"
#include "reports/frames/WLisBag.h"
#include "reports/frames/WLisMold.h"
#include "reports/frames/WLisProMold.h"
#include "reports/TextosGravados.h"
#include "support/Escriturario.h"
#include "EncomendasFixture.h"
#include "JanelasMoldurasTeste.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace Escriturario;
using namespace EncomendasFixture;
using namespace RelMolduras;

// TextoPonto4 rounds to four decimals, so 1234.56789 gives "1234,5679" with no thousands
// separator. Trailing zeros go, and with them the comma when no decimal is left: 12 gives "12",
// not "12,0000".
TEST(FormatoStock, FourDecimalsAZeroBeforeThemAndNoSeparatorAlone)
{
    const std::pair<double, const char*> casos[] = {
        {12, "12"}, {0.375, "0,375"}, {0, "0"}, {-3, "-3"}, {1234.56789, "1234,5679"}, {-1.25, "-1,25"}};
    for (const auto& [v, t] : casos)
        EXPECT_EQ(TextoPonto4(v), t) << v;
}

namespace {

// Searches one recorded page for a text printed at the given place. The recorded coordinates are
// cut to whole numbers before they are compared, so y and x are given as integers. A place without
// text gives null, which numero() below turns into an empty string.
const GravadorImpressao::Item* texto(const GravadorImpressao& g, int p, int y, int x)
{
    for (const GravadorImpressao::Item& i : g.daPagina(p))
        if (i.op.tipo == OperacaoImp::Texto && int(i.op.y) == y && int(i.op.x) == x)
            return &i;
    return nullptr;
}

class WLisBagTest : public JanelaMoldurasTest<WLisBag> {
protected:
    // Seeds one reason per order for being printed or left out. With the clock held at 10-05-2026
    // and families 001 and 004 typed, orders 1 and 6 are the ones that count; the rest fail by
    // situation, invoicing, date or family.
    void loja()
    {
        familia("001", "BAGUETES", "F");
        familia("004", "MADEIRAS", "P");
        familia("002", "VIDROS", "P");
        produto(1, "001", {}, {}, "BAGUETE OURO");
        produto(2, "004", {}, {}, "MADEIRA");
        produto(3, "001");
        produto(6, "002");
        // The listing prints this product's stock as -1,25, that is 0 less 1.25. The 8 seeded in
        // "001" below must not show in that figure.
        stock(1, "002", 0, 1.25);
        stock(1, "001", 8);
        // Product 2 has stock in "001" alone, so its heading prints 0.
        stock(2, "001", 8);
        moldura(1, "2026-04-01", "N");
        // Three lines of the same product in one order must still give a single row under the
        // moulding. The fourth line, of product 2, makes the same order appear under a second
        // moulding too.
        for (int i = 0; i < 3; ++i)
            linha(1, 1);
        linha(1, 2);
        moldura(2, "2026-04-01", "P");
        moldura(3, "2026-04-01", "F");
        // Situation N would count, but the last argument marks the order as invoiced and that
        // leaves it out.
        moldura(4, "2026-04-01", "N", true);
        // Orders 5 and 6 stand on either side of the date limit: the 11th is one day too late,
        // while the 10th, the limit itself, counts.
        moldura(5, "2026-05-11", "A");
        moldura(6, "2026-05-10", "A", false, "RUI", "219");
        for (int n = 2; n <= 6; ++n)
            linha(n, 1);
        // Product 3 belongs to a chosen family but its one order is in situation P, so not even
        // its heading may be printed.
        moldura(7, "2026-04-01", "P");
        linha(7, 3);
        // This order is waiting and in time, but its product is in family 002, which the test does
        // not type.
        moldura(8, "2026-04-01", "N");
        linha(8, 6);
    }
    // Types the codes into the family boxes from the first one on. Return after each moves the
    // focus, so it ends on the box after the last code. Short codes will do: "1" selects family
    // "001".
    void familias(const QStringList& codigos)
    {
        for (int i = 0; i < codigos.size(); ++i) {
            substitui(w->Fam[i], codigos[i]);
            tecla(Qt::Key_Return);
        }
    }
};

}

// Prints three times from the same window, changing one condition each time. Rows are checked by
// their y: orders come 5 below the heading and then 4 apart, and the next heading is 8 below the
// last order. Two orders under the first moulding thus give 54, 59, 63 and then 71.
TEST_F(WLisBagTest, OrdersCountedOnceUnderEachMouldingOfTheFamilies)
{
    loja();
    abre("d0403");
    EXPECT_EQ(w->windowTitle(), "Listagem de Molduras por Baguetes.");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(w->Data->Conteudo(), "10-05-2026");
    EXPECT_FALSE(w->StockZero->isChecked());
    familias({"1", "4"});
    // Enter walks on: the date, the box, the button, back to the first family
    EXPECT_TRUE(temFoco(w->Fam[2]));
    w->Data->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->StockZero);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Command1);

    GravadorImpressao g;
    // The walk above left the focus on the print button, which is why it is not set here as it is
    // before the later prints. The argument is the destination chosen when the window asks.
    imprime(1);
    EXPECT_EQ(Alert::pedidos().value(0).Messa, "Tipo de Impressão Pretendida ?");
    ASSERT_EQ(g.paginas, 1);
    EXPECT_EQ(textosEm(g, 1, 0), QStringList{"K O R A   7@90"});
    EXPECT_EQ(textosEm(g, 1, 10), QStringList{"--------->  Listagem de Molduras (Baguetes) <--------@58"});
    EXPECT_EQ(textosEm(g, 1, 30), (QStringList{"Data de Emissão :10-05-2026  09:30:00@5", "Página:@150", "1@170"}));
    EXPECT_EQ(textosEm(g, 1, 40), (QStringList{"Talão@40", "Nome do Cliente@70", "Telefone@140"}));
    EXPECT_EQ(texto(g, 1, 0, 90)->op.letra.tamanho, 8);
    EXPECT_EQ(texto(g, 1, 35, 0)->op.letra.tamanho, 10);
    // order 1 once, then 6 dated on the day; 2 to 5 left out
    EXPECT_EQ(textosEm(g, 1, 54), (QStringList{cod(1) + "@0", "BAGUETE OURO@40", "-1,25@180"}));
    EXPECT_EQ(textosEm(g, 1, 59), (QStringList{"1@40", "ANA@70", "210000000@140"}));
    EXPECT_EQ(textosEm(g, 1, 63), (QStringList{"6@40", "RUI@70", "219@140"}));
    EXPECT_EQ(texto(g, 1, 63, 70)->op.letra, (Letra{"courier new", 10, false}));
    // order 1 again under the other family's moulding; product 3 has no counting order
    EXPECT_EQ(textosEm(g, 1, 71), (QStringList{cod(2) + "@0", "MADEIRA@40", "0@180"}));
    EXPECT_EQ(textosEm(g, 1, 76), (QStringList{"1@40", "ANA@70", "210000000@140"}));
    // After the order at 76, y 80 is where a second order would stand and y 84 where the heading
    // of product 3 would.
    EXPECT_TRUE(textosEm(g, 1, 80).isEmpty());
    EXPECT_TRUE(textosEm(g, 1, 84).isEmpty());

    // a date typed: the order of the 10th no longer counts
    digita(w->Data, "09-05-2026");
    w->Command1->setFocus();
    imprime(1);
    // The recorder now shows the latest print. With order 6 gone the second heading moves up from
    // 71 to 67, which proves that a single order is left under the first moulding.
    EXPECT_EQ(textosEm(g, 1, 59).value(0), "1@40");
    EXPECT_EQ(textosEm(g, 1, 67).value(0), cod(2) + "@0");

    // only stock above 0 in "002": stock elsewhere does not count
    produto(5, "001");
    // Product 5 is the one with stock above 0 in "002". Products 1 and 2 have -1.25 and 0 there,
    // and their 8 in "001" must not save them, so product 5 takes the first heading at 54.
    stock(5, "002", 3);
    moldura(9, "2026-05-01", "N");
    linha(9, 5);
    marca(w->StockZero);
    w->Command1->setFocus();
    imprime(1);
    EXPECT_EQ(textosEm(g, 1, 54), (QStringList{cod(5) + "@0", "MOLDURA@40", "3@180"}));
    EXPECT_EQ(textosEm(g, 1, 59).value(0), "9@40");
    EXPECT_TRUE(textosEm(g, 1, 67).isEmpty());
}

// The page test runs before the listing knows whether the order will be printed. An order that is
// left out can therefore open a page that holds headings and no rows.
TEST_F(WLisBagTest, ThePageTestBeforeASkippedOrderAndAnEmptyDate)
{
    familia("001", "BAGUETES", "F");
    produto(1, "001");
    {
        Transaction t;
        // The first order stands at 59 and the 52nd at 59 + 51 x 4 = 263, the last row that fits.
        // Order 53, in situation P, then meets the page test without being printed.
        for (int n = 1; n <= 52; ++n) {
            moldura(n, "2026-04-01", "N");
            linha(n, 1);
        }
        moldura(53, "2026-04-01", "P");
        linha(53, 1);
        t.commit();
    }
    abre("d0403");
    familias({"1"});
    GravadorImpressao g;
    w->Command1->setFocus();
    imprime(1);
    // 52 orders fill page 1 to y 263; the test before the last, left out, opens page 2
    ASSERT_EQ(g.paginas, 2);
    EXPECT_EQ(textosEm(g, 1, 263).value(0), "52@40");
    EXPECT_EQ(textosEm(g, 2, 30).value(2), "2@170");
    EXPECT_EQ(texto(g, 2, 0, 90)->op.letra.tamanho, 8);
    // Both y values are checked because neither a moulding heading nor an order may follow on the
    // new page.
    EXPECT_TRUE(textosEm(g, 2, 50).isEmpty());
    EXPECT_TRUE(textosEm(g, 2, 54).isEmpty());

    // an emptied date is refused before anything is read
    digita(w->Data, "");
    // The recorder's document count runs on from print to print, so the refusal is proved by
    // comparing it with the count taken here. The notices and questions are cleared for the same
    // reason.
    const int documentos = g.documentos;
    prog->rec.clear();
    Alert::limpaTeste();
    w->Command1->setFocus();
    imprime(1);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Data Inválida !"});
    // No question was asked: the date is checked before the type of printing is requested.
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_EQ(g.documentos, documentos);
    EXPECT_TRUE(temFoco(w->Data));
}

TEST_F(WLisBagTest, AFailingReadIsReportedOnceAndShowsNothing)
{
    familia("001", "BAGUETES", "F");
    produto(1, "001");
    moldura(1, "2026-04-01", "N");
    linha(1, 1);
    abre("d0403");
    familias({"1"});
    GravadorImpressao g;
    // Set after the window is open and the family typed, so that the failure falls in the
    // listing's own reading. Every statement that mentions moldlin fails until the hook is
    // removed.
    db().setFailureHook([](const QString& sql) { return sql.contains("moldlin"); });
    w->Command1->setFocus();
    imprime(1);
    db().setFailureHook({});
    EXPECT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(g.documentos, 0);
}

namespace {
class WLisProMoldTest : public JanelaMoldurasTest<WLisProMold> {};
}

// Both menu items open the same window. Leaving the field pads the code with zeros to 15 digits
// and looks it up: 77 becomes 000000000000077.
TEST_F(WLisProMoldTest, TheProductTypedPaddedAndLookedUp)
{
    familia("001", "BAGUETES", "F");
    produto(77, "001", {}, {}, "BAGUETE PRATA");
    for (const char* item : {"d0402", "op07"}) {
        SCOPED_TRACE(item);
        abre(item);
        EXPECT_EQ(w->windowTitle(), "Produtos em Molduras");
        substitui(w->PProduto, "77");
        tecla(Qt::Key_Return);
        EXPECT_EQ(w->PProduto->text(), "000000000000077");
        EXPECT_EQ(w->DProduto->text(), "BAGUETE PRATA");
        EXPECT_EQ(foco(), w->Command2);
    }
    // an unknown code: the notice, the padded text kept, the name left, the focus on
    substitui(w->PProduto, "78");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->PProduto->text(), "000000000000078");
    EXPECT_EQ(w->DProduto->text(), "BAGUETE PRATA");
    EXPECT_EQ(foco(), w->Command2);

    // the lookup cancelled leaves both as they were, the focus back on the code
    EXPECT_EQ(cancelaPesquisa(w->P2, m), "Pesquisa de Produtos");
    EXPECT_EQ(w->PProduto->text(), "000000000000078");
    EXPECT_EQ(w->DProduto->text(), "BAGUETE PRATA");
    EXPECT_TRUE(temFoco(w->PProduto));
    // Typing the code again leaves the field changed and with the focus, so the print below first
    // sets off the lookup and its notice, and then the search for orders.
    substitui(w->PProduto, "78");

    // no waiting order with it (the field is left first, with its notice)
    prog->rec.clear();
    GravadorImpressao g;
    imprime(1);
    EXPECT_EQ(prog->rec.textos(),
              (QStringList{"Produto Inexistente !", "Não existem talões em stand-by com este Produto !"}));
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_EQ(g.documentos, 0);
}

// Waiting means situation N or A here, and an invoiced order still counts, unlike in the listing
// by moulding. A product entered twice in one order gives one row.
TEST_F(WLisProMoldTest, OneRowAWaitingOrderFiftyFourAPage)
{
    familia("001", "BAGUETES", "F");
    produto(7, "001");
    moldura(1, "2026-04-01", "N", false, "ANA", "210");
    linha(1, 7);
    linha(1, 7);
    moldura(2, "2026-04-01", "P");
    linha(2, 7);
    moldura(3, "2026-04-01", "F");
    linha(3, 7);
    // Invoiced, yet expected at y 54: this listing goes by the situation alone.
    moldura(4, "2026-04-01", "N", true, "RUI", "219");
    linha(4, 7);
    moldura(5, "2026-04-01", "A", false, "EVA", "");
    linha(5, 7);
    abre("d0402");
    substitui(w->PProduto, "7");
    GravadorImpressao g;
    imprime(1);  // the field is left first
    ASSERT_EQ(g.paginas, 1);
    EXPECT_EQ(textosEm(g, 1, 10), QStringList{"--------->  Listagem de Prod em Molduras  <--------@58"});
    EXPECT_EQ(textosEm(g, 1, 40), (QStringList{"Produto@0", "Talão@40", "Nome do Cliente@70", "Telefone@140"}));
    EXPECT_EQ(textosEm(g, 1, 50), (QStringList{cod(7) + "@0", "N@35", "1@40", "ANA@70", "210@140"}));
    EXPECT_EQ(textosEm(g, 1, 54), (QStringList{cod(7) + "@0", "N@35", "4@40", "RUI@70", "219@140"}));
    EXPECT_EQ(textosEm(g, 1, 58).mid(0, 4), (QStringList{cod(7) + "@0", "A@35", "5@40", "EVA@70"}));
    EXPECT_TRUE(textosEm(g, 1, 62).isEmpty());

    {
        Transaction t;
        // Adds 57 orders to the three already listed, 60 rows in all. Rows run from y 50 to 50 +
        // 53 x 4 = 262, which makes 54 on page 1 and leaves 6 for page 2, down to y 70.
        for (int n = 10; n < 67; ++n) {
            moldura(n, "2026-04-01", "A");
            linha(n, 7);
        }
        t.commit();
    }
    w->Command2->setFocus();
    imprime(1);
    ASSERT_EQ(g.paginas, 2);
    // orders 1, 4, 5 and 10 to 66: the 54th is 60
    EXPECT_EQ(textosEm(g, 1, 262).value(2), "60@40");
    EXPECT_EQ(textosEm(g, 2, 50).value(2), "61@40");
    EXPECT_EQ(textosEm(g, 2, 70).value(2), "66@40");
    EXPECT_TRUE(textosEm(g, 2, 74).isEmpty());
    // The sizes differ by page: the title is in 8 on the first page and in 10 on the second, while
    // the column headings stay in 8 and the rows in 10.
    EXPECT_EQ(texto(g, 1, 0, 90)->op.letra.tamanho, 8);
    EXPECT_EQ(texto(g, 2, 0, 90)->op.letra.tamanho, 10);
    EXPECT_EQ(texto(g, 2, 40, 0)->op.letra.tamanho, 8);
    EXPECT_EQ(texto(g, 2, 50, 0)->op.letra.tamanho, 10);
}

namespace {
class WLisMoldTest : public JanelaMoldurasTest<WLisMold> {
protected:
    // One year of orders with the edges of each filter among them: the first and last day of the
    // period and the day after it, a phone with blanks around it, a name too long for its column,
    // and an invoiced order without a phone.
    void pedidos()
    {
        moldura(1, "2026-01-01", "N", false, "ANA", " 210 ");
        moldura(2, "2026-02-10", "A", false, QString(50, 'N'), "912345678");
        moldura(3, "2026-02-11", "P", true, "RUI", {});
        moldura(4, "2026-03-01", "F");
        moldura(5, "2026-12-31", "A");
        moldura(6, "2027-01-01", "N");  // after the period
        // The dates are the delivery and then the closing. Orders 1 and 2 lie on both edges of
        // March and on both sides of a delivery limit of 30-06; order 4 closes one day after March
        // and has no delivery date.
        prazos(1, "2026-06-30", "2026-03-01");
        prazos(2, "2026-07-01", "2026-03-31");
        prazos(4, {}, "2026-04-01");
    }
    // The order number printed at y on page p, "" when none.
    static QString numero(const GravadorImpressao& g, int p, int y)
    {
        const GravadorImpressao::Item* i = texto(g, p, y, 45);
        return i ? i->op.texto.trimmed() + "@45" : QString();
    }
    // Reads the 21 row places of page 1, y 50 to 130 in steps of 4, and skips the empty ones. Rows
    // on later pages are not seen, which is enough for the few orders of pedidos().
    static QStringList numeros(const GravadorImpressao& g)
    {
        QStringList out;
        for (int y = 50; y < 132; y += 4)
            if (!numero(g, 1, y).isEmpty())
                out << numero(g, 1, y);
        return out;
    }
};
}

TEST_F(WLisMoldTest, TheYearsOrdersAndTheirFilters)
{
    pedidos();
    for (const char* item : {"op5", "d0401"}) {
        SCOPED_TRACE(item);
        abre(item);
        EXPECT_EQ(w->windowTitle(), "Listagem de Molduras");
        EXPECT_EQ(sub->pos(), QPoint(0, 0));
        // The period opens as the whole year of the held clock, and the delivery limit as its
        // current day.
        EXPECT_EQ(w->DataIni->Conteudo(), "01-01-2026");
        EXPECT_EQ(w->DataFim->Conteudo(), "31-12-2026");
        EXPECT_EQ(w->DataEntrega->Conteudo(), "10-05-2026");
        EXPECT_TRUE(w->TSit->isChecked());
        EXPECT_TRUE(w->CFacturadas->isChecked());
    }
    GravadorImpressao g;
    w->Imprimir->setFocus();
    imprime(1);
    EXPECT_EQ(Alert::pedidos().value(0).Messa, "Tipo de Listagem Pretendida ?");
    EXPECT_EQ(textosEm(g, 1, 20), QStringList{"De : 01-01-2026 a 31-12-2026@65"});
    EXPECT_EQ(textosEm(g, 1, 40), (QStringList{"Data@0", "Entrega@25", "Numero@45", "Cliente@65", "Situação@185"}));
    EXPECT_EQ(textosEm(g, 1, 50), (QStringList{"01-01-26@0", "30-06-26@25", "1@45", "ANA(210)@65", "Não Efectuado@185"}));
    EXPECT_EQ(textosEm(g, 1, 54),
              (QStringList{"10-02-26@0", "01-07-26@25", "2@45", QString(50, 'N') + "(9123@65", "Aguarda Material@185"}));
    EXPECT_EQ(texto(g, 1, 54, 65)->op.letra.tamanho, 8);
    EXPECT_EQ(texto(g, 1, 54, 45)->op.letra.tamanho, 10);
    EXPECT_EQ(textosEm(g, 1, 58), (QStringList{"01-03-26@0", "4@45", "ANA(210000000)@65", "Fabrico@185"}));
    // Order 3 is missing because invoiced orders are left out when the window opens, and order 6
    // because it is dated after the period.
    EXPECT_EQ(numeros(g), (QStringList{"1@45", "2@45", "4@45", "5@45"}));

    struct Caso {
        const char* nome;
        std::function<void()> escolhe;
        QStringList esperado;
    };
    // The cases build on each other: marca flips a box, and whatever a case does not touch stays
    // as the one before left it. Their order must be kept. The second case, for example, relies on
    // "all situations" having been turned off by the first.
    const Caso casos[] = {
        {"only A", [this] { marca(w->TSit); w->Situacao->setChave("A"); }, {"2@45", "5@45"}},
        {"invoiced P under ready", [this] { marca(w->CFacturadas); w->Situacao->setChave("P"); }, {"3@45"}},
        {"delivery by 30-06", [this] { marca(w->TSit); marca(w->CDataEntrega); digita(w->DataEntrega, "30-06-2026"); },
         {"1@45"}},
        {"closed in March", [this] {
             // Turns off the delivery filter of the case before; otherwise order 2, due on 01-07,
             // would be lost. Both closing bounds are included, so 01-03 and 31-03 pass and order
             // 4, closed on 01-04, does not.
             marca(w->CDataEntrega);
             marca(w->DEnc);
             digita(w->DataEncIni, "01-03-2026");
             digita(w->DataEncFim, "31-03-2026");
         },
         {"1@45", "2@45"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        k.escolhe();
        w->Imprimir->setFocus();
        imprime(1);
        EXPECT_EQ(numeros(g), k.esperado);
    }
    // the invoiced order shows so whatever its code
    marca(w->DEnc);
    w->Imprimir->setFocus();
    imprime(1);
    EXPECT_EQ(textosEm(g, 1, 58), (QStringList{"11-02-26@0", "3@45", "RUI()@65", "Facturada@185"}));
}

TEST_F(WLisMoldTest, TwentyOneLinesAPageAnEmptyPeriodAndTheActivation)
{
    {
        Transaction t;
        // At 21 rows a page, 45 orders make 21 + 21 + 3. The last one is the third row of page 3,
        // at y 58.
        for (int n = 1; n <= 45; ++n)
            moldura(n, "2026-03-01", "N");
        t.commit();
    }
    abre("d0401");
    GravadorImpressao g;
    w->Imprimir->setFocus();
    imprime(2);
    ASSERT_EQ(g.paginas, 3);
    EXPECT_EQ(g.itens.value(0).destino, 2);
    EXPECT_EQ(numero(g, 1, 130), "21@45");
    EXPECT_EQ(numero(g, 2, 50), "22@45");
    EXPECT_EQ(textosEm(g, 2, 30).value(2), "2@170");
    EXPECT_EQ(numero(g, 3, 58), "45@45");
    EXPECT_TRUE(textosEm(g, 3, 62).isEmpty());

    // a period without orders: the notice and no document
    digita(w->DataIni, "01-01-2025");
    digita(w->DataFim, "31-12-2025");
    // Unticked here so that the end of the test can tell a kept choice from the opening state, in
    // which the box is ticked.
    marca(w->TSit);
    const int documentos = g.documentos;
    prog->rec.clear();
    w->Imprimir->setFocus();
    imprime(1);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não Existem Registos neste intervalo de Datas !"});
    EXPECT_EQ(g.documentos, documentos);

    // another window and back: the period is the year again, the rest kept
    QMdiSubWindow* este = sub;
    este->move(40, 30);
    QMdiSubWindow* outro = abreDoMenu(m, "d0402");
    ASSERT_TRUE(outro);
    // Coming back to the window is what sets it again: it returns to the corner from 40,30 and its
    // period from 2025 to the current year, while the unticked box stays so.
    m->mdi()->setActiveSubWindow(este);
    ASSERT_TRUE(janelaAssente(m));
    EXPECT_EQ(este->pos(), QPoint(0, 0));
    EXPECT_EQ(w->DataIni->Conteudo(), "01-01-2026");
    EXPECT_EQ(w->DataFim->Conteudo(), "31-12-2026");
    EXPECT_FALSE(w->TSit->isChecked());
    fechaFilha(outro);
}
