// The discount diary read back from the recorder: 20 lines a page with the
// carried total, the page test before every row, the users' column, the
// failures; and its window opened from its menu item.
#include "common/Alert.h"
#include "platform/LinhasGuardadas.h"
#include "common/EDatas.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "reports/cash/ImprimeDescontos.h"
#include "reports/cash/frmImpDescontos.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "reports/TextosGravados.h"
#include "app/ProgramaInteiro.h"

#include <QPushButton>

using namespace Escriturario;
using namespace RelCaixa;

namespace {

// The lines stored here all belong to one customer and one product, and each test varies just what
// its case needs. The expected depths follow from rows 4 mm apart starting at y 50.
class DescontosTest : public DbTest {
protected:
    void SetUp() override
    {
        // Paper kind and separators come from the session, and texts such as "20,00" depend on
        // them.
        sessao().TipoPapel = 3;
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        Alert::limpaTeste();
        db().setFailureHook({});
    }
    void linha(const QString& data, const QString& afecta, double descv, const QString& nome = "ROLO",
               const QVariant& u1 = "AB", const QVariant& u2 = {}, double desct = 10)
    {
        // The running number gives each line a document number of its own, rising in the order of
        // insertion.
        db().exec("insert into movpro (data, tipo, numero, cliente, produto, nomep, afecta, quant, desct, descv, "
                  "utilizador, utilizador2) values (?, 'VD', ?, '00000001', '000000000000001', ?, ?, 1, ?, ?, ?, ?)",
                  {data, QString::number(++m_n).rightJustified(10, '0'), nome, afecta, desct, descv, u1, u2});
    }
    static QStringList em(const GravadorImpressao& g, int p, int y) { return textosEm(g, p, y); }
    int m_n = 0;
};

TEST_F(DescontosTest, TwentyLinesAPageWithTheCarriedTotal)
{
    {
        Transaction tx;
        // Of the 27 lines, 20 fill the first page and 7 go to the second.
        for (int i = 0; i < 27; ++i)
            linha("2026-12-10", "S+", 1);
        tx.commit();
    }
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    imprimeDescontos("01-12-2026", "31-12-2026");
    ASSERT_EQ(g.paginas, 2);
    // The 20th row is at 50 + 19 x 4 = 126, the last place on the page; the carried total of 20 x
    // 1.00 follows at 133.
    EXPECT_EQ(em(g, 1, 126).value(0), "10-12@0");
    EXPECT_EQ(em(g, 1, 133), (QStringList{"Transporte .@127", "20,00@168"}));
    EXPECT_EQ(em(g, 2, 20), QStringList{"De : 01-12-2026 a 31-12-2026@65"});
    // The seventh row of page 2 is at 50 + 6 x 4 = 74, with the rule at 78 and the total of all 27
    // lines at 82.
    EXPECT_EQ(em(g, 2, 74).value(0), "10-12@0");
    EXPECT_EQ(em(g, 2, 78).value(0), QString(180, '-') + "@0");
    EXPECT_EQ(em(g, 2, 82), (QStringList{"Total.......@127", "27,00@168"}));
}

TEST_F(DescontosTest, ThePageTestComesBeforeEveryRowListedOrNot)
{
    {
        Transaction tx;
        for (int i = 0; i < 20; ++i)
            linha("2026-12-10", "S+", 0.5);
        // These E+ lines are neither printed nor added, but the first of them is still a row read
        // after a full page, and that alone starts page 2.
        for (int i = 0; i < 3; ++i)
            linha("2026-12-11", "E+", 7);
        tx.commit();
    }
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    imprimeDescontos("10-12-2026", "11-12-2026");
    ASSERT_EQ(g.paginas, 2);
    EXPECT_EQ(em(g, 1, 133), (QStringList{"Transporte .@127", "10,00@168"}));
    // Page 2 has no rows, so the rule takes the first place at 50 and the total repeats the
    // carried 20 x 0.50 = 10.00.
    EXPECT_EQ(em(g, 2, 50).value(0), QString(180, '-') + "@0");
    EXPECT_EQ(em(g, 2, 54), (QStringList{"Total.......@127", "10,00@168"}));
}

TEST_F(DescontosTest, UsersNegativeValuesAndLongNames)
{
    // The name has 25 characters and is cut to 20; the empty second user leaves "XY" with no slash
    // after it.
    linha("2026-12-01", "S+", 2, "NOME DE VINTE E CINCO CHS", "XY", "");
    linha("2026-12-02", "S-", -0.5, "ROLO", "XY", "ZW");
    linha("2026-12-03", "NA", 9);
    // A line with no discount value is left out even though it has a percentage, as is the NA line
    // before it.
    linha("2026-12-04", "S+", 0, "ROLO", "XY", {}, 15);
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    imprimeDescontos("01-12-2026", "31-12-2026");
    EXPECT_EQ(em(g, 1, 50), (QStringList{"01-12@0", "00000001@11", "VD-0000000001@29", "NOME DE VINTE E CINC@56",
                                         "XY@103", "10,00@148", "2,00@168"}));
    EXPECT_EQ(em(g, 1, 54).value(4), "XY/ZW@103");
    EXPECT_EQ(em(g, 1, 54).value(6), "-0,50@168");
    // Two rows, at 50 and 54, come before the total: 2.00 - 0.50 = 1.50, so a negative discount
    // lowers it.
    EXPECT_EQ(em(g, 1, 62), (QStringList{"Total.......@127", "1,50@168"}));
}

TEST_F(DescontosTest, NothingInTheRangeAndAFailingQuery)
{
    linha("2026-12-01", "S+", 2);
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    // The range begins one day after the only line, so nothing qualifies.
    imprimeDescontos("02-12-2026", "31-12-2026");
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, "Não existem Movimentos ");
    EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
    EXPECT_EQ(g.documentos, 0);

