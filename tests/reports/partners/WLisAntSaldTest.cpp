// The open documents by age the way a clerk asks for them, from their menu
// item, and the listing's pages, checking what was printed.
#include "common/EDatas.h"
#include "platform/Relogio.h"
#include "reports/partners/ImprimeAntiguidade.h"
#include "reports/partners/JanelaRelatorioTeste.h"
#include "reports/partners/WLisAntSald.h"
#include "support/FalhaPasso.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace Escriturario;
using namespace RelParceiros;
using RelatorioTeste::lido;
using RelatorioTeste::textoEm;

namespace {

// The due date is a QVariant so that a test can pass a null one. afecta is given by the caller
// because its sense depends on the ledger: an invoice is D+ for a customer and C+ for a supplier.
void doc(const QString& tabela, const QString& parceiro, const QString& data, const QVariant& venc,
         const QString& tipo, const QString& numero, const QString& afecta, double total)
{
    const QString campo = tabela == "movcli" ? "cliente" : "fornecedor";
    db().exec(QStringLiteral("insert into %1 (%2, data, datavenc, tipo, numero, afecta, totaldoc) "
                             "values (?, ?, ?, ?, ?, ?, ?)")
                  .arg(tabela, campo),
              {parceiro, data, venc, tipo, numero, afecta, total});
}

// The customers of the example at 31-03-2025.
void clientesExemplo()
{
    // Customer 00000005 owes, 00000006 has paid in full, and 00000077 has a document below but no
    // row here, so it must not appear in the listing.
    db().exec("insert into clientes (codigo, nome) values ('00000005', 'LUIS'), ('00000006', 'PAGOU')");
    doc("movcli", "00000005", "2025-01-15", "2025-02-14", "FT", "0000000021", "D+", 80.40);
    doc("movcli", "00000005", "2025-02-10", "2025-03-12", "FT", "0000000022", "D+", 60.00);
    // Due on 20 May, after the reference date, so this invoice is not listed.
    doc("movcli", "00000005", "2025-03-20", "2025-05-20", "FT", "0000000023", "D+", 45.00);
    // The receipt is dated after the reference date and still counts. It goes to the oldest
    // invoice: 80.40 - 70.00 leaves 10.40, and with the 60.00 of the second invoice the customer
    // owes 70.40.
    doc("movcli", "00000005", "2025-05-02", "2025-05-02", "RE", "0000000001", "C+", 70.00);
    doc("movcli", "00000006", "2025-01-10", "2025-01-10", "FT", "0000000031", "D+", 25.00);
    doc("movcli", "00000006", "2025-01-20", "2025-01-20", "RE", "0000000002", "C+", 25.00);
    doc("movcli", "00000077", "2025-01-10", "2025-01-10", "FT", "0000000041", "D+", 15.00);
}

// The texts of a page below the header (y 45 on), "y:x:text" in print order.
QStringList corpo(const GravadorImpressao& g, int pagina)
{
    // Each text is trimmed but kept even when empty, so an empty column shows as "53:90:" and can
    // be checked. Positions are cut to whole numbers.
    QStringList out;
    for (const GravadorImpressao::Item& i : g.daPagina(pagina))
        if (i.op.tipo == OperacaoImp::Texto && i.op.y >= 45)
            out << QStringLiteral("%1:%2:%3").arg(int(i.op.y)).arg(int(i.op.x)).arg(i.op.texto.trimmed());
    return out;
}

class WLisAntSaldTest : public RelatorioTeste::JanelaRelatorioTest<WLisAntSald> {
protected:
    void SetUp() override
    {
        // The clock is fixed before the window is opened, because the reference date is filled
        // from it. The days overdue then come out the same on whatever day the tests run.
        Relogio::define(QDateTime(QDate(2025, 3, 31), QTime(10, 0)));
        JanelaRelatorioTest::SetUp();
        db().exec("insert into fornecedor (codigo, nome) values ('00000009', 'NOVE')");
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the fixed time holds until the base class has finished, and
        // only then is the clock released.
        JanelaRelatorioTest::TearDown();
        Relogio::define({});
    }
    // Imprimir reached by the Enter walk from the date and pressed by Enter.
    void imprimeEnter(int resposta = 1)
    {
        // The answer must be waiting before the button is pressed. Typing the date's own content
        // back puts the focus in the field without changing the date, and Return then leads to the
        // button.
        Alert::respostasDeTeste({resposta});
        digita(w->DataRef, w->DataRef->Conteudo());
        tecla(Qt::Key_Return);
        // A failed ASSERT here leaves only this helper, not the test that called it, so callers
        // check the recorder themselves.
        ASSERT_EQ(foco(), w->Imprimir);
        tecla(Qt::Key_Return);
        // the button is pressed as a click with its delay
        ASSERT_TRUE(botoesSoltos(QPointer<QWidget>(w)));
    }
};

TEST_F(WLisAntSaldTest, OptionsSwitchTheSelectionFramesAndTheCodesAreChecked)
{
    abre("d0104");
    EXPECT_EQ(w->windowTitle(), "Listagem de Atribuições Automáticas por Antiguidade de Saldos");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_TRUE(w->optClientes->isChecked());
    EXPECT_EQ(w->DataRef->Conteudo(), "31-03-2025");
    EXPECT_TRUE(w->TCliente->isChecked());
    EXPECT_TRUE(w->TFornecedor->isChecked());
    for (QWidget* c : std::initializer_list<QWidget*>{w->TCliente, w->PCliente, w->P2})
        EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    for (QWidget* c : std::initializer_list<QWidget*>{w->TFornecedor, w->PFornecedor, w->P3})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();

    escolhe(w->optFornecedores);
    EXPECT_FALSE(w->PCliente->isEnabled());
    EXPECT_FALSE(w->P2->isEnabled());
    EXPECT_TRUE(w->PFornecedor->isEnabled());
    EXPECT_TRUE(w->P3->isEnabled());
    // Only the controls inside are switched; both frames stay enabled.
    EXPECT_TRUE(w->fraCli->isEnabled());
    EXPECT_TRUE(w->fraFor->isEnabled());

    // a supplier not on file: the notice, the field emptied, the focus kept
    digita(w->PFornecedor, "77");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Fornecedor  Inexistente !"});
    EXPECT_EQ(w->PFornecedor->text(), "");
    EXPECT_EQ(foco(), w->PFornecedor);
    prog->rec.clear();
    digita(w->PFornecedor, "9");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->PFornecedor->text(), "00000009");
    EXPECT_EQ(w->DFornecedor->text(), "NOVE");
    EXPECT_TRUE(temFoco(w->DataRef));
    // Escape goes back from the date to the supplier and selects its code, ready to be typed over.
    tecla(Qt::Key_Escape);
    EXPECT_EQ(foco(), w->PFornecedor);
    EXPECT_EQ(w->PFornecedor->selectedText(), "00000009");

