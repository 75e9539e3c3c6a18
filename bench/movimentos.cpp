// Direct movements over a shop's volumes: 1,000,000 rows in each of movcli,
// movfor and movpro. Each section prints its figures and their ratio to the
// floor: the least statements doing the same reads or storing the same rows,
// run through the engine's own calls, timed in turn with the program. The
// postings and transfers go on a copy of the database (BaseServidor::Copia),
// the program's and the floor's of the same line one after the other, and
// the rows both stored are compared row by row (other rows fail the
// benchmark). On the SQLite files and, given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
//   numbering: ProximoNumero per call (an index serves the max), against the
//              same max read with the index defeated and against a keyed read.
//   postings:  10,000 "CO" stock lines, one transaction each, over 50,000
//              products: postings per second, the slowest, the numbering's
//              share, against the least statements storing the same rows.
//   grid:      the stock window's grid over every movpro row as it opens and on
//              "Ver Todos os Registos" (its first page, the rest read as
//              scrolled), against the bare first page; a search by product
//              through movpro_P against the same search with the index defeated.
//   transfers: the posting behind "&Transferir" (two numberings, two rows,
//              two stock postings, the counter reset, its own transaction),
//              against the least statements storing the same rows.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "PisoStock.h"
#include "common/Codigos.h"
#include "common/PaginaModel.h"
#include "movements/GrelhaMovimentos.h"
#include "movements/MovStock.h"
#include "movements/Transfere.h"
#include "platform/Db.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"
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
        const double semIndice = porChamada(5, [&](int i) {
            PisoMotor::corre(db().handle(), QStringLiteral("select max(numero) from %1 where tipo || '' = ?").arg(tabela),
                             {tipo(i)});
        });
        // the routine and the keyed read in turn, ten rounds of 200 calls
        PisoMotor::Preparada chave(db().handle(), QStringLiteral("select numero from %1 where record = ?").arg(tabela));
        int vez = 0, lida = 0;
        const Medida::Alternadas a = Medida::medianasAlternadas(
            10,
            [&] {
                for (int i = 0; i < 200; ++i, ++lida)
                    chave.corre({lida * 400 + 1});
            },
            [&] {
                for (int i = 0; i < 200; ++i, ++vez)
                    ProximoNumero(tipo(vez), tabela);
            });
        const double rotina = a.b / 200, lidaChave = a.a / 200;
        std::printf("  %-7s %8.4f ms/call   max without the index %9.2f ms (ratio %.4f)   keyed read %.4f ms "
                    "(ratio %.2f, in turn; both through the engine's own calls)\n",
                    t, rotina, semIndice, rotina / semIndice, lidaChave, rotina / lidaChave);
        BaseServidor::anota(QStringLiteral("numbering in %1 / keyed read").arg(tabela), rotina / lidaChave);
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

// The floor of a posting: the same rows through the engine's own calls (each
// statement prepared once, as the program keeps its own), in a transaction
// of their own: the line with its number read in the insert that stores it,
// its counter, its accumulator, the product's prices.
void lancaPiso(PisoMotor::Preparadas& h, int i)
{
    const Movimentos::LinhaStock l = linha(i);
    const Movimentos::CustosLinha c = Movimentos::CustosDaLinha(l);
    h.corre(QStringLiteral("begin"));
    h.corre(QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, numforn, afecta, fornecedor, "
                           "obs, pcusto, ptabela, quant, ivac, ivat, ivai, ivav, totalcusto, totalnormal, desct, descv) "
                           "values (?, ?, ?, ?, ?, %1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(PisoStock::proximoNumero()),
            {l.produto, l.nomep, l.armazem, FormataDataBD(l.data), l.tipo, l.tipo, l.numFact, l.afecta, l.fornecedor,
             l.obs, c.pcusto.toDb(), l.ptabela.toDb(), l.quant.toDouble(), l.ivac, l.ivat.toDb(), c.ivai.toDb(),
             l.ivav.toDb(), l.total.toDb(), l.total.toDb(), l.descT.toDb(), l.descV.toDb()});
    // (each text made again: it is the engine's the run is on)
    h.corre(PisoStock::contador(), {l.quant.toDouble(), l.produto});
    h.corre(PisoStock::acumulado(PisoStock::entradas()),
            {l.produto, l.armazem, l.quant.toDouble(), Currency().toDb(), Currency().toDb()});
    h.corre(QStringLiteral("update produto set prec_medio = ?, ultprectab = PTab, PTab = ? where Codigo = ?"),
            {c.novoPmc.toDb(), l.ptabela.toDb(), l.produto});
    h.corre(QStringLiteral("commit"));
}

