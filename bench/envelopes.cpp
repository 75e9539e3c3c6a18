// The envelope movement listing over a year of envelope lines: 300,000 lines
// of 2,000 products, a tenth of them kit lines with three components each.
// The collection of the listing's lines (with and without the kits) and the
// print of the collected lines to the preview file, each beside the bare
// period query stepped to its end, and the collection with the kits beside
// both reads that feed it (the period's lines and its kit lines' components); then the line lookup the collection makes
// for every row (CCEnvelopes::Find, through its index of trimmed codes) beside a hash of
// the codes built once.
//
//   bench_envelopes [scale]   scale multiplies the number of lines (default 1.0)
#include "Medida.h"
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

QStringList g_produtos;

QString kit(int i) { return QString::number(1 + i % Kits).rightJustified(3, QLatin1Char('0')); }

// Lines of envelopes numbered from 1, three to an envelope, the envelopes
// spread evenly over 2026; every tenth line a kit line with three components.
void enche(int linhas)
{
    for (int p = 1; p <= Produtos; ++p)
        g_produtos << QString::number(p).rightJustified(15, QLatin1Char('0'));
    const int envelopes = std::max(1, linhas / LinhasPorEnvelope);
    const QDate inicio(2026, 1, 1);
    Transaction tx;
    QSqlQuery e(db().handle());
    e.prepare(QStringLiteral("insert into envelopes (record, numero, data, produto, descpro, quant, punit, pmc, kit, "
                             "facturado) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery k(db().handle());
    k.prepare(QStringLiteral("insert into envlinkit (envelope, produto, DescPro, Quant, Preco, PMC, envreco) "
                             "values (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < linhas; ++i) {
        const int envelope = 1 + (i / LinhasPorEnvelope) % envelopes;
        const QString numero = QString::number(envelope);
        const QString data = inicio.addDays(qint64(envelope - 1) * 365 / envelopes).toString(Qt::ISODate);
        const bool eKit = i % 10 == 9;
        const QString produto = eKit ? kit(i / 10) : g_produtos[(i * 7919 + i / 10) % Produtos];
        e.addBindValue(i + 1);
        e.addBindValue(numero);
        e.addBindValue(data);
        e.addBindValue(produto);
        e.addBindValue(QStringLiteral("ARTIGO ") + produto.right(4));
        e.addBindValue(double(1 + i % 5));
        e.addBindValue(0.25 + (i % 40) * 0.5);
        e.addBindValue(0.10 + (i % 40) * 0.2);
        e.addBindValue(eKit ? -1 : 0);
        e.addBindValue(i % 3 == 0 ? -1 : 0);
        if (!e.exec())
            std::abort();
        if (!eKit)
            continue;
        for (int c = 0; c < 3; ++c) {
            const QString componente = g_produtos[(i * 31 + c * 577) % Produtos];
            k.addBindValue(numero);
            k.addBindValue(componente);
            k.addBindValue(QStringLiteral("COMPONENTE ") + componente.right(4));
            k.addBindValue(double(1 + c));
            k.addBindValue(0.50 + c);
            k.addBindValue(0.20 + c * 0.4);
            k.addBindValue(i + 1);
            if (!k.exec())
                std::abort();
        }
    }
    tx.commit();
}

double mediana(const std::function<void()>& f)
{
    std::vector<double> v;
    for (int i = 0; i < Rondas; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        v.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

CriteriosMovEnvelopes doAno(bool kits)
{
    CriteriosMovEnvelopes c;
    c.incluirKits = kits;
    c.dataIni = QStringLiteral("2026-01-01");
    c.dataFim = QStringLiteral("2026-12-31");
    return c;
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
    QTemporaryDir dir;
    Db::openMain(dir.path());
    sessao().TipoPapel = 3;
    int avisos = 0;
    setMsgSink([&avisos](const QString&, const QString&, Icone) { ++avisos; });

    QElapsedTimer t;
    t.start();
    enche(linhas);
    std::printf("scale %.3g: %d envelope lines (%d at scale 1), %d products, %d kit codes, every tenth line a kit "
                "of 3 components; filled in %.1f s; median of %d runs\n",
                escala, linhas, LinhasAno, Produtos, Kits, t.nsecsElapsed() / 1e9, Rondas);

    // (c) the period's query as the collection runs it, stepped bare
    const CriteriosMovEnvelopes comKits = doAno(true);
    int lidas = 0;
    const double bare = mediana([&] {
        QSqlQuery q = db().exec(QStringLiteral("select numero, record, produto, descpro, quant, punit, pmc, kit "
                                               "from envelopes where data <= ? and data >= ? order by record"),
                                {comKits.dataFim, comKits.dataIni});
        lidas = 0;
        while (db().next(q))
            ++lidas;
    });

    // (d) the components of the period's kit lines, read beside the lines by the collection with the kits
    int componentes = 0;
    const double bareComponentes = mediana([&] {
        QSqlQuery q = db().exec(QStringLiteral("select k.envreco, k.produto, k.DescPro, k.Quant, k.Preco, k.PMC "
                                               "from envelopes e join envlinkit k on k.envelope = e.numero and "
                                               "k.envreco = e.record where e.data <= ? and e.data >= ? and e.kit <> 0 "
                                               "order by e.record, k.%1")
                                    .arg(Sql::idLinha()),
                                {comKits.dataFim, comKits.dataIni});
        componentes = 0;
        while (db().next(q))
            ++componentes;
    });

    // (a) the collection, with the kits (the lines and the components read side by side) and without
    CCEnvelopes colhidas;
    const double colheKits = mediana([&] { colhidas = LinhasMovEnvelopes(comKits); });
    int semKitsLinhas = 0;
    const double colheSem = mediana([&] { semKitsLinhas = LinhasMovEnvelopes(doAno(false)).Count(); });

    // (b) the print of the collected lines to the screen (the preview file)
    OpcoesMovEnvelopes o;
    o.criterios = comKits;
    o.textoDataIni = QStringLiteral("01-01-2026");
    o.textoDataFim = QStringLiteral("31-12-2026");
    int paginas = 0;
    const double imprime = mediana([&] {
        imprimeLinhasMovEnvelopes(1, colhidas, o);
        paginas = estadoImpressao().TotalPaginas;
        if (WEcran* w = WEcran::aberta())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });

    std::printf("  bare period query stepped:        %10.1f ms  (%d rows)\n", bare, lidas);
    std::printf("  bare kit components stepped:      %10.1f ms  (%d rows)\n", bareComponentes, componentes);
    std::printf("  collection with the kits:         %10.1f ms  (%d lines)\n", colheKits, colhidas.Count());
    std::printf("  collection without the kits:      %10.1f ms  (%d lines)\n", colheSem, semKitsLinhas);
    std::printf("  print to the preview file:        %10.1f ms  (%d pages)\n", imprime, paginas);
    std::printf("  ratio collection with kits / bare:    %8.2f\n", colheKits / bare);
    std::printf("  ratio collection with kits / (bare + bare components): %5.2f\n",
                colheKits / (bare + bareComponentes));
    std::printf("  ratio collection without kits / bare: %8.2f\n", colheSem / bare);
    std::printf("  ratio print / bare:                   %8.2f\n", imprime / bare);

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
    });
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
    }) / Voltas;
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
    Db::closeMain();
    return 0;
}
