// The product list of 20,000 products to the preview file, in code and in
// name order, beside the bare query that feeds it stepped to its end. The
// listing's read is its one read of the rows, kept: other stations' commits
// wait only that long, so its time is printed too, and the read in its steps
// beside the list split as the listings below. Then the sales listings over a
// 1,000,000-line movement table, each beside its query stepped bare: the
// listing by movement, the sales journal of a month and the VAT map of a
// quarter; the day's sold quantities of a date of 5,000 sale lines over
// 1,000 products added to it, with the shop refill of that date; the open
// items by age of the customers' accounts; the stock movements journal of a
// month, with and without filters; last the
// stock trial balance over 5,000 of the products, with 50,000 envelope lines
// and 50,000 frame lines: the period stock balance rebuilt, then the balance
// to the preview file, against its reads stepped bare. Between them, the order
// proposal's scan over the products and their stocks. Each floor is the
// query run through the engine's own calls (every row received, each value
// looked at, no Qt value made); the query stepped through Qt's driver, which
// the listings' ratios were given against before, is printed beside it. All
// of it on the SQLite files and, given a server (LUMORA_BENCH_SERVIDOR, see
// BaseServidor.h), again on a database there made the same way, the ratios
// side by side at the end.
// With the argument "stock", only the product list, the inventory map, the
// list of products missing from the shop and the order proposal run. With
// LUMORA_BENCH_SO set, only the listings whose name holds it (or one of its
// parts between '|') are measured
// (their data made all the same); with LUMORA_BENCH_VOLTAS=n as well, each is
// only run n times to the screen, its runs' times printed (Medida::perfil),
// for a profiler.
#include "BaseServidor.h"
#include "EmTurno.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "platform/Sql.h"
#include "report/Impressao.h"
#include "report/ListingFrame.h"
#include "report/WEcran.h"
#include "reports/partners/ImprimeAntiguidade.h"
#include "reports/stock/ImprimeBalanco.h"
#include "reports/stock/ImprimeInventario.h"
#include "reports/stock/ImprimeProdutos.h"
#include "reports/stock/ImprimeDiarioStock.h"
#include "reports/stock/ImprimeVendas.h"
#include "reports/stock/ImprimeVendasPeriodo.h"
#include "reports/stock/PropostaEncomendas.h"
#include "reports/stock/VendasDia.h"
#include "reports/stock/WMapaEnc.h"
#include "stock/TransaBal.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <tuple>
#include <vector>

using namespace RelStock;

