#pragma once
// A statement's text as the connection's engine writes it, made once an
// engine: each call site its own lambda, hence its own text. For a
// statement a posting runs at every line or every sale.
#include "platform/Db.h"

#include <QString>
#include <array>

template <typename F>
const QString& TextoDoMotor(F faz)
{
    static std::array<QString, 2> textos;
    QString& t = textos[db().servidor() ? 1 : 0];
    if (t.isEmpty())
        t = faz();
    return t;
}
