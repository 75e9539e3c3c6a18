// The stock trial balance read back from the recorder: the five figures from
// the movement lines and the period stock balance, quantities and values,
// carried and final totals on each paper, fonts, the empty and failing runs;
// and its window opened from its menu item.
#include "common/Alert.h"
#include "common/EDatas.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "report/ListingFrame.h"
#include "reports/stock/ImprimeBalanco.h"
#include "reports/stock/WBalPro.h"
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

using namespace Escriturario;
using namespace RelStock;

namespace {

// Checks the five figures of each product: entries and exits in the period, entries and exits up
// to its end, and the stock left. They come from the lines of movpro together with the work table
// transabal, which a run rebuilds and which brings in what composites use of their components.
// Most tests call imprimeBalanco with a fixed clock and compare printed texts, written as "text@x"
// for a page and a y. The others make statements fail one by one, let a second station write
// meanwhile, or work the window from the menu.
void produto(const QString& codigo, const QString& nome, QVariant ptab = {}, QVariant prec = {},
             const QString& familia = QString())
{
    db().exec("insert into produto (Codigo, NOME, PTab, prec_medio, FAMILIA, Contador) values (?, ?, ?, ?, ?, 0)",
              {codigo, nome, ptab, prec, familia});
}

// Adds one movement. A null quantity or date is stored as null, which the test of the period
// bounds relies on. The warehouse is "001" unless another is given, the same one that the rows of
// the work table carry.
void linha(const QString& produto, const QString& afecta, QVariant quant, QVariant data,
           const QString& armazem = QStringLiteral("001"))
{
    db().exec("insert into movpro (produto, afecta, quant, data, armazem, tipo) values (?, ?, ?, ?, ?, 'XX')",
              {produto, afecta, quant, data, armazem});
}

// p_agrava 25, warehouse "001", June 2025: A (ptab 8, prec_medio 5) and the
// composite K = A × 2.
void junho()
{
    // The 25 per cent goes on the table price: 8 × 1.25 = 10 for each unit of A in the listing at
    // table prices.
    db().exec("update configura set p_agrava = 25");
    produto("A", "PRODUTO A", 8.0, 5.0);
    produto("K", "COMPOSTO K");
    db().exec("insert into composicao (produtobase, produtoref, quantref) values ('K', 'A', 2)");
    // May counts in the accumulated figures alone and July in none. The return "S-" reduces the
    // exits, and "NA" leaves the figures as they are.
    linha("A", "E+", 20, "2025-05-20");
    linha("A", "S+", 4, "2025-06-01");
    linha("A", "S-", 1, "2025-06-15");
    linha("A", "NA", 3, "2025-06-10");
    linha("A", "E+", 6, "2025-06-30");
    linha("A", "S+", 2, "2025-07-01");
    // Selling 2 of K counts as 2 exits of K and also takes 2 × 2 = 4 of A.
    linha("K", "S+", 2, "2025-06-12");
}

SelecaoBalanco periodo(const char* ini = "2025-06-01", const char* fim = "2025-06-30")
{
    // Sets just the dates; the rest keeps the defaults of the structure, which select all products
    // and warehouses, in quantities and by code.
    SelecaoBalanco s;
    s.dataIni = QString::fromLatin1(ini);
    s.dataFim = QString::fromLatin1(fim);
    return s;
}

// Drops the code and the name and leaves the five figures. The total lines have a single label, so
// the tests cut those with mid(1).
QStringList valores(const QStringList& l) { return l.mid(2); }

class BalancoTest : public DbTest {
protected:
    void SetUp() override
    {
        // Paper 3 puts the total line at y 250. The separators are set here because the expected
        // texts depend on them.
        sessao().TipoPapel = 3;
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
        Alert::limpaTeste();
        // The fixed time is printed as the issue date, which could not be compared as text
        // otherwise.
        Relogio::define(QDateTime(QDate(2025, 7, 2), QTime(9, 30)));
    }
    void TearDown() override
    {
        // The answers, the clock and the page hook are shared by the whole process, so they are
        // put back for the tests that follow.
        Alert::limpaTeste();
        Relogio::define({});
        ListingFrame::setPageHook({});
    }
    // The two printed dates are fixed text. The dates inside s are what selects the movements, so
    // a test with another period still prints June in its heading.
    static void imprime(const SelecaoBalanco& s, const std::function<void(const QString&)>& etiqueta = {})
    {
        Alert::respostasDeTeste({1});
        imprimeBalanco(s, "01-06-2025", "30-06-2025", etiqueta);
    }
    static QStringList em(const GravadorImpressao& g, int p, int y) { return textosEm(g, p, y); }
};

TEST_F(BalancoTest, FiguresOfAMonthInQuantitiesAndValues)
{
    junho();
    GravadorImpressao g;
    imprime(periodo());
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(em(g, 1, 25), QStringList{"Balancete de Movimentos de Stocks@1"});
    EXPECT_EQ(em(g, 1, 30), QStringList{"De 01-06-2025  a  30-06-2025@77"});
    EXPECT_EQ(em(g, 1, 40), QStringList{"QUANTIDADES@77"});
    EXPECT_EQ(em(g, 1, 60), (QStringList{"Data de Emissão: 02-07-2025  09:30:00@0", "Página: 1@160"}));
    EXPECT_EQ(em(g, 1, 67), (QStringList{"Codigo e Nome do Produto@0", "Per.Ent.@67", "Per.Sai@94", "Acum.Ent@121",
                                         "Acum.Sai@147", "Existe@178"}));
    // Exits of A: 4 sold, less 1 returned, plus 4 used in K, gives 7. Entries are 6 in June and 20
    // + 6 = 26 in all, which leaves 26 - 7 = 19.
    EXPECT_EQ(em(g, 1, 80), (QStringList{"A@0", "PRODUTO A@20", "6,00@65", "7,00@90", "26,00@120", "7,00@145",
                                         "19,00@170"}));
    // K has no entries, so its 2 exits leave a stock of -2. A negative stock is printed as it is
    // and lowers the total from 19 to 17.
    EXPECT_EQ(em(g, 1, 84), (QStringList{"K@0", "COMPOSTO K@20", "0,00@65", "2,00@90", "0,00@120", "2,00@145",
                                         "-2,00@170"}));
    EXPECT_EQ(em(g, 1, 250), (QStringList{"TOTAIS ..@30", "6,00@65", "9,00@90", "26,00@120", "9,00@145", "17,00@170"}));
    EXPECT_EQ(g.paginas, 1);

    // The same quantities as above, times 10 at the table price and times 5 at the average cost: 6
    // entered give 60,00 and 30,00.
    struct {
        bool tabela;
        const char* cabecalho;
        QStringList a;
    } casos[] = {
        {true, "PREÇO DE TABELA@77", {"60,00@65", "70,00@90", "260,00@120", "70,00@145", "190,00@170"}},
        {false, "PREÇO DE CUSTO@77", {"30,00@65", "35,00@90", "130,00@120", "35,00@145", "95,00@170"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cabecalho);
        SelecaoBalanco s = periodo();
        s.valores = true;
        s.precoTabela = c.tabela;
        imprime(s);
        // The recorder is used again for each run, and the checks take page 1 to hold the texts of
        // the latest document alone.
        EXPECT_EQ(em(g, 1, 40), QStringList{c.cabecalho});
        EXPECT_EQ(valores(em(g, 1, 80)), c.a);
        // K has no prices: nothing of it in the totals
        EXPECT_EQ(valores(em(g, 1, 84)), (QStringList{"0,00@65", "0,00@90", "0,00@120", "0,00@145", "0,00@170"}));
        EXPECT_EQ(em(g, 1, 250).mid(1), c.a);
    }
}

TEST_F(BalancoTest, EffectCodesAndPeriodBounds)
{
    produto("B", "PRODUTO B");
    // The first letter picks entries or exits and the second character the sign. "E-" makes the
    // entries -2, and "S-" makes the exits -2, so the stock rises to 2. An unknown letter, an
    // unknown sign or a small letter counts nowhere.
    struct {
        const char* afecta;
        QStringList figuras;
    } casos[] = {
        {"E-", {"-2,00@65", "0,00@90", "-2,00@120", "0,00@145", "-2,00@170"}},
        {"S-", {"0,00@65", "-2,00@90", "0,00@120", "-2,00@145", "2,00@170"}},
        {"NA", {"0,00@65", "0,00@90", "0,00@120", "0,00@145", "0,00@170"}},
        {"X+", {"0,00@65", "0,00@90", "0,00@120", "0,00@145", "0,00@170"}},
        {"E?", {"0,00@65", "0,00@90", "0,00@120", "0,00@145", "0,00@170"}},
        {"e+", {"0,00@65", "0,00@90", "0,00@120", "0,00@145", "0,00@170"}},
    };
    GravadorImpressao g;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.afecta);
        // Each code is tried alone, without the movements of the case before.
        db().exec("delete from movpro");
        linha("B", QString::fromLatin1(c.afecta), 2, "2025-06-10");
        imprime(periodo());
        EXPECT_EQ(valores(em(g, 1, 80)), c.figuras);
    }
    // bounds included, quantities to four places, lines without a date or a quantity nowhere
    db().exec("delete from movpro");
    // The period takes 1 + 2 = 3. The accumulated entries add the 4 of the day before it, which
    // gives 7. The 8 dated after the end and the 16 without a date stay out.
    linha("B", "E+", 1.00004, "2025-06-01");
    linha("B", "E+", 2, "2025-06-30");
    linha("B", "E+", 4, "2025-05-31");
    linha("B", "E+", 8, "2025-07-01");
    linha("B", "E+", 16, {});
    linha("B", "E+", {}, "2025-06-10");
    imprime(periodo());
    EXPECT_EQ(valores(em(g, 1, 80)), (QStringList{"3,00@65", "0,00@90", "7,00@120", "0,00@145", "7,00@170"}));
    // a start after the end: no period figures
    imprime(periodo("2025-07-01", "2025-06-30"));
    EXPECT_EQ(valores(em(g, 1, 80)), (QStringList{"0,00@65", "0,00@90", "7,00@120", "0,00@145", "7,00@170"}));
}