    {
        Transaction tx;
        for (int i = 0; i < 600; ++i)
            linha("2026-12-10", "S+", 1);
        tx.commit();
    }
    rec.clear();
    qint64 leituras = 0;
    // Fails on row 501 of 600, by which time pages have already been printed.
    LinhasGuardadas::defineFalha([&leituras](qint64 linha) {
        leituras = linha;
        return linha == 501;
    });
    Alert::respostasDeTeste({1});
    imprimeDescontos("01-12-2026", "31-12-2026");
    LinhasGuardadas::defineFalha({});
    EXPECT_EQ(rec.msgs.size(), 1);
    // The document had begun when the row failed, so it is counted as started but not as finished.
    EXPECT_EQ(g.documentos, 1);
    EXPECT_EQ(g.terminados, 0);
}

TEST(DescontosJanela, OpensFromItsMenuItemAndPrintsTheRangeTyped)
{
    // The clock is set before the program starts, because the window takes its initial dates from
    // it.
    Relogio::define(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    Programa prog;
    AWMain* m = entra(prog, registaJanelasTodas);
    ASSERT_TRUE(m);
    Alert::limpaTeste();
    db().exec("insert into movpro (data, tipo, numero, afecta, descv, utilizador) values "
              "('2026-12-05', 'VD', '1', 'S+', 3, 'AB')");
    QMdiSubWindow* sub = abreDoMenu(m, "mnuImpdescot");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<frmImpDescontos*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Diário de Descontos");
    EXPECT_EQ(w->DataIni->Conteudo(), "12-12-2026");
    EXPECT_EQ(sub->pos(), QPoint(0, 0));
    // Just the digits are typed; the field puts in the separators itself.
    digita(w->DataIni, "01122026");
    tecla(Qt::Key_Return);
    EXPECT_TRUE(temFoco(w->DataFim));
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    acesso(Qt::Key_I);
    ASSERT_EQ(g.documentos, 1);
    // The start is the date typed and the end is the one the window proposed, which was left as it
    // was.
    EXPECT_EQ(g.textos(1).filter("De :").value(0).trimmed(), "De : 01-12-2026 a 12-12-2026");
    // Esc closes the window
    QPointer<QMdiSubWindow> s = sub;
    w->DataFim->setFocus();
    tecla(Qt::Key_Escape);
    // Closing may delete the subwindow, so the guarded pointer counts as closed when it is null as
    // well as when the window is hidden.
    EXPECT_EVENTUALLY(!(s && s->isVisible()));
    // Gives the clock back, since the fixed time would otherwise carry over into later tests.
    Relogio::define({});
}

}
