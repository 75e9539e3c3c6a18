/*
 * Reads the planner's configuration row into a value object and answers, for a kind of work, with
 * its slot length and tolerance. The function le lists the hour columns and then the number
 * columns in one statement and takes the values back by position, so the loops that name them and
 * the loops that read them must run in the same order. Hours stay as trimmed texts, while numbers
 * pass through numero, which keeps them within 16 bits.
 */
#include "planner/ConfiguraContadores.h"

#include "planner/ContadorHorario.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/Sql.h"
#include "platform/TextoMotor.h"

#include <cmath>

namespace {
// The places here match the first two indices of m_horas: films 0 and slides 1, then start 0 and
// end 1.
const char* const Grupos[] = {"Filmes", "Slides"};
const char* const Limites[] = {"Inicio", "Fim"};

// Takes array indices for group and limit but 1-based shift and weekday: (0, 1, 2, 7) gives
// FilmesFim27.
QString campoHora(int grupo, int limite, int turno, int dia)
{
    return QStringLiteral("%1%2%3%4").arg(QLatin1String(Grupos[grupo]), QLatin1String(Limites[limite])).arg(turno).arg(dia);
}

// A missing value gives 0. Any other is rounded, halves going to the even neighbour in the default
// rounding mode (2.5 gives 2, 3.5 gives 4), before Valor16 checks the range.
int numero(const QVariant& v)
{
    if (v.isNull())
        return 0;
    return Valor16(static_cast<long long>(std::nearbyint(v.toDouble())));
}
}

QString codigoTipo(TipoContador t)
{
    switch (t) {
    case TipoContador::Filmes: return QStringLiteral("1");
    case TipoContador::Repeticoes: return QStringLiteral("2");
    case TipoContador::Slides: return QStringLiteral("3");
    }
    return {};
}

// The shift and weekday index the array unchecked, so turno must be 1 or 2 and dia 1 to 7. Setting
// Repeticoes changes the films' hours too.
void ConfiguraContadores::setTurno(TipoContador t, int turno, int dia, const QString& inicio, const QString& fim)
{
    m_horas[usaSlides(t)][0][turno - 1][dia - 1] = inicio.trimmed();
    m_horas[usaSlides(t)][1][turno - 1][dia - 1] = fim.trimmed();
}

int ConfiguraContadores::Tempo(TipoContador t) const
{
    switch (t) {
    case TipoContador::Filmes: return FilmesTempo;
    case TipoContador::Repeticoes: return RepeticoesTempo;
    case TipoContador::Slides: return SlidesTempo;
    }
    return 0;
}

int ConfiguraContadores::Tolerancia(TipoContador t) const
{
    switch (t) {
    case TipoContador::Filmes: return FilmesTolerancia;
    case TipoContador::Repeticoes: return RepeticoesTolerancia;
    case TipoContador::Slides: return SlidesTolerancia;
    }
    return 0;
}

ConfiguraContadores ConfiguraContadores::le(Db& db)
{
    // Pairs each column with its member, so this one list drives both the select and the reading
    // and the two cannot fall out of step.
    static const struct {
        const char* nome;
        int ConfiguraContadores::*campo;
    } Numeros[] = {{"FilmesNumUnidades", &ConfiguraContadores::FilmesNumUnidades},
                   {"RepeticoesNumUnidades", &ConfiguraContadores::RepeticoesNumUnidades},
                   {"SlidesNumUnidades", &ConfiguraContadores::SlidesNumUnidades},
                   {"FilmesTempo", &ConfiguraContadores::FilmesTempo},
                   {"SlidesTempo", &ConfiguraContadores::SlidesTempo},
                   {"RepeticoesTempo", &ConfiguraContadores::RepeticoesTempo},
                   {"FilmesTolerancia", &ConfiguraContadores::FilmesTolerancia},
                   {"SlidesTolerancia", &ConfiguraContadores::SlidesTolerancia},
                   {"RepeticoesTolerancia", &ConfiguraContadores::RepeticoesTolerancia}};
    // The hours' fields, then the numbers', named in the statement and read
    // by their places as the engine gives them (a record's value by name is
    // a search of its fields, and the driver's record of them is made at
    // every run). The statement's text made once an engine, as the engine
    // writes names: every placement reads the row afresh.
    const QString& sql = TextoDoMotor([&] {
        QStringList campos;
        for (int g = 0; g < 2; ++g)
            for (int l = 0; l < 2; ++l)
                for (int turno = 1; turno <= 2; ++turno)
                    for (int dia = 1; dia <= 7; ++dia)
                        campos << Sql::nome(campoHora(g, l, turno, dia));
        for (const auto& n : Numeros)
            campos << Sql::nome(QLatin1String(n.nome));
        return QStringLiteral("select %1 from %2.%3 order by %4 limit 1")
            .arg(campos.join(QStringLiteral(", ")), DbFiles::schemaName(DbFile::Contadores),
                 Sql::nome(QStringLiteral("ConfiguraContadores")), Sql::idLinha());
    });
    ConfiguraContadores c;
    Leitor q(db, sql);
    if (!q.next())
        return c;
    c.existe = true;
    int i = 0;
    for (int g = 0; g < 2; ++g)
        for (int l = 0; l < 2; ++l)
            for (int turno = 1; turno <= 2; ++turno)
                for (int dia = 1; dia <= 7; ++dia) {
                    const QVariant v = q.valor(i++);
                    c.m_horas[g][l][turno - 1][dia - 1] = v.isNull() ? QString() : v.toString().trimmed();
                }
    // The 2 * 2 * 2 * 7 hours took places 0 to 55, so i starts here at 56, the place of
    // FilmesNumUnidades.
    for (const auto& n : Numeros)
        c.*n.campo = numero(q.valor(i++));
    // read to its end: the statement is kept for the next reading
    q.next();
    return c;
}
