// The two stock labels of the group window at a row change (StockProduto and
// MatReservado) over a shop's volume of frame orders: 100,000 orders with
// 500,000 lines, a fifth of them budgeted. The time per row change against
// its floor, the same queries run through the engine's own calls, the two in
// turn (and beside the same queries stepped through Qt's driver), with the
// index on moldlin.produto and without it (the reservation then reads every
// line); the labels' figures of every product checked against the floor's
// first. Then the situation window's grid over the same orders: its first
// page as it opens and for a name search anywhere in the name, each in turn
// with the same page read through the engine's own calls, and the deletion
// of a closed order of 20 lines. On the SQLite files and, given a server
// (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "common/Arredondamento.h"
#include "common/PaginaModel.h"
#include "frames/Linhas.h"
#include "frames/MoldSit.h"
#include "platform/Db.h"
#include "stock/Stock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Ordens = 100000;
constexpr int Linhas = 500000;
constexpr int Produtos = 200;
constexpr int Mudancas = 200;

QString produto(int i) { return QStringLiteral("M%1").arg(i % Produtos, 5, 10, QLatin1Char('0')); }

void enche()
{
    Transaction tx;
    static const char* situacoes[] = {"N", "A", "P", "F"};
    GeraLoja::Lote molduras(QStringLiteral("insert into molduras (numero, data, cliente, nomecli, situacao, orcamento, "
                                           "orcacomp, orcalarg, facturado)"),
                            QStringLiteral("(?, '2026-01-01', '1', ?, ?, ?, 1.2, 0.8, ?)"));
    for (int n = 1; n <= Ordens; ++n)
        molduras.junta({n, QStringLiteral("CLIENTE %1 SILVA").arg(n), QString::fromLatin1(situacoes[n % 4]), n % 5 == 0 ? -1 : 0,
                   n % 7 == 0 ? -1 : 0});
    molduras.acaba();
    GeraLoja::Lote linhas(QStringLiteral("insert into moldlin (numero, produto)"), QStringLiteral("(?, ?)"));
    for (int i = 0; i < Linhas; ++i)
        linhas.junta({1 + i % Ordens, produto(i * 7)});
    linhas.acaba();
    for (int p = 0; p < Produtos; ++p)
        db().exec(QStringLiteral("insert into proacu (produto, armazem, qea, qsa) values (?, '001', 100, 3)"), {produto(p)});
    tx.commit();
    GeraLoja::estatisticas();
}

// A round of row changes: `f` for a share of the products, each round
// taking the next share.
constexpr int Rondas = 10;
std::function<void()> mudancas(const std::function<void(const QString&)>& f)
{
    return [f, ronda = 0]() mutable {
        for (int i = 0; i < Mudancas / Rondas; ++i)
            f(produto((ronda * (Mudancas / Rondas) + i) * 13));
        ++ronda;
    };
}

const QString Existencia = QStringLiteral("select sum(qea) - sum(qsa) from proacu where produto = ?");
const QString Reservado = QStringLiteral(
    "select sum(molduras.orcacomp + molduras.orcalarg) from moldlin inner join molduras "
    "on molduras.numero = moldlin.numero where molduras.orcamento = -1 and molduras.facturado <> -1 "
    "and (molduras.situacao = 'A' or molduras.situacao = 'N') and moldlin.produto = ?");

// The floor: the same two reads through the engine's own calls.
void piso(const QString& p)
{
    PisoMotor::corre(db().handle(), Existencia, {p});
    PisoMotor::corre(db().handle(), Reservado, {p});
}

// The same two reads stepped through Qt's driver on the connection's handle.
void bare(const QString& p)
{
    QSqlQuery q(db().handle());
    q.prepare(Existencia);
    q.addBindValue(p);
    q.exec();
    q.next();
    QSqlQuery r(db().handle());
    r.prepare(Reservado);
    r.addBindValue(p);
    r.exec();
    r.next();
}

void rotina(const QString& p)
{
    Molduras::ExistenciaVirtual(p);
    StockProduto(p, QString());
}

