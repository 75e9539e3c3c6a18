// The account statements and the trial balances the way a clerk uses them:
// the window opened from its menu item inside the main window, offscreen,
// with keys and typed codes, checking what was printed.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "platform/LinhasGuardadas.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "reports/partners/ImprimeContas.h"
#include "reports/partners/JanelaRelatorioTeste.h"
#include "reports/partners/WContas.h"
#include "support/Escriturario.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

using namespace Escriturario;
using namespace RelParceiros;
using RelatorioTeste::lido;
using RelatorioTeste::textoEm;

namespace {

// Fills movement tables, drives the statement and trial balance windows by keyboard, and checks
// the printed text by page and position. The two fixtures open a window from its menu item and set
// the period; the tests then print and read the pages from a GravadorImpressao. That recorder is
// never handed to the window, so it has to exist before printing starts. The answer to the print
// question likewise has to be queued before the key that raises it. Failure hooks are installed
// around a single print and cleared straight after, so that later reads work.
void movimento(const QString& tabela, const QString& parceiro, const QString& data, const QString& tipo,
               const QString& afecta, double total, QString numero = {}, const QString& obs = {})
{
    // type and number are a document's key
    static int seguinte = 1000;
    // The counter is static, so it runs on through the whole test process and gives each
    // unnumbered document a number of its own, from 1001 on.
    if (numero.isEmpty())
        numero = QString::number(++seguinte);
    // The two movement tables name their partner column differently; a table other than "movcli"
    // gets the supplier's.
    const QString campo = tabela == "movcli" ? "cliente" : "fornecedor";
    // A remark left out is a null QString and is stored as NULL, while an empty but non-null one
    // would be stored as empty text.
    db().exec(QStringLiteral("insert into %1 (%2, data, tipo, numero, afecta, totaldoc, obs) values (?, ?, ?, ?, ?, ?, ?)")
                  .arg(tabela, campo),
              {parceiro, data, tipo, numero, afecta, total, obs.isNull() ? QVariant() : QVariant(obs)});
}

// The rows of the statement example of June 2009 for `tabela`.
void exemplo(const QString& tabela)
{
    // The first three rows fall before June and feed the amount brought forward: 80 and 40 debit,
    // 15 credit. The "VB" row is what separates customers from suppliers, whose statements start
    // from 65 and 105.
    movimento(tabela, "00000031", "2009-05-20", "FT", "D+", 80, "0000000001", "primeira");
    movimento(tabela, "00000031", "2009-05-28", "NC", "C+", 15);
    movimento(tabela, "00000031", "2009-05-30", "VB", "D+", 40);
    movimento(tabela, "00000031", "2009-06-01", "FT", "D+", 12.40, "0000000002", "junho");
    // The second field steers the amounts: "S-" takes 5 off both debit and credit and leaves the
    // balance alone, "C-" takes 3 off the credit and so raises the balance, and "NA" prints a line
    // without amounts.
    movimento(tabela, "00000031", "2009-06-10", "XS", "S-", 5);
    movimento(tabela, "00000031", "2009-06-18", "RB", "C-", 3);
    movimento(tabela, "00000031", "2009-06-30", "XN", "NA", 9);
    // One day past the period, so it must appear neither as a line nor in the totals.
    movimento(tabela, "00000031", "2009-07-01", "FT", "D+", 1);
}

// What a line of a page prints at the amount columns x 100, 130, 160.
QStringList valores(const GravadorImpressao& g, int pagina, int y)
{
    // Debit, credit and balance, in that order; a column with nothing printed is expected as
    // "<nada>".
    return {lido(g, pagina, y, 100), lido(g, pagina, y, 130), lido(g, pagina, y, 160)};
}

// Holds partners 31, 5 and 7 as both customers and suppliers, so the same codes can be typed in
// either window.
class WExtractosTest : public RelatorioTeste::JanelaRelatorioTest<WExtractos> {
protected:
    void SetUp() override
    {
        JanelaRelatorioTest::SetUp();
        // "XS", "XN" and "VB" are left out of the document types on purpose: the statement must
        // print "Inexistente" for a type it cannot find.
        db().exec("insert into tipo_mov (codigo, descricao, modulo) values ('FT', 'FACTURA A DINHEIRO OU CREDITO', 'CL'), "
                  "('NC', 'NOTA DE CREDITO', 'CL'), ('RB', 'RECIBO', 'CL')");
        db().exec("insert into postais (codigo, descricao) values ('1000', 'LISBOA')");
        db().exec("update Firma set L1 = 'FOTO KORA', L2 = 'RUA DIREITA'");
        // Partner 5 has a postal code that is missing from postais, and partner 7 has an empty
        // one.
        for (const char* t : {"clientes", "fornecedor"})
            db().exec(QStringLiteral("insert into %1 (codigo, nome, morada, codpost, contribuinte) values "
                                     "('00000031', 'LUIS', 'RUA A', '1000', '123'), ('00000005', 'ANA', '', '9999', ''), "
                                     "('00000007', 'RUI', '', '', '')")
                          .arg(t));
        // Only the customer gets a form of address; the supplier statement is expected to leave
        // that line blank.
        db().exec("update clientes set deferencia = 'Exmo Sr.' where codigo = '00000031'");
    }
    // The window over June 2009 with `codigos` added through the code box.
    void prepara(const QString& item, const QStringList& codigos)
    {
        abre(item);
        w->DataIni->setConteudo("01-06-2009");
        w->DataFim->setConteudo("30-06-2009");
        for (const QString& c : codigos) {
            digita(w->PCodigo, c);
            // The first Enter checks the code and moves to Adicionar, the second adds it and
            // brings the focus back to the code box, ready for the next code.
            tecla(Qt::Key_Return);
            tecla(Qt::Key_Return);  // Adicionar
        }
    }
};

// Covers the whole life of the code list in both windows. Each step starts from the list the step
// before left behind, so the steps cannot be reordered.
TEST_F(WExtractosTest, CodesAreCheckedAddedAndSortedByTheClickedHeading)
{
    abre("d0101");
    EXPECT_EQ(w->windowTitle(), "Extractos de Clientes");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(foco(), w->PCodigo);
    EXPECT_EQ(w->PCodigo->objectName(), "PCliente");
    EXPECT_EQ(w->Label1->text(), "Cliente a tirar o Extracto :");

    // Enter checks the code and goes to Adicionar; Enter there adds it
    digita(w->PCodigo, "31");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->PCodigo->text(), "00000031");
    EXPECT_EQ(w->DCodigo->text(), "LUIS");
    EXPECT_EQ(foco(), w->Adicionar);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->PCodigo);
    // the same code again, and another
    tecla(Qt::Key_A, Qt::AltModifier);
    // The shortcut's click may take effect only after tecla returns, hence the wait instead of a
    // plain check.
    EXPECT_EVENTUALLY(w->codigos().size() == 2);
    digita(w->PCodigo, "5");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->codigos(), (QStringList{"00000005", "00000031", "00000031"}));

    // an unknown code empties both boxes, keeps the focus and adds nothing
    digita(w->PCodigo, "99");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Cliente Inexistente !"});
    EXPECT_EQ(w->PCodigo->text(), "");
    EXPECT_EQ(w->DCodigo->text(), "");
    EXPECT_EQ(foco(), w->PCodigo);
    // The box is empty after the refused code, so pressing Adicionar must leave the three entries
    // as they are.
    clica(w->Adicionar);
    EXPECT_EQ(w->codigos().size(), 3);

    // one flag for the window: the first click sorts descending, whichever heading
    w->ListView1->header()->sectionClicked(1);
    EXPECT_EQ(w->codigos(), (QStringList{"00000031", "00000031", "00000005"}));
    w->ListView1->header()->sectionClicked(0);
    EXPECT_EQ(w->codigos(), (QStringList{"00000005", "00000031", "00000031"}));
    // Row 0 is 00000005 after the ascending sort, so Retirar leaves the two entries for 31.
    clicaLinha(w->ListView1, 0);
    clica(w->Retirar);
    EXPECT_EQ(w->codigos(), (QStringList{"00000031", "00000031"}));

    // the suppliers' list keeps the order of adding
    abre("d0202");
    EXPECT_EQ(w->windowTitle(), "Extrato de Fornecedores");
    EXPECT_EQ(w->P_C->text(), "&F");
    for (const char* c : {"31", "5"}) {
        digita(w->PCodigo, c);
        tecla(Qt::Key_Return);
        tecla(Qt::Key_Return);
    }
    // In this window a click on the heading must not sort: 31 was added first and stays first.
    w->ListView1->header()->sectionClicked(0);
    EXPECT_EQ(w->codigos(), (QStringList{"00000031", "00000005"}));
    // the dates: Enter goes from one to the other and to Imprimir
    w->DataIni->setFocus();
    tecla(Qt::Key_Return);
    // The focus lands on a child inside the date control, so the control is found through the
    // parent.
    EXPECT_EQ(foco()->parentWidget(), w->DataFim);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Imprimir);
}

