#pragma once
// A listing and its floor timed in turn, for the account listings' and the
// stock trial balance's benchmarks.
#include "Medida.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace Medida {

// `lista` (a listing to the screen) and its floor timed alternately,
// `rondas` rounds (medianasAlternadas): the floor is `consultas` (the
// listing's reads through the engine's own calls) and then as many records
// as the listing writes to the preview file, in buffered writes. Prints the
// medians of wall time, their ratio and the runs, then the same in
// processor time of the process (every thread of it: the listing's read
// goes on in a thread of its own), which the machine's load leaves alone;
// the wall time's ratio noted as "`nome` / floor, in turn" for the
// side-by-side figures. The ratio of wall time.
inline double imprimeEmTurno(const char* nome, int rondas, const std::function<void()>& consultas,
                             const std::function<void()>& lista)
{
    const qint32 registos = registosDe(lista);
    std::vector<double> cpuPiso, cpuLista;
    const auto cronometra = [](std::vector<double>& v, const std::function<void()>& f) {
        const double inicio = processador();
        f();
        v.push_back(processador() - inicio);
    };
    const Alternadas alt = medianasAlternadas(
        rondas,
        [&] {
            cronometra(cpuPiso, [&] {
                consultas();
                escritaNua(registos);
            });
        },
        [&] { cronometra(cpuLista, [&] { aoEcran(lista); }); });
    std::sort(cpuPiso.begin(), cpuPiso.end());
    std::sort(cpuLista.begin(), cpuLista.end());
    const double p = cpuPiso[cpuPiso.size() / 2], l = cpuLista[cpuLista.size() / 2];
    std::printf("  in turn, floor with its %d records / listing (%d rounds): %.1f / %.1f ms, ratio %.2f  (runs %s)\n",
                registos, rondas, alt.a, alt.b, alt.b / alt.a, rondasAlternadas(alt).constData());
    std::printf("    the same in processor time:    %9.1f / %.1f ms, ratio %.2f\n", p, l, l / std::max(0.001, p));
    BaseServidor::anota(QString::fromUtf8(nome) + QStringLiteral(" / floor, in turn"), alt.b / alt.a);
    return alt.b / alt.a;
}

}
