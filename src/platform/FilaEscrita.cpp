#include "platform/FilaEscrita.h"

#include "platform/Erro.h"
#include "platform/VidaLoja.h"
#include "platform/Sessao.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSysInfo>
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

// The lock file: the next ticket is kept in its first eight bytes, the mark
// of the sessions in the ninth. Locked bytes: the turn, the ticket office
// (held while a ticket is taken), the stations' presence (shared), the
// office of the sessions' mark, and one byte a ticket in a ring (a ring as
// long as no shop has stations).
constexpr off_t VezByte = 1;
constexpr off_t Guiche = 2;
constexpr off_t Presenca = 3;
constexpr off_t GuicheSessao = 4;
constexpr off_t MarcaSessao = 8;
constexpr char SessaoFechada = 'F';
constexpr char SessaoAberta = 'A';
constexpr off_t Bilhetes = 1024;
constexpr qint64 Anel = 256;
// Each station present also locks a place of its own and writes there the
// name it goes by, for a job that must name the stations it waits for.
constexpr off_t Lugares = 2048;
constexpr int NumLugares = 128;
constexpr off_t Nomes = 4096;
constexpr int BytesNome = 128;

off_t byteDe(qint64 bilhete) { return Bilhetes + off_t(bilhete % Anel); }

// Locks of the system are held by the process: two connections of one
// process share the turn, and the engine's wait decides between them.
int bloqueia(int fd, off_t byte, bool esperar, short tipo = F_WRLCK)
{
    struct flock fl {};
    fl.l_type = tipo;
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
    bool aPedir = false;    // a waiting thread is in the stations' queue
    qint64 bilhete = -1;    // the process's ticket, its byte locked; -1 without one
    QString causa;          // why the system refused to lock the file
    int lugar = -1;         // the place of the process's presence, -1 without one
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
        if (!vidaLoja().registaErro(pasta, ErrNo::ErroRedeDisco, texto, sessao().UtilizadorMov, &falha))
            std::fprintf(stderr, "lumora: %s (%s)\n", qPrintable(texto), qPrintable(falha));
    }

    // Takes the next ticket and locks its byte, at the ticket office. An
    // error of the system; 0 with `bilhete` set when the ticket was taken.
    // Its byte is free but when stations by the hundred wait: then the
    // station waits on the turn's byte alone, without a place in the line.
    int tiraBilhete()
    {
        const int erro = bloqueia(fd, Guiche, true);
        if (erro != 0)
            return erro;
        qint64 proximo = 0;
        if (::pread(fd, &proximo, sizeof proximo, 0) != ssize_t(sizeof proximo) || proximo < 0)
            proximo = 0;
        const qint64 seguinte = proximo + 1;
        if (::pwrite(fd, &seguinte, sizeof seguinte, 0) == ssize_t(sizeof seguinte)
            && bloqueia(fd, byteDe(proximo), false) == 0)
            bilhete = proximo;
        liberta(fd, Guiche);
        return 0;
    }

    // The station before this one in the line, gone: its turn ended, or it
    // gave up, or it ended. Without waiting: true when it is gone, false when
    // it is still there; an error of the system in `erro`.
    bool anteriorSaiu(bool esperar, int& erro)
    {
        erro = 0;
        if (bilhete <= 0)
            return true;
        const off_t anterior = byteDe(bilhete - 1);
        const int e = bloqueia(fd, anterior, esperar);
        if (e == 0) {
            liberta(fd, anterior);
            return true;
        }
        if (!ocupado(e))
            erro = e;
        return false;
    }

    // The turn taken at once, when no one is before this station in the
    // line and the turn is free: a ticket, the one before it gone, the
    // turn's byte. An error of the system; 0 with `possuida` set when taken,
    // 0 without it when the turn is not free (the ticket kept, to wait with
    // or to give back).
    int tomaJa()
    {
        int erro = tiraBilhete();
        if (erro == 0 && anteriorSaiu(false, erro)) {
            erro = bloqueia(fd, VezByte, false);
            if (erro == 0)
                possuida = true;
            else if (ocupado(erro))
                erro = 0;
        }
        return erro;
    }

    // The turn's byte and the ticket's given back: the next in line goes.
    void largaVez()
    {
        liberta(fd, VezByte);
        largaBilhete();
    }
    void largaBilhete()
    {
        if (bilhete >= 0)
            liberta(fd, byteDe(bilhete));
        bilhete = -1;
    }

    // Runs in a thread of its own: waits in the line (taking a ticket unless
    // it has one), then for the turn's byte. A wait given up meanwhile gives
    // the turn back at once.
    static void pede(std::shared_ptr<Fila> f)
    {
        int erro = 0;
        if (f->bilhete < 0)
            erro = f->tiraBilhete();
        if (erro == 0)
            f->anteriorSaiu(true, erro);
        if (erro == 0)
            erro = bloqueia(f->fd, VezByte, true);
        std::lock_guard<std::mutex> l(f->m);
        f->aPedir = false;
        if (erro != 0) {
            f->largaBilhete();
            f->desiste(erro);
        } else if (f->esperando > 0) {
            f->possuida = true;
        } else {
            f->largaVez();
        }
        f->cv.notify_all();
    }

    void devolve()
    {
        std::lock_guard<std::mutex> l(m);
        if (--detentores == 0) {
            possuida = false;
            largaVez();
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

std::unique_ptr<Vez> tentaToma(const QString& pasta)
{
    std::shared_ptr<Vez::Fila> f = filaDe(pasta);
    std::unique_lock<std::mutex> l(f->m);
    if (!f->semBloqueio && !f->possuida) {
        // Someone of this process already waits in the line: not free.
        if (f->aPedir)
            return nullptr;
        int erro = f->tomaJa();
        if (!f->possuida) {
            // The ticket given back at once: the next in line does not wait on it.
            f->largaBilhete();
            if (erro == 0)
                return nullptr;
            f->desiste(erro);
        }
    }
    if (f->semBloqueio) {
        l.unlock();
        f->registaDesistencia();
        return std::unique_ptr<Vez>(new Vez(nullptr));
    }
    ++f->detentores;
    return std::unique_ptr<Vez>(new Vez(f));
}

namespace {
// The presence and the sessions' mark go through the queue's own descriptor
// of the lock file: closing another one would drop the turn's locks.
std::mutex g_sessao;

int descritor(const QString& pasta)
{
    const std::shared_ptr<Vez::Fila> f = filaDe(pasta);
    std::lock_guard<std::mutex> l(f->m);
    return f->semBloqueio ? -1 : f->fd;
}

// Runs `passo` holding the office of the sessions' mark; false when it
// cannot be held.
bool noGuicheSessao(int fd, const std::function<void()>& passo)
{
    std::lock_guard<std::mutex> l(g_sessao);
    if (fd < 0 || bloqueia(fd, GuicheSessao, true) != 0)
        return false;
    passo();
    liberta(fd, GuicheSessao);
    return true;
}

void escreveMarca(int fd, char marca)
{
    if (::pwrite(fd, &marca, 1, MarcaSessao) == 1)
        ::fdatasync(fd);
}
}

namespace {
// The station as the others are told it: the machine, the station of the
// command line, the user once logged in.
QString nomePresenca()
{
    const Sessao& s = sessao();
    QString nome = QSysInfo::machineHostName();
    if (!s.NomePosto.trimmed().isEmpty())
        nome += QLatin1Char('/') + s.NomePosto.trimmed();
    const QString utilizador = (s.CodUtilizador.trimmed() + QLatin1Char(' ') + s.NomeUtilizador.trimmed()).trimmed();
    if (!utilizador.isEmpty())
        nome += QStringLiteral(" (utilizador %1)").arg(utilizador);
    return nome;
}

void escreveNome(int fd, int lugar)
{
    QString nome = nomePresenca();
    QByteArray b = nome.toUtf8();
    while (b.size() >= BytesNome) {
        nome.chop(1);
        b = nome.toUtf8();
    }
    b.resize(BytesNome, '\0');
    if (::pwrite(fd, b.constData(), size_t(b.size()), Nomes + off_t(lugar) * BytesNome) < 0)
        return;  // the name only informs
}
}

void marcaPresenca(const QString& pasta)
{
    const std::shared_ptr<Vez::Fila> f = filaDe(pasta);
    std::lock_guard<std::mutex> l(f->m);
    if (f->semBloqueio)
        return;
    bloqueia(f->fd, Presenca, false, F_RDLCK);
    for (int i = 0; f->lugar < 0 && i < NumLugares; ++i)
        if (bloqueia(f->fd, Lugares + i, false) == 0)
            f->lugar = i;
    if (f->lugar >= 0)
        escreveNome(f->fd, f->lugar);
}

void largaPresenca(const QString& pasta)
{
    const std::shared_ptr<Vez::Fila> f = filaDe(pasta);
    std::lock_guard<std::mutex> l(f->m);
    if (f->semBloqueio)
        return;
    liberta(f->fd, Presenca);
    if (f->lugar >= 0)
        liberta(f->fd, Lugares + f->lugar);
    f->lugar = -1;
}

void nomeiaPresenca(const QString& pasta)
{
    const std::shared_ptr<Vez::Fila> f = filaDe(pasta);
    std::lock_guard<std::mutex> l(f->m);
    if (!f->semBloqueio && f->lugar >= 0)
        escreveNome(f->fd, f->lugar);
}

QStringList presentes(const QString& pasta)
{
    const int fd = descritor(pasta);
    if (fd < 0)
        return {};
    QStringList out;
    for (int i = 0; i < NumLugares; ++i) {
        // the system answers with a lock of another process only
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = Lugares + i;
        fl.l_len = 1;
        if (fcntl(fd, F_GETLK, &fl) != 0 || fl.l_type == F_UNLCK)
            continue;
        char b[BytesNome] = {};
        const ssize_t n = ::pread(fd, b, sizeof b, Nomes + off_t(i) * BytesNome);
        const QString nome = n > 0 ? QString::fromUtf8(b, qsizetype(strnlen(b, size_t(n)))).trimmed() : QString();
        out << (nome.isEmpty() ? QStringLiteral("um posto sem nome") : nome);
    }
    // a station present without a place (all taken)
    if (out.isEmpty() && !sozinha(pasta))
        out << QStringLiteral("um posto sem nome");
    return out;
}

bool sozinha(const QString& pasta)
{
    const int fd = descritor(pasta);
    if (fd < 0)
        return false;
    // The system answers with a lock of another process only.
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = Presenca;
    fl.l_len = 1;
    return fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type == F_UNLCK;
}

bool abreSessao(const QString& pasta)
{
    const int fd = descritor(pasta);
    bool aberta = true;
    noGuicheSessao(fd, [&] {
        char marca = 0;
        aberta = ::pread(fd, &marca, 1, MarcaSessao) != 1 || marca != SessaoFechada;
        if (marca != SessaoAberta)
            escreveMarca(fd, SessaoAberta);
    });
    return aberta;
}

bool fechaSessao(const QString& pasta)
{
    const int fd = descritor(pasta);
    bool fechada = false;
    noGuicheSessao(fd, [&] {
        if (!sozinha(pasta))
            return;
        escreveMarca(fd, SessaoFechada);
        fechada = true;
    });
    return fechada;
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
        // Free at once (no one in line, the turn free): no thread, no wait.
        int erro = f->tomaJa();
        if (erro != 0) {
            f->largaBilhete();
            f->desiste(erro);
            l.unlock();
            return semFila();
        }
        if (!f->possuida) {
            f->aPedir = true;
            std::thread(&Vez::Fila::pede, f).detach();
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
            std::thread(&Vez::Fila::pede, f).detach();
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