// Follows the example through every kind of movement. Lines are 4 apart from 65, and the running
// balance goes from 65,00 to 77,40 and 80,40.
TEST_F(WExtractosTest, CustomerStatementOfJune)
{
    exemplo("movcli");
    prepara("d0101", {"31"});
    // The recorder must be alive before imprime, or there would be nothing to read the pages from.
    GravadorImpressao g;
    imprime();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Imprimir");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Tipo de Listagem Pretendida ?");
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(g.terminados, 1);
    EXPECT_EQ(g.paginas, 1);

    // the header
    EXPECT_EQ(lido(g, 1, 0, 0), "FOTO KORA");
    EXPECT_EQ(textoEm(g, 1, 0, 0)->op.letra.tamanho, 14);
    EXPECT_TRUE(textoEm(g, 1, 0, 0)->op.letra.negrito);
    EXPECT_EQ(lido(g, 1, 8, 0), "RUA DIREITA");
    // Only L1 and L2 of the firm are filled in, so the line after the street stays blank.
    EXPECT_EQ(lido(g, 1, 12, 0), "<nada>");
    EXPECT_EQ(lido(g, 1, 13, 120), "Exmo Sr.");
    EXPECT_EQ(lido(g, 1, 18, 120), "LUIS");
    EXPECT_EQ(lido(g, 1, 22, 120), "RUA A");
    EXPECT_EQ(lido(g, 1, 32, 120), "1000");
    EXPECT_EQ(lido(g, 1, 32, 130), "LISBOA");
    EXPECT_EQ(lido(g, 1, 35, 0), "EXTRATO DE CONTA  de 01-06-2009  a  30-06-2009");
    EXPECT_EQ(lido(g, 1, 40, 0), "Codigo do Cliente..:00000031");
    EXPECT_EQ(lido(g, 1, 40, 120), "Número de Contribuinte..:123");
    EXPECT_TRUE(textoEm(g, 1, 40, 120)->op.letra.negrito);
    EXPECT_EQ(lido(g, 1, 45, 0), QString(190, '-'));
    EXPECT_EQ(lido(g, 1, 50, 115), "Débito");

    // brought forward without the "VB" document, the lines, the totals
    EXPECT_EQ(lido(g, 1, 60, 10), "SALDO ANTERIOR ----->");
    // 80 debit less 15 credit gives 65; counting the "VB" document would give 105.
    EXPECT_EQ(valores(g, 1, 60), (QStringList{"80,00", "15,00", "65,00"}));
    EXPECT_EQ(lido(g, 1, 65, 0), "01-06-2009");
    EXPECT_EQ(lido(g, 1, 65, 25), "FT");
    // The description is cut to 23 characters to fit its column.
    EXPECT_EQ(lido(g, 1, 65, 35), "FACTURA A DINHEIRO OU C");
    EXPECT_EQ(lido(g, 1, 65, 80), "0000000002");
    EXPECT_EQ(valores(g, 1, 65), (QStringList{"12,40", "<nada>", "77,40"}));
    // The "S-" movement prints -5 in both columns, so 77,40 does not move.
    EXPECT_EQ(valores(g, 1, 69), (QStringList{"-5,00", "-5,00", "77,40"}));
    EXPECT_EQ(lido(g, 1, 69, 35), "Inexistente");
    // A negative credit raises the balance: 77,40 + 3 = 80,40.
    EXPECT_EQ(valores(g, 1, 73), (QStringList{"<nada>", "-3,00", "80,40"}));
    EXPECT_EQ(valores(g, 1, 77), (QStringList{"<nada>", "<nada>", "80,40"}));
    EXPECT_EQ(textoEm(g, 1, 77, 160)->op.letra.tamanho, 8);
    // The July movement would have been printed here.
    EXPECT_EQ(lido(g, 1, 81, 0), "<nada>");
    EXPECT_EQ(lido(g, 1, 83, 0), QString(190, '-'));
    EXPECT_EQ(lido(g, 1, 88, 10), "TOTAL DO EXTRATO ----->");
    // The totals include the amount brought forward: 80 + 12,40 - 5 = 87,40 debit and 15 - 5 - 3 =
    // 7 credit.
    EXPECT_EQ(valores(g, 1, 88), (QStringList{"87,40", "7,00", "80,40"}));
}

