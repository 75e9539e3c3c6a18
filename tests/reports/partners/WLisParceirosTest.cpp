// The customer and supplier lists the way a clerk uses them: the whole
// program logged in, the window opened from its menu item, offscreen, with
// keys and typed codes, checking what was printed.
#include "common/Alert.h"
#include "platform/LinhasGuardadas.h"
#include "janelas/WPesqTabelas.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/WEcran.h"
#include "reports/partners/ImprimeLista.h"
#include "reports/partners/RelatoriosParceiros.h"
#include "reports/partners/WLisParceiros.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "reports/partners/JanelaRelatorioTeste.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

using namespace Escriturario;
using namespace RelParceiros;
using RelatorioTeste::textoEm;

namespace {

// Checks one window class, WLisParceiros, in its two roles: opened from menu item d0105 it lists
// customers, from d0201 suppliers. The window tests put rows in the database, open the window,
// work it with keys and clicks, and read the printed operations back from a GravadorImpressao that
// is created before the print is asked for. The codes are numbers padded to eight digits, so a
// row's code also tells its place in the printed order. The last two tests call imprimeLista
// directly, without the window, and make the reading of the rows fail.
QString codigo(int n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// The body lines of a page: the text at x 0 of each line from y 50 down.
QList<std::pair<int, QString>> linhasDaPagina(const GravadorImpressao& g, int pagina)
{
    // The dashed rules at y 35 and 45 also start at x 0, so the limit at y 50 is what keeps the
    // page heading out. Names and telephones have an x above 0, which leaves one entry for each
    // printed row.
    QList<std::pair<int, QString>> out;
    for (const GravadorImpressao::Item& i : g.daPagina(pagina))
        if (i.op.tipo == OperacaoImp::Texto && i.op.y >= 50 && i.op.x == 0)
            out.append({int(i.op.y), i.op.texto});
    return out;
}


// The base opens the window and holds it in w, with its subwindow in sub, the main window in m and
// the running program in prog. The notices shown to the clerk are read from prog->rec.
class WLisParceirosTest : public RelatorioTeste::JanelaRelatorioTest<WLisParceiros> {
protected:
    // Adds a row to clientes or, with another table name, to any table with the same four columns,
    // as the supplier test does. The table name goes into the statement as text because SQL cannot
    // bind an identifier; the values are bound. A telephone or family left out is stored as null.
    void cliente(const QString& c, const QString& nome, const QVariant& telefone = {}, const QVariant& familia = {},
                 const QString& tabela = "clientes")
    {
        db().exec(QStringLiteral("insert into %1 (CODIGO, NOME, TELEFONE_1, FAMILIA) values (?, ?, ?, ?)").arg(tabela),
                  {c, nome, telefone, familia});
    }
};

TEST_F(WLisParceirosTest, OpensWithEverythingSelectedAndTheFocusOnPrint)
{
    abre("d0105");
    EXPECT_EQ(w->objectName(), "WLisCli");
    EXPECT_EQ(w->windowTitle(), "Listagem de Clientes");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(foco(), w->Command2);
    // The four select-all boxes and the order by code start checked, which is why the fields and
    // lookup buttons in the second loop start disabled.
    for (QCheckBox* c : {w->TodosCodigos, w->Todos_Fam, w->Todos_CodPost, w->Todos_Sit, w->Ord_Cod})
        EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
    EXPECT_FALSE(w->Ord_Nom->isChecked());
    for (QWidget* c : std::initializer_list<QWidget*>{w->CodigoIni, w->CodigoFim, w->P1, w->P2, w->Fam, w->P3,
                                                      w->CodPostal, w->P4, w->Situacao, w->P5})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();

    // the order pair: always opposite
    marca(w->Ord_Nom);
    EXPECT_TRUE(w->Ord_Nom->isChecked());
    EXPECT_FALSE(w->Ord_Cod->isChecked());
    // Clearing the checked box must check its partner, so the pair is never left with neither
    // order chosen.
    marca(w->Ord_Nom);
    EXPECT_FALSE(w->Ord_Nom->isChecked());
    EXPECT_TRUE(w->Ord_Cod->isChecked());

    // clearing a select-all box puts the focus in its field; Enter walks on
    marca(w->Todos_Sit);
    EXPECT_EQ(foco(), w->Situacao);
    marca(w->TodosCodigos);
    EXPECT_EQ(foco(), w->CodigoIni);
    EXPECT_EQ(w->CodigoIni->objectName(), "ClienteIni");
    // An empty code field lets Enter pass to the next enabled field.
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->CodigoFim);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Situacao);  // family and postal code still disabled
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Command2);
    // Escape walks the same chain backwards, from the print button to the last enabled field.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), w->Situacao);

    // one instance
    m->item("d0105")->trigger();
    EXPECT_TRUE(janelaAssente(m));
    int abertas = 0;
    for (QMdiSubWindow* s : m->mdi()->subWindowList())
        abertas += qobject_cast<WLisParceiros*>(s->widget()) ? 1 : 0;
    EXPECT_EQ(abertas, 1);
}

