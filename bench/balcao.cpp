// The counter sale's posting over a shop's volumes: 2,000 products (a tenth
// composite, of two components each) and 50,000 stored documents. 1,000 sales
// of 10 lines (7 plain, 2 composite, 1 "G") go through GravaDocumento; the
// same rows are then written by bare statements on the same connection, one
// transaction a sale. Prints per sale the median and the 95th percentile,
// sales per second, the ratio of the two, and the cost of a transaction that
// commits one changed row (the disk's floor). Given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), the same again on a fresh
// database there, and the server against the SQLite files.
#include "BaseServidor.h"
#include "counter/GravaDocumento.h"
#include "platform/Db.h"
#include "platform/Relogio.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
constexpr int Produtos = 2000;
constexpr int Documentos = 50000;
constexpr int Vendas = 1000;

QString produto(int i) { return QString::number(i).rightJustified(15, QLatin1Char('0')); }
bool composto(int i) { return i % 10 == 0; }

void prepara()
{
    Transaction t;
    db().exec(QStringLiteral("update configura set balcarma = 'B01', balciva = 'NO', CodCliDiv = '00000001'"));
    db().exec(QStringLiteral("insert into tabela_iva (CODIGO, DESCRICAO, taxa) values ('NO', 'Normal', 23)"));
    for (int i = 0; i < Produtos; ++i) {
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, FORNEC_EXT, IVA_VEND_TAB, prec_medio, Alerta, "
                                 "Contador) values (?, ?, 'F1', 'NO', 1.25, ?, 0)"),
                  {produto(i), QStringLiteral("Produto %1").arg(i), i % 7 == 0});
        if (composto(i))
            for (int c : {1, 2})
                db().exec(QStringLiteral("insert into composicao (produtobase, produtoref, quantref) values (?, ?, ?)"),
                          {produto(i), produto((i + c) % Produtos), double(c)});
    }
    for (int d = 0; d < Documentos; ++d)
        db().exec(QStringLiteral("insert into movcli (Cliente, Data, Tipo, Numero, TotalDoc, Afecta) values "
                                 "('00000001', '2024-01-01', ?, ?, 10, 'S+')"),
                  {d % 2 ? QStringLiteral("VD") : QStringLiteral("FA"),
                   QString::number(d / 2 + 1).rightJustified(10, QLatin1Char('0'))});
    t.commit();
}

EstadoVenda venda(int n)
{
    EstadoVenda v;
    v.DataBalcao = QDate(2024, 12, 20);
    v.Cliente = QStringLiteral("00000001");
    v.TipoMov = QStringLiteral("VD");
    v.AfectaStk = QStringLiteral("S+");
    v.AfectaCli = QStringLiteral("S+");
    for (int l = 0; l < 10; ++l) {
        // seven plain products (codes not a multiple of 10), then two composite ones
        const int p = l < 7 ? ((n * 13 + l * 7) % (Produtos / 10)) * 10 + 1 + l % 9
                            : ((n * 3 + l) % (Produtos / 10)) * 10;
        v.Produto = produto(p);
        v.ProdutoD = QStringLiteral("Produto");
        v.Quantidade = 1 + l % 3;
        v.PVenda = Currency::fromInt(5);
        v.PCusto = Currency::fromInt(1);
        adicionaLinha(v, l == 9 ? QStringLiteral("G") : QStringLiteral("P"));
        if (l == 9)
            v.ListView1.last().OR = QStringLiteral("G");
    }
    CalculaTotais(v);
    return v;
}

