// Direct movements over a shop's volumes: 1,000,000 rows in each of movcli,
// movfor and movpro. Each section prints its figures and their ratio to the
// floor: the bare statements that do the same reads or writes, run through
// the engine's own calls (and, beside it, their ratio to the same statements
// through the program's connection, the figure given before). On the SQLite
// files and, given a server (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a
// database there.
//   numbering: ProximoNumero per call (an index serves the max), against the
//              same max read with the index defeated and against a keyed read.
//   postings:  10,000 "CO" stock lines, one transaction each, over 50,000
//              products: postings per second, the slowest, the numbering's
//              share, against the same writes by bare statements.
//   grid:      the stock window's grid over every movpro row as it opens and on
//              "Ver Todos os Registos" (the count and the first page, read
//              as scrolled), against the bare first page; a search by product
//              through movpro_P against the same search with the index defeated.
//   transfers: the posting behind "&Transferir" (two numberings, two rows,
//              two stock postings, the counter reset, its own transaction),
//              against the same writes by bare statements.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "PisoMotor.h"
#include "common/Codigos.h"
#include "common/PaginaModel.h"
#include "movements/GrelhaMovimentos.h"
#include "movements/MovStock.h"
#include "movements/Transfere.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <tuple>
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
    GeraLoja::Lote lote(sql.left(sql.indexOf(QLatin1String(" values "))),
                        sql.mid(sql.indexOf(QLatin1String(" values ")) + 8));
    for (int i = 0; i < Linhas; ++i)
        lote.junta({QString::number(i % 50000).rightJustified(parceiro.isEmpty() ? 15 : 8, QLatin1Char('0')),
                        QDate(2020, 1, 1).addDays(i / 1000).toString(QStringLiteral("yyyy-MM-dd")), tipo(i),
                        numero(i)});
    lote.acaba();
    tx.commit();
    GeraLoja::estatisticas();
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
            PisoMotor::corre(db().handle(), QStringLiteral("select max(numero) from %1 where tipo || '' = ?").arg(tabela),
                             {tipo(i)});
        });
        const double chave = porChamada(2000, [&](int i) {
            PisoMotor::corre(db().handle(), QStringLiteral("select numero from %1 where record = ?").arg(tabela),
                             {i * 400 + 1});
        });
        std::printf("  %-7s %8.4f ms/call   max without the index %9.2f ms (ratio %.4f)   keyed read %.4f ms "
                    "(ratio %.2f; both through the engine's own calls)\n",
                    t, rotina, semIndice, rotina / semIndice, chave, rotina / chave);
        BaseServidor::anota(QStringLiteral("numbering in %1 / keyed read").arg(tabela), rotina / chave);
    }
}

constexpr int Produtos = 50000;
QString produto(int i) { return QString::number(i % Produtos).rightJustified(15, QLatin1Char('0')); }

