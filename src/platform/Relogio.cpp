#include "platform/Relogio.h"

namespace {
QDateTime& fixado()
{
    static QDateTime m;
    return m;
}
}

namespace Relogio {

QDateTime agora() { return fixado().isValid() ? fixado() : QDateTime::currentDateTime(); }

QDate hoje() { return agora().date(); }

QString hojeBD() { return hoje().toString(QStringLiteral("yyyy-MM-dd")); }

QString horaMinuto() { return agora().time().toString(QStringLiteral("HH:mm")); }

void define(const QDateTime& momento) { fixado() = momento; }

}