// What the postings and transfers stored on `c`: their movement lines, the
// accumulators, the products' counters and prices.
void confereMovimentos(const char* oQue, const QSqlDatabase& programa, const QSqlDatabase& piso, const QString& data)
{
    PisoMotor::confere(QStringLiteral("%1, movement lines").arg(QLatin1String(oQue)), programa, piso,
                       QStringLiteral("select * from movpro where data = ?"), {data});
    PisoMotor::confere(QStringLiteral("%1, accumulators").arg(QLatin1String(oQue)), programa, piso,
                       QStringLiteral("select * from proacu"));
    PisoMotor::confere(QStringLiteral("%1, products").arg(QLatin1String(oQue)), programa, piso,
                       QStringLiteral("select Codigo, Contador, prec_medio, PTab, ultprectab from produto"));
}

void lancamentos()
{
    constexpr int N = 10000;
    criaProdutos();
    // the floor's database, a copy of this one
    const BaseServidor::Copia copia;
    Db chao(copia.pasta(), QStringLiteral("bench_movimentos_piso"));
    PisoMotor::Preparadas preparadas(chao.handle());
    std::vector<double> tempos, pisos;
    tempos.reserve(N);
    pisos.reserve(N);
    // the program's posting and the floor's of the same line in turn, which
    // goes first alternating
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < 2; ++k) {
            QElapsedTimer t;
            t.start();
            if ((i + k) % 2 == 0) {
                Movimentos::LancaMovStock(linha(i));
                tempos.push_back(t.nsecsElapsed() / 1e6);
            } else {
                lancaPiso(preparadas, i);
                pisos.push_back(t.nsecsElapsed() / 1e6);
            }
        }
    double rotina = 0, piso = 0;
    for (int i = 0; i < N; ++i) {
        rotina += tempos[size_t(i)];
        piso += pisos[size_t(i)];
    }
    confereMovimentos("postings", db().handle(), chao.handle(), QStringLiteral("2026-03-02"));
    const double numeracao = N * porChamada(2000, [](int) { ProximoNumero(QStringLiteral("CO"), QStringLiteral("movpro")); });
    std::printf("postings: %d CO lines, one transaction each, %d products, %d movpro rows\n", N, Produtos, Linhas);
    std::printf("  routine %8.0f postings/s, slowest %.2f ms, numbering %.1f %% of the time\n", N / (rotina / 1000.0),
                *std::max_element(tempos.begin(), tempos.end()), 100.0 * numeracao / rotina);
    std::printf("  floor   %8.0f postings/s   ratio routine / floor %.2f  (the engine's own calls, in turn on a copy)\n",
                N / (piso / 1000.0), rotina / piso);
    BaseServidor::anota(QStringLiteral("stock postings / floor"), rotina / piso);
}

void grelha()
{
    using namespace Movimentos;
    PaginaModel modelo;
    const QString primeira = ConsultaGrelha(grelhaMovpro()) + QLatin1Char(' ') + OrdemGrelha() + QStringLiteral(" limit 200");
    // the grid as it opens and its floor, the first page through the
    // engine's own calls, in turn
    const Medida::Alternadas a = Medida::medianasAlternadas(
        5, [&] { PisoMotor::corre(db().handle(), primeira); },
        [&] { modelo.define(ConsultaGrelha(grelhaMovpro()), {}, OrdemGrelha()); });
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
    std::printf("  open / Ver Todos %.1f ms (its first page); floor, the first page through the engine's own calls "
                "%.1f ms, ratio %.2f (in turn); to row 2000 as scrolled %.1f ms\n",
                a.b, a.a, a.b / a.a, rolar);
    BaseServidor::anota(QStringLiteral("grid opened / floor of its first page"), a.b / a.a);
    std::printf("  search by product %.2f ms with movpro_P, %.1f ms without; ratio %.4f\n", comIndice, semIndice,
                comIndice / semIndice);
}

