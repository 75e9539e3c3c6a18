// The cost repair window reached from the general configuration's hidden
// button, its two jobs run by their buttons; the composite cost check opened
// from its menu item.
#include "maintenance/AcertosPmc.h"
#include "maintenance/JanelaProgresso.h"
#include "maintenance/Manutencao.h"
#include "maintenance/WVePmcComp.h"
#include "platform/Relogio.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "support/Programa.h"
#include "tables/Tabelas.h"
#include "tables/WConfigura.h"

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace Escriturario;

namespace {
// Starts the program with five products, three of them composite. R costs 3 x 2.40 + 0.2 x 0.35 =
// 7.27, as stored; T has the same parts but is stored 0.0001 higher and names a component that
// does not exist; U has a cost and no composition.
class AcertosPmcTest : public ComPrograma {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(arranca(registaJanelasTabelas, registaJanelasManutencao));
        db().exec("insert into produto (codigo, nome, prec_medio, composto) values ('P', 'Papel', 2.4, 0), "
                  "('Q', 'Quadro', 0.35, 0), ('R', 'Resma', 7.27, -1), ('T', 'Tela', 7.2701, -1), "
                  "('U', 'Unha', 1, -1)");
        db().exec("insert into composicao (produtobase, produtoref, quantref) values ('R', 'P', 3), ('R', 'Q', 0.2), "
                  "('T', 'P', 3), ('T', 'Q', 0.2), ('T', 'FALTA', 1)");
    }
    void TearDown() override
    {
        // The jobs window has no parent, so no other window deletes it. It is removed here while
        // the program still runs, before prog is reset. topLevelWidgets() returns a list of its
        // own, so deleting during the loop does not disturb it.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<AcertosPmc*>(w))
                delete w;
        prog.reset();
    }
};

// Finds the jobs window among the top-level widgets, since it is no child of the main window. A
// hidden one is passed over, and null means that none is showing.
AcertosPmc* janelaAcertos()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<AcertosPmc*>(w); a && a->isVisible())
            return a;
    return nullptr;
}
// Turns each row into one string, its columns joined by spaces, with " !" at the end when the
// first column has an icon. That is how the tests see which rows the window marks as different.
QStringList linhas(const QTreeWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = l->topLevelItem(i);
        QStringList c;
        for (int k = 0; k < l->columnCount(); ++k)
            c << it->text(k);
        out << c.join(' ') + (it->icon(0).isNull() ? "" : " !");
    }
    return out;
}
}

TEST_F(AcertosPmcTest, TheHiddenConfigurationButtonOpensTheJobsWindow)
{
    // The envelope line is stored at 1 although R costs 7.27. Frame order 2 has no lines, so its
    // job has something to report.
    db().exec("insert into envelopes (numero, produto, quant, pmc, kit) values ('100', 'R', 1, 1, 0)");
    db().exec("insert into molduras (numero, situacao, facturado, totalcusto) values (1, 'P', 0, 0), (2, 'P', 0, 0)");
    db().exec("insert into moldlin (numero, produto, quant, pcusto, tipodiv) values (1, 'P', 1.5, 2, 0)");
    QMdiSubWindow* sub = abreDoMenu(m, "u04");
    ASSERT_TRUE(sub);
    auto* config = qobject_cast<WConfigura*>(sub->widget());
    ASSERT_TRUE(config);
    EXPECT_FALSE(config->Command9->isVisible());
    // click() works on a hidden button as long as it is enabled, so the test need not make it
    // visible first.
    config->Command9->click();
    QCoreApplication::processEvents();
    AcertosPmc* w = janelaAcertos();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Form1");
    EXPECT_FALSE(w->parentWidget());
    EXPECT_EQ(w->molduras(), (QList<qint64>{1, 2}));
    // a second click brings the same window back
    config->Command9->click();
    QCoreApplication::processEvents();
    // Counts the visible jobs windows, each adding 1: the second click must reuse the open one and
    // not add another.
    int abertas = 0;
    for (QWidget* t : QApplication::topLevelWidgets())
        abertas += qobject_cast<AcertosPmc*>(t) && t->isVisible();
    EXPECT_EQ(abertas, 1);

    clica(w->Command1);
    EXPECT_EQ(db().scalar("select pmc from envelopes where numero = '100'").toDouble(), 7.27);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
    // P's cost of 2.40 replaces the 2 on the order line, and the total becomes 1.5 x 2.40 = 3.60.
    // Order 2, without lines, gives the one notice.
    clica(w->Command2);
    EXPECT_EQ(db().scalar("select pcusto from moldlin where numero = 1").toDouble(), 2.4);
    EXPECT_EQ(db().scalar("select totalcusto from molduras where numero = 1").toDouble(), 3.6);
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não encontro a Moldura Nº2"});
    // the progress window is gone with its job
    for (QWidget* t : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<JanelaProgresso*>(t) && t->isVisible());
}

