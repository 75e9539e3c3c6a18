// The price of a frame order, to the ten-thousandth: closings and budgets as
// a table of cases, then the two postings.
#include "frames/Preco.h"
#include "platform/Db.h"
#include "platform/Erro.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
#include "stock/Stock.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace Molduras;

namespace {

Currency c(double v) { return Currency::fromDouble(v); }

// The quant given here matters for X lines; C, A and U lines get theirs from the measures or a
// fixed 1.
LinhaPreco linha(const char* produto, const char* tipo, double pv, double pc, double quant = 0)
{
    LinhaPreco l;
    l.produto = QString::fromLatin1(produto);
    l.tipocalc = QString::fromLatin1(tipo);
    l.pvenda = c(pv);
    l.pcusto = c(pc);
    l.quant = quant;
    return l;
}

PedidoPreco ordem21(bool orcamento, bool prazo, double l = 0.40, double w = 0.60, double p = 2.00)
{
    PedidoPreco r;
    r.orcamento = orcamento;
    r.prazo = prazo;
    r.comprimento = c(l);
    r.largura = c(w);
    r.perimetro = c(p);
    r.agravapmold = c(15);
    r.agravaprazo = c(10);
    r.agravaorca = c(5);
    r.linhas = {linha("M1", "C", 8, 3.2), linha("V1", "A", 25, 9), linha("F1", "A", 12.5, 4), linha("G1", "U", 2, 0.6),
                linha("Z1", "X", 5, 1, 0.7)};
    return r;
}

TEST(PrecoMoldura, ClosingsAndBudgetsOfOneOrder)
{
    Preco r = PrecoMoldura(ordem21(false, true));
    // Perimeter 2.00 prices the C line and area 0.40 x 0.60 = 0.24 the A lines: 16 + 6 + 3 + 2 =
    // 27, and the 10 per cent for the deadline makes 29.70. The cost, 6.40 + 2.16 + 0.96 + 0.60 =
    // 10.12, is not raised. The X line adds to neither, and the 15 of agravapmold does not enter
    // the price.
    EXPECT_EQ(r.total, c(29.70));
    EXPECT_EQ(r.totalcusto, c(10.12));
    // The quantities keep the order of the lines, which the loop below needs to pair them by
    // index. X keeps the 0.7 it came with.
    EXPECT_EQ(r.quantidades, (QList<double>{2.00, 0.24, 0.24, 1, 0.7}));

    EXPECT_EQ(PrecoMoldura(ordem21(false, false)).total, c(27));
    r = PrecoMoldura(ordem21(false, true, 0.40, 0.60, 2.10));
    EXPECT_EQ(r.total, c(30.58));
    EXPECT_EQ(r.totalcusto, c(10.44));
    EXPECT_EQ(r.quantidades.at(0), 2.10);
    // The budget puts its 5 per cent on top of the deadline's 10: 27 x 1.10 x 1.05 = 31.185.
    // Without the deadline it is 27 x 1.05.
    EXPECT_EQ(PrecoMoldura(ordem21(true, true)).valorca, c(31.19));  // 31.185 goes up
    EXPECT_EQ(PrecoMoldura(ordem21(true, false)).valorca, c(28.35));

    r = PrecoMoldura(ordem21(false, true, 0, 0, 0));
    EXPECT_EQ(r.total, c(2.20));
    EXPECT_EQ(r.totalcusto, c(0.60));
    EXPECT_EQ(r.quantidades, (QList<double>{0, 0, 0, 1, 0.7}));
    EXPECT_EQ(PrecoMoldura(ordem21(true, true, 0, 0, 0)).valorca, c(2.31));

    // the outputs of the closed lines
    QList<LinhaMold> fechadas;
    PedidoPreco p = ordem21(false, true);
    r = PrecoMoldura(p);
    for (int i = 0; i < p.linhas.size(); ++i)
        fechadas.append({p.linhas[i].produto, r.quantidades[i], p.linhas[i].tipocalc, false});
    const QList<Saida> s = SaidasLinhas(fechadas, 15, {});
    // Five lines give four outputs, as X has none. The 15 per cent enters here, on the C line:
    // 2.00 x 1.15 = 2.30.
    ASSERT_EQ(s.size(), 4);
    EXPECT_NEAR(s[0].quant, 2.30, 1e-12);
    EXPECT_EQ(s[1].quant, 0.24);
    EXPECT_EQ(s[3].quant, 1);
}

TEST(PrecoMoldura, RoundingRows)
{
    // The area is 0.5, so A prices end in ties that go to the even side: 0.61725 to 0.6172,
    // 0.61775 to 0.6178. A surcharged value is held to four places, then to cents with a half
    // going up: 10.0045 x 1.1 = 11.00495 becomes 11.0050 and so 11.01. The budget does not start
    // from the cents: 11.22 x 1.05 would give 11.78, not 11.79. Without deadline or budget the
    // total keeps four places, while a surcharge of 0 per cent still rounds 7.4450 to 7.45.
    const struct {
        const char* nome;
        const char* tipo;
        double pv, pc;
        bool orcamento, prazo;
        double prazoPct, orcaPct;
        double venda, custo;  // total (or budget) and cost
    } casos[] = {
        {"A 1.2345", "A", 1.2345, 0.0001, false, false, 0, 0, 0.6172, 0.0000},
        {"A 1.2355", "A", 1.2355, 0.0003, false, false, 0, 0, 0.6178, 0.0002},
        {"U 10.0045 10%", "U", 10.0045, 0, false, true, 10, 0, 11.01, 0},
        {"U 10.2035 closing", "U", 10.2035, 0, false, true, 10, 0, 11.22, 0},
        {"U 10.2035 budget", "U", 10.2035, 0, true, true, 10, 5, 11.79, 0},
        {"U 7.4450 0% with", "U", 7.4450, 0, false, true, 0, 0, 7.45, 0},
        {"U 7.4450 without", "U", 7.4450, 0, false, false, 0, 0, 7.4450, 0},
        {"U 7.4450 budget 0%", "U", 7.4450, 0, true, false, 0, 0, 7.45, 0},
    };
    for (const auto& k : casos) {
        SCOPED_TRACE(k.nome);
        PedidoPreco p;
        p.orcamento = k.orcamento;
        p.prazo = k.prazo;
        p.comprimento = c(1);
        p.largura = c(0.5);
        p.perimetro = c(3);
        p.agravaprazo = c(k.prazoPct);
        p.agravaorca = c(k.orcaPct);
        p.linhas = {linha("P", k.tipo, k.pv, k.pc)};
        const Preco r = PrecoMoldura(p);
        EXPECT_EQ(k.orcamento ? r.valorca : r.total, c(k.venda)) << (k.orcamento ? r.valorca : r.total).toString().toStdString();
        if (!k.orcamento) {
            EXPECT_EQ(r.totalcusto, c(k.custo));
        }
    }
}

class PostagemTest : public DbTest {
protected:
    void SetUp() override
    {
        // The closing stores the date and the user in dataenc and utilizador, so both are fixed
        // here and reset in TearDown, where later tests would otherwise inherit them.
        Relogio::define(QDateTime(QDate(2026, 3, 10), QTime(11, 0)));
        sessao().UtilizadorMov = "MARIA";
        db().exec("update configura set MoldArma = '009', AgravaPMold = 15, AgravaPrazo = 10, AgravaOrca = 5");
        db().exec("insert into molduras (numero, data, cliente, situacao) values (21, '2026-03-01', '1', 'A')");
        for (const char* p : {"M1", "V1", "G1", "K1", "K2", "N1"})
            db().exec("insert into produto (Codigo, NOME, Contador) values (?, 'P', 0)", {QString::fromLatin1(p)});
        linha("M1", "C", 8, 3.2);
        linha("V1", "A", 25, 9);
        linha("G1", "U", 2, 0.6);
        db().exec("insert into tabdivlinmold (tabdiv, produto, quant, pvenda, pcusto) values "
                  "('007', 'K1', 3, 0.3333, 0.1111), ('007', 'K2', 0.5, 1.2345, 0.0001), ('008', 'N1', 9, 9, 9)");
        // The line's own price of 9.99 differs from its components' 1.6172, so the total tells
        // which was used: 25.6172, against 33.99 with the line's own.
        db().exec("insert into moldlin (numero, produto, pvenda, pcusto, tipocalc, tipodiv) values (21, '007', 9.99, 1, 'U', -1)");
    }
    void TearDown() override
    {
        Relogio::define({});
        sessao().UtilizadorMov.clear();
    }
    void linha(const char* p, const char* t, double pv, double pc)
    {
        db().exec("insert into moldlin (numero, produto, pvenda, pcusto, tipocalc, tipodiv) values (21, ?, ?, ?, ?, 0)",
                  {QString::fromLatin1(p), pv, pc, QString::fromLatin1(t)});
    }
    QStringList saidas()
    {
        QStringList out;
        // Rows brought back to 0 are left out, so the list shows the net outputs.
        QSqlQuery q = db().exec("select produto, armazem, qsa from proacu where qsa <> 0 order by produto");
        while (q.next())
            out << q.value(0).toString() + "@" + q.value(1).toString() + "=" + QString::number(q.value(2).toDouble());
        return out;
    }
    // A column name cannot be bound as a value, so f goes into the SQL text itself and must be a
    // literal column name.
    QString campo(const char* f) { return db().scalar(QStringLiteral("select %1 from molduras where numero = 21").arg(f)).toString(); }
};

TEST_F(PostagemTest, TheClosingStoresQuantitiesOutputsAndTotalsAndASecondClosingReplacesTheFirst)
{
    Preco r = FechaMoldura(21, c(0.40), c(0.60), c(2.00), false);
    // 16 + 6 + 2 + 1.6172 (the components as they are, not the frozen 9.99)
    EXPECT_EQ(r.total, c(25.6172));
    EXPECT_EQ(campo("situacao"), "P");
    EXPECT_EQ(campo("total"), "25.6172");
    EXPECT_EQ(campo("dataenc"), "2026-03-10");
    EXPECT_EQ(campo("utilizador"), "MARIA");
    EXPECT_EQ(campo("enccomp"), "0.4");
    EXPECT_EQ(historicoEscrito(), QStringList{"Mold.21/Encerr"});
    EXPECT_EQ(saidas(), (QStringList{"G1@009=1", "K1@009=3", "K2@009=0.5", "M1@009=2.3", "V1@009=0.24"}));
    EXPECT_DOUBLE_EQ(db().scalar("select Contador from produto where Codigo = 'M1'").toDouble(), 2.3);

    // a line added between the two closings
    linha("G1", "U", 2, 0.6);
    // The first closing's outputs are replaced, not added to: M1 is 2.40 x 1.15 = 2.76 and V1 is
    // 0.30 x 0.90 = 0.27. G1 rises to 2 through the added line.
    FechaMoldura(21, c(0.30), c(0.90), c(2.40), false);
    EXPECT_EQ(saidas(), (QStringList{"G1@009=2", "K1@009=3", "K2@009=0.5", "M1@009=2.76", "V1@009=0.27"}));

    // the budget changes no quantity, stock or situation
    const QStringList antes = saidas();
    // Moves the order off the "P" left by the closing, so that a budget setting "P" would be
    // noticed.
    db().exec("update molduras set situacao = 'N'");
    r = OrcamentaMoldura(21, c(1), c(1), c(4), true);
    EXPECT_EQ(saidas(), antes);
    EXPECT_EQ(campo("situacao"), "N");
    EXPECT_EQ(campo("orcamento"), "-1");
    EXPECT_EQ(campo("valorca"), r.valorca.toString(2));
    // a missing order is a failure and writes nothing
    db().exec("delete from History");
    try {
        FechaMoldura(99, c(1), c(1), c(4), false);
        // Reached when nothing was thrown; without it a closing that quietly accepted order 99
        // would pass.
        ADD_FAILURE();
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 3167);
    }
    EXPECT_TRUE(historicoEscrito().isEmpty());
}

}
