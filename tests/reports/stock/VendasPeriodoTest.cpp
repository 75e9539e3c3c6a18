// The sales journal by period and the VAT map read back from the recorder:
// their lines, totals, page breaks, empty cases and failures; and both
// windows opened from their menu items.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "common/SelOpta.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "reports/stock/ImprimeVendasPeriodo.h"
#include "reports/stock/WLisVendMes.h"
#include "reports/stock/WMapaIva.h"
#include "support/Escriturario.h"
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"
#include "reports/TextosGravados.h"
#include "JanelaStock.h"
#include "Listagens.h"
#include "app/ProgramaInteiro.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace Escriturario;
using namespace RelStock;

namespace {

// Fifteen digits with leading zeros: 9 becomes 000000000000009.
QString produtoPeriodo(int n) { return QStringLiteral("%1").arg(n, 15, 10, QLatin1Char('0')); }

// ------------------------------------------------------------ the journal

void artigo(int n, const QString& nome, QVariant servico)
{
    // The service flag is a QVariant because null is a case of its own, listed with the products.
    db().exec("insert into produto (Codigo, NOME, SERVICO, Contador) values (?, ?, ?, 0)", {produtoPeriodo(n), nome, servico});
}

// Date, product, quantity and price tell these sales apart; type and number are the same for all,
// as the journal groups by product. The line's name, "LINHA n", differs from the product's own, so
// the tests show which of the two is printed.
void venda(const QString& data, int p, double quant, double punit, QVariant descv = {},
           const QString& cliente = QStringLiteral("00000001"))
{
    db().exec("insert into movpro (data, tipo, numero, produto, nomep, cliente, quant, punit, descv) "
              "values (?, 'VD', '0000000001', ?, ?, ?, ?, ?, ?)",
              {data, produtoPeriodo(p), QStringLiteral("LINHA %1").arg(p), cliente, quant, punit, descv});
}

// October's sales: two products with lines, one whose quantity comes to
// nothing, a product without a flag, a service, and a line without customer.
void outubro()
{
    // Product 1 comes to 2 + 1 = 3 and 15,00 - 1,00 + 7,50 = 21,50, without November's 4 or the 5
    // sold to a blank customer. Product 2 comes to a quantity of 0 but a value of 3,00 - 4,00 =
    // -1,00. Product 4 adds 2,00, and the service 30,00 in its own listing.
    artigo(1, "ALBUM", 0);
    artigo(2, "PILHA", 0);
    artigo(4, "CARTAO", {});
    artigo(9, "REVELACAO", -1);
    venda("2025-10-03", 1, 2, 7.50, 1.00);
    venda("2025-10-20", 1, 1, 7.50);
    venda("2025-11-02", 1, 4, 7.50);
    venda("2025-10-08", 2, 1, 3.00);
    venda("2025-10-09", 2, -1, 4.00);
    venda("2025-10-12", 4, 1, 2.00);
    venda("2025-10-10", 9, 2, 15.00);
    venda("2025-10-05", 1, 5, 7.50, {}, "  ");
}

// Separators and paper type come from the session and shape the printed texts, so they are fixed
// here; the map's tests inherit them.
class VendasPeriodoTest : public DbTest {
protected:
    void SetUp() override
    {
        sessao().TipoPapel = 3;
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
        Alert::limpaTeste();
    }
    void TearDown() override { Alert::limpaTeste(); }
    // October by default. The first flag asks for services instead of products, the second for a
    // line per product instead of the total alone.
    static SelecaoVendasMes mes(bool servicos = false, bool discriminado = true)
    {
        SelecaoVendasMes s;
        s.dataIni = "2025-10-01";
        s.dataFim = "2025-10-31";
        s.servicos = servicos;
        s.discriminado = discriminado;
        return s;
    }
    // The answer is queued first, since the question comes up during the call.
    static void imprime(const SelecaoVendasMes& s)
    {
        Alert::respostasDeTeste({1});
        imprimeVendasMes(s, "01-10-2025", "31-10-2025");
    }
    static QStringList em(const GravadorImpressao& g, int p, int y) { return textosEm(g, p, y); }
};

// Product 2 has no line because its quantity is 0, yet its -1,00 is in the total: 21,50 + 2,00 -
// 1,00 = 22,50. The summary gives the same total without the lines.
TEST_F(VendasPeriodoTest, JournalOfProductsServicesAndTheSummary)
{
    outubro();
    struct Caso {
        const char* nome;
        SelecaoVendasMes s;
        QList<QStringList> linhas;  // from y 50, 4 mm apart, then the total 4 mm below the last
    };
    const Caso casos[] = {
        {"products",
         mes(),
         {{produtoPeriodo(1) + "@0", "LINHA 1@50", "3@140", "21,50@160"},
          {produtoPeriodo(4) + "@0", "LINHA 4@50", "1@140", "2,00@160"},
          {},
          {"TOTAL FINAL...@100", "22,50@160"}}},
        {"services", mes(true), {{produtoPeriodo(9) + "@0", "LINHA 9@50", "2@140", "30,00@160"}, {}, {"TOTAL FINAL...@100", "30,00@160"}}},
        {"the total alone", mes(false, false), {{}, {"TOTAL FINAL...@100", "22,50@160"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        GravadorImpressao g;
        imprime(c.s);
        // Stops the case here, as the positions below mean nothing without a finished document.
        ASSERT_EQ(g.terminados, 1);
        EXPECT_EQ(g.paginas, 1);
        int y = 50;
        for (const QStringList& l : c.linhas) {
            // An empty list asserts that nothing is printed at that depth, such as the gap before
            // the total.
            EXPECT_EQ(em(g, 1, y), l) << y;
            y += 4;
        }
        EXPECT_EQ(em(g, 1, 10), QStringList{QStringLiteral("--------->  Diário de Vendas ( %1 )  <--------@58")
                                                .arg(c.s.servicos ? "SERVIÇOS" : "PRODUTOS")});
        EXPECT_EQ(em(g, 1, 20), QStringList{"De : 01-10-2025 a 31-10-2025@65"});
        EXPECT_EQ(em(g, 1, 40), (QStringList{"Codigo@0", "Descrição@50", "Quant@140", "Valor@180"}));
        // No text is left out: title, columns, lines and total share one size, unlike the listing
        // by movement.
        for (const GravadorImpressao::Item& i : g.itens) {
            if (i.op.tipo == OperacaoImp::Texto) {
                EXPECT_EQ(i.op.letra.tamanho, 8) << i.op.texto.toStdString();
            }
        }
    }
}

TEST_F(VendasPeriodoTest, JournalPagesAndEmptyCases)
{
    {
        // One transaction around the loop, so the 110 inserts need a single commit.
        Transaction tx;
        for (int i = 1; i <= 55; ++i) {
            artigo(i, "P", 0);
            venda("2025-10-15", i, 1, 1.00);
        }
        tx.commit();
    }
    GravadorImpressao g;
    imprime(mes());
    ASSERT_EQ(g.paginas, 2);
    EXPECT_EQ(em(g, 1, 262).value(0), produtoPeriodo(54) + "@0");
    EXPECT_EQ(em(g, 2, 60).value(0), produtoPeriodo(55) + "@0");
    // The first text at this depth is skipped, and the page label and number are compared.
    EXPECT_EQ(em(g, 2, 30).mid(1), (QStringList{"Página:@150", "2@170"}));
    EXPECT_EQ(em(g, 2, 68), (QStringList{"TOTAL FINAL...@100", "55,00@160"}));

    // only lines outside the period: the header and a zero total
    SelecaoVendasMes novembro = mes();
    // Both ends are set to a day after the last sale. There are still product sales to customers
    // on file, so a document comes out with a total of zero.
    novembro.dataIni = novembro.dataFim = "2025-11-01";
    imprime(novembro);
    EXPECT_EQ(g.terminados, 2);
    EXPECT_EQ(g.paginas, 1);
    EXPECT_EQ(em(g, 1, 50), QStringList{});
    EXPECT_EQ(em(g, 1, 54), (QStringList{"TOTAL FINAL...@100", "0,00@160"}));

    // no service ever sold to a customer: nothing at all
    imprime(mes(true));
    // The count of documents stays at 2 and no notice is given, but there are 3 requests: the
    // journal puts its question before it finds that there is nothing to print.
    EXPECT_EQ(g.documentos, 2);
    EXPECT_TRUE(rec.msgs.isEmpty());
    EXPECT_EQ(Alert::pedidos().size(), 3);
}

TEST_F(VendasPeriodoTest, AFailingJournalStatementLeavesNoDocument)
{
    outubro();
    falhaCadaPasso(rec, [&] { imprime(mes()); });
}

// ---------------------------------------------------------------- the map

void taxa(const char* codigo, double t, const char* zona, const char* tipo)
{
    // A rate belongs to a zone and to either sales (V) or purchases (C), so the same 22 per cent
    // can appear under several codes.
    db().exec("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values (?, 'IVA', ?, ?, ?)",
              {codigo, t, zona, tipo});
}

// Lines point to their rate by code. The cost comes last, as the purchases case is the one that
// needs it.
void linhaIva(const QString& data, const QString& tipo, const QString& numero, const QString& ivac, double quant,
              QVariant punit, QVariant descv = {}, QVariant pcusto = {})
{
    db().exec("insert into movpro (data, tipo, numero, produto, ivac, quant, punit, descv, pcusto) "
              "values (?, ?, ?, '000000000000001', ?, ?, ?, ?, ?)",
              {data, tipo, numero, ivac, quant, punit, descv, pcusto});
}

// Madeira's three sale rates, a purchase rate and another zone's; two sales
// and a return in October.
void madeira()
{
    // Prices include the tax. 3 x 6,10 - 0,30 = 18,00 splits at 22 per cent into 14,75 and 3,25; 2
    // x 5,65 = 11,30 at 13 into 10,00 and 1,30; 10,40 at 4 into 10,00 and 0,40. The purchase
    // counts at cost, 2 x 6,10 = 12,20, giving 10,00 and 2,20. The 50,00 belongs to another zone
    // and stays out.
    taxa("04", 22, "M", "V");
    taxa("05", 13, "M", "V");
    taxa("06", 4, "M", "V");
    taxa("07", 22, "M", "C");
    taxa("08", 23, "C", "V");
    linhaIva("2025-10-03", "VD", "0000000011", "04", 3, 6.10, 0.30);
    linhaIva("2025-10-05", "DV", "0000000004", "04", -1, 6.10);
    linhaIva("2025-10-07", "VD", "0000000012", "05", 2, 5.65);
    linhaIva("2025-10-07", "VD", "0000000012", "06", 1, 10.40);
    linhaIva("2025-10-08", "CO", "0000000001", "07", 2, 99.0, {}, 6.10);
    linhaIva("2025-10-09", "VD", "0000000013", "08", 1, 50.0);
}

// Takes the session settings from the journal's fixture. Its own imprime hides the inherited one,
// so calls in these tests reach the map.
class MapaIvaTest : public VendasPeriodoTest {
protected:
    static SelecaoMapaIva outubroM(bool discriminado = true)
    {
        SelecaoMapaIva s;
        s.zona = "M";
        s.dataIni = "2025-10-01";
        s.dataFim = "2025-10-31";
        s.discriminado = discriminado;
        return s;
    }
    static void imprime(const SelecaoMapaIva& s)
    {
        Alert::respostasDeTeste({1});
        imprimeMapaIva(s, "01-10-2025", "31-10-2025");
    }
};

// The totals for sales in madeira's October. The return is not in them: the first rate shows the
// 14,75 of the one sale. Amounts stand 11 mm to the left of those in the lines, 29 against 40.
const QStringList Totais = {"TOTAIS :@0", "14,75@29", "3,25@49", "10,00@79", "1,30@99", "10,00@129", "0,40@149"};

// A document is one line however many rates it has, each rate filling its own pair of columns:
// sale 12 shows 13 and 4 per cent side by side.
TEST_F(MapaIvaTest, DocumentsUnderTheirRatesAndTheTotals)
{
    madeira();
    SelecaoMapaIva compras = outubroM();
    compras.compras = true;
    SelecaoMapaIva doisTipos = outubroM();
    struct Caso {
        const char* nome;
        // The cases share one database, and a line added by extra stays there. The case that adds
        // one therefore has to come last.
        SelecaoMapaIva s;
        const char* extra;  // a further line's SQL
        QList<QStringList> linhas;  // from y 50, 4 mm apart
    };
    const Caso casos[] = {
        {"sales, one line a document",
         outubroM(),
         "",
         {{"VD@0", "0000000011@8", "14,75@40", "3,25@60"},
          {"VD@0", "0000000012@8", "10,00@90", "1,30@110", "10,00@140", "0,40@160"},
          {},
          Totais}},
        {"the totals alone", outubroM(false), "", {{}, Totais, {}}},
        {"purchases at cost", compras, "", {{"CO@0", "0000000001@8", "10,00@40", "2,20@60"}, {}, {"TOTAIS :@0", "10,00@29", "2,20@49"}}},
        {"one number under two types",
         doisTipos,
         "insert into movpro (data, tipo, numero, produto, ivac, quant, punit) values "
         "('2025-10-03', 'FT', '0000000011', '000000000000001', '04', 1, 1.22)",
         {{"FT@0", "0000000011@8", "1,00@40", "0,22@60"},
          {"VD@0", "0000000011@8", "14,75@40", "3,25@60"},
          {"VD@0", "0000000012@8", "10,00@90", "1,30@110", "10,00@140", "0,40@160"},
          {},
          {"TOTAIS :@0", "15,75@29", "3,47@49", "10,00@79", "1,30@99", "10,00@129", "0,40@149"}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Runs before the map is printed. The added 1,22 splits into 1,00 and 0,22, which lifts
        // the totals from 14,75 and 3,25 to 15,75 and 3,47. It gets a line of its own because
        // documents are told apart by type as well as number.
        if (*c.extra)
            db().exec(QString::fromUtf8(c.extra));
        GravadorImpressao g;
        imprime(c.s);
        ASSERT_EQ(g.terminados, 1);
        EXPECT_EQ(g.paginas, 1);
        int y = 50;
        for (const QStringList& l : c.linhas) {
            // In the summary case the last empty list checks that nothing follows the totals at
            // 54.
            EXPECT_EQ(em(g, 1, y), l) << y;
            y += 4;
        }
        const bool compra = c.s.compras;
        EXPECT_EQ(em(g, 1, 10), QStringList{QStringLiteral("--------->  Mapa de Iva  %1  <--------@58")
                                                .arg(compra ? "Compras" : "Vendas")});
        EXPECT_EQ(em(g, 1, 20), QStringList{"De : 01-10-2025 a 31-10-2025@65"});
        // There is a column pair for each rate of the zone and kind: three for sales, one for
        // purchases.
        const QStringList colunas = compra ? QStringList{"Documento@0", "(22%)  Incidencia     Iva@30"}
                                           : QStringList{"Documento@0", "(22%)  Incidencia     Iva@30",
                                                         "(13%)  Incidencia     Iva@80",
                                                         "(4%)  Incidencia     Iva@130"};
        EXPECT_EQ(em(g, 1, 40), colunas);
        EXPECT_EQ(g.procura("Mapa de Iva")->op.letra.tamanho, 10);
        EXPECT_EQ(g.procura("Documento")->op.letra.tamanho, 8);
        EXPECT_EQ(g.procura("TOTAIS")->op.letra.tamanho, 8);
        // One question for each map. The requests pile up in Alert, so they are cleared for the
        // next case to count from zero.
        EXPECT_EQ(Alert::pedidos().size(), 1);
        Alert::limpaTeste();
    }
}

// Document 54 is at 262, the last to fit, and the carried amounts are 54 x 1,00 and 54 x 0,22 =
// 11,88. Document 55 starts the next page at 50, where the journal would use 60, and brings the
// tax to 12,10.
TEST_F(MapaIvaTest, AFullPageCarriesTheTotalsSoFar)
{
    taxa("04", 22, "M", "V");
    {
        Transaction tx;
        for (int i = 1; i <= 55; ++i)
            linhaIva("2025-10-03", "VD", QString::number(i).rightJustified(10, '0'), "04", 1, 1.22);
        tx.commit();
    }
    GravadorImpressao g;
    imprime(outubroM());
    ASSERT_EQ(g.paginas, 2);
    EXPECT_EQ(em(g, 1, 262).value(1), "0000000054@8");
    EXPECT_EQ(em(g, 1, 270), (QStringList{"Transporte@0", "54,00@29", "11,88@49"}));
    EXPECT_EQ(g.procura("Transporte")->op.letra.tamanho, 8);
    EXPECT_EQ(em(g, 2, 50), (QStringList{"VD@0", "0000000055@8", "1,00@40", "0,22@60"}));
    EXPECT_EQ(em(g, 2, 30).value(2), "2@170");
    EXPECT_EQ(g.procura("Documento")->op.letra.tamanho, 8);
    EXPECT_EQ(em(g, 2, 58), (QStringList{"TOTAIS :@0", "55,00@29", "12,10@49"}));

    // the summary: one page, the totals at 54
    imprime(outubroM(false));
    EXPECT_EQ(g.paginas, 1);
    EXPECT_EQ(em(g, 1, 54), (QStringList{"TOTAIS :@0", "55,00@29", "12,10@49"}));
}

// The map looks for its rates and its lines before asking anything, unlike the journal. For zone E
// the notice is about rates even though October has lines.
TEST_F(MapaIvaTest, NoRatesNoLinesAskNothing)
{
    madeira();
    SelecaoMapaIva europa = outubroM();
    europa.zona = "E";
    SelecaoMapaIva invertido = outubroM();
    invertido.dataIni = "2025-10-31";
    invertido.dataFim = "2025-10-01";
    SelecaoMapaIva setembro = outubroM();
    setembro.dataIni = "2025-09-01";
    setembro.dataFim = "2025-09-30";
    struct Caso {
        const char* nome;
        SelecaoMapaIva s;
        QString mensagem;
    };
    const Caso casos[] = {
        {"a zone without rates", europa, "Não existem Codigos de Iva com estas condições."},
        {"a start after the end", invertido, "Não existem Registos nestas condições !"},
        {"a month without lines", setembro, "Não existem Registos nestas condições !"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The recorder outlives the loop's turn, and the check below compares its whole list.
        rec.clear();
        GravadorImpressao g;
        imprime(c.s);
        EXPECT_EQ(rec.textos(), QStringList{c.mensagem});
        EXPECT_TRUE(Alert::pedidos().isEmpty());
        EXPECT_EQ(g.documentos, 0);
        Alert::limpaTeste();
    }
}

TEST_F(MapaIvaTest, AFailingStatementLeavesNoDocument)
{
    madeira();
    falhaCadaPasso(rec, [&] { imprime(outubroM()); });
}

// ------------------------------------------------------------ the windows

class JanelasVendasPeriodoTest : public JanelaStockTest {};

// The journal's window is a child of the main window, as the other
// listings' are: one at a time, its access keys before the menu bar's.
TEST_F(JanelasVendasPeriodoTest, TheJournalInAChildWindow)
{
    outubro();
    QMdiSubWindow* sub = abreDoMenu(m, "d0307");
    ASSERT_TRUE(sub);
    // A QPointer turns null when the widget is destroyed, which is how the end of the test sees
    // the window go.
    QPointer<WLisVendMes> w = qobject_cast<WLisVendMes*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->isWindow());
    EXPECT_EQ(sub->mdiArea(), m->mdi());
    EXPECT_EQ(w->windowTitle(), "Listagem de Vendas / Mês");
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    // A second call gives back the same window, which the count of subwindows confirms.
    EXPECT_EQ(abreDoMenu(m, "d0307"), sub);  // one at a time
    EXPECT_EQ(m->mdi()->subWindowList().size(), 1);
    EXPECT_TRUE(w->Discriminado->isChecked());
    EXPECT_TRUE(w->SProdutos->isChecked());
    // The focus may arrive only after pending events have run, so it is waited for and not read
    // once.
    ASSERT_EVENTUALLY(temFoco(w->DataIni));
    w->DataIni->setConteudo("01-10-2025");
    w->DataFim->setConteudo("31-10-2025");
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(w->DataFim));
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(temFoco(w->DataIni));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    // Enter goes from the first date to the second and on to the print button; Escape goes one
    // field back.
    EXPECT_EQ(foco(), w->Imprimir);
    // Enter on the print button prints: services, one line each
    escolhe(w->SServicos);
    w->Imprimir->setFocus(Qt::OtherFocusReason);
    GravadorImpressao g;
    // Queued before the key is pressed, because the question comes up while the key is being
    // handled.
    Alert::respostasDeTeste({2});
    tecla(Qt::Key_Return);
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(textosEm(g, 1, 50), (QStringList{produtoPeriodo(9) + "@0", "LINHA 9@50", "2@140", "30,00@160"}));
    escolhe(w->SProdutos);
    escolhe(w->Resumo);
    // The same recorder takes the second document, where the total of 22,50 stands alone at 54.
    imprimePorTecla(2);
    EXPECT_EQ(textosEm(g, 1, 50), QStringList{});
    EXPECT_EQ(textosEm(g, 1, 54), (QStringList{"TOTAL FINAL...@100", "22,50@160"}));
    // Alt+C is the window's "&Cancelar", not a menu of the main window's bar
    tecla(Qt::Key_C, Qt::AltModifier);
    // The widget goes after the key has been handled, so both checks wait for it.
    ASSERT_EVENTUALLY(!w);
    ASSERT_EVENTUALLY(m->mdi()->subWindowList().isEmpty());
}

TEST_F(JanelasVendasPeriodoTest, TheMapFromItsMenuItem)
{
    madeira();
    QMdiSubWindow* sub = abreDoMenu(m, "d08");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WMapaIva*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_TRUE(w->Vendas->isChecked());
    EXPECT_TRUE(w->Discriminado->isChecked());
    EXPECT_EQ(w->Zona->Chave(), "A");
    EXPECT_EQ(w->Zona->Fonte().family().toLower(), "courier new");
    // the zone chosen by its letter in the list
    w->Zona->Combo1->setFocus(Qt::MouseFocusReason);
    tecla(Qt::Key_M);
    EXPECT_EQ(w->Zona->Chave(), "M");
    w->DataIni->setConteudo("01-10-2025");
    w->DataFim->setConteudo("31-10-2025");
    w->DataIni->setFocus(Qt::OtherFocusReason);
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Imprimir);
    GravadorImpressao g;
    imprimePorTecla(2);
    ASSERT_EQ(g.terminados, 1);
    EXPECT_EQ(textosEm(g, 1, 50), (QStringList{"VD@0", "0000000011@8", "14,75@40", "3,25@60"}));
    // Two documents at 50 and 54 and a gap of one line put the totals at 62.
    EXPECT_EQ(textosEm(g, 1, 62), Totais);
    // a zone without rates: the notice and no question
    w->Zona->setChave("T");
    prog->rec.clear();
    // The map printed above has already made a request, so the count is compared with this one and
    // not with zero.
    const qsizetype perguntas = Alert::pedidos().size();
    w->Imprimir->setFocus();
    // The key is pressed directly and not through imprimePorTecla, which would queue an answer for
    // a question that must not come.
    tecla(Qt::Key_I, Qt::AltModifier);
    ASSERT_EVENTUALLY(!prog->rec.textos().isEmpty());
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não existem Codigos de Iva com estas condições."});
    EXPECT_EQ(Alert::pedidos().size(), perguntas);
    tecla(Qt::Key_C, Qt::AltModifier);
    ASSERT_EVENTUALLY(m->mdi()->subWindowList().isEmpty());
}

}
