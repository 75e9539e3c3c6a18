#pragma once
// A session of the server frozen, as a hung server leaves it, for the tests
// of the station's own limit to a statement; and that limit shortened.
// Header only.
#include "platform/VigiaInstrucao.h"

#include <QCoreApplication>
#include <QList>
#include <QThread>
#include <QVariant>
#include <csignal>
#include <functional>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// A session of the server frozen as a hung server's are: its process stopped
// (the tests run as the superuser of the machine) until released, resumed as
// it was or ended first; released at the end whatever happened, by a process
// of its own should this one be ended first (the other tests on the server
// would wait for it).
class Congelada {
public:
    explicit Congelada(const QVariant& pid) : m_pid(pid_t(pid.toLongLong()))
    {
        m_parada = ::kill(m_pid, SIGSTOP) == 0;
        if (m_parada && (m_guarda = ::fork()) == 0) {
            ::sleep(60);
            ::kill(m_pid, SIGTERM);
            ::kill(m_pid, SIGCONT);
            ::_exit(0);
        }
    }
    ~Congelada() { solta(true); }
    Congelada(const Congelada&) = delete;
    Congelada& operator=(const Congelada&) = delete;
    // Whether it is stopped: released neither by the test nor, its minute
    // over, by its guard.
    bool parada()
    {
        if (m_parada && m_guarda > 0 && ::waitpid(m_guarda, nullptr, WNOHANG) == m_guarda) {
            m_guarda = -1;
            m_parada = false;
        }
        return m_parada;
    }
    void solta(bool termina)
    {
        if (!std::exchange(m_parada, false))
            return;
        if (m_guarda > 0) {
            ::kill(m_guarda, SIGKILL);
            ::waitpid(m_guarda, nullptr, 0);
        }
        if (termina)
            ::kill(m_pid, SIGTERM);
        ::kill(m_pid, SIGCONT);
    }

private:
    pid_t m_pid;
    bool m_parada = false;
    pid_t m_guarda = -1;
};

// The station's own limit shortened for a test, and its hourglass noted:
// true when shown (and from which thread), false when put away; shown as
// well by what showed it before (the program's, when it runs).
class LimitePostoCurto {
public:
    LimitePostoCurto(int folga, int cancelamento)
        : m_folga(VigiaInstrucao::folga()), m_cancelamento(VigiaInstrucao::esperaCancelamento()),
          m_anterior(VigiaInstrucao::ampulheta())
    {
        VigiaInstrucao::defineFolga(folga);
        VigiaInstrucao::defineEsperaCancelamento(cancelamento);
        VigiaInstrucao::defineAmpulheta([this](bool sim) {
            if (m_anterior)
                m_anterior(sim);
            std::lock_guard<std::mutex> l(m_mutex);
            m_ampulheta << sim;
            if (sim && QThread::currentThread() == QCoreApplication::instance()->thread())
                m_daEstacao = true;
        });
    }
    ~LimitePostoCurto()
    {
        VigiaInstrucao::defineAmpulheta(m_anterior);
        VigiaInstrucao::defineFolga(m_folga);
        VigiaInstrucao::defineEsperaCancelamento(m_cancelamento);
    }
    QList<bool> ampulheta()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return std::exchange(m_ampulheta, {});
    }
    // Whether the hourglass was shown from the station's own thread, which
    // was waiting in the driver then.
    bool daEstacao()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        return m_daEstacao;
    }

private:
    int m_folga, m_cancelamento;
    std::function<void(bool)> m_anterior;
    std::mutex m_mutex;
    QList<bool> m_ampulheta;
    bool m_daEstacao = false;
};
