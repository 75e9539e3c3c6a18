#pragma once
// The error log (ErrorLog in DBErros.db), written through a connection of its
// own, opened and closed for each report, so that a posting being rolled back
// never takes the row with it.
#include <QString>

namespace RegistoErros {
// Appends one row in the folder `dir`; false with the reason in `falha` when
// the log cannot be written.
bool grava(const QString& dir, int numero, const QString& descricao, const QString& utilizador, QString* falha);
}
