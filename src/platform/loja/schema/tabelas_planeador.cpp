#include "platform/loja/Schema.h"

namespace Schema {

namespace {
// The planner's settings, one row: for films (shared with reprints) and for
// slides, the start and end "hh:mm" of the morning (1) and afternoon (2)
// shift of each weekday (1 Monday .. 7 Sunday), then slot lengths, units per
// slot and tolerances. The configuration window begins the row when the
// table is empty.
Tabela configuraContadores()
{
    Tabela t;
    t.ficheiro = DbFile::Contadores;
    t.nome = QStringLiteral("ConfiguraContadores");
    for (const char* tipo : {"Filmes", "Slides"})
        for (const char* limite : {"Inicio", "Fim"})
            for (int turno = 1; turno <= 2; ++turno)
                for (int dia = 1; dia <= 7; ++dia)
                    t.campos << texto(QStringLiteral("%1%2%3%4")
                                          .arg(QLatin1String(tipo), QLatin1String(limite))
                                          .arg(turno)
                                          .arg(dia),
                                      5);
    for (const char* n : {"FilmesNumUnidades", "RepeticoesNumUnidades", "SlidesNumUnidades", "FilmesTempo",
                          "SlidesTempo", "RepeticoesTempo", "FilmesTolerancia", "SlidesTolerancia",
                          "RepeticoesTolerancia"})
        t.campos << inteiro(QLatin1String(n));
    return t;
}

// The holidays: day and month zero-filled to two, the year to four ("0000"
// for every year).
Tabela feriados()
{
    Tabela t;
    t.ficheiro = DbFile::Contadores;
    t.nome = QStringLiteral("configuracontadoresferiados");
    t.campos = {contador(QStringLiteral("NumRegisto")), texto(QStringLiteral("Dia"), 2),
                texto(QStringLiteral("Mes"), 2), texto(QStringLiteral("Ano"), 4),
                texto(QStringLiteral("Descricao"), 50)};
    return t;
}

// One row a slot that a placed job filled: the slot's date and a time within
// it, the kind ("1" films, "2" reprints, "3" slides) and the units put there.
Tabela movContador()
{
    Tabela t;
    t.ficheiro = DbFile::Contadores;
    t.nome = QStringLiteral("MovContador");
    t.campos = {texto(QStringLiteral("DataEnquadrada"), 10), texto(QStringLiteral("HoraEnquadrada"), 5),
                texto(QStringLiteral("Tipo"), 1), inteiro(QStringLiteral("Quantidade"))};
    // Loading reads from today on in date and time order.
    t.indices = {{QStringLiteral("MovContador_D_H"), {QStringLiteral("DataEnquadrada"), QStringLiteral("HoraEnquadrada")}, false}};
    return t;
}
}

QList<Tabela> tabelasPlaneador()
{
    return {configuraContadores(), feriados(), movContador()};
}

}
