#pragma once
// Repair and compaction of the database files: each file repaired is salvaged
// row by row into a fresh, compacted file that takes its place, the damaged
// original kept as its backup (wkoar7.bak for the main file), with a History
// row and, for a damaged file, the rows kept against the rows it had in the
// error log.
#include "platform/DbFiles.h"

#include <QList>
#include <QString>

class ErroDanificado;

// The backup's name in the working directory.
inline constexpr const char* FicheiroCopiaReparacao = "wkoar7.bak";

// Repairs the files `ficheiros` of the folder `pasta` in turn and opens the
// program's connection on it again. Throws Erro (Manutencao::ErroPasso for
// a step that failed); the files repaired before the failure stay repaired.
void reparaFicheiros(const QString& pasta, const QList<DbFile>& ficheiros);

// The repair itself, without questions: the main file, then every side file
// that the check finds damaged.
void executaReparacao();

// The menu command: asks for confirmation, repairs under the hourglass and
// reports the outcome (success notice, or the error report).
void ReparaBaseDados();

// The start that found damaged files: reports the damage (error log and the
// notice), asking with it whether to repair them. True when they were
// repaired and the start may go on.
bool ReparaNoArranque(const ErroDanificado& e);
