// The slots of a day, closed days, finding a slot, sorting, capacity and the
// loading of the planned quantities.
#include "PlaneadorFixture.h"
#include "planner/ConfiguracaoHorarios.h"

#include <functional>

namespace {
// The films' slots of the Tuesday as set up, in 20-minute slots whose end is the minute before the
// next start. A star stands on the first slot of a shift: 11 slots come from the morning of 08:30
// to 12:10 and 14 from the afternoon of 13:30 to 18:10, the 25 that other tests count on.
const QString TercaHorarios = QStringLiteral(
    "08:30-08:49* 08:50-09:09 09:10-09:29 09:30-09:49 09:50-10:09 10:10-10:29 10:30-10:49 10:50-11:09 "
    "11:10-11:29 11:30-11:49 11:50-12:09 13:30-13:49* 13:50-14:09 14:10-14:29 14:30-14:49 14:50-15:09 "
    "15:10-15:29 15:30-15:49 15:50-16:09 16:10-16:29 16:30-16:49 16:50-17:09 17:10-17:29 17:30-17:49 "
    "17:50-18:09");
}

// Each case changes the configuration, starts a new list and builds one day into it, then compares
// the returned text and the slots made. A shift makes its first slot when its start is not after
// its end, and goes on while the next start is before the end.
TEST_F(PlaneadorTest, SlotsOfADayFromItsShifts)
{
    struct Caso {
        const char* nome;
        const char* data;
        // Null and "" differ here: null leaves the shifts as set up, while "" replaces the hour
        // with a blank, and a shift with either hour blank makes no slot.
        const char* inicio; // morning shift of Tuesday replaced, afternoon cleared; null: as set up
        const char* fim;
        int tempo;
        QString esperado;
        // CriaHorariosDia returns the start of the day's first slot, or an empty text when the day
        // gets none.
        const char* devolve;
    };
    // With 13:30 to 15:00 and 35 minutes the starts are 13:30, 14:05 and 14:40; the last begins
    // before 15:00, so it is kept whole to 15:14, and 15:15 is too late. A slot is cut only at
    // midnight: 23:40 plus 40 minutes would end at 00:19, so it ends at 23:59. A length of 0,
    // which could not move forward, makes nothing.
    const Caso casos[] = {
        {"Tuesday as set up", "2009-06-09", nullptr, nullptr, 20, TercaHorarios, "08:30"},
        {"a shift not a multiple of Tempo", "2009-06-09", "13:30", "15:00", 35,
         QStringLiteral("13:30-14:04* 14:05-14:39 14:40-15:14"), "13:30"},
        {"start equal to end", "2009-06-09", "10:00", "10:00", 20, QStringLiteral("10:00-10:19*"), "10:00"},
        {"start after end", "2009-06-09", "15:00", "11:00", 20, QString(), ""},
        {"end blank", "2009-06-09", "10:00", "", 20, QString(), ""},
        {"start blank", "2009-06-09", "", "11:00", 20, QString(), ""},
        {"Sunday", "2009-06-14", nullptr, nullptr, 20, QString(), ""},
        {"up to midnight", "2009-06-09", "23:00", "23:50", 40, QStringLiteral("23:00-23:39* 23:40-23:59"), "23:00"},
        {"Tempo 0", "2009-06-09", "10:00", "11:00", 0, QString(), ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.inicio) {
            // The numbers are the shift and then the weekday, with Monday as 1, so this is shift 1
            // of Tuesday. They match the two digits that end a column such as FilmesInicio12.
            defineTurno("Filmes", 1, 2, QString::fromLatin1(c.inicio), QString::fromLatin1(c.fim));
            defineTurno("Filmes", 2, 2, QString(), QString());
        }
        defineCampo(QStringLiteral("FilmesTempo"), c.tempo);
        p.NovaLista(TipoContador::Filmes);
        const QString data = QString::fromLatin1(c.data);
        EXPECT_EQ(p.CriaHorariosDia(data, TipoContador::Filmes), QString::fromLatin1(c.devolve));
        EXPECT_EQ(horarios(p.Lista(TipoContador::Filmes), data).join(' '), c.esperado);
        for (const cContadorHorario& h : p.Lista(TipoContador::Filmes)) {
            // The sort key is date, start and end joined, so comparing keys as text puts slots in
            // order of time as long as hours have two digits.
            EXPECT_EQ(h.ChaveOrd(), h.Data() + h.Inicio() + h.Fim());
            EXPECT_EQ(h.Contador(), 0);
            EXPECT_EQ(h.ContadorRepeticoes(), 0);
        }
        // The stored configuration outlives a case, so it is put back here; otherwise the blanked
        // afternoon would reach the cases that rely on the hours as set up.
        db().exec(QStringLiteral("delete from ConfiguraContadores"));
        gravaConfiguracao();
    }
}

