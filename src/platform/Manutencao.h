#pragma once
// Upkeep of the database files: the engine's check of a file, and the repair
// of a file, which salvages every row that can still be read into a fresh,
// compacted file, keeps the damaged original as the file's backup and puts
// the new file in its place.
#include "platform/Db.h"
#include "platform/Salvamento.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace Manutencao {

// A failure of one step of a repair: `passo` says which ("compactação de
// wkora7.db em temp.mmm"), for the report below the error's own text.
class ErroPasso : public Erro {
public:
    ErroPasso(int numero, const QString& descricao, const QString& passo)
        : Erro(numero, passo + QStringLiteral(": ") + descricao), m_passo(passo) {}
    const QString& passo() const { return m_passo; }

private:
    QString m_passo;
};

// The integrity check of the main file: an empty list when the file is sound,
// otherwise what the engine found. Throws Erro when the check cannot even run
// (a file that is not a database: 3428).
QStringList integrityCheck(Db& d = Db::main());

// What the engine's quick check finds wrong in the file `f` of the folder
// `pasta`, through a connection of its own: empty when it is sound or not
// there; a file that is not a database at all is damaged too. Throws Erro
// for a failure that tells nothing of the file's state (another station
// keeping it locked: 3260).
QStringList verifica(const QString& pasta, DbFile f);
// The files of the folder that verifica() finds damaged, the main one first;
// in `achados`, one line for each ("Whistpmc.db: <what the engine found first>").
QList<DbFile> danificados(const QString& pasta, QStringList* achados = nullptr);

// The backup of a file kept by its repair: wkoar7.bak for the main file, the
// side file's name with the extension .bak for the others.
QString nomeCopia(DbFile f);
// The backup of a file whose repair lost rows: the same name with the date
// and time of the program's clock ("wkoar7-2026-12-14-1030.bak"), with the
// seconds and then a number added when that name is taken in `pasta`.
QString nomeCopiaComPerdas(const QString& pasta, DbFile f);

// Repairs the file `f` of `pasta`:
// 1. locks it against every other station (3260, nothing changed, when one
//    holds it), and closes the program's own connection on the folder, which
//    the caller opens again;
// 2. copies it whole beside itself;
// 3. salvages from that copy the tables and every row that reads;
// 4. compacts the salvaged file into temp.mmm;
// 5. makes the copy the backup: replacing the earlier one when no row was
//    lost, else under a name of its own (nomeCopiaComPerdas), which the
//    result's `copia` gives;
// 6. puts temp.mmm in the file's place in one rename.
// At every moment the file's name holds either the old or the new file; a
// failure leaves the old one with its earlier backup, and no scratch file.
// Nothing of the file read (Resultado::nadaRecuperado): 3056, the file left
// as it was.
Salvamento::Resultado repara(const QString& pasta, DbFile f);

// The upkeep of a database on the server, in place of the file repair: every
// declared table read through (a table the server cannot read fails with its
// error), then the space of deleted rows given back and the planner's
// figures brought up to date. The text to show the clerk.
QString mantemServidor(Db& d = Db::main());

// For tests: asked before each step by its name ("bloqueio", "copia",
// "salvamento", "compactacao", "copia de seguranca", "substituicao");
// returning true makes the step fail as a full disk would.
void defineFalhaPasso(std::function<bool(const QString& passo)> falha);

}