// Runs the same rows through the suppliers' window, where "VB" counts and each movement takes two
// lines, so movements are 8 apart: 65, 73, 81 and 89.
TEST_F(WExtractosTest, SupplierStatementListsVBAndARemarkUnderEachMovement)
{
    exemplo("movfor");
    prepara("d0202", {"31"});
    GravadorImpressao g;
    imprime();
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(lido(g, 1, 13, 120), "<nada>");
    EXPECT_EQ(lido(g, 1, 40, 0), "Codigo do Fornecedor..:00000031");
    // 80 + 40 = 120 debit, as "VB" is not left out here.
    EXPECT_EQ(valores(g, 1, 60), (QStringList{"120,00", "15,00", "105,00"}));
    EXPECT_EQ(valores(g, 1, 65), (QStringList{"12,40", "<nada>", "117,40"}));
    EXPECT_EQ(lido(g, 1, 69, 0), "Obs:junho");
    // A movement without a remark still prints the label, which keeps the spacing even.
    EXPECT_EQ(lido(g, 1, 77, 0), "Obs:");
    EXPECT_EQ(valores(g, 1, 89), (QStringList{"<nada>", "<nada>", "120,40"}));
    EXPECT_EQ(lido(g, 1, 99, 0), QString(190, '-'));
    EXPECT_EQ(valores(g, 1, 104), (QStringList{"127,40", "7,00", "120,40"}));
}

