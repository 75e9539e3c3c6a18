// The movement journals the way a clerk uses them: the whole program logged
// in, the window opened from its menu item, offscreen, with keys and typed
// codes, checking what was printed.
#include "common/Alert.h"
#include "platform/LinhasGuardadas.h"
#include "common/EDatas.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/WEcran.h"
#include "reports/partners/ImprimeDiario.h"
#include "reports/partners/RelatoriosParceiros.h"
#include "reports/partners/WDiarios.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "reports/partners/JanelaRelatorioTeste.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Escriturario;
using namespace RelParceiros;
using RelatorioTeste::lido;
using RelatorioTeste::textoEm;

namespace {

// The y of each document line of a page (a date at x 0 from y 50 down).
QList<int> linhasDiario(const GravadorImpressao& g, int pagina)
{
    // Lines are counted by the partner code at x 25. The dashed rule at x 0 and the totals at
    // other x values are left out, and the heading "Cliente", also at x 25, stands at y 40, above
    // the limit.
    QList<int> out;
    for (const GravadorImpressao::Item& i : g.daPagina(pagina))
        if (i.op.tipo == OperacaoImp::Texto && i.op.y >= 50 && i.op.x == 25)
            out << int(i.op.y);
    return out;
}

// The table name also picks the partner column: movcli has cliente, any other name gets
// fornecedor. valor is 1 and descontov 0 in each row, so a test chooses only the iva and the
// document total.
void documento(const QString& tabela, const QString& parceiro, const QString& data, const QString& tipo,
               const QString& numero, double iva = 0, double total = 1)
{
    const QString campo = tabela == "movcli" ? "cliente" : "fornecedor";
    db().exec(QStringLiteral("insert into %1 (%2, data, tipo, numero, valor, descontov, totaliva, totaldoc) "
                             "values (?, ?, ?, ?, 1, 0, ?, ?)")
                  .arg(tabela, campo),
              {parceiro, data, tipo, numero, iva, total});
}

class WDiariosTest : public RelatorioTeste::JanelaRelatorioTest<WDiarios> {
protected:
    void SetUp() override
    {
        JanelaRelatorioTest::SetUp();
        // FT and VB carry module CL and FF carries FO. The type test enters FF in the customer
        // journal to see that the module does not narrow the search.
        db().exec("insert into tipo_mov (codigo, descricao, modulo) values ('FT', 'FACTURA', 'CL'), "
                  "('VB', 'VENDA BALCAO', 'CL'), ('FF', 'FACTURA FORN', 'FO')");
        db().exec("insert into clientes (codigo, nome) values ('00000002', 'FOTO DOIS')");
    }
    // The journal's window over June 2009.
    void abre(const QString& item)
    {
        // The base class opens the window first, since the date fields are reached through w. The
        // documents these tests insert lie between 2 and 5 June, so the range never leaves one
        // out.
        JanelaRelatorioTest::abre(item);
        w->DataIni->setConteudo("01-06-2009");
        w->DataFim->setConteudo("30-06-2009");
    }
};

TEST_F(WDiariosTest, OpensOnAllCustomersAndWalksTheTypesAndDates)
{
    abre("d0102");
    EXPECT_EQ(w->objectName(), "WDiaCli");
    EXPECT_EQ(w->windowTitle(), "Diario de Movimentos de Clientes");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_EQ(foco(), w->Todos);
    EXPECT_TRUE(w->Todos->isChecked());
    EXPECT_TRUE(w->TTipo->isChecked());
    EXPECT_TRUE(w->PCodigo->isEnabled());
    EXPECT_EQ(w->PCodigo->objectName(), "PCliente");

    // the code box is outside the walk; Enter checks it and goes to the first type
    digita(w->PCodigo, "2");
    // Return pads "2" to eight digits, looks the customer up, writes the name beside it and moves
    // to the first type box.
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->PCodigo->text(), "00000002");
    EXPECT_EQ(w->DCodigo->text(), "FOTO DOIS");
    EXPECT_EQ(foco(), w->Tipo[0]);
    // The first box already has the focus, so the walk starts at 1 and needs CaixasTipo - 1 keys
    // to reach the last box.
    for (int i = 1; i < CaixasTipo; ++i) {
        tecla(Qt::Key_Return);
        EXPECT_EQ(foco(), w->Tipo[i]);
    }
    tecla(Qt::Key_Return);
    // The focus is on a widget inside the date field, so its parent is what is compared.
    EXPECT_EQ(foco()->parentWidget(), w->DataIni);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco()->parentWidget(), w->DataFim);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Imprimir);
    // Escape walks the same order backwards, from the button to the end date.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco()->parentWidget(), w->DataFim);

    // an unknown customer empties the code and the name
    digita(w->PCodigo, "99");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Cliente Inexistente !"});
    EXPECT_EQ(w->PCodigo->text(), "");
    EXPECT_EQ(w->DCodigo->text(), "");
}

