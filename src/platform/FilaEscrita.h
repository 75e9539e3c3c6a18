#pragma once
// The stations' queue for the write lock of a working folder. The engine's
// own wait polls (it sleeps up to 100 ms between tries), so a station that
// posts without pause keeps taking the lock back while the others sleep, and
// one of them ends refused. Here a station that wants to write first takes
// its turn on a small lock file beside the database (wkora7.lck), and only
// then asks the engine for its lock, which is free by then. The turn is held
// from the start of the outermost transaction to its commit or rollback.
//
// The turn is handed over in the order it was asked for. The system's locks
// wake every station waiting on one byte and let the quickest have it, so a
// station that has just committed, still running, took the turn back before
// the others woke. So a station takes a ticket (a number kept in the file)
// and locks the byte of its ticket until its turn ends; it waits on the byte
// of the ticket before its own, which no one else waits on, and then on the
// turn's own byte. The bytes are locks of the process: a station that ends,
// however it ends, frees them, so one that dies waiting or writing never
// stalls the others (the next in line then waits on the turn's byte alone).
//
// A folder whose file system does not lock files is written with the engine's
// own wait alone; the error log says so once.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace FilaEscrita {

// How long a station waits for its turn before "Ficheiro bloqueado por outro
// utilizador": 30 s, long enough that a clerk never sees it while other
// stations only post. Without the queue, the engine's own wait is as long.
int espera();
void defineEspera(int milissegundos);

// What shows while a station waits for its turn (the hourglass): called with
// true when the turn is not free at once, with false when the wait ends. Set
// by the window layer; the platform itself shows nothing.
void defineAviso(std::function<void(bool aEsperar)> aviso);
// Calls it: for the engine's own wait, which shows the same hourglass.
void avisa(bool aEsperar);

// The turn of one folder, held while the object lives.
class Vez {
public:
    ~Vez();
    Vez(const Vez&) = delete;
    Vez& operator=(const Vez&) = delete;

    // Whether the turn was taken on the lock file; false when the folder is
    // written with the engine's own wait alone.
    bool naFila() const { return m_fila != nullptr; }

    struct Fila;  // the folder's queue in this process

private:
    friend std::unique_ptr<Vez> toma(const QString& pasta);
    friend std::unique_ptr<Vez> tentaToma(const QString& pasta);
    explicit Vez(std::shared_ptr<Fila> f) : m_fila(std::move(f)) {}
    std::shared_ptr<Fila> m_fila;
};

// Waits for the turn of the working folder `pasta`. Throws Erro 3260 when the
// wait passes without it.
std::unique_ptr<Vez> toma(const QString& pasta);
// The turn when it is free at once (no station writing or waiting to);
// otherwise none, and nobody kept waiting. A folder written with the
// engine's own wait alone gives a turn outside the queue (naFila() false).
std::unique_ptr<Vez> tentaToma(const QString& pasta);

// The stations at work on a folder: each marks its presence in the lock file
// from its start to its end, a lock that the system drops however the
// process ends, for the upkeep that runs only where it keeps no other station
// waiting; and writes there, at a place of its own it holds so too, the name
// it goes by. Presence is the process's: its connections are one station.
void marcaPresenca(const QString& pasta);
void largaPresenca(const QString& pasta);
// Whether this process is the only station present on the folder; false
// too where the file system does not lock files (no one can tell).
bool sozinha(const QString& pasta);
// The stations present on the folder other than this process, each by the
// name it gave (the machine, the station of its command line and, once
// logged in, the user), for a job that must not run while any works there;
// a station whose name cannot be read is told as "um posto sem nome". None
// where the file system does not lock files.
QStringList presentes(const QString& pasta);
// The name this process's presence gives the other stations, written again
// (after a login, with the user).
void nomeiaPresenca(const QString& pasta);

// The mark of the stations' sessions on a folder, kept in the lock file: set
// from a station's start, cleared by the clean end of the last one. A mark
// found set at a start means the sessions before did not all end cleanly
// (a station killed, the power gone) or their end found something to mend;
// a folder never marked reads as set. Each call is one step at the ticket
// office, so a start and an end never cross.
// Sets the mark; whether it was set before.
bool abreSessao(const QString& pasta);
// Clears the mark when this process is the only station present; whether it did.
bool fechaSessao(const QString& pasta);

// The lock file of a folder.
QString ficheiro(const QString& pasta);

}
