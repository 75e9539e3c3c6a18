// The stock movements journal opened from its menu item: the lines of a
// range with their partner, type and group filters, quantities or values,
// the carried total across pages and the final total, the continuous paper
// it leaves, each field's own Enter, and a failing read.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/FicheiroImp.h"
#include "report/GravadorImpressao.h"
#include "report/WEcran.h"
#include "reports/stock/ImprimeDiarioStock.h"
#include "reports/stock/ImprimeProdutos.h"
#include "janelas/WPesqTabelas.h"
#include "reports/stock/WDiaStk.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "reports/TextosGravados.h"
#include "JanelaStock.h"
#include "Listagens.h"
#include "app/ProgramaInteiro.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>

using namespace Escriturario;
using namespace RelStock;

namespace {

// Drives the stock movements journal window as a user would, with typed dates, ticked options and
// pressed buttons, and checks what it prints by text and position. The fixture seeds a few
// movements, opens the window over September 2025 and holds a print recorder that the tests read
// by page and height. Most expected figures follow from those seeded rows, so changing one shifts
// totals in several tests. Other tests add rows to force a second page, make successive database
// statements fail, or give up the recorder so that the listing reaches the preview window.
const QString X = QStringLiteral("000000000000012");
const QString Y = QStringLiteral("000000000000013");

// Stores one movement row. The partner is a variant so that an empty one can stand for a movement
// without a customer. The name given to X is longer than the 30 characters the journal prints of
// it, so the same rows also show the cut.
void linha(const QString& data, const QString& tipo, const QString& numero, const QString& produto, double quant,
           const QVariant& cliente, double custo, double venda, const QString& armazem = QStringLiteral("001"))
{
    db().exec("insert into movpro (data, tipo, numero, produto, nomep, quant, cliente, totalcusto, totalnormal, "
              "armazem) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
              {data, tipo, numero, produto, produto == X ? "ROLO DE FILME COM NOME MUITO COMPRIDO" : "PILHA",
               quant, cliente, custo, venda, armazem});
}

// L1 to L4 of September 2025.
void setembro()
{
    // The figures to keep in mind: L1 to L3 add up to 20 + 1.5 - 0.5 = 21 in quantity, 45 + 4.5 -
    // 1.5 = 48 at sale price and 30 + 3 - 1 = 32 at cost. L4 is dated 1 October, one day past the
    // range the fixture types, so its 9 must not show in any total.
    db().exec("insert into produto (Codigo, NOME, Contador) values (?, 'ROLO', 0), (?, 'PILHA', 0)", {X, Y});
    db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('CO', 'COMPRA', 'ST'), "
              "('FT', 'FACTURA', 'FC'), ('NC', 'NOTA CREDITO', 'FC')");
    db().exec("insert into clientes (codigo, nome) values ('00000004', 'ANA')");
    // The only seeded row without a customer and the only one in warehouse 002; the customer
    // filter is expected to drop it.
    linha("2025-09-03", "CO", "0000000007", X, 20, {}, 30, 45, "002");
    linha("2025-09-03", "FT", "0000000012", X, 1.5, "00000004", 3, 4.5);
    linha("2025-09-05", "NC", "0000000002", Y, -0.5, "00000004", -1, -1.5);
    linha("2025-10-01", "FT", "0000000013", Y, 9, "00000004", 9, 9);
}

// Fixture that keeps the open window in w and the recorder in g. The rows are inserted before the
// window opens, and reabre can be called again in a test to get a window with its options back at
// their defaults.
class WDiaStkTest : public JanelaStockTest {
protected:
    void SetUp() override
    {
        JanelaStockTest::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so the failure has
        // to be tested here before going on without a main window.
        if (HasFatalFailure())
            return;
        setembro();
        ASSERT_TRUE(reabre());
    }
    // The window opened afresh from its menu item, over September.
    bool reabre()
    {
        // The old window is closed first, and w is then taken from the new one. Pointers to the
        // earlier window or its fields must not be kept across this call.
        fechaFilha(sub);
        sub = abreDoMenu(m, "d0304");
        w = sub ? qobject_cast<WDiaStk*>(sub->widget()) : nullptr;
        if (!w)
            return false;
        w->DataIni->setConteudo("01-09-2025");
        w->DataFim->setConteudo("30-09-2025");
        return true;
    }
    void imprime()
    {
        w->Imprimir->setFocus();
        imprimePorTecla();
    }
    // The product codes of the printed lines of page 1.
    QStringList produtos() const
    {
        // Recorded texts have the form text@x, and the product code is the one at x 47. Removing
        // the three characters of "@47" and keeping the last two digits turns X into "12" and Y
        // into "13". The loop steps by the 4 units between lines and stops before 270, where the
        // carried total is printed.
        QStringList out;
        for (int y = 50; y < 270; y += 4)
            for (const QString& t : em(y))
                if (t.endsWith("@47"))
                    out << t.chopped(3).right(2);
        return out;
    }
    QStringList em(int y, int p = 1) const { return textosEm(*g, p, y); }

