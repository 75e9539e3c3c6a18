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
// floor that does the run's reads and writes.
#include "Medida.h"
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
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace RelParceiros;

namespace {
constexpr int Movimentos = 1000000;
constexpr int Vendas = 200000;
constexpr int Historico = 1000000;
constexpr int Fornecedores = 3000;
constexpr int Produtos = 20000;
constexpr int Rondas = 3;

QString fornecedor(int i) { return QString::number(i % Fornecedores + 1).rightJustified(8, QLatin1Char('0')); }
QString produto(int i) { return QString::number(i % Produtos + 1).rightJustified(15, QLatin1Char('0')); }

void criaDados()
{
    Transaction tx;
    db().exec(QStringLiteral("insert into tabela_iva (CODIGO, taxa) values ('06', 6), ('13', 13), ('23', 23)"));
    const char* const ivas[] = {"06", "13", "23"};
    for (int i = 0; i < Fornecedores; ++i)
        db().exec(QStringLiteral("insert into fornecedor (codigo, nome) values (?, ?)"),
                  {fornecedor(i), QStringLiteral("FORNECEDOR %1").arg(i)});
    for (int i = 0; i < Produtos; ++i)
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, FORNEC_EXT, IVA_VEND_TAB, prec_medio, pvenda1) "
                                 "values (?, ?, ?, ?, ?, ?)"),
                  {produto(i), QStringLiteral("PRODUTO %1").arg(i), fornecedor(i), QLatin1String(ivas[i % 3]),
                   1.0 + i % 50, 2.0 + i % 70});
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
        db().exec(QStringLiteral("insert into movpro (data, cliente, tipoproduto, produto, quant, fornecedor, pcusto, "
                                 "punit, destnumero) values (?, ?, ?, ?, 1, ?, 1.2, 2, ?)"),
                  {data, venda ? QStringLiteral("00000002") : QString(), tipo, pro, fornecedor(k), dest});
    }
    for (int i = 0; i < Historico; ++i)
        db().exec(QStringLiteral("insert into histpmc (data, fornecedor, produto, quant, pmc) values (?, ?, ?, 1, 1.5)"),
                  {QDate(2005, 1, 1).addDays(qint64(i) * 1825 / Historico).toString(QStringLiteral("yyyy-MM-dd")),
                   fornecedor(i), produto(i)});
    tx.commit();
}
}