TEST_F(WLisParceirosTest, CodeFieldsArePaddedSoughtAndRefused)
{
    cliente("00000007", "FOTO SETE");
    db().exec("insert into postais (CODIGO, DESCRICAO) values ('470', 'BRAGA')");
    abre("d0105");
    marca(w->TodosCodigos);
    escreve("7");
    tecla(Qt::Key_Return);
    // Enter pads the code to the eight digits stored in the table before seeking it: "7" becomes
    // "00000007" and finds FOTO SETE.
    EXPECT_EQ(w->CodigoIni->text(), "00000007");
    EXPECT_EQ(w->DCodigoIni->text(), "FOTO SETE");
    EXPECT_EQ(foco(), w->CodigoFim);
    EXPECT_TRUE(prog->rec.textos().isEmpty());

    // blanks: nothing
    escreve("   ");
    tecla(Qt::Key_Return);
    EXPECT_TRUE(prog->rec.textos().isEmpty());
    // The blanks stay as typed: they are neither padded to zeros nor cleared, and no search is
    // reported.
    EXPECT_EQ(w->CodigoFim->text(), "   ");

    // unknown: the notice, the field emptied, the focus kept, the name left
    w->DCodigoFim->setText("ANTES");
    // The field still holds the three blanks, so the new code has to replace the text rather than
    // be added to it.
    substitui(w->CodigoFim, "99");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Cliente Inexistente !"});
    EXPECT_EQ(w->CodigoFim->text(), "");
    EXPECT_EQ(w->DCodigoFim->text(), "ANTES");
    EXPECT_EQ(foco(), w->CodigoFim);

    // the postal code is sought as typed
    prog->rec.clear();
    marca(w->Todos_CodPost);
    escreve("470");
    tecla(Qt::Key_Return);
    EXPECT_TRUE(prog->rec.textos().isEmpty()) << prog->rec.textos().join('|').toStdString();
    // Unlike the customer code, "470" gets no leading zeros; padding it would miss the row stored
    // as '470'.
    EXPECT_EQ(w->CodPostal->text(), "470");
    EXPECT_EQ(w->DCodPost->text(), "BRAGA");

    // entering a code field selects its text
    w->CodigoIni->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->CodigoIni->selectedText(), "00000007");

    // a cancelled lookup leaves the code and the name as they were
    QString titulo;
    // The answer to the lookup is arranged before the click that opens it, because the click is
    // followed at once by checks on what the lookup left behind.
    quando<WPesqTabelas>([&titulo](WPesqTabelas* p) {
        titulo = p->windowTitle();
        p->Cancelar->click();
    });
    clica(w->P1);
    // Qt gives the keyboard focus to a widget of the active window, so the main window is made
    // active again before the focus is read.
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    EXPECT_EQ(titulo, "Pesquisa de Clientes");
    EXPECT_EQ(w->CodigoIni->text(), "00000007");
    EXPECT_EQ(w->DCodigoIni->text(), "FOTO SETE");
    EXPECT_EQ(foco(), w->CodigoIni);

    // a chosen row: its code and description, the focus to the code
    db().exec("insert into fam_cliente (COD_FAM, DES_FAM) values ('005', 'ESCOLAS')");
    // Clearing the box enables the family field and its button P3, which cannot be clicked before
    // that.
    marca(w->Todos_Fam);
    // Emptied so that the title check below cannot pass on the title of the first lookup.
    titulo.clear();
    quando<WPesqTabelas>([&titulo](WPesqTabelas* p) {
        titulo = p->windowTitle();
        // Enter on the list takes the current row, here the one family just inserted.
        QTest::keyClick(p->ListView1, Qt::Key_Return);
    });
    clica(w->P3);
    QApplication::setActiveWindow(m);
    QCoreApplication::processEvents();
    EXPECT_EQ(titulo, "Pesquisa da Tabela de Familias");
    EXPECT_EQ(w->Fam->text(), "005");
    EXPECT_EQ(w->DFam->text(), "ESCOLAS");
    EXPECT_EQ(foco(), w->Fam);
}