// Slides have their own shifts, slot length and list. Reprints take the films' shifts and share
// the films' list, and differ from films only in the slot length.
TEST_F(PlaneadorTest, SlidesAndReprintsBuildTheirOwnWay)
{
    EXPECT_EQ(p.CriaHorariosDia(Terca, TipoContador::Slides), "10:00");
    EXPECT_EQ(horarios(p.Lista(TipoContador::Slides), Terca).join(' '),
              "10:00-10:59* 11:00-11:59 12:00-12:59 13:00-13:59 14:00-14:59 15:00-15:59");
    EXPECT_EQ(p.Lista(TipoContador::Filmes).Count(), 0);
    // reprints go into the films' list, with their own slot length
    defineCampo(QStringLiteral("RepeticoesTempo"), 110);
    // In 110-minute slots the morning gives 08:30 and 10:20; the next start, 12:10, equals the
    // shift's end and makes no slot. In the afternoon 17:10 is before 18:10, so that slot is kept
    // whole and runs past the shift to 18:59.
    EXPECT_EQ(p.CriaHorariosDia(Terca, TipoContador::Repeticoes), "08:30");
    EXPECT_EQ(horarios(p.Lista(TipoContador::Filmes), Terca).join(' '),
              "08:30-10:19* 10:20-12:09 13:30-15:19* 15:20-17:09 17:10-18:59");
}

TEST_F(PlaneadorTest, NoConfigurationRowBuildsNothing)
{
    // A missing row is treated as a day without slots: the result is an empty text and no error is
    // raised.
    db().exec(QStringLiteral("delete from ConfiguraContadores"));
    EXPECT_EQ(p.CriaHorariosDia(Terca, TipoContador::Filmes), "");
    EXPECT_EQ(p.Lista(TipoContador::Filmes).Count(), 0);
}

// Two rows with different hours and lengths show which one is used: the one with the lowest rowid.
// The fields are read again at each build, so a change needs no new planner.
TEST_F(PlaneadorTest, TheFirstConfigurationRowIsReadAfreshAndNullsAreBlank)
{
    db().exec(QStringLiteral("insert into ConfiguraContadores (FilmesInicio12, FilmesFim12, FilmesTempo) "
                             "values ('07:00', '20:00', 60)"));
    // A null start blanks Tuesday's afternoon shift even though its end, 18:10, is still stored.
    // That leaves the 11 morning slots counted below.
    defineCampo(QStringLiteral("FilmesInicio22"), QVariant());
    defineCampo(QStringLiteral("FilmesTempo"), 60);
    // Only the lowest rowid gets 20 here, so a length of 20 in the result can come from no other
    // row.
    db().exec(QStringLiteral("update ConfiguraContadores set FilmesTempo = 20 where rowid = (select min(rowid) from ConfiguraContadores)"));
    EXPECT_EQ(p.CriaHorariosDia(Terca, TipoContador::Filmes), "08:30");
    EXPECT_EQ(horarios(p.Lista(TipoContador::Filmes), Terca).size(), 11);
    const ConfiguraContadores cfg = ConfiguraContadores::le(db());
    EXPECT_EQ(cfg.Inicio(TipoContador::Filmes, 2, 2), "");
    EXPECT_EQ(cfg.Fim(TipoContador::Filmes, 2, 2), "18:10");
    EXPECT_EQ(cfg.FilmesTempo, 20);
    // A null number is read as 0, as a null hour is read as a blank.
    db().exec(QStringLiteral("update ConfiguraContadores set SlidesNumUnidades = null"));
    EXPECT_EQ(ConfiguraContadores::le(db()).SlidesNumUnidades, 0);
    // a change reaches the next operation
    defineCampo(QStringLiteral("FilmesFim12"), QStringLiteral("09:10"));
    // The list still holds the 11 slots built before, so a new one is needed to see just those
    // made from the changed end. The start 09:10 equals that end and makes no slot.
    p.NovaLista(TipoContador::Filmes);
    p.CriaHorariosDia(Terca, TipoContador::Filmes);
    EXPECT_EQ(horarios(p.Lista(TipoContador::Filmes), Terca).join(' '), "08:30-08:49* 08:50-09:09");
}

// The NUL and the tab each become one space, so the stored hour keeps its length: "08", NUL, "30"
// is stored as "08 30". Without this a NUL inside the text could cut the value short where text
// ends at NUL.
TEST_F(PlaneadorTest, TheConfigurationStoresAControlCharacterOfAnHourAsABlank)
{
    ConfiguraContadores c;
    c.setTurno(TipoContador::Slides, 2, 7, QStringLiteral("08") + QChar(0) + QStringLiteral("30"), QStringLiteral("12\t00"));
    ConfiguracaoHorarios::grava(db(), c);
    EXPECT_EQ(db().scalar("select SlidesInicio27 from ConfiguraContadores").toString(), "08 30");
    EXPECT_EQ(db().scalar("select SlidesFim27 from ConfiguraContadores").toString(), "12 00");
}

