#pragma once
// The program's clock: every "today" and "now" of the logic comes from here.
// Tests set it to a fixed moment; unset, it is the system's clock.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace Relogio {
QDateTime agora();
QDate hoje();
// Today as "yyyy-mm-dd" and the time of day as "hh:mm".
QString hojeBD();
QString horaMinuto();
// Holds the clock at `momento`; an invalid moment gives the system's clock back.
void define(const QDateTime& momento);
// A steady count of milliseconds, for the intervals the program paints by;
// held at `ms` by a test that moves it on itself (a negative `ms` gives the
// steady clock back).
qint64 milissegundos();
void defineMilissegundos(qint64 ms);
}
