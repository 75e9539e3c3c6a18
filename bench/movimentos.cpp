// Direct movements over a shop's volumes: 1,000,000 rows in each of movcli,
// movfor and movpro. Each section prints its figures and their ratio to the
// bare statements that do the same reads or writes.
//   numbering: ProximoNumero per call (an index serves the max), against the
//              same max read with the index defeated and against a keyed read.
//   postings:  10,000 "CO" stock lines, one transaction each, over 50,000
//              products: postings per second, the slowest, the numbering's
//              share, against the same writes by bare statements.
#include "common/Codigos.h"
#include "movements/MovStock.h"
#include "platform/Db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <vector>

namespace {
constexpr int Linhas = 1000000;
constexpr int Tipos = 20;

QString tipo(int i) { return QStringLiteral("T%1").arg(i % Tipos, 2, 10, QLatin1Char('0')); }
QString numero(int i) { return QString::number(i / Tipos + 1).rightJustified(10, QLatin1Char('0')); }

void enche(const QString& tabela, const QString& parceiro)
{
    Transaction tx;
    const QString sql = parceiro.isEmpty()
                            ? QStringLiteral("insert into movpro (produto, armazem, data, tipo, numero, afecta, quant, "
                                             "pcusto, totalnormal) values (?, '001', ?, ?, ?, 'E+', 1, 1, 1)")
                            : QStringLiteral("insert into %1 (%2, Data, Tipo, Numero, TotalDoc, Afecta) "
                                             "values (?, ?, ?, ?, 10, 'D+')")
                                  .arg(tabela, parceiro);
    for (int i = 0; i < Linhas; ++i)
        db().exec(sql, {QString::number(i % 50000).rightJustified(parceiro.isEmpty() ? 15 : 8, QLatin1Char('0')),
                        QDate(2020, 1, 1).addDays(i / 1000).toString(QStringLiteral("yyyy-MM-dd")), tipo(i),
                        numero(i)});
    tx.commit();
}

// Milliseconds per call of `f` over `n` calls.
double porChamada(int n, const std::function<void(int)>& f)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < n; ++i)
        f(i);
    return double(t.nsecsElapsed()) / 1e6 / n;
}

void numeracao()
{
    std::printf("numbering: ProximoNumero per call, %d rows a table, %d types\n", Linhas, Tipos);
    for (const char* t : {"movcli", "movfor", "movpro"}) {
        const QString tabela = QString::fromLatin1(t);
        const double rotina = porChamada(2000, [&](int i) { ProximoNumero(tipo(i), tabela); });
        const double semIndice = porChamada(5, [&](int i) {
            db().scalar(QStringLiteral("select max(numero) from %1 where tipo || '' = ?").arg(tabela), {tipo(i)});
        });
        const double chave = porChamada(2000, [&](int i) {
            db().scalar(QStringLiteral("select numero from %1 where record = ?").arg(tabela), {i * 400 + 1});
        });
        std::printf("  %-7s %8.4f ms/call   max without the index %9.2f ms (ratio %.4f)   keyed read %.4f ms "
                    "(ratio %.2f)\n",
                    t, rotina, semIndice, rotina / semIndice, chave, rotina / chave);
    }
}

constexpr int Produtos = 50000;
QString produto(int i) { return QString::number(i % Produtos).rightJustified(15, QLatin1Char('0')); }

void criaProdutos()
{
    Transaction tx;
    for (int i = 0; i < Produtos; ++i)
        db().exec(QStringLiteral("insert into produto (Codigo, NOME, PTab, prec_medio, Contador) values (?, ?, 10, 9, 0)"),
                  {produto(i), QStringLiteral("Produto %1").arg(i)});
    tx.commit();
}

Movimentos::LinhaStock linha(int i)
{
    Movimentos::LinhaStock l;
    l.produto = produto(i * 7);
    l.nomep = QStringLiteral("Produto");
    l.tipo = QStringLiteral("CO");
    l.fornecedor = QStringLiteral("00000001");
    l.data = QDate(2026, 3, 2);
    l.armazem = QStringLiteral("00%1").arg(1 + i % 3);
    l.quant = Currency::fromInt(1 + i % 5);
    l.ptabela = Currency::fromInt(12);
    l.descT = Currency::fromInt(5);
    const auto t = Movimentos::CalculaTotalMov(l.quant, l.ptabela, l.descT, Currency::fromInt(23));
    l.descV = t.descV;
    l.ivat = Currency::fromInt(23);
    l.ivav = t.ivav;
    l.total = t.total;
    l.pmc = Currency::fromInt(9);
    l.actPrecos = false;
    l.ivac = QStringLiteral("C1");
    l.afecta = QStringLiteral("E+");
    return l;
}