    // back to customers: one not on file is only told, its padded code kept
    escolhe(w->optClientes);
    EXPECT_FALSE(w->PFornecedor->isEnabled());
    digita(w->PCliente, "123456789");
    EXPECT_EQ(w->PCliente->text(), "123456789");  // no length limit
    digita(w->PCliente, "77");
    // Customers are treated more loosely than suppliers: the notice comes, but the code stays,
    // padded to eight digits, and the focus goes on to the date.
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Cliente Inexistente !"});
    EXPECT_EQ(w->PCliente->text(), "00000077");
    EXPECT_TRUE(temFoco(w->DataRef));

    QPointer<QWidget> janela = w;
    // Alt+C closes the window. The guarded pointer becomes null when the widget is destroyed,
    // which may take a few turns of the event loop, hence the wait.
    tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_EVENTUALLY(!janela);
    // The window is gone, so the fixture must not keep using its old pointer.
    sub = nullptr;
}

TEST_F(WLisAntSaldTest, CustomersAtTheEndOfMarch)
{
    clientesExemplo();
    abre("d0104");
    // a code typed under a ticked "Todos" is ignored
    digita(w->PCliente, "6");
    tecla(Qt::Key_Return);
    GravadorImpressao g;
    imprimeEnter();
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos().first().Messa, "Tipo de Impressão Pretendida ?");
    EXPECT_EQ(g.paginas, 1);
    // Days are counted from the due date to 31 March: 14 February gives 45 and 12 March gives 19.
    // Column 130 holds the document's total and 160 what is left of it, 80,40 against 10,40. The
    // customer's total stands 8 below the last line.
    EXPECT_EQ(corpo(g, 1), (QStringList{"45:10:00000005 - LUIS",
                                        "49:10:FT", "49:18:0000000021", "49:50:15-01-2025", "49:90:14-02-2025",
                                        "49:120:45", "49:130:80,40", "49:160:10,40",
                                        "53:10:FT", "53:18:0000000022", "53:50:10-02-2025", "53:90:12-03-2025",
                                        "53:120:19", "53:130:60,00", "53:160:60,00",
                                        "61:100:Total a pagar..", "61:160:70,40"}));
    // The customer's name and the total are bold, the document lines are not.
    EXPECT_TRUE(textoEm(g, 1, 45, 10)->op.letra.negrito);
    EXPECT_FALSE(textoEm(g, 1, 49, 10)->op.letra.negrito);
    EXPECT_EQ(textoEm(g, 1, 49, 10)->op.letra.nome, "courier new");
    EXPECT_TRUE(textoEm(g, 1, 61, 100)->op.letra.negrito);
    EXPECT_TRUE(textoEm(g, 1, 61, 160)->op.letra.negrito);
    // the header
    EXPECT_EQ(lido(g, 1, 5, 10), "K O R A   7");
    EXPECT_EQ(textoEm(g, 1, 5, 10)->op.letra.tamanho, 14);
    EXPECT_EQ(textoEm(g, 1, 5, 10)->op.letra.nome, "Arial");
    // The printed title is not the window's title, which speaks of automatic attributions.
    EXPECT_EQ(lido(g, 1, 15, 10), "Listagem de Antiguidade de Saldos");
    EXPECT_EQ(lido(g, 1, 26, 10), "Data de Referência :31-03-2025");
    EXPECT_EQ(lido(g, 1, 26, 174), "Página: 1");
    for (const auto& [x, t] : {std::pair{10, "Documento"}, {50, "Data"}, {90, "Vencimento"}, {120, "Dias"},
                               {145, "Total Doc"}, {173, "Por Pagar"}})
        EXPECT_EQ(lido(g, 1, 35, x), QString::fromUtf8(t));

    // one customer when the box is unticked; the other ledger's code kinds stay apart
    marca(w->TCliente);
    digita(w->PCliente, "6");
    tecla(Qt::Key_Return);
    GravadorImpressao g2;
    imprimeEnter();
    ASSERT_EQ(g2.terminados, 1);
    EXPECT_TRUE(corpo(g2, 1).isEmpty());
}

