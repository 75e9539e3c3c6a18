#pragma once
// What several of the connection's tests do alike: a table's rows counted,
// a user added (the table every posting test can write).
#include "platform/Db.h"

namespace TestesDb {
inline int count(const QString& table)
{
    return db().scalar(QStringLiteral("select count(*) from ") + table).toInt();
}
inline void addUser(const QString& code)
{
    db().exec("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, ?, ?, ?)",
              {code, "X", "", code});
}
}
