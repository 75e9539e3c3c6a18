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
    explicit Vez(std::shared_ptr<Fila> f) : m_fila(std::move(f)) {}
    std::shared_ptr<Fila> m_fila;
};

// Waits for the turn of the working folder `pasta`. Throws Erro 3260 when the
// wait passes without it.
std::unique_ptr<Vez> toma(const QString& pasta);

// The lock file of a folder.
QString ficheiro(const QString& pasta);

}