// A date is closed when its weekday has no shift for the type or when it matches a stored holiday.
// Holidays are stored as day, month and year texts, with the year "0000" for one that comes back
// yearly.
TEST_F(PlaneadorTest, ClosedDates)
{
    struct Caso {
        QList<QStringList> feriados;
        const char* data;
        TipoContador tipo;
        bool fechado;
    };
    const QList<QStringList> maio{{"01", "05", "0000"}};
    const QList<QStringList> junho{{"10", "06", "2009"}};
    const QList<QStringList> semZeros{{"1", "5", "0000"}};
    const Caso casos[] = {
        {{}, "2009-06-14", TipoContador::Filmes, true},      // Sunday: no shift
        {{}, "2009-06-14", TipoContador::Repeticoes, true},
        {{}, "2009-06-13", TipoContador::Filmes, false},     // Saturday morning only
        {{}, "2009-06-09", TipoContador::Slides, false},
        {maio, "2007-05-01", TipoContador::Filmes, true},    // every year
        {maio, "2008-05-01", TipoContador::Slides, true},
        {maio, "2008-05-02", TipoContador::Filmes, false},
        {junho, "2009-06-10", TipoContador::Filmes, true},   // that year only
        {junho, "2010-06-10", TipoContador::Filmes, false},
        {junho, "2009-06-11", TipoContador::Filmes, false},
        {semZeros, "2008-05-01", TipoContador::Filmes, false}, // stored without the zeros: matches nothing
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.data);
        // Holidays add up in the table, so it is emptied first; a row left by an earlier case
        // could close the date of a later one.
        db().exec(QStringLiteral("delete from configuracontadoresferiados"));
        for (const QStringList& f : c.feriados)
            feriado(f[0], f[1], f[2]);
        EXPECT_EQ(p.DiaFechado(QString::fromLatin1(c.data), c.tipo), c.fechado);
    }
}

// Closing is decided for each type from its own shifts. Reprints follow the films, so blanking the
// films' Monday closes it for both, while slides keep theirs.
TEST_F(PlaneadorTest, ADayWithoutFilmsMayStillTakeSlides)
{
    defineTurno("Filmes", 1, 1, QString(), QString());
    // An hour of spaces counts as blank, just like an empty one.
    defineTurno("Filmes", 2, 1, QStringLiteral("  "), QString());
    EXPECT_TRUE(p.DiaFechado(QStringLiteral("2009-06-08"), TipoContador::Filmes));
    EXPECT_TRUE(p.DiaFechado(QStringLiteral("2009-06-08"), TipoContador::Repeticoes));
    EXPECT_FALSE(p.DiaFechado(QStringLiteral("2009-06-08"), TipoContador::Slides));
}

