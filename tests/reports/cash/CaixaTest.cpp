// The cash book read back from the recorder: marks, discounts, subtotals,
// skipped types, receipts, the password and the page break with the carried
// totals; and its window opened from its menu item.
#include "common/Alert.h"
#include "platform/LinhasGuardadas.h"
#include "common/EDatas.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/GravadorImpressao.h"
#include "reports/cash/DiarioCaixa.h"
#include "reports/cash/ImprimeCaixa.h"
#include "reports/cash/WDiaCaixa.h"
#include "support/Escriturario.h"
#include "support/Fixtures.h"
#include "reports/TextosGravados.h"
#include "app/ProgramaInteiro.h"

#include "common/Codigos.h"

#include <QCheckBox>
#include <functional>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Escriturario;
using namespace RelCaixa;

namespace {

// Each test stores its own lines and receipts, prints through imprime() into a recorder it
// declares first, and compares texts as "text@x" at a given depth. Expected depths depend on how
// many lines each document takes, so a change of spacing moves all the later ones.
class CaixaTest : public DbTest {
protected:
    void SetUp() override
    {
        // The paper kind and the separators are session state that the listing reads; the expected
        // amounts, such as "2,00", hold only with the comma as decimal separator.
        sessao().TipoPapel = 3;
        sessao().SepMilhar = ".";
        sessao().SepDecimal = ",";
        Alert::limpaTeste();
        // The effect in the last column decides where an amount goes: D+ to the column at 154, C-
        // and C+ to the one at 178, S+ to both, X+ to neither, and NA leaves the document out. ZZ,
        // used below, is missing here on purpose, to stand for an unknown type.
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli) values ('FT', 'FACTURA', 'FC', 'D+'), "
                  "('NC', 'CREDITO', 'FC', 'C-'), ('AJ', 'AJUSTE', 'CL', 'S+'), ('OX', 'OUTRO', 'ST', 'X+'), "
                  "('NA', 'NADA', 'ST', 'NA'), ('RB', 'RECIBO', 'CL', 'C+')");
    }
    void TearDown() override { Alert::limpaTeste(); }
    void linha(const QString& data, const QString& tipo, const QString& numero, double quant, double punit,
               double descv = 0)
    {
        db().exec("insert into movpro (data, tipo, numero, cliente, nomep, quant, punit, descv) "
                  "values (?, ?, ?, '00000001', 'ROLO', ?, ?, ?)",
                  {data, tipo, numero, quant, punit, descv});
    }
    // Receipts live in movcli with just a total, apart from the lines of movpro, and the listing
    // has to bring both together.
    void recibo(const QString& data, const QString& numero, double total)
    {
        db().exec("insert into movcli (Cliente, Data, Tipo, Numero, TotalDoc) values ('00000001', ?, 'RB', ?, ?)",
                  {data, numero, total});
    }
    void imprime(SelecaoCaixa s = {})
    {
        // An empty start date replaces both ends of the period with December 2026, so a test that
        // wants its own end date must set the start as well.
        if (s.dataIni.isEmpty()) {
            s.dataIni = "01-12-2026";
            s.dataFim = "31-12-2026";
        }
        // The answer has to be queued before the call, since the listing asks for the print
        // destination while it runs.
        Alert::respostasDeTeste({1});
        imprimeCaixa(s);
    }
    static QStringList em(const GravadorImpressao& g, int p, int y) { return textosEm(g, p, y); }
    // Gives the first text at that exact place, or nullptr. The pointer leads into the recorder's
    // own list, so use it before anything else is printed.
    static const GravadorImpressao::Item* item(const GravadorImpressao& g, int p, int y, int x)
    {
        for (const GravadorImpressao::Item& i : g.itens)
            if (i.pagina == p && i.op.tipo == OperacaoImp::Texto && int(i.op.y) == y && int(i.op.x) == x)
                return &i;
        return nullptr;
    }
};