// Checks where a full page breaks and what the next one repeats. Fifty lines fit, from 65 to 261;
// the next would fall at 265 and opens a page.
TEST_F(WExtractosTest, PagesRepeatTheHeaderAndEachStatementStartsAPage)
{
    for (int i = 1; i <= 60; ++i)
        movimento("movcli", "00000031", "2009-06-05", "FT", "D+", 1, QString::number(i));
    movimento("movcli", "00000007", "2009-06-05", "FT", "D+", 2);
    // the middle entry has no movements: two statements, no page after the last
    prepara("d0101", {"31", "5", "7"});
    // The first click sorts descending, so a second one is needed to get back to ascending order.
    w->ListView1->header()->sectionClicked(0);  // descending
    w->ListView1->header()->sectionClicked(0);  // ascending again
    EXPECT_EQ(w->codigos(), (QStringList{"00000005", "00000007", "00000031"}));
    GravadorImpressao g;
    imprime();
    ASSERT_EQ(g.terminados, 1);
    // One page for partner 7 and two for partner 31; partner 5, with nothing to show, takes none.
    ASSERT_EQ(g.paginas, 3);
    EXPECT_EQ(lido(g, 1, 18, 120), "RUI");
    EXPECT_EQ(valores(g, 1, 65), (QStringList{"2,00", "<nada>", "2,00"}));
    EXPECT_EQ(lido(g, 2, 18, 120), "LUIS");
    EXPECT_EQ(lido(g, 2, 261, 0), "05-06-2009");  // the 50th line
    EXPECT_EQ(lido(g, 3, 18, 120), "LUIS");
    // A continuation page repeats the header but not the line brought forward.
    EXPECT_EQ(lido(g, 3, 60, 10), "<nada>");
    EXPECT_EQ(lido(g, 3, 65, 80), "51");
    // The balance runs on across the page break, so movement 51 shows 51,00.
    EXPECT_EQ(valores(g, 3, 65), (QStringList{"1,00", "<nada>", "51,00"}));
    EXPECT_EQ(lido(g, 3, 101, 80), "60");
    EXPECT_EQ(lido(g, 3, 107, 0), QString(190, QLatin1Char('-')));
    // A zero credit prints as "0,00" in the totals, while the movement lines leave that column
    // blank.
    EXPECT_EQ(valores(g, 3, 112), (QStringList{"60,00", "0,00", "60,00"}));
}

