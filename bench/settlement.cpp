// The supplier settlement over a shop's volumes. The sales path: 1,000,000
// movpro rows, 200,000 of them sale lines of January (70 % plain products,
// 10 % composites, 10 % envelopes, 10 % frame orders), beside the bare walk
// of the same sale lines; and the replacement of the work tables alone (a
// transaction of the connection's own tables, which locks no shared file).
// The cost-history path: 1,000,000 histpmc rows, a period of 200,000, beside
// the bare query of the period. The listing of 3,000 suppliers to the preview
// file beside its bare query. Each printed as a ratio. The sale lines' read
// is also stepped as the settlement's copy reads them (the period's rows in
// the order of their row numbers) and, for a period of one day, beside a
// scan of the whole journal: the plan that reads the period's rows must not
// grow with the years of history kept. The run also reads the rows its
// envelope and frame lines settle, and writes its work tables: the lines read
// bare with those rows, in the copy's order, and the replacement make the
// floor that does the run's reads and writes. The cost-history path is
// also set beside a floor of plain SQL doing its reads and writes: the
// period's select, the products read, and the work tables written from the
// period by set-based inserts; beside the same query unsorted (in the date
// index's order) and the run's rows written by the engine alone, from a
// copy of what the run left. Run with the argument "historico", only the
// cost-history path is measured (its data alone made), and the monotonic
// clock is printed around its runs, for a profile's time marks. Every bare
// query and plain-SQL floor runs through the engine's own calls; the main
// queries stepped through Qt's driver are printed beside them. On the SQLite
// files and, given a server (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a
// database there.
#include "GeraLoja.h"
#include "EmTurno.h"
#include "Medida.h"
#include "platform/Motor.h"
#include "common/Alert.h"
#include "common/Mensagens.h"
#include "platform/Db.h"
#include "platform/Sessao.h"
#include "report/Impressao.h"
#include "report/WEcran.h"
#include "reports/partners/ImprimeLiquidacao.h"
#include "reports/partners/LiquidacaoFornecedores.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <cstring>
#include <ctime>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace RelParceiros;

