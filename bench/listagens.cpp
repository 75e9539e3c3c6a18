// The product list of 20,000 products to the preview file, in code and in
// name order, beside the bare query that feeds it stepped to its end. The
// listing's read is its one copy of the rows: other stations' commits wait
// only that long, so its time is printed too. Then the sales listings over a
// 1,000,000-line movement table, each beside its query stepped bare: the
// listing by movement, the sales journal of a month and the VAT map of a
// quarter. Between them, the order proposal's scan over the products and
// their stocks.
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "report/WEcran.h"
#include "reports/stock/ImprimeInventario.h"
#include "reports/stock/ImprimeProdutos.h"
#include "reports/stock/ImprimeVendas.h"
#include "reports/stock/ImprimeVendasPeriodo.h"
#include "reports/stock/PropostaEncomendas.h"
#include "reports/stock/WMapaEnc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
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

// Three warehouses for every product: 60,000 accumulator rows.
void criaStocks()
{
    Transaction tx;
    for (int i = 1; i <= Produtos; ++i)
        for (const char* armazem : {"001", "002", "003"})
            db().exec(QStringLiteral("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) "
                                     "values (?, ?, ?, ?, 0, 0, 0)"),
                      {QString::number(i).rightJustified(15, QLatin1Char('0')), QLatin1String(armazem),
                       double((i * 31) % 17), double((i * 7) % 11)});
    tx.commit();
}