// More partners than one statement reads together: each entry of the list
// still gets its statement, in the list's order, past the first few hundred.
TEST_F(WExtractosTest, AFewHundredPartnersEachInTheListsOrder)
{
    exemplo("movcli");
    movimento("movcli", "00000005", "2009-06-05", "FT", "D+", 1);
    movimento("movcli", "00000007", "2009-06-06", "FT", "D+", 2);
    QStringList codigos{"00000031"};
    // Code 99 is no partner, so these entries print nothing; they push the last two real codes to
    // places 452 and 454 of the list.
    for (int i = 0; i < 450; ++i)
        codigos << "00000099";
    codigos << "00000007" << "00000099" << "00000005";
    GravadorImpressao g;
    // Printing is called directly here, without the window, so the answer to the print question is
    // queued by hand.
    Alert::respostasDeTeste({1});
    imprimeExtractos(Parceiro::Cliente, codigos, "01-06-2009", "30-06-2009");
    ASSERT_EQ(g.terminados, 1);
    ASSERT_EQ(g.paginas, 3);
    EXPECT_EQ(lido(g, 1, 18, 120), "LUIS");
    // Partner 7 comes before partner 5 because the list says so; sorting by code would swap these
    // pages.
    EXPECT_EQ(lido(g, 2, 18, 120), "RUI");
    EXPECT_EQ(valores(g, 2, 65), (QStringList{"2,00", "<nada>", "2,00"}));
    EXPECT_EQ(lido(g, 3, 18, 120), "ANA");
    EXPECT_EQ(valores(g, 3, 65), (QStringList{"1,00", "<nada>", "1,00"}));
}

// The 17th line falls at 65 + 16 x 4 = 129 and still fits, but the totals no longer do.
TEST_F(WExtractosTest, ShortPaperBreaksAtItsDepthAndCarriesTheTotalsOver)
{
    for (int i = 1; i <= 17; ++i)
        movimento("movcli", "00000031", "2009-06-05", "FT", "D+", 1, QString::number(i));
    // Set before printing, since the paper type decides the depth at which pages break.
    sessao().TipoPapel = 4;  // 130 mm
    prepara("d0101", {"31"});
    GravadorImpressao g;
    imprime();
    ASSERT_EQ(g.terminados, 1);
    // 65 .. 129 on the first page; the last line leaves y at 133: totals on page 2
    ASSERT_EQ(g.paginas, 2);
    EXPECT_EQ(lido(g, 1, 129, 80), "17");
    EXPECT_EQ(lido(g, 2, 18, 120), "LUIS");
    // The totals move whole to a new page with the header repeated, and still add up the 17
    // movements of the first page.
    EXPECT_EQ(lido(g, 2, 72, 10), "TOTAL DO EXTRATO ----->");
    EXPECT_EQ(lido(g, 2, 72, 100), "17,00");
}

