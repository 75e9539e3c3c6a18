#pragma once
// Every table of the program, declared whole with its fields and index names
// (the kinds of declaration are the engine room's: platform/Catalogo.h).
// ensure() creates what is missing when a database opens: tables, columns
// added to a table that an earlier version created, and indexes.
#include "platform/Catalogo.h"

class Db;
class Motor;

namespace Schema {

// Shorthands for declarations.
Campo texto(const QString& nome, int largura = 0, bool semCaixa = false);
Campo memo(const QString& nome);
Campo inteiro(const QString& nome, QVariant omissao = {});
Campo real(const QString& nome, QVariant omissao = {});
Campo moeda(const QString& nome, QVariant omissao = {});
Campo data(const QString& nome);
Campo dataHora(const QString& nome);
Campo logico(const QString& nome, bool obrigatorio = false);
Campo contador(const QString& nome);
// A copy of `c` with NOT NULL.
Campo obrigatorio(Campo c);
// A copy of `c` that is a name (its indexes in the alphabetical order of names).
Campo alfabetico(Campo c);

// All tables, in the order they are created.
const QList<Tabela>& tabelas();
const Tabela* tabela(const QString& nome);
// The declared field `campo` of `tabela` (a file's name before the table's is
// allowed: "wcartao.movcartao"), both without regard to case; null when undeclared.
const Campo* campo(const QString& tabela, const QString& campo);

// Creates what is missing in the files of `db`'s connection.
void ensure(Db& db);
// Creates the connection's own work tables alone (ensure makes them too).
void ensureTemporarias(Db& db);
// Creates the tables that live in the file `f` through an existing connection.
void ensureFile(Db& db, DbFile f);
// The same for a file attached for the moment under its schema name: looked at
// without a lock first, created under the write lock only when something is
// missing (another station may be creating it at the same time).
void ensureAttached(Db& db, DbFile f);

// CREATE TABLE text for one table as the engine `m` writes it (also used to
// build a table in a separate file).
QString createSql(const Motor& m, const Tabela& t, const QString& schema);

// Declarations, one function per owning subsystem (schema/*.cpp).
QList<Tabela> tabelasComuns();      // history, error log
QList<Tabela> tabelasShell();       // users
QList<Tabela> tabelasReferencia();  // reference tables and configuration
QList<Tabela> tabelasStock();       // stock accumulators and cost history
QList<Tabela> tabelasParceiros();   // customers, suppliers, families
QList<Tabela> tabelasProdutos();    // products, compositions, families, kits, promotions
QList<Tabela> tabelasMovimentos();  // account and stock movements
QList<Tabela> tabelasBalcao();      // counter
QList<Tabela> tabelasEnvelopes();   // photo envelopes
QList<Tabela> tabelasMolduras();    // frame workshop
QList<Tabela> tabelasPlaneador();   // lab work-queue planner
QList<Tabela> tabelasRelatorios();  // listing work tables, loyalty card
QList<Tabela> tabelasManutencao();  // maintenance
}