TEST_F(WLisParceirosTest, PagesOf54LinesWithTheHeaderInTheSizeLeft)
{
    // 112 rows fill two pages of 54 and leave 4 for a third. Customer 60 alone gets a null
    // telephone, to show that a missing value prints no text at all.
    for (int i = 1; i <= 112; ++i)
        cliente(codigo(i), QStringLiteral("CLIENTE %1").arg(i), i == 60 ? QVariant() : QVariant("253000000"));
    abre("d0105");
    GravadorImpressao g;
    imprime();
    // The question about the destination is asked once for the whole document. Its first choice is
    // the screen and its second the printer.
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Imprimir");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Tipo de Impressão Pretendida ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Ecran");
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "Impressora");
    // Asserted, not just expected, since the checks below read items of pages that must exist.
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(g.terminados, 1);
    ASSERT_EQ(g.paginas, 3);
    EXPECT_EQ(linhasDaPagina(g, 1).size(), 54);
    EXPECT_EQ(linhasDaPagina(g, 2).size(), 54);
    ASSERT_EQ(linhasDaPagina(g, 3).size(), 4);
    EXPECT_EQ(linhasDaPagina(g, 1).first(), std::make_pair(50, codigo(1)));
    // Rows are 4 apart: the 54th stands at 50 + 53 × 4 = 262, and the 4th on page 3 at 50 + 3 × 4
    // = 62.
    EXPECT_EQ(linhasDaPagina(g, 1).last(), std::make_pair(262, codigo(54)));
    EXPECT_EQ(linhasDaPagina(g, 3).last(), std::make_pair(62, codigo(112)));

    // textoEm takes the page, then y, then x, and gives a null pointer where nothing was printed.
    const auto* titulo = textoEm(g, 1, 10, 48);
    ASSERT_TRUE(titulo);
    EXPECT_EQ(titulo->op.texto, "--------->  Listagem de Clientes  <--------");
    const auto* pagina3 = textoEm(g, 3, 30, 170);
    ASSERT_TRUE(pagina3);
    EXPECT_EQ(pagina3->op.texto, "3");
    for (const auto& [x, texto] : {std::pair{5, "Codigo"}, {44, "Nome"}, {150, "Telefone"}}) {
        const auto* t = textoEm(g, 2, 40, x);
        ASSERT_TRUE(t) << texto;
        EXPECT_EQ(t->op.texto, texto);
    }
    ASSERT_TRUE(textoEm(g, 1, 30, 5));
    EXPECT_TRUE(textoEm(g, 1, 30, 5)->op.texto.startsWith("Data de Emissão :"));
    EXPECT_EQ(textoEm(g, 1, 30, 150)->op.texto, "Página:");
    EXPECT_EQ(textoEm(g, 1, 35, 0)->op.texto, QString(180, '-'));
    EXPECT_EQ(textoEm(g, 1, 45, 0)->op.texto, QString(180, '-'));
    EXPECT_EQ(textoEm(g, 1, 0, 90)->op.texto, "K O R A   7");
    // The first line of page 1 is printed in size 10. The rows then set size 8, and the same line
    // on page 2 comes out in 8 because the size is not set back at the page break.
    EXPECT_EQ(textoEm(g, 1, 0, 90)->op.letra.tamanho, 10);
    EXPECT_EQ(textoEm(g, 2, 0, 90)->op.letra.tamanho, 8);
    EXPECT_EQ(textoEm(g, 1, 50, 39)->op.letra.tamanho, 8);
    EXPECT_EQ(textoEm(g, 1, 50, 39)->op.texto, "CLIENTE 1");
    EXPECT_EQ(textoEm(g, 1, 50, 150)->op.texto, "253000000");
    // customer 60, without a telephone: line 6 of page 2 (y 70), nothing at 150
    ASSERT_TRUE(textoEm(g, 2, 70, 0));
    // Page 2 begins with customer 55, so customer 60 is its sixth row, at 50 + 5 × 4 = 70.
    EXPECT_EQ(textoEm(g, 2, 70, 0)->op.texto, codigo(60));
    EXPECT_FALSE(textoEm(g, 2, 70, 150));
}