TEST_F(WExtractosTest, BlankDateRefusedAndAFailureLeavesNoDocument)
{
    exemplo("movcli");
    movimento("movcli", "00000005", "2009-06-05", "FT", "D+", 1);
    prepara("d0101", {"31", "5"});
    // Only the end date is emptied, so the focus must come back to that control.
    w->DataFim->setConteudo("");
    GravadorImpressao g;
    imprime();
    EXPECT_EQ(prog->rec.textos(), QStringList{"Data Inválida !"});
    EXPECT_EQ(foco()->parentWidget(), w->DataFim);
    // The date is checked before the print question, so a refusal neither asks anything nor starts
    // a document.
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    EXPECT_EQ(g.documentos, 0);

    // the statements' movements cannot be read: the notice, no document
    w->DataFim->setConteudo("30-06-2009");
    prog->rec.clear();
    int leituras = 0;
    // The text is tested first, so only reads of the customers' movements are counted, and the
    // first of them fails. A final count of 1 also shows that printing did not read on after the
    // failure.
    db().setFailureHook([&leituras](const QString& sql) { return sql.contains("\"movcli\" m") && ++leituras == 1; });
    imprime();
    db().setFailureHook({});
    EXPECT_EQ(leituras, 1);
    // The document was begun but never finished, which is how the recorder tells a failed print
    // from a good one.
    EXPECT_EQ(g.documentos, 1);
    EXPECT_EQ(g.terminados, 0);
    ASSERT_FALSE(prog->rec.msgs.isEmpty());
    EXPECT_EQ(prog->rec.msgs.last().icone, Icone::Erro);

    // the read failing at the second statement's first movement, the first
    // statement's lines printed: the notice, and still no document
    ASSERT_EQ(w->codigos(), (QStringList{"00000005", "00000031"}));
    prog->rec.clear();
    int dadas = 0;
    // Counts the calls for rows above 0 and fails the second one, by which time the first
    // statement has its line.
    LinhasGuardadas::defineFalha([&dadas](qint64 linha) { return linha > 0 && ++dadas == 2; });
    imprime();
    LinhasGuardadas::defineFalha({});
    // The count goes on from the failed print above, as the same recorder is used.
    EXPECT_EQ(g.documentos, 2);
    EXPECT_EQ(g.terminados, 0);
    EXPECT_NE(g.procura("Codigo do Cliente..:00000005"), nullptr);
    EXPECT_NE(g.procura("05-06-2009"), nullptr);
    // The second partner's header must not have been printed either: its movements are read first.
    EXPECT_EQ(g.procura("LUIS"), nullptr);
    ASSERT_FALSE(prog->rec.msgs.isEmpty());
    EXPECT_EQ(prog->rec.msgs.last().icone, Icone::Erro);
}

// Adds to the shared fixture what the trial balance tests need: a fixed period, a print started
// from the keyboard and a reader for the five amounts.
class WBalancetesTest : public RelatorioTeste::JanelaRelatorioTest<WBalancetes> {
protected:
    // Hides the base version so that every balance window starts on June 2009; a test that needs
    // another month sets the dates afterwards.
    void abre(const QString& item)
    {
        JanelaRelatorioTest::abre(item);
        w->DataIni->setConteudo("01-06-2009");
        w->DataFim->setConteudo("30-06-2009");
    }
    // Imprimir pressed by Enter, the question answered `resposta`.
    void imprimeEnter(int resposta = 1)
    {
        // Queued first, because the question comes up while the key press is still being handled.
        Alert::respostasDeTeste({resposta});
        w->Imprimir->setFocus();
        tecla(Qt::Key_Return);
    }
    // The five figures of a line.
    QStringList cinco(const GravadorImpressao& g, int pagina, int y)
    {
        QStringList out;
        // Debit and credit of the period, then debit and credit accumulated to its end, then the
        // balance. A June debit of 3 and a May credit of 1 give 3, 0, 3, 1 and 2.
        for (int x : {65, 90, 120, 145, 170})
            out << lido(g, pagina, y, x);
        return out;
    }
};

