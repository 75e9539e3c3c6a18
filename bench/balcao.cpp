// The counter sale's posting over a shop's volumes: 2,000 products (a tenth
// composite, of two components each) and 50,000 stored documents. 1,000 sales
// of 10 lines (7 plain, 2 composite, 1 "G") go through GravaDocumento; the
// same rows are then written by bare statements on the same connection, one
// transaction a sale. Prints per sale the median and the 95th percentile,
// sales per second, the ratio of the two, and the cost of a transaction that
// commits one changed row (the disk's floor). The floor of a sale is the same
// rows written through the engine's own calls (the number and the
// components read in the statements that store them), one transaction a
// sale; the bare statements through the program's connection, the figure
// given before, are printed beside it. Given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), the same again on a fresh
// database there, and the server against the SQLite files.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "PisoMotor.h"
#include "counter/GravaDocumento.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sql.h"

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
    GeraLoja::Lote lote(QStringLiteral("insert into movcli (Cliente, Data, Tipo, Numero, TotalDoc, Afecta)"),
                        QStringLiteral("('00000001', '2024-01-01', ?, ?, 10, 'S+')"));
    for (int d = 0; d < Documentos; ++d)
        lote.junta({d % 2 ? QStringLiteral("VD") : QStringLiteral("FA"),
                   QString::number(d / 2 + 1).rightJustified(10, QLatin1Char('0'))});
    lote.acaba();
    t.commit();
    GeraLoja::estatisticas();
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

// The floor of a sale: its rows written through the engine's own calls, one
// transaction; the document's number read in each statement that stores it,
// a composite product's components read in the statements that write theirs.
// Each statement prepared once, as the program keeps its own.
void vendaPiso(PisoMotor::Preparadas& f, const EstadoVenda& v)
{
    const auto corre = [&](const QString& sql, const QVariantList& binds) {
        const PisoMotor::Resultado r = f.corre(sql, binds);
        if (!r.ok)
            std::fprintf(stderr, "the floor's statement failed\n");
    };
    const QString numero = QStringLiteral("(select %1 from movcli where Tipo = 'VN')")
                               .arg(Sql::preencheZeros(QStringLiteral("coalesce(cast(max(Numero) as bigint), 0) + 1"), 10));
    corre(QStringLiteral("begin"), {});
    for (const LinhaVenda& l : v.ListView1) {
        corre(QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, cliente, "
                             "fornecedor, pcusto, punit, quant, ivac, ivat, totalcusto, totalnormal, desct, descv, "
                             "tipoproduto, utilizador, datahora) values (?, ?, 'B01', '2024-12-20', 'VN', %1, 'S+', "
                             "'00000001', 'F1', 1.5, ?, ?, 'NO', 23, 1.5, ?, 0, 0, ?, 'ZZ', '2024-12-20 10:00:00')")
                  .arg(numero),
              {l.Codigo, l.Descricao, l.PVenda.toDb(), l.Quantidade, l.Iliquido.toDb(), l.OR});
        const double q = l.Quantidade;
        if (l.OR != QLatin1String("G")) {
            corre(QStringLiteral("update produto set Contador = Contador + ? where Codigo = ?"), {q, l.Codigo});
            corre(QStringLiteral("update proacu set qsa = qsa + ?, vsa = vsa + ? where produto = ? and armazem = 'B01'"),
                  {q, l.Iliquido.toDouble(), l.Codigo});
            corre(QStringLiteral("insert into proacu (produto, armazem, qsa, vsa) select ?, 'B01', cast(? as double precision), "
                                 "cast(? as double precision) where not exists "
                                 "(select 1 from proacu where produto = ? and armazem = 'B01')"),
                  {l.Codigo, q, l.Iliquido.toDouble(), l.Codigo});
        }
        // the components' history and stock, or the product's own history
        corre(QStringLiteral("insert into whistpmc.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                             "numfact, destnum) select produtoref, 'F1', quantref * ?, 'P', '2024-12-20', 1, 'VN', %1, 0 "
                             "from composicao where produtobase = ?")
                  .arg(numero),
              {q, l.Codigo});
        corre(QStringLiteral("insert into whistpmc.histpmc (produto, fornecedor, quant, tipoproduto, data, pmc, tipofact, "
                             "numfact, destnum) select ?, 'F1', cast(? as double precision), 'P', '2024-12-20', 1, 'VN', %1, 0 "
                             "where not exists "
                             "(select 1 from composicao where produtobase = ?)")
                  .arg(numero),
              {l.Codigo, q, l.Codigo});
        corre(QStringLiteral("update produto set Contador = Contador + ? * (select sum(quantref) from composicao "
                             "where produtobase = ? and produtoref = produto.Codigo) "
                             "where Codigo in (select produtoref from composicao where produtobase = ?)"),
              {q, l.Codigo, l.Codigo});
        corre(QStringLiteral("update proacu set qsa = qsa + ? * (select sum(quantref) from composicao "
                             "where produtobase = ? and produtoref = proacu.produto) "
                             "where armazem = 'B01' and produto in (select produtoref from composicao where produtobase = ?)"),
              {q, l.Codigo, l.Codigo});
        corre(QStringLiteral("insert into proacu (produto, armazem, qsa, vsa) select c.produtoref, 'B01', c.quantref * ?, 0 "
                             "from composicao c where c.produtobase = ? and not exists "
                             "(select 1 from proacu a where a.produto = c.produtoref and a.armazem = 'B01')"),
              {q, l.Codigo});
    }
    corre(QStringLiteral("insert into movcli (Cliente, Data, Tipo, Numero, Obs, Valor, descontov, TotalDoc, "
                         "TotalDocPmc, Afecta, CondPag, DataVenc, utilizador, datahora) values ('00000001', "
                         "'2024-12-20', 'VN', %1, ' ', ?, ?, ?, 10, 'S+', 0, '2024-12-20', 'ZZ', "
                         "'2024-12-20 10:00:00')")
              .arg(numero),
          {v.TotIliq.toDb(), v.Descontos.toDb(), v.TotalDoc.toDb()});
    corre(QStringLiteral("commit"), {});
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
    Figuras vazia, rotina, nua, piso;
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
    PisoMotor::Preparadas preparadas(db().handle());
    r.piso = mede(Vendas, [&](int i) { vendaPiso(preparadas, vendas[size_t(i)]); });
    r.nua = mede(Vendas, [&](int i) { vendaNua(vendas[size_t(i)]); });
    BaseServidor::anota(QStringLiteral("sale posted / floor, median"), r.rotina.mediana / r.piso.mediana);
    BaseServidor::anota(QStringLiteral("sale posted / floor, sales a second"), r.piso.porSegundo / r.rotina.porSegundo);
    return r;
}