// The floor of a transfer: the same rows through the engine's own calls, in
// a transaction of their own: each line with its number read in the insert
// that stores it and its accumulator; the product's counter set to 0 once
// (what the lines add to it is lost to that).
void transferenciaPiso(PisoMotor::Preparadas& h, int i)
{
    const QString p = produto(i * 13);
    const QString agora = Relogio::agora().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const Currency pcusto = Currency::fromDouble(1.5);
    const double quant = 2;
    h.corre(QStringLiteral("begin"));
    for (const auto& [tipo, armazem, entrada] :
         {std::tuple{"TF+", "001", true}, std::tuple{"TF-", "002", false}}) {
        h.corre(QStringLiteral("insert into movpro (produto, nomep, data, tipo, numero, quant, armazem, afecta, "
                               "pcusto, totalcusto, utilizador, datahora) values (?, ?, ?, ?, %1, ?, ?, ?, ?, ?, ?, ?)")
                    .arg(PisoStock::proximoNumero()),
                {p, QStringLiteral("P"), QStringLiteral("2026-04-06"), QString::fromLatin1(tipo),
                 QString::fromLatin1(tipo), quant, QString::fromLatin1(armazem),
                 entrada ? QStringLiteral("E+") : QStringLiteral("S+"), pcusto.toDb(), pcusto.toDouble() * quant,
                 sessao().UtilizadorMov, agora});
        if (entrada)
            h.corre(PisoStock::acumulado(PisoStock::entradas()),
                    {p, QString::fromLatin1(armazem), quant, Currency().toDb(), Currency().toDb()});
        else
            h.corre(PisoStock::acumulado(PisoStock::saidas()), {p, QString::fromLatin1(armazem), quant, Currency().toDb()});
    }
    h.corre(QStringLiteral("update produto set Contador = 0 where Codigo = ?"), {p});
    h.corre(QStringLiteral("commit"));
}

void transferencias()
{
    constexpr int N = 2000;
    if (!db().scalar(QStringLiteral("select count(*) from produto")).toInt())
        criaProdutos();
    const BaseServidor::Copia copia;
    Db chao(copia.pasta(), QStringLiteral("bench_transferencias_piso"));
    PisoMotor::Preparadas preparadas(chao.handle());
    std::vector<double> tempos, pisos;
    for (int i = 0; i < N; ++i)
        for (int k = 0; k < 2; ++k) {
            QElapsedTimer t;
            t.start();
            if ((i + k) % 2 == 0) {
                Movimentos::TransfereProduto({produto(i * 13), QStringLiteral("P"), QDate(2026, 4, 6), 2,
                                              QStringLiteral("002"), QStringLiteral("001"), Currency::fromDouble(1.5)});
                tempos.push_back(t.nsecsElapsed() / 1e6);
            } else {
                transferenciaPiso(preparadas, i);
                pisos.push_back(t.nsecsElapsed() / 1e6);
            }
        }
    double rotina = 0, piso = 0;
    for (int i = 0; i < N; ++i) {
        rotina += tempos[size_t(i)];
        piso += pisos[size_t(i)];
    }
    confereMovimentos("transfers", db().handle(), chao.handle(), QStringLiteral("2026-04-06"));
    std::printf("transfers: %d, own transaction each, over %d movpro rows\n", N, Linhas);
    std::printf("  routine %.2f ms each, slowest %.2f ms; floor (engine's own calls, in turn on a copy) %.2f ms each, "
                "ratio %.2f\n",
                rotina / N, *std::max_element(tempos.begin(), tempos.end()), piso / N, rotina / piso);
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
    Relogio::define(QDateTime(QDate(2026, 4, 6), QTime(10, 0)));
    const QString so = argc > 1 ? QString::fromLatin1(argv[1]) : QString();
    BaseServidor::emCadaMotor([&] { corre(so); });
    return 0;
}
