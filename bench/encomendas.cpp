// The order proposal's run over a shop's volumes: 10,000 products in six
// families, 1,000,000 stock lines, 20,000 frame orders with 60,000 lines.
// The run (grouped reads, the rules, the reset and one prepared update a
// product, in one transaction) against bare SQL doing the same writes: the
// reset and one "update ... from" the same grouped figures.
#include "platform/Db.h"
#include "reports/frames/Encomendas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

using namespace RelMolduras;

namespace {
constexpr int Produtos = 10000;
constexpr int Movimentos = 1000000;
constexpr int Ordens = 20000;
constexpr int LinhasOrdem = 60000;

QString codigo(int i) { return QStringLiteral("%1").arg(i % Produtos, 15, 10, QLatin1Char('0')); }
QString familia(int i) { return QStringLiteral("%1").arg(1 + i % 6, 3, 10, QLatin1Char('0')); }

void enche()
{
    Transaction tx;
    QList<QVariantList> f(7);
    for (int i = 0; i < 6; ++i) {
        f[0] << familia(i);
        f[1] << QStringLiteral("FAMILIA %1").arg(i);
        f[2] << (i % 2 ? "F" : "P");
        f[3] << 20;
        f[4] << 2;
        f[5] << 6;
        f[6] << 25;
    }
    db().execLote(QStringLiteral("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda, perc, NumMetros, EncMin, "
                                 "MaxStkMin) values (?, ?, ?, ?, ?, ?, ?)"),
                  f);
    QList<QVariantList> p(4);
    QList<QVariantList> a(3);
    for (int i = 0; i < Produtos; ++i) {
        p[0] << codigo(i);
        p[1] << familia(i);
        p[2] << i % 7;
        p[3] << i % 5;
        a[0] << codigo(i);
        a[1] << (i % 2 ? "001" : "002");
        a[2] << double(i % 40);
    }
    db().execLote(QStringLiteral("insert into produto (Codigo, FAMILIA, stkminimo, enc_minima, Contador) "
                                 "values (?, ?, ?, ?, 0)"),
                  p);
    db().execLote(QStringLiteral("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) "
                                 "values (?, ?, ?, 1, 0, 0, 0)"),
                  a);
    QList<QVariantList> m(4);
    for (int i = 0; i < Movimentos; ++i) {
        m[0] << codigo(i * 7);
        m[1] << (i % 3 ? "CO" : "VD");
        m[2] << QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        m[3] << double(1 + i % 5);
    }
    db().execLote(QStringLiteral("insert into movpro (produto, tipo, data, quant, numero) values (?, ?, ?, ?, '1')"), m);
    QList<QVariantList> o(4);
    static const char* situacoes[] = {"N", "A", "P", "F"};
    for (int n = 1; n <= Ordens; ++n) {
        o[0] << n;
        o[1] << QStringLiteral("2026-%1-10").arg(1 + n % 12, 2, 10, QLatin1Char('0'));
        o[2] << QString::fromLatin1(situacoes[n % 4]);
        o[3] << (n % 5 == 0 ? -1 : 0);
    }
    db().execLote(QStringLiteral("insert into molduras (numero, data, situacao, facturado) values (?, ?, ?, ?)"), o);
    QList<QVariantList> l(2);
    for (int i = 0; i < LinhasOrdem; ++i) {
        l[0] << 1 + i % Ordens;
        l[1] << codigo(i * 13);
    }
    db().execLote(QStringLiteral("insert into moldlin (numero, produto) values (?, ?)"), l);
    tx.commit();
}

// The same writes in bare SQL: the reset, then the grouped figures written by
// one statement.
void bare()
{
    Transaction tx;
    db().exec(QStringLiteral("update produto set ENCActivo = 0"));
    db().exec(QStringLiteral(
        "update produto set ENCActivo = 1, EncStockMinimo = min(coalesce(g.soma, 0) * 0.2, 25), "
        "EncExistencia = coalesce(g.stock, 0), EncEncAnterior = 0, EncEncomendaMinima = 6, "
        "EncQuantidade = coalesce(g.conta, 0), EncEncomenda = 0 from (select p.Codigo as codigo, c.soma, s.stock, o.conta "
        "from produto p join fam_produto f on f.COD_FAM = p.FAMILIA "
        "left join (select produto, sum(quant) as soma from movpro where tipo = 'CO' and data >= '2026-03-01' and "
        "data <= '2026-06-30' group by produto) c on c.produto = p.Codigo "
        "left join (select produto, sum(qea) - sum(qsa) as stock from proacu group by produto) s on s.produto = p.Codigo "
        "left join (select l.produto, count(distinct l.numero) as conta from moldlin l join molduras m on "
        "m.numero = l.numero where m.data <= '2026-12-31' and coalesce(m.facturado, 0) = 0 and m.situacao not in "
        "('F', 'P') group by l.produto) o on o.produto = p.Codigo) g where produto.Codigo = g.codigo"));
    tx.commit();
}

double mede(const std::function<void()>& f)
{
    double melhor = 1e18;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        melhor = std::min(melhor, t.nsecsElapsed() / 1e6);
    }
    return melhor;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Db::openMain(dir.path());
    QElapsedTimer t;
    t.start();
    enche();
    std::printf("shop filled in %.1f s\n", t.nsecsElapsed() / 1e9);
    ParametrosEncomenda p;
    p.familias = {"001", "002", "003", "004", "005", "006"};
    p.tipo = QStringLiteral("CO");
    p.dataIni = QStringLiteral("2026-03-01");
    p.dataFim = QStringLiteral("2026-06-30");
    p.ateData = QStringLiteral("2026-12-31");
    int produtos = 0;
    const double run = mede([&] {
        QList<PropostaProduto> lidos;
        ProcessaEncomendas(p, &lidos);
        produtos = int(lidos.size());
    });
    const double sql = mede(bare);
    std::printf("run over %d products: %.1f ms; bare SQL: %.1f ms; ratio %.2f\n", produtos, run, sql, run / sql);
    Db::closeMain();
    return 0;
}
