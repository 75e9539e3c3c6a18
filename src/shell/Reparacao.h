#pragma once
// Repair and compaction of the main database: the integrity check, the backup
// wkoar7.bak taken while no station can write, the compaction in place and the
// History row. The main file never leaves its place.
#include <QString>

// The backup's name in the working directory.
inline constexpr const char* FicheiroCopiaReparacao = "wkoar7.bak";

// The repair itself, without questions. Throws Erro: 3056 when the check
// finds damage (nothing is changed then), 3428 when the file cannot be read
// as a database, 3260 when another station keeps it busy.
void executaReparacao();

// The menu command: asks for confirmation, repairs under the hourglass and
// reports the outcome (success notice, or the error report).
void ReparaBaseDados();
