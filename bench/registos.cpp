// The writing of the preview file's records alone, without a large database:
// a listing of 1,000 pages of 50 lines on the shared frame (four columns a
// line, 215,000 records) recorded once, then written into the preview file
// through the file's own output against buffered writes of as many ready-made
// records (Medida::medeEscrita), in `rondas` rounds (first argument, 3 by
// default), and the median ratios.
// Other modes (second argument), each `vezes` times (third argument, 100 by
// default), printing the median processor time of one:
//   "perfil"  writes the document only (for a profiler);
//   "perfilentregue" hands it over as a listing does, only (the same; a
//             run of "nua" apart gives its floor, with nothing of the
//             writing's own after it on the disk);
//   "nua"     makes only the buffered writes;
//   "entregue" the records handed over as a listing hands them (Gravado) and
//             the buffered writes, in turn, with the medians, the least of
//             each and their ratios;
//   "partes"  the writing in its parts, in turn: the recorded operations
//             read alone, the writing as the benchmarks measure it (from the
//             recorder's operations, Medida::escreveGravado), the writing as
//             a listing hands the records over (Gravado), and the buffered
//             writes.
//   "listagem" the listing printed to the preview file as it stands, its
//             code and amounts as texts and then as bytes (the frame's
//             amount()), and the buffered writes, in turn (processor time,
//             the preview window's opening on the first page included).
// The fourth argument takes only the document's first records in these modes
// (all by default): a small document shows the fixed costs.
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

// Processor time of `f`, in milliseconds.
template <typename F>
double tempo(const F& f)
{
    const double inicio = Medida::processador();
    f();
    return Medida::processador() - inicio;
}

// The writing as the benchmarks measure it, apart for a profiler.
[[gnu::noinline]] void escreveComoMedido(const QList<GravadorImpressao::Item>& itens)
{
    Medida::escreveGravado(itens);
}

