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
#include <QString>
#include <QStringList>

namespace LojaPerdida {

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
    // The newest good backup of the main file in the folder (one made of a
    // sound file, never a damaged original), and when it was made; empty
    // when there is none.
    QString copia;
    QDateTime dataCopia;

    // The main file is not the shop's while the folder holds its history.
    bool perdida() const { return estado != Estado::Presente && daLoja; }
    // The main file has bytes a repair could read rows from.
    bool reparavel() const { return estado == Estado::NaoBaseDados || estado == Estado::SemTabelas; }
};

// Looks at the files of `pasta` (a folder of files, not of the server).
// When the main file is not the shop's, what a first start cut short left
// is undone first (the engine rolls back the transactions of files that
// were empty when they began), so that a folder that never held a shop is
// found as a new one. Throws Erro when the main file cannot be looked at (another program
// keeping it locked: 3260).
Exame examina(const QString& pasta);

// What the main file of the folder `pasta` is, as examina() finds it but
// without undoing anything. Throws Erro as examina().
Estado estado(const QString& pasta);

// The notice: which file is missing or what it is, that the folder holds
// the shop's history, and what can bring it back; with `opcoes`, the
// captions of the start's choices ("Repor Cópia", "Reparar") beside them.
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

// Puts the backup `copia` of the main file (a good one, FicheirosPasta::
// copias) in the place of the main file, once the engine's check finds it
// sound and holding the shop's tables (refused otherwise, 3428, nothing
// changed): a main file with bytes in it is kept first under a name of its
// own as `original` says, with its journal; the backup itself stays. The
// name the main file was kept under; empty when there was none. Throws Erro.
QString repoeCopia(const QString& pasta, const QString& copia, Original original);

// The backup "Repor Cópia" offers, with its date and time: "wkoar7.bak de
// 10-12-2026 18:05".
QString nomeComData(const QString& copia, const QDateTime& data);

// The word of the command line (before the drive) that puts the newest good
// backup of the main file in the place of a sound one, deliberately (after
// a repair that lost rows the backup may still hold): the main file kept
// as Original::Substituido.
inline constexpr const char* OpcaoRepoeCopia = "--repoe-copia";

}
