#pragma once
// A statement's result from the server's library (`r`, freed with it) as a
// query of the driver's gives it: the whole rows, each value made as the
// driver makes it.
#include <QSqlQuery>
#include <QString>

struct PartesDb;
struct pg_result;

QSqlQuery consultaDoResultado(PartesDb& p, pg_result* r, const QString& sql);