TEST_F(BalancoTest, CarriedLinesAndTotalsOnEachPaper)
{
    // Each case has one product more than a page holds, which forces one carried line and one
    // total line.
    struct {
        int papel;
        int limite;
        int porPagina;
        int produtos;
    } casos[] = {{1, 270, 45, 46}, {2, 135, 11, 12}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.papel);
        // Both papers use the same codes, beginning with P001, so the rows of the first case must
        // go before the second.
        db().exec("delete from produto");
        db().exec("delete from movpro");
        {
            // The inserts are committed together, and the block ends the transaction before the
            // printing starts.
            Transaction tx;
            for (int i = 1; i <= c.produtos; ++i) {
                const QString cod = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
                produto(cod, QStringLiteral("PRODUTO %1").arg(i));
                // One unit for each product makes every running total equal to the number of rows
                // printed so far.
                linha(cod, "E+", 1, "2025-06-10");
            }
            tx.commit();
        }
        sessao().TipoPapel = c.papel;
        GravadorImpressao g;
        imprime(periodo());
        ASSERT_EQ(g.paginas, 2);
        // On paper 1 the 45th row is at 80 + 44 × 4 = 256 and the carried line at 260. On paper 2
        // the 11th row is at 120 and the carried line at 125.
        const int ultima = 80 + 4 * (c.porPagina - 1);
        EXPECT_EQ(em(g, 1, ultima).value(0), QStringLiteral("P%1@0").arg(c.porPagina, 3, 10, QLatin1Char('0')));
        const QString n = QStringLiteral("%1,00").arg(c.porPagina);
        EXPECT_EQ(em(g, 1, c.limite - 10),
                  (QStringList{"a Transportar ..@30", n + "@65", "0,00@90", n + "@120", "0,00@145", n + "@170"}));
        EXPECT_EQ(em(g, 2, 60).value(1), "Página: 2@160");
        // The carried amounts come back at y 76, one line above the first row of the page, and the
        // count goes on from them to the final total.
        EXPECT_EQ(em(g, 2, 76), (QStringList{"Transporte...@30", n + "@65", "0,00@90", n + "@120", "0,00@145", n + "@170"}));
        EXPECT_EQ(em(g, 2, 80).value(0), QStringLiteral("P%1@0").arg(c.porPagina + 1, 3, 10, QLatin1Char('0')));
        const QString t = QStringLiteral("%1,00").arg(c.porPagina + 1);
        EXPECT_EQ(em(g, 2, c.limite - 10),
                  (QStringList{"TOTAIS ..@30", t + "@65", "0,00@90", t + "@120", "0,00@145", t + "@170"}));
        // The total line is the lowest thing printed, 10 above the limit of the paper.
        for (const GravadorImpressao::Item& i : g.itens)
            EXPECT_LE(i.op.y, c.limite - 10) << i.op.texto.toStdString();
    }
}