// The listing reads the effect from the rows' UTF-8 bytes: the mark its text gives.
TEST(MarcaEfeito, TheBytesOfAnEffectGiveItsTextsMark)
{
    // The last three samples begin with a character of two bytes, where the first byte alone is
    // not the first letter; the empty text and the leading blank cover the other ways of having no
    // letter in front.
    for (const char* t : {"C+", "D-", "S+", "X+", "", "c+", " C", "NA", "\xc3\x87+", "\xc3\x84+", "\xd0\xa1+"}) {
        const QByteArray bytes(t);
        EXPECT_EQ(QString(marcaEfeitoUtf8(bytes)), marcaEfeito(QString::fromUtf8(bytes))) << t;
    }
}

TEST_F(CaixaTest, MarksDiscountsAndSubtotals)
{
    // The amount is 2 x 5 = 10.00; the discount of 0.75 gets a line of its own and brings the
    // subtotal to 9.25.
    linha("2026-12-01", "FT", "1", 2, 5, 0.75);
    linha("2026-12-02", "AJ", "2", 1, 3);
    linha("2026-12-03", "OX", "3", 4, 9);
    GravadorImpressao g;
    imprime();
    ASSERT_EQ(g.documentos, 1);
    EXPECT_EQ(em(g, 1, 50), (QStringList{"01-12@0", "00000001@11", "FT@27", "ROLO@34", "1@91", "DE@113",
                                         "2,00@115", "5,00@130", "10,00@154"}));
    EXPECT_EQ(em(g, 1, 54), (QStringList{"DESCONTO..............:@34", "-0,75@154"}));
    EXPECT_TRUE(item(g, 1, 54, 34)->op.letra.negrito);
    EXPECT_EQ(item(g, 1, 54, 34)->op.letra.tamanho, 12);
    EXPECT_EQ(em(g, 1, 59), (QStringList{"******* Sub Total do Documento Anterior........:@11", "9,25@154"}));
    // An S+ document counts in both columns, so its 3.00 appears at 154 and again at 178.
    EXPECT_EQ(em(g, 1, 65).mid(5), (QStringList{"SI@113", "1,00@115", "3,00@130", "3,00@154", "3,00@178"}));
    EXPECT_EQ(em(g, 1, 69), (QStringList{"******* Sub Total do Documento Anterior........:@11", "3,00@154",
                                         "3,00@178"}));
    // a type of another effect: its quantity, no price, the label alone below it
    EXPECT_EQ(em(g, 1, 75).mid(5), (QStringList{"NAF@113", "4,00@115"}));
    EXPECT_EQ(em(g, 1, 79), QStringList{"******* Sub Total do Documento Anterior........:@11"});
    // The first column adds 9.25 + 3.00 = 12.25 and the second has the 3.00 alone; the 4 x 9 of
    // the OX line enters neither.
    EXPECT_EQ(em(g, 1, 89), (QStringList{"Total.......@70", "12,25@154", "3,00@178"}));
}

TEST_F(CaixaTest, SkippedTypesAndTheLastSubtotal)
{
    linha("2026-12-01", "NC", "1", 1, 4);
    linha("2026-12-02", "NA", "2", 1, 7);
    linha("2026-12-03", "ZZ", "3", 1, 7);
    GravadorImpressao g;
    imprime();
    // A C- effect puts the 1 x 4 in the second column, and the subtotal leaves the first column
    // out instead of printing a zero there.
    EXPECT_EQ(em(g, 1, 54), (QStringList{"******* Sub Total do Documento Anterior........:@11", "4,00@178"}));
    // the skipped documents print nothing, the last one ending the period its zero subtotal
    EXPECT_EQ(em(g, 1, 60), (QStringList{"******* Sub Total do Documento Anterior........:@11", "0,00@178"}));
    // The 7.00 of the NA line and the 7.00 of the unknown type are in neither total.
    EXPECT_EQ(em(g, 1, 70), (QStringList{"Total.......@70", "0,00@154", "4,00@178"}));
}

