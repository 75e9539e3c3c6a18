#include "planner/ConfiguraContadores.h"

#include "planner/ContadorHorario.h"
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "platform/Sql.h"

#include <QSqlRecord>
#include <cmath>

namespace {
const char* const Grupos[] = {"Filmes", "Slides"};
const char* const Limites[] = {"Inicio", "Fim"};

QString campoHora(int grupo, int limite, int turno, int dia)
{
    return QStringLiteral("%1%2%3%4").arg(QLatin1String(Grupos[grupo]), QLatin1String(Limites[limite])).arg(turno).arg(dia);
}

int numero(const QSqlRecord& r, const char* nome)
{
    const QVariant v = r.value(QLatin1String(nome));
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
    ConfiguraContadores c;
    QSqlQuery q = db.exec(QStringLiteral("select * from %1.%2 order by %3 limit 1")
                              .arg(DbFiles::schemaName(DbFile::Contadores), Sql::nome(QStringLiteral("ConfiguraContadores")),
                                   Sql::idLinha()));
    if (!db.next(q))
        return c;
    const QSqlRecord r = q.record();
    c.existe = true;
    for (int g = 0; g < 2; ++g)
        for (int l = 0; l < 2; ++l)
            for (int turno = 1; turno <= 2; ++turno)
                for (int dia = 1; dia <= 7; ++dia) {
                    const QVariant v = r.value(campoHora(g, l, turno, dia));
                    c.m_horas[g][l][turno - 1][dia - 1] = v.isNull() ? QString() : v.toString().trimmed();
                }
    c.FilmesNumUnidades = numero(r, "FilmesNumUnidades");
    c.RepeticoesNumUnidades = numero(r, "RepeticoesNumUnidades");
    c.SlidesNumUnidades = numero(r, "SlidesNumUnidades");
    c.FilmesTempo = numero(r, "FilmesTempo");
    c.SlidesTempo = numero(r, "SlidesTempo");
    c.RepeticoesTempo = numero(r, "RepeticoesTempo");
    c.FilmesTolerancia = numero(r, "FilmesTolerancia");
    c.SlidesTolerancia = numero(r, "SlidesTolerancia");
    c.RepeticoesTolerancia = numero(r, "RepeticoesTolerancia");
    return c;
}