// Both ends of a shift belong to it, so 12:10 is within the morning although the last slot ends at
// 12:09. A time may therefore lie in a shift and in no slot. Reprints are checked against the
// films' shifts.
TEST_F(PlaneadorTest, TimeWithinAShift)
{
    const ConfiguraContadores cfg = ConfiguraContadores::le(db());
    struct Caso {
        const char* data;
        const char* hora;
        TipoContador tipo;
        bool dentro;
    };
    const Caso casos[] = {
        {"2009-06-09", "08:30", TipoContador::Filmes, true},  {"2009-06-09", "12:10", TipoContador::Filmes, true},
        {"2009-06-09", "12:11", TipoContador::Filmes, false}, {"2009-06-09", "13:29", TipoContador::Repeticoes, false},
        {"2009-06-09", "18:10", TipoContador::Repeticoes, true}, {"2009-06-09", "09:59", TipoContador::Slides, false},
        {"2009-06-13", "13:30", TipoContador::Filmes, false}, {"2009-06-14", "10:00", TipoContador::Slides, false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(Planeador::HoraNoTurno(cfg, QString::fromLatin1(c.data), QString::fromLatin1(c.hora), c.tipo), c.dentro)
            << c.data << ' ' << c.hora;
}

// Positions count from 1 and -1 means not found. The third argument is the position where the
// search starts, and -1 there searches the whole list.
TEST(ListaHorarios, FindDataHoraIncludesBothEnds)
{
    cContadorHorarioCOL l;
    l.Add(Terca, QStringLiteral("14:05"), QStringLiteral("14:39"), 0, 0, true);
    l.Add(Terca, QStringLiteral("14:40"), QStringLiteral("15:14"), 0, 0, false);
    l.Add(QStringLiteral("2009-06-10"), QStringLiteral("14:40"), QStringLiteral("15:14"), 0, 0, true);
    struct Caso {
        const char* hora;
        int inicio;
        int pos;
    };
    // Starting at 3 misses 14:50 because its slot is at position 2 and position 3 has another
    // date. The empty hour matches no slot.
    const Caso casos[] = {{"14:40", 1, 2}, {"15:14", 1, 2}, {"14:39", 1, 1}, {"15:15", 1, -1},
                          {"14:40", -1, 2}, {"14:50", 3, -1}, {"", 1, -1}};
    for (const Caso& c : casos)
        EXPECT_EQ(l.FindDataHora(Terca, QString::fromLatin1(c.hora), c.inicio), c.pos) << c.hora << " from " << c.inicio;
    EXPECT_EQ(l.FindData(QStringLiteral("2009-06-10")), 3);
    EXPECT_EQ(l.FindData(QStringLiteral("2009-06-11")), -1);
    // a slot moved to another date is found there
    l.Item(1).setData(QStringLiteral("2009-06-11"));
    EXPECT_EQ(l.FindData(QStringLiteral("2009-06-11")), 1);
    EXPECT_EQ(l.FindDataHora(Terca, QStringLiteral("14:39")), -1);
    // Removing a slot moves the later ones down by one, so positions found earlier no longer hold:
    // the 14:40 slot goes from 2 to 1.
    l.Remove(1);
    EXPECT_EQ(l.FindDataHora(Terca, QStringLiteral("14:40")), 1);
}

// The counters 1 to 5 serve as labels to read the order from. Digits sort before letters, so the
// two set keys follow Tuesday's other slots, and "a" comes before "B" only because case is
// ignored.
TEST(ListaHorarios, ShellSortOrdersByKeyWithoutCase)
{
    cContadorHorarioCOL l;
    l.Add(QStringLiteral("2009-06-10"), QStringLiteral("08:30"), QStringLiteral("08:49"), 1, 0, true);
    l.Add(Terca, QStringLiteral("13:30"), QStringLiteral("13:49"), 2, 0, true);
    l.Add(Terca, QStringLiteral("08:50"), QStringLiteral("09:09"), 3, 0, false);
    // Add returns the stored slot, so the key set on its result is the one ShellSort reads.
    l.Add(Terca, QStringLiteral("08:30"), QStringLiteral("08:49"), 4, 0, true).setChaveOrd(QStringLiteral("2009-06-09a"));
    l.Add(Terca, QStringLiteral("08:30"), QStringLiteral("08:49"), 5, 0, true).setChaveOrd(QStringLiteral("2009-06-09B"));
    l.ShellSort();
    QList<int> ordem;
    for (const cContadorHorario& h : l)
        ordem << h.Contador();
    EXPECT_EQ(ordem, (QList<int>{3, 2, 4, 5, 1}));
    // A search after the sort must give the new position: the 13:30 slot was added second and is
    // second again, but now behind the 08:50 one.
    EXPECT_EQ(l.FindDataHora(Terca, QStringLiteral("13:40")), 2);
}

// The key is made once, in Add, and is not worked out again when date, start or end change. Only
// setChaveOrd replaces it, so code that moves a slot must set the key itself if the order should
// follow.
TEST(ListaHorarios, SortKeyIsTheOneAddMadeWhateverChangesAfter)
{
    struct Caso {
        const char* nome;
        std::function<void(cContadorHorario&)> muda;
        const char* chave;
    };
    const Caso casos[] = {
        {"nothing changed", [](cContadorHorario&) {}, "2009-06-1013:3013:49"},
        {"date changed", [](cContadorHorario& h) { h.setData(QStringLiteral("2009-06-08")); }, "2009-06-1013:3013:49"},
        {"start changed", [](cContadorHorario& h) { h.setInicio(QStringLiteral("07:00")); }, "2009-06-1013:3013:49"},
        {"end changed", [](cContadorHorario& h) { h.setFim(QStringLiteral("07:10")); }, "2009-06-1013:3013:49"},
        {"key set", [](cContadorHorario& h) { h.setChaveOrd(QStringLiteral("2009-06-08")); }, "2009-06-08"},
        {"key set, then the start",
         [](cContadorHorario& h) {
             h.setChaveOrd(QStringLiteral("2009-06-08"));
             h.setInicio(QStringLiteral("07:00"));
         },
         "2009-06-08"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        cContadorHorarioCOL l;
        l.Add(Terca, QStringLiteral("08:30"), QStringLiteral("08:49"), 1, 0, true);
        c.muda(l.Add(QStringLiteral("2009-06-10"), QStringLiteral("13:30"), QStringLiteral("13:49"), 2, 0, true));
        l.Add(QStringLiteral("2009-06-09"), QStringLiteral("10:30"), QStringLiteral("10:49"), 3, 0, false);
        EXPECT_EQ(l.Item(2).ChaveOrd(), QString::fromLatin1(c.chave));
        // sorted by the keys: the changed slot goes where its key puts it
        l.ShellSort();
        QList<int> ordem;
        for (const cContadorHorario& h : l)
            ordem << h.Contador();
        // Only the key "2009-06-08" is less than Tuesday's date, which puts slot 2 first. In the
        // other cases its key still begins with 2009-06-10 and it goes last, even when its date
        // was changed to the 8th.
        EXPECT_EQ(ordem, QString::fromLatin1(c.chave) < Terca ? (QList<int>{2, 1, 3}) : (QList<int>{1, 3, 2}));
    }
}

// PassosAteHorario gives how many steps lead from a minute of the day to the first moment inside a
// slot of that date. The starting moment is not tested, so the least count is 1; 0 means no step
// before midnight meets a slot, and -1 that the date has a time not written as hh:mm.
TEST(ListaHorarios, StepsUpToTheFirstMomentInASlot)
{
    cContadorHorarioCOL l;
    l.Add(Terca, QStringLiteral("08:30"), QStringLiteral("08:49"), 0, 0, true);
    l.Add(Terca, QStringLiteral("08:50"), QStringLiteral("09:09"), 0, 0, false);
    l.Add(Terca, QStringLiteral("13:30"), QStringLiteral("13:49"), 0, 0, true);
    // The start lacks its leading zero, so no count can be given for this date and the result is
    // -1. The other dates are not affected.
    l.Add(QStringLiteral("2009-06-10"), QStringLiteral("8:30"), QStringLiteral("08:49"), 0, 0, true);
    // minutes above 59: numbers no moment has
    l.Add(QStringLiteral("2009-06-12"), QStringLiteral("11:60"), QStringLiteral("12:05"), 0, 0, true);
    l.Add(QStringLiteral("2009-06-12"), QStringLiteral("12:60"), QStringLiteral("12:99"), 0, 0, false);
    l.Add(QStringLiteral("2009-06-13"), QStringLiteral("13:30"), QStringLiteral("13:49"), 0, 0, true);
    l.Add(QStringLiteral("2009-06-13"), QStringLiteral("08:30"), QStringLiteral("08:49"), 0, 0, true);
    const struct {
        const char* nome;
        const char* data;
        // From 09:00 in steps of 20, 13 steps reach 13:20, still in the gap, and the 14th reaches
        // 13:40, inside 13:30-13:49. From 13:29 a step of 21 lands on 13:50, one minute past that
        // slot, and gives 0.
        int minuto, passo, passos;
    } casos[] = {
        {"the next slot", "2009-06-09", 8 * 60 + 30, 20, 1},
        {"over the gap", "2009-06-09", 9 * 60, 20, 14},
        {"a slot's start met", "2009-06-09", 13 * 60 + 9, 21, 1},
        {"a slot's end met", "2009-06-09", 13 * 60 + 28, 21, 1},
        {"a step over a slot", "2009-06-09", 13 * 60 + 29, 21, 0},
        {"none before midnight", "2009-06-09", 13 * 60 + 40, 20, 0},
        {"the last minute", "2009-06-09", 23 * 60 + 59, 1, 0},
        {"a date without slots", "2009-06-11", 8 * 60, 20, 0},
        {"a time of another form", "2009-06-10", 8 * 60, 20, -1},
        {"a start of minutes above 59", "2009-06-12", 11 * 60 + 50, 5, 2},
        {"a slot no moment lies in", "2009-06-12", 12 * 60 + 10, 1, 0},
        {"a slot added after one met later", "2009-06-13", 8 * 60, 20, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const int k = l.PassosAteHorario(QString::fromLatin1(c.data), c.minuto, c.passo);
        EXPECT_EQ(k, c.passos);
        // the moment reached is the first a step at a time finds
        for (int i = 1; c.passos >= 0 && c.minuto + i * c.passo < 24 * 60 && (c.passos == 0 || i <= c.passos); ++i) {
            const int m = c.minuto + i * c.passo;
            const QString hora = QTime(m / 60, m % 60).toString(QStringLiteral("hh:mm"));
            // When the expected count is 0, i never equals it, so each moment up to midnight must
            // find no slot. The case of -1 does not enter this loop.
            EXPECT_EQ(l.FindDataHora(QString::fromLatin1(c.data), hora) > 0, i == c.passos) << hora.toStdString();
        }
    }
}

// A refused value must leave things as they were: the list keeps its count after a duplicate key
// or a quantity too large, and a counter keeps its last good value.
TEST(ListaHorarios, KeysPositionsAndSixteenBitCounters)
{
    cContadorHorarioCOL l;
    l.Add(Terca, QStringLiteral("08:30"), QStringLiteral("08:49"), 0, 0, true, QStringLiteral("a"));
    // Keys are compared without case, so "A" is a duplicate of "a".
    EXPECT_THROW(l.Add(Terca, QStringLiteral("08:50"), QStringLiteral("09:09"), 0, 0, false, QStringLiteral("A")), Erro);
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(l.Item(QStringLiteral("a")).Inicio(), "08:30");
    try {
        l.Item(2);
        // Reached only if the line before raised nothing; without it a missing error would let the
        // test pass.
        ADD_FAILURE() << "no position 2";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::IndiceForaDoIntervalo);
    }
    cContadorHorario& h = l.Item(1);
    h.setContador(32767);
    try {
        h.setContador(32768);
        ADD_FAILURE() << "a counter beyond 16 bits";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::Overflow);
        EXPECT_EQ(e.descricao(), "Capacidade excedida");
    }
    EXPECT_EQ(h.Contador(), 32767);
    EXPECT_THROW(h.setContadorRepeticoes(-32769), Erro);
    h.setContadorRepeticoes(-32768);
    EXPECT_EQ(h.ContadorRepeticoes(), -32768);

    cMovContadorCOL m;
    m.Add(Terca, QStringLiteral("09:17"), QStringLiteral("1"), 3);
    m.Add(Terca, QStringLiteral("09:37"), QStringLiteral("1"), 7);
    // 40000 is above 32767, so the movement is refused before it joins the list, and the count
    // below stays at 2.
    EXPECT_THROW(m.Add(Terca, QStringLiteral("09:57"), QStringLiteral("1"), 40000), Erro);
    ASSERT_EQ(m.Count(), 2);
    EXPECT_EQ(m.Item(2).HoraEnquadrada(), "09:37");
    m.Remove(1);
    EXPECT_EQ(m.Item(1).Quantidade(), 7);
}

// Films and reprints share a slot, so the other kind's count is converted to units of the asked
// kind and rounded up. For films with NF 8, NR 12, C 3 and R 4, the reprints take 4 * 8 / 12 =
// 2.67, so 3: 3 + 3 = 6 used and 8 - 6 = 2 free. For reprints, 3 * 12 / 8 = 4.5 becomes 5, giving
// 9 used and 3 free.
TEST(Capacidade, FreeAndUsedUnits)
{
    struct Caso {
        TipoContador tipo;
        int NF, NR, C, R;
        int livre, ocupada;
    };
    const Caso casos[] = {
        {TipoContador::Filmes, 8, 12, 3, 4, 2, 6},      {TipoContador::Repeticoes, 8, 12, 3, 4, 3, 9},
        {TipoContador::Filmes, 8, 12, 0, 3, 6, 2},      {TipoContador::Filmes, 8, 12, 9, 3, -3, 11},
        {TipoContador::Slides, 5, 0, 2, 0, 3, 2},       {TipoContador::Filmes, 10, 20, 0, 1, 9, 1},
        {TipoContador::Filmes, 10, 20, 2, 5, 5, 5},     {TipoContador::Repeticoes, 10, 20, 2, 5, 11, 9},
        {TipoContador::Filmes, 8, 12, 0, -4, 10, -2},   // -2.67 rounds up, towards 0
    };
    for (const Caso& c : casos) {
        cContadorHorarioCOL l;
        const cContadorHorario& h = l.Add(Terca, QStringLiteral("10:00"), QStringLiteral("10:19"), c.C, c.R, true);
        SCOPED_TRACE(testing::Message() << "NF " << c.NF << " NR " << c.NR << " C " << c.C << " R " << c.R);
        EXPECT_EQ(Planeador::CapacidadeLivre(c.tipo, c.NF, c.NR, h), c.livre);
        EXPECT_EQ(Planeador::CapacidadeOcupada(c.tipo, c.NF, c.NR, h), c.ocupada);
    }
}

// For films and reprints a zero in either NF or NR raises, even though both counters are 0 and
// there is nothing to convert.
TEST(Capacidade, NoUnitsPerSlotOrBeyondSixteenBitsRaise)
{
    cContadorHorarioCOL l;
    const cContadorHorario& h = l.Add(Terca, QStringLiteral("10:00"), QStringLiteral("10:19"), 0, 0, true);
    struct Caso {
        TipoContador tipo;
        int NF, NR;
        int erro;
    };
    const Caso casos[] = {{TipoContador::Filmes, 8, 0, ErrNo::DivisaoPorZero},
                          {TipoContador::Filmes, 0, 12, ErrNo::DivisaoPorZero},
                          {TipoContador::Repeticoes, 8, 0, ErrNo::DivisaoPorZero},
                          {TipoContador::Repeticoes, 0, 12, ErrNo::DivisaoPorZero}};
    for (const Caso& c : casos)
        for (bool livre : {true, false}) {
            try {
                livre ? Planeador::CapacidadeLivre(c.tipo, c.NF, c.NR, h) : Planeador::CapacidadeOcupada(c.tipo, c.NF, c.NR, h);
                ADD_FAILURE() << "NF " << c.NF << " NR " << c.NR;
            } catch (const Erro& e) {
                EXPECT_EQ(e.numero(), c.erro);
            }
        }
    // slides never look at NR
    EXPECT_EQ(Planeador::CapacidadeLivre(TipoContador::Slides, 5, 0, h), 5);
    cContadorHorarioCOL l2;
    // The counter -32760 itself fits in 16 bits; it is the result, 8 + 32760 = 32768, that goes
    // one beyond the limit.
    const cContadorHorario& negativo = l2.Add(Terca, QStringLiteral("10:00"), QStringLiteral("10:19"), -32760, 0, true);
    try {
        Planeador::CapacidadeLivre(TipoContador::Slides, 8, 0, negativo);
        ADD_FAILURE() << "32768 free";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::Overflow);
    }
}

// Movements of type "1" go to the films' counter and "2" to the reprints' counter of the same
// slot, while "3" belongs to the slides' list. Today is the Tuesday, so the row of the 8th is left
// out.
TEST_F(PlaneadorTest, LoadingCountsTheStoredRowsFromToday)
{
    movimento(Terca, QStringLiteral("09:15"), QStringLiteral("1"), 3);
    movimento(Terca, QStringLiteral("09:29"), QStringLiteral("1"), 2);
    movimento(Terca, QStringLiteral("09:10"), QStringLiteral("2"), 4);
    movimento(Terca, QStringLiteral("12:50"), QStringLiteral("1"), 5);             // lies in no slot
    movimento(QStringLiteral("2009-06-08"), QStringLiteral("09:15"), QStringLiteral("1"), 7); // before today
    movimento(QStringLiteral("2009-06-11"), QStringLiteral("17:55"), QStringLiteral("1"), 6);
    movimento(Terca, QStringLiteral("10:30"), QStringLiteral("3"), 4);            // slides
    ASSERT_TRUE(p.Recarrega(TipoContador::Filmes));
    const cContadorHorarioCOL& l = p.Lista(TipoContador::Filmes);
    // Slots are made just for the dates that have rows: 25 for Tuesday and 25 for Thursday the
    // 11th, and none for Wednesday, which has no row.
    EXPECT_EQ(l.Count(), 50);
    EXPECT_EQ(p.Lista(TipoContador::Slides).Count(), 0);
    int contador = 0, repeticoes = 0;
    for (const cContadorHorario& h : l) {
        contador += h.Contador();
        repeticoes += h.ContadorRepeticoes();
    }
    // 3 + 2 + 6 = 11: the 5 at 12:50 falls between the shifts and the 7 is from the day before,
    // and neither causes a message.
    EXPECT_EQ(contador, 11);
    EXPECT_EQ(repeticoes, 4);
    const cContadorHorario& s = l.Item(l.FindDataHora(Terca, QStringLiteral("09:20")));
    EXPECT_EQ(s.Contador(), 5);
    EXPECT_EQ(s.ContadorRepeticoes(), 4);
    EXPECT_EQ(l.Item(l.FindDataHora(QStringLiteral("2009-06-11"), QStringLiteral("17:50"))).Contador(), 6);

    ASSERT_TRUE(p.Recarrega(TipoContador::Slides));
    // Slides last an hour, so 10:30 is counted in the first slot, 10:00-10:59.
    EXPECT_EQ(p.Lista(TipoContador::Slides).Item(1).Contador(), 4);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// With no row from today on, the list still gets today's slots, all at zero. The older row does
// not count as stored.
TEST_F(PlaneadorTest, NothingStoredGivesTodaysSlotsEmpty)
{
    movimento(QStringLiteral("2009-06-08"), QStringLiteral("09:15"), QStringLiteral("1"), 7);
    ASSERT_TRUE(p.Recarrega(TipoContador::Filmes));
    EXPECT_EQ(horarios(p.Lista(TipoContador::Filmes), Terca).join(' '), TercaHorarios);
    for (const cContadorHorario& h : p.Lista(TipoContador::Filmes))
        EXPECT_EQ(h.Contador(), 0);
    // loading again into the same list adds no second copy of the day
    ASSERT_TRUE(p.LoadMovimentos(Terca, TipoContador::Filmes));
    EXPECT_EQ(p.Lista(TipoContador::Filmes).Count(), 25);
}

// The second 20000 would bring the 09:10 slot to 40000, so Overflow is raised and loading ends
// there. What was counted before is kept, and the 10:00 row after it is not counted, so a false
// result leaves a partly loaded list.
TEST_F(PlaneadorTest, LoadingStopsAtACounterBeyondSixteenBits)
{
    movimento(Terca, QStringLiteral("08:30"), QStringLiteral("1"), 2);
    movimento(Terca, QStringLiteral("09:10"), QStringLiteral("1"), 20000);
    movimento(Terca, QStringLiteral("09:15"), QStringLiteral("1"), 20000);
    movimento(Terca, QStringLiteral("10:00"), QStringLiteral("1"), 1);
    EXPECT_FALSE(p.Recarrega(TipoContador::Filmes));
    ASSERT_EQ(rec.msgs.size(), 1);
    // The message holds the operation, the error's number and, on the next line, its description.
    EXPECT_EQ(rec.msgs[0].texto, "LoadMovimentos 6\nCapacidade excedida");
    EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
    const cContadorHorarioCOL& l = p.Lista(TipoContador::Filmes);
    EXPECT_EQ(l.Item(1).Contador(), 2);
    EXPECT_EQ(l.Item(l.FindDataHora(Terca, QStringLiteral("09:10"))).Contador(), 20000);
    EXPECT_EQ(l.Item(l.FindDataHora(Terca, QStringLiteral("10:00"))).Contador(), 0);
}

TEST_F(PlaneadorTest, ALoadingFailureIsShownWithItsNumber)
{
    movimento(Terca, QStringLiteral("08:30"), QStringLiteral("1"), 2);
    // The hook makes statements that name MovContador fail, so the error comes from the database
    // during the load and not from the data.
    db().setFailureHook([](const QString& sql) { return sql.contains(QLatin1String("MovContador")); });
    EXPECT_FALSE(p.Recarrega(TipoContador::Filmes));
    db().setFailureHook({});
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, "LoadMovimentos 3260\nFicheiro bloqueado por outro utilizador");
    EXPECT_EQ(rec.msgs[0].icone, Icone::Erro);
}

// Loading over days that make no slot: the rows of a closed weekday and of a
// date the planner cannot read are counted nowhere and make no slot, however
// many they are; a holiday on a working weekday gets its slots and counts its
// rows (only a placement passes over holidays); the days after them load as
// alone.
TEST_F(PlaneadorTest, LoadingOverDaysWithoutSlots)
{
    // The rows lie at 10:00 to 10:29, one a minute, so that many rows of a closed day come before
    // the dates that must still load.
    for (int i = 0; i < 30; ++i)
        movimento(QStringLiteral("2009-06-14"), QStringLiteral("10:%1").arg(i, 2, 10, QLatin1Char('0')),
                  QStringLiteral("1"), 1); // Sunday
    feriado(QStringLiteral("15"), QStringLiteral("06"), QStringLiteral("2009"));
    movimento(QStringLiteral("2009-06-15"), QStringLiteral("08:35"), QStringLiteral("2"), 4); // a holiday
    movimento(QStringLiteral("2009-6-16"), QStringLiteral("08:35"), QStringLiteral("1"), 5);  // not read as a date
    movimento(QStringLiteral("2009-06-13"), QStringLiteral("12:00"), QStringLiteral("1"), 2); // Saturday
    movimento(QStringLiteral("2009-06-13"), QStringLiteral("12:19"), QStringLiteral("1"), 3);
    movimento(QStringLiteral("2009-06-13"), QStringLiteral("12:20"), QStringLiteral("1"), 9); // after the last slot
    movimento(QStringLiteral("2009-06-17"), QStringLiteral("08:40"), QStringLiteral("1"), 6);
    movimento(QStringLiteral("2009-06-17"), QStringLiteral("18:09"), QStringLiteral("2"), 7);
    ASSERT_TRUE(p.Recarrega(TipoContador::Filmes));
    const cContadorHorarioCOL& l = p.Lista(TipoContador::Filmes);
    QStringList datas, contados;
    for (const cContadorHorario& h : l) {
        // A date is noted when it differs from the one before, so a day whose slots were split or
        // built twice would appear twice in the comparison.
        if (datas.isEmpty() || datas.last() != h.Data())
            datas << h.Data();
        if (h.Contador() || h.ContadorRepeticoes())
            contados << QStringLiteral("%1 %2 %3/%4").arg(h.Data(), h.Inicio()).arg(h.Contador()).arg(h.ContadorRepeticoes());
    }
    // Today is absent: its empty slots are made only when nothing is stored, and here other days
    // have rows.
    EXPECT_EQ(datas, (QStringList{"2009-06-13", "2009-06-15", "2009-06-17"}));
    EXPECT_EQ(contados, (QStringList{"2009-06-13 12:00 5/0", "2009-06-15 08:30 0/4", "2009-06-17 08:30 6/0",
                                     "2009-06-17 17:50 0/7"}));
    // Saturday has 10 slots, the last being 12:00-12:19, so 12:20 is not counted; the Monday and
    // the Wednesday have 25 each.
    EXPECT_EQ(l.Count(), 10 + 25 + 25);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

// The dates and times the planner is given are read as the formats
// "yyyy-MM-dd" and "h:mm" read them, whatever their text: a text that is not
// one is refused (Erro 13) and a time within a shift is found so.
TEST_F(PlaneadorTest, DatesAndTimesAreReadAsTheirFormatsReadThem)
{
    for (const char* data : {"2009-06-09", "2008-02-29", "2009-02-29", "2009-13-01", "2009-00-10", "2009-01-00",
                             "0000-01-01", "0001-01-01", "9999-12-31", " 2009-06-09", "2009-06-09 ", "2009-6-09",
                             "+009-06-09", "2009/06/09", "20090609", ""}) {
        // Qt's own reading is the reference. For a text it refuses the date is invalid and its
        // weekday is 0, so the checks on validity, not the comparison with 7, decide those cases.
        const QDate esperada = QDate::fromString(QString::fromLatin1(data), QStringLiteral("yyyy-MM-dd"));
        try {
            EXPECT_EQ(p.DiaFechado(QString::fromLatin1(data), TipoContador::Filmes), esperada.dayOfWeek() == 7) << data;
            EXPECT_TRUE(esperada.isValid()) << data;
        } catch (const Erro& e) {
            EXPECT_FALSE(esperada.isValid()) << data;
            EXPECT_EQ(e.numero(), ErrNo::TipoIncompativel) << data;
        }
    }
    const ConfiguraContadores cfg = ConfiguraContadores::le(db());
    QStringList horas{"", " 8:30", "8:30 ", "8:3", "8:300", "-1:30", "+8:30", "123:00", "08.30", "0830"};
    // Hours and minutes run to 99 to cover numbers no clock has, and hours below 10 are tried both
    // with and without the leading zero.
    for (int h = 0; h < 100; ++h)
        for (int m = 0; m < 100; ++m) {
            horas << QStringLiteral("%1:%2").arg(h).arg(m, 2, 10, QLatin1Char('0'));
            if (h < 10)
                horas << QStringLiteral("0%1:%2").arg(h).arg(m, 2, 10, QLatin1Char('0'));
        }
    for (const QString& hora : horas) {
        // An empty hour is the exception to the format: it is read as midnight, so the answer is
        // false and no error is raised.
        const QTime t = hora.isEmpty() ? QTime(0, 0) : QTime::fromString(hora, QStringLiteral("h:mm"));
        const int minutos = t.isValid() ? t.hour() * 60 + t.minute() : -1;
        // In minutes of the day, 510 to 730 is 08:30 to 12:10 and 810 to 1090 is 13:30 to 18:10,
        // both ends included. The -1 of an unreadable hour lies outside both.
        const bool dentro = (minutos >= 510 && minutos <= 730) || (minutos >= 810 && minutos <= 1090);
        try {
            EXPECT_EQ(Planeador::HoraNoTurno(cfg, Terca, hora, TipoContador::Filmes), dentro) << hora.toStdString();
            EXPECT_TRUE(t.isValid()) << hora.toStdString();
        } catch (const Erro& e) {
            EXPECT_FALSE(t.isValid()) << hora.toStdString();
            EXPECT_EQ(e.numero(), ErrNo::TipoIncompativel) << hora.toStdString();
        }
    }
}
