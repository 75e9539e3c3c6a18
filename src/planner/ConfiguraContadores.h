#pragma once
// The planner's kinds of work and its configuration row: the two shifts of
// each weekday for films (shared with reprints) and for slides, the slot
// length, units per slot and tolerance of each kind.
#include <QString>

class Db;

enum class TipoContador { Filmes, Repeticoes, Slides };

// The kind's code in MovContador: "1" films, "2" reprints, "3" slides.
QString codigoTipo(TipoContador t);
// Films and reprints share the films' shifts and slot list.
inline bool usaSlides(TipoContador t) { return t == TipoContador::Slides; }

struct ConfiguraContadores {
    // False when the table has no row: no date then has a slot.
    bool existe = false;

    int FilmesNumUnidades = 0;
    int RepeticoesNumUnidades = 0;
    int SlidesNumUnidades = 0;
    int FilmesTempo = 0;
    int SlidesTempo = 0;
    int RepeticoesTempo = 0;
    int FilmesTolerancia = 0;
    int SlidesTolerancia = 0;
    int RepeticoesTolerancia = 0;

    // Start and end of `turno` (1 morning, 2 afternoon) on weekday `dia`
    // (1 Monday .. 7 Sunday) for the kind, trimmed; "" when not worked.
    QString Inicio(TipoContador t, int turno, int dia) const { return m_horas[usaSlides(t)][0][turno - 1][dia - 1]; }
    QString Fim(TipoContador t, int turno, int dia) const { return m_horas[usaSlides(t)][1][turno - 1][dia - 1]; }
    void setTurno(TipoContador t, int turno, int dia, const QString& inicio, const QString& fim);

    // Slot length, tolerance and the units per slot passed as NF and NR.
    int Tempo(TipoContador t) const;
    int Tolerancia(TipoContador t) const;
    int NF(TipoContador t) const { return usaSlides(t) ? SlidesNumUnidades : FilmesNumUnidades; }
    int NR() const { return RepeticoesNumUnidades; }

    // The first row, read afresh; a missing value reads as "" or 0, a number
    // outside 16 bits raises Erro 6. Throws Erro.
    static ConfiguraContadores le(Db& db);

private:
    // [films|slides][start|end][shift][weekday]
    QString m_horas[2][2][2][7];
};