TEST_F(WLisParceirosTest, AHalfPagePaperBreaksAtItsDepth)
{
    for (int i = 1; i <= 50; ++i)
        cliente(codigo(i), QStringLiteral("CLIENTE %1").arg(i));
    abre("d0105");
    // Set after the window is open: the kind of paper has to be taken when printing, not when
    // opening.
    sessao().TipoPapel = 4;
    GravadorImpressao g;
    imprime();
    ASSERT_EQ(g.paginas, 3);
    // 21 rows reach y 50 + 20 × 4 = 130, the lowest position allowed below. The 50 rows therefore
    // split into 21, 21 and 8.
    EXPECT_EQ(linhasDaPagina(g, 1).size(), 21);
    EXPECT_EQ(linhasDaPagina(g, 2).size(), 21);
    EXPECT_EQ(linhasDaPagina(g, 3).size(), 8);
    for (const GravadorImpressao::Item& i : g.itens)
        EXPECT_LE(i.op.y, 130) << i.op.texto.toStdString();
}

TEST_F(WLisParceirosTest, TheSelectionAndTheNameOrderReachThePrint)
{
    db().exec("insert into fam_cliente (COD_FAM, DES_FAM) values ('002', 'ESCOLAS'), ('003', 'EMPRESAS')");
    // Each row tests one condition. Abreu falls out by its family 003, Bento by code 5 beyond the
    // range 1 to 4, and "SILVA", whose family is null, is still expected in the listing of family
    // 002.
    cliente(codigo(1), "silva", {}, "002");
    cliente(codigo(2), "Abreu", {}, "003");
    cliente(codigo(3), "SILVA");
    cliente(codigo(4), "Zeca", {}, "002");
    cliente(codigo(5), "Bento", {}, "002");
    abre("d0105");
    marca(w->Ord_Nom);
    marca(w->Todos_Fam);
    // Family codes are padded to three digits, so "2" finds "002".
    escreve("2");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Fam->text(), "002");
    EXPECT_EQ(w->DFam->text(), "ESCOLAS");
    marca(w->TodosCodigos);
    // Enter in the first code field moves the focus to the second, so the "4" is typed there.
    escreve("1");
    tecla(Qt::Key_Return);
    escreve("4");
    tecla(Qt::Key_Return);
    GravadorImpressao g;
    imprime();
    QStringList impressos;
    for (const auto& l : linhasDaPagina(g, 1))
        impressos << l.second;
    // in the order of names: "SILVA" before "silva", then "Zeca"
    EXPECT_EQ(impressos, (QStringList{codigo(3), codigo(1), codigo(4)}));

    // a cancelled question prints nothing and says nothing
    prog->rec.clear();
    // Answer 3 is neither the screen nor the printer. The recorder counts on from the first print,
    // so a count still at 1 means no new document.
    imprime(3);
    EXPECT_EQ(g.documentos, 1);
    EXPECT_TRUE(prog->rec.textos().isEmpty());
}

