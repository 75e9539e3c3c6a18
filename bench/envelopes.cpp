// The envelope movement listing over a year of envelope lines: 300,000 lines
// of 2,000 products, a tenth of them kit lines with three components each.
// The collection of the listing's lines (with and without the kits) and the
// print of the collected lines to the preview file, each timed in turn with
// its floor: the collection's reads (the period's lines and its kit lines'
// components) through the engine's own calls (every value looked at as the
// engine hands it over, no Qt value made), the print's records written in
// buffered writes, and the two together; in wall clock and in processor
// time (steadier on a loaded machine). The same reads stepped as a listing
// steps a query (QSqlQuery) and through the reader the collection uses are
// timed beside them. Then the line lookup the collection makes for every
// row (CCEnvelopes::Find, through its index of trimmed codes) beside a hash
// of the codes built once. On the SQLite files and, given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there. The
// collection is also run with its progress shown in a label as the window
// shows it, and painted at every line as it was before.
//
//   bench_envelopes [scale]   scale multiplies the number of lines (default 1.0)
#include "GeraLoja.h"
#include "Medida.h"
#include "common/Controlos.h"
#include "common/Mensagens.h"
#include "envelopes/ImprimeMovEnvelopes.h"
#include "envelopes/MovEnvelopes.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "report/Impressao.h"
#include "report/WEcran.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace Envelopes;