TEST(JanelaProgresso, PaintsTheFirstAndLastStepAndAtMostEvery100ms)
{
    // the clock the window paints by, moved on by the test alone
    Relogio::defineMilissegundos(1000);
    JanelaProgresso j("x");
    const AcertosCustos::Progresso p = j.progresso();
    p(0, 500);
    EXPECT_EQ(j.texto(), "0 / 500");
    // 99 ms after the first paint the text must stay as it was; at 1100 the full 100 ms have
    // passed and step 2 is painted. Step 3 comes at the same instant and is skipped, but step 500
    // is painted with the clock standing still because it is the last.
    Relogio::defineMilissegundos(1099);
    p(1, 500);
    EXPECT_EQ(j.texto(), "0 / 500");
    Relogio::defineMilissegundos(1100);
    p(2, 500);
    EXPECT_EQ(j.texto(), "2 / 500");
    p(3, 500);
    EXPECT_EQ(j.texto(), "2 / 500");
    p(500, 500);
    EXPECT_EQ(j.texto(), "500 / 500");
    Relogio::defineMilissegundos(-1);
}

TEST_F(AcertosPmcTest, TheCompositeCheckFromItsMenuItem)
{
    QMdiSubWindow* sub = abreDoMenu(m, "u07");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WVePmcComp*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Verificações Diversas");
    EXPECT_TRUE(sub->isMaximized());
    EXPECT_EQ(w->SSTab1->tabText(0), "Produtos--Composição (PMC)");
    clica(w->Command2);
    // T's missing component adds nothing to the sum, so 7.2701 stands against 7.2700 and the row
    // is marked. U has no composition: its sum is 0, and it also appears in the second list.
    EXPECT_EQ(linhas(w->ListView1), (QStringList{"R Resma 7,2700 7,2700", "T Tela 7,2701 7,2700 !", "U Unha 1,0000 0,0000 !"}));
    EXPECT_EQ(linhas(w->ListView2), QStringList{"U"});
    EXPECT_EQ(prog->rec.textos(), QStringList{"Não encontro o produto de composicaoFALTA"});
    // no composite left: both lists emptied
    db().exec("update produto set composto = 0");
    clica(w->Command2);
    EXPECT_TRUE(linhas(w->ListView1).isEmpty());
    EXPECT_TRUE(linhas(w->ListView2).isEmpty());
    clica(w->Command1);
    EXPECT_TRUE(fechaFilha(sub));
}

TEST_F(AcertosPmcTest, TheHiddenButtonsRunTheSaleLineRepairsAndTheRebuild)
{
    // The kit line starts at a cost of 3, which differs from what its components give, so the
    // second repair has something to correct.
    db().exec("insert into envelopes (numero, produto, quant, pmc, kit) values ('300', 'K', 1, 3, -1)");
    // The component rows point to the kit line by its record number, which the database assigned
    // on insert, so it has to be read back first.
    const qint64 kit = db().scalar("select record from envelopes where numero = '300'").toLongLong();
    db().exec("insert into envlinkit (envelope, envreco, produto, quant, pmc) values ('300', ?, 'P', 2, 6), "
              "('300', ?, 'Q', 1, 1.75)",
              {kit, kit});
    // Adds a sale line with a quantity of 2, VAT of 23 and a cost of 24.6, which no repair should
    // leave in place, and returns its row id. destnumero ties an envelope line to its envelope,
    // here 300; the plain product line passes 0.
    const auto linha = [](const char* tipo, const char* tipoproduto, const char* produto, qint64 destnumero) {
        return db().execInsert("insert into movpro (tipo, numero, data, produto, quant, ivat, pcusto, cliente, "
                               "tipoproduto, destnumero) values (?, '0000000001', '2024-01-10', ?, 2, 23, 24.6, "
                               "'00000001', ?, ?)",
                               {tipo, produto, tipoproduto, destnumero});
    };
    const qint64 fr = linha("FR", "P", "P", 0);
    const qint64 envelope = linha("VD", "E", "ENV", 300);
    const auto pcusto = [](qint64 id) { return db().scalar("select pcusto from movpro where rowid = ?", {id}).toDouble(); };
    QMdiSubWindow* sub = abreDoMenu(m, "u04");
    ASSERT_TRUE(sub);
    auto* config = qobject_cast<WConfigura*>(sub->widget());
    ASSERT_TRUE(config);
    for (QPushButton* b : {config->Command5, config->Command6, config->Command7})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();

    // "Acerto": P at 2.40 with 23 % VAT: 2.952, raised to 3
    config->Command5->click();
    EXPECT_EQ(pcusto(fr), 3.0);
    // "Acerto II": the kit line takes its components' costs, 7.75
    config->Command6->click();
    EXPECT_EQ(db().scalar("select pmc from envelopes where record = ?", {kit}).toDouble(), 7.75);
    // "Acerto III": 7.75 x 1.12 = 8.68, raised to 9
    config->Command7->click();
    EXPECT_EQ(pcusto(envelope), 9.0);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();

    config->Command9->click();
    QCoreApplication::processEvents();
    AcertosPmc* w = janelaAcertos();
    ASSERT_TRUE(w);
    // "MovPro tipo(P)": P at 2.40 x 1.12 = 2.688, raised to 3
    db().exec("update movpro set pcusto = 0");
    clica(w->Command3);
    EXPECT_EQ(pcusto(fr), 3.0);
    EXPECT_EQ(pcusto(envelope), 9.0);
    clica(w->Command4);
    EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc").toInt(), 3);
    // A second run must end with the same three rows: the rebuild does not pile new rows on the
    // old ones.
    clica(w->Command4);
    EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc").toInt(), 3);
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('|').toStdString();
}
