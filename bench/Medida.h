#pragma once
// What the partner benchmarks share: the median time of a few runs of a
// step, and a bare query stepped to its end.
#include "BaseServidor.h"
#include "PisoMotor.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Currency.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "report/FicheiroImp.h"
#include "report/GravadorImpressao.h"
#include "report/ListingFrame.h"
#include "report/Impressao.h"
#include "report/Saida.h"
#include "report/WEcran.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace Medida {

// The engine's plan of `sql`, one step a line, indented.
inline void imprimePlano(const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery p = db().exec(Sql::planoConsulta(sql), binds);
    while (db().next(p))
        std::printf("    %s\n", qPrintable(p.value(p.record().count() - 1).toString()));
}

// Milliseconds, the median of `rondas` runs of `f`.
inline double mediana(int rondas, const std::function<void()>& f)
{
    std::vector<double> v;
    for (int i = 0; i < rondas; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        v.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of processor time of the process, every thread of it (a
// listing's read goes on in a thread of its own while its rows are
// printed): the writing is told from the rest of a listing in it, which a
// shared machine's load leaves alone (the time waited for a processor would
// drown the few milliseconds of a document's writing).
inline double processador()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The median of `v`.
inline double medianaDe(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds of wall time of `a` and of `b`, run in turn `rondas` times
// each (a, b, b, a, a, b ...: each side first in every other round): a load or
// a state of the caches that comes and goes during the run weighs on both
// sides alike, not on whichever ran while it lasted. The medians of wall
// time, and of the process's processor time (every thread, processador())
// in `cpuA` and `cpuB`; the runs in `todas` as they came, a then b, when asked.
struct Alternadas {
    double a = 0, b = 0;
    double cpuA = 0, cpuB = 0;
    std::vector<double> todas;
};
inline Alternadas medianasAlternadas(int rondas, const std::function<void()>& a, const std::function<void()>& b)
{
    Alternadas r;
    std::vector<double> va, vb, ca, cb;
    for (int i = 0; i < rondas; ++i) {
        double ms[2] = {}, cpu[2] = {};
        for (int k = 0; k < 2; ++k) {
            const int lado = i % 2 ? 1 - k : k;
            const double inicio = processador();
            QElapsedTimer t;
            t.start();
            (lado == 0 ? a : b)();
            ms[lado] = t.nsecsElapsed() / 1e6;
            cpu[lado] = processador() - inicio;
        }
        va.push_back(ms[0]);
        vb.push_back(ms[1]);
        ca.push_back(cpu[0]);
        cb.push_back(cpu[1]);
        r.todas.push_back(ms[0]);
        r.todas.push_back(ms[1]);
    }
    r.a = medianaDe(va);
    r.b = medianaDe(vb);
    r.cpuA = medianaDe(ca);
    r.cpuB = medianaDe(cb);
    return r;
}

// `a` and `b` one after the other, `a` first when `ronda` is even: two sides
// timed in turn, step by step, which goes first alternating.
inline void porVez(int ronda, const std::function<void()>& a, const std::function<void()>& b)
{
    if (ronda % 2) {
        b();
        a();
    } else {
        a();
        b();
    }
}

// The runs of medianasAlternadas, "a/b" a round, for a line of figures.
inline QByteArray rondasAlternadas(const Alternadas& r)
{
    QByteArray s;
    for (size_t i = 0; i + 1 < r.todas.size(); i += 2)
        s += QByteArray::number(r.todas[i], 'f', 0) + '/' + QByteArray::number(r.todas[i + 1], 'f', 0) + ' ';
    return s.trimmed();
}

// The rows of `sql`, stepped to the last.
inline int passa(const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q = db().exec(sql, binds);
    int n = 0;
    while (db().next(q))
        ++n;
    return n;
}

// The least work of `sql`: run once through the engine's own calls on the
// main connection, every row received and each value looked at as the
// engine hands it over (no Qt value made of it). The rows it gave. The
// values go as the program binds them (an amount as its number).
// The connection nua() runs on in a thread other than the program's (a
// floor reading while the writes go on, pisoSobreposto()): Qt gives a
// connection to the thread that opened it alone.
inline QSqlDatabase& ligacaoDoFio()
{
    static thread_local QSqlDatabase c;
    return c;
}
inline int nua(const QString& sql, const QVariantList& binds = {})
{
    QVariantList v;
    v.reserve(binds.size());
    for (const QVariant& b : binds)
        v.push_back(b.metaType() == QMetaType::fromType<Currency>() ? b.value<Currency>().toDb() : b);
    const PisoMotor::Resultado r =
        PisoMotor::corre(ligacaoDoFio().isValid() ? ligacaoDoFio() : db().handle(), sql, v);
    if (!r.ok)
        std::fprintf(stderr, "the floor's query failed\n");
    return int(r.linhas);
}

// The floor of `consultas` (each run through the engine's own calls) and the
// same stepped through Qt's driver, in turn `rondas` times each (medians):
// neither side alone meets the server's first reads of fresh rows or a
// passing load. The rows the floor gave.
struct Pisos {
    double piso = 0, qt = 0;
    int linhas = 0;
};
inline Pisos pisos(int rondas, const QList<QPair<QString, QVariantList>>& consultas)
{
    Pisos p;
    const Alternadas a = medianasAlternadas(
        rondas,
        [&] {
            p.linhas = 0;
            for (const auto& [sql, binds] : consultas)
                p.linhas += nua(sql, binds);
        },
        [&] {
            for (const auto& [sql, binds] : consultas)
                passa(sql, binds);
        });
    p.piso = a.a;
    p.qt = a.b;
    return p;
}

// The records `lista` (a listing to the screen) writes to the preview file.
inline qint32 registosDe(const std::function<void()>& lista);
inline double escritaNua(qint32 registos, double* cpu, bool copiada);

// A listing's query through the engine's own calls (its floor's read) and
// stepped through Qt's driver, which makes a Qt value of every field (what
// the listings were measured against before), timed in turn (pisos()): the
// two lines and the driver's cost, under `nome`. The listing against its
// floor is timed in turn with it (imprimeEmTurno, EmTurno.h).
inline void imprimePiso(const char* nome, double piso, int linhas, double qt)
{
    std::printf("  %s's query, the engine's own calls: %9.1f ms  (%d rows)\n", nome, piso, linhas);
    std::printf("  the same stepped through Qt:        %9.1f ms  (ratio %.2f)\n", qt, qt / piso);
}

// The process's peak of resident memory so far, in MB: since the last
// esquecePico(), where the system lets it be started again.
inline double picoMemoria()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (f.open(QIODevice::ReadOnly))
        for (const QByteArray& l : f.readAll().split('\n'))
            if (l.startsWith("VmHWM:"))
                return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The peak of memory counted again from now: what the benchmark itself held
// (a recorded document) is not counted in the next listing's peak.
inline void esquecePico()
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

// The peak of memory of `trabalho` alone, in MB: the process's peak counted
// again from the job's start (what was held before it, the data's making
// included, is not its own), how far it rose above that start, and how much
// of that the files' engine held at its most (its page caches, which grow
// with the data up to their limit, its sorts; nothing on the server).
struct Pico {
    double mb = 0, acima = 0, motor = 0;
};
template <class F>
Pico picoDe(F&& trabalho)
{
    esquecePico();
    const double inicio = picoMemoria();
    sqlite3_int64 motorInicio = 0, motorMaximo = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &motorInicio, &motorMaximo, 1);
    trabalho();
    const double pico = picoMemoria();
    sqlite3_int64 agora = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &agora, &motorMaximo, 0);
    return {pico, pico - inicio, double(motorMaximo - motorInicio) / 1048576.0};
}

// The monotonic clock, in seconds, as perf's time marks read it
// (`perf record -k CLOCK_MONOTONIC`, then `perf report --time START,END`).
inline double relogio()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The listings' read of `consultas` (each a select with its values) in its
// steps, in processor time, against the same queries stepped bare: the rows
// read and kept, given back with every value touched, the kept rows dropped.
// Medians of `rondas` runs of all the queries, each step's ratio to the bare
// queries.
inline void imprimeCopia(const QList<QPair<QString, QVariantList>>& consultas, int rondas)
{
    std::vector<double> nuas, qts, copia, leitura, largada;
    qint64 linhas = 0;
    for (int r = 0; r < rondas; ++r) {
        double n = 0, q = 0, c = 0, l = 0, d = 0;
        linhas = 0;
        for (const auto& [sql, binds] : consultas) {
            double t = processador();
            nua(sql, binds);
            n += processador() - t;
            t = processador();
            passa(sql, binds);
            q += processador() - t;
            t = processador();
            auto rows = std::make_unique<ListingRows>(sql, binds);
            // the read to its end (its rows past the first read on a thread of their own)
            rows->count();
            c += processador() - t;
            t = processador();
            while (rows->next()) {
                // a missing column reads as an invalid value, a missing value as a null one
                for (int i = 0; rows->value(i).isValid(); ++i) {
                }
                ++linhas;
            }
            l += processador() - t;
            t = processador();
            rows.reset();
            d += processador() - t;
        }
        nuas.push_back(n);
        qts.push_back(q);
        copia.push_back(c);
        leitura.push_back(l);
        largada.push_back(d);
    }
    const auto med = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    const double q = med(nuas);
    std::printf("  the read in its steps (processor time, %lld rows, median of %d):\n", linhas, rondas);
    std::printf("    floor, the engine's own calls: %9.1f ms\n", q);
    std::printf("    queries stepped through Qt:    %9.1f ms  ratio %.2f\n", med(qts), med(qts) / q);
    std::printf("    rows read and kept:            %9.1f ms  ratio %.2f\n", med(copia), med(copia) / q);
    std::printf("    rows given back:               %9.1f ms  ratio %.2f\n", med(leitura), med(leitura) / q);
    std::printf("    kept rows dropped:             %9.1f ms  ratio %.2f\n", med(largada), med(largada) / q);
}

// Milliseconds to write `registos` records of the preview file's size to a
// new file, as the preview file is made anew for each document (the
// preview removes its file when it closes), in buffered writes of 8,192
// records (2.5 MB) each, the size at which the system's copy takes the least
// work (the preview file writes blocks of 2,048, which it composes): the floor
// of writing a document. One buffer,
// reused: a document of 2,000,000 records is 600 MB, which the floor must
// not hold in memory any more than the program does. Wall time, and in
// `cpu` the thread's processor time (the system's copy into the file
// included). With `copiada`, each block is first copied into the buffer from
// ready-made records elsewhere in memory: the least a writer does to have
// each record's bytes in memory before they go. The file's room is taken
// ahead of the writes, as the preview file takes it.
inline double escritaNua(qint32 registos, double* cpu = nullptr, bool copiada = false)
{
    // beside the preview file, on its disk
    const QString pasta = QFileInfo(caminhoFicheiroImp()).absolutePath();
    QDir().mkpath(pasta);
    QFile f(QDir(pasta).filePath(QStringLiteral("lumora_escrita_nua.dat")));
    constexpr qint32 PorEscrita = RegistosPorEscrita;
    QByteArray bloco(qsizetype(PorEscrita) * RegistoImp::Tamanho, ' ');
    const QByteArray prontos(copiada ? bloco.size() : 0, 'x');
    char* const destino = bloco.data();
    QElapsedTimer t;
    t.start();
    const double inicio = processador();
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        return 0;
    // the file's room taken ahead, as the preview file takes it for a long
    // document: the system then finds no room a write at a time
    ::fallocate(f.handle(), FALLOC_FL_KEEP_SIZE, 0, off_t(registos) * RegistoImp::Tamanho);
    for (qint32 feitos = 0; feitos < registos; feitos += PorEscrita) {
        const qsizetype n = qsizetype(std::min(PorEscrita, registos - feitos)) * RegistoImp::Tamanho;
        if (copiada)
            std::memcpy(destino, prontos.constData(), size_t(n));
        if (f.write(destino, n) != n)
            return 0;
    }
    f.close();
    const double ms = t.nsecsElapsed() / 1e6;
    if (cpu)
        *cpu = processador() - inicio;
    f.remove();
    return ms;
}

// An output that takes the records and writes nothing: a listing run into it
// costs its reading, computing and formatting alone.
class SaidaNula : public SaidaImpressao {
public:
    void inicia(int, bool) override {}
    void desenha(int, const OperacaoImp&, qint32) override {}
    void desenhaTexto(int, int, int, const QString&, qint32) override {}
    void desenhaLatin1(int, int, int, QLatin1StringView, qint32) override {}
    void desenhaUtf8(int, int, int, QUtf8StringView, qint32) override {}
    void novaPagina(int, int) override {}
    void termina(int) override {}
};

// Milliseconds to open the preview window on the document just written and
// draw its first page, the median of three openings over the same file:
// every listing to the screen ends so (FimImpressao opens the window), but
// it is no part of writing the file. Each opening lets the one before go
// without its file; the last window is left open.
inline double janelaPrimeiraPagina()
{
    std::vector<double> v;
    for (int i = 0; i < 3; ++i) {
        const double inicio = processador();
        MostraEcran();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        v.push_back(processador() - inicio);
    }
    std::sort(v.begin(), v.end());
    return v[1];
}

// The writing of the document `lista` prints to the screen, alone, against
// buffered writes of as many records: the document is recorded first, then
// its operations are written into the preview file through the file's own
// output, record after record as the listing hands them over (the file
// opened, every record, the blocks and the flush at the end). Five rounds,
// the writing and the buffered writes in turn; the medians in milliseconds,
// of wall time and of the thread's processor time (which the system's copy
// into the file is part of, and other programs' load is not).
// The recorded operations `itens` written into the preview file through the
// file's own output, record after record, the file opened and closed.
inline void escreveGravado(const QList<GravadorImpressao::Item>& itens)
{
    SaidaImpressao& ficheiro = saidaFicheiroImp();
    AbreFicheiroImp();
    ficheiro.inicia(1, false);
    qint32 n = 0;
    for (const GravadorImpressao::Item& item : itens)
        ficheiro.desenha(1, item.op, ++n);
    ficheiro.termina(1);
    FechaFicheiroImp();
}

// A recorded document handed to the file's output as a listing hands it
// over: each text through the text call (ImpTexto's), in the font the session
// holds, set when it changes, the texts one after another in one buffer; a
// line, box or circle as its operation. The recorder keeps each operation
// with its own copies of its text and font, tens of megabytes for a long
// document, which a listing never reads back: this tells how much of the
// writing as measured is the reading of that recording.
class Gravado {
public:
    explicit Gravado(const QList<GravadorImpressao::Item>& itens)
    {
        passos.reserve(itens.size());
        for (const GravadorImpressao::Item& item : itens) {
            const OperacaoImp& op = item.op;
            if (op.tipo != OperacaoImp::Texto) {
                passos.push_back({0, 0, qint32(figuras.size()), 0, -1});
                figuras.append(op);
                continue;
            }
            if (letras.isEmpty() || !(letras.last() == op.letra))
                letras.append(op.letra);
            passos.push_back({int(op.y), int(op.x), qint32(textos.size()), qint32(op.texto.size()),
                              qint32(letras.size() - 1)});
            const char16_t* t = reinterpret_cast<const char16_t*>(op.texto.constData());
            textos.insert(textos.end(), t, t + op.texto.size());
        }
    }
    qint32 registos() const { return qint32(passos.size()); }

    // Into the preview file, opened and closed; the session's font as it was.
    // Not inlined, so that a profiler counts it apart.
    [[gnu::noinline]] void escreve() const
    {
        SaidaImpressao& ficheiro = saidaFicheiroImp();
        const Letra guardada = letraActual();
        AbreFicheiroImp();
        ficheiro.inicia(1, false);
        qint32 n = 0;
        qint32 letra = -1;
        for (const Passo& p : passos) {
            ++n;
            if (p.letra < 0) {
                ficheiro.desenha(1, figuras[p.inicio], n);
                continue;
            }
            if (p.letra != letra) {
                defineLetra(letras[p.letra]);
                letra = p.letra;
            }
            ficheiro.desenhaTexto(
                1, p.y, p.x,
                QString::fromRawData(reinterpret_cast<const QChar*>(textos.data() + p.inicio), p.tamanho), n);
        }
        ficheiro.termina(1);
        FechaFicheiroImp();
        defineLetra(guardada);
    }

private:
    struct Passo {
        qint32 y, x;
        qint32 inicio;   // a text's first character in `textos`; a figure's place in `figuras`
        qint32 tamanho;  // a text's characters
        qint32 letra;    // a text's font in `letras`; -1 for a figure
    };
    std::vector<Passo> passos;
    std::vector<char16_t> textos;
    QList<OperacaoImp> figuras;
    QList<Letra> letras;
};

inline qint32 registosDe(const std::function<void()>& lista)
{
    GravadorImpressao g;
    Alert::respostasDeTeste({1});
    lista();
    return qint32(g.itens.size());
}

struct Escrita {
    qint32 registos = 0;
    double escrita = 0, nua = 0;
    double escritaCpu = 0, nuaCpu = 0;
    // processor time of the same records handed over as the listing hands
    // them (Gravado), without reading the recording back
    double entregueCpu = 0;
    // processor time of the buffered writes with each block first copied in
    // from ready-made records (escritaNua's `copiada`)
    double copiadaCpu = 0;
};
inline Escrita medeEscrita(const std::function<void()>& lista)
{
    QList<GravadorImpressao::Item> itens;
    {
        GravadorImpressao g;
        Alert::respostasDeTeste({1});
        lista();
        itens.swap(g.itens);
    }
    Escrita r;
    r.registos = qint32(itens.size());
    const Gravado gravado(itens);
    std::vector<double> escritas, nuas, escritasCpu, nuasCpu, entreguesCpu, copiadasCpu;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        const double inicio = processador();
        escreveGravado(itens);
        escritasCpu.push_back(processador() - inicio);
        escritas.push_back(t.nsecsElapsed() / 1e6);
        QFile::remove(caminhoFicheiroImp());
        double cpu = 0;
        nuas.push_back(escritaNua(r.registos, &cpu));
        nuasCpu.push_back(cpu);
        const double antes = processador();
        gravado.escreve();
        entreguesCpu.push_back(processador() - antes);
        QFile::remove(caminhoFicheiroImp());
        escritaNua(r.registos, &cpu, true);
        copiadasCpu.push_back(cpu);
    }
    r.escrita = medianaDe(escritas);
    r.nua = medianaDe(nuas);
    r.escritaCpu = medianaDe(escritasCpu);
    r.nuaCpu = medianaDe(nuasCpu);
    r.entregueCpu = medianaDe(entreguesCpu);
    r.copiadaCpu = medianaDe(copiadasCpu);
    return r;
}

// The figures of medeEscrita, indented under a listing's.
inline void imprimeEscrita(const Escrita& e)
{
    const auto razao = [](double a, double b) { return a / std::max(0.001, b); };
    std::printf("  writing %d records alone, against buffered writes of as many (medians of five in turn):\n",
                e.registos);
    std::printf("    wall time:                     %9.1f ms  buffered writes %.1f ms, ratio %.2f\n", e.escrita,
                e.nua, razao(e.escrita, e.nua));
    std::printf("    processor time:                %9.1f ms  buffered writes %.1f ms, ratio %.2f\n", e.escritaCpu,
                e.nuaCpu, razao(e.escritaCpu, e.nuaCpu));
    std::printf("    handed over as a listing does: %9.1f ms  (processor time, the recording not read), ratio %.2f\n",
                e.entregueCpu, razao(e.entregueCpu, e.nuaCpu));
    std::printf("    buffered writes, each block first copied in: %.1f ms, ratio %.2f; handed over / it %.2f\n",
                e.copiadaCpu, razao(e.copiadaCpu, e.nuaCpu), razao(e.entregueCpu, e.copiadaCpu));
}

// `lista` (a listing to the screen) split, against its bare query
// `consulta`: its reading, computing and formatting (run into an output that
// writes nothing; medians of three in processor time of the process, the
// query's too, so that a loaded machine's waits do not drown them); the
// opening of the preview window on its first page; and its writing of the
// preview file, measured alone (medeEscrita). Prints the three and the peak
// of memory.
inline void imprimeEscrita(const std::function<void()>& consulta, const std::function<void()>& lista)
{
    std::vector<double> consultas, nulos;
    for (int i = 0; i < 3; ++i) {
        double inicio = processador();
        consulta();
        consultas.push_back(processador() - inicio);
        SaidaNula nula;
        setSaidaDeTeste(&nula);
        Alert::respostasDeTeste({1});
        inicio = processador();
        lista();
        nulos.push_back(processador() - inicio);
        setSaidaDeTeste(nullptr);
    }
    std::sort(consultas.begin(), consultas.end());
    std::sort(nulos.begin(), nulos.end());
    const double consultaCpu = consultas[1];
    const double semFicheiro = nulos[1];
    // once to the screen, for the window over its file
    Alert::respostasDeTeste({1});
    lista();
    const double janela = janelaPrimeiraPagina();
    if (WEcran* e = WEcran::aberta())
        e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // the peak of the listing alone, once more: not the floor's whole result
    esquecePico();
    Alert::respostasDeTeste({1});
    lista();
    const double pico = picoMemoria();
    if (WEcran* e = WEcran::aberta())
        e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const Escrita e = medeEscrita(lista);
    esquecePico();
    std::printf("  in processor time of the process, the query's %.1f ms:\n", consultaCpu);
    std::printf("  without the preview file:        %9.1f ms  ratio to the query %.2f\n", semFicheiro,
                semFicheiro / consultaCpu);
    std::printf("  preview window, first page:      %9.1f ms\n", janela);
    imprimeEscrita(e);
    std::printf("  peak memory of this listing:     %9.1f MB\n", pico);
}

// The program offscreen over an empty database in a temporary folder, on A4,
// counting the notices instead of showing them.
class Bancada {
public:
    Bancada(int& argc, char** argv) : m_app((preparaEcran(), argc), argv)
    {
        QApplication::setApplicationName(QStringLiteral("Lumora"));
        // The preview file in a folder of this run's own: runs side by side
        // on one machine would otherwise write, time and remove one file,
        // the user's drive C's.
        if (qEnvironmentVariableIsEmpty("LUMORA_DRIVE_C")) {
            QDir(m_dir.path()).mkdir(QStringLiteral("c"));
            qputenv("LUMORA_DRIVE_C", QDir(m_dir.path()).filePath(QStringLiteral("c")).toLocal8Bit());
        }
        Db::openMain(m_dir.path());
        sessao().TipoPapel = 3;
        setMsgSink([this](const QString&, const QString&, Icone) { ++avisos; });
    }
    ~Bancada()
    {
        Alert::limpaTeste();
        Db::closeMain();
    }
    int avisos = 0;

    // `corre` on the files the bench opened, then, when the run names a
    // server (BaseServidor::pedido), once more on a fresh database there,
    // each run headed by its engine; the figures noted are printed side by
    // side at the end. The files stay open after it.
    void emCadaMotor(const std::function<void()>& corre)
    {
        BaseServidor::noServidor() = false;
        std::printf("== SQLite files\n");
        std::fflush(stdout);
        corre();
        if (BaseServidor::pedido()) {
            Db::closeMain();
            BaseServidor::tambemNoServidor([&] {
                sessao().TipoPapel = 3;
                corre();
            });
            Db::openMain(m_dir.path());
            sessao().TipoPapel = 3;
        }
        BaseServidor::imprimeLadoALado();
    }

private:
    static void preparaEcran()
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication m_app;
    QTemporaryDir m_dir;
};

// A listing run to the screen: the question answered "Ecran", the preview
// closed afterwards; the pages it had.
inline int aoEcran(const std::function<void()>& lista)
{
    Alert::respostasDeTeste({1});
    lista();
    const int paginas = estadoImpressao().TotalPaginas;
    if (WEcran* e = WEcran::aberta())
        e->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return paginas;
}


// `lista` (a listing to the screen) alone, `voltas` times, each run's wall
// and processor time printed under `nome`; with LUMORA_BENCH_MARCAS set, its
// start and end on the monotonic clock too, for `perf record -k
// CLOCK_MONOTONIC` and `perf report --time START,END`.
inline void perfil(const char* nome, int voltas, const std::function<void()>& lista)
{
    const bool marcas = qEnvironmentVariableIsSet("LUMORA_BENCH_MARCAS");
    for (int i = 0; i < voltas; ++i) {
        const double inicio = relogio(), cpu = processador();
        aoEcran(lista);
        const double fim = relogio();
        std::printf("  %s %d: %.1f ms, processor %.1f ms\n", nome, i + 1, (fim - inicio) * 1e3, processador() - cpu);
        if (marcas)
            std::printf("    marks %.6f,%.6f\n", inicio, fim);
        std::fflush(stdout);
    }
}

}
