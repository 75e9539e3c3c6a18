#pragma once
// A statement's result from the server's library (`r`, freed with it) as a
// query of the driver's gives it: the whole rows, each value made as the
// driver makes it.
#include <QSqlQuery>
#include <QString>

class LigacaoServidor;
struct PartesDb;
struct pg_result;

QSqlQuery consultaDoResultado(PartesDb& p, LigacaoServidor& l, pg_result* r, const QString& sql);
