#pragma once
// The kept statements on the files: the driver's statements by their text
// (exec), and the engine's own (a read's rows, a batch), each taken out while
// it runs and put back once its rows are read to the end. One left with rows
// unread is not kept, so it holds no read of the files.
#include "platform/db/DbGuardadas.h"

#include <QHash>
#include <QSqlQuery>

struct PartesDb;
struct sqlite3;
struct sqlite3_stmt;

class GuardadasFicheiros final : public DbGuardadas {
public:
    explicit GuardadasFicheiros(PartesDb& p);
    ~GuardadasFicheiros() override;

    // The driver's statement for `sql`: the one kept, or one prepared now
    // (a failure forgets every kept statement and throws Erro). A statement
    // that changes the tables' shape forgets first those it may touch.
    QSqlQuery prepara(const QString& sql);
    void guarda(const QSqlQuery& q) override;
    // The engine's own statement kept for `sql` from the last run of the
    // same text, taken out while it runs, or one compiled now; one that
    // fails is not kept. Throws Erro. And one put back, reset, for the next
    // run of its text.
    sqlite3_stmt* compila(sqlite3* bd, const QString& sql);
    void guardaMotor(const QString& sql, sqlite3_stmt* st);
    void esqueceTodas() noexcept override;
    QStringList plano(const QString&, const QVariantList&) override { return {}; }

private:
    // Forgets the kept statements that name the connection's table `tabela`,
    // which was just created, dropped or given an index: one kept over a copy
    // dropped and made again with other fields would read the old ones.
    void esqueceTabela(const QString& tabela) noexcept;

    PartesDb& m_p;
    // Statements already compiled, by their text, each one not in use: a
    // statement is taken out while it runs and comes back when its rows are
    // read to the end (or at once, for one that returns none). One left with
    // rows unread is not kept, so it holds no read of the files. Emptied when
    // the tables change shape and after any failure; a work table of the
    // connection made or dropped (a listing's copy) forgets only those that
    // name it.
    QHash<QString, QSqlQuery> m_preparadas;
    // The same for the engine's own statements leLinhas(), percorreLinhas()
    // and execLote() run on the files.
    QHash<QString, sqlite3_stmt*> m_lidas;
};
