#pragma once
// The main file of a folder's shop lost (deleted, emptied, overwritten, or
// left without the shop's tables) while the folder still holds the rest of
// the shop: its side files, its error log, its backups. Opening the folder
// then would make a new, empty shop beside that history, and the two would
// mix (the cost history of old sales taken for the new ones of the same
// numbers). The start refuses, says what is missing and what can bring it
// back; a new shop there is only begun on purpose, with the old files moved
// aside first.
#include "platform/Erro.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace LojaPerdida {

// A backup of the main file that the check of a sound file (defeitoCopia)
// refuses: its name, when it was made, and what is wrong with it.
struct CopiaDanificada {
    QString nome;
    QDateTime data;
    QString defeito;
};

// The way back a folder holds: the newest good backup of the main file (one
// made of a sound file, never a damaged original) that the check finds sound
// and holding the shop's tables, with when it was made (empty when there is
// none), and the newer ones the check refused, the newest first.
struct CopiaBoa {
    QString copia;
    QDateTime data;
    QList<CopiaDanificada> danificadas;
};

// What the folder's main file is.
enum class Estado {
    Presente,      // a database with the shop's tables
    Falta,         // no file
    Vazio,         // a file of 0 bytes
    NaoBaseDados,  // a file that does not read as a database
    SemTabelas,    // a database with none of the shop's tables
};

struct Exame {
    Estado estado = Estado::Presente;
    // The shop's other files in the folder that hold something: the side
    // files, the error log, the journals, the backups and the originals
    // kept, each named with what it is (FicheirosPasta::historia).
    QStringList historia;
    // Whether one of them holds something of a shop a new one would mix
    // with: a side file, a backup, a journal of a file that held pages. The
    // error log alone, or the journals a first start cut short leaves, do not.
    bool daLoja = false;
    // The way back (copiaBoa), looked for only when the main file is not
    // the shop's: the backup and when it was made, empty when there is none;
    // the newer backups found damaged.
    QString copia;
    QDateTime dataCopia;
    QList<CopiaDanificada> copiasDanificadas;

    // The main file is not the shop's while the folder holds its history.
    bool perdida() const { return estado != Estado::Presente && daLoja; }
    // The main file has bytes a repair could read rows from.
    bool reparavel() const { return estado == Estado::NaoBaseDados || estado == Estado::SemTabelas; }
};

// Looks at the files of `pasta` (a folder of files, not of the server).
// When the main file is not the shop's, what a first start cut short left
// is undone first (the engine rolls back the transactions of files that
// were empty when they began), so that a folder that never held a shop is
// found as a new one, and the way back is looked for. Throws Erro when the
// main file cannot be looked at (another program keeping it locked: 3260).
Exame examina(const QString& pasta);

// What the main file of the folder `pasta` is, as examina() finds it but
// without undoing anything. Throws Erro as examina().
Estado estado(const QString& pasta);

// What is wrong with the backup `ficheiro` of the main file, by the check a
// backup passes before it is put back: the engine reads it whole and sound
// and finds the shop's tables in it. Empty when it passes; otherwise in the
// program's words ("não é uma base de dados", "está danificada", "não tem as
// tabelas da loja"), never the engine's.
QString defeitoCopia(const QString& ficheiro);

// The backups of the main file in `pasta` checked the newest first, up to
// the first one that passes the check. Throws Erro as the check does.
CopiaBoa copiaBoa(const QString& pasta);

// The backups found damaged, each with its date and what is wrong with it,
// in one sentence ("A cópia de segurança ... não está em bom estado: não se
// pode repor.").
QString textoDanificadas(const QList<CopiaDanificada>& danificadas);

// The offer of a way back, line by line: the newer backups found damaged,
// then "Pode trazê-la de volta com:" and the backup (with what it does not
// hold) and the repair when `reparavel`; with `opcoes`, the captions of the
// start's choices ("Repor Cópia", "Reparar") beside them. Without either,
// the line saying there is no good backup in the folder.
QStringList meios(const CopiaBoa& c, bool reparavel, bool opcoes);

// The notice: which file is missing or what it is, that the folder holds
// the shop's history, and what can bring it back (meios).
QString aviso(const QString& pasta, const Exame& e, bool opcoes);

// The lost main file found: 3024, the notice as its text to show.
class ErroPerdida : public Erro {
public:
    ErroPerdida(const QString& pasta, const Exame& e, bool opcoes);
    const QString& pasta() const { return m_pasta; }
    const Exame& exame() const { return m_exame; }

private:
    QString m_pasta;
    Exame m_exame;
};

// The word of the command line (before the drive) that starts a new shop
// over a lost main file.
inline constexpr const char* OpcaoLojaNova = "--loja-nova";

// The deliberate start of a new shop in `pasta`: the main file left of the
// old one and every file of its history moved, as they are, into a new
// folder inside it named by the program's clock ("loja-antiga-2026-12-14-1030",
// the seconds and a number added when taken), so that nothing of the old shop is read into
// the new one. The folder's name; empty when there was nothing to move.
// Throws Erro when a file cannot be moved (those moved stay in the new folder).
QString afasta(const QString& pasta);

// What the main file in the folder is when a backup is put in its place:
// kept under a name of its own as what it is.
enum class Original {
    Danificado,   // damaged or not the shop's: a damaged original (wkora7-danificado-...db)
    Substituido,  // sound, set aside (wkora7-substituido-...db)
};

// What a backup put back did.
struct Reposicao {
    QString copia;
    QDateTime data;
    // the name the main file was kept under; empty when it had nothing in it
    QString guardado;
    Original original = Original::Danificado;
    // there was no main file at all
    bool faltava = false;
    // the newer backups passed over as damaged
    QList<CopiaDanificada> danificadas;

    // What the technician is told: the backup put in place with its date
    // and time, and where the file that was there was kept.
    QString texto() const;
};

// Puts the backup `copia` of the main file (a good one, FicheirosPasta::
// copias), made at `data`, in the place of the main file, once the check
// (defeitoCopia) passes it (refused otherwise, 3428, in the program's words,
// nothing changed): a main file with bytes in it is kept first under a name
// of its own as `original` says, with its journal; the backup itself stays.
// Throws Erro.
Reposicao repoeCopia(const QString& pasta, const QString& copia, const QDateTime& data, Original original);

// The backup "Repor Cópia" offers, with its date and time: "wkoar7.bak de
// 10-12-2026 18:05".
QString nomeComData(const QString& copia, const QDateTime& data);

// The word of the command line (before the drive) that puts the newest good
// backup of the main file in the place of a sound one, deliberately (after
// a repair that lost rows the backup may still hold): the main file kept
// as Original::Substituido.
inline constexpr const char* OpcaoRepoeCopia = "--repoe-copia";

}