TEST_F(BalancoTest, FontsPlainUntilTheFirstAmounts)
{
    junho();
    GravadorImpressao g;
    imprime(periodo());
    // Gives the font of a printed text. One that is not found fails the check and yields a default
    // font, so the remaining fonts are still compared.
    auto letra = [&](const char* texto) {
        const GravadorImpressao::Item* i = g.procura(QString::fromUtf8(texto));
        EXPECT_TRUE(i) << texto;
        return i ? i->op.letra : Letra{};
    };
    EXPECT_EQ(letra("Balancete de Movimentos"), (Letra{"courier new", 10, false}));
    EXPECT_EQ(letra("Per.Ent."), (Letra{"courier new", 8, false}));
    EXPECT_EQ(letra("PRODUTO A"), (Letra{"Arial", 6, false}));
    // "19,00" is the stock of A and occurs nowhere else in this listing, so the search cannot meet
    // another amount.
    EXPECT_EQ(letra("19,00"), (Letra{"courier new", 6, true}));
    // The amounts of the first row turn bold on and it is not turned off again: the name of the
    // first product is plain and that of the second is bold.
    EXPECT_EQ(letra("COMPOSTO K"), (Letra{"Arial", 6, true}));
    EXPECT_EQ(letra("TOTAIS"), (Letra{"courier new", 6, true}));
}

