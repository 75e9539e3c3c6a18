#include "support/Esperas.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace {
struct Estado {
    bool falhou = false;
    std::function<std::string()> descreve;
    std::function<void()> fecha;
};

Estado& estado()
{
    static Estado e;
    return e;
}
}

namespace Esperas {

int prazo() { return estado().falhou ? PrazoDepoisDeFalha : Prazo; }

void falhou()
{
    estado().falhou = true;
    fechaModais();
}

void novoTeste() { estado().falhou = false; }

std::string segundos(int ms) { return QString::number(ms / 1000.0, 'g', 3).toStdString() + " s"; }

std::string janelas() { return estado().descreve ? estado().descreve() : std::string(); }

void fechaModais()
{
    if (estado().fecha)
        estado().fecha();
}

void defineJanelas(std::function<std::string()> descreve, std::function<void()> fecha)
{
    estado().descreve = std::move(descreve);
    estado().fecha = std::move(fecha);
}

void assenta()
{
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance();
    // a bound for a window that keeps a timer due all the time
    for (int i = 0; i < 1000; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!d->processEvents(QEventLoop::AllEvents))
            break;
    }
    // Then the loop waits for its next event, as it does between two of the
    // clerk's keys (a timer due at once wakes it): the action is over.
    QTimer::singleShot(0, [] {});
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

std::string espera(const std::function<bool()>& cond, const std::string& oQue, int ms)
{
    if (ms <= 0)
        ms = prazo();
    if (cond())
        return {};
    const QDeadlineTimer limite(ms);
    // Wakes the loop now and then for what changes without an event of this
    // process (a file, another station, the server).
    QTimer toque;
    toque.start(10);
    while (!limite.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (cond())
            return {};
    }
    std::string falta = "waited " + segundos(ms) + " for " + oQue + ", in vain";
    const std::string abertas = janelas();
    if (!abertas.empty())
        falta += "; " + abertas;
    falhou();
    return falta;
}

}