    WDiaStk* w = nullptr;
    // Held by pointer so that a test can destroy it and let the listing go to the screen. Its page
    // texts are those of the latest listing, while documentos goes on counting from one listing to
    // the next.
    std::unique_ptr<GravadorImpressao> g = std::make_unique<GravadorImpressao>();
};

}

// Prints the same range repeatedly in one window, changing one option at a time, so each
// expectation also depends on the options chosen before it.
TEST_F(WDiaStkTest, TheDefaultsListTheRangesQuantitiesAndTheirSum)
{
    EXPECT_EQ(w->windowTitle(), "Diário de Movimentos em Stocks");
    EXPECT_TRUE(w->FTodos->isChecked() && w->ToPr->isChecked() && w->VERQuant->isChecked() && w->PVenda->isChecked());
    EXPECT_TRUE(w->Todos_Tipo->isChecked());
    EXPECT_FALSE(w->ClienteIni->isEnabled() || w->PC->isEnabled() || w->FornecedorIni->isEnabled());
    imprime();
    ASSERT_EQ(g->documentos, 1);
    EXPECT_EQ(em(10), QStringList{"--------->  Diário de Movimentos de Stocks  <--------@43"});
    EXPECT_EQ(em(40), (QStringList{"Data@0", "Ti@20", "Número@27", "Codigo@47", "Descrição@80", "Quant@155",
                                   "Armazem@175"}));
    EXPECT_EQ(em(50), (QStringList{"03-09-2025@0", "CO@20", "0000000007@27", X + "@47",
                                   "ROLO DE FILME COM NOME MUITO C@80", "20@160", "002@175"}));
    // The amount is the sixth text of a line. Using value(5) gives an empty string when the line
    // has fewer texts, so the check fails instead of reading past the end.
    EXPECT_EQ(em(54).value(5), "1,5@160");
    EXPECT_EQ(em(58).value(5), "-0,5@160");
    EXPECT_TRUE(em(62).isEmpty());
    // Three lines take y 50, 54 and 58; 62 stays blank and the total comes at 66.
    EXPECT_EQ(em(66), (QStringList{"TOTAL.........:@80", "21@160"}));
    EXPECT_EQ(sessao().TipoPapel, 1);

    // values at sale price
    escolhe(w->VERVal);
    imprime();
    EXPECT_EQ(em(40).value(5), "Venda@160");
    EXPECT_EQ(em(50).value(5), "45,00@145");
    EXPECT_EQ(em(54).value(5), "4,50@145");
    EXPECT_EQ(em(58).value(5), "-1,50@145");
    EXPECT_EQ(em(66), (QStringList{"TOTAL.........:@80", "48,00@145"}));
    escolhe(w->PCusto);
    imprime();
    EXPECT_EQ(em(40).value(5), "Custo@160");
    EXPECT_EQ(em(66), (QStringList{"TOTAL.........:@80", "32,00@145"}));

    // a line with nothing in its amounts and texts prints them as 0 and empty
    db().exec("insert into movpro (data, tipo, numero, produto) values ('2025-09-04', 'AJ', '0000000001', ?)", {X});
    imprime();
    // Dated the 4th, the new row falls between the two of the 3rd and the one of the 5th. It takes
    // y 58, L3 moves to 62 and the total from 66 to 70, with its amount unchanged.
    EXPECT_EQ(em(58), (QStringList{"04-09-2025@0", "AJ@20", "0000000001@27", X + "@47", "@80", "0,00@145", "@175"}));
    EXPECT_EQ(em(70), (QStringList{"TOTAL.........:@80", "32,00@145"}));
    escolhe(w->VERQuant);
    imprime();
    EXPECT_EQ(em(58).value(5), "0@160");
    EXPECT_EQ(em(70), (QStringList{"TOTAL.........:@80", "21@160"}));
}

