#pragma once
// The kept statements: a statement compiled (on the server, prepared) once
// and run again by its text, as many as a posting or a listing uses, those
// a change of the tables' shape touches forgotten. One class per engine:
// GuardadasFicheiros (the driver's statements and the engine's own),
// GuardadasServidor (the connection's prepared statements and the plan each
// is kept with).
#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

class DbGuardadas {
public:
    DbGuardadas() = default;
    virtual ~DbGuardadas();
    DbGuardadas(const DbGuardadas&) = delete;
    DbGuardadas& operator=(const DbGuardadas&) = delete;

    // A statement of exec() that has done its work (its rows read to the
    // end, or none to read), kept for the next run of its text where the
    // engine keeps the driver's statements (the files).
    virtual void guarda(const QSqlQuery& q) = 0;
    // Every kept statement of the engine's own compiling forgotten: after
    // any failure, and at the connection's end (a prepared statement of
    // the server stays: one kept over a table made again is found by the
    // server's refusal of it).
    virtual void esqueceTodas() noexcept = 0;
    // For tests (Db::planoServidor): the plan the next run of `sql` with
    // `binds` takes, where it is kept with one; empty otherwise.
    virtual QStringList plano(const QString& sql, const QVariantList& binds) = 0;
};