TEST_F(CaixaTest, TypesAndReceipts)
{
    linha("2026-12-01", "FT", "1", 1, 4);
    linha("2026-12-01", "RB", "7", 1, 2);
    recibo("2026-12-01", "0000000001", 10);
    recibo("2026-12-31", "0000000002", 20);
    // The receipt of 31 December is on the last day and counts; this one falls a day after the
    // period and must stay out.
    recibo("2027-01-01", "0000000003", 40);
    GravadorImpressao g;
    SelecaoCaixa s;
    // With one type asked for and none given, no line matches. The period does have lines, so a
    // document still comes out, with its rule and zero totals.
    s.todosTipos = false;
    imprime(s);
    EXPECT_EQ(em(g, 1, 50).value(0), QString(130, '-') + "@0");
    EXPECT_EQ(em(g, 1, 54), (QStringList{"Total.......@70", "0,00@154", "0,00@178"}));
    // The trailing blank must not prevent the match with RB.
    s.tipo = "RB ";
    imprime(s);
    // Page 1 now shows just the second document: the recorder drops the texts of the one before,
    // while its count of documents goes on rising.
    EXPECT_EQ(em(g, 1, 50).value(2), "RB@27");
    EXPECT_EQ(em(g, 1, 60), (QStringList{"01-12@0", "00000001@11", "RB@27", "0000000001@91", "CR@113", "10,00@178"}));
    EXPECT_EQ(em(g, 1, 64).value(0), "31-12@0");
    // The RB line of 2.00 and the two receipts of 10.00 and 20.00 make 32.00; the 40.00 of January
    // is left out.
    EXPECT_EQ(em(g, 1, 72), (QStringList{"Total.......@70", "0,00@154", "32,00@178"}));
}

TEST_F(CaixaTest, ThePassword)
{
    linha("2026-12-01", "FT", "1", 1, 4);
    db().exec("update configura set passdc = 'Caixa1'");
    GravadorImpressao g;
    SelecaoCaixa s;
    // Differs from the stored password in the case of one letter, which is enough to be refused.
    s.password = "caixa1";
    imprime(s);
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, "Não Existem Registos!");
    EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
    // The refusal comes before the destination question, so no request was made and the queued
    // answer went unused.
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    s.password = "Caixa1";
    imprime(s);
    EXPECT_EQ(g.documentos, 1);
    // A null password means that none is set, and then whatever was typed is accepted.
    db().exec("update configura set passdc = null");
    s.password = "qualquer";
    imprime(s);
    EXPECT_EQ(g.documentos, 2);
    db().exec("update configura set passdc = ''");
    imprime(s);
    // The count stands still when a request is refused, so 2 here and 3 below tell the two
    // outcomes apart.
    EXPECT_EQ(g.documentos, 2);
    s.password = "";
    imprime(s);
    EXPECT_EQ(g.documentos, 3);
}

TEST_F(CaixaTest, ThePageBreaksBeforeARowAt260)
{
    // 53 documents of one line each: 10 mm a document, the 22nd at y 260
    {
        Transaction tx;
        // Each document takes 10 mm, a row and its subtotal, from y 50 on: the 21st starts at 250
        // and the 22nd would start at 50 + 21 x 10 = 260, where the page breaks. Padding the
        // number to ten digits makes text order the same as number order.
        for (int i = 1; i <= 22; ++i)
            linha("2026-12-01", "FT", QString::number(i).rightJustified(10, '0'), 1, 1);
        tx.commit();
    }
    GravadorImpressao g;
    imprime();
    ASSERT_EQ(g.paginas, 2);
    EXPECT_EQ(em(g, 1, 250).value(4), "0000000021@91");
    // The carried total covers the 21 documents of 1.00 already printed and not the one that
    // caused the break.
    EXPECT_EQ(em(g, 1, 263), (QStringList{QString(100, '-') + "@0", "Transporte .@70", "21,00@154", "0,00@178"}));
    EXPECT_EQ(em(g, 2, 50).value(4), "0000000022@91");
    EXPECT_EQ(item(g, 2, 0, 90)->op.letra.tamanho, 8);
    EXPECT_EQ(item(g, 1, 0, 90)->op.letra.tamanho, 10);
}

