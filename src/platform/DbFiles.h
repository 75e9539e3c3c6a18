#pragma once
// The database files of the program, spelled here and nowhere else. All of them
// lie in the working directory; the side files are attached to the one
// connection under fixed schema names, so a posting that spans them is one
// transaction.
#include <QString>

enum class DbFile { Principal, Contadores, HistPmc, Cartao, Erros };

namespace DbFiles {
// file name in the working directory
QString fileName(DbFile f);
// schema name under which the file is reachable on the connection ("main" for the main file)
QString schemaName(DbFile f);
// the side files attached to the main connection
inline constexpr DbFile Anexos[] = {DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao};
}