// The same rows written by bare statements, one transaction a sale.
void vendaNua(const EstadoVenda& v)
{
    Transaction t;
    const QString numero =
        QString::number(db().scalar(QStringLiteral("select max(Numero) from movcli where Tipo = 'VN'")).toLongLong() + 1)
            .rightJustified(10, QLatin1Char('0'));
    auto acumula = [](const QString& p, double q, double valor) {
        db().exec(QStringLiteral("update produto set Contador = Contador + ? where Codigo = ?"), {q, p});
        if (db().execCount(QStringLiteral("update proacu set qsa = qsa + ?, vsa = vsa + ? where produto = ? and "
                                          "armazem = 'B01'"),
                           {q, valor, p}) == 0)
            db().exec(QStringLiteral("insert into proacu (produto, armazem, qsa, vsa) values (?, 'B01', ?, ?)"),
                      {p, q, valor});
    };
    auto hist = [&](const QString& p, double q) {
        db().exec(QStringLiteral("insert into whistpmc.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, "
                                 "tipofact, numfact, destnum) values (?, 'F1', ?, 'P', '2024-12-20', 1, 'VN', ?, 0)"),
                  {p, q, numero});
    };
    for (const LinhaVenda& l : v.ListView1) {
        db().exec(QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, cliente, "
                                 "fornecedor, pcusto, punit, quant, ivac, ivat, totalcusto, totalnormal, desct, descv, "
                                 "tipoproduto, utilizador, datahora) values (?, ?, 'B01', '2024-12-20', 'VN', ?, 'S+', "
                                 "'00000001', 'F1', 1.5, ?, ?, 'NO', 23, 1.5, ?, 0, 0, ?, 'ZZ', '2024-12-20 10:00:00')"),
                  {l.Codigo, l.Descricao, numero, l.PVenda.toDb(), l.Quantidade, l.Iliquido.toDb(), l.OR});
        if (l.OR != QLatin1String("G"))
            acumula(l.Codigo, l.Quantidade, l.Iliquido.toDouble());
        QSqlQuery q = db().exec(QStringLiteral("select produtoref, quantref from composicao where produtobase = ?"),
                                {l.Codigo});
        bool comp = false;
        while (db().next(q)) {
            comp = true;
            hist(q.value(0).toString(), q.value(1).toDouble() * l.Quantidade);
            acumula(q.value(0).toString(), q.value(1).toDouble() * l.Quantidade, 0);
        }
        if (!comp)
            hist(l.Codigo, l.Quantidade);
    }
    db().exec(QStringLiteral("insert into movcli (Cliente, Data, Tipo, Numero, Obs, Valor, descontov, TotalDoc, "
                             "TotalDocPmc, Afecta, CondPag, DataVenc, utilizador, datahora) values ('00000001', "
                             "'2024-12-20', 'VN', ?, ' ', ?, ?, ?, 10, 'S+', 0, '2024-12-20', 'ZZ', "
                             "'2024-12-20 10:00:00')"),
              {numero, v.TotIliq.toDb(), v.Descontos.toDb(), v.TotalDoc.toDb()});
    t.commit();
}

struct Figuras {
    double mediana, p95, porSegundo;
};

Figuras mede(int n, const std::function<void(int)>& f)
{
    std::vector<double> ms;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    const double s = double(total.nsecsElapsed()) / 1e9;
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[size_t(ms.size() * 0.95)], n / s};
}

struct Resultado {
    Figuras vazia, rotina, nua;
};

// The whole measure on the connection open now.
Resultado corre()
{
    prepara();
    // One changed row committed: a commit whose bytes are all the same as
    // the file's writes nothing and syncs nothing, so it is not the floor.
    Resultado r;
    r.vazia = mede(200, [](int i) {
        Transaction t;
        db().exec(QStringLiteral("update configura set passdc = ?"), {QString::number(i)});
        t.commit();
    });
    std::vector<EstadoVenda> vendas;
    for (int i = 0; i < Vendas; ++i)
        vendas.push_back(venda(i));
    r.rotina = mede(Vendas, [&](int i) {
        if (!GravaDocumento(vendas[size_t(i)], QStringLiteral("ZZ")))
            std::fprintf(stderr, "sale %d failed\n", i);
    });
    r.nua = mede(Vendas, [&](int i) { vendaNua(vendas[size_t(i)]); });
    return r;
}

void imprime(const char* motor, const Resultado& r)
{
    std::printf("%s\n", motor);
    std::printf("  GravaDocumento  median %7.3f ms  p95 %7.3f ms  %8.1f sales/s\n", r.rotina.mediana, r.rotina.p95,
                r.rotina.porSegundo);
    std::printf("  bare statements median %7.3f ms  p95 %7.3f ms  %8.1f sales/s\n", r.nua.mediana, r.nua.p95,
                r.nua.porSegundo);
    std::printf("  ratio (median) %.2f   ratio (p95) %.2f   ratio (sales/s) %.2f\n", r.rotina.mediana / r.nua.mediana,
                r.rotina.p95 / r.nua.p95, r.nua.porSegundo / r.rotina.porSegundo);
    std::printf("  one changed row committed: median %.3f ms  p95 %.3f ms (the disk's floor)\n", r.vazia.mediana,
                r.vazia.p95);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Relogio::define(QDateTime(QDate(2024, 12, 20), QTime(10, 0)));
    std::printf("counter sale posting: %d products (a tenth composite), %d stored documents, %d sales of 10 lines\n",
                Produtos, Documentos, Vendas);
    Resultado local;
    {
        QTemporaryDir dir;
        Db::openMain(dir.path());
        local = corre();
        Db::closeMain();
    }
    imprime("SQLite files", local);
    const std::optional<Servidor> s = BaseServidor::pedido();
    if (!s)
        return 0;
    BaseServidor::Base base(*s);
    Db::openMain(base.pasta());
    const Resultado servidor = corre();
    Db::closeMain();
    imprime(qPrintable(QStringLiteral("server (%1)").arg(base.descricao())), servidor);
    std::printf("server against SQLite: GravaDocumento median %.2fx, p95 %.2fx; bare statements median %.2fx; "
                "one changed row committed %.2fx\n",
                servidor.rotina.mediana / local.rotina.mediana, servidor.rotina.p95 / local.rotina.p95,
                servidor.nua.mediana / local.nua.mediana, servidor.vazia.mediana / local.vazia.mediana);
    return 0;
}
