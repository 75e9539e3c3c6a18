// The product list of 20,000 products to the preview file, in code and in
// name order, beside the bare query that feeds it stepped to its end. The
// listing's read is its one copy of the rows: other stations' commits wait
// only that long, so its time is printed too.
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "report/WEcran.h"
#include "reports/stock/ImprimeProdutos.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace RelStock;

namespace {
constexpr int Produtos = 20000;
constexpr int Rondas = 5;

const char* const Nomes[] = {"ROLO", "ÁLBUM", "MOLDURA", "PILHA", "CARTÃO", "FILME", "PAPEL", "Água"};

void criaProdutos()
{
    Transaction tx;
    for (int i = 1; i <= Produtos; ++i)
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, FAMILIA, pvenda1, PTab, Contador) "
                                 "values (?, ?, ?, ?, ?, 0)"),
                  {QString::number(i).rightJustified(15, QLatin1Char('0')),
                   QStringLiteral("%1 %2").arg(QLatin1String(Nomes[(i * 7) % 8])).arg((i * 7919) % Produtos),
                   QString::number(i % 12 + 1).rightJustified(3, QLatin1Char('0')), 1.25 + i % 100, 2.5});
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

void mede(const char* ordem, bool porNome)
{
    SelecaoProdutos s;
    s.porNome = porNome;
    const Consulta c = consultaProdutos(s);
    int linhas = 0;
    const double consulta = mediana([&] {
        QSqlQuery q = db().exec(c.sql, c.binds);
        linhas = 0;
        while (db().next(q))
            ++linhas;
    });
    // the read that holds the other stations' commits: the one copy of the rows
    const double leitura = mediana([&] { ListingRows r(c.sql, c.binds); });
    int paginas = 0;
    const double lista = mediana([&] {
        Alert::respostasDeTeste({1});
        imprimeProdutos(s);
        paginas = estadoImpressao().TotalPaginas;
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    std::printf("%d products, %s order, median of %d runs\n", Produtos, ordem, Rondas);
    std::printf("  bare query stepped to its end:   %9.1f ms  (%d rows)\n", consulta, linhas);
    std::printf("  read held (the rows' copy):      %9.1f ms\n", leitura);
    std::printf("  list to the preview file:        %9.1f ms  (%d pages, %.0f pages/s)\n", lista, paginas,
                paginas / (lista / 1000.0));
    std::printf("  ratio list / query:              %9.2f\n", lista / consulta);
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    QTemporaryDir dir;
    Db::openMain(dir.path());
    sessao().TipoPapel = 3;
    int avisos = 0;
    setMsgSink([&avisos](const QString&, const QString&, Icone) { ++avisos; });
    criaProdutos();
    mede("code", false);
    mede("name", true);
    Alert::limpaTeste();
    std::printf("notices: %d\n", avisos);
    Db::closeMain();
    return 0;
}