// One listing against stepping its query bare, with the query's plan;
// `volume` tells what it ran over.
void medeListagem(const char* nome, const Consulta& c, const std::function<void()>& imprime,
                  const QString& volume = QStringLiteral("%1 products in 3 warehouses").arg(Produtos))
{
    int linhas = 0;
    const double consulta = mediana([&] {
        QSqlQuery q = db().exec(c.sql, c.binds);
        linhas = 0;
        while (db().next(q))
            ++linhas;
    });
    int paginas = 0;
    const double lista = mediana([&] {
        Alert::respostasDeTeste({1});
        imprime();
        paginas = estadoImpressao().TotalPaginas;
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    std::printf("%s, %s, median of %d runs\n", nome, qPrintable(volume), Rondas);
    std::printf("  bare query stepped:              %9.1f ms  (%d rows)\n", consulta, linhas);
    std::printf("  listing to the preview file:     %9.1f ms  (%d pages)\n", lista, paginas);
    std::printf("  ratio listing / query:           %9.2f\n", lista / consulta);
    std::printf("  plan of the query:\n");
    QSqlQuery p = db().exec(QStringLiteral("explain query plan ") + c.sql, c.binds);
    while (db().next(p))
        std::printf("    %s\n", qPrintable(p.value(3).toString()));
}

// The order proposal's scan filling the window's list, against stepping its
// joined query bare: minimum stocks and orders set, one product in 50 marked.
void medeProposta()
{
    db().exec(QStringLiteral("update produto set stkminimo = rowid % 20, enc_minima = 5, "
                             "encomendar = case when rowid % 50 = 0 then -1 else 0 end"));
    const Consulta c = consultaEncomendas({});
    int linhas = 0;
    const double consulta = mediana([&] {
        QSqlQuery q = db().exec(c.sql, c.binds);
        linhas = 0;
        while (db().next(q))
            ++linhas;
    });
    WMapaEnc w;
    int listadas = 0;
    const double scan = mediana([&] {
        w.Processar->click();
        listadas = w.ListView1->topLevelItemCount();
    });
    std::printf("order proposal, %d products in 3 warehouses, median of %d runs\n", Produtos, Rondas);
    std::printf("  bare joined query stepped:       %9.1f ms  (%d rows)\n", consulta, linhas);
    std::printf("  scan filling the list:           %9.1f ms  (%d lines)\n", scan, listadas);
    std::printf("  ratio scan / query:              %9.2f\n", scan / consulta);
    std::printf("  plan of the query:\n");
    QSqlQuery p = db().exec(QStringLiteral("explain query plan ") + c.sql, c.binds);
    while (db().next(p))
        std::printf("    %s\n", qPrintable(p.value(3).toString()));
}

// 1,000,000 movement lines, 5 a document, 60,000 documents a year from
// 2024-01-01 (a sale, a return or an adjustment by turns), 500 customers.
constexpr int LinhasMovimento = 1000000;
void criaMovimentos()
{
    db().exec(QStringLiteral("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli) values "
                             "('VD', 'VENDA', 'FC', 'D+'), ('DV', 'DEVOLUCAO', 'FC', 'C-'), "
                             "('AJ', 'AJUSTE', 'ST', 'NA')"));
    Transaction tx;
    const QDate inicio(2024, 1, 1);
    const char* const tipos[] = {"VD", "VD", "VD", "DV", "AJ"};
    const char* const ivas[] = {"04", "05", "06"};
    for (int i = 0; i < LinhasMovimento; ++i) {
        const int doc = i / 5;
        const QString data = inicio.addDays(qint64(doc) * 365 / 60000).toString(QStringLiteral("yyyy-MM-dd"));
        db().exec(QStringLiteral("insert into movpro (data, tipo, numero, produto, nomep, cliente, quant, punit, "
                                 "pcusto, descv, ivac) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {data, QLatin1String(tipos[doc % 5]), QString::number(doc).rightJustified(10, QLatin1Char('0')),
                   QString::number((i * 7) % Produtos + 1).rightJustified(15, QLatin1Char('0')),
                   QStringLiteral("ARTIGO %1").arg(i % 977), QString::number(doc % 500 + 1).rightJustified(8, QLatin1Char('0')),
                   double(i % 4 + 1), 2.5 + i % 10, 1.25 + i % 5, i % 3 == 0 ? 0.5 : 0.0, QLatin1String(ivas[i % 3])});
    }
    tx.commit();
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
    criaStocks();
    SelecaoInventario inventario;
    inventario.proFim = QStringLiteral("999999999999999");
    OpcoesInventario opcoes;
    opcoes.dataBD = QStringLiteral("2026-12-31");
    medeListagem("inventory map", consultaInventario(inventario), [&] { imprimeInventario(inventario, opcoes); });
    SelecaoZero zero;
    zero.armazemO = QStringLiteral("002");
    zero.armazemD = QStringLiteral("001");
    medeListagem("missing from the shop", consultaZero(zero), [&] { imprimeZero(zero); });
    medeProposta();
    criaMovimentos();
    const QString Linhas = QStringLiteral("%1 movement lines").arg(LinhasMovimento);
    SelecaoVendas vendas;
    vendas.dataIni = QStringLiteral("2024-01-01");
    vendas.dataFim = QStringLiteral("2024-12-31");
    medeListagem("sales by movement, a year, every box ticked", consultaVendas(vendas),
               [&] { imprimeVendasDiversas(vendas, QStringLiteral("01-01-2024"), QStringLiteral("31-12-2024")); },
                 Linhas);
    vendas.todosClientes = false;
    vendas.cliente = QStringLiteral("00000007");
    medeListagem("sales by movement, a year, one customer", consultaVendas(vendas),
               [&] { imprimeVendasDiversas(vendas, QStringLiteral("01-01-2024"), QStringLiteral("31-12-2024")); },
                 Linhas);
    SelecaoVendasMes mes;
    mes.dataIni = QStringLiteral("2024-03-01");
    mes.dataFim = QStringLiteral("2024-03-31");
    medeListagem("sales journal, a month of products", consultaVendasMes(mes),
                 [&] { imprimeVendasMes(mes, QStringLiteral("01-03-2024"), QStringLiteral("31-03-2024")); }, Linhas);
    db().exec(QStringLiteral("insert into tabela_iva (CODIGO, DESCRICAO, taxa, Zona, tipo_compvend) values "
                             "('04', 'NORMAL', 22, 'M', 'V'), ('05', 'INTERMEDIA', 13, 'M', 'V'), "
                             "('06', 'REDUZIDA', 4, 'M', 'V')"));
    SelecaoMapaIva mapa;
    mapa.zona = QStringLiteral("M");
    mapa.dataIni = QStringLiteral("2024-01-01");
    mapa.dataFim = QStringLiteral("2024-03-31");
    medeListagem("VAT map, a quarter, one line a document", consultaMapaIva(mapa, taxasMapaIva(mapa)),
                 [&] { imprimeMapaIva(mapa, QStringLiteral("01-01-2024"), QStringLiteral("31-03-2024")); }, Linhas);
    Alert::limpaTeste();
    std::printf("notices: %d\n", avisos);
    Db::closeMain();
    return 0;
}