namespace {
constexpr int Produtos = 20000;
constexpr int Rondas = 5;
// a listing and its floor measured in turn
constexpr int RondasAlternadas = 7;

const char* const Nomes[] = {"ROLO", "ÁLBUM", "MOLDURA", "PILHA", "CARTÃO", "FILME", "PAPEL", "Água"};

void criaProdutos()
{
    Transaction tx;
    GeraLoja::Lote lote(QStringLiteral("insert into produto (Codigo, NOME, FAMILIA, pvenda1, PTab, Contador)"),
                        QStringLiteral("(?, ?, ?, ?, ?, 0)"));
    for (int i = 1; i <= Produtos; ++i)
        lote.junta({QString::number(i).rightJustified(15, QLatin1Char('0')),
                   QStringLiteral("%1 %2").arg(QLatin1String(Nomes[(i * 7) % 8])).arg((i * 7919) % Produtos),
                   QString::number(i % 12 + 1).rightJustified(3, QLatin1Char('0')), 1.25 + i % 100, 2.5});
    lote.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

// With LUMORA_BENCH_MARCAS set, the start and end of a listing's timed runs
// go to stderr on the monotonic clock, under its name, for
// `perf record -k CLOCK_MONOTONIC` and `perf report --time START,END`.
void marca(const char* nome, const char* ponto)
{
    if (qEnvironmentVariableIsSet("LUMORA_BENCH_MARCAS"))
        std::fprintf(stderr, "%s %s %.6f\n", ponto, nome, Medida::relogio());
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
    GeraLoja::Lote lote(QStringLiteral("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab)"),
                        QStringLiteral("(?, ?, ?, ?, 0, 0, 0)"));
    for (int i = 1; i <= Produtos; ++i)
        for (const char* armazem : {"001", "002", "003"})
            lote.junta({QString::number(i).rightJustified(15, QLatin1Char('0')), QLatin1String(armazem),
                        double((i * 31) % 17), double((i * 7) % 11)});
    lote.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

// Whether the listing `nome` is measured in this run: LUMORA_BENCH_SO unset,
// or one of its parts between '|' in the name.
bool pedida(const char* nome)
{
    const QByteArray so = qgetenv("LUMORA_BENCH_SO");
    if (so.isEmpty())
        return true;
    for (const QByteArray& parte : so.split('|'))
        if (!parte.isEmpty() && QByteArray(nome).contains(parte))
            return true;
    return false;
}

struct Figuras {
    double piso = 0, consulta = 0, lista = 0;
    int linhas = 0, paginas = 0;
};

// One listing against stepping its query bare, with the query's plan;
// `volume` tells what it ran over.
Figuras medeListagem(const char* nome, const Consulta& c, const std::function<void()>& imprime,
                     const QString& volume = QStringLiteral("%1 products in 3 warehouses").arg(Produtos))
{
    Figuras f;
    if (!pedida(nome))
        return f;
    if (const int voltas = qEnvironmentVariableIntValue("LUMORA_BENCH_VOLTAS"); voltas > 0) {
        Medida::perfil(nome, voltas, imprime);
        return f;
    }
    const Medida::Pisos p = Medida::pisos(Rondas, {{c.sql, c.binds}});
    f.piso = p.piso;
    f.consulta = p.qt;
    f.linhas = p.linhas;
    marca(nome, "start");
    f.lista = mediana([&] {
        Alert::respostasDeTeste({1});
        imprime();
        f.paginas = estadoImpressao().TotalPaginas;
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    marca(nome, "end");
    std::printf("%s, %s, median of %d runs\n", nome, qPrintable(volume), Rondas);
    std::printf("  listing to the preview file:     %9.1f ms  (%d pages)\n", f.lista, f.paginas);
    Medida::imprimePiso(nome, f.piso, f.linhas, f.consulta);
    // the floor (the query beside the records written) and the listing in
    // turn, so that neither alone meets a passing load
    Medida::imprimeEmTurno(nome, RondasAlternadas, [&] { Medida::nua(c.sql, c.binds); }, imprime);
    Medida::imprimeEscrita([&] { Medida::nua(c.sql, c.binds); }, imprime);
    std::printf("  plan of the query:\n");
    Medida::imprimePlano(c.sql, c.binds);
    return f;
}

// 5,000 customers with 40 documents each in the customer ledger (200,000
// rows): three invoices due 30 days on, then a receipt, by turns, over 2024;
// the receipts cover about three quarters of the invoices.
constexpr int Clientes = 5000;
constexpr int DocumentosCliente = 40;
void criaContasClientes()
{
    Transaction tx;
    const QDate inicio(2024, 1, 1);
    GeraLoja::Lote clientes(QStringLiteral("insert into clientes (codigo, nome)"), QStringLiteral("(?, ?)"));
    GeraLoja::Lote movcli(QStringLiteral("insert into movcli (cliente, data, datavenc, tipo, numero, afecta, totaldoc)"),
                          QStringLiteral("(?, ?, ?, ?, ?, ?, ?)"));
    for (int c = 1; c <= Clientes; ++c) {
        const QString codigo = QString::number(c).rightJustified(8, QLatin1Char('0'));
        clientes.junta({codigo, QStringLiteral("CLIENTE %1").arg(c)});
        for (int d = 0; d < DocumentosCliente; ++d) {
            const QDate dia = inicio.addDays((d * 9 + c) % 366);
            const bool recibo = d % 4 == 3;
            movcli.junta({codigo, dia.toString(QStringLiteral("yyyy-MM-dd")),
                       dia.addDays(30).toString(QStringLiteral("yyyy-MM-dd")),
                       QLatin1String(recibo ? "RE" : "FT"),
                       QString::number(c * DocumentosCliente + d).rightJustified(10, QLatin1Char('0')),
                       QLatin1String(recibo ? "C+" : "D+"), recibo ? 100.0 : 20.0 + (c + d) % 50 + 0.25});
        }
    }
    clientes.acaba();
    movcli.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

// The open documents by age of every customer at the end of 2024 against
// stepping its two queries bare.
void medeAntiguidade()
{
    if (!pedida("open items by age"))
        return;
    RelParceiros::SelecaoAntiguidade s;
    s.dataRef = QStringLiteral("31-12-2024");
    const auto p = RelParceiros::Parceiro::Cliente;
    const RelParceiros::Consulta creditos = RelParceiros::consultaCreditos(p, s);
    const RelParceiros::Consulta documentos = RelParceiros::consultaDocumentos(p, s);
    const Medida::Pisos pisos =
        Medida::pisos(Rondas, {{creditos.sql, creditos.binds}, {documentos.sql, documentos.binds}});
    const int linhas = pisos.linhas;
    const double piso = pisos.piso, consulta = pisos.qt;
    int paginas = 0;
    marca("open items by age", "start");
    const double lista = mediana([&] {
        Alert::respostasDeTeste({1});
        RelParceiros::ListaAntSaldCli(s);
        paginas = estadoImpressao().TotalPaginas;
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    marca("open items by age", "end");
    std::printf("open items by age, %d customers, %d ledger rows, median of %d runs\n", Clientes,
                Clientes * DocumentosCliente, Rondas);
    std::printf("  listing to the preview file:     %9.1f ms  (%d pages; its two queries the floor)\n", lista,
                paginas);
    Medida::imprimePiso("open items by age", piso, linhas, consulta);
    Medida::imprimeEmTurno(
        "open items by age", RondasAlternadas,
        [&] {
            for (const RelParceiros::Consulta* c : {&creditos, &documentos})
                Medida::nua(c->sql, c->binds);
        },
        [&] { RelParceiros::ListaAntSaldCli(s); });
}

// The order proposal's scan filling the window's list, against stepping its
// joined query bare: minimum stocks and orders set, one product in 50 marked.
void medeProposta()
{
    db().exec(QStringLiteral("update produto set stkminimo = rowid % 20, enc_minima = 5, "
                             "encomendar = case when rowid % 50 = 0 then -1 else 0 end"));
    const Consulta c = consultaEncomendas({});
    const Medida::Pisos p = Medida::pisos(Rondas, {{c.sql, c.binds}});
    const int linhas = p.linhas;
    const double piso = p.piso, consulta = p.qt;
    WMapaEnc w;
    int listadas = 0;
    const double scan = mediana([&] {
        w.Processar->click();
        listadas = w.ListView1->model()->rowCount();
    });
    std::printf("order proposal, %d products in 3 warehouses, median of %d runs\n", Produtos, Rondas);
    std::printf("  scan filling the list:           %9.1f ms  (%d lines; the joined query the floor)\n", scan,
                listadas);
    Medida::imprimePiso("order proposal's scan", piso, linhas, consulta);
    // the floor and the scan in turn, so that neither alone meets a passing
    // load; the scan fills its list on one thread, its floor the query alone
    const Medida::Alternadas alt = Medida::medianasAlternadas(
        RondasAlternadas, [&] { Medida::nua(c.sql, c.binds); }, [&] { w.Processar->click(); });
    std::printf("  in turn, floor / scan:  wall time %9.1f / %.1f ms, ratio %.2f  (runs %s)\n", alt.a, alt.b,
                alt.b / alt.a, Medida::rondasAlternadas(alt).constData());
    std::printf("                          processor time %.1f / %.1f ms, ratio %.2f\n", alt.cpuA, alt.cpuB,
                alt.cpuB / alt.cpuA);
    BaseServidor::anota(QStringLiteral("order proposal's scan / floor, in turn"), alt.b / alt.a);
    BaseServidor::anota(QStringLiteral("order proposal's scan / floor, in turn, processor"), alt.cpuB / alt.cpuA);
    std::printf("  plan of the query:\n");
    Medida::imprimePlano(c.sql, c.binds);
}

// 1,000,000 movement lines, 5 a document, 60,000 documents a year from
// 2024-01-01 (a sale, a return or an adjustment by turns), 500 customers.
constexpr int LinhasMovimento = 1000000;
// Written 200 lines a statement, which both engines take as one.
void criaMovimentos()
{
    db().exec(QStringLiteral("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli) values "
                             "('VD', 'VENDA', 'FC', 'D+'), ('DV', 'DEVOLUCAO', 'FC', 'C-'), "
                             "('AJ', 'AJUSTE', 'ST', 'NA')"));
    constexpr int Lote = 200;
    QString sql = QStringLiteral("insert into movpro (data, tipo, numero, produto, nomep, cliente, quant, punit, "
                                 "pcusto, descv, ivac) values ");
    for (int i = 0; i < Lote; ++i)
        sql += QLatin1String(i ? ", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Transaction tx;
    const QDate inicio(2024, 1, 1);
    const char* const tipos[] = {"VD", "VD", "VD", "DV", "AJ"};
    const char* const ivas[] = {"04", "05", "06"};
    QVariantList valores;
    for (int i = 0; i < LinhasMovimento; ++i) {
        const int doc = i / 5;
        const QString data = inicio.addDays(qint64(doc) * 365 / 60000).toString(QStringLiteral("yyyy-MM-dd"));
        valores << data << QLatin1String(tipos[doc % 5]) << QString::number(doc).rightJustified(10, QLatin1Char('0'))
                << QString::number((i * 7) % Produtos + 1).rightJustified(15, QLatin1Char('0'))
                << QStringLiteral("ARTIGO %1").arg(i % 977)
                << QString::number(doc % 500 + 1).rightJustified(8, QLatin1Char('0')) << double(i % 4 + 1)
                << 2.5 + i % 10 << 1.25 + i % 5 << (i % 3 == 0 ? 0.5 : 0.0) << QLatin1String(ivas[i % 3]);
        if ((i + 1) % Lote == 0) {
            db().exec(sql, valores);
            valores.clear();
        }
    }
    tx.commit();
}

// A day of 5,000 sale lines over 1,000 products, after the last day of lines.
const QString DiaVendas = QStringLiteral("2027-12-01");
void criaDiaDeVendas()
{
    Transaction tx;
    GeraLoja::Lote lote(QStringLiteral("insert into movpro (data, tipo, numero, produto, nomep, cliente, quant, armazem, "
                                       "afecta)"),
                        QStringLiteral("(?, 'VD', ?, ?, ?, ?, ?, '001', 'S+')"));
    for (int i = 0; i < 5000; ++i)
        lote.junta({DiaVendas, QString::number(90000 + i / 5).rightJustified(10, QLatin1Char('0')),
                   QString::number((i * 13) % 1000 + 1).rightJustified(15, QLatin1Char('0')),
                   QStringLiteral("ARTIGO %1").arg(i % 1000), QString::number(i % 500 + 1).rightJustified(8, QLatin1Char('0')),
                   double(i % 3 + 1)});
    lote.acaba();
    tx.commit();
    GeraLoja::estatisticas();
}

void medeReposicao(const QString& volume)
{
    const QString texto = QStringLiteral("01-12-2027");
    ListagemVendasDia l{texto, QStringLiteral("002"), QStringLiteral("001"), QStringLiteral("ARMAZEM"),
                        QStringLiteral("LOJA")};
    medeListagem("day's sold quantities, 5,000 lines", consultaVendasDia(DiaVendas, l.armazemO, l.armazemD),
                 [&] { imprimeVendasDia(l); }, volume);
    if (!pedida("shop refill") || qEnvironmentVariableIntValue("LUMORA_BENCH_VOLTAS") > 0)
        return;
    // The refill holds the write turn from its first read to its commit.
    const double walk = mediana([&] { (void)vendasDia(DiaVendas, l.armazemO); });
    QElapsedTimer t;
    t.start();
    const Reposicao r = TransfereVendas(DiaVendas, l.armazemO, l.armazemD);
    const double reposicao = t.nsecsElapsed() / 1e6;
    const int linhas = db().scalar(QStringLiteral("select count(*) from movpro where data = ? and tipo in ('TP+', 'TP-')"),
                                   {DiaVendas}).toInt();
    std::printf("shop refill of that date (%s, number %s)\n", qPrintable(textoReposicao(r)), qPrintable(r.numero));
    std::printf("  the walk read whole:             %9.1f ms\n", walk);
    std::printf("  refill, write turn held:         %9.1f ms  (%d lines written)\n", reposicao, linhas);
    std::printf("  ratio refill / its walk:         %9.2f  (the walk its first read; no floor)\n", reposicao / walk);
}

// The balance's data: the movement lines given warehouses and effects, 5,000
// products left, a composite product on every tenth line, envelope lines
// and frame lines of 5,000 orders.
void preparaBalanco()
{
    Transaction tx;
    db().exec(QStringLiteral("update movpro set armazem = case record % 3 when 0 then '001' when 1 then '002' else '003' end, "
                             "afecta = case record % 4 when 0 then 'E+' when 1 then 'S+' when 2 then 'S-' else 'NA' end"));
    db().exec(QStringLiteral("delete from produto where codigo > '000000000005000'"));
    db().exec(QStringLiteral("update configura set EnvArma = '004', MoldArma = '005', AgravaPMold = 15, p_agrava = 20"));
    using GeraLoja::codigo;
    using GeraLoja::dia;
    using GeraLoja::enche;
    enche("composicao", 500, "produtobase, produtoref, quantref", codigo("i * 10", 15) + ", " + codigo("i * 10 + 1", 15) + ", 2");
    enche("envelopes", 50000, "numero, data, produto, quant, origem, facturado, kit",
          codigo("i / 4", 6) + ", " + dia("'2024-01-01'", "i % 365") + ", " + codigo("1 + i % 5000", 15)
              + ", 1 + i % 3, case i % 2 when 0 then 'E' else 'G' end, "
                "case when i % 3 = 0 then -1 else 0 end, 0");
    enche("molduras", 5000, "numero, data, situacao, prodfabric",
          "i, " + dia("'2024-01-01'", "i % 365") + ", case when i % 10 = 0 then 'F' else 'E' end, "
              + codigo("1 + i % 5000", 15));
    enche("moldlin", 50000, "numero, produto, tipocalc, quant, tipodiv",
          "1 + i % 5000, " + codigo("1 + i % 5000", 15)
              + ", case i % 3 when 0 then 'A' when 1 then 'C' else 'U' end, 0.5 + i % 4, 0");
    tx.commit();
}

void medeBalanco()
{
    preparaBalanco();
    SelecaoBalanco s;
    s.dataIni = QStringLiteral("2024-04-01");
    s.dataFim = QStringLiteral("2024-06-30");
    s.valores = true;
    if (const int voltas = qEnvironmentVariableIntValue("LUMORA_BENCH_VOLTAS"); voltas > 0) {
        Medida::perfil("stock trial balance", voltas,
                       [&] { imprimeBalanco(s, QStringLiteral("01-04-2024"), QStringLiteral("30-06-2024")); });
        return;
    }
    TemposTransaBal tempos;
    const double rebuild = mediana([&] { CalculaTransaBal(s.dataIni, s.dataFim, {}, &tempos); });
    // every read of a run stepped bare: the rebuild's seven tables (of the
    // movement lines those of a composite product, as the rebuild reads them), then the
    // product list, the movement lines grouped by product and effect and the
    // work table by product
    const Consulta c = consultaBalanco(s);
    const std::pair<QString, QVariantList> leituras[] = {
        {QStringLiteral("select produtobase, produtoref, quantref from composicao"), {}},
        {QStringLiteral("select produto, quant, afecta, armazem, data from movpro where produto in "
                        "(select produtobase from composicao where produtobase is not null)"),
         {}},
        {QStringLiteral("select envelope, envreco, produto, quant from envlinkit"), {}},
        {QStringLiteral("select produto, quant, record, numero, facturado, data, origem, kit from envelopes"), {}},
        {QStringLiteral("select tabdiv, produto, quant from tabdivlinmold"), {}},
        {QStringLiteral("select numero, data, situacao, prodfabric from molduras"), {}},
        {QStringLiteral("select numero, produto, tipocalc, quant, tipodiv from moldlin"), {}},
        {c.sql, c.binds},
        {QStringLiteral("select produto, afecta, sum(case when data >= ? and data <= ? then %1 else 0 end), "
                        "sum(%1) from movpro where data <= ? and data <> '' and quant is not null "
                        "group by produto, afecta")
             .arg(Sql::arredonda(QStringLiteral("quant"), 4)),
         {s.dataIni, s.dataFim, s.dataFim}},
        {QStringLiteral("select produto, sum(PQuantE), sum(PQuantS), sum(AQuantE), sum(AQuantS) from transabal "
                        "group by produto"),
         {}}};
    const Medida::Pisos p = Medida::pisos(Rondas, QList<QPair<QString, QVariantList>>(std::begin(leituras), std::end(leituras)));
    const double bare = p.piso, qt = p.qt;
    // what the balance reads of the shop's files once the work table is built
    const double leitura = mediana([&] {
        SomasBalanco somas(s);
        ListingRows r(c.sql, c.binds);
    });
    int paginas = 0;
    const double balanco = mediana([&] {
        Alert::respostasDeTeste({1});
        imprimeBalanco(s, QStringLiteral("01-04-2024"), QStringLiteral("30-06-2024"));
        paginas = estadoImpressao().TotalPaginas;
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    std::printf("stock trial balance, 5000 products, %d movement lines, 50000 envelope lines, 50000 frame lines, "
                "median of %d runs\n", LinhasMovimento, Rondas);
    std::printf("  period stock balance rebuilt:    %9.1f ms  (files read for %lld ms)\n", rebuild,
                static_cast<long long>(tempos.leitura));
    std::printf("  balance to the preview file:     %9.1f ms  (%d pages, the rebuild included)\n", balanco, paginas);
    std::printf("  floor, its reads through the engine's own calls: %.1f ms; stepped through Qt %.1f ms\n", bare, qt);
    std::printf("  files read by the balance:       %9.1f ms  (grouped sums and the products' copy)\n", leitura);
    // The floor's other form: the work table emptied and filled by the
    // rebuild's one statement in a transaction (on the server the rows never
    // travel; the reads above bring every source row to the station and
    // write nothing), then the balance's own three reads. Checked to store
    // what the program's rebuild stores.
    const InstrucaoTransaBal refeita = InstrucaoUnicaTransaBal(s.dataIni, s.dataFim);
    const QString transabal = Sql::nome(QStringLiteral("transabal"));
    const auto soRefeita = [&] {
        Medida::nua(QStringLiteral("begin"));
        Medida::nua(Sql::esvazia(transabal));
        Medida::nua(refeita.sql, refeita.binds);
        Medida::nua(QStringLiteral("commit"));
    };
    const auto leiturasBalanco = [&] {
        for (int i = 7; i < 10; ++i)
            Medida::nua(leituras[i].first, leituras[i].second);
    };
    const auto numaInstrucao = [&] {
        soRefeita();
        leiturasBalanco();
    };
    const auto guardadas = [&] {
        return PisoMotor::guardadas(db().handle(), QStringLiteral("select * from %1").arg(transabal));
    };
    CalculaTransaBal(s.dataIni, s.dataFim);
    const std::vector<QByteArray> doPrograma = guardadas();
    numaInstrucao();
    PisoMotor::confere(QStringLiteral("the work table by the rebuild's one statement"), doPrograma, guardadas());
    const auto leiturasNuas = [&] {
        for (const auto& [sql, binds] : leituras)
            Medida::nua(sql, binds);
    };
    const Medida::Alternadas formas = Medida::medianasAlternadas(RondasAlternadas, leiturasNuas, numaInstrucao);
    std::printf("  floor's forms, its reads / the rebuild's one statement and the balance's reads: %.1f / %.1f ms\n",
                formas.a, formas.b);
    const Medida::Alternadas partes = Medida::medianasAlternadas(RondasAlternadas, soRefeita, leiturasBalanco);
    std::printf("    of which the rebuild's one statement %.1f ms, the balance's three reads %.1f ms\n", partes.a,
                partes.b);
    // the balance, its rebuild included, in turn with the form that stores
    // the work table (checked above) and its records written: the reads bare
    // store nothing
    Medida::imprimeEmTurno(
        "stock trial balance", RondasAlternadas, numaInstrucao,
        [&] { imprimeBalanco(s, QStringLiteral("01-04-2024"), QStringLiteral("30-06-2024")); });
}

// On the server, the connection's session planned as the product list's
// read is (ListingRows::Plano::PelaOrdem), while it lives: the floor's query
// then takes the list's own plan, not one the list does not run.
class ComoALista {
public:
    ComoALista()
    {
        if (db().servidor())
            db().exec(QStringLiteral("set ") + LinhasGuardadas::ajustePelaOrdem());
    }
    ~ComoALista()
    {
        if (db().servidor())
            db().exec(QStringLiteral("reset ") + LinhasGuardadas::ajustePelaOrdem().section(QLatin1Char(' '), 0, 0));
    }
    ComoALista(const ComoALista&) = delete;
    ComoALista& operator=(const ComoALista&) = delete;
};

void mede(const char* ordem, bool porNome)
{
    const ComoALista plano;
    SelecaoProdutos s;
    s.porNome = porNome;
    const Consulta c = consultaProdutos(s);
    const Medida::Pisos p = Medida::pisos(Rondas, {{c.sql, c.binds}});
    const int linhas = p.linhas;
    const double piso = p.piso, consulta = p.qt;
    // the read that holds the other stations' commits: the one copy of the rows
    const double leitura = mediana([&] { ListingRows r(c.sql, c.binds, ListingRows::Plano::PelaOrdem); });
    int paginas = 0;
    marca(ordem, "start");
    const double lista = mediana([&] {
        Alert::respostasDeTeste({1});
        imprimeProdutos(s);
        paginas = estadoImpressao().TotalPaginas;
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    marca(ordem, "end");
    std::printf("%d products, %s order, median of %d runs\n", Produtos, ordem, Rondas);
    std::printf("  read held (the rows' copy):      %9.1f ms\n", leitura);
    std::printf("  list to the preview file:        %9.1f ms  (%d pages, %.0f pages/s)\n", lista, paginas,
                paginas / (lista / 1000.0));
    const QString nome = QStringLiteral("product list, %1 order").arg(QLatin1String(ordem));
    Medida::imprimePiso(qPrintable(nome), piso, linhas, consulta);
    // the two sides in turn, so that neither alone meets a passing load:
    // the floor its query beside the list's records written, as every listing's
    Medida::imprimeEmTurno(qPrintable(nome), RondasAlternadas, [&] { Medida::nua(c.sql, c.binds); },
                           [&] { imprimeProdutos(s); });
    // the same split as the other listings: the list without its file, the
    // preview window's first page and the file's writing apart; then the read
    // in its steps, which is most of what the list adds to the bare query
    const auto imprime = [&] { imprimeProdutos(s); };
    Medida::imprimeEscrita([&] { Medida::nua(c.sql, c.binds); }, imprime);
    Medida::imprimeCopia({{c.sql, c.binds}}, Rondas);
    std::printf("  plan of the query:\n");
    Medida::imprimePlano(c.sql, c.binds);
}
}

namespace {
// Every section on the main database open, the stock's alone when `soStock`.
void corre(bool soStock)
{
    sessao().TipoPapel = 3;
    criaProdutos();
    if (pedida("product list"))
        mede("code", false);
    if (pedida("product list"))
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
    if (pedida("order proposal"))
        medeProposta();
    if (soStock)
        return;
    criaMovimentos();
    GeraLoja::estatisticas();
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
    SelecaoDiarioStock diario;
    diario.dataIni = QStringLiteral("2024-03-01");
    diario.dataFim = QStringLiteral("2024-03-31");
    medeListagem("stock journal, a month, no filter", consultaDiarioStock(diario),
                 [&] { imprimeDiarioStock(diario); }, Linhas);
    diario.todosTipos = false;
    diario.tipos = {QStringLiteral("VD"), QStringLiteral("DV"), QStringLiteral("AJ"), QStringLiteral("CO"),
                    QStringLiteral("FT"), QStringLiteral("NC")};
    medeListagem("stock journal, a month, six types", consultaDiarioStock(diario),
                 [&] { imprimeDiarioStock(diario); }, Linhas);
    diario.todosTipos = true;
    diario.parceiro = SelecaoDiarioStock::Parceiro::Cliente;
    diario.cliente = QStringLiteral("00000007");
    medeListagem("stock journal, a month, one customer", consultaDiarioStock(diario),
                 [&] { imprimeDiarioStock(diario); }, Linhas);
    sessao().TipoPapel = 3;
    criaDiaDeVendas();
    medeReposicao(QStringLiteral("%1 movement lines").arg(LinhasMovimento + 5000));
    criaContasClientes();
    medeAntiguidade();
    if (pedida("stock trial balance"))
        medeBalanco();
}
}

namespace {
// `bench_listagens perfil LISTING N`: only that listing of the stock's
// (codigo, nome, inventario, zero, proposta), N times, each run's wall and
// processor time (Medida::perfil), for a profiler; the product list then N
// times in turn with its floor (its query stepped bare and its records
// written), and the preview window opened N times on its file, each opening
// drawing its first page.
void perfil(const QByteArray& qual, int voltas)
{
    sessao().TipoPapel = 3;
    criaProdutos();
    if (qual == "codigo" || qual == "nome") {
        const ComoALista plano;
        SelecaoProdutos s;
        s.porNome = qual == "nome";
        Medida::perfil(qual.constData(), voltas, [&] { imprimeProdutos(s); });
        const Consulta c = consultaProdutos(s);
        Medida::imprimeEmTurno(qual.constData(), voltas, [&] { Medida::nua(c.sql, c.binds); },
                               [&] { imprimeProdutos(s); });
        // the preview window opened again and again on the last list's file,
        // each opening drawing its first page (wall and processor time)
        Alert::respostasDeTeste({1});
        imprimeProdutos(s);
        std::vector<double> parede, cpu;
        for (int i = 0; i < voltas; ++i) {
            const double inicio = Medida::relogio(), p = Medida::processador();
            MostraEcran();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            parede.push_back((Medida::relogio() - inicio) * 1e3);
            cpu.push_back(Medida::processador() - p);
        }
        std::sort(parede.begin(), parede.end());
        std::sort(cpu.begin(), cpu.end());
        std::printf("  preview window, first page:  %9.2f ms, processor %.2f ms (medians of %d)\n",
                    parede[parede.size() / 2], cpu[cpu.size() / 2], voltas);
        if (WEcran* e = WEcran::aberta())
            e->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return;
    }
    criaStocks();
    if (qual == "inventario") {
        SelecaoInventario inventario;
        inventario.proFim = QStringLiteral("999999999999999");
        OpcoesInventario opcoes;
        opcoes.dataBD = QStringLiteral("2026-12-31");
        Medida::perfil("inventory map", voltas, [&] { imprimeInventario(inventario, opcoes); });
    } else if (qual == "zero") {
        SelecaoZero zero;
        zero.armazemO = QStringLiteral("002");
        zero.armazemD = QStringLiteral("001");
        Medida::perfil("missing from the shop", voltas, [&] { imprimeZero(zero); });
    } else if (qual == "proposta") {
        db().exec(QStringLiteral("update produto set stkminimo = rowid % 20, enc_minima = 5, "
                                 "encomendar = case when rowid % 50 = 0 then -1 else 0 end"));
        WMapaEnc w;
        for (int i = 0; i < voltas; ++i) {
            const double inicio = Medida::relogio(), cpu = Medida::processador();
            w.Processar->click();
            std::printf("  order proposal's scan %d: %.1f ms, processor %.1f ms\n", i + 1,
                        (Medida::relogio() - inicio) * 1e3, Medida::processador() - cpu);
        }
    }
}
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The preview file in a folder of this run's own: runs side by side on
    // one machine would otherwise write, time and remove one file, the
    // user's drive C's.
    QTemporaryDir unidade;
    if (qEnvironmentVariableIsEmpty("LUMORA_DRIVE_C"))
        qputenv("LUMORA_DRIVE_C", unidade.path().toLocal8Bit());
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumora"));
    int avisos = 0;
    setMsgSink([&avisos](const QString&, const QString&, Icone) { ++avisos; });
    const bool soStock = argc > 1 && QByteArray(argv[1]) == "stock";
    if (argc > 2 && QByteArray(argv[1]) == "perfil")
        BaseServidor::emCadaMotor([&] { perfil(argv[2], argc > 3 ? std::atoi(argv[3]) : 20); });
    else
        BaseServidor::emCadaMotor([&] { corre(soStock); });
    Alert::limpaTeste();
    std::printf("notices: %d\n", avisos);
    return 0;
}
