#include "platform/VigiaInstrucao.h"

#include "platform/LibPq.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
std::atomic<int> g_folga{10000};
std::atomic<int> g_esperaCancelamento{5000};
std::mutex g_ampulhetaMutex;
std::function<void(bool)> g_ampulheta;

void mostraAmpulheta(bool sim)
{
    std::function<void(bool)> f;
    {
        std::lock_guard<std::mutex> l(g_ampulhetaMutex);
        f = g_ampulheta;
    }
    if (f)
        f(sim);
}
}

int VigiaInstrucao::folga() { return g_folga; }
void VigiaInstrucao::defineFolga(int ms) { g_folga = std::max(ms, 0); }
int VigiaInstrucao::esperaCancelamento() { return g_esperaCancelamento; }
void VigiaInstrucao::defineEsperaCancelamento(int ms) { g_esperaCancelamento = std::max(ms, 0); }

void VigiaInstrucao::defineAmpulheta(std::function<void(bool)> mostra)
{
    std::lock_guard<std::mutex> l(g_ampulhetaMutex);
    g_ampulheta = std::move(mostra);
}

std::function<void(bool)> VigiaInstrucao::ampulheta()
{
    std::lock_guard<std::mutex> l(g_ampulhetaMutex);
    return g_ampulheta;
}

VigiaInstrucao::VigiaInstrucao(bool ampulheta) : m_ampulheta(ampulheta), m_thread([this] { corre(); }) {}

VigiaInstrucao::~VigiaInstrucao()
{
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_fim = true;
    }
    m_acorda.notify_one();
    m_thread.join();
    esquece();
}

void VigiaInstrucao::arma(pg_conn* conn, int limite)
{
    // Taken here, on the connection's thread, once a connection: the key
    // that lets another connection ask the server to cancel this one's
    // statement, and the watch's own descriptor of its socket.
    std::lock_guard<std::mutex> l(m_mutex);
    if (!m_cancel && conn)
        m_cancel = libpq().PQgetCancel(conn);
    if (m_proprio < 0 && conn && libpq().PQsocket(conn) >= 0)
        m_proprio = ::fcntl(libpq().PQsocket(conn), F_DUPFD_CLOEXEC, 0);
    m_armada = true;
    m_ficha = std::make_shared<Ficha>();
    m_inicio = Relogio::now();
    m_limite = limite;
    m_mostrada = m_cancelada = m_cortada = false;
    // A watch already waiting for a moment of an earlier statement no later
    // than this one's first wakes then and finds this one's: no wake-up a
    // statement. One waiting for a later moment (the limit of an earlier
    // statement that showed the hourglass) is woken now.
    Relogio::time_point primeiro;
    if (m_dorme || (m_aguarda && proximo(primeiro) && primeiro < m_acordaEm))
        m_acorda.notify_one();
}

VigiaInstrucao::Fim VigiaInstrucao::desarma()
{
    bool mostrada;
    Fim fim;
    std::shared_ptr<Ficha> ficha;
    {
        std::lock_guard<std::mutex> l(m_mutex);
        ficha = std::move(m_ficha);
    }
    if (ficha) {
        // A cancel on its way is let reach the server before the next
        // statement goes (the server drops one that finds its session
        // idle); from a server that does not take it, not longer than the
        // watch waits for it.
        std::unique_lock<std::mutex> l(ficha->mutex);
        ficha->armada = false;
        ficha->fim.wait_for(l, std::chrono::milliseconds(esperaCancelamento()), [&] { return !ficha->cancelando; });
    }
    {
        std::lock_guard<std::mutex> l(m_mutex);
        m_armada = false;
        mostrada = std::exchange(m_mostrada, false);
        fim = m_cortada ? Fim::Cortada : m_cancelada ? Fim::Cancelada : Fim::Respondida;
    }
    if (mostrada)
        mostraAmpulheta(false);
    return fim;
}

void VigiaInstrucao::esquece()
{
    std::lock_guard<std::mutex> l(m_mutex);
    if (m_cancel)
        libpq().PQfreeCancel(m_cancel);
    m_cancel = nullptr;
    // the connection's socket let go: closed by the driver, gone
    if (m_proprio >= 0)
        ::close(m_proprio);
    m_proprio = -1;
}

bool VigiaInstrucao::proximo(Relogio::time_point& quando) const
{
    using std::chrono::milliseconds;
    bool ha = false;
    const auto junta = [&](Relogio::time_point t) {
        if (!ha || t < quando)
            quando = t;
        ha = true;
    };
    if (!m_armada)
        return false;
    if (m_ampulheta && !m_mostrada)
        junta(m_inicio + milliseconds(AmpulhetaApos));
    if (m_limite > 0 && !m_cancelada)
        junta(m_inicio + milliseconds(m_limite));
    if (m_cancelada && !m_cortada)
        junta(m_canceladaEm + milliseconds(esperaCancelamento()));
    return ha;
}

void VigiaInstrucao::corre()
{
    std::unique_lock<std::mutex> l(m_mutex);
    while (!m_fim) {
        Relogio::time_point quando;
        if (!proximo(quando)) {
            m_dorme = true;
            m_acorda.wait(l);
            m_dorme = false;
            continue;
        }
        const auto agora = Relogio::now();
        if (agora < quando) {
            m_aguarda = true;
            m_acordaEm = quando;
            m_acorda.wait_until(l, quando);
            m_aguarda = false;
            continue;
        }
        // The connection's thread is in the driver, and stays there (its
        // answer waits for this lock) while the watch acts for it.
        const auto passou = std::chrono::duration_cast<std::chrono::milliseconds>(agora - m_inicio).count();
        if (m_ampulheta && !m_mostrada && passou >= AmpulhetaApos) {
            m_mostrada = true;
            mostraAmpulheta(true);
        }
        if (m_limite > 0 && !m_cancelada && passou >= m_limite) {
            m_cancelada = true;
            m_canceladaEm = agora;
            cancela();
        } else if (m_cancelada && !m_cortada && agora >= m_canceladaEm + std::chrono::milliseconds(esperaCancelamento())) {
            m_cortada = true;
            corta();
        }
    }
}

void VigiaInstrucao::cancela()
{
    if (!m_cancel || !m_ficha)
        return;
    // The request goes on a connection of its own to the server, which a
    // hung server may leave unanswered for ever: it is sent from a thread of
    // its own, which keeps the key, and the watch goes on to cut the
    // connection in time whatever became of it. Sent only while its
    // statement still runs: one ended meanwhile is not cancelled.
    std::thread([c = std::exchange(m_cancel, nullptr), ficha = m_ficha] {
        {
            std::lock_guard<std::mutex> l(ficha->mutex);
            ficha->cancelando = ficha->armada;
        }
        if (ficha->cancelando) {
            char erro[256];
            libpq().PQcancel(c, erro, sizeof erro);
        }
        libpq().PQfreeCancel(c);
        std::lock_guard<std::mutex> l(ficha->mutex);
        ficha->cancelando = false;
        ficha->fim.notify_all();
    }).detach();
}

void VigiaInstrucao::corta()
{
    // Shut, not closed: the socket stays the driver's, which finds it ended
    // and returns with the connection lost.
    if (m_proprio >= 0)
        ::shutdown(m_proprio, SHUT_RDWR);
}