double ms(const std::function<void()>& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

// The grid's first page of a query (what it reads as it opens) against its
// floor, the same page read through the engine's own calls (the query in the
// grid's order, as many rows as its first page), the two in turn.
void grelha(const char* titulo, const Molduras::ConsultaSit& c)
{
    PaginaModel m;
    const QString pagina = QStringLiteral("%1 %2 limit %3").arg(c.sql, c.ordem).arg(m.tamanhoPagina());
    int linhas = 0;
    const Medida::Alternadas a = Medida::medianasAlternadas(
        5, [&] { linhas = int(PisoMotor::corre(db().handle(), pagina, c.binds).linhas); },
        [&] { m.define(c.sql, c.binds, c.ordem); });
    std::printf("  %s: grid's first page %8.3f ms (%d rows), floor (the page through the engine's own calls) %8.3f ms "
                "(%d rows), ratio %.2f\n",
                titulo, a.b, m.total(), a.a, linhas, a.b / a.a);
    if (linhas != m.total())
        PisoMotor::falha("the grid's floor", "not as many rows as the grid's first page");
    BaseServidor::anota(QStringLiteral("grid, %1 / floor").arg(QLatin1String(titulo)), a.b / a.a);
}

void situacao()
{
    std::printf("situation window\n");
    grelha("opening rows", Molduras::SitIniciais());
    grelha("name search anywhere \"SILVA\"", Molduras::SitPorNome(QStringLiteral("SILVA"), true, false));
    db().exec(QStringLiteral("update molduras set dataenc = '2026-01-02', facturado = 0 where numero = 2"));
    for (int i = 0; i < 15; ++i)
        db().exec(QStringLiteral("insert into moldlin (numero, produto, quant, tipocalc, tipodiv) values (2, ?, 1, 'A', 0)"),
                  {produto(i)});
    const int linhas = db().scalar(QStringLiteral("select count(*) from moldlin where numero = 2")).toInt();
    const double t = ms([] { Molduras::EliminaMoldura(2); });
    std::printf("  deletion of an order of %d lines: %8.3f ms\n", linhas, t);
}

void relata(const char* titulo, const char* nota)
{
    // the labels' figures and the floor's, every product
    PisoMotor::Preparada existencia(db().handle(), Existencia), reservado(db().handle(), Reservado);
    std::vector<QByteArray> doPrograma, doPiso;
    for (int i = 0; i < Produtos; ++i) {
        const QString p = produto(i);
        doPrograma.push_back(QByteArray::number(Molduras::ExistenciaVirtual(p).toDouble(), 'f', 4) + ' '
                             + QByteArray::number(StockProduto(p, QString()) + 0.0, 'f', 8));
        const PisoMotor::Valores e = existencia.valores({p}), r = reservado.valores({p});
        const double stock = e.empty() ? 0 : e[0][0].toDouble(), reserva = r.empty() ? 0 : r[0][0].toDouble();
        // the reservation as the window counts it: both sides, twice each
        doPiso.push_back(QByteArray::number((Arredonda(Currency::fromDouble(stock), 4)
                                             - Arredonda(Currency::fromDb(reserva) * int64_t(2), 4)).toDouble(),
                                            'f', 4)
                         + ' ' + QByteArray::number(stock + 0.0, 'f', 8));
    }
    std::printf("%s\n", titulo);
    PisoMotor::confere(QStringLiteral("the labels of every product"), doPrograma, doPiso);
    const Medida::Alternadas a = Medida::medianasAlternadas(Rondas, mudancas(piso), mudancas(rotina));
    const Medida::Alternadas q = Medida::medianasAlternadas(Rondas, mudancas(piso), mudancas(bare));
    const double n = Mudancas / Rondas;
    std::printf("  labels per row change %8.3f ms, floor (engine's own calls) %8.3f ms, ratio %.2f (in turn, %d "
                "rounds); statements stepped through Qt %8.3f ms\n",
                a.b / n, a.a / n, a.b / a.a, Rondas, q.b / n);
    BaseServidor::anota(QStringLiteral("labels per row change / floor, %1").arg(QLatin1String(nota)), a.b / a.a);
}

void corre()
{
    std::printf("%d orders, %d lines, %d products, %d row changes\n", Ordens, Linhas, Produtos, Mudancas);
    enche();
    relata("with the index moldlin_P on moldlin.produto", "indexed");
    db().exec(QStringLiteral("drop index moldlin_P"));
    relata("without it (every line read)", "no index");
    situacao();
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    BaseServidor::emCadaMotor(corre);
    return 0;
}