void imprime(const char* motor, const Resultado& r)
{
    std::printf("%s\n", motor);
    std::printf("  GravaDocumento  median %7.3f ms  p95 %7.3f ms  %8.1f sales/s\n", r.rotina.mediana, r.rotina.p95,
                r.rotina.porSegundo);
    std::printf("  floor           median %7.3f ms  p95 %7.3f ms  %8.1f sales/s  (the engine's own calls)\n",
                r.piso.mediana, r.piso.p95, r.piso.porSegundo);
    std::printf("  bare statements median %7.3f ms  p95 %7.3f ms  %8.1f sales/s  (through the program's connection)\n",
                r.nua.mediana, r.nua.p95, r.nua.porSegundo);
    std::printf("  ratio to the floor (median) %.2f   (p95) %.2f   (sales/s) %.2f\n", r.rotina.mediana / r.piso.mediana,
                r.rotina.p95 / r.piso.p95, r.piso.porSegundo / r.rotina.porSegundo);
    std::printf("  ratio to the bare statements (median) %.2f   (p95) %.2f   (sales/s) %.2f\n",
                r.rotina.mediana / r.nua.mediana, r.rotina.p95 / r.nua.p95, r.nua.porSegundo / r.rotina.porSegundo);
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
    if (!s) {
        BaseServidor::imprimeLadoALado();
        return 0;
    }
    BaseServidor::Base base(*s);
    Db::openMain(base.pasta());
    BaseServidor::noServidor() = true;
    const Resultado servidor = corre();
    BaseServidor::noServidor() = false;
    Db::closeMain();
    imprime(qPrintable(QStringLiteral("server (%1)").arg(base.descricao())), servidor);
    std::printf("server against SQLite: GravaDocumento median %.2fx, p95 %.2fx; bare statements median %.2fx; "
                "one changed row committed %.2fx\n",
                servidor.rotina.mediana / local.rotina.mediana, servidor.rotina.p95 / local.rotina.p95,
                servidor.nua.mediana / local.nua.mediana, servidor.vazia.mediana / local.vazia.mediana);
    BaseServidor::imprimeLadoALado();
    return 0;
}
