// The supplier order proposal: the scan's quantities and selections, the
// print with and without clearing the marks, its pages, its failures; the
// marking of frame products; and both windows as the clerk reaches them.
#include "common/Alert.h"
#include "common/PaginaModel.h"
#include "frames/WMoldMenu.h"
#include "platform/Db.h"
#include "platform/LinhasGuardadas.h"
#include "platform/Sessao.h"
#include "report/FicheiroImp.h"
#include "report/GravadorImpressao.h"
#include "report/Saida.h"
#include "reports/stock/ImprimeEncomendas.h"
#include "reports/stock/PropostaEncomendas.h"
#include "reports/stock/WMapaEnc.h"
#include "reports/stock/WProdEnc.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "reports/TextosGravados.h"
#include "Listagens.h"
#include "app/ProgramaInteiro.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>

using namespace Escriturario;
using namespace RelStock;

namespace {

// Pads on the left with zeros to the 15 characters of a stored product code, so "A" becomes
// fourteen zeros and an A. A longer text would come back uncut. The fixed width also makes text
// order follow number order when numbers are passed.
QString codigo(const char* letra) { return QString::fromLatin1(letra).rightJustified(15, QLatin1Char('0')); }

// A product with its stock split over two warehouses.
void artigo(const char* letra, double stock, QVariant minimo, QVariant encMinima, QVariant marca = 0,
            QVariant fornecedor = QStringLiteral("00000021"), QVariant molduras = 0)
{
    // A default-constructed QVariant for the minimum, the minimum order, the mark or the supplier
    // goes in as null, which is how K and L come to have fields without a value.
    db().exec("insert into produto (Codigo, NOME, FORNEC_EXT, stkminimo, enc_minima, encomendar, MOLDURAS, Contador) "
              "values (?, ?, ?, ?, ?, ?, ?, 0)",
              {codigo(letra), QStringLiteral("ARTIGO %1").arg(QLatin1String(letra)), fornecedor, minimo, encMinima, marca,
               molduras});
    // The net stock equals the argument only when both warehouses are summed and the outgoing
    // quantity is taken off. With stock 4, warehouse 001 has 6 in and 002 has 2 out, so a sum that
    // skipped a warehouse or the qsa column would give another proposal.
    db().exec("insert into proacu (produto, armazem, qea, qsa) values (?, '001', ?, 0), (?, '002', 0, ?)",
              {codigo(letra), stock + 2, codigo(letra), 2.0});
}

// Supplier 00000021's products (and one of 00000022, one without supplier).
void fornecedores()
{
    // Twelve products follow, A to L, and the progress tests count on that total. A new line here
    // changes those totals and the expected lists.
    db().exec("insert into fornecedor (codigo, nome) values ('00000021', 'MOLDURAS DO NORTE'), "
              "('00000022', 'OUTRO')");
    // Short by 12 - 4 = 8, above the minimum order of 6, so 8 is proposed.
    artigo("A", 4, 12, 6);
    // Short by 12 - 9 = 3, so the minimum order of 6 wins.
    artigo("B", 9, 12, 6);
    // Stock 30 is well above the minimum of 12. The mark of -1 alone brings it in, with its
    // minimum order of 5.
    artigo("C", 30, 12, 5, -1);
    // Nothing is short, as 0 is not below 0, yet a product with no stock is still listed, with
    // quantity 0.
    artigo("D", 0, 0, 0);
    // The one product left out: unmarked, in stock and above its minimum.
    artigo("E", 15, 12, 5);
    // Negative stock adds to the shortage: 3 - (-4) = 7.
    artigo("F", -4, 3, 1);
    // G and H fix the rounding to whole units: 12 - 8.7 = 3.3 gives 3, while 12 - 8.5 = 3.5 gives
    // 4.
    artigo("G", 8.7, 12, 1);
    artigo("H", 8.5, 12, 1);
    artigo("I", 40, 12, 3, -1);
    artigo("J", 1, 5, 2, 0, QStringLiteral("00000022"));
    // Null minimum, minimum order and mark count as zero and unmarked. The zero stock still lists
    // it, with quantity 0.
    artigo("K", 0, {}, {}, {});
    // Without a supplier it appears when all suppliers are scanned but not under 00000021. Its
    // shortage of 1 gives way to the minimum order of 2.
    artigo("L", 0, 1, 2, 0, QVariant());
}

// Shortens a proposal to its letters and quantities, such as "A=8". Only the last character of the
// code is kept, so the comparison tells products apart as long as those endings differ.
QStringList textos(const QList<LinhaEncomenda>& l)
{
    QStringList out;
    for (const LinhaEncomenda& e : l)
        out << e.codigo.right(1) + "=" + textoQuantidade(e.quantidade);
    return out;
}

// Reads the mark straight from the table: -1 is marked and 0 unmarked. A null mark also reads as 0
// here.
int marca(const char* letra)
{
    return db().scalar("select encomendar from produto where codigo = ?", {codigo(letra)}).toInt();
}

// The prepared answers and the recorded questions belong to Alert, not to a test object, so they
// are emptied before and after each test to keep one test's leftovers out of the next.
class EncomendasTest : public DbTest {
protected:
    void SetUp() override { Alert::limpaTeste(); }
    void TearDown() override { Alert::limpaTeste(); }
};

TEST_F(EncomendasTest, TheScanProposesAQuantityForEachProductToOrder)
{
    fornecedores();
    // The selection is filled in order: all suppliers, the supplier, all products, the product. A
    // true flag makes the scan ignore the text that follows it, and an empty selection takes the
    // whole file.
    struct Caso {
        const char* nome;
        SelecaoEncomendas s;
        QStringList esperado;
    };
    // The lists are in code order and E is in neither. The second adds J, of the other supplier,
    // and L, which has none.
    const QStringList de21 = {"A=8", "B=6", "C=5", "D=0", "F=7", "G=3", "H=4", "I=3", "K=0"};
    const QStringList todos = {"A=8", "B=6", "C=5", "D=0", "F=7", "G=3", "H=4", "I=3", "J=4", "K=0", "L=2"};
    const Caso casos[] = {
        {"every supplier", {}, todos},
        {"one supplier, trimmed", {false, QStringLiteral(" 00000021 "), true, {}}, de21},
        {"one product", {true, {}, false, codigo("B") + " "}, {"B=6"}},
        {"a product not in the file", {true, {}, false, codigo("Z")}, {}},
        {"a product of another supplier", {false, QStringLiteral("00000021"), false, codigo("J")}, {}},
        {"the Todos boxes ignore their fields", {true, QStringLiteral("00000022"), true, codigo("Z")}, todos},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(textos(propostaEncomendas(c.s)), c.esperado);
    }
    // names as stored, a missing one empty
    db().exec("update produto set nome = null where codigo = ?", {codigo("A")});
    // The null name belongs to A, the first line by code, and the line after it shows that the
    // other names are untouched.
    const QList<LinhaEncomenda> l = propostaEncomendas({});
    EXPECT_EQ(l.value(0).nome, "");
    EXPECT_EQ(l.value(1).nome, "ARTIGO B");
}

TEST_F(EncomendasTest, TheScanReportsItsProgressAndReadsOnly)
{
    QList<std::pair<int, int>> passos;
    // The callback receives the products done and the total.
    EXPECT_TRUE(propostaEncomendas({}, [&](int f, int t) { passos.append({f, t}); }).isEmpty());
    EXPECT_TRUE(passos.isEmpty());  // an empty product file stops at once
    fornecedores();
    const QStringList antes = fotografia({"produto", "proacu"});
    propostaEncomendas({false, QStringLiteral("00000022"), true, {}}, [&](int f, int t) { passos.append({f, t}); });
    // The total is the twelve products of the file, not the one that supplier 00000022 has. The
    // scan reads J alone, so it stops at 1 of 12.
    EXPECT_EQ(passos, (QList<std::pair<int, int>>{{0, 12}, {1, 12}}));
    EXPECT_EQ(fotografia({"produto", "proacu"}), antes);
}

TEST_F(EncomendasTest, TheProgressCountsEveryProductAndReachesItsEndOverTheWholeFile)
{
    fornecedores();
    // The start is told as 0 of 12 before the first product, so a full scan makes thirteen calls.
    QList<std::pair<int, int>> todos = {{0, 12}};
    for (int i = 1; i <= 12; ++i)
        todos.append({i, 12});
    struct Caso {
        const char* nome;
        SelecaoEncomendas s;
        QList<std::pair<int, int>> passos;
        int linhas;
    };
    // Progress counts the products read, not the lines proposed: E moves it to 1 although it gives
    // no line. A selection that matches nothing makes no call, not even the one for zero.
    const Caso casos[] = {
        {"every product", {}, todos, 11},
        {"one product", {true, {}, false, codigo("E")}, {{0, 12}, {1, 12}}, 0},
        {"nothing selected", {true, {}, false, codigo("Z")}, {}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QList<std::pair<int, int>> passos;
        const QList<LinhaEncomenda> l = propostaEncomendas(c.s, [&](int f, int t) { passos.append({f, t}); });
        EXPECT_EQ(passos, c.passos);
        EXPECT_EQ(l.size(), c.linhas);
        // the same lines without a progress to tell
        EXPECT_EQ(textos(l), textos(propostaEncomendas(c.s)));
    }
}

TEST_F(EncomendasTest, ThePrintClearsTheMarksOfThePrintedLinesOnlyWhenAsked)
{
    fornecedores();
    QList<LinhaEncomenda> linhas = propostaEncomendas({false, QStringLiteral("00000021"), true, {}});
    linhas.removeAt(7);  // I, removed by a double click
    ASSERT_EQ(linhas.size(), 8);
    {
        // The print is not handed this recorder, which catches the output while it exists. A block
        // for each print gives it a new recorder with counts from zero.
        GravadorImpressao g;
        // Answers are used in the order of the questions. The first picks the destination, 1 for
        // the screen, 2 for the printer and 0 to cancel; the second is 1 to clear the marks and 0
        // to keep them.
        Alert::respostasDeTeste({1, 1});
        ImprimeMapaEnc(linhas, "00000021", "MOLDURAS DO NORTE");
        ASSERT_EQ(g.terminados, 1);
        ASSERT_EQ(Alert::pedidos().size(), 2);
        const Alert::Pedido& p = Alert::pedidos()[1];
        EXPECT_EQ(p.Titulo, "Eliminar");
        EXPECT_EQ(p.Messa, "Pretende Eliminar a Lista de Produtos a Encomendar das Molduras");
        EXPECT_EQ(p.Opcao1, "Eliminar");
        EXPECT_EQ(p.Opcao2, "");
        // Recorded texts read as the text, an @ and the horizontal position, for one page and one
        // height.
        EXPECT_EQ(textosEm(g, 1, 10), QStringList{"--------->  Listagem de Encomendas a Fornecedores  <--------@18"});
        EXPECT_EQ(textosEm(g, 1, 20), QStringList{"Fornecedor:00000021  MOLDURAS DO NORTE@5"});
        EXPECT_EQ(textosEm(g, 1, 40), (QStringList{"Codigo@5", "Descrição@44", "A Encomendar@140"}));
        EXPECT_EQ(textosEm(g, 1, 50), (QStringList{codigo("A") + "@0", "ARTIGO A@39", "8@140", "_______@160"}));
        // Lines start at height 50 and are 4 apart, so the eighth is at 50 + 7 * 4 = 78 and
        // nothing may stand at 82.
        EXPECT_EQ(textosEm(g, 1, 78), (QStringList{codigo("K") + "@0", "ARTIGO K@39", "0@140", "_______@160"}));
        EXPECT_EQ(textosEm(g, 1, 82), QStringList{});
        // the header and the lines in bold; the name in 8, the rest in 10
        for (const GravadorImpressao::Item& i : g.daPagina(1)) {
            if (i.op.tipo != OperacaoImp::Texto)
                continue;
            EXPECT_TRUE(i.op.letra.negrito) << i.op.texto.toStdString();
            // At height 50 or below on the page, position 39 is the name column. The height test
            // keeps the headings out of that case.
            EXPECT_EQ(i.op.letra.tamanho, i.op.y >= 50 && i.op.x == 39 ? 8 : 10) << i.op.texto.toStdString();
        }
    }
    EXPECT_EQ(marca("C"), 0);
    EXPECT_EQ(marca("I"), -1);
    EXPECT_EQ(db().scalar("select count(*) from produto where encomendar = -1").toInt(), 1);

    // "&Cancelar" at the second question prints and clears nothing; the
    // printer as the screen
    db().exec("update produto set encomendar = -1 where codigo = ?", {codigo("C")});
    {
        GravadorImpressao g;
        Alert::respostasDeTeste({2, 0});
        ImprimeMapaEnc(linhas, "", "");
        EXPECT_EQ(g.terminados, 1);
        // With neither code nor name the heading is the bare label, without the two blanks that
        // would separate them.
        EXPECT_EQ(textosEm(g, 1, 20), QStringList{"Fornecedor:@5"});
    }
    EXPECT_EQ(marca("C"), -1);
    {
        GravadorImpressao g;
        Alert::respostasDeTeste({2, 1});
        ImprimeMapaEnc(linhas, "", "");
        EXPECT_EQ(g.terminados, 1);
    }
    EXPECT_EQ(marca("C"), 0);
    // no destination: no second question, nothing printed
    db().exec("update produto set encomendar = -1 where codigo = ?", {codigo("C")});
    // Drops the questions recorded by the prints above, so that the count below is of this print
    // alone.
    Alert::limpaTeste();
    GravadorImpressao g;
    Alert::respostasDeTeste({0});
    ImprimeMapaEnc(linhas, "", "");
    EXPECT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(g.documentos, 0);
    EXPECT_EQ(marca("C"), -1);
}

TEST_F(EncomendasTest, PagesOfFiftyThreeLinesAndAnEmptyList)
{
    QList<LinhaEncomenda> linhas;
    for (int i = 1; i <= 54; ++i)
        linhas.append({QStringLiteral("%1").arg(i, 15, 10, QLatin1Char('0')), QStringLiteral("N%1").arg(i), Currency::fromInt(i)});
    {
        GravadorImpressao g;
        Alert::respostasDeTeste({1, 0});
        ImprimeMapaEnc(linhas, "", "");
        ASSERT_EQ(g.paginas, 2);
        // The 53rd line is at 50 + 52 * 4 = 258, the last place on the page, and the 54th starts
        // page 2 at 50. Index 1 is the name, after the code.
        EXPECT_EQ(textosEm(g, 1, 258).value(1), "N53@39");
        EXPECT_EQ(textosEm(g, 2, 50).value(1), "N54@39");
        EXPECT_EQ(textosEm(g, 2, 54), QStringList{});
        // The third text at this height is the page number.
        EXPECT_EQ(textosEm(g, 2, 30).value(2), "2@170");
    }
    GravadorImpressao g;
    Alert::limpaTeste();
    Alert::respostasDeTeste({1, 1});
    // An empty list still asks both questions and prints one page with its three column headings
    // and no lines.
    ImprimeMapaEnc({}, "", "");
    EXPECT_EQ(Alert::pedidos().size(), 2);
    EXPECT_EQ(g.terminados, 1);
    EXPECT_EQ(g.paginas, 1);
    EXPECT_EQ(textosEm(g, 1, 50), QStringList{});
    EXPECT_EQ(textosEm(g, 1, 40).size(), 3);
}

// A screen or printer that fails when the document ends.
class SaidaQueFalhaNoFim : public GravadorImpressao {
public:
    // Drawing works as usual and the error comes at the very end, so marks cleared before the
    // document had finished would show up as lost.
    void termina(int) override { throw Erro(ErrNo::ErroImpressora, "sem papel"); }
};

TEST_F(EncomendasTest, AFailedDocumentClearsNoMark)
{
    fornecedores();
    // The proposal includes C and I, both marked, so an early clearing would change the snapshot.
    // The answers used below do ask for the clearing.
    const QList<LinhaEncomenda> linhas = propostaEncomendas({});
    const QStringList antes = fotografia({"produto"});
    for (int destino : {1, 2}) {
        SCOPED_TRACE(destino);
        rec.clear();
        SaidaQueFalhaNoFim s;
        Alert::respostasDeTeste({destino, 1});
        ImprimeMapaEnc(linhas, "", "");
        EXPECT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(fotografia({"produto"}), antes);
    }
    // the preview file that cannot be opened
    rec.clear();
    // A directory put at the preview's path makes opening it as a file fail. An old file must go
    // first, as no directory can be made over it. No recorder is alive here, so the real preview
    // is what gets opened.
    QFile::remove(caminhoFicheiroImp());
    ASSERT_TRUE(QDir().mkpath(caminhoFicheiroImp()));
    Alert::respostasDeTeste({1, 1});
    ImprimeMapaEnc(linhas, "", "");
    // Removed before the checks, so that later previews can create their file again.
    QDir().rmdir(caminhoFicheiroImp());
    EXPECT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(fotografia({"produto"}), antes);
}

// The clearing print over the fixture, for the failure sweep.
class CenaLimpeza {
public:
    // The products and the proposal are made here and not in faz, which leaves the print and its
    // clearing as the action under test.
    CenaLimpeza()
    {
        fornecedores();
        linhas = propostaEncomendas({});
    }
    static QStringList dados() { return fotografia({"produto"}); }
    void faz()
    {
        GravadorImpressao g;
        Alert::respostasDeTeste({1, 1});
        ImprimeMapaEnc(linhas, "", "");
        // A run that fails early may leave an answer unused, and it would otherwise be taken by
        // the next run's first question.
        Alert::limpaTeste();
    }
    QList<LinhaEncomenda> linhas;
};

TEST(FalhaPassoEncomendas, TheClearingIsAllOrNothingWithOneReport)
{
    // The sweep takes a maker of a new scene, the action, the check for a run that succeeds and
    // the check for one that fails. Success leaves no mark and no message; a failure must leave
    // the products as they were, with exactly one message.
    EmCadaPasso<CenaLimpeza>(
        [] { return std::make_unique<CenaLimpeza>(); }, [](CenaLimpeza& c) { c.faz(); },
        [](CenaLimpeza&, MsgRecorder& rec) {
            EXPECT_TRUE(rec.msgs.isEmpty());
            EXPECT_EQ(db().scalar("select count(*) from produto where encomendar = -1").toInt(), 0);
        },
        [](CenaLimpeza&, const Passo& p) {
            EXPECT_EQ(p.depois, p.antes);
            EXPECT_EQ(p.rec.msgs.size(), 1);
        },
        20);
}

TEST_F(EncomendasTest, OnlyAFrameProductIsMarked)
{
    artigo("M", 50, 1, 4, 0, QStringLiteral("00000021"), -1);
    artigo("N", 0, 1, 1, 0, QStringLiteral("00000021"), 0);
    artigo("O", 0, 1, 1, -1, QStringLiteral("00000021"), -1);
    struct Caso {
        QString codigo;
        bool marca;
    };
    // The result says whether the product is a frame product, not whether its mark changed: O is
    // already marked and still gives true. An unknown or blank code gives false and raises no
    // error.
    const Caso casos[] = {{codigo("M"), true}, {codigo("O"), true}, {codigo("N"), false}, {codigo("Z"), false},
                          {QStringLiteral("   "), false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        EXPECT_EQ(marcaEncomendar(c.codigo), c.marca);
    }
    EXPECT_EQ(marca("M"), -1);
    EXPECT_EQ(marca("O"), -1);
    EXPECT_EQ(marca("N"), 0);
    // the next proposal lists the marked product with its minimum order
    EXPECT_EQ(textos(propostaEncomendas({true, {}, false, codigo("M")})), QStringList{"M=4"});
}

class CenaMarca {
public:
    CenaMarca() { artigo("M", 50, 1, 4, 0, QStringLiteral("00000021"), -1); }
    static QStringList dados() { return fotografia({"produto"}); }
    void faz()
    {
        // marcaEncomendar may let its error out instead of reporting it, unlike the print. It is
        // caught here so that the sweep can go on to compare the data.
        try {
            marcaEncomendar(codigo("M"));
        } catch (const Erro&) {
        }
    }
};

TEST(FalhaPassoEncomendas, TheMarkIsAllOrNothing)
{
    EmCadaPasso<CenaMarca>(
        [] { return std::make_unique<CenaMarca>(); }, [](CenaMarca& c) { c.faz(); }, [](CenaMarca&, MsgRecorder&) {},
        [](CenaMarca&, const Passo& p) { EXPECT_EQ(p.depois, p.antes); }, 10);
}

// ------------------------------------------------------------ the windows

class JanelasEncomendasTest : public ComPrograma {
protected:
    void SetUp() override
    {
        // A fatal check inside a helper leaves only the helper. The wrapper makes a failed start
        // end SetUp too, and the test body is then not run.
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTodas));
        Alert::limpaTeste();
    }
    void TearDown() override { Alert::limpaTeste(); }
};

// Gives the same form as textos, taken from the window's model: column 0 is the code and column 2
// the quantity. One expected list can thus serve both the scan and the window.
QStringList linhasDaLista(QTreeView* l)
{
    QStringList out;
    const QAbstractItemModel* m = l->model();
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->index(i, 0).data().toString().right(1) + "=" + m->index(i, 2).data().toString();
    return out;
}

TEST_F(JanelasEncomendasTest, TheProposalFromItsMenuItem)
{
    fornecedores();
    QMdiSubWindow* sub = abreDoMenu(m, "d0306");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WMapaEnc*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Mapa de Encomendas de Stocks");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w->TFornecedor->isChecked());
    EXPECT_TRUE(w->TProduto->isChecked());
    EXPECT_FALSE(w->Bar->isVisible());
    ASSERT_EVENTUALLY(temFoco(w->Fornecedor));
    // a supplier not in the file: the notice, the field emptied, the focus back
    escreve("99");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Fornecedor Inexistente !"});
    EXPECT_EQ(w->Fornecedor->text(), "");
    EXPECT_TRUE(temFoco(w->Fornecedor));
    EXPECT_TRUE(w->TFornecedor->isChecked());
    escreve("21");
    tecla(Qt::Key_Return);
    // The typed 21 is filled to eight digits, and finding the supplier unticks the box for all
    // suppliers, which is what makes the scan use the field.
    EXPECT_EQ(w->Fornecedor->text(), "00000021");
    EXPECT_EQ(w->FornecedorD->text(), "MOLDURAS DO NORTE");
    EXPECT_FALSE(w->TFornecedor->isChecked());
    EXPECT_TRUE(temFoco(w->PProduto));
    // a product not in the file: the notice only, the focus moves on
    prog->rec.clear();
    escreve("77");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Produto Inexistente !"});
    EXPECT_EQ(w->PProduto->text(), codigo("77"));
    // The unknown code stays in the field but the box stays ticked, so the scan ignores it and
    // lists all the supplier's products.
    EXPECT_TRUE(w->TProduto->isChecked());
    EXPECT_EQ(foco(), w->Processar);
    tecla(Qt::Key_Return);
    EXPECT_EQ(linhasDaLista(w->ListView1), (QStringList{"A=8", "B=6", "C=5", "D=0", "F=7", "G=3", "H=4", "I=3", "K=0"}));
    EXPECT_EQ(w->ListView1->model()->headerData(2, Qt::Horizontal).toString(), "A Encomendar");
    EXPECT_FALSE(w->Bar->isVisible());
    // I removed by a double click, then printed with the clearing
    const QModelIndex i = w->ListView1->model()->index(7, 0);
    w->ListView1->setCurrentIndex(i);
    const QRect r = w->ListView1->visualRect(i);
    // A double click made by hand begins with a single one, so both are sent. They go to the
    // viewport, as visualRect is in its coordinates.
    QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(w->ListView1->model()->rowCount(), 8);
    GravadorImpressao g;
    Alert::respostasDeTeste({2, 1});
    tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_EVENTUALLY(g.terminados == 1);
    EXPECT_EQ(textosEm(g, 1, 20), QStringList{"Fornecedor:00000021  MOLDURAS DO NORTE@5"});
    EXPECT_EQ(textosEm(g, 1, 78).value(0), codigo("K") + "@0");
    EXPECT_EQ(marca("C"), 0);
    EXPECT_EQ(marca("I"), -1);
    // the product box unticked by a found code narrows the scan
    w->PProduto->setFocus(Qt::OtherFocusReason);
    substitui("B");
    tecla(Qt::Key_Return);
    EXPECT_FALSE(w->TProduto->isChecked());
    EXPECT_EQ(w->DProduto->text(), "ARTIGO B");
    EXPECT_EQ(foco(), w->Processar);
    tecla(Qt::Key_Return);
    // The supplier found earlier still applies, so both filters work together here.
    EXPECT_EQ(linhasDaLista(w->ListView1), QStringList{"B=6"});
    tecla(Qt::Key_5, Qt::AltModifier);
    ASSERT_EVENTUALLY(m->mdi()->subWindowList().isEmpty());
}

TEST_F(JanelasEncomendasTest, TheWorkshopMarksFrameProductsFromTheFrameMenu)
{
    artigo("M", 50, 1, 4, 0, QStringLiteral("00000021"), -1);
    artigo("N", 0, 1, 1, 0, QStringLiteral("00000021"), 0);
    artigo("P", 0, 1, 1, -1, QStringLiteral("00000021"), -1);
    // The checks run inside callbacks. Without this flag the test would pass even if the window
    // had never opened.
    bool visto = false;
    // The callbacks are set before the menu item is triggered, because the windows are handled
    // while that call is still running. The inner one is likewise in place before Command5 opens
    // its window.
    quando<Molduras::WMoldMenu>([&](Molduras::WMoldMenu* menu) {
        quando<WProdEnc>([&](WProdEnc* w) {
            visto = true;
            EXPECT_EQ(w->windowTitle(), "Produtos em Falta");
            // P is the one product already marked.
            EXPECT_EQ(w->DProdutos->total(), 1);
            ASSERT_TRUE(temFoco(w->PProduto));
            // not a frame product: refused at the field
            escreve("N");
            tecla(Qt::Key_Return);
            EXPECT_EQ(prog->rec.textos(), QStringList{"Este Produto não é de Molduras. Impossivel Continuar"});
            EXPECT_EQ(w->PProduto->text(), "");
            EXPECT_TRUE(temFoco(w->PProduto));
            // typed and Alt+A at once: refused, nothing asked, nothing marked
            prog->rec.clear();
            escreve("N");
            tecla(Qt::Key_A, Qt::AltModifier);
            ASSERT_EVENTUALLY(!prog->rec.textos().isEmpty());
            EXPECT_EQ(prog->rec.textos(), QStringList{"Este Produto não é de Molduras. Impossivel Continuar"});
            EXPECT_TRUE(Alert::pedidos().isEmpty());
            EXPECT_EQ(marca("N"), 0);
            // the confirmation cancelled: unmarked
            escreve("M");
            tecla(Qt::Key_Return);
            EXPECT_EQ(w->DProduto->text(), "ARTIGO M");
            EXPECT_EQ(foco(), w->Adicionar);
            Alert::respostasDeTeste({0});
            tecla(Qt::Key_Return);
            ASSERT_EQ(Alert::pedidos().size(), 1);
            EXPECT_EQ(Alert::pedidos()[0].Titulo, "A Encomendar ");
            EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma o Lançamento do Produto para Encomendar ?");
            EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confirma");
            EXPECT_EQ(Alert::pedidos()[0].Opcao2, "");
            EXPECT_EQ(marca("M"), 0);
            // confirmed: marked and shown in code order
            prog->rec.clear();
            Alert::respostasDeTeste({1});
            // The cancelled question left M in the field, so Alt+A needs no new typing.
            tecla(Qt::Key_A, Qt::AltModifier);
            ASSERT_EVENTUALLY(marca("M") == -1);
            EXPECT_TRUE(prog->rec.textos().isEmpty());
            ASSERT_EQ(w->DProdutos->total(), 2);
            // M comes before P although it was marked later.
            EXPECT_EQ(w->DProdutos->texto(0, 0), codigo("M"));
            EXPECT_EQ(w->DProdutos->texto(1, 0), codigo("P"));
            tecla(Qt::Key_5, Qt::AltModifier);
        });
        menu->Command5->click();
        EXPECT_TRUE(menu->isVisible());  // the frame menu stays
        menu->Command4->click();
    });
    m->item("m09")->trigger();
    EXPECT_TRUE(visto);
    // the next proposal lists it with its minimum order, its stock above its minimum
    EXPECT_EQ(textos(propostaEncomendas({true, {}, false, codigo("M")})), QStringList{"M=4"});
}

// Products 1 to n: stock i % 9, minimum i % 7, minimum order i % 4, every
// thirteenth marked; with what the proposal lists for them, in code order.
QStringList muitosArtigos(int n)
{
    QStringList esperado;
    // One transaction spares a commit for each of the two inserts a product needs.
    Transaction tx;
    for (int i = 1; i <= n; ++i) {
        const QByteArray letra = QByteArray::number(i);
        // As 9, 7 and 4 share no factor, the first 252 products go through every combination of
        // the three values.
        const int stock = i % 9, minimo = i % 7, encMinima = i % 4;
        const bool marcado = i % 13 == 0;
        artigo(letra.constData(), stock, minimo, encMinima, marcado ? -1 : 0);
        if (marcado || stock < minimo || stock == 0)
            esperado << codigo(letra.constData()) + "|ARTIGO " + QString::fromLatin1(letra) + "|"
                            + QString::number(std::max(minimo - stock, encMinima));
    }
    tx.commit();
    return esperado;
}

// The list's lines as shown: code, name and quantity.
QStringList listadas(QTreeView* l)
{
    QStringList out;
    const QAbstractItemModel* m = l->model();
    for (int i = 0; i < m->rowCount(); ++i)
        out << m->index(i, 0).data().toString() + "|" + m->index(i, 1).data().toString() + "|"
                   + m->index(i, 2).data().toString();
    return out;
}

TEST_F(JanelasEncomendasTest, AShopsProposalFromTheKeysWithItsProgressToTheEnd)
{
    const int produtos = 300;
    const QStringList esperado = muitosArtigos(produtos);
    // Makes sure the data has plenty of listed products and also some left out.
    ASSERT_GT(esperado.size(), 100);
    ASSERT_LT(esperado.size(), produtos);
    QMdiSubWindow* sub = abreDoMenu(m, "d0306");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WMapaEnc*>(sub->widget());
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(temFoco(w->Fornecedor));
    // the bar's values as the scan sets them, with its maximum and whether it shows
    struct Passo {
        int valor, maximo;
        bool visivel;
    };
    QList<Passo> passos;
    // QProgressBar sends this signal only when its value changes, so setting the same value twice
    // records one step.
    QObject::connect(w->Bar, &QProgressBar::valueChanged, w, [&](int v) {
        passos.append({v, w->Bar->maximum(), w->Bar->isVisible()});
    });
    // Return on the two blank fields leaves both boxes ticked and brings the focus to the button.
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), w->Processar);
    tecla(Qt::Key_Return);
    EXPECT_EQ(listadas(w->ListView1), esperado);
    EXPECT_EQ(textos(w->linhas()), textos(propostaEncomendas({})));
    ASSERT_GE(passos.size(), 2);
    EXPECT_EQ(passos.first().valor, 0);
    // The bar ends at the number of products read, which is larger than the number of lines
    // listed.
    EXPECT_EQ(passos.last().valor, produtos);
    for (const Passo& p : passos) {
        EXPECT_EQ(p.maximo, produtos);
        EXPECT_TRUE(p.visivel);
    }
    for (qsizetype i = 1; i < passos.size(); ++i)
        EXPECT_GT(passos[i].valor, passos[i - 1].valor);
    EXPECT_FALSE(w->Bar->isVisible());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prog->rec.textos().isEmpty());

    // the last line, scrolled to and removed by a double click
    const QModelIndex ultima = w->ListView1->model()->index(int(esperado.size()) - 1, 0);
    // A row out of sight has its rectangle outside the viewport, and the clicks would miss it.
    w->ListView1->scrollTo(ultima);
    w->ListView1->setCurrentIndex(ultima);
    const QRect r = w->ListView1->visualRect(ultima);
    QTest::mouseClick(w->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(w->ListView1->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(listadas(w->ListView1), esperado.mid(0, esperado.size() - 1));
    // The double click must take the line out of the window's own list as well as out of the view.
    EXPECT_EQ(w->linhas().size(), esperado.size() - 1);

    // the scan again lists the whole proposal afresh, once
    passos.clear();
    w->Processar->setFocus(Qt::OtherFocusReason);
    tecla(Qt::Key_Return);
    ASSERT_FALSE(passos.isEmpty());
    EXPECT_EQ(passos.last().valor, produtos);
    // The removed line is back, and nothing is left over from the first scan to appear twice.
    EXPECT_EQ(listadas(w->ListView1), esperado);
    EXPECT_EQ(passos.first().valor, 0);
    EXPECT_FALSE(w->Bar->isVisible());
}

TEST_F(JanelasEncomendasTest, AScanThatFailsHalfwayListsNothingAndLeavesNoHourglass)
{
    muitosArtigos(300);
    QMdiSubWindow* sub = abreDoMenu(m, "d0306");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WMapaEnc*>(sub->widget());
    ASSERT_TRUE(w);
    ASSERT_EVENTUALLY(temFoco(w->Fornecedor));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), w->Processar);
    tecla(Qt::Key_Return);
    // The list is filled first, so that the zero rows after a failed scan prove the old lines were
    // cleared.
    const int antes = w->ListView1->model()->rowCount();
    ASSERT_GT(antes, 100);
    // the messages still recorded, with whether the hourglass and the bar
    // were still showing when each was told
    const auto grava = [this](const QString& t, const QString& c, Icone i) { prog->rec.msgs.append({t, c, i}); };
    QList<std::pair<bool, bool>> aoAvisar;
    setMsgSink([&](const QString& t, const QString& c, Icone i) {
        aoAvisar.append({QGuiApplication::overrideCursor() != nullptr, w->Bar->isVisible()});
        grava(t, c, i);
    });
    // Fails at the first row and then halfway, when lines have already been gathered and must be
    // dropped.
    for (const qint64 falha : {qint64(0), qint64(150)}) {
        SCOPED_TRACE(falha);
        prog->rec.clear();
        aoAvisar.clear();
        LinhasGuardadas::defineFalha([falha](qint64 linha) { return linha == falha; });
        w->Processar->setFocus(Qt::OtherFocusReason);
        tecla(Qt::Key_Return);
        // Lifted at once, so that no later read fails by the same rule.
        LinhasGuardadas::defineFalha({});
        EXPECT_EQ(prog->rec.textos().size(), 1);
        // One message, told when the hourglass and the bar were already gone, so neither stays on
        // screen behind it.
        EXPECT_EQ(aoAvisar, (QList<std::pair<bool, bool>>{{false, false}}));
        EXPECT_EQ(w->ListView1->model()->rowCount(), 0);
        EXPECT_TRUE(w->linhas().isEmpty());
        EXPECT_FALSE(w->Bar->isVisible());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // The sink above refers to locals of this test, so a plain recording one takes its place
    // before they go.
    setMsgSink(grava);
    // and the next scan lists it all again
    prog->rec.clear();
    w->Processar->setFocus(Qt::OtherFocusReason);
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->ListView1->model()->rowCount(), antes);
    EXPECT_TRUE(prog->rec.textos().isEmpty());
}

}