TEST_F(WDiaStkTest, TheFiltersOfTypePartnerAndGroup)
{
    struct Caso {
        const char* nome;
        // Takes the window as a parameter because each case runs on a freshly opened one; a
        // captured w would be out of date.
        std::function<void(WDiaStk*)> escolhe;
        QStringList produtos;  // the last two digits of each printed line's product
    };
    const QList<Caso> casos = {
        {"types nc and co",
         [](WDiaStk* w) {
             // Unticking the box makes the typed types count. They go in slots 1 and 4, in small
             // letters and with blank slots around them, so neither gaps nor case may affect the
             // match: L1 (CO) and L3 (NC) remain.
             marca(w->Todos_Tipo);
             substitui(w->Tipo[1], "nc");
             substitui(w->Tipo[4], "co");
         },
         {"12", "13"}},
        {"all but the group, X in it",
         [](WDiaStk* w) {
             // Here the group is a list of exclusions: with X in it, L1 and L2 go and only L3 is
             // left.
             escolhe(w->ToGr);
             substitui(w->PProduto, "12");
             tecla(Qt::Key_Return);
             clica(w->Adicionar);
         },
         {"13"}},
        {"only the group, Y added twice",
         [](WDiaStk* w) {
             escolhe(w->SoGr);
             substitui(w->PProduto, "13");
             tecla(Qt::Key_Return);
             // Adding Y a second time must not print its movement twice.
             clica(w->Adicionar);
             clica(w->Adicionar);
         },
         {"13"}},
        {"one customer",
         [](WDiaStk* w) {
             // Customer 4 is on L2 and L3 only, hence one line of each product.
             escolhe(w->FCliente);
             EXPECT_TRUE(temFoco(w->ClienteIni));
             escreve("4");
             tecla(Qt::Key_Return);
             EXPECT_EQ(w->DClienteIni->text(), "ANA");
         },
         {"12", "13"}},
        {"every partner after a customer",
         [](WDiaStk* w) {
             escolhe(w->FCliente);
             escreve("4");
             tecla(Qt::Key_Return);
             // Going back to all partners disables the customer field but keeps its text. The
             // three lines expected show that the leftover code no longer filters.
             escolhe(w->FTodos);
             EXPECT_FALSE(w->ClienteIni->isEnabled() || w->PC->isEnabled());
             EXPECT_EQ(w->ClienteIni->text(), "00000004");
         },
         {"12", "12", "13"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ASSERT_TRUE(reabre());
        c.escolhe(w);
        imprime();
        EXPECT_EQ(produtos(), c.produtos);
    }

    // only the group, an empty group: the header and a total of nothing
    ASSERT_TRUE(reabre());
    escolhe(w->SoGr);
    const int antes = g->documentos;
    imprime();
    EXPECT_EQ(g->documentos, antes + 1);
    EXPECT_TRUE(em(50).isEmpty());
    // With no lines the next free position is still 50, so the total comes one step further down,
    // at 54.
    EXPECT_EQ(em(54), (QStringList{"TOTAL.........:@80", "0@160"}));

    // a type filter with no type: nothing printed
    prog->rec.clear();
    marca(w->Todos_Tipo);
    imprime();
    EXPECT_EQ(g->documentos, antes + 1);
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Tem que Seleccionar um tipo de Movimento!");
    EXPECT_EQ(prog->rec.msgs[0].icone, Icone::Erro);
    // a range without lines
    prog->rec.clear();
    marca(w->Todos_Tipo);
    // The group is still the empty one, which for September gave a header and a zero total. For
    // August there is a notice and no document, so the notice depends on the dates having
    // movements and not on the group leaving any.
    w->DataIni->setConteudo("01-08-2025");
    w->DataFim->setConteudo("31-08-2025");
    imprime();
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem movimentos neste intervalo de Datas "});
    EXPECT_EQ(g->documentos, antes + 1);
}

// Walks the fields with Enter and checks where the focus lands. An unknown type is cleared and
// keeps the focus; a known one is put in capitals with its description beside it.
TEST_F(WDiaStkTest, EachFieldTakesItsOwnEnter)
{
    EXPECT_TRUE(temFoco(w->DataIni));
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(w->DataFim));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Imprimir);

    substitui(w->Tipo[3], "zz");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Tipo de Movimento Inexistente"});
    EXPECT_EQ(w->Tipo[3]->text(), "");
    EXPECT_EQ(foco(), w->Tipo[3]);
    substitui(w->Tipo[3], "nc");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Tipo[3]->text(), "NC");
    EXPECT_EQ(w->DTipo[3]->text(), "NOTA CREDITO");
    EXPECT_EQ(foco(), w->Tipo[3]);

    // The short code is filled with zeros to its 15 digits, becoming X, and the focus moves to the
    // add button, so Space alone adds it. The focus then returns to the product field with the
    // code still there.
    substitui(w->PProduto, "12");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->PProduto->text(), X);
    EXPECT_EQ(w->DProduto->text(), "ROLO");
    EXPECT_EQ(foco(), w->Adicionar);
    tecla(Qt::Key_Space);
    EXPECT_EQ(w->grupo(), QStringList{X});
    EXPECT_EQ(foco(), w->PProduto);
    EXPECT_EQ(w->PProduto->text(), X);
    // no row chosen: Retirar takes nothing out; a chosen one goes
    w->ListView1->clearSelection();
    clica(w->Retirar);
    EXPECT_EQ(w->grupo(), QStringList{X});
    clicaLinha(w->ListView1, 0);
    clica(w->Retirar);
    EXPECT_TRUE(w->grupo().isEmpty());
}