class AntiguidadeListagemTest : public RelatorioTeste::RelatorioDirectoTest {
protected:
    void SetUp() override
    {
        // Paper kind 3 is the long page; the page test changes to 4 for the short one.
        sessao().TipoPapel = 3;
        db().exec("insert into fornecedor (codigo, nome) values ('00000001', 'UM'), ('00000002', 'DOIS')");
    }
    void lista(Parceiro p, bool todos = true, const QString& codigo = {})
    {
        Alert::respostasDeTeste({1});
        // The reference date is passed in directly, so these tests do not depend on the clock.
        ListaAntSald(p, SelecaoAntiguidade{todos, codigo, "31-03-2025"});
    }
};

TEST_F(AntiguidadeListagemTest, SupplierInvoicesSettledByTheToleranceAndDueToday)
{
    // The payment of 100 goes to this oldest invoice and leaves 0.25, which counts as settled: the
    // line is not printed and the 0.25 is not in the total.
    doc("movfor", "00000001", "2025-01-02", "2025-01-31", "FT", "1", "C+", 100.25);
    // Due on the reference date itself: listed, with 0 days.
    doc("movfor", "00000001", "2025-02-02", "2025-03-31", "FT", "2", "C+", 30);
    // Without a due date the invoice counts as payable, and its due date and days are printed
    // empty. Its 0.45 was touched by no payment, so it is not dropped as a small remainder.
    doc("movfor", "00000001", "2025-02-03", QVariant(), "FT", "3", "C+", 0.45);
    doc("movfor", "00000001", "2025-02-04", "2025-04-30", "FT", "4", "C+", 5);   // not yet due
    doc("movfor", "00000001", "2025-03-01", "2025-03-01", "PG", "1", "D+", 100);
    doc("movfor", "00000002", "2025-01-02", "2025-01-02", "FT", "1", "C+", 0.45);  // no payment: listed
    GravadorImpressao g;
    lista(Parceiro::Fornecedor);
    ASSERT_EQ(g.terminados, 1);
    // The first supplier owes 30 + 0.45 = 30,45. The next name stands 6 below that total, on the
    // same page. From 2 January to 31 March are 29 + 28 + 31 = 88 days.
    EXPECT_EQ(corpo(g, 1), (QStringList{"45:10:00000001 - UM",
                                        "49:10:FT", "49:18:2", "49:50:02-02-2025", "49:90:31-03-2025",
                                        "49:120:0", "49:130:30,00", "49:160:30,00",
                                        "53:10:FT", "53:18:3", "53:50:03-02-2025", "53:90:", "53:120:",
                                        "53:130:0,45", "53:160:0,45",
                                        "61:100:Total a pagar..", "61:160:30,45",
                                        "67:10:00000002 - DOIS",
                                        "71:10:FT", "71:18:1", "71:50:02-01-2025", "71:90:02-01-2025",
                                        "71:120:88", "71:130:0,45", "71:160:0,45",
                                        "79:100:Total a pagar..", "79:160:0,45"}));
}