void criaProdutos()
{
    Transaction tx;
    GeraLoja::Lote lote(QStringLiteral("insert into produto (Codigo, NOME, PTab, prec_medio, Contador)"),
                        QStringLiteral("(?, ?, 10, 9, 0)"));
    for (int i = 0; i < Produtos; ++i)
        lote.junta({produto(i), QStringLiteral("Produto %1").arg(i)});
    lote.acaba();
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

// The next number of the type bound in movpro, read in the statement that
// stores it.
QString proximoNumero()
{
    return QStringLiteral("(select %1 from movpro where tipo = ?)")
        .arg(Sql::preencheZeros(QStringLiteral("coalesce(cast(max(numero) as bigint), 0) + 1"), 10));
}

// A row of proacu added unless the update before it found one.
const QString ProacuNova = QStringLiteral(
    "insert into proacu (produto, armazem, %1) select ?, ?, cast(? as double precision) where not exists "
    "(select 1 from proacu where produto = ? and armazem = ?)");

// The floor of a posting: the same writes through the engine's own calls
// (each statement prepared once, as the program keeps its own), in a
// transaction of their own, the number read in the insert that stores it.
void lancaPiso(PisoMotor::Preparadas& h, int i)
{
    const Movimentos::LinhaStock l = linha(i);
    const Movimentos::CustosLinha c = Movimentos::CustosDaLinha(l);
    h.corre(QStringLiteral("begin"));
    h.corre(QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, fornecedor, "
                                       "pcusto, ptabela, quant, ivac, ivat, ivai, ivav, totalcusto, totalnormal, desct, descv) "
                                       "values (?, ?, ?, '2026-03-02', ?, %1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                .arg(proximoNumero()),
                     {l.produto, l.nomep, l.armazem, l.tipo, l.tipo, l.afecta, l.fornecedor, c.pcusto.toDb(),
                      l.ptabela.toDb(), l.quant.toDouble(), l.ivac, l.ivat.toDb(), c.ivai.toDb(), l.ivav.toDb(),
                      l.total.toDb(), l.total.toDb(), l.descT.toDb(), l.descV.toDb()});
    h.corre(QStringLiteral("update produto set Contador = Contador + ? where Codigo = ?"),
                     {l.quant.toDouble(), l.produto});
    h.corre(QStringLiteral("update proacu set qea = qea + ? where produto = ? and armazem = ?"),
                     {l.quant.toDouble(), l.produto, l.armazem});
    h.corre(ProacuNova.arg(QStringLiteral("qea")),
                     {l.produto, l.armazem, l.quant.toDouble(), l.produto, l.armazem});
    h.corre(QStringLiteral("update produto set ultprectab = PTab, prec_medio = ?, PTab = ? where Codigo = ?"),
                     {c.novoPmc.toDb(), l.ptabela.toDb(), l.produto});
    h.corre(QStringLiteral("commit"));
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
    PisoMotor::Preparadas preparadas(db().handle());
    for (int i = 0; i < N; ++i)
        lancaPiso(preparadas, N + i);
    const double piso = total.nsecsElapsed() / 1e6;
    total.restart();
    for (int i = 0; i < N; ++i)
        lancaBare(2 * N + i);
    const double bare = total.nsecsElapsed() / 1e6;
    std::printf("postings: %d CO lines, one transaction each, %d products, %d movpro rows\n", N, Produtos, Linhas);
    std::printf("  routine %8.0f postings/s, slowest %.2f ms, numbering %.1f %% of the time\n", N / (rotina / 1000.0),
                *std::max_element(tempos.begin(), tempos.end()), 100.0 * numeracao / rotina);
    std::printf("  floor   %8.0f postings/s   ratio routine / floor %.2f  (the engine's own calls)\n",
                N / (piso / 1000.0), rotina / piso);
    std::printf("  bare    %8.0f postings/s   ratio routine / bare %.2f  (the same through the program's connection)\n",
                N / (bare / 1000.0), rotina / bare);
    BaseServidor::anota(QStringLiteral("stock postings / floor"), rotina / piso);
}

void grelha()
{
    using namespace Movimentos;
    PaginaModel modelo;
    const double abre = porChamada(5, [&](int) { modelo.define(ConsultaGrelha(grelhaMovpro()), {}, OrdemGrelha()); });
    const QString primeira = ConsultaGrelha(grelhaMovpro()) + QLatin1Char(' ') + OrdemGrelha() + QStringLiteral(" limit 200");
    const double piso = porChamada(5, [&](int) { PisoMotor::corre(db().handle(), primeira); });
    const double pagina = porChamada(5, [&](int) {
        QSqlQuery q = db().exec(primeira);
        while (db().next(q)) {
        }
    });
    const double rolar = porChamada(5, [&](int) {
        while (modelo.carregadas() < 2000 && modelo.canFetchMore())
            modelo.fetchMore();
    });
    FiltroMov f;
    f.todasPartes = false;
    f.parte = produto(123);
    QStringList c;
    QVariantList v;
    CondicoesPesquisa(grelhaMovpro(), f, &c, &v);
    const double comIndice = porChamada(20, [&](int) { modelo.define(ConsultaGrelha(grelhaMovpro(), c), v, OrdemGrelha()); });
    const double semIndice = porChamada(3, [&](int) {
        modelo.define(ConsultaGrelha(grelhaMovpro(), {QStringLiteral("produto || '' = ?")}), v, OrdemGrelha());
    });
    std::printf("grid: movpro, %d rows\n", Linhas);
    std::printf("  open / Ver Todos %.1f ms (count and first page); floor, the first page through the engine's own "
                "calls %.1f ms, ratio %.2f; stepped through Qt %.1f ms, ratio %.2f; to row 2000 as scrolled %.1f ms\n",
                abre, piso, abre / piso, pagina, abre / pagina, rolar);
    BaseServidor::anota(QStringLiteral("grid opened / floor of its first page"), abre / piso);
    std::printf("  search by product %.2f ms with movpro_P, %.1f ms without; ratio %.4f\n", comIndice, semIndice,
                comIndice / semIndice);
}

void transferenciaBare(int i)
{
    const QString p = produto(i * 13);
    Transaction tx;
    for (const auto& [tipo, armazem, afecta] :
         {std::tuple{"TF+", "001", "E+"}, std::tuple{"TF-", "002", "S+"}}) {
        const QVariant max =
            db().scalar(QStringLiteral("select max(numero) from movpro where tipo = ?"), {QString::fromLatin1(tipo)});
        db().exec(QStringLiteral("insert into movpro (produto, nomep, data, tipo, numero, quant, armazem, afecta, "
                                 "pcusto, totalcusto, utilizador, datahora) values (?, 'P', '2026-04-06', ?, ?, 2, ?, ?, "
                                 "1.5, 3, 'RITA', '2026-04-06 10:00:00')"),
                  {p, QString::fromLatin1(tipo),
                   QString::number(max.toString().toLongLong() + 1).rightJustified(10, QLatin1Char('0')),
                   QString::fromLatin1(armazem), QString::fromLatin1(afecta)});
        db().exec(QStringLiteral("update produto set Contador = Contador + 2 where Codigo = ?"), {p});
        const QString campo = QString::fromLatin1(afecta).startsWith(QLatin1Char('E')) ? QStringLiteral("qea")
                                                                                        : QStringLiteral("qsa");
        if (db().execCount(QStringLiteral("update proacu set %1 = %1 + 2 where produto = ? and armazem = ?").arg(campo),
                           {p, QString::fromLatin1(armazem)})
            == 0)
            db().exec(QStringLiteral("insert into proacu (produto, armazem, %1) values (?, ?, 2)").arg(campo),
                      {p, QString::fromLatin1(armazem)});
    }
    db().exec(QStringLiteral("update produto set Contador = 0 where Codigo = ?"), {p});
    tx.commit();
}

// The floor of a transfer: the same writes through the engine's own calls.
void transferenciaPiso(PisoMotor::Preparadas& h, int i)
{
    const QString p = produto(i * 13);
    h.corre(QStringLiteral("begin"));
    for (const auto& [tipo, armazem, afecta] :
         {std::tuple{"TF+", "001", "E+"}, std::tuple{"TF-", "002", "S+"}}) {
        h.corre(QStringLiteral("insert into movpro (produto, nomep, data, tipo, numero, quant, armazem, afecta, "
                                           "pcusto, totalcusto, utilizador, datahora) values (?, 'P', '2026-04-06', ?, %1, "
                                           "2, ?, ?, 1.5, 3, 'RITA', '2026-04-06 10:00:00')")
                                .arg(proximoNumero()),
                         {p, QString::fromLatin1(tipo), QString::fromLatin1(tipo), QString::fromLatin1(armazem),
                          QString::fromLatin1(afecta)});
        h.corre(QStringLiteral("update produto set Contador = Contador + 2 where Codigo = ?"), {p});
        const QString campo = QString::fromLatin1(afecta).startsWith(QLatin1Char('E')) ? QStringLiteral("qea")
                                                                                        : QStringLiteral("qsa");
        h.corre(QStringLiteral("update proacu set %1 = %1 + 2 where produto = ? and armazem = ?").arg(campo),
                         {p, QString::fromLatin1(armazem)});
        h.corre(ProacuNova.arg(campo), {p, QString::fromLatin1(armazem), 2, p, QString::fromLatin1(armazem)});
    }
    h.corre(QStringLiteral("update produto set Contador = 0 where Codigo = ?"), {p});
    h.corre(QStringLiteral("commit"));
}

void transferencias()
{
    constexpr int N = 2000;
    if (!db().scalar(QStringLiteral("select count(*) from produto")).toInt())
        criaProdutos();
    std::vector<double> tempos;
    QElapsedTimer total;
    total.start();
    for (int i = 0; i < N; ++i) {
        QElapsedTimer t;
        t.start();
        Movimentos::TransfereProduto({produto(i * 13), QStringLiteral("P"), QDate(2026, 4, 6), 2,
                                      QStringLiteral("002"), QStringLiteral("001"), Currency::fromDouble(1.5)});
        tempos.push_back(t.nsecsElapsed() / 1e6);
    }
    const double rotina = total.nsecsElapsed() / 1e6;
    total.restart();
    PisoMotor::Preparadas preparadas(db().handle());
    for (int i = 0; i < N; ++i)
        transferenciaPiso(preparadas, N + i);
    const double piso = total.nsecsElapsed() / 1e6;
    total.restart();
    for (int i = 0; i < N; ++i)
        transferenciaBare(2 * N + i);
    const double bare = total.nsecsElapsed() / 1e6;
    std::printf("transfers: %d, own transaction each, over %d movpro rows\n", N, Linhas);
    std::printf("  routine %.2f ms each, slowest %.2f ms; floor (engine's own calls) %.2f ms each, ratio %.2f; "
                "the same through the program's connection %.2f ms each, ratio %.2f\n",
                rotina / N, *std::max_element(tempos.begin(), tempos.end()), piso / N, rotina / piso, bare / N,
                rotina / bare);
    BaseServidor::anota(QStringLiteral("transfers / floor"), rotina / piso);
}

void corre(const QString& so)
{
    QElapsedTimer t;
    t.start();
    enche(QStringLiteral("movcli"), QStringLiteral("Cliente"));
    enche(QStringLiteral("movfor"), QStringLiteral("Fornecedor"));
    enche(QStringLiteral("movpro"), QString());
    std::printf("filled in %.1f s\n", t.elapsed() / 1000.0);
    if (so.isEmpty() || so == QLatin1String("numeracao"))
        numeracao();
    if (so.isEmpty() || so == QLatin1String("lancamentos"))
        lancamentos();
    if (so.isEmpty() || so == QLatin1String("grelha"))
        grelha();
    if (so.isEmpty() || so == QLatin1String("transferencias"))
        transferencias();
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString so = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    BaseServidor::emCadaMotor([&] { corre(so); });
    return 0;
}