TEST_F(WDiaStkTest, FullPagesCarryTheirTotalAndThePaperStaysContinuous)
{
    {
        Transaction tx;
        // These rows are dated the 10th, so they follow L1 to L3. Lines from y 50 to 262 in steps
        // of 4 make 54 to a page: 3 + 51 on the first, leaving numbers 52 and 53 for the second.
        // The final total is 21 + 53 = 74.
        for (int i = 1; i <= 53; ++i)
            linha("2025-09-10", "CO", QString::number(i).rightJustified(10, '0'), Y, 1, {}, 1, 2);
        tx.commit();
    }
    imprime();
    ASSERT_EQ(g->paginas, 2);
    EXPECT_FALSE(em(262).isEmpty());
    // 56 lines: L1 to L3 and 51 more on page 1, 20 + 1.5 - 0.5 + 51 carried
    EXPECT_EQ(em(270), (QStringList{"a Transportar.:@80", "72@160"}));
    EXPECT_EQ(em(50, 2).value(2), "0000000052@27");
    EXPECT_EQ(em(50, 2).value(3), Y + "@47");
    EXPECT_EQ(em(54, 2).value(2), "0000000053@27");
    EXPECT_EQ(em(62, 2), (QStringList{"TOTAL.........:@80", "74@160"}));

    // the next listing that sets no paper of its own prints on the continuous one
    EXPECT_EQ(sessao().TipoPapel, 1);
    {
        Transaction tx;
        for (int i = 100; i < 200; ++i)
            db().exec("insert into produto (Codigo, NOME, Contador) values (?, 'P', 0)",
                      {QString::number(i).rightJustified(15, '0')});
        tx.commit();
    }
    Alert::respostasDeTeste({1});
    imprimeProdutos(SelecaoProdutos{});
    EXPECT_GE(g->paginas, 2);
    int fundo = 0;
    for (const GravadorImpressao::Item& i : g->itens)
        fundo = std::max(fundo, int(i.op.y));
    // The lowest print position must lie beyond 250 and no further than 270, which shows that the
    // product list used the full page depth and not a shorter paper.
    EXPECT_LE(fundo, 270);
    EXPECT_GT(fundo, 250);
}

