/*
 * Answers date and time queries through agora(), which gives the held moment while it is valid and
 * the system's clock otherwise. The millisecond count is held separately, so define() does not
 * stop it.
 */
#include "platform/Relogio.h"

#include <QElapsedTimer>

namespace {
QDateTime& fixado()
{
    static QDateTime m;
    return m;
}
qint64 milissegundosFixados = -1;
}

namespace Relogio {

QDateTime agora() { return fixado().isValid() ? fixado() : QDateTime::currentDateTime(); }

QDate hoje() { return agora().date(); }

QString hojeBD() { return hoje().toString(QStringLiteral("yyyy-MM-dd")); }

QString horaMinuto() { return agora().time().toString(QStringLiteral("HH:mm")); }

void define(const QDateTime& momento) { fixado() = momento; }

qint64 milissegundos()
{
    if (milissegundosFixados >= 0)
        return milissegundosFixados;
    // Started by the first call that finds no held value, so the count begins near 0 there.
    static const QElapsedTimer inicio = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return inicio.elapsed();
}

void defineMilissegundos(qint64 ms) { milissegundosFixados = ms < 0 ? -1 : ms; }

}