TEST_F(BalancoTest, SelectionsByWarehouseProductAndOrder)
{
    junho();
    GravadorImpressao g;
    // the work table's rows are all of "001": nothing of them in "002"
    linha("A", "E+", 5, "2025-06-05", "002");
    SelecaoBalanco s = periodo();
    s.todosArmazens = false;
    s.armazem = "002";
    imprime(s);
    EXPECT_EQ(valores(em(g, 1, 80)), (QStringList{"5,00@65", "0,00@90", "5,00@120", "0,00@145", "5,00@170"}));
    EXPECT_EQ(valores(em(g, 1, 84)), (QStringList{"0,00@65", "0,00@90", "0,00@120", "0,00@145", "0,00@170"}));
    // one product, its code exactly
    s = periodo();
    s.todosProdutos = false;
    s.produto = "K";
    imprime(s);
    EXPECT_EQ(em(g, 1, 80).value(0), "K@0");
    EXPECT_TRUE(em(g, 1, 84).isEmpty());
    // With a single product the totals equal its own figures.
    EXPECT_EQ(em(g, 1, 250).mid(1), valores(em(g, 1, 80)));
    // name order
    s = periodo();
    s.porNome = true;
    imprime(s);
    // "COMPOSTO K" comes before "PRODUTO A", the reverse of the order by code.
    EXPECT_EQ(em(g, 1, 80).value(0), "K@0");
    EXPECT_EQ(em(g, 1, 84).value(0), "A@0");
    // a blank product: the message once the work table is rebuilt, no document
    const int documentos = g.documentos;
    // The work table is emptied first, so the one row found afterwards, the use of A in K, shows
    // that the rebuild ran although nothing was printed.
    db().exec("delete from transabal");
    s = periodo();
    s.todosProdutos = false;
    imprime(s);
    EXPECT_EQ(rec.textos(), QStringList{"Não existem Registos nestas Condições !"});
    EXPECT_EQ(g.documentos, documentos);
    EXPECT_EQ(db().scalar("select count(*) from transabal").toInt(), 1);
    // a date that is no date: refused before anything is asked or rebuilt
    rec.clear();
    s = periodo("", "2025-06-30");
    // The count is taken beforehand and must not grow: the date is checked before the question
    // about the destination.
    const qsizetype perguntas = Alert::pedidos().size();
    imprime(s);
    EXPECT_EQ(rec.textos(), QStringList{"Data Inválida !"});
    EXPECT_EQ(Alert::pedidos().size(), perguntas);
}