TEST_F(WDiariosTest, TypeBoxesAreCapitalisedSoughtAndEmptiedWhenUnknown)
{
    abre("d0102");
    digita(w->Tipo[0], "vb");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->Tipo[0]->text(), "VB");
    EXPECT_EQ(w->TipoD[0]->text(), "VENDA BALCAO");
    // a supplier type is accepted in the customer journal
    escreve("ff");
    // The Return in the first box moved the focus to the second, so the text is written there
    // without naming the box. FF has module FO and is still found.
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->TipoD[1]->text(), "FACTURA FORN");
    // a quote changes nothing: unknown, the box emptied, the focus goes on
    escreve("0'1");
    // The ordinary "unknown" notice shows that the quote is searched for as part of the code and
    // does not break the query. Unlike a VB box at printing time, an unknown type does not hold
    // the focus.
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Tipo de Movimento Inexistente!"});
    EXPECT_EQ(w->Tipo[2]->text(), "");
    EXPECT_EQ(foco(), w->Tipo[3]);
    // a blank box empties its description
    w->TipoD[1]->setText("ANTES");
    // The description is first set to a known text, so finding it empty afterwards proves that
    // leaving the blank box cleared it.
    digita(w->Tipo[1], "");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->TipoD[1]->text(), "");
}

TEST_F(WDiariosTest, AVBBoxRefusesTheRunBeforeTheQuestion)
{
    documento("movcli", "00000002", "2009-06-02", "FT", "1");
    abre("d0102");
    // The code is set directly, so no lookup runs before printing. It stands in the fifth box to
    // show that the check reaches beyond the first one, and that it applies even while TTipo is
    // still ticked.
    w->Tipo[4]->setText("VB");
    w->TipoD[4]->setText("VENDA BALCAO");
    GravadorImpressao g;
    imprime();
    // No question was asked: the refusal comes before the kind of printing is chosen. The box at
    // fault and its description are emptied and the focus goes to it.
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto,
              "Impossivel Listar !\nTipo de Movimento sem suporte documental. Consulte o Diário de Caixa !");
    EXPECT_EQ(prog->rec.msgs[0].titulo, "ERRO");
    EXPECT_EQ(prog->rec.msgs[0].icone, Icone::Erro);
    EXPECT_EQ(w->Tipo[4]->text(), "");
    EXPECT_EQ(w->TipoD[4]->text(), "");
    EXPECT_EQ(foco(), w->Tipo[4]);
    EXPECT_EQ(g.documentos, 0);
}

TEST_F(WDiariosTest, CustomerLinesRoundEachAmountSupplierLinesSumAsStored)
{
    // Both ledgers get the same two documents, so a difference in the totals can come only from
    // the way each journal adds up.
    for (const char* t : {"movcli", "movfor"}) {
        documento(t, "00000002", "2009-06-02", "FT", "1", 0.005);
        documento(t, "00000002", "2009-06-03", "FT", "2", 0.005);
    }
    // Customers round each 0.005 to 0.01 and then add, giving 0,02. Suppliers add 0.005 + 0.005
    // and get 0,01. The single lines print 0,01 in both journals, so only the total tells them
    // apart.
    for (const auto& [item, iva, total] : {std::tuple{"d0102", "0,02", "2,00"}, {"d0204", "0,01", "2,00"}}) {
        abre(item);
        GravadorImpressao g;
        imprime();
        ASSERT_EQ(g.documentos, 1) << item;
        EXPECT_EQ(lido(g, 1, 50, 140), "0,01") << item;
        EXPECT_EQ(lido(g, 1, 54, 140), "0,01") << item;
        // Lines are 4 apart from y 50: two documents at 50 and 54, the rule at 58 and the totals 5
        // below it at 63.
        EXPECT_EQ(lido(g, 1, 58, 0), QString(180, '-')) << item;
        EXPECT_EQ(lido(g, 1, 63, 20), "TOTAIS.......") << item;
        EXPECT_EQ(lido(g, 1, 63, 140), iva) << item;
        EXPECT_EQ(lido(g, 1, 63, 80), total) << item;
        EXPECT_EQ(lido(g, 1, 50, 0), "02-06-2009") << item;
        EXPECT_EQ(lido(g, 1, 50, 25), "00000002") << item;
        EXPECT_EQ(lido(g, 1, 50, 45), "FT") << item;
        EXPECT_EQ(lido(g, 1, 50, 55), "1") << item;
        // The window is closed before the next turn opens the other journal.
        fecha();
    }
}

