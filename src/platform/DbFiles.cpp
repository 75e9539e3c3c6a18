/*
 * Gives each database file its name on disk, which Db::path() joins to the shop's folder, and the
 * schema name that qualifies its tables in SQL.
 */
#include "platform/DbFiles.h"

namespace DbFiles {

QString fileName(DbFile f)
{
    switch (f) {
    case DbFile::Principal: return QStringLiteral("wkora7.db");
    case DbFile::Contadores: return QStringLiteral("wcontadores.db");
    case DbFile::HistPmc: return QStringLiteral("Whistpmc.db");
    case DbFile::Cartao: return QStringLiteral("wcartao.db");
    case DbFile::Erros: return QStringLiteral("DBErros.db");
    }
    // No default above, so a compiler can warn of an enumerator left out.
    return {};
}

QString schemaName(DbFile f)
{
    switch (f) {
    case DbFile::Principal: return QStringLiteral("main");
    // SQLite itself fixes this name for the file a connection opens.
    case DbFile::Contadores: return QStringLiteral("wcontadores");
    case DbFile::HistPmc: return QStringLiteral("whistpmc");
    case DbFile::Cartao: return QStringLiteral("wcartao");
    case DbFile::Erros: return QStringLiteral("dberros");
    }
    return {};
}

}
