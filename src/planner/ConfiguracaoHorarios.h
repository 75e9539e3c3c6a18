#pragma once
// What the planner's configuration window reads and writes: the configuration
// row whole (every hour as the text typed, the seven numbers) and the list of
// holidays. Each write is one statement in one transaction.
#include "planner/ConfiguraContadores.h"

#include <QList>
#include <QString>

class Db;

namespace ConfiguracaoHorarios {

// The highest number the planner reads back from a number field.
constexpr int MaximoNumero = 32767;
// Whether `valor` can be stored in a number field of the row (0..32767).
inline bool numeroValido(long long valor) { return valor >= 0 && valor <= MaximoNumero; }

// Writes the row: inserted when the table is empty, else the first row
// rewritten. The reprints' slot length and tolerance take the films' ones.
// Throws Erro; nothing is written then.
void grava(Db& db, const ConfiguraContadores& c);

struct Feriado {
    qint64 NumRegisto = 0;
    QString Dia, Mes, Ano, Descricao;
};

// Every holiday by year, month and day ("0000", every year, first).
QList<Feriado> feriados(Db& db);
// A holiday stored with the day and month zero-filled to two, the year to four
// (0: every year). Throws Erro.
void adicionaFeriado(Db& db, int dia, int mes, int ano, const QString& descricao);
void alteraFeriado(Db& db, qint64 numRegisto, int dia, int mes, int ano, const QString& descricao);
void eliminaFeriado(Db& db, qint64 numRegisto);

}