// Uses 47 customers because 45 lines fill the first page, from 80 to 256, which leaves two for the
// second.
TEST_F(WBalancetesTest, CarriesTheTotalsOverToTheNextPage)
{
    for (int i = 1; i <= 47; ++i) {
        const QString c = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        db().exec("insert into clientes (codigo, nome) values (?, ?)", {c, "CLIENTE " + c});
        movimento("movcli", c, "2009-06-10", "FT", "D+", 2.50);
    }
    sessao().TipoPapel = 1;
    abre("d0103");
    EXPECT_EQ(w->windowTitle(), "Balancete de Clientes");
    EXPECT_TRUE(w->Todos->isChecked());
    EXPECT_FALSE(w->CodigoIni->isEnabled());
    GravadorImpressao g;
    imprimeEnter();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    // The comparison is exact: this title has two spaces before "Clientes", the suppliers' title
    // only one.
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Balancete de  Clientes");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Tipo de Impressão Pretendida");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "&Ecran");
    ASSERT_EQ(g.terminados, 1);
    ASSERT_EQ(g.paginas, 2);

    EXPECT_EQ(lido(g, 1, 25, 57), "Balancete de Movimentos de Clientes");
    EXPECT_EQ(textoEm(g, 1, 25, 57)->op.letra.nome, "arial");
    EXPECT_EQ(lido(g, 1, 30, 77), "De 01-06-2009  a  30-06-2009");
    EXPECT_EQ(lido(g, 2, 60, 160), "Página: 2");
    EXPECT_EQ(lido(g, 1, 67, 0), "Codigo e Nome do Cliente");
    EXPECT_EQ(lido(g, 1, 80, 0), "00000001");
    EXPECT_EQ(lido(g, 1, 80, 10), "CLIENTE 00000001");
    EXPECT_EQ(textoEm(g, 1, 80, 10)->op.letra.nome, "Arial");
    EXPECT_EQ(textoEm(g, 1, 80, 65)->op.letra.tamanho, 6);
    EXPECT_EQ(cinco(g, 1, 256), (QStringList{"2,50", "0,00", "2,50", "0,00", "2,50"}));
    EXPECT_EQ(lido(g, 1, 256, 0), "00000045");
    EXPECT_EQ(lido(g, 1, 260, 30), "a Transportar ..");
    // 45 x 2,50 = 112,50, carried under the last line and repeated at the top of the next page.
    EXPECT_EQ(cinco(g, 1, 260), (QStringList{"112,50", "0,00", "112,50", "0,00", "112,50"}));
    EXPECT_EQ(lido(g, 2, 76, 30), "Transporte...");
    EXPECT_EQ(cinco(g, 2, 76), (QStringList{"112,50", "0,00", "112,50", "0,00", "112,50"}));
    EXPECT_EQ(lido(g, 2, 80, 0), "00000046");
    EXPECT_EQ(lido(g, 2, 84, 0), "00000047");
    EXPECT_EQ(lido(g, 2, 88, 0), "<nada>");
    EXPECT_EQ(lido(g, 2, 260, 30), "TOTAIS ..");
    // 47 x 2,50 = 117,50: the totals add the two lines of this page to the amount carried over,
    // and stand at the foot of the page, not right below the last line.
    EXPECT_EQ(cinco(g, 2, 260), (QStringList{"117,50", "0,00", "117,50", "0,00", "117,50"}));
}

