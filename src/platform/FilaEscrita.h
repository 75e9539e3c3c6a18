#pragma once
// The stations' queue for the write lock of a working folder. The engine's
// own wait polls (it sleeps up to 100 ms between tries), so a station that
// posts without pause keeps taking the lock back while the others sleep, and
// one of them ends refused. Here a station that wants to write first takes
// its turn on a small lock file beside the database (wkora7.lck): the system
// wakes the waiting stations as the turn frees, and only then does the
// station ask the engine for its lock, which is free by then. The turn is
// held from the start of the outermost transaction to its commit or rollback.
//
// The turn is taken in two steps, a gate and the turn itself: a station holds
// the gate while it waits for the turn, so at most one station waits on the
// turn and gets it as it frees; the one that has just committed queues at the
// gate behind it instead of taking the turn straight back.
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
