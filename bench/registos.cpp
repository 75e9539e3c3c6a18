// The writing of the preview file's records alone, without a large database:
// a listing of 1,000 pages of 50 lines on the shared frame (four columns a
// line, 215,000 records) recorded once, then written into the preview file
// through the file's own output against buffered writes of as many ready-made
// records (Medida::medeEscrita), in `rondas` rounds (first argument, 3 by
// default), and the median ratios. For a profiler, the second argument
// "perfil" writes the document only, `vezes` times (third argument, 100 by
// default), and "nua" makes only the buffered writes as many times; both print
// the median processor time of one.
#include "ListagemEnsaio.h"
#include "Medida.h"

#include <cstdlib>
#include <cstring>

namespace {
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}

int main(int argc, char** argv)
{
    Medida::Bancada b(argc, argv);
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const char* modo = argc > 2 ? argv[2] : "";
    const int vezes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 100;
    const auto lista = [] {
        ListagemEnsaio l(Destino::Ecran);
        l.imprime();
    };
    if (std::strcmp(modo, "perfil") == 0) {
        QList<GravadorImpressao::Item> itens;
        {
            GravadorImpressao g;
            lista();
            itens.swap(g.itens);
        }
        std::vector<double> v;
        for (int i = 0; i < vezes; ++i) {
            const double inicio = Medida::processador();
            Medida::escreveGravado(itens);
            v.push_back(Medida::processador() - inicio);
            QFile::remove(caminhoFicheiroImp());
        }
        std::printf("writing %lld records: %.2f ms of processor time, median of %d\n", qint64(itens.size()),
                    mediana(v), vezes);
        return 0;
    }
    if (std::strcmp(modo, "nua") == 0) {
        constexpr qint32 Registos = 215000;
        std::vector<double> v;
        for (int i = 0; i < vezes; ++i) {
            double cpu = 0;
            Medida::escritaNua(Registos, &cpu);
            v.push_back(cpu);
        }
        std::printf("buffered writes of %d records: %.2f ms of processor time, median of %d\n", Registos, mediana(v),
                    vezes);
        return 0;
    }
    std::vector<double> parede, processador;
    for (int r = 0; r < rondas; ++r) {
        const Medida::Escrita e = Medida::medeEscrita(lista);
        Medida::imprimeEscrita(e);
        parede.push_back(e.escrita / std::max(0.001, e.nua));
        processador.push_back(e.escritaCpu / std::max(0.001, e.nuaCpu));
    }
    std::printf("median ratio of %d rounds: processor time %.2f, wall time %.2f\n", rondas, mediana(processador),
                mediana(parede));
    return 0;
}