// The same writes as a posting, by bare statements in a transaction of their own.
void lancaBare(int i)
{
    const Movimentos::LinhaStock l = linha(i);
    const Movimentos::CustosLinha c = Movimentos::CustosDaLinha(l);
    Transaction tx;
    const QVariant max = db().scalar(QStringLiteral("select max(numero) from movpro where tipo = ?"), {l.tipo});
    const QString numero = QString::number(max.toString().toLongLong() + 1).rightJustified(10, QLatin1Char('0'));
    db().exec(QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, fornecedor, "
                             "pcusto, ptabela, quant, ivac, ivat, ivai, ivav, totalcusto, totalnormal, desct, descv) "
                             "values (?, ?, ?, '2026-03-02', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {l.produto, l.nomep, l.armazem, l.tipo, numero, l.afecta, l.fornecedor, c.pcusto.toDb(),
               l.ptabela.toDb(), l.quant.toDouble(), l.ivac, l.ivat.toDb(), c.ivai.toDb(), l.ivav.toDb(),
               l.total.toDb(), l.total.toDb(), l.descT.toDb(), l.descV.toDb()});
    db().exec(QStringLiteral("update produto set Contador = Contador + ? where Codigo = ?"),
              {l.quant.toDouble(), l.produto});
    if (db().execCount(QStringLiteral("update proacu set qea = qea + ? where produto = ? and armazem = ?"),
                       {l.quant.toDouble(), l.produto, l.armazem})
        == 0)
        db().exec(QStringLiteral("insert into proacu (produto, armazem, qea) values (?, ?, ?)"),
                  {l.produto, l.armazem, l.quant.toDouble()});
    db().exec(QStringLiteral("update produto set ultprectab = PTab, prec_medio = ?, PTab = ? where Codigo = ?"),
              {c.novoPmc.toDb(), l.ptabela.toDb(), l.produto});
    tx.commit();
}

void lancamentos()
{
    constexpr int N = 10000;
    criaProdutos();
    std::vector<double> tempos;
    tempos.reserve(N);
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < N; ++i) {
        QElapsedTimer t;
        t.start();
        Movimentos::LancaMovStock(linha(i));
        tempos.push_back(t.nsecsElapsed() / 1e6);
    }
    const double rotina = total.nsecsElapsed() / 1e6;
    const double numeracao = N * porChamada(2000, [](int) { ProximoNumero(QStringLiteral("CO"), QStringLiteral("movpro")); });
    total.restart();
    for (int i = 0; i < N; ++i)
        lancaBare(N + i);
    const double bare = total.nsecsElapsed() / 1e6;
    std::printf("postings: %d CO lines, one transaction each, %d products, %d movpro rows\n", N, Produtos, Linhas);
    std::printf("  routine %8.0f postings/s, slowest %.2f ms, numbering %.1f %% of the time\n", N / (rotina / 1000.0),
                *std::max_element(tempos.begin(), tempos.end()), 100.0 * numeracao / rotina);
    std::printf("  bare    %8.0f postings/s   ratio routine / bare %.2f\n", N / (bare / 1000.0), rotina / bare);
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Db::openMain(dir.path());
    QElapsedTimer t;
    t.start();
    enche(QStringLiteral("movcli"), QStringLiteral("Cliente"));
    enche(QStringLiteral("movfor"), QStringLiteral("Fornecedor"));
    enche(QStringLiteral("movpro"), QString());
    std::printf("filled in %.1f s\n", t.elapsed() / 1000.0);
    const QString so = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    if (so.isEmpty() || so == QLatin1String("numeracao"))
        numeracao();
    if (so.isEmpty() || so == QLatin1String("lancamentos"))
        lancamentos();
    Db::closeMain();
    return 0;
}