TEST_F(CaixaTest, NoLinesInThePeriod)
{
    // A receipt inside the period is not enough for a document: without lines in movpro the
    // listing stops with its notice.
    recibo("2026-12-01", "0000000001", 10);
    GravadorImpressao g;
    imprime();
    EXPECT_EQ(rec.textos(), QStringList{"Não existem Movimentos "});
    EXPECT_EQ(rec.msgs[0].icone, Icone::Nenhum);
    EXPECT_EQ(g.documentos, 0);
}

TEST_F(CaixaTest, AFailingQueryOrRowIsReportedOnceWithNoDocument)
{
    {
        Transaction tx;
        // There must be more than 501 lines, or the failure set on row 501 below would not happen.
        for (int i = 1; i <= 600; ++i)
            linha("2026-12-01", "FT", QString::number(i).rightJustified(10, '0'), 1, 1);
        tx.commit();
    }
    // the query itself, then a row read back half-way through the listing
    for (bool consulta : {true, false}) {
        // The recorder of messages serves both passes, so it is emptied for the count of one to
        // hold in each.
        rec.clear();
        GravadorImpressao g;
        if (consulta)
            db().setFailureHook([](const QString& sql) { return sql.contains("movpro"); });
        else
            LinhasGuardadas::defineFalha([](qint64 linha) { return linha == 501; });
        imprime();
        // Both hooks outlive the call, so they are removed before the checks; a hook left in place
        // would make later queries or listings fail.
        db().setFailureHook({});
        LinhasGuardadas::defineFalha({});
        EXPECT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(g.terminados, 0);
    }
}

TEST(CaixaJanela, OpensFromItsMenuItemTypeLookedUpAndPrinted)
{
    Programa prog;
    AWMain* m = entra(prog, registaJanelasTodas);
    ASSERT_TRUE(m);
    Alert::limpaTeste();
    db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli) values ('FT', 'FACTURA', 'FC', 'D+')");
    // The line is dated today because the test types no dates: the period the window starts with
    // has to include today for the document to come out.
    db().exec("insert into movpro (data, tipo, numero, quant, punit) values (?, 'FT', '1', 1, 2)",
              {FormataDataBD(EDatas::hoje())});
    QMdiSubWindow* sub = abreDoMenu(m, "d04");
    ASSERT_TRUE(sub);
    auto* w = qobject_cast<WDiaCaixa*>(sub->widget());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Diário de Caixa");
    EXPECT_TRUE(w->TodosTipos->isChecked());
    EXPECT_EQ(w->txtPassDC->echoMode(), QLineEdit::Password);
    substitui(w->Tipo, "ft");
    tecla(Qt::Key_Return);
    // Return runs the lookup, which also turns the typed code into capitals.
    EXPECT_EQ(w->Tipo->text(), "FT");
    EXPECT_EQ(w->TipoD->text(), "FACTURA");
    substitui(w->Tipo, "zz");
    tecla(Qt::Key_Return);
    EXPECT_EQ(prog.rec.textos(), QStringList{"Tipo de Movimento Inexistente!"});
    EXPECT_EQ(w->Tipo->text(), "");
    // An unknown code empties the code field but leaves the description of the last type found.
    EXPECT_EQ(w->TipoD->text(), "FACTURA");
    db().exec("update configura set passdc = 'x'");
    w->txtPassDC->setFocus();
    escreve("x");
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    acesso(Qt::Key_I);
    EXPECT_EQ(g.documentos, 1);
    fechaFilha(sub);
}

}