// What the writing reads of each recorded operation, read and summed alone.
qint64 leGravado(const QList<GravadorImpressao::Item>& itens)
{
    qint64 soma = 0;
    for (const GravadorImpressao::Item& item : itens) {
        const OperacaoImp& op = item.op;
        const QString& t = op.texto;
        soma += qint64(op.x) + qint64(op.y) + t.size() + op.letra.nome.size();
        if (!t.isEmpty())
            soma += t.front().unicode() + t.back().unicode();
    }
    return soma;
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
    // the document recorded, its first `registos` records only (fourth argument)
    const auto grava = [&] {
        QList<GravadorImpressao::Item> itens;
        {
            GravadorImpressao g;
            lista();
            itens.swap(g.itens);
        }
        if (argc > 4)
            itens.resize(std::clamp<qsizetype>(std::atoi(argv[4]), 1, itens.size()));
        return itens;
    };
    constexpr qint32 Registos = 215000;
    if (std::strcmp(modo, "perfil") == 0) {
        const QList<GravadorImpressao::Item> itens = grava();
        std::vector<double> v;
        for (int i = 0; i < vezes; ++i) {
            v.push_back(tempo([&] { Medida::escreveGravado(itens); }));
            QFile::remove(caminhoFicheiroImp());
        }
        std::printf("writing %lld records: %.2f ms of processor time, median of %d\n", qint64(itens.size()),
                    mediana(v), vezes);
        return 0;
    }
    if (std::strcmp(modo, "perfilentregue") == 0) {
        const Medida::Gravado gravado(grava());
        std::vector<double> v;
        for (int i = 0; i < vezes; ++i) {
            v.push_back(tempo([&] { gravado.escreve(); }));
            QFile::remove(caminhoFicheiroImp());
        }
        std::printf("handing %d records over as a listing does: %.2f ms of processor time, median of %d\n",
                    gravado.registos(), mediana(v), vezes);
        return 0;
    }
    if (std::strcmp(modo, "entregue") == 0) {
        const Medida::Gravado gravado(grava());
        std::vector<double> v, nua;
        for (int i = 0; i < vezes; ++i) {
            v.push_back(tempo([&] { gravado.escreve(); }));
            QFile::remove(caminhoFicheiroImp());
            double cpu = 0;
            Medida::escritaNua(gravado.registos(), &cpu);
            nua.push_back(cpu);
        }
        std::printf("handing %d records over as a listing does: %.2f ms of processor time (least %.2f), "
                    "buffered writes %.2f (least %.2f), ratio %.3f (least %.3f), median of %d in turn\n",
                    gravado.registos(), mediana(v), *std::min_element(v.begin(), v.end()), mediana(nua),
                    *std::min_element(nua.begin(), nua.end()), mediana(v) / mediana(nua),
                    *std::min_element(v.begin(), v.end()) / *std::min_element(nua.begin(), nua.end()), vezes);
        return 0;
    }
    if (std::strcmp(modo, "listagem") == 0) {
        const auto imprime = [](bool bytes) {
            Medida::aoEcran([&] {
                ListagemEnsaio l(Destino::Ecran);
                l.bytes = bytes;
                l.imprime();
            });
            QFile::remove(caminhoFicheiroImp());
        };
        std::vector<double> textos, bytes, nua;
        for (int i = 0; i < vezes; ++i) {
            textos.push_back(tempo([&] { imprime(false); }));
            bytes.push_back(tempo([&] { imprime(true); }));
            double cpu = 0;
            Medida::escritaNua(qint32(estadoImpressao().TotalRegistos), &cpu);
            nua.push_back(cpu);
        }
        std::printf("the listing to the preview file (%d records), processor time, medians of %d in turn: "
                    "texts %.2f ms, bytes %.2f ms, buffered writes %.2f ms; ratios %.3f and %.3f, bytes / texts %.3f\n",
                    estadoImpressao().TotalRegistos, vezes, mediana(textos), mediana(bytes), mediana(nua),
                    mediana(textos) / mediana(nua), mediana(bytes) / mediana(nua), mediana(bytes) / mediana(textos));
        return 0;
    }
    if (std::strcmp(modo, "nua") == 0) {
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
    if (std::strcmp(modo, "partes") == 0) {
        const QList<GravadorImpressao::Item> itens = grava();
        const QString caminho = caminhoFicheiroImp();
        const Medida::Gravado gravado(itens);
        std::vector<double> leitura, itensEscritos, escrita, nua, copiada;
        qint64 soma = 0;
        for (int i = 0; i < vezes; ++i) {
            leitura.push_back(tempo([&] { soma += leGravado(itens); }));
            itensEscritos.push_back(tempo([&] { escreveComoMedido(itens); }));
            QFile::remove(caminho);
            escrita.push_back(tempo([&] { gravado.escreve(); }));
            QFile::remove(caminho);
            double cpu = 0;
            Medida::escritaNua(qint32(itens.size()), &cpu);
            nua.push_back(cpu);
            Medida::escritaNua(qint32(itens.size()), &cpu, true);
            copiada.push_back(cpu);
        }
        const double n = mediana(nua);
        [[maybe_unused]] static volatile qint64 lido;  // what was read is used
        lido = soma;
        std::printf("%lld records, processor time, medians of %d in turn:\n", qint64(itens.size()), vezes);
        std::printf("  the recorded operations read alone:     %7.2f ms  ratio to the buffered writes %.2f\n",
                    mediana(leitura), mediana(leitura) / n);
        std::printf("  written from them (as measured):        %7.2f ms  ratio %.2f\n", mediana(itensEscritos),
                    mediana(itensEscritos) / n);
        std::printf("  written as a listing hands them over:   %7.2f ms  ratio %.2f\n", mediana(escrita),
                    mediana(escrita) / n);
        std::printf("  buffered writes:                        %7.2f ms\n", n);
        std::printf("  the same, each block first copied in:   %7.2f ms  ratio %.2f; the listing's writing / it %.2f\n",
                    mediana(copiada), mediana(copiada) / n, mediana(escrita) / mediana(copiada));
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