TEST_F(WDiariosTest, PagesOf54LinesOnContinuousPaperUnderTheHeader)
{
    // 109 documents fill two pages of 54 and leave one for the third: 54 + 54 + 1.
    for (int i = 1; i <= 109; ++i)
        documento("movcli", "00000002", "2009-06-05", "FT", QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')));
    // A value other than the one the run chooses, so the check for 1 further down shows that the
    // run changed the session and did not put it back.
    sessao().TipoPapel = 4;
    abre("d0102");
    GravadorImpressao g;
    imprime();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Imprimir");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Tipo de Impressão Pretendida ?");
    ASSERT_EQ(g.paginas, 3);
    EXPECT_EQ(g.terminados, 1);
    EXPECT_EQ(linhasDiario(g, 1).size(), 54);
    // The 54th line stands at 50 + 53 * 4 = 262.
    EXPECT_EQ(linhasDiario(g, 1).last(), 262);
    EXPECT_EQ(linhasDiario(g, 2).size(), 54);
    EXPECT_EQ(linhasDiario(g, 3), QList<int>{50});
    EXPECT_EQ(lido(g, 3, 54, 0), QString(180, '-'));
    EXPECT_EQ(lido(g, 3, 59, 20), "TOTAIS.......");
    // The totals run over all three pages: 109 documents of 1 each, not the single line of the
    // last page.
    EXPECT_EQ(lido(g, 3, 59, 170), "109,00");
    // the paper kind the run took stays
    EXPECT_EQ(sessao().TipoPapel, 1);

    // the header in size 10, the body in 8
    EXPECT_EQ(lido(g, 3, 10, 43), "--------->  Diário de Movimentos de Clientes  <--------");
    EXPECT_EQ(textoEm(g, 3, 10, 43)->op.letra.tamanho, 10);
    EXPECT_EQ(lido(g, 3, 30, 170), "3");
    EXPECT_EQ(textoEm(g, 3, 50, 0)->op.letra.tamanho, 8);
    // The column headings are read on page 2 to show that the header is repeated after a page
    // break.
    for (const auto& [x, texto] : {std::pair{0, "Data"}, {25, "Cliente"}, {45, "Tipo"}, {55, "Número"},
                                   {100, "Valor"}, {130, "Desc"}, {164, "Iva"}, {186, "Total"}})
        EXPECT_EQ(lido(g, 2, 40, x), texto);
}

TEST_F(WDiariosTest, VBDocumentsArePassedOverByCustomersListedBySuppliers)
{
    // The second type is written in small letters with a trailing space and is still passed over,
    // so customer documents are compared without regard to case or outer blanks.
    documento("movcli", "00000002", "2009-06-02", "VB", "1", 1, 5);
    documento("movcli", "00000002", "2009-06-03", "vb ", "2", 1, 5);
    documento("movfor", "00000002", "2009-06-02", "VB", "1", 1, 5);
    abre("d0102");
    GravadorImpressao g;
    imprime();
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(g.paginas, 1);
    EXPECT_TRUE(linhasDiario(g, 1).isEmpty());
    // The VB documents are found by the selection and dropped only while printing. The run
    // therefore gives no "nothing found" notice but a page with the rule at y 50 and totals of
    // zero.
    EXPECT_EQ(lido(g, 1, 50, 0), QString(180, '-'));
    EXPECT_EQ(lido(g, 1, 55, 170), "0,00");
    abre("d0204");
    EXPECT_EQ(w->windowTitle(), "Diário de Movimentos de Fornecedores");
    EXPECT_EQ(w->PCodigo->objectName(), "PFornecedor");
    // The box that stops a customer run is accepted here: the VB refusal holds for customers only.
    w->Tipo[0]->setText("VB");
    imprime();
    // The same recorder counts on, hence two documents, while the page texts read below are those
    // of the latest one.
    ASSERT_EQ(g.documentos, 2);
    EXPECT_EQ(lido(g, 1, 50, 45), "VB");
    EXPECT_EQ(lido(g, 1, 59, 170), "5,00");
    EXPECT_EQ(lido(g, 1, 10, 38), "--------->  Diário de Movimentos de Fornecedores  <--------");
    EXPECT_EQ(lido(g, 1, 40, 25), "Fornec.");
}