int main(int argc, char** argv)
{
    Medida::Bancada bancada(argc, argv);
    const int& avisos = bancada.avisos;
    criaDados();

    SelecaoLiquidacao vendas;
    vendas.dataIni = QStringLiteral("01-01-2009");
    vendas.dataFim = QStringLiteral("31-01-2009");
    int linhas = 0;
    const double walk = Medida::mediana(Rondas, [&] {
        linhas = Medida::passa(QStringLiteral("select produto, tipoproduto, fornecedor, destnumero, pcusto, punit, quant from movpro "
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
    const QString varrida = QStringLiteral(
        "select produto, tipoproduto, fornecedor, destnumero, pcusto, punit, quant from movpro not indexed "
        "where cliente is not null and trim(cliente) <> '' and data >= ? and data <= ? order by produto");
    const QVariantList janeiro{QStringLiteral("2009-01-01"), QStringLiteral("2009-01-31")};
    const QVariantList umDia{QStringLiteral("2009-01-15"), QStringLiteral("2009-01-15")};
    const double walkPorLinha = Medida::mediana(Rondas, [&] { Medida::passa(porLinha, janeiro); });
    const double walkVarrida = Medida::mediana(Rondas, [&] { Medida::passa(varrida, janeiro); });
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
        "and m.cliente is not null and trim(m.cliente) <> '' order by +m.produto, m.rowid");
    int linhasJuntas = 0;
    const double walkJuntas = Medida::mediana(Rondas, [&] { linhasJuntas = Medida::passa(juntas, janeiro); });
    int linhasDia = 0;
    const double diaPorLinha = Medida::mediana(Rondas, [&] { linhasDia = Medida::passa(porLinha, umDia); });
    const double diaVarrida = Medida::mediana(Rondas, [&] { Medida::passa(varrida, umDia); });
    const double run = Medida::mediana(Rondas, [&] { liquidaVendas(vendas); });
    const int linhasF = db().scalar(QStringLiteral("select count(*) from transaf")).toInt();
    const int linhasP = db().scalar(QStringLiteral("select count(*) from transap")).toInt();

    // the replacement alone, of as many rows as the run left
    AcumuladorLiquidacao acum(vendas);
    {
        QSqlQuery q = db().exec(QStringLiteral("select fornecedor, produto, quant, vcusto, vvenda from transap"));
        while (db().next(q))
            acum.contribui(q.value(0).toString(), q.value(1).toString(), q.value(3).toDouble(), q.value(4).toDouble(),
                           q.value(2).toDouble());
    }
    const double troca = Medida::mediana(Rondas, [&] { acum.substitui(); });

    SelecaoLiquidacao periodo;
    periodo.dataIni = QStringLiteral("01-03-2007");
    periodo.dataFim = QStringLiteral("31-03-2008");
    int eventos = 0;
    const double bareHist = Medida::mediana(Rondas, [&] {
        eventos = Medida::passa(QStringLiteral("select fornecedor, produto, quant, pmc from histpmc where data <= ? and data >= ? "
                                       "order by fornecedor"),
                        {QStringLiteral("2008-03-31"), QStringLiteral("2007-03-01")});
    });
    const double hist = Medida::mediana(Rondas, [&] { liquidaHistorico(periodo); });

    int fornecedores = 0;
    const double bareLista = Medida::mediana(Rondas, 
        [&] { fornecedores = Medida::passa(QStringLiteral("select fornecedor, nomef, vcusto from transaf order by fornecedor")); });
    int paginas = 0;
    const double lista = Medida::mediana(Rondas, [&] { paginas = Medida::aoEcran([&] { ImpTransaF(); }); });

    std::printf("supplier settlement, median of %d runs (%d notices)\n", Rondas, avisos);
    std::printf("  sales path: %d sale lines of %d movpro rows\n", linhas, Movimentos);
    std::printf("    bare walk of the sale lines:     %9.1f ms\n", walk);
    std::printf("    settlement from the sales:       %9.1f ms  (%d suppliers, %d supplier-product rows)\n", run, linhasF,
                linhasP);
    std::printf("    ratio run / walk:                %9.2f\n", run / walk);
    std::printf("    walk, rows read by row number:   %9.1f ms  (ratio run / it %.2f)\n", walkPorLinha, run / walkPorLinha);
    std::printf("    walk, whole journal scanned:     %9.1f ms\n", walkVarrida);
    std::printf("    joined walk by row number:       %9.1f ms  (%d rows: each line with the rows it settles)\n",
                walkJuntas, linhasJuntas);
    std::printf("    joined walk + replacement:       %9.1f ms  (ratio run / them %.2f)\n", walkJuntas + troca,
                run / (walkJuntas + troca));
    std::printf("    one day (%d lines), by row number %7.1f ms, whole journal scanned %.1f ms\n", linhasDia, diaPorLinha,
                diaVarrida);
    std::printf("    replacement of the work tables:  %9.1f ms  (tables of the connection: no shared lock)\n", troca);
    std::printf("  cost-history path: %d events of %d\n", eventos, Historico);
    std::printf("    bare query of the period:        %9.1f ms\n", bareHist);
    std::printf("    settlement from the history:     %9.1f ms\n", hist);
    std::printf("    ratio run / query:               %9.2f\n", hist / bareHist);
    std::printf("  listing of %d suppliers\n", fornecedores);
    std::printf("    bare query:                      %9.1f ms\n", bareLista);
    std::printf("    listing to the preview file:     %9.1f ms  (%d pages)\n", lista, paginas);
    std::printf("    ratio listing / query:           %9.2f\n", lista / bareLista);
    std::printf("  peak memory: %.1f MB\n", Medida::picoMemoria());
    return 0;
}
