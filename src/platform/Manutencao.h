#pragma once
// Upkeep of the main database file: the engine's integrity check, a copy of the
// file taken while no station can write to it, and the compaction in place.
// The main file is only ever read or rewritten in place, never renamed.
#include "platform/Db.h"

#include <QString>
#include <QStringList>

namespace Manutencao {

// The integrity check of the main file: an empty list when the file is sound,
// otherwise what the engine found. Throws Erro when the check cannot even run
// (a file that is not a database: 3428).
QStringList integrityCheck(Db& d = Db::main());

// Copies the main file to `destino`, replacing an earlier copy only once the
// new one is complete. The write lock is held during the copy, so no station
// changes the file half-way. Throws Erro (3260 while another station writes).
void backupTo(const QString& destino, Db& d = Db::main());

// Rebuilds the main file in place without its free space. The connection must
// be idle (no transaction, no statement running); another station with the
// database open makes it fail with 3260 and leaves the file as it was.
void compact(Db& d = Db::main());

}