TEST_F(BalancoTest, AnotherStationsRebuildChangesNothingHere)
{
    junho();
    db().exec("insert into molduras (numero, data, situacao) values (1, '2025-06-05', 'E')");
    db().exec("insert into moldlin (numero, produto, tipocalc, quant, tipodiv) values (1, 'Z', 'U', 1, 0)");
    // A second connection to the same database, standing for another workstation.
    std::unique_ptr<Db> outra = tmp.outraEstacao();
    GravadorImpressao g;
    QStringList etiquetas;
    bool escreveu = false;
    // while this run rebuilds, the other station fills its own table for another period
    imprime(periodo(), [&](const QString& t) {
        // The label callback runs in the middle of the rebuild, which lets the test write at a
        // chosen moment. A label is added to the list after the test on it, so a repeated one does
        // not write again.
        if (t.startsWith("Passo 3") && !etiquetas.contains(t)) {
            outra->exec("delete from transabal");
            outra->exec("insert into transabal (produto, armazem, AQuantE, AQuantS, PQuantE, PQuantS) "
                        "values ('A', '001', 99, 99, 99, 99)");
            escreveu = true;
        }
        etiquetas << t;
    });
    // The same figures as in the month test: the 99s written by the other station do not reach
    // this run.
    EXPECT_EQ(valores(em(g, 1, 80)), (QStringList{"6,00@65", "7,00@90", "26,00@120", "7,00@145", "19,00@170"}));
    // Without this the test could pass with no writing done, if no label began with "Passo 3".
    EXPECT_TRUE(escreveu);
    // It holds the other way too: this run's rebuild has neither removed nor changed the other
    // station's row.
    EXPECT_EQ(outra->scalar("select AQuantE from transabal").toDouble(), 99.0);
    // the progress: the passes of the rebuild, then each product, then nothing
    ASSERT_GE(etiquetas.size(), 5);
    EXPECT_TRUE(etiquetas.first().startsWith("Passo 1 : "));
    EXPECT_TRUE(etiquetas.contains("Passo 4 (Diversos) A - PRODUTO A"));
    EXPECT_EQ(etiquetas.last(), "");
}

TEST_F(BalancoTest, AFailingStatementIsReportedOnceAndLeavesNoDocument)
{
    junho();
    int passos = 0;
    // Each turn makes the n-th statement fail, one further than the turn before. The loop ends
    // when a run finishes before the failure is reached, which means every statement has had its
    // turn.
    for (int n = 1;; ++n) {
        SCOPED_TRACE(n);
        GravadorImpressao g;
        rec.clear();
        // Begins as "?" so that the empty text checked below must have come from the run, which
        // clears its progress label even when it fails.
        QString ultima = "?";
        FalhaPasso f(n);
        imprime(periodo(), [&](const QString& t) { ultima = t; });
        // Switched off before the checks, so that it cannot touch anything they do with the
        // database.
        f.desliga();
        if (!f.disparou())
            break;
        // the copy of the rows dropped once the document has ended
        if (f.sql().startsWith("drop"))
            continue;
        ++passos;
        EXPECT_EQ(rec.msgs.size(), 1) << f.sql().toStdString();
        EXPECT_EQ(g.terminados, 0);
        EXPECT_EQ(ultima, "");
        // A failure inside a transaction must leave none open, or later work would run within it.
        EXPECT_EQ(db().transactionDepth(), 0);
        // Keeps the loop from running on for ever if the failure went on firing.
        ASSERT_LT(n, 40);
    }
    // Shows that the loop did its work: a run stopping before its first statements would leave
    // nothing checked.
    EXPECT_GE(passos, 8);
}

