#include "platform/FilaEscrita.h"

#include "platform/Erro.h"
#include "platform/RegistoErros.h"
#include "platform/Sessao.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace FilaEscrita {

namespace {
std::atomic<int> g_espera{30000};
std::mutex g_avisoMutex;
std::function<void(bool)> g_aviso;

// The two bytes of the lock file that are locked: the gate and the turn.
constexpr off_t Porta = 0;
constexpr off_t VezByte = 1;

// Locks of the system are held by the process: two connections of one
// process share the turn, and the engine's wait decides between them.
int bloqueia(int fd, off_t byte, bool esperar)
{
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    for (;;) {
        if (fcntl(fd, esperar ? F_SETLKW : F_SETLK, &fl) == 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

void liberta(int fd, off_t byte)
{
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    fcntl(fd, F_SETLK, &fl);
}

bool ocupado(int erro) { return erro == EAGAIN || erro == EACCES; }
}

// The queue of one folder in this process. Its file stays open as long as the
// process runs: closing any descriptor of a file drops every lock the process
// holds on it.
struct Vez::Fila {
    QString pasta;
    int fd = -1;
    bool semBloqueio = false;  // the folder is written with the engine's wait alone
    std::mutex m;
    std::condition_variable cv;
    bool possuida = false;  // the process holds the turn
    int detentores = 0;     // connections of the process inside a transaction on it
    int esperando = 0;      // connections waiting for it
    bool aPedir = false;    // a waiting thread is in the system's queue
    QString causa;          // why the system refused to lock the file
    bool registada = false; // and whether the error log says so already

    // The system refused to lock the file: from now on the engine's own wait
    // serves.
    void desiste(int erro)
    {
        semBloqueio = true;
        causa = QString::fromLocal8Bit(std::strerror(erro));
    }

    // Said once in the error log, by the connection's own thread.
    void registaDesistencia()
    {
        {
            std::lock_guard<std::mutex> l(m);
            if (registada)
                return;
            registada = true;
        }
        const QString texto = QStringLiteral("%1: sem bloqueio de ficheiros (%2); a escrita espera pela base de dados")
                                  .arg(QDir::toNativeSeparators(ficheiro(pasta)), causa);
        QString falha;
        if (!RegistoErros::grava(pasta, ErrNo::ErroRedeDisco, texto, sessao().UtilizadorMov, &falha))
            std::fprintf(stderr, "lumora: %s (%s)\n", qPrintable(texto), qPrintable(falha));
    }

    // Runs in a thread of its own: waits in the system's queue for the gate
    // (unless already held), then for the turn. A wait given up meanwhile
    // gives the turn back at once.
    static void pede(std::shared_ptr<Fila> f, bool temPorta)
    {
        int erro = temPorta ? 0 : bloqueia(f->fd, Porta, true);
        if (erro == 0) {
            erro = bloqueia(f->fd, VezByte, true);
            liberta(f->fd, Porta);
        }
        std::lock_guard<std::mutex> l(f->m);
        f->aPedir = false;
        if (erro != 0)
            f->desiste(erro);
        else if (f->esperando > 0)
            f->possuida = true;
        else
            liberta(f->fd, VezByte);
        f->cv.notify_all();
    }

    void devolve()
    {
        std::lock_guard<std::mutex> l(m);
        if (--detentores == 0) {
            possuida = false;
            liberta(fd, VezByte);
        }
    }
};

namespace {
std::shared_ptr<Vez::Fila> filaDe(const QString& pasta)
{
    static std::mutex m;
    static QHash<QString, std::shared_ptr<Vez::Fila>> filas;
    const QString caminho = ficheiro(pasta);
    std::lock_guard<std::mutex> l(m);
    auto& f = filas[caminho];
    if (!f) {
        f = std::make_shared<Vez::Fila>();
        f->pasta = pasta;
        f->fd = ::open(QFile::encodeName(caminho).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (f->fd < 0)
            f->desiste(errno);
    }
    return f;
}

void avisa(bool aEsperar)
{
    std::function<void(bool)> a;
    {
        std::lock_guard<std::mutex> l(g_avisoMutex);
        a = g_aviso;
    }
    if (a)
        a(aEsperar);
}
}

int espera() { return g_espera; }
void defineEspera(int milissegundos) { g_espera = milissegundos; }

void defineAviso(std::function<void(bool)> aviso)
{
    std::lock_guard<std::mutex> l(g_avisoMutex);
    g_aviso = std::move(aviso);
}

QString ficheiro(const QString& pasta) { return QDir(pasta).absoluteFilePath(QStringLiteral("wkora7.lck")); }

Vez::~Vez()
{
    if (m_fila)
        m_fila->devolve();
}

std::unique_ptr<Vez> toma(const QString& pasta)
{
    std::shared_ptr<Vez::Fila> f = filaDe(pasta);
    auto semFila = [&f] {
        f->registaDesistencia();
        return std::unique_ptr<Vez>(new Vez(nullptr));
    };
    std::unique_lock<std::mutex> l(f->m);
    if (f->semBloqueio) {
        l.unlock();
        return semFila();
    }
    if (!f->possuida && !f->aPedir) {
        // Free at once: no thread, no wait.
        const int porta = bloqueia(f->fd, Porta, false);
        if (porta == 0) {
            const int vez = bloqueia(f->fd, VezByte, false);
            if (vez == 0) {
                f->possuida = true;
            } else if (!ocupado(vez)) {
                f->desiste(vez);
            }
            if (vez == 0 || !ocupado(vez))
                liberta(f->fd, Porta);
        } else if (!ocupado(porta)) {
            f->desiste(porta);
        }
        if (f->semBloqueio) {
            l.unlock();
            return semFila();
        }
        if (!f->possuida) {
            f->aPedir = true;
            std::thread(&Vez::Fila::pede, f, porta == 0).detach();
        }
    }
    if (f->possuida) {
        ++f->detentores;
        return std::unique_ptr<Vez>(new Vez(f));
    }
    ++f->esperando;
    l.unlock();
    avisa(true);
    l.lock();
    const auto limite = std::chrono::steady_clock::now() + std::chrono::milliseconds(espera());
    while (!f->possuida && !f->semBloqueio) {
        // The turn may have come and gone to another connection of this
        // process meanwhile: then this one asks again.
        if (!f->aPedir) {
            f->aPedir = true;
            std::thread(&Vez::Fila::pede, f, false).detach();
        }
        if (f->cv.wait_until(l, limite) == std::cv_status::timeout)
            break;
    }
    --f->esperando;
    const bool obtida = f->possuida;
    if (obtida)
        ++f->detentores;
    const bool semBloqueio = f->semBloqueio;
    l.unlock();
    avisa(false);
    if (obtida)
        return std::unique_ptr<Vez>(new Vez(f));
    if (semBloqueio)
        return semFila();
    throw Erro(ErrNo::RegistoBloqueado, QStringLiteral("%1: a vez de escrever não chegou em %2 s")
                                            .arg(QDir::toNativeSeparators(ficheiro(pasta)))
                                            .arg(espera() / 1000.0));
}

}
