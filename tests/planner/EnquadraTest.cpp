// Placing a job: the slots it fills, its ready moment, the confirmation, and
// the faults that must neither hang nor store half a job.
#include "PlaneadorFixture.h"
#include "common/Codigos.h"
#include "support/FalhaPasso.h"

#include <optional>

namespace {
// A row stored before the placement, its kind written as the table has it: 1 for films, 2 for
// reprints.
struct Guardada {
    const char* hora;
    const char* tipo;
    int quantidade;
};
}

TEST_F(PlaneadorTest, PlacingFillsSlotsInTimeOrder)
{
    struct Caso {
        const char* nome;
        QList<Guardada> guardadas; // on Tuesday
        const char* data;
        const char* hora;
        TipoContador tipo;
        int quantidade;
        QStringList novas;
        const char* pronta;
    };
    // Films and reprints share 20-minute slots of 8 films or 12 reprints. 6 stored films leave
    // room for 2, which is 2 * 12 / 8 = 3 reprints; the other 2 go one step of 20 minutes on, from
    // 09:17 to 09:37. Such a job is ready 25 minutes after the last minute of its last slot: 09:49
    // + 25 = 10:14.
    const Caso casos[] = {
        {"split over two slots", {{"09:15", "1", 5}}, "2009-06-09", "09:17", TipoContador::Filmes, 10,
         {"2009-06-09 09:17 1 3", "2009-06-09 09:37 1 7"}, "2009-06-09 10:14"},
        {"reprints beside films", {{"09:15", "1", 2}}, "2009-06-09", "09:17", TipoContador::Repeticoes, 6,
         {"2009-06-09 09:17 2 6"}, "2009-06-09 09:54"},
        {"reprints take what the films leave", {{"09:15", "1", 6}}, "2009-06-09", "09:17", TipoContador::Repeticoes, 5,
         {"2009-06-09 09:17 2 3", "2009-06-09 09:37 2 2"}, "2009-06-09 10:14"},
        {"a full slot passed without a row", {{"09:15", "1", 8}}, "2009-06-09", "09:17", TipoContador::Filmes, 3,
         {"2009-06-09 09:37 1 3"}, "2009-06-09 10:14"},
        {"an over-full slot passed", {{"09:15", "1", 6}, {"09:20", "2", 9}}, "2009-06-09", "09:17",
         TipoContador::Filmes, 3, {"2009-06-09 09:37 1 3"}, "2009-06-09 10:14"},
        {"a negative quantity whole in the first slot", {}, "2009-06-09", "09:17", TipoContador::Filmes, -3,
         {"2009-06-09 09:17 1 -3"}, "2009-06-09 09:54"},
        {"nothing, in the first slot not over-full", {{"09:15", "1", 9}}, "2009-06-09", "09:17", TipoContador::Filmes,
         0, {"2009-06-09 09:37 1 0"}, "2009-06-09 10:14"},
        {"before the shifts", {}, "2009-06-09", "07:00", TipoContador::Filmes, 4, {"2009-06-09 08:40 1 4"},
         "2009-06-09 09:14"},
        {"after the day's shifts", {}, "2009-06-12", "18:30", TipoContador::Filmes, 4, {"2009-06-13 09:00 1 4"},
         "2009-06-13 09:44"},
        {"slides in their own slots", {{"10:40", "1", 8}}, "2009-06-09", "09:00", TipoContador::Slides, 7,
         {"2009-06-09 10:00 3 5", "2009-06-09 11:00 3 2"}, "2009-06-09 12:44"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec(QStringLiteral("delete from MovContador"));
        for (const Guardada& g : c.guardadas)
            movimento(Terca, QString::fromLatin1(g.hora), QString::fromLatin1(g.tipo), g.quantidade);
        const QStringList antes = linhas();
        // Counts the stored rows into the list; without it the slots would still carry the counts
        // of the case before.
        ASSERT_TRUE(p.Recarrega(c.tipo));
        const Enquadramento r = p.EnquadraQuantidade(QString::fromLatin1(c.data), QString::fromLatin1(c.hora),
                                                     c.quantidade, c.tipo, true);
        EXPECT_EQ(r.desfecho, Enquadramento::Desfecho::Gravado);
        // resultado is true when the clerk agreed in the confirmation. With the question left out,
        // as here, it stays false even though desfecho is Gravado.
        EXPECT_FALSE(r.resultado);
        EXPECT_EQ(linhas().mid(antes.size()), c.novas);
        EXPECT_EQ(r.dataPronta + ' ' + r.horaPronta, c.pronta);
        EXPECT_FALSE(r.blnHoraIniGrelha);
    }
    EXPECT_TRUE(confirma.pedidos.isEmpty());
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(PlaneadorTest, CountersRaisedInMemoryServeTheNextPlacement)
{
    ASSERT_TRUE(p.Recarrega(TipoContador::Filmes));
    p.EnquadraQuantidade(Terca, QStringLiteral("09:17"), 5, TipoContador::Filmes, true);
    // The second job finds 5 films counted in memory, with no reload between: 3 of 8 remain, 3 *
    // 12 / 8 = 4.5, rounded down to 4 reprints, and the other 2 move on to 09:37.
    p.EnquadraQuantidade(Terca, QStringLiteral("09:17"), 6, TipoContador::Repeticoes, true);
    EXPECT_EQ(linhas(), (QStringList{"2009-06-09 09:17 1 5", "2009-06-09 09:17 2 4", "2009-06-09 09:37 2 2"}));
    const cContadorHorarioCOL& l = p.Lista(TipoContador::Filmes);
    const cContadorHorario& h = l.Item(l.FindDataHora(Terca, QStringLiteral("09:17")));
    EXPECT_EQ(h.Contador(), 5);
    EXPECT_EQ(h.ContadorRepeticoes(), 4);
}

TEST_F(PlaneadorTest, ReadyMomentFromTheLastSlot)
{
    struct Caso {
        const char* data;
        const char* hora; // 8 films fill the slot holding this time
        int tolerancia;
        const char* pronta;
        // True when the tolerance runs past the end of a shift and what is left is counted from
        // the start of the next one.
        bool carregada;
    };
    // The slot holding 11:55 ends at 12:09 and the shift at 12:10. A tolerance of 1 fits. Of 25, 1
    // is used up before the break and 24 are counted from 13:30, giving 13:54. With 100, 12:09 +
    // 100 minutes is 13:49, already inside the next shift, so nothing is carried.
    const Caso casos[] = {
        {"2009-06-09", "11:55", 1, "2009-06-09 12:10", false},
        {"2009-06-09", "11:55", 2, "2009-06-09 13:31", true},
        {"2009-06-09", "11:55", 25, "2009-06-09 13:54", true},
        {"2009-06-09", "11:55", 100, "2009-06-09 13:49", false},   // the break counts as tolerance
        {"2009-06-09", "11:35", 21, "2009-06-09 12:10", false},    // exactly at the shift's end
        {"2009-06-12", "17:55", 25, "2009-06-13 09:24", true},     // Friday's last slot
        {"2009-06-13", "12:05", 25, "2009-06-15 08:54", true},     // Saturday's, over Sunday
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.data << ' ' << c.hora << " tol " << c.tolerancia);
        defineCampo(QStringLiteral("FilmesTolerancia"), c.tolerancia);
        // Several cases fill the same slot at 11:55. A new list does not count the rows stored by
        // the cases before, so the slot is free again and the ready moment depends on the
        // tolerance alone.
        p.NovaLista(TipoContador::Filmes);
        const Enquadramento r = p.EnquadraQuantidade(QString::fromLatin1(c.data), QString::fromLatin1(c.hora), 8,
                                                     TipoContador::Filmes, false);
        EXPECT_TRUE(r.resultado);
        EXPECT_EQ(r.dataPronta + ' ' + r.horaPronta, c.pronta);
        EXPECT_EQ(r.blnHoraIniGrelha, c.carregada);
        ASSERT_FALSE(confirma.pedidos.isEmpty());
        EXPECT_EQ(confirma.pedidos.last().data + ' ' + confirma.pedidos.last().hora, c.pronta);
        EXPECT_EQ(confirma.pedidos.last().carregada, c.carregada);
        EXPECT_EQ(r.strInfo, QStringLiteral("pronto ") + c.pronta);
    }
}

TEST_F(PlaneadorTest, ToleranceLeftAfterTheShift)
{
    const ConfiguraContadores cfg = ConfiguraContadores::le(db());
    bool cabe = false;
    // From 12:09 one minute is left until the shift ends at 12:10, so 25 - 1 = 24 go over to the
    // next.
    EXPECT_EQ(Planeador::ToleranciaRestante(25, Terca, QStringLiteral("12:09"), cfg, TipoContador::Filmes, cabe), 24);
    EXPECT_FALSE(cabe);
    // 11:45 + 25 is 12:10, the very end of the shift, which still fits; the tolerance then comes
    // back whole with cabe true.
    EXPECT_EQ(Planeador::ToleranciaRestante(25, Terca, QStringLiteral("11:45"), cfg, TipoContador::Filmes, cabe), 25);
    EXPECT_TRUE(cabe);
    // In the break no shift is running that could use up minutes, so the 25 stay whole, but cabe
    // is false: the number alone does not tell the two cases apart.
    EXPECT_EQ(Planeador::ToleranciaRestante(25, Terca, QStringLiteral("12:30"), cfg, TipoContador::Filmes, cabe), 25);
    EXPECT_FALSE(cabe);
}

TEST_F(PlaneadorTest, TheClerkConfirmsBeforeAnythingIsStored)
{
    movimento(Terca, QStringLiteral("09:15"), QStringLiteral("1"), 5);
    ASSERT_TRUE(p.Recarrega(TipoContador::Filmes));
    confirma.resposta = false;
    Enquadramento r = p.EnquadraQuantidade(Terca, QStringLiteral("09:17"), 10, TipoContador::Filmes, false);
    EXPECT_EQ(r.desfecho, Enquadramento::Desfecho::Cancelado);
    EXPECT_FALSE(r.resultado);
    EXPECT_EQ(linhas(), QStringList{"2009-06-09 09:15 1 5"});
    ASSERT_EQ(confirma.pedidos.size(), 1);
    EXPECT_EQ(confirma.pedidos[0].hora, "10:14");

    // Loaded again so that the second attempt starts from what is stored and not from counts the
    // cancelled one may have left.
    ASSERT_TRUE(p.Recarrega(TipoContador::Filmes));
    confirma.resposta = true;
    r = p.EnquadraQuantidade(Terca, QStringLiteral("09:17"), 10, TipoContador::Filmes, false);
    EXPECT_EQ(r.desfecho, Enquadramento::Desfecho::Gravado);
    EXPECT_TRUE(r.resultado);
    EXPECT_EQ(linhas(), (QStringList{"2009-06-09 09:15 1 5", "2009-06-09 09:17 1 3", "2009-06-09 09:37 1 7"}));
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(PlaneadorTest, WithoutAConfirmerNothingIsStored)
{
    // Built without a confirmer. A placement that must ask has nobody to ask, and that counts as a
    // refusal, not as consent.
    Planeador semDialogo;
    const Enquadramento r = semDialogo.EnquadraQuantidade(Terca, QStringLiteral("09:17"), 1, TipoContador::Filmes, false);
    EXPECT_EQ(r.desfecho, Enquadramento::Desfecho::Cancelado);
    EXPECT_TRUE(linhas().isEmpty());
}

TEST_F(PlaneadorTest, AClosedStartingDateIsRefusedOnlyWithConfirmation)
{
    feriado(QStringLiteral("10"), QStringLiteral("06"), QStringLiteral("2009"));
    for (const char* data : {"2009-06-10", "2009-06-14"}) {
        SCOPED_TRACE(data);
        rec.clear();
        const Enquadramento r =
            p.EnquadraQuantidade(QString::fromLatin1(data), QStringLiteral("10:05"), 3, TipoContador::Filmes, false);
        EXPECT_EQ(r.desfecho, Enquadramento::Desfecho::DataFechada);
        EXPECT_FALSE(r.resultado);
        ASSERT_EQ(rec.msgs.size(), 1);
        EXPECT_EQ(rec.msgs[0].texto,
                  QStringLiteral("Esta Data (") + data + QStringLiteral(") é Feriado !\nImpossível Lançar!"));
        EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
    }
    EXPECT_TRUE(confirma.pedidos.isEmpty());
    EXPECT_TRUE(linhas().isEmpty());

    rec.clear();
    // With the confirmation left out, the closed date is not refused and even gets the job itself;
    // nothing moves to Thursday.
    const Enquadramento r = p.EnquadraQuantidade(QStringLiteral("2009-06-10"), QStringLiteral("10:05"), 3,
                                                 TipoContador::Filmes, true);
    EXPECT_EQ(r.desfecho, Enquadramento::Desfecho::Gravado);
    EXPECT_EQ(linhas(), QStringList{"2009-06-10 10:05 1 3"});
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(PlaneadorTest, NoSlotWithinAYearPlacesNothingAndAsksNothing)
{
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        TipoContador tipo;
        bool semConfirmacao;
        int quantidade;
    };
    const Caso casos[] = {
        {"no slide hours anywhere",
         [] {
             for (int dia = 1; dia <= 7; ++dia)
                 defineTurno("Slides", 1, dia, QString(), QString());
         },
         TipoContador::Slides, true, 3},
        {"films from 16:00 to 08:00 every day",
         [] {
             // The shift ends before it starts and the second one is empty, so no time of day
             // falls inside.
             for (int dia = 1; dia <= 7; ++dia) {
                 defineTurno("Filmes", 1, dia, QStringLiteral("16:00"), QStringLiteral("08:00"));
                 defineTurno("Filmes", 2, dia, QString(), QString());
             }
         },
         TipoContador::Filmes, false, 3},
        {"every date closed by holidays, beyond the starting date's slots",
         [] {
             // One transaction for the 12 * 31 = 372 rows; without commit() they would be rolled
             // back on leaving the block and the dates would stay open.
             Transaction tx;
             for (int m = 1; m <= 12; ++m)
                 for (int d = 1; d <= 31; ++d)
                     feriado(PreencheZeros(QString::number(d), 2), PreencheZeros(QString::number(m), 2),
                             QStringLiteral("0000"));
             tx.commit();
         },
         TipoContador::Filmes, true, 200},
        {"slots of no length", [] { defineCampo(QStringLiteral("FilmesTempo"), 0); }, TipoContador::Filmes, false, 3},
        {"reprint slots of negative length", [] { defineCampo(QStringLiteral("RepeticoesTempo"), -20); },
         TipoContador::Repeticoes, false, 3},
        {"no slide fits a slot", [] { defineCampo(QStringLiteral("SlidesNumUnidades"), 0); }, TipoContador::Slides,
         false, 3},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec(QStringLiteral("delete from ConfiguraContadores"));
        db().exec(QStringLiteral("delete from configuracontadoresferiados"));
        gravaConfiguracao();
        c.prepara();
        Planeador novo(&confirma);
        const Enquadramento r = novo.EnquadraQuantidade(QStringLiteral("2009-06-10"), QStringLiteral("10:05"), c.quantidade,
                                                        c.tipo, c.semConfirmacao);
        EXPECT_EQ(r.desfecho, Enquadramento::Desfecho::SemHorario);
        EXPECT_FALSE(r.resultado);
    }
    // Holds for the 200 films as well: the starting date has room for part of them, but a job that
    // cannot be placed whole stores no row.
    EXPECT_TRUE(linhas().isEmpty());
    EXPECT_TRUE(confirma.pedidos.isEmpty());
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// A placement over days without slots: from Saturday's last slot, Sunday
// (closed) and a holiday Monday are passed over, however many slots' steps
// they hold, and then the slots already full, as the list holds them (the
// stored row of Tuesday's first slot counts only once loaded).
TEST_F(PlaneadorTest, PlacingPassesOverClosedDays)
{
    feriado(QStringLiteral("15"), QStringLiteral("06"), QStringLiteral("2009"));
    movimento(QStringLiteral("2009-06-14"), QStringLiteral("10:00"), QStringLiteral("1"), 3);
    movimento(QStringLiteral("2009-06-16"), QStringLiteral("08:30"), QStringLiteral("1"), 8);
    const struct {
        const char* caso;
        bool carregada;
        QStringList novas;
        const char* pronta;
    } casos[] = {
        {"the list loaded, Tuesday's slots made: stepped on from 12:05 to the free ones", true,
         {"2009-06-13 12:05 1 8", "2009-06-16 09:05 1 8", "2009-06-16 09:25 1 4"}, "2009-06-16 09:54"},
        {"a new list: Tuesday's slots made as it is reached, from the first", false,
         {"2009-06-13 12:05 1 8", "2009-06-16 08:30 1 8", "2009-06-16 08:50 1 4"}, "2009-06-16 09:34"},
    };
    // With the list loaded, the steps of 20 minutes from 12:05 reach Tuesday at 08:45, in the slot
    // that 8 stored films fill; 09:05 takes 8 and 09:25 the last 4 of 20. With a new list Tuesday
    // starts at its first slot, 08:30, whose stored films are not counted.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const QStringList antes = linhas();
        p.NovaLista(TipoContador::Filmes);
        if (c.carregada) {
            ASSERT_TRUE(p.LoadMovimentos(QStringLiteral("2009-06-13"), TipoContador::Filmes));
        }
        const Enquadramento r = p.EnquadraQuantidade(QStringLiteral("2009-06-13"), QStringLiteral("12:05"), 20,
                                                     TipoContador::Filmes, true);
        EXPECT_EQ(r.desfecho, Enquadramento::Desfecho::Gravado);
        EXPECT_EQ(linhas().mid(antes.size()), c.novas);
        EXPECT_EQ(r.dataPronta + ' ' + r.horaPronta, c.pronta);
        // Removes just the rows this case added, the newest by rowid: with 3 new rows, those above
        // the maximum less 3. The rows stored at the top of the test stay for the next case.
        db().exec(QStringLiteral("delete from MovContador where rowid > (select max(rowid) from MovContador) - ?"),
                  {c.novas.size()});
    }
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(PlaneadorTest, TheSearchForASlot)
{
    struct Caso {
        const char* data;
        const char* hora;
        int tempo;
        const char* chega; // the moment reached, "" when none
        const char* horario;
    };
    // From 12:15 in steps of 35 come 12:50, 13:25 and 14:00, the first to meet a slot. Once the
    // search passes into a date whose slots it has to make, it takes that date's first slot, such
    // as 08:30, and not the next step. A step of 0 would stay in place, so it finds nothing.
    const Caso casos[] = {
        {"2009-06-09", "10:00", 20, "2009-06-09 10:00", "09:50-10:09"},
        {"2009-06-09", "12:15", 20, "2009-06-09 13:35", "13:30-13:49"},
        {"2009-06-09", "12:15", 35, "2009-06-09 14:00", "13:50-14:09"}, // steps not on the slots' starts
        {"2009-06-09", "18:10", 35, "2009-06-10 08:30", "08:30-08:49"}, // past midnight, steps not on the hour
        {"2009-06-12", "18:30", 20, "2009-06-13 09:00", "09:00-09:19"},
        {"2009-06-13", "", 20, "2009-06-13 09:00", "09:00-09:19"},   // an empty time is midnight
        {"2009-06-14", "10:00", 20, "2009-06-15 08:30", "08:30-08:49"}, // Sunday passed over
        {"2009-06-09", "10:00", 0, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.data << ' ' << c.hora);
        QString d = QString::fromLatin1(c.data), h = QString::fromLatin1(c.hora);
        // d and h go in as the start and come back as the moment found; the return value is the
        // slot's position, above 0, or -1.
        const int pos = p.ProximoHorario(c.tempo, d, h, TipoContador::Filmes);
        if (!*c.chega) {
            EXPECT_EQ(pos, -1);
            continue;
        }
        ASSERT_GT(pos, 0);
        EXPECT_EQ(d + ' ' + h, c.chega);
        const cContadorHorario& s = p.Lista(TipoContador::Filmes).Item(pos);
        EXPECT_EQ(s.Inicio() + '-' + s.Fim(), c.horario);
        EXPECT_EQ(s.Data(), d);
    }
}

TEST_F(PlaneadorTest, AClosedDateWithSlotsIsLeftAtTheFirstStepThatMeetsNone)
{
    // Wednesday a holiday whose slots are in the list (as a placement from it makes them)
    feriado(QStringLiteral("10"), QStringLiteral("06"), QStringLiteral("2009"));
    // Puts the holiday's slots into the list, so a start at 10:00 finds one at once;
    // CriaHorariosDia returns the start of the first.
    ASSERT_EQ(p.CriaHorariosDia(QStringLiteral("2009-06-10"), TipoContador::Filmes), "08:30");
    const struct {
        const char* hora;
        const char* chega;
    } casos[] = {
        {"10:00", "2009-06-10 10:00"},
        {"12:15", "2009-06-11 08:30"},
        {"13:15", "2009-06-11 08:35"}, // the next step would meet a slot of the date; Thursday has its slots now
    };
    // The order counts, as the list is kept between the cases. The search from 12:15 finds
    // Thursday without slots, makes them and takes 08:30. From 13:15 they are already there, so
    // the steps of 20 minutes go on unchanged and meet the first slot at 08:35.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.hora);
        QString d = QStringLiteral("2009-06-10"), h = QString::fromLatin1(c.hora);
        ASSERT_GT(p.ProximoHorario(20, d, h, TipoContador::Filmes), 0);
        EXPECT_EQ(d + ' ' + h, c.chega);
    }
}

TEST_F(PlaneadorTest, AFaultInCapacityStoresNothing)
{
    struct Caso {
        const char* nome;
        const char* campo;
        int valor;
        int guardada;
        int erro;
    };
    // A slot's room involves the capacity of both kinds, so a reprint capacity of 0 stops films
    // too. In the last case 8 - (-32760) = 32768, one more than a signed 16-bit number can hold.
    const Caso casos[] = {
        {"no reprints a slot", "RepeticoesNumUnidades", 0, 0, ErrNo::DivisaoPorZero},
        {"no films a slot", "FilmesNumUnidades", 0, 0, ErrNo::DivisaoPorZero},
        {"free units beyond 16 bits", "FilmesNumUnidades", 8, -32760, ErrNo::Overflow},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        db().exec(QStringLiteral("delete from MovContador"));
        // Both fields go back to normal, since the case before has changed one of them.
        defineCampo(QStringLiteral("FilmesNumUnidades"), 8);
        defineCampo(QStringLiteral("RepeticoesNumUnidades"), 12);
        defineCampo(QString::fromLatin1(c.campo), c.valor);
        if (c.guardada)
            movimento(Terca, QStringLiteral("09:15"), QStringLiteral("1"), c.guardada);
        const QStringList antes = linhas();
        ASSERT_TRUE(p.Recarrega(TipoContador::Filmes));
        try {
            p.EnquadraQuantidade(Terca, QStringLiteral("09:17"), 3, TipoContador::Filmes, false);
            ADD_FAILURE() << "no failure";
        } catch (const Erro& e) {
            EXPECT_EQ(e.numero(), c.erro);
        }
        EXPECT_EQ(linhas(), antes);
    }
    EXPECT_TRUE(confirma.pedidos.isEmpty());
}

TEST_F(PlaneadorTest, PlacingInsideTheCallersTransactionGoesWithIt)
{
    {
        Transaction tx;
        // 20 films take 8, 8 and 4 in three slots. The placement's own transaction ends inside the
        // caller's, so the depth is 1 again and the rows can be read but are not final.
        p.EnquadraQuantidade(Terca, QStringLiteral("09:17"), 20, TipoContador::Filmes, true);
        EXPECT_EQ(linhas().size(), 3);
        EXPECT_EQ(db().transactionDepth(), 1);
    }
    EXPECT_TRUE(linhas().isEmpty());
    // The counts raised in memory are not undone with the rows, so the list is started anew.
    p.NovaLista(TipoContador::Filmes);
    {
        Transaction tx;
        p.EnquadraQuantidade(Terca, QStringLiteral("09:17"), 20, TipoContador::Filmes, true);
        tx.commit();
    }
    EXPECT_EQ(linhas().size(), 3);
}

namespace {
struct CenaEnquadra {
    CenaEnquadra() { gravaConfiguracao(); }
    QStringList dados() const { return fotografia({QStringLiteral("MovContador")}); }
    ConfirmaFalso confirma;
    Planeador p{&confirma};
    std::optional<Erro> erro;
    Enquadramento r;
};
}

TEST(EnquadraFalhas, AFailureAtAnyStatementOfAFourSlotPlacementLeavesNoRow)
{
    // The four functions build the scene, run the placement, check a run without a failure and
    // check a run in which a statement failed.
    EmCadaPasso<CenaEnquadra>(
        [] { return std::make_unique<CenaEnquadra>(); },
        [](CenaEnquadra& c) {
            try {
                c.r = c.p.EnquadraQuantidade(Terca, QStringLiteral("08:30"), 32, TipoContador::Filmes, false);
            } catch (const Erro& e) {
                c.erro = e;
            }
        },
        [](CenaEnquadra& c, MsgRecorder& rec) {
            EXPECT_FALSE(c.erro.has_value());
            EXPECT_TRUE(c.r.resultado);
            EXPECT_EQ(linhas(), (QStringList{"2009-06-09 08:30 1 8", "2009-06-09 08:50 1 8", "2009-06-09 09:10 1 8",
                                             "2009-06-09 09:30 1 8"}));
            EXPECT_TRUE(rec.msgs.isEmpty());
        },
        [](CenaEnquadra& c, const Passo& passo) {
            ASSERT_TRUE(c.erro.has_value());
            EXPECT_EQ(c.erro->numero(), ErrNo::RegistoBloqueado);
            // The snapshots of MovContador taken before and after are equal, so slots stored ahead
            // of the failing statement are gone as well.
            EXPECT_EQ(passo.depois, passo.antes);
            EXPECT_TRUE(passo.rec.msgs.isEmpty());
        },
        10);
}

TEST_F(PlaneadorTest, APlacementReadsTheConfigurationOnceAndEachDateOnce)
{
    // One film a slot spreads the job over many dates; in a short job, a configuration read again
    // for each slot or date would hardly show.
    defineCampo(QStringLiteral("FilmesNumUnidades"), 1);
    QStringList consultas;
    // Used as a listener: it returns false, so no statement fails, and notes the queries.
    db().setFailureHook([&](const QString& sql) {
        if (sql.startsWith(QLatin1String("select"), Qt::CaseInsensitive))
            consultas << sql;
        return false;
    });
    // 300 films, one a slot, fill the slots of two weeks and more
    const Enquadramento r = p.EnquadraQuantidade(Terca, QStringLiteral("08:30"), 300, TipoContador::Filmes, false);
    // Removed before the query below, which would otherwise be noted too.
    db().setFailureHook({});
    EXPECT_TRUE(r.resultado);
    EXPECT_EQ(consultas.filter(Sql::nome("ConfiguraContadores")).size(), 1);
    const int datas = db().scalar(QStringLiteral("select count(distinct DataEnquadrada) from MovContador")).toInt();
    EXPECT_GE(datas, 8);
    // Allows one look-up of the holidays for each date that got films, and two more for dates that
    // got none. A look-up for each of the 300 slots would go far beyond this limit.
    EXPECT_LE(consultas.filter(QStringLiteral("configuracontadoresferiados")).size(), datas + 2);
}
