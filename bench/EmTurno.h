#pragma once
// A listing and its floor timed in turn, for every listing's benchmark.
#include "Medida.h"

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

namespace Medida {

// The processors this process may run on.
inline int processadores()
{
    cpu_set_t s;
    CPU_ZERO(&s);
    if (sched_getaffinity(0, sizeof s, &s) != 0)
        return 0;
    return CPU_COUNT(&s);
}

// A listing's floor shaped as the listing runs: its reads (`consultas`, each
// through Medida::nua) on a thread of their own while as many records as it
// writes (`registos`) go to a file in buffered writes on this one, as a
// listing reads its rows on a thread of its own while it prints. Its wall
// time is about the longer of the two on two processors or more, their sum
// on one; its processor time is both.
inline void pisoSobreposto(const std::function<void()>& consultas, qint32 registos)
{
    const QSqlDatabase ligacao = db().handle();
    std::thread leitura([&] {
        ligacaoDoFio() = ligacao;
        consultas();
        ligacaoDoFio() = QSqlDatabase();
    });
    escritaNua(registos);
    leitura.join();
}

// `lista` (a listing to the screen) and its floor timed alternately,
// `rondas` rounds (medianasAlternadas): the floor is `consultas` (the
// listing's reads through the engine's own calls, Medida::nua) with as many
// records as the listing writes to the preview file written meanwhile in
// buffered writes (pisoSobreposto), as the listing overlaps its read and its
// printing. Prints the medians of wall time, their ratio and the runs, the
// processors the process may use (the wall time's ratio holds on two or
// more; on one neither side overlaps), then the same in processor time of
// the process (every thread), which the machine's load leaves alone. Both
// ratios noted for the side-by-side figures, as "`nome` / floor, in turn"
// and "..., processor". The ratio of wall time.
inline double imprimeEmTurno(const char* nome, int rondas, const std::function<void()>& consultas,
                             const std::function<void()>& lista)
{
    const qint32 registos = registosDe(lista);
    const Alternadas alt = medianasAlternadas(
        rondas, [&] { pisoSobreposto(consultas, registos); }, [&] { aoEcran(lista); });
    const double parede = alt.b / alt.a, cpu = alt.cpuB / std::max(0.001, alt.cpuA);
    std::printf("  in turn, floor (its reads beside its %d records written) / listing, %d rounds on %d processors:\n"
                "    wall time      %9.1f / %.1f ms, ratio %.2f  (runs %s)\n",
                registos, rondas, processadores(), alt.a, alt.b, parede, rondasAlternadas(alt).constData());
    std::printf("    processor time %9.1f / %.1f ms, ratio %.2f\n", alt.cpuA, alt.cpuB, cpu);
    BaseServidor::anota(QString::fromUtf8(nome) + QStringLiteral(" / floor, in turn"), parede);
    BaseServidor::anota(QString::fromUtf8(nome) + QStringLiteral(" / floor, in turn, processor"), cpu);
    return parede;
}

}
