#pragma once
// The station's own limit to a statement on the server. The server gives a
// statement up after its own limit, but a server whose process is frozen (the
// machine hung while its network still answers, a process stopped) enforces
// nothing, and the station would wait inside the database driver for ever. A
// thread of the connection's own watches each statement while it runs: past
// the station's limit it asks the server to cancel it and, with no answer a
// few seconds later, cuts the connection, so that the driver returns with a
// failure the station reports. It also shows the hourglass for a statement
// that takes long, which the connection's thread, waiting in the driver,
// cannot do itself.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

struct pg_conn;
struct pg_cancel;

class VigiaInstrucao {
public:
    // `ampulheta`: whether the connection's thread is the program's main
    // one, whose windows show the hourglass.
    explicit VigiaInstrucao(bool ampulheta);
    ~VigiaInstrucao();
    VigiaInstrucao(const VigiaInstrucao&) = delete;
    VigiaInstrucao& operator=(const VigiaInstrucao&) = delete;

    // How a watched statement ended, as far as the watch knows.
    enum class Fim {
        Respondida,  // answered (or failed) within the limit
        Cancelada,   // past the limit the server was asked to cancel it
        Cortada,     // and, not answering that either, its connection was cut
    };

    // Called on the connection's thread right before a statement goes to the
    // server on `conn`, and right after its answer. `limite`: the station's
    // limit in ms, 0 for none (the hourglass still shows). Nothing but the
    // driver's call may run between the two: the watch acts for the
    // connection's thread while that waits.
    void arma(pg_conn* conn, int limite);
    Fim desarma();
    // The connection was made again: its key for a cancel is another.
    void esquece();

    // How much longer than the server's own limit the station waits, so that
    // the server's own refusal normally comes first: 10 s. And how long after
    // asking for the cancel it cuts the connection: 5 s. Set by tests.
    static int folga();
    static void defineFolga(int ms);
    static int esperaCancelamento();
    static void defineEsperaCancelamento(int ms);
    // After how long a statement shows the hourglass (the engine's wait for a
    // lock on the files shows it after as long): a shorter one does not
    // flicker on each quick statement.
    static constexpr int AmpulhetaApos = 200;
    // What shows the hourglass: called with true from the watch's thread
    // while the connection's thread waits in the driver (the watch holds it
    // there until the call returns), with false from the connection's thread
    // once the statement is answered. Set by the window layer.
    static void defineAmpulheta(std::function<void(bool)> mostra);
    static std::function<void(bool)> ampulheta();

private:
    using Relogio = std::chrono::steady_clock;
    void corre();
    // The next moment the watch has something to do for the armed statement.
    bool proximo(Relogio::time_point& quando) const;
    void cancela();
    void corta();

    const bool m_ampulheta;
    std::mutex m_mutex;
    std::condition_variable m_acorda;
    bool m_fim = false;
    bool m_dorme = false;
    // the moment the watch waits for, when it waits for one
    bool m_aguarda = false;
    Relogio::time_point m_acordaEm;
    bool m_armada = false;
    // The statement armed, as a cancel asked for it knows it: the cancel
    // goes only while that statement runs, and the statement's end waits
    // while it is on its way, so that it never reaches the next one.
    struct Ficha {
        std::mutex mutex;
        std::condition_variable fim;
        bool armada = true;
        bool cancelando = false;
    };
    std::shared_ptr<Ficha> m_ficha;
    // The connection's socket as the watch keeps it, a descriptor of its
    // own: the driver may close its own, and the number be given to another
    // file, which a shut must never reach.
    int m_proprio = -1;
    Relogio::time_point m_inicio;
    int m_limite = 0;
    pg_cancel* m_cancel = nullptr;
    bool m_mostrada = false;
    bool m_cancelada = false;
    Relogio::time_point m_canceladaEm;
    bool m_cortada = false;
    std::thread m_thread;
};
