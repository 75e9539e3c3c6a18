// The clearing of the planner's counters on the planner's shop at 11:05: every
// row of a kind, or those before a cut-off with the later jobs placed again
// from now; and the clearing failing at each statement.
#include "PlaneadorFixture.h"
#include "planner/LimpaContadores.h"
#include "support/FalhaPasso.h"

namespace {

// A choice for the run up to a cut-off: intTipo 2 clears the rows before hora on the Tuesday,
// while the test of everything uses 1. By default films are ticked and slides are not.
EscolhaLimpeza ate(const QString& hora, bool filmes = true, bool slides = false)
{
    EscolhaLimpeza e;
    e.Filmes = filmes;
    e.Slides = slides;
    e.intTipo = 2;
    e.strData = Terca;
    e.strHora = hora;
    return e;
}

QStringList ordenadas()
{
    // The planner writes placed jobs as new rows, so rowid order says little here; sorting lets a
    // test compare the contents alone.
    QStringList l = linhas();
    l.sort();
    return l;
}

class LimpaContadoresTest : public PlaneadorTest {
protected:
    void SetUp() override
    {
        // The base comes first because it sets the clock to 10:00; movimentosDaLimpeza then moves
        // it to 11:05, from which the expected slots start.
        PlaneadorTest::SetUp();
        movimentosDaLimpeza();
    }
};

TEST_F(LimpaContadoresTest, UpToACutOffClearsTheEarlierJobsAndPlacesTheLaterOnesAgainFromNow)
{
    struct Caso {
        const char* nome;
        QList<QStringList> extra;  // further rows: time, kind, quantity
        QStringList esperado;
    };
    // Placing from 11:05 in steps of 20 minutes gives 11:05 and 11:25. The figures fit films and
    // reprints sharing a slot in proportion. In the second case 5 of 12 reprints leave 7/12 of
    // 11:05, room for 4 of 8 films; the 1/12 left takes one reprint, and 4 films and 3 reprints go
    // on to 11:25.
    const QList<Caso> casos{
        {"a job in no slot is placed again in its time order", {{"12:50", "1", "2"}},
         {"2009-06-09 10:20 3 3", "2009-06-09 11:05 1 8", "2009-06-09 11:25 1 2", "2009-06-09 11:25 2 4"}},
        {"a job at 10:59 goes, one at the cut-off stays", {{"10:59", "1", "3"}, {"11:00", "2", "5"}},
         {"2009-06-09 10:20 3 3", "2009-06-09 11:05 2 5", "2009-06-09 11:05 1 4", "2009-06-09 11:25 1 4",
          "2009-06-09 11:05 2 1", "2009-06-09 11:25 2 3"}},
        {"the later jobs move forward", {},
         {"2009-06-09 10:20 3 3", "2009-06-09 11:05 1 8", "2009-06-09 11:25 2 4"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The slides row from SetUp stays through every case: at 10:20 it is before the cut-off,
        // yet slides are not ticked. The other rows must go, or the last case's placed jobs would
        // count in this one.
        db().exec("delete from MovContador where Tipo <> '3'");
        movimento(Terca, "09:15", "1", 6);
        movimento(Terca, "11:35", "1", 8);
        movimento(Terca, "11:40", "2", 4);
        for (const QStringList& r : c.extra)
            movimento(Terca, r[0], r[1], r[2].toInt());
        ASSERT_TRUE(LimpaContadores(p, db(), ate("11:00")));
        EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        QStringList esperado = c.esperado;
        esperado.sort();
        EXPECT_EQ(ordenadas(), esperado);
    }
    // the films list is loaded again with what was placed
    const cContadorHorarioCOL& lista = p.Lista(TipoContador::Filmes);
    // This reads what the last case left, 8 films at 11:05, so a new case belongs before it.
    const int pos = lista.FindDataHora(Terca, "11:05");
    ASSERT_GT(pos, 0);
    EXPECT_EQ(lista.Item(pos).Contador(), 8);
    EXPECT_TRUE(confirma.pedidos.isEmpty());  // placed without a question
}

TEST_F(LimpaContadoresTest, EverythingClearsEveryRowOfTheTickedKindsOnly)
{
    EscolhaLimpeza e;
    e.Filmes = true;
    e.intTipo = 1;
    ASSERT_TRUE(LimpaContadores(p, db(), e));
    // Ticking films takes kinds 1 and 2 together, films and reprints.
    EXPECT_EQ(linhas(), QStringList{"2009-06-09 10:20 3 3"});
    e.Filmes = false;
    e.Slides = true;
    ASSERT_TRUE(LimpaContadores(p, db(), e));
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(LimpaContadoresTest, AJobThatFindsNoSlotAgainRollsItsKindBack)
{
    // no slide is worked any more: the slides job cannot be placed again
    for (int dia = 1; dia <= 7; ++dia)
        defineTurno("Slides", 1, dia, "", "");
    // This job is after the cut-off and so must find a slot again; the 10:20 one is only cleared,
    // and its return below shows the rollback.
    movimento("2009-06-10", "10:00", "3", 2);
    EXPECT_FALSE(LimpaContadores(p, db(), ate("11:00", true, true)));
    EXPECT_EQ(rec.textos(), QStringList{"Não existe horário disponível para este serviço!"});
    // films were cleared and placed again before slides failed; slides as they were
    const QStringList depois = ordenadas();
    EXPECT_TRUE(depois.contains("2009-06-09 10:20 3 3"));
    EXPECT_TRUE(depois.contains("2009-06-10 10:00 3 2"));
    EXPECT_TRUE(depois.contains("2009-06-09 11:05 1 8"));
    EXPECT_FALSE(depois.contains("2009-06-09 09:15 1 6"));
}

struct CenaLimpa {
    CenaLimpa()
    {
        gravaConfiguracao();
        movimentosDaLimpeza();
        movimento(Terca, "12:50", "1", 2);
    }
    ~CenaLimpa() { Relogio::define({}); }
    static QStringList dados() { return fotografia({QStringLiteral("MovContador")}); }
    bool ok = false;
    Planeador p;
};

TEST(FalhaPassoLimpaContadores, AClearingFailingAtEachStatementLeavesTheRowsAsTheyWere)
{
    EmCadaPasso<CenaLimpa>(
        [] { return std::make_unique<CenaLimpa>(); }, [](CenaLimpa& c) { c.ok = LimpaContadores(c.p, db(), ate("11:00")); },
        [](CenaLimpa& c, MsgRecorder& rec) {
            EXPECT_TRUE(c.ok);
            EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
        },
        [](CenaLimpa& c, const Passo& p) {
            // Only films are ticked here, so a clearing that reports false must leave the whole
            // table as it was. With two kinds the first could already be stored.
            if (!c.ok) {
                EXPECT_EQ(p.depois, p.antes);
                EXPECT_FALSE(p.rec.msgs.isEmpty());
            }
        },
        60);
}

}
