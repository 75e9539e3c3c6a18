#pragma once
// Completion of a time typed into a box: 9 → 09:00, 1230 → 12:30.
#include <QString>
#include <QStringList>

// Pieces of `texto` between occurrences of `separador`, each trimmed.
QStringList SeparaTexto(const QString& texto, const QString& separador);

enum class ResultadoHora { Vazio, Valida, Invalida };
// The completed time in `saida` when valid; `sepHora` is the separator used.
ResultadoHora completaHoraTexto(const QString& texto, const QString& sepHora, QString* saida);