TEST_F(WDiaStkTest, EachListingToTheScreenOpensItsPreviewAsNew)
{
    {
        Transaction tx;
        for (int i = 1; i <= 53; ++i)
            linha("2025-09-10", "CO", QString::number(i).rightJustified(10, '0'), Y, 1, {}, 1, 2);
        tx.commit();
    }
    // both listings issued at one moment: their pages the same
    struct Parado {
        Parado() { Relogio::define(QDateTime(QDate(2025, 9, 30), QTime(17, 5, 12))); }
        ~Parado() { Relogio::define({}); }
    } parado;
    g.reset();  // to the screen, through the preview window
    imprime();
    // A guarded pointer, which turns null if the window is destroyed; that lets the test look at
    // it after closing.
    QPointer<WEcran> e = WEcran::aberta();
    ASSERT_TRUE(e && e->isVisible());
    ASSERT_EVENTUALLY((e)->isActiveWindow());
    const QRect tamanho = e->geometry();
    const QString titulo = e->windowTitle();
    const QImage primeira = e->pagina->imagem().copy();
    EXPECT_EQ(foco(), e->pagina);

    // the clerk leaves it on page 2, at 75 %, scrolled down
    tecla(Qt::Key_PageDown);
    tecla(Qt::Key_Minus);
    for (int i = 0; i < 3; ++i)
        tecla(Qt::Key_Down);
    // Confirms that page, zoom and scroll have really left their starting values; otherwise the
    // later checks for page 1, 100% and the top would prove nothing.
    ASSERT_EQ(e->PagActual, 2);
    ASSERT_EQ(e->Paineis[2]->text(), "Zoom:75%");
    ASSERT_GT(e->vert->value(), 0);
    acesso(Qt::Key_F);
    EXPECT_FALSE(WEcran::aberta());
    EXPECT_FALSE(e && e->isVisible());
    EXPECT_FALSE(QFile::exists(caminhoFicheiroImp()));

    // the same listing again, from its window: its preview as the first
    // time, page 1 at 100 % from the top
    m->activateWindow();  // as the desktop gives it back
    ASSERT_EVENTUALLY((m)->isActiveWindow());
    imprime();
    ASSERT_TRUE(WEcran::aberta());
    EXPECT_EQ(WEcran::aberta(), e.data());  // the window kept, put up again
    ASSERT_EVENTUALLY((e)->isActiveWindow());
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->geometry(), tamanho);
    EXPECT_EQ(e->windowTitle(), titulo);
    EXPECT_EQ(e->PagActual, 1);
    EXPECT_EQ(e->IndiceZoom, 0);
    EXPECT_EQ(e->Paineis[0]->text(), "Total de Páginas:2");
    EXPECT_EQ(e->Paineis[1]->text(), "Pagina Actual:1");
    EXPECT_EQ(e->Paineis[2]->text(), "Zoom:100%");
    EXPECT_EQ(e->vert->value(), 0);
    EXPECT_EQ(e->horiz->value(), 0);
    EXPECT_EQ(e->pagina->y(), 0);
    EXPECT_EQ(foco(), e->pagina);
    EXPECT_EQ(e->pagina->imagem(), primeira);
    EXPECT_TRUE(QFile::exists(caminhoFicheiroImp()));
    // its keys as before, and Alt+F closes it with its file
    tecla(Qt::Key_End);
    EXPECT_EQ(e->Paineis[1]->text(), "Pagina Actual:2");
    tecla(Qt::Key_Minus);
    EXPECT_EQ(e->Paineis[2]->text(), "Zoom:75%");
    acesso(Qt::Key_F);
    EXPECT_FALSE(WEcran::aberta());
    EXPECT_FALSE(QFile::exists(caminhoFicheiroImp()));
}

TEST_F(WDiaStkTest, AFailingReadLeavesNoDocument)
{
    {
        Transaction tx;
        for (int i = 1; i <= 600; ++i)
            linha("2025-09-10", "CO", QString::number(i).rightJustified(10, '0'), Y, 1, {}, 1, 2);
        tx.commit();
    }
    SelecaoDiarioStock s = w->selecao();
    // Each round makes the nth statement of the read fail, then the next, until a round ends
    // without the failure having fired because the listing has fewer than n statements. A new
    // recorder, cleared notices and a queued answer keep the rounds independent.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        GravadorImpressao gravador;
        prog->rec.clear();
        Alert::respostasDeTeste({1});
        FalhaPasso f(n);
        imprimeDiarioStock(s);
        f.desliga();
        if (!f.disparou())
            break;
        // the copy of the rows dropped once the document has ended
        if (f.sql().startsWith("drop"))
            continue;
        EXPECT_EQ(prog->rec.msgs.size(), 1);
        EXPECT_EQ(gravador.terminados, 0);
        // Stops the loop if failures keep firing, since the for has no end condition of its own.
        ASSERT_LT(n, 20);
    }
}

TEST_F(WDiaStkTest, TheTypeLookupOffersTheStockAndCounterTypesOnly)
{
    db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('RC', 'RECIBO', 'CL')");
    QString titulo;
    QStringList codigos;
    // The handler is set before the click that opens the lookup. It copies the title and codes
    // into locals, since they are checked after the lookup has closed.
    quando<WPesqTabelas>([&](WPesqTabelas* p) {
        titulo = p->windowTitle();
        QAbstractItemModel* mo = p->ListView1->model();
        for (int r = 0; r < mo->rowCount(); ++r)
            codigos << mo->index(r, 0).data().toString();
        // in the order of the descriptions: COMPRA first
        p->ListView1->setCurrentIndex(mo->index(0, 0));
        p->Sair->click();
    });
    // The third lookup button fills the third type slot, so the chosen CO and its description are
    // expected at index 2.
    clica(w->PA[2]);
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    EXPECT_EQ(titulo, "Pesquisa da Tabela de Tipos de Movimento");
    EXPECT_EQ(codigos, (QStringList{"CO", "FT", "NC"}));
    EXPECT_EQ(w->Tipo[2]->text(), "CO");
    EXPECT_EQ(w->DTipo[2]->text(), "COMPRA");
    // any module passes the typed check
    substitui(w->Tipo[0], "rc");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->DTipo[0]->text(), "RECIBO");
    EXPECT_TRUE(prog->rec.msgs.isEmpty());
}
