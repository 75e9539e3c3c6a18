#pragma once
// Repair and compaction of the database files: each file repaired is salvaged
// page by page into a fresh, compacted file that takes its place, the
// original kept: a sound file compacted as the file's one backup (wkoar7.bak
// for the main file), or a dated backup of its own when it lost rows; a
// damaged file, or one that is not the shop's, as a damaged original under a
// dated name of its own (FicheirosPasta), never taken for a backup, so that
// a backup already there stays as it was; with a History row. Where rows were lost, the notice and the error log say, table
// by table, the rows kept against the rows found, the tables left empty
// first, and the documents left incomplete are listed in the log and offered
// in print. Only a file of which nothing reads stays in its place.
#include "platform/DbFiles.h"
#include "platform/loja/Salvamento.h"
#include "shell/DocumentosIncompletos.h"

#include <QDateTime>
#include <QList>
#include <QString>

class ErroDanificado;
namespace LojaPerdida {
class ErroPerdida;
}

// What a repair did: each file with its salvage, and the documents left incomplete.
struct Reparacao {
    struct Ficheiro {
        DbFile f;
        Salvamento::Resultado r;
        bool danificado = false;
    };
    QList<Ficheiro> ficheiros;
    QList<DocumentoIncompleto> incompletos;
    // When the main file lost rows: the newest good backup of it that the
    // check finds sound, which may still hold them, and when it was made.
    QString copiaBoa;
    QDateTime dataCopiaBoa;
    // The notice at its end: "Reparação Terminada com Sucesso ." when nothing
    // was lost, else the losses file by file and table by table, and the
    // good backup that may still hold them.
    QString mensagem() const;
    // The good backup named, with the one way to take it instead of the
    // file repaired; empty without one.
    QString textoCopiaBoa() const;
};

// Repairs the files `ficheiros` of the folder `pasta` in turn and opens the
// program's connection on it again; the losses and the incomplete documents
// go to the error log. Throws Erro (Manutencao::ErroPasso for a step that
// failed); the files repaired before the failure stay repaired.
Reparacao reparaFicheiros(const QString& pasta, const QList<DbFile>& ficheiros);

// The repair itself, without questions: the main file, then every side file
// that the check finds damaged.
Reparacao executaReparacao();

// The printed list of the incomplete documents, to the screen or the printer
// (`destino` as PerguntaDestino answers it).
void ImprimeIncompletos(const QList<DocumentoIncompleto>& docs, int destino);

// The menu command: asks for confirmation, repairs under the hourglass and
// reports the outcome (success notice, or the error report).
void ReparaBaseDados();

// The start that found damaged files: reports the damage (error log and the
// notice), asking with it whether to repair them, or, for a damaged main file
// beside a good backup of it, whether to put that backup in its place
// instead ("Repor Cópia", the newest backup the check finds sound, the
// damaged file kept as what it is; newer backups found damaged are named as
// such). Put back, the technician is told what and where the file that was
// there went. True when one was done and the start may begin again.
bool ReparaNoArranque(const ErroDanificado& e);

// The start that found the main file lost while the folder holds the rest of
// the shop: reports it (error log and the notice) and offers what can bring
// it back, the newest backup the check finds sound and the repair of what is
// left of the file, as ReparaNoArranque does. True when one of them was done
// and the start may begin again.
bool RecuperaNoArranque(const LojaPerdida::ErroPerdida& e);