TEST_F(WLisParceirosTest, TheSupplierListTakesSupplierFamilies)
{
    db().exec("insert into fam_fornece (COD_FAM, DES_FAM) values ('009', 'VIDROS')");
    abre("d0201");
    // The same class serves both lists; the object names and the captions tell which one was
    // opened.
    EXPECT_EQ(w->objectName(), "WLisFor");
    EXPECT_EQ(w->CodigoIni->objectName(), "ForIni");
    EXPECT_EQ(w->TodosCodigos->text(), "Todos Fornecedores");
    // an empty supplier file: the notice, no document
    GravadorImpressao g;
    imprime();
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem Fornecedores "});
    EXPECT_EQ(g.documentos, 0);

    // The helper fills the supplier table here. Only the first row has family 009.
    cliente(codigo(8), "FOTO LDA", "22", "009", "fornecedor");
    cliente(codigo(9), "OUTRO", "23", "001", "fornecedor");
    prog->rec.clear();
    marca(w->Todos_Fam);
    escreve("9");
    tecla(Qt::Key_Return);
    EXPECT_TRUE(prog->rec.textos().isEmpty()) << prog->rec.textos().join('|').toStdString();
    // Family 009 was added to fam_fornece alone, so finding its description shows that the window
    // seeks supplier families and not customer ones.
    EXPECT_EQ(w->DFam->text(), "VIDROS");
    imprime();
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(textoEm(g, 1, 10, 48)->op.texto, "--------->  Listagem de Fornecedores  <--------");
    QStringList impressos;
    for (const auto& l : linhasDaPagina(g, 1))
        impressos << l.second;
    // The other supplier, of family 001, is left out.
    EXPECT_EQ(impressos, QStringList{codigo(8)});
}

// A failure while the rows are read: the notice, and no document shown.
class FalhaListaTest : public RelatorioTeste::RelatorioDirectoTest {
protected:
    // Fills the table with consecutive codes. No check reads the 40-letter address; it makes the
    // rows longer.
    void clientes(int n)
    {
        for (int i = 1; i <= n; ++i)
            db().exec("insert into clientes (CODIGO, NOME, MORADA) values (?, ?, ?)",
                      {codigo(i), QStringLiteral("CLIENTE %1").arg(i), QString(40, 'M')});
    }
};

TEST_F(FalhaListaTest, ADamagedTableGivesTheNoticeAndNoPreview)
{
    LUMORA_SO_SQLITE();
    clientes(300);
    tmp.danificaTabela("clientes");
    // The answer, 1 for the screen, is set beforehand because there is no one to reply to the
    // question.
    Alert::respostasDeTeste({1});
    imprimeLista(Parceiro::Cliente, {});
    // No recorder is set up in this test, so the preview window itself is looked for.
    EXPECT_FALSE(WEcran::aberta());
    ASSERT_FALSE(rec.msgs.isEmpty());
    EXPECT_EQ(rec.msgs.last().icone, Icone::Erro);
}

TEST_F(FalhaListaTest, AFailureHalfWayDropsTheDocument)
{
    clientes(700);  // two blocks of rows: the second read fails on page 10
    qint64 leituras = 0;
    // The hook gets the number of the row about to be read and returns true to make that read
    // fail. Row 501 is the first of the second block of 500.
    LinhasGuardadas::defineFalha([&leituras](qint64 linha) {
        leituras = linha;
        return linha == 501;
    });
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    imprimeLista(Parceiro::Cliente, {});
    // The hook refers to a local variable, so it is removed before any check could end the test
    // early.
    LinhasGuardadas::defineFalha({});
    // The last row number seen is the one that failed: nothing was read after it.
    EXPECT_EQ(leituras, 501);
    EXPECT_EQ(g.documentos, 1);
    // The document was begun but never ended. With 54 rows a page, 500 rows fill 9 pages and reach
    // into the tenth, hence at least 9.
    EXPECT_EQ(g.terminados, 0);
    EXPECT_GE(g.paginas, 9);
    ASSERT_FALSE(rec.msgs.isEmpty());
    EXPECT_EQ(rec.msgs.last().icone, Icone::Erro);
}

}