TEST_F(AntiguidadeListagemTest, PagesBreakBeforeADocumentWithoutASecondHeading)
{
    db().exec("insert into clientes (codigo, nome) values ('00000005', 'LUIS')");
    // The name takes y 45, so the first page holds documents from y 49 to 261: (261 - 49) / 4 + 1
    // = 54. The last two go to the second page.
    for (int i = 1; i <= 56; ++i)
        doc("movcli", "00000005", "2025-01-01", "2025-01-01", "FT", QStringLiteral("%1").arg(i, 10, 10, QLatin1Char('0')),
            "D+", 1);
    GravadorImpressao g;
    lista(Parceiro::Cliente);
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(g.paginas, 2);
    EXPECT_EQ(lido(g, 1, 261, 18), "0000000054");
    // The first document takes the place at y 45 where the name stood on page 1, as the name is
    // not repeated. The total still covers both pages, 56 documents of 1.
    EXPECT_EQ(lido(g, 2, 45, 18), "0000000055");
    EXPECT_EQ(lido(g, 2, 49, 18), "0000000056");
    EXPECT_EQ(lido(g, 2, 45, 10), "FT");
    EXPECT_EQ(lido(g, 2, 26, 174), "Página: 2");
    EXPECT_EQ(lido(g, 2, 57, 160), "56,00");

    // on a short paper the depth of the paper breaks the page
    sessao().TipoPapel = 4;  // 130 mm
    GravadorImpressao g2;
    lista(Parceiro::Cliente);
    ASSERT_EQ(g2.terminados, 1);
    EXPECT_EQ(g2.paginas, 3);
    EXPECT_EQ(lido(g2, 1, 129, 18), "0000000021");
    EXPECT_EQ(lido(g2, 2, 45, 18), "0000000022");
    EXPECT_EQ(lido(g2, 2, 129, 18), "0000000043");
}

TEST_F(AntiguidadeListagemTest, AFailedReadIsReportedOnceWithoutADocument)
{
    clientesExemplo();
    // The run is handed over as a function so that the helper can start it itself. It queues its
    // own answer each time, so it can be repeated.
    RelatorioTeste::cadaLeituraFalha([this] { lista(Parceiro::Cliente); });
}

}
