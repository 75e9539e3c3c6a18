#pragma once
// Upkeep of the database files: the engine's check of a file, and the repair
// of a file, which salvages every row that can still be read into a fresh,
// compacted file, keeps the original (a sound one as its backup, a damaged
// one as what it is) and puts the new file in its place.
#include "platform/Db.h"
#include "platform/loja/Salvamento.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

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

// How much of a file a check reads.
enum class Exame {
    // What costs the same whatever the file holds, for every start: the
    // catalogue, and the header against the file (the engine's mark, the page
    // size, the pages it counts against the file's length). Reading the file
    // first lets the engine roll back a journal left hot, as any read does.
    // A page damaged further in is met by the engine when a read reaches it
    // (3428, which says to repair the database).
    Cabecalho,
    // The engine's quick check of every page: time that grows with the
    // file, while the other stations' commits on it wait.
    Completo,
    // The quick check and every index against its table's rows: what a
    // repair, which reads the whole file anyway, asks before it takes a
    // file for sound.
    Integral,
};

// What the check `exame` finds wrong in the file `f` of the folder `pasta`,
// through a connection of its own: empty when it is sound or not there; a
// file that is not a database at all is damaged too. Throws Erro for a
// failure that tells nothing of the file's state (another station keeping it
// locked: 3260).
QStringList verifica(const QString& pasta, DbFile f, Exame exame = Exame::Completo);
// The same for the database file `ficheiro` (a backup, before it is put back).
QStringList verifica(const QString& ficheiro, Exame exame);
// The files of the folder that verifica() finds damaged, the main one first;
// in `achados`, one line for each ("Whistpmc.db: <what the engine found first>").
QList<DbFile> danificados(const QString& pasta, QStringList* achados = nullptr, Exame exame = Exame::Completo);

// The check of a start on a folder of database files (none for a folder
// working on the server): marks this station present on the folder and its
// session open, then
// 1. checks every file's header (Exame::Cabecalho);
// 2. checks every file whole when this station is the only one present and
//    the sessions before did not all end cleanly (the first start on this
//    folder of this process only); cut short, the damage found until then
//    kept, when another station starts meanwhile, which would wait for it;
// 3. removes the journals left behind (limpaDiarios).
// The damaged files and `achados` as danificados() gives them.
QList<DbFile> verificaArranque(const QString& pasta, QStringList* achados = nullptr);

// How a session ended (terminaSessoes).
enum class FimSessao {
    OutrasEstacoes,  // another station is still at work: the last one checks
    Interrompida,    // the check was cut short by a station starting
    Danificada,      // the check found damage: the next start checks again
    Intacta,         // checked whole and sound: the next start checks headers only
};
// The clean end of the sessions verificaArranque() opened in this process:
// on each folder where this station is the last one present, the full check
// of every file (cut short as soon as another station starts), which marks
// the sessions ended cleanly when it finds the files sound; otherwise the
// mark stays and the next start alone on the folder checks the files whole
// and offers their repair. Then this station is no longer present. Each
// folder with its end, for tests.
QList<std::pair<QString, FimSessao>> terminaSessoes();

// The journals that stations killed in the middle of a posting leave behind
// in the folder `pasta` and that the engine never removes: super-journals
// that no journal names (the one of a posting over several files, whose
// journals are gone) and journals whose header was never written, which the
// engine does not take for hot. Only with the write turn free at once and
// every file's write lock taken, so that no station is writing (a journal
// being written has no header yet either), and after the engine has rolled
// back every hot journal, which taking the locks does; otherwise nothing is
// removed this time. A hot journal is never touched. The names removed.
QStringList limpaDiarios(const QString& pasta);

// Where a repair keeps the file as it found it (the names FicheirosPasta gives).
enum class Copia {
    // A sound file (the caller checked it whole) compacted: the one backup of
    // the file (wkoar7.bak), in the place of the earlier one; a dated backup
    // of its own when the compaction lost rows.
    UmaGeracao,
    // A damaged file, or one that is not the shop's: a damaged original
    // under a dated name of its own (wkora7-danificado-2026-12-14-1030.db),
    // never taken for a backup, so that a backup already there, which may
    // be the way back, stays as it was.
    Datada,
};

// Repairs the file `f` of `pasta`:
// 1. locks it against every other station (3260, nothing changed, when one
//    holds it), and closes the program's own connection on the folder, which
//    the caller opens again;
// 2. copies it whole beside itself;
// 3. salvages from that copy the tables and every row that reads;
// 4. compacts the salvaged file into temp.mmm;
// 5. keeps the copy as `copia` says; the result's `copia` gives its name;
// 6. puts temp.mmm in the file's place in one rename.
// At every moment the file's name holds either the old or the new file; a
// failure leaves the old one with its earlier backup, and no scratch file.
// Nothing of the file read (Resultado::nadaRecuperado): 3056, the file left
// as it was.
Salvamento::Resultado repara(const QString& pasta, DbFile f, Copia copia = Copia::Datada);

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