namespace {
// the journal's and the history's volumes, at the scale the run was given
int Movimentos = 1000000;
int Vendas = 200000;
int Historico = 1000000;
constexpr int Fornecedores = 3000;
constexpr int Produtos = 20000;
constexpr int Rondas = 3;
// the replacement's rounds when it is measured alone
constexpr int RondasSubstituicao = 21;

QString fornecedor(int i) { return QString::number(i % Fornecedores + 1).rightJustified(8, QLatin1Char('0')); }
QString produto(int i) { return QString::number(i % Produtos + 1).rightJustified(15, QLatin1Char('0')); }

void criaHistorico()
{
    GeraLoja::Lote lote(QStringLiteral("insert into histpmc (data, fornecedor, produto, quant, pmc)"),
                        QStringLiteral("(?, ?, ?, 1, 1.5)"));
    for (int i = 0; i < Historico; ++i)
        lote.junta({QDate(2005, 1, 1).addDays(qint64(i) * 1825 / Historico).toString(QStringLiteral("yyyy-MM-dd")),
                   fornecedor(i), produto(i)});
    lote.acaba();
}

void criaDados(bool soHistorico)
{
    Transaction tx;
    db().exec(QStringLiteral("insert into tabela_iva (CODIGO, taxa) values ('06', 6), ('13', 13), ('23', 23)"));
    const char* const ivas[] = {"06", "13", "23"};
    GeraLoja::Lote fornecedores(QStringLiteral("insert into fornecedor (codigo, nome)"), QStringLiteral("(?, ?)"));
    for (int i = 0; i < Fornecedores; ++i)
        fornecedores.junta({fornecedor(i), QStringLiteral("FORNECEDOR %1").arg(i)});
    fornecedores.acaba();
    GeraLoja::Lote produtos(QStringLiteral("insert into produto (Codigo, NOME, FORNEC_EXT, IVA_VEND_TAB, prec_medio, pvenda1)"),
                            QStringLiteral("(?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < Produtos; ++i)
        produtos.junta({produto(i), QStringLiteral("PRODUTO %1").arg(i), fornecedor(i), QLatin1String(ivas[i % 3]),
                        1.0 + i % 50, 2.0 + i % 70});
    produtos.acaba();
    if (soHistorico) {
        criaHistorico();
        tx.commit();
        GeraLoja::estatisticas();
        return;
    }
    // 100 composites (the last codes) of two components each
    for (int i = 0; i < 100; ++i)
        db().exec(QStringLiteral("insert into composicao (produtobase, produtoref, quantref) values (?, ?, 2), (?, ?, 0.5)"),
                  {produto(Produtos - 1 - i), produto(i), produto(Produtos - 1 - i), produto(i + 1)});
    // 20,000 envelopes: a kit row of two components and a plain row
    for (int n = 1; n <= Vendas / 10; ++n) {
        const QString num = QString::number(n);
        const qint64 kit = db().execInsert(QStringLiteral("insert into envelopes (numero, produto, quant, kit, pmc, punit) "
                                                          "values (?, 'KIT', 1, -1, 5, 9)"),
                                           {num});
        db().exec(QStringLiteral("insert into envelopes (numero, produto, quant, kit, pmc, punit) values (?, ?, 2, 0, 1, 2.5)"),
                  {num, produto(n)});
        db().exec(QStringLiteral("insert into envlinkit (envelope, envreco, produto, Quant, Preco, PMC) values "
                                 "(?, ?, ?, 4, 0.5, 0.3), (?, ?, ?, 1, 1, 0.7)"),
                  {num, kit, produto(n + 7), num, kit, produto(n + 11)});
    }
    // 50 configurations of three components; 20,000 frame orders of a configuration and an ordinary line
    for (int c = 0; c < 50; ++c)
        for (int k = 0; k < 3; ++k)
            db().exec(QStringLiteral("insert into tabdivlinmold (tabdiv, produto, quant, pcusto, pvenda) values (?, ?, 1.5, 2, 4)"),
                      {QString::number(c).rightJustified(3, QLatin1Char('0')), produto(c * 3 + k)});
    for (int n = 1; n <= Vendas / 10; ++n)
        db().exec(QStringLiteral("insert into moldlin (numero, produto, quant, pcusto, pvenda, tipodiv) values "
                                 "(?, ?, 1, 0, 0, -1), (?, ?, 2, 3, 5, 0)"),
                  {n, QString::number(n % 50).rightJustified(3, QLatin1Char('0')), n, produto(n + 3)});
    // the sale lines of January 2009 among the stock lines of three years
    const QDate inicio(2007, 1, 1);
    GeraLoja::Lote linhas(QStringLiteral("insert into movpro (data, cliente, tipoproduto, produto, quant, fornecedor, "
                                         "pcusto, punit, destnumero)"),
                          QStringLiteral("(?, ?, ?, ?, 1, ?, 1.2, 2, ?)"));
    for (int i = 0; i < Movimentos; ++i) {
        const bool venda = i % 5 == 0;
        const int k = i / 5;
        QString tipo = QStringLiteral("P");
        QString pro = produto(k);
        qint64 dest = 0;
        if (venda) {
            const int r = k % 10;
            if (r == 7) {
                pro = produto(Produtos - 1 - k % 100);
            } else if (r == 8) {
                tipo = QStringLiteral("E");
                dest = k % (Vendas / 10) + 1;
            } else if (r == 9) {
                tipo = QStringLiteral("M");
                dest = k % (Vendas / 10) + 1;
            }
        }
        const QString data = venda ? QDate(2009, 1, 1 + k % 31).toString(QStringLiteral("yyyy-MM-dd"))
                                   : inicio.addDays(i % 1095).toString(QStringLiteral("yyyy-MM-dd"));
        linhas.junta({data, venda ? QStringLiteral("00000002") : QString(), tipo, pro, fornecedor(k), dest});
    }
    linhas.acaba();
    criaHistorico();
    tx.commit();
    GeraLoja::estatisticas();
}

// The work tables' rows in order, each value rounded to what it stores (money
// to the four places it keeps, the quantity to six): what a floor must leave,
// as the run leaves it.
QStringList guardado()
{
    QStringList linhas;
    for (const QString& sql :
         {QStringLiteral("select fornecedor, nomef, round(cast(vcusto as numeric), 4), round(cast(vvenda as numeric), 4) "
                         "from transaf order by fornecedor"),
          QStringLiteral("select fornecedor, produto, round(cast(quant as numeric), 6), round(cast(vcusto as numeric), 4), "
                         "round(cast(vvenda as numeric), 4) from transap order by fornecedor, produto")}) {
        QSqlQuery q = db().exec(sql);
        const int n = q.record().count();
        while (db().next(q)) {
            QString l;
            for (int c = 0; c < n; ++c)
                l += (c < 2 ? q.value(c).toString() : QString::number(q.value(c).toDouble(), 'f', 6)) + QLatin1Char('|');
            linhas << l;
        }
        linhas << QStringLiteral("--");
    }
    return linhas;
}

// The benchmark fails unless the floor `piso` left the rows the run left.
void confere(const char* piso, const QStringList& doPiso, const QStringList& doPrograma)
{
    if (doPiso == doPrograma) {
        std::printf("    checked: %s stores the run's %lld rows\n", piso, (long long)doPiso.size() - 2);
        return;
    }
    int i = 0;
    while (i < doPiso.size() && i < doPrograma.size() && doPiso.at(i) == doPrograma.at(i))
        ++i;
    std::fprintf(stderr, "%s: the floor left %lld rows, the run %lld; the first that differs: %s against %s\n", piso,
                 (long long)doPiso.size() - 2, (long long)doPrograma.size() - 2, qPrintable(doPiso.value(i)),
                 qPrintable(doPrograma.value(i)));
    PisoMotor::falha(piso, "other rows stored than the run's");
}

// The cost-history path against its floor, measured now; its lines printed
// by the function given back. The run's work tables are left.
SelecaoLiquidacao periodoHistorico()
{
    SelecaoLiquidacao periodo;
    periodo.dataIni = QStringLiteral("01-03-2007");
    periodo.dataFim = QStringLiteral("31-03-2008");
    return periodo;
}

SelecaoLiquidacao janeiroVendas()
{
    SelecaoLiquidacao vendas;
    vendas.dataIni = QStringLiteral("01-01-2009");
    vendas.dataFim = QStringLiteral("31-01-2009");
    return vendas;
}

// Each job's own peak of memory, on its first run after the data's making
// (not counted): it must not grow with the shop's volumes. On the files,
// the engine's share of it too (its caches and sorts, which stop at their
// limits).
void memoria(bool soHistorico)
{
    const auto imprime = [](const char* trabalho, const Medida::Pico& p) {
        std::printf("  peak memory of the settlement from the %s: %.1f MB, %.1f MB above its start", trabalho, p.mb,
                    p.acima);
        if (!db().motor().servidor())
            std::printf(" (the files' engine up to %.1f MB of it)", p.motor);
        std::printf("\n");
        BaseServidor::anota(QStringLiteral("settlement from the %1: MB above its start").arg(QLatin1String(trabalho)),
                            p.acima);
    };
    if (!soHistorico)
        imprime("sales", Medida::picoDe([] { liquidaVendas(janeiroVendas()); }));
    imprime("cost history", Medida::picoDe([] { liquidaHistorico(periodoHistorico()); }));
    std::fflush(stdout);
}

std::function<void()> historico()
{
    const SelecaoLiquidacao periodo = periodoHistorico();
    const QVariantList datas{QStringLiteral("2008-03-31"), QStringLiteral("2007-03-01")};
    int eventos = 0;
    const double bareHist = Medida::mediana(Rondas, [&] {
        eventos = Medida::nua(QStringLiteral("select fornecedor, produto, quant, pmc from histpmc where data <= ? and data >= ? "
                                       "order by fornecedor"),
                        datas);
    });
    const double qtHist = Medida::mediana(Rondas, [&] {
        Medida::passa(QStringLiteral("select fornecedor, produto, quant, pmc from histpmc where data <= ? and data >= ? "
                                     "order by fornecedor"),
                      datas);
    });
    // The same rows in the order the date index gives them: no sort.
    const double bareIndice = Medida::mediana(Rondas, [&] {
        Medida::nua(QStringLiteral("select fornecedor, produto, quant, pmc from histpmc where data <= ? and data >= ?"),
                      datas);
    });
    // The floor of plain SQL: the period's select and the products read, as
    // the run reads them, and the work tables replaced from the period with
    // set-based inserts (each supplier and product summed by the engine, then
    // costed with its product's VAT). Each part timed on its own too.
    double partes[3] = {};
    const auto chao = [&] {
        QElapsedTimer t;
        t.start();
        Medida::nua(QStringLiteral("select fornecedor, produto, quant, pmc from histpmc where data <= ? and data >= ? "
                                     "order by fornecedor"),
                      datas);
        partes[0] = t.nsecsElapsed() / 1e6;
        Medida::nua(QStringLiteral("select Codigo, fornec_ext, iva_vend_tab, prec_medio, pvenda1 from produto "
                                     "where Codigo is not null"));
        partes[1] = t.nsecsElapsed() / 1e6 - partes[0];
        const QSqlDatabase h = db().handle();
        PisoMotor::corre(h, QStringLiteral("begin"));
        PisoMotor::corre(h, QStringLiteral("delete from transaf"));
        PisoMotor::corre(h, QStringLiteral("delete from transap"));
        PisoMotor::corre(h, QStringLiteral("insert into transap (fornecedor, produto, quant, vcusto, vvenda) "
                                 "select g.fornecedor, g.produto, g.quant, g.custo * (1 + coalesce(i.taxa, 0) / 100), 0 "
                                 "from (select fornecedor, produto, sum(quant) as quant, sum(quant * pmc) as custo "
                                 "from histpmc where data <= ? and data >= ? group by fornecedor, produto) g "
                                 "left join produto p on p.Codigo = g.produto left join tabela_iva i on i.CODIGO = p.iva_vend_tab"),
                  datas);
        PisoMotor::corre(h, QStringLiteral("insert into transaf (fornecedor, nomef, vcusto, vvenda) "
                                 "select t.fornecedor, f.nome, sum(t.vcusto), 0 from transap t "
                                 "left join fornecedor f on f.codigo = t.fornecedor group by t.fornecedor, f.nome"));
        PisoMotor::corre(h, QStringLiteral("commit"));
        partes[2] = t.nsecsElapsed() / 1e6 - partes[0] - partes[1];
    };
    // the run and its floor in turn
    const double t0 = Medida::relogio();
    const Medida::Alternadas emTurno = Medida::medianasAlternadas(Rondas, chao, [&] { liquidaHistorico(periodo); });
    const double t1 = Medida::relogio();
    const double chaoHist = emTurno.a, hist = emTurno.b;
    const double select = partes[0], leProdutos = partes[1], insercoes = partes[2];
    const QStringList doPiso = guardado();
    liquidaHistorico(periodo);
    const QStringList doPrograma = guardado();
    confere("the cost history's plain SQL", doPiso, doPrograma);
    // The run's rows written by the engine alone: the work tables replaced
    // from a copy of what the run left, set-based. What any writer of these
    // rows pays, beside the period's query.
    db().exec(QStringLiteral("create temp table copia_transaf as select * from transaf"));
    db().exec(QStringLiteral("create temp table copia_transap as select * from transap"));
    const double escritaMotor = Medida::mediana(Rondas, [&] {
        PisoMotor::medeTransaccao(db().handle(), {QStringLiteral("delete from transaf"), QStringLiteral("delete from transap"),
                                                  QStringLiteral("insert into transaf select * from copia_transaf"),
                                                  QStringLiteral("insert into transap select * from copia_transap")});
    });
    confere("the cost history's rows written alone", guardado(), doPrograma);
    db().exec(QStringLiteral("drop table copia_transaf"));
    db().exec(QStringLiteral("drop table copia_transap"));
    liquidaHistorico(periodo);
    const int linhasF = db().scalar(QStringLiteral("select count(*) from transaf")).toInt();
    const int linhasP = db().scalar(QStringLiteral("select count(*) from transap")).toInt();
    return [=] {
        std::printf("  cost-history path: %d events of %d\n", eventos, Historico);
        std::printf("    floor, the period's query:       %9.1f ms  (the engine's own calls; stepped through Qt %.1f ms)\n",
                    bareHist, qtHist);
        std::printf("    settlement from the history:     %9.1f ms  (%d suppliers, %d supplier-product rows)\n", hist,
                    linhasF, linhasP);
        std::printf("    ratio run / query:               %9.2f  (/ the query stepped through Qt %.2f)\n", hist / bareHist,
                    hist / qtHist);
        BaseServidor::anota(QStringLiteral("settlement from the cost history / plain SQL, in turn"), hist / chaoHist);
        std::printf("    the query unsorted (date index): %9.1f ms  (ratio run / it %.2f)\n", bareIndice, hist / bareIndice);
        std::printf("    floor of plain SQL:              %9.1f ms  (select, products read, set-based inserts; in turn "
                    "with the run)\n",
                    chaoHist);
        std::printf("      its last run: select %.1f ms, products %.1f ms, inserts %.1f ms\n", select, leProdutos, insercoes);
        std::printf("    ratio run / floor:               %9.2f  (processor time %.2f)\n", hist / chaoHist,
                    emTurno.cpuB / emTurno.cpuA);
        std::printf("    the run's rows written alone:    %9.1f ms  (by the engine from a copy; ratio run / (query + it) %.2f)\n",
                    escritaMotor, hist / (bareHist + escritaMotor));
        std::printf("    monotonic clock: the runs and their floor in turn %.3f-%.3f\n", t0, t1);
    };
}

// The replacement of the work tables alone, of as many rows as the last run
// left, timed in turn with its floor over `rondas` rounds; the floor given
// back as well, for the runs timed with it.
struct Substituicao {
    Medida::Alternadas vezes;
    std::function<void()> piso;
    double inicio = 0, fim = 0;  // the rounds, on the monotonic clock
};
Substituicao substituicao(const SelecaoLiquidacao& selecao, int rondas)
{
    auto acum = std::make_shared<AcumuladorLiquidacao>(selecao);
    {
        QSqlQuery q = db().exec(QStringLiteral("select fornecedor, produto, quant, vcusto, vvenda from transap"));
        while (db().next(q))
            acum->contribui(q.value(0).toString(), q.value(1).toString(), q.value(3).toDouble(), q.value(4).toDouble(),
                            q.value(2).toDouble());
    }
    // The least work of the replacement: the same rows written through the
    // engine's own calls, 500 a statement, in a transaction of the
    // connection's tables; checked to leave what the program left.
    const QStringList deixado = guardado();
    auto trocaF = std::make_shared<std::vector<QVariantList>>();
    auto trocaP = std::make_shared<std::vector<QVariantList>>();
    for (const auto& [sql, destino] : {std::pair{QStringLiteral("select fornecedor, nomef, vcusto, vvenda from transaf "
                                                                "order by fornecedor"), trocaF.get()},
                                       std::pair{QStringLiteral("select fornecedor, produto, quant, vcusto, vvenda "
                                                                "from transap order by fornecedor, produto"), trocaP.get()}}) {
        QSqlQuery q = db().exec(sql);
        while (db().next(q)) {
            QVariantList v;
            for (int c = 0; c < q.record().count(); ++c)
                v << q.value(c);
            destino->push_back(v);
        }
    }
    const std::function<void()> substituiPiso = [trocaF, trocaP] {
        const QSqlDatabase h = db().handle();
        PisoMotor::corre(h, QStringLiteral("begin"));
        PisoMotor::corre(h, QStringLiteral("delete from transaf"));
        PisoMotor::corre(h, QStringLiteral("delete from transap"));
        PisoMotor::insereEmBlocos(h, QStringLiteral("transaf"), {"fornecedor", "nomef", "vcusto", "vvenda"}, *trocaF);
        PisoMotor::insereEmBlocos(h, QStringLiteral("transap"), {"fornecedor", "produto", "quant", "vcusto", "vvenda"},
                                  *trocaP);
        PisoMotor::corre(h, QStringLiteral("commit"));
    };
    substituiPiso();
    confere("the replacement's 500-row inserts", guardado(), deixado);
    acum->substitui();
    confere("the replacement", guardado(), deixado);
    Substituicao r;
    r.piso = substituiPiso;
    r.inicio = Medida::relogio();
    r.vezes = Medida::medianasAlternadas(rondas, substituiPiso, [acum] { acum->substitui(); });
    r.fim = Medida::relogio();
    return r;
}

// The replacement alone after a settlement from the sales: more rounds, the
// figures of each printed.
void soSubstituicao()
{
    criaDados(false);
    const SelecaoLiquidacao vendas = janeiroVendas();
    liquidaVendas(vendas);
    const int linhas = db().scalar(QStringLiteral("select count(*) from transap")).toInt()
                       + db().scalar(QStringLiteral("select count(*) from transaf")).toInt();
    const Substituicao s = substituicao(vendas, RondasSubstituicao);
    const Medida::Alternadas& r = s.vezes;
    std::printf("replacement of the work tables (%d rows), %d rounds in turn with its floor (the same rows 500 a "
                "statement)\n  the replacement %.1f ms, its floor %.1f ms: ratio %.2f (processor time %.2f)\n"
                "  rounds, floor/replacement: %s\n  monotonic clock: the rounds %.3f-%.3f\n",
                linhas, RondasSubstituicao, r.b, r.a, r.b / r.a, r.cpuB / r.cpuA, Medida::rondasAlternadas(r).constData(),
                s.inicio, s.fim);
    BaseServidor::anota(QStringLiteral("settlement's replacement / 500-row inserts, in turn"), r.b / r.a);
}

void corre(bool soHistorico, bool soMemoria, const int& avisos)
{
    criaDados(soHistorico);
    std::printf("supplier settlement at %d movpro rows and %d histpmc rows\n", Movimentos, Historico);
    memoria(soHistorico);
    if (soMemoria)
        return;
    if (soHistorico) {
        std::printf("supplier settlement, median of %d runs (%d notices)\n", Rondas, avisos);
        historico()();
        std::printf("  process peak memory (the data's making included): %.1f MB\n", Medida::picoMemoria());
        return;
    }

    const SelecaoLiquidacao vendas = janeiroVendas();
    int linhas = 0;
    const double walk = Medida::mediana(Rondas, [&] {
        linhas = Medida::nua(QStringLiteral("select produto, tipoproduto, fornecedor, destnumero, pcusto, punit, quant from movpro "
                                      "where cliente is not null and trim(cliente) <> '' and data >= ? and data <= ? "
                                      "order by produto"),
                       {QStringLiteral("2009-01-01"), QStringLiteral("2009-01-31")});
    });
    // the same rows as the copy reads them: found by the date index, each
    // page of the journal then read once, in file order
    const QString porLinha = QStringLiteral(
        "select produto, tipoproduto, fornecedor, destnumero, pcusto, punit, quant from movpro "
        "where rowid in (select rowid from movpro where data >= ? and data <= ?) "
        "and cliente is not null and trim(cliente) <> '' order by produto");
    // (the server has no "not indexed": its dates as expressions keep it off the index)
    const bool servidor = db().motor().servidor();
    const QString varrida = servidor
        ? QStringLiteral("select produto, tipoproduto, fornecedor, destnumero, pcusto, punit, quant from movpro "
                         "where cliente is not null and trim(cliente) <> '' and data || '' >= ? and data || '' <= ? "
                         "order by produto")
        : QStringLiteral("select produto, tipoproduto, fornecedor, destnumero, pcusto, punit, quant from movpro not indexed "
                         "where cliente is not null and trim(cliente) <> '' and data >= ? and data <= ? order by produto");
    const QVariantList janeiro{QStringLiteral("2009-01-01"), QStringLiteral("2009-01-31")};
    const QVariantList umDia{QStringLiteral("2009-01-15"), QStringLiteral("2009-01-15")};
    const double walkQt = Medida::mediana(Rondas, [&] {
        Medida::passa(QStringLiteral("select produto, tipoproduto, fornecedor, destnumero, pcusto, punit, quant from movpro "
                                     "where cliente is not null and trim(cliente) <> '' and data >= ? and data <= ? "
                                     "order by produto"),
                      janeiro);
    });
    const double walkPorLinha = Medida::mediana(Rondas, [&] { Medida::nua(porLinha, janeiro); });
    const double walkVarrida = Medida::mediana(Rondas, [&] { Medida::nua(varrida, janeiro); });
    // The same lines, each with the rows it settles (its envelope's rows and
    // their kit components, its frame order's lines and their
    // configuration's components), read as above in the copy's order: the
    // bare query that feeds the run, which the walk leaves half out. The
    // product is an expression in the order ("+"), which keeps its letter-
    // case-blind comparison but not the index of products: through that the
    // planner would read every line of the journal in order of product.
    const QString juntas = QStringLiteral(
        "select m.produto, m.tipoproduto, m.fornecedor, m.destnumero, m.pcusto, m.punit, m.quant, "
        "e.record, e.kit, e.produto, e.quant, e.pmc, e.punit, k.produto, k.quant, k.pmc, k.preco, "
        "l.tipodiv, l.produto, l.quant, l.pcusto, l.pvenda, t.produto, t.quant, t.pcusto, t.pvenda from movpro m "
        "left join envelopes e on m.tipoproduto = 'E' and e.numero = cast(m.destnumero as text) "
        "left join envlinkit k on e.kit <> 0 and k.envelope = e.numero and k.envreco = e.record "
        "left join moldlin l on m.tipoproduto = 'M' and l.numero = m.destnumero "
        "left join tabdivlinmold t on l.tipodiv <> 0 and t.tabdiv = trim(l.produto) "
        "where m.rowid in (select rowid from movpro where data >= ? and data <= ?) "
        "and m.cliente is not null and trim(m.cliente) <> '' order by %1, m.rowid")
        .arg(servidor ? QStringLiteral("m.produto || ''") : QStringLiteral("+m.produto"));
    int linhasJuntas = 0;
    const double walkJuntas = Medida::mediana(Rondas, [&] { linhasJuntas = Medida::nua(juntas, janeiro); });
    int linhasDia = 0;
    const double diaPorLinha = Medida::mediana(Rondas, [&] { linhasDia = Medida::nua(porLinha, umDia); });
    const double diaVarrida = Medida::mediana(Rondas, [&] { Medida::nua(varrida, umDia); });
    const double run = Medida::mediana(Rondas, [&] { liquidaVendas(vendas); });
    const int linhasF = db().scalar(QStringLiteral("select count(*) from transaf")).toInt();
    const int linhasP = db().scalar(QStringLiteral("select count(*) from transap")).toInt();

    // the replacement alone, of as many rows as the run left, in turn with its floor
    const Substituicao substituida = substituicao(vendas, Rondas);
    const std::function<void()>& substituiPiso = substituida.piso;
    const double troca = substituida.vezes.b, trocaPiso = substituida.vezes.a;
    const Medida::Alternadas corridas = Medida::medianasAlternadas(
        Rondas,
        [&] {
            Medida::nua(juntas, janeiro);
            substituiPiso();
        },
        [&] { liquidaVendas(vendas); });

    const auto imprimeHistorico = historico();

    const int fornecedores = Medida::nua(QStringLiteral("select fornecedor, nomef, vcusto from transaf order by fornecedor"));

    std::printf("supplier settlement, median of %d runs (%d notices)\n", Rondas, avisos);
    std::printf("  sales path: %d sale lines of %d movpro rows\n", linhas, Movimentos);
    std::printf("    bare walk of the sale lines:     %9.1f ms  (the engine's own calls; stepped through Qt %.1f ms)\n",
                walk, walkQt);
    std::printf("    settlement from the sales:       %9.1f ms  (%d suppliers, %d supplier-product rows)\n", run, linhasF,
                linhasP);
    std::printf("    ratio run / walk:                %9.2f  (/ the walk stepped through Qt %.2f)\n", run / walk,
                run / walkQt);
    BaseServidor::anota(QStringLiteral("settlement from the sales / joined walk + replacement, in turn"),
                        corridas.b / corridas.a);
    BaseServidor::anota(QStringLiteral("settlement's replacement / 500-row inserts, in turn"), troca / trocaPiso);
    std::printf("    walk, rows read by row number:   %9.1f ms  (ratio run / it %.2f)\n", walkPorLinha, run / walkPorLinha);
    std::printf("    walk, whole journal scanned:     %9.1f ms\n", walkVarrida);
    std::printf("    joined walk by row number:       %9.1f ms  (%d rows: each line with the rows it settles)\n",
                walkJuntas, linhasJuntas);
    std::printf("    in turn, the run / the joined walk + the replacement by the engine's own calls (500 rows a "
                "statement, checked): %.1f / %.1f ms, ratio %.2f (processor time %.2f)\n",
                corridas.b, corridas.a, corridas.b / corridas.a, corridas.cpuB / corridas.cpuA);
    std::printf("    one day (%d lines), by row number %7.1f ms, whole journal scanned %.1f ms\n", linhasDia, diaPorLinha,
                diaVarrida);
    std::printf("    replacement of the work tables:  %9.1f ms  (tables of the connection: no shared lock)\n", troca);
    std::printf("    floor, the same rows 500 a statement: %6.1f ms  (the engine's own calls, in turn; ratio %.2f)\n",
                trocaPiso, troca / trocaPiso);
    imprimeHistorico();
    std::printf("  listing of %d suppliers\n", fornecedores);
    Medida::imprimeEmTurno(
        "suppliers' listing", Rondas,
        [&] { Medida::nua(QStringLiteral("select fornecedor, nomef, vcusto from transaf order by fornecedor")); },
        [&] { ImpTransaF(); });
    std::printf("  process peak memory (the data's making included): %.1f MB\n", Medida::picoMemoria());
}
}

int main(int argc, char** argv)
{
    Medida::Bancada bancada(argc, argv);
    bool soHistorico = false, soMemoria = false, soTroca = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "historico") == 0) {
            soHistorico = true;
        } else if (std::strcmp(argv[i], "substituicao") == 0) {
            soTroca = true;
        } else if (std::strcmp(argv[i], "memoria") == 0) {
            soMemoria = true;
        } else {
            const double escala = std::atof(argv[i]);
            if (escala <= 0) {
                std::fprintf(stderr, "usage: bench_settlement [historico | substituicao] [memoria] [scale]\n");
                return 2;
            }
            Vendas = std::max(1, int(Vendas * escala));
            Movimentos = Vendas * 5;
            Historico = std::max(1, int(Historico * escala));
        }
    }
    bancada.emCadaMotor([&] {
        if (soTroca)
            soSubstituicao();
        else
            corre(soHistorico, soMemoria, bancada.avisos);
    });
    return 0;
}
