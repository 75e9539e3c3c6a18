#pragma once
// The clearing of the planner's counters: for films with reprints, for slides
// or both, every planned row, or those planned before a cut-off moment. In the
// second mode the jobs still planned at or after the cut-off, from today on,
// are taken out and placed again from now, in their order, into the capacity
// the cleared work freed.
#include <QString>

class Db;
class Planeador;

struct EscolhaLimpeza {
    bool Filmes = false;
    bool Slides = false;
    // 1 every row of the ticked kinds, 2 the rows before the cut-off
    int intTipo = 2;
    // the cut-off, "yyyy-mm-dd" and "hh:mm" (mode 2 only)
    QString strData, strHora;
};

// Clears as chosen, films first, each kind of mode 2 in one transaction, then
// reloads the ticked kinds' lists of `p`. A failure is shown (the error box,
// or "Não existe horário disponível para este serviço!" when a job finds no
// slot again), the kind being cleared is rolled back (a kind done before it
// stays) and nothing is reloaded: false then.
bool LimpaContadores(Planeador& p, Db& db, const EscolhaLimpeza& e);