class WBalProTest : public JanelaStockTest {};

TEST_F(WBalProTest, TheClerksWayFromTheMenu)
{
    junho();
    db().exec("insert into armazem (CODIGO, DESCRICAO) values ('001', 'LOJA')");
    // Kept in the fixture's own member rather than in a local variable, so the fixture knows which
    // window is open.
    sub = abreDoMenu(m, "d0303");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WBalPro*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Balancete de Produtos");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    for (QCheckBox* c : {w->Todos_Pro, w->Todos_Fam, w->Todos_Arm, w->Ord_Cod})
        EXPECT_TRUE(c->isChecked());
    EXPECT_FALSE(w->Ord_Nom->isChecked());
    // The fields and the buttons are of different classes, and the list needs one common type.
    for (QWidget* c : {static_cast<QWidget*>(w->ProIni), static_cast<QWidget*>(w->P1), static_cast<QWidget*>(w->Fam),
                       static_cast<QWidget*>(w->ArmazemC), static_cast<QWidget*>(w->P5)})
        EXPECT_FALSE(c->isEnabled());
    EXPECT_TRUE(w->VERQuant->isChecked());
    EXPECT_TRUE(w->PVenda->isChecked());
    EXPECT_EQ(w->Fechar->text(), "&Cancelar");
    EXPECT_EQ(w->DataIni->Conteudo(), QDate::currentDate().toString("dd-MM-yyyy"));

    // the order pair: always one of the two
    marca(w->Ord_Cod);
    EXPECT_TRUE(w->Ord_Nom->isChecked());
    marca(w->Ord_Nom);
    EXPECT_TRUE(w->Ord_Cod->isChecked());

    // a Todos box cleared: its field and lookup enabled, the focus in the field
    marca(w->Todos_Pro);
    EXPECT_TRUE(w->ProIni->isEnabled());
    EXPECT_TRUE(w->P1->isEnabled());
    EXPECT_EQ(foco(), w->ProIni);
    marca(w->Todos_Pro);
    EXPECT_FALSE(w->ProIni->isEnabled());

    // one warehouse, typed short and filled
    marca(w->Todos_Arm);
    EXPECT_EQ(foco(), w->ArmazemC);
    // The warehouse code is padded to three digits, then sought for its description.
    escreve("1");
    tecla(Qt::Key_Return);
    EXPECT_EQ(w->ArmazemC->text(), "001");
    EXPECT_EQ(w->ArmazemD->text(), "LOJA");
    EXPECT_TRUE(temFoco(w->DataIni));
    // The dates start at today, so June is set by hand to reach the movements of junho().
    w->DataIni->setConteudo("01-06-2025");
    w->DataFim->setConteudo("30-06-2025");
    escolhe(w->VERVal);
    escolhe(w->PCusto);
    // Alt+I is also the start date's key: the print button is reached by the
    // walk and pressed with the space bar
    GravadorImpressao g;
    w->DataIni->setFocus();
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(w->DataFim));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), w->Command2);
    Alert::respostasDeTeste({1});
    tecla(Qt::Key_Space);
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(Alert::pedidos().last().Titulo, "Balancete de  Stocks");
    EXPECT_EQ(textosEm(g, 1, 40), QStringList{"PREÇO DE CUSTO@77"});
    // The movements of junho() are all in warehouse "001", so choosing it gives the same cost
    // figures as the listing of all warehouses.
    EXPECT_EQ(textosEm(g, 1, 80).mid(2), (QStringList{"30,00@65", "35,00@90", "130,00@120", "35,00@145", "95,00@170"}));
    // The progress text has been cleared by the end of the run.
    EXPECT_EQ(w->lblCap->text(), "");

    // the destination question cancelled: nothing rebuilt
    db().exec("delete from transabal");
    Alert::respostasDeTeste({3});
    tecla(Qt::Key_Space);
    EXPECT_EQ(g.documentos, 1);
    EXPECT_EQ(db().scalar("select count(*) from transabal").toInt(), 0);

    // Cancelar closes it
    tecla(Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(fechaFilha(sub));
    // The window is gone, so the fixture must not keep a pointer to it.
    sub = nullptr;
}

}