namespace {
constexpr int LinhasAno = 300000;
constexpr int Produtos = 2000;
constexpr int Kits = 50;
constexpr int LinhasPorEnvelope = 3;
constexpr int Rondas = 3;
// each side and its floor in turn
constexpr int RondasEmTurno = 7;

QStringList g_produtos;

QString kit(int i) { return QString::number(1 + i % Kits).rightJustified(3, QLatin1Char('0')); }

// Lines of envelopes numbered from 1, three to an envelope, the envelopes
// spread evenly over 2026; every tenth line a kit line with three components.
void enche(int linhas)
{
    g_produtos.clear();
    for (int p = 1; p <= Produtos; ++p)
        g_produtos << QString::number(p).rightJustified(15, QLatin1Char('0'));
    const int envelopes = std::max(1, linhas / LinhasPorEnvelope);
    const QDate inicio(2026, 1, 1);
    Transaction tx;
    GeraLoja::Lote e(QStringLiteral("insert into envelopes (record, numero, data, produto, descpro, quant, punit, pmc, "
                                    "kit, facturado)"),
                     QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    GeraLoja::Lote k(QStringLiteral("insert into envlinkit (envelope, produto, DescPro, Quant, Preco, PMC, envreco)"),
                     QStringLiteral("(?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < linhas; ++i) {
        const int envelope = 1 + (i / LinhasPorEnvelope) % envelopes;
        const QString numero = QString::number(envelope);
        const QString data = inicio.addDays(qint64(envelope - 1) * 365 / envelopes).toString(Qt::ISODate);
        const bool eKit = i % 10 == 9;
        const QString produto = eKit ? kit(i / 10) : g_produtos[(i * 7919 + i / 10) % Produtos];
        e.junta({i + 1, numero, data, produto, QStringLiteral("ARTIGO ") + produto.right(4), double(1 + i % 5),
                 0.25 + (i % 40) * 0.5, 0.10 + (i % 40) * 0.2, eKit ? -1 : 0, i % 3 == 0 ? -1 : 0});
        if (!eKit)
            continue;
        for (int c = 0; c < 3; ++c) {
            const QString componente = g_produtos[(i * 31 + c * 577) % Produtos];
            k.junta({numero, componente, QStringLiteral("COMPONENTE ") + componente.right(4), double(1 + c), 0.50 + c,
                     0.20 + c * 0.4, i + 1});
        }
    }
    e.acaba();
    k.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

// Milliseconds of a run: the wall clock's and the thread's processor time,
// each the median of the runs.
struct Tempo {
    double parede = 0, cpu = 0;
};

Tempo mediana(const std::function<void()>& f)
{
    std::vector<double> v, p;
    for (int i = 0; i < Rondas; ++i) {
        QElapsedTimer t;
        t.start();
        const double c = Medida::processador();
        f();
        p.push_back(Medida::processador() - c);
        v.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(v.begin(), v.end());
    std::sort(p.begin(), p.end());
    return {v[v.size() / 2], p[p.size() / 2]};
}

void imprime(const char* oQue, Tempo t, int n, const char* unidade)
{
    std::printf("  %-44s %8.1f ms wall %8.1f ms cpu  (%d %s)\n", oQue, t.parede, t.cpu, n, unidade);
}

// `programa` and its floor `piso` in turn, RondasEmTurno rounds each (which goes
// first moves round by round): the ratio of their medians, wall and
// processor time (every thread of the process), printed under `oQue` with
// both times; the wall ratio noted as `nota` for the side-by-side figures
// when given.
void emTurno(const char* oQue, const std::function<void()>& programa, const std::function<void()>& piso,
             const char* nota = nullptr)
{
    const Medida::Alternadas a = Medida::medianasAlternadas(RondasEmTurno, piso, programa);
    std::printf("  in turn, %-40s %8.1f / %.1f ms wall, ratio %5.2f; %8.1f / %.1f ms cpu, ratio %5.2f\n", oQue, a.b,
                a.a, a.b / a.a, a.cpuB, a.cpuA, a.cpuB / a.cpuA);
    if (nota)
        BaseServidor::anota(QString::fromUtf8(nota), a.b / a.a);
}

CriteriosMovEnvelopes doAno(bool kits)
{
    CriteriosMovEnvelopes c;
    c.incluirKits = kits;
    c.dataIni = QStringLiteral("2026-01-01");
    c.dataFim = QStringLiteral("2026-12-31");
    return c;
}

void corre(double escala, int linhas, const int& avisos)
{
    sessao().TipoPapel = 3;

    QElapsedTimer t;
    t.start();
    enche(linhas);
    std::printf("scale %.3g: %d envelope lines (%d at scale 1), %d products, %d kit codes, every tenth line a kit "
                "of 3 components; filled in %.1f s; median of %d runs\n",
                escala, linhas, LinhasAno, Produtos, Kits, t.nsecsElapsed() / 1e9, Rondas);

    // (c) the period's query as the collection runs it, stepped bare
    const CriteriosMovEnvelopes comKits = doAno(true);
    const QString linhasSql = QStringLiteral("select e.numero, e.record, e.produto, e.descpro, e.quant, e.punit, "
                                             "e.pmc, e.kit from envelopes e where e.data <= ? and e.data >= ? "
                                             "order by e.record");
    // (d) the components of the period's kit lines, read beside the lines by the collection with the kits
    const QString componentesSql = QStringLiteral("select k.envreco, k.produto, k.DescPro, k.Quant, k.Preco, k.PMC "
                                                  "from envelopes e join envlinkit k on k.envelope = e.numero and "
                                                  "k.envreco = e.record where e.data <= ? and e.data >= ? and "
                                                  "e.kit <> 0 order by e.record, k.%1")
                                       .arg(Sql::idLinha());
    const QVariantList binds{comKits.dataFim, comKits.dataIni};
    int lidas = 0, componentes = 0;
    const Tempo bare = mediana([&] { lidas = Medida::passa(linhasSql, binds); });
    const Tempo bareComponentes = mediana([&] { componentes = Medida::passa(componentesSql, binds); });
    // the same statements stepped by the collection's reader, no value taken
    const auto passaLeitor = [&](const QString& sql) {
        Leitor l(db(), sql, binds);
        int n = 0;
        while (l.next())
            ++n;
        return n;
    };
    const Tempo leitor = mediana([&] { lidas = passaLeitor(linhasSql); });
    const Tempo leitorComponentes = mediana([&] { componentes = passaLeitor(componentesSql); });
    // the floor: the same statements through the engine's own calls
    const Tempo chao = mediana([&] { lidas = Medida::nua(linhasSql, binds); });
    const Tempo chaoComponentes = mediana([&] { componentes = Medida::nua(componentesSql, binds); });

    // (a) the collection, with the kits (the lines and the components read side by side) and without
    CCEnvelopes colhidas;
    // the collection's own peak, apart from the floors' whole results above
    Medida::esquecePico();
    const Tempo colheKits = mediana([&] { colhidas = LinhasMovEnvelopes(comKits); });
    std::printf("  peak memory of the collection alone: %.1f MB\n", Medida::picoMemoria());
    int semKitsLinhas = 0;
    const Tempo colheSem = mediana([&] { semKitsLinhas = LinhasMovEnvelopes(doAno(false)).Count(); });
    // ... with the progress shown in a label: as the window shows it, and painted at every line
    QLabel rotulo;
    rotulo.show();
    const Tempo colheMostra = mediana([&] {
        const auto progresso = progressoEspacado(&rotulo);
        LinhasMovEnvelopes(comKits, progresso);
        progresso(QString());
    });
    const Tempo colheCadaLinha = mediana([&] {
        LinhasMovEnvelopes(comKits, [&rotulo](const QString& t) {
            rotulo.setText(t);
            rotulo.repaint();
        });
    });

    // (b) the print of the collected lines to the screen (the preview file)
    OpcoesMovEnvelopes o;
    o.criterios = comKits;
    o.textoDataIni = QStringLiteral("01-01-2026");
    o.textoDataFim = QStringLiteral("31-12-2026");
    int paginas = 0;
    const Tempo impressao = mediana([&] {
        imprimeLinhasMovEnvelopes(1, colhidas, o);
        paginas = estadoImpressao().TotalPaginas;
        if (WEcran* w = WEcran::aberta())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });

    imprime("bare period query stepped (QSqlQuery):", bare, lidas, "rows");
    imprime("bare kit components stepped (QSqlQuery):", bareComponentes, componentes, "rows");
    imprime("period query, the collection's reader:", leitor, lidas, "rows");
    imprime("kit components, the collection's reader:", leitorComponentes, componentes, "rows");
    imprime("period query, floor (engine's own calls):", chao, lidas, "rows");
    imprime("kit components, floor (engine's own calls):", chaoComponentes, componentes, "rows");
    imprime("collection with the kits:", colheKits, colhidas.Count(), "lines");
    imprime("collection without the kits:", colheSem, semKitsLinhas, "lines");
    imprime("with kits, progress shown as the window does:", colheMostra, colhidas.Count(), "lines");
    imprime("with kits, progress painted at every line:", colheCadaLinha, colhidas.Count(), "lines");
    imprime("print to the preview file:", impressao, paginas, "pages");
    // each against its floor, in turn: the collection against its reads
    // through the engine's own calls, the print (from the lines collected)
    // against as many records as it writes in buffered writes, the two
    // together against both
    const auto imprimeAoEcran = [&] { Medida::aoEcran([&] { imprimeLinhasMovEnvelopes(1, colhidas, o); }); };
    const qint32 registos = Medida::registosDe([&] { imprimeLinhasMovEnvelopes(1, colhidas, o); });
    const auto leituras = [&] {
        Medida::nua(linhasSql, binds);
        Medida::nua(componentesSql, binds);
    };
    std::printf("  program / floor (the print's %d records):\n", registos);
    emTurno("collection with kits / its two reads:", [&] { colhidas = LinhasMovEnvelopes(comKits); }, leituras,
            "collection with kits / floor");
    emTurno("collection without kits / its read:", [&] { LinhasMovEnvelopes(doAno(false)); },
            [&] { Medida::nua(linhasSql, binds); });
    emTurno("print / its records written:", imprimeAoEcran, [&] { Medida::escritaNua(registos); });
    emTurno("collection and print / both:",
            [&] {
                colhidas = LinhasMovEnvelopes(comKits);
                imprimeAoEcran();
            },
            [&] {
                leituras();
                Medida::escritaNua(registos);
            },
            "collection and print / floor");

    // Find over the collected lines, every code once, against a hash of the
    // trimmed codes (first position kept) built once.
    QStringList codigos;
    for (const auto& l : colhidas)
        codigos << l->Produto;
    qint64 somaFind = 0, somaHash = 0;
    const double find = mediana([&] {
        somaFind = 0;
        for (const QString& c : codigos)
            somaFind += colhidas.Find(c);
    }).parede;
    QElapsedTimer h;
    h.start();
    QHash<QString, int> indice;
    int posicao = 0;
    for (const auto& l : colhidas) {
        ++posicao;
        const QString chave = l->Produto.trimmed();
        if (!indice.contains(chave))
            indice.insert(chave, posicao);
    }
    const double constroi = h.nsecsElapsed() / 1e6;
    constexpr int Voltas = 200;
    const double hash = mediana([&] {
        somaHash = 0;
        for (int v = 0; v < Voltas; ++v)
            for (const QString& c : codigos)
                somaHash += indice.value(c.trimmed(), -1);
    }).parede / Voltas;
    const double porFind = find * 1e6 / std::max<qsizetype>(1, codigos.size());
    const double porHash = hash * 1e6 / std::max<qsizetype>(1, codigos.size());
    std::printf("lookup of each of the %lld collected codes\n", qint64(codigos.size()));
    std::printf("  CCEnvelopes::Find (its index):    %10.1f ns per lookup\n", porFind);
    std::printf("  hash of the codes:                %10.1f ns per lookup (built once in %.2f ms)\n", porHash,
                constroi);
    std::printf("  ratio Find / hash:                    %8.1f%s\n", porFind / porHash,
                somaFind * Voltas == somaHash ? "" : "  (positions differ!)");
    std::printf("notices: %d\n", avisos);
    std::printf("  peak memory: %.1f MB\n", Medida::picoMemoria());
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    const double escala = argc > 1 ? std::atof(argv[1]) : 1.0;
    if (escala <= 0) {
        std::fprintf(stderr, "usage: bench_envelopes [scale > 0, default 1.0]\n");
        return 2;
    }
    const int linhas = std::max(10, int(LinhasAno * escala));
    int avisos = 0;
    setMsgSink([&avisos](const QString&, const QString&, Icone) { ++avisos; });
    BaseServidor::emCadaMotor([&] { corre(escala, linhas, avisos); });
    return 0;
}