TEST_F(WDiariosTest, NothingFoundLeavesThePaperKindAndTypesAreNeeded)
{
    documento("movcli", "00000002", "2009-06-02", "FT", "1");
    // The paper kind must still be 4 after the notice. Only a run that goes on to print changes
    // it, as the test of the 54 lines shows.
    sessao().TipoPapel = 4;
    abre("d0102");
    marca(w->Todos);  // cleared with an empty code
    GravadorImpressao g;
    imprime();
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem movimentos neste intervalo de Datas "});
    EXPECT_EQ(sessao().TipoPapel, 4);
    EXPECT_EQ(g.documentos, 0);

    prog->rec.clear();
    marca(w->Todos);
    // With TTipo cleared and the boxes blank no type is chosen, and the run is refused.
    marca(w->TTipo);
    imprime();
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Tem que Seleccionar um tipo de Movimento!");
    EXPECT_EQ(prog->rec.msgs[0].icone, Icone::Erro);
    EXPECT_EQ(g.documentos, 0);

    // a cancelled question: nothing at all
    prog->rec.clear();
    marca(w->TTipo);
    // Answer 3 cancels the question. TTipo is ticked again beforehand, otherwise the run would
    // stop at the missing type and never ask.
    imprime(3);
    EXPECT_TRUE(prog->rec.textos().isEmpty());
    EXPECT_EQ(g.documentos, 0);
}

// A failure while the rows are read: the notice, and no document.
class FalhaDiarioTest : public RelatorioTeste::RelatorioDirectoTest {
protected:
    // The customer journal of June 2009 to the screen, over 700 documents.
    void imprimeJunho()
    {
        // The answer is queued first because imprimeDiario asks for the kind of printing while it
        // runs. The selection fields not set here keep their defaults.
        Alert::respostasDeTeste({1});
        SelecaoDiario s;
        s.dataIni = "01-06-2009";
        s.dataFim = "30-06-2009";
        imprimeDiario(Parceiro::Cliente, s);
    }
    void SetUp() override
    {
        // 700 rows leave some on both sides of row 501, where the next test fails the reading.
        for (int i = 1; i <= 700; ++i)
            documento("movcli", "00000002", "2009-06-05", "FT", QString::number(i));
    }
};

TEST_F(FalhaDiarioTest, AFailureHalfWayDropsTheDocument)
{
    qint64 leituras = 0;
    // The hook is called with the number of the row and makes the reading fail when it returns
    // true. The last number it saw is kept, so 501 at the end means no row was read after the
    // failure.
    LinhasGuardadas::defineFalha([&leituras](qint64 linha) {
        leituras = linha;
        return linha == 501;
    });
    GravadorImpressao g;
    imprimeJunho();
    // The hook is removed before the checks, as it holds a reference to a local variable and would
    // otherwise stay in force for later tests.
    LinhasGuardadas::defineFalha({});
    EXPECT_EQ(leituras, 501);
    // The document was begun but never finished; terminados counts only those carried to their
    // end.
    EXPECT_EQ(g.documentos, 1);
    EXPECT_EQ(g.terminados, 0);
    ASSERT_FALSE(rec.msgs.isEmpty());
    EXPECT_EQ(rec.msgs.last().icone, Icone::Erro);
}

TEST_F(FalhaDiarioTest, ADamagedTableGivesTheNoticeAndNoDocument)
{
    LUMORA_SO_SQLITE();
    // The table is damaged after SetUp has filled it and before the run, so the error arises in
    // the journal's own reading.
    tmp.danificaTabela("movcli");
    GravadorImpressao g;
    imprimeJunho();
    EXPECT_EQ(g.terminados, 0);
    ASSERT_FALSE(rec.msgs.isEmpty());
    EXPECT_EQ(rec.msgs.last().icone, Icone::Erro);
}

}