// The customers differ in when and how they moved, which decides whether they get a line, one of
// zeros or none. One recorder serves all the prints, so its counts add up while page 1 is read
// from the latest document.
TEST_F(WBalancetesTest, LinesOfThePartnersWithMovementsAndTheSelection)
{
    db().exec("insert into clientes (codigo, nome, situacao) values ('00000001', 'DEPOIS', 'A'), "
              "('00000002', 'SO VB', 'A'), ('00000003', 'SEM NADA', 'A'), ('00000004', 'ADIANTADO', 'B')");
    db().exec("insert into fornecedor (codigo, nome) values ('00000002', 'SO VB')");
    db().exec("insert into situacao (codigo, descricao) values ('A', 'ACTIVO')");
    movimento("movcli", "00000001", "2009-07-01", "FT", "D+", 5);
    movimento("movcli", "00000002", "2009-06-05", "VB", "D+", 7);
    // The same "VB" document for the supplier of that code, who must get a line where the customer
    // gets none.
    movimento("movfor", "00000002", "2009-06-05", "VB", "D+", 7);
    movimento("movcli", "00000004", "2009-06-05", "FT", "D+", 3);
    movimento("movcli", "00000004", "2009-05-05", "RB", "C+", 1);
    abre("d0103");
    GravadorImpressao g;
    imprimeEnter();
    ASSERT_EQ(g.terminados, 1);
    // after the end: a line of zeros; "VB" only or nothing: no line
    EXPECT_EQ(lido(g, 1, 80, 0), "00000001");
    EXPECT_EQ(cinco(g, 1, 80), (QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"}));
    EXPECT_EQ(lido(g, 1, 84, 0), "00000004");
    // The May receipt counts only in the accumulated credit, not in that of June.
    EXPECT_EQ(cinco(g, 1, 84), (QStringList{"3,00", "0,00", "3,00", "1,00", "2,00"}));
    EXPECT_EQ(lido(g, 1, 88, 0), "<nada>");
    // the customers' totals in the size the last line left
    ASSERT_TRUE(textoEm(g, 1, 250, 30));
    EXPECT_EQ(textoEm(g, 1, 250, 30)->op.letra.tamanho, 6);

    // by name, situation "A" typed in its box, July
    marca(w->Ord_Nom);
    EXPECT_FALSE(w->Ord_Cod->isChecked());
    // Clearing the box moves the focus to the situation field, so the text typed next goes there.
    marca(w->Todos_Sit);
    EXPECT_EQ(foco(), w->Situacao);
    escreve("A");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->DSituacao->text(), "ACTIVO");
    EXPECT_EQ(foco()->parentWidget(), w->DataIni);
    w->DataIni->setConteudo("01-07-2009");
    w->DataFim->setConteudo("31-07-2009");
    imprimeEnter();
    ASSERT_EQ(g.terminados, 2);
    // In July customer 1's invoice falls inside the period, and customer 4 is left out by its
    // situation "B".
    EXPECT_EQ(cinco(g, 1, 80), (QStringList{"5,00", "0,00", "5,00", "0,00", "5,00"}));
    EXPECT_EQ(lido(g, 1, 84, 0), "<nada>");

    // a customer code that is not there
    marca(w->Todos);
    digita(w->CodigoIni, "99");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Cliente Inexistente !"});
    EXPECT_EQ(w->CodigoIni->text(), "");
    // nobody selected: the notice and no document
    prog->rec.clear();
    // The refused code left the range empty, so it selects nobody and the document count stays at
    // 2.
    imprimeEnter();
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem Registos nestas Condições !"});
    EXPECT_EQ(g.documentos, 2);

    // the supplier's "VB" counts; no line before the totals: still size 6
    abre("d0203");
    EXPECT_EQ(w->windowTitle(), "Balancete de Fornecedores");
    EXPECT_EQ(w->Fechar->text(), "&Cancelar");
    imprimeEnter();
    EXPECT_EQ(Alert::pedidos().last().Titulo, "Balancete de Fornecedores");
    ASSERT_EQ(g.terminados, 3);
    EXPECT_EQ(lido(g, 1, 25, 57), "Balancete de Movimentos de Fornecedores");
    EXPECT_EQ(cinco(g, 1, 80), (QStringList{"7,00", "0,00", "7,00", "0,00", "7,00"}));
}

// A partner without movements is still a selected one, so an empty balance is printed with zero
// totals instead of the notice that there are no records.
TEST_F(WBalancetesTest, EmptySelectionTotalsAndAFailedRead)
{
    db().exec("insert into clientes (codigo, nome) values ('00000003', 'SEM NADA')");
    db().exec("insert into fornecedor (codigo, nome) values ('00000003', 'SEM NADA')");
    // With no line printed before them, the customers' totals come out in size 10 and the
    // suppliers' in size 6.
    for (const auto& [item, tamanho] : {std::pair{"d0103", 10}, {"d0203", 6}}) {
        abre(item);
        GravadorImpressao g;
        imprimeEnter();
        ASSERT_EQ(g.terminados, 1) << item;
        EXPECT_EQ(g.paginas, 1) << item;
        EXPECT_EQ(lido(g, 1, 80, 0), "<nada>") << item;
        // A4: at LimitePagina - 10
        EXPECT_EQ(cinco(g, 1, 250), (QStringList{"0,00", "0,00", "0,00", "0,00", "0,00"})) << item;
        ASSERT_TRUE(textoEm(g, 1, 250, 30)) << item;
        EXPECT_EQ(textoEm(g, 1, 250, 30)->op.letra.tamanho, tamanho) << item;
    }
    abre("d0103");
    // the movements cannot be read
    db().setFailureHook([](const QString& sql) { return sql.contains("\"movcli\" m"); });
    GravadorImpressao g;
    imprimeEnter();
    db().setFailureHook({});
    EXPECT_EQ(g.terminados, 0);
    ASSERT_FALSE(prog->rec.msgs.isEmpty());
    EXPECT_EQ(prog->rec.msgs.last().icone, Icone::Erro);
}

}
