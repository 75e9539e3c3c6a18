#pragma once
// The sending on the files: a statement through the driver's statement kept
// for its text; a batch, where its values allow, through the engine's own
// statements, an insert's rows many to a statement; several statements as
// each alone, in a transaction of their own outside a posting.
#include "platform/db/DbEnvio.h"

#include <optional>

class LigacaoFicheiros;
struct sqlite3;
struct sqlite3_stmt;

class EnvioFicheiros final : public DbEnvio {
public:
    EnvioFicheiros(PartesDb& p, LigacaoFicheiros& l);

    qint64 execInsert(const QString& sql, const QVariantList& binds) override;
    // The engine's own statement kept for `sql` or compiled now, after the
    // test hook and a lost transaction had their say (throws Erro).
    sqlite3_stmt* tomaMotor(sqlite3* bd, const QString& sql);

private:
    QSqlQuery executa(const QString& sql, const QVariantList& binds) override;
    QList<int> lote(const QString& sql, const QList<QVariantList>& colunas) override;
    QList<int> varias(const QList<Db::Comando>& instrucoes) override;
    // The driver's statement prepared, after the test hook and a lost
    // transaction had their say.
    QSqlQuery prepara(const QString& sql);
    // execLote() through the engine's own statements, of values bindable()
    // made ready.
    QList<int> loteMotor(sqlite3* bd, const QString& sql, const QList<QVariantList>& ligados);
    // One of execVarias()'s statements, a write of values the engine's own
    // statement binds as the driver does, run through it: the rows it
    // changed. None for any other (run through the driver's statement).
    std::optional<int> umaMotor(sqlite3* bd, const Db::Comando& i);

    LigacaoFicheiros& m_lig;
};
