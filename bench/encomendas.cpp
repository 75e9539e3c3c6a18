// The order proposal's run over a shop's volumes: 10,000 products in six
// families, 1,000,000 stock lines, 20,000 frame orders with 60,000 lines, on
// the SQLite files and, when LUMORA_BENCH_SERVIDOR names one (see
// BaseServidor.h), on the server, side by side. The run against its floor:
// the least work storing the same figures through the engine's own calls
// (sqlite3, libpq), in one transaction: the reset, one update of the
// products from the grouped reads with the program's roundings (on the files
// C functions calling the program's money conversions, on the server its
// own arithmetic giving the same) and the read of the families' metres,
// timed in turn with the run. The two results are compared figure by figure
// first: other figures fail the benchmark.
//   bench_encomendas [rounds] [scale of the volumes]
#include "BaseServidor.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "common/Arredondamento.h"
#include "platform/Db.h"
#include "platform/Sql.h"
#include "reports/frames/Encomendas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

using namespace RelMolduras;

namespace {
// the shop's volumes, times the scale the run is given
int Produtos = 10000;
int Movimentos = 1000000;
int Ordens = 20000;
int LinhasOrdem = 60000;

QString codigo(int i) { return QStringLiteral("%1").arg(i % Produtos, 15, 10, QLatin1Char('0')); }
QString familia(int i) { return QStringLiteral("%1").arg(1 + i % 6, 3, 10, QLatin1Char('0')); }

// The shop's rows made first, then written in one transaction: on the
// server a transaction left idle while a million rows are made would be
// ended by the server (the server session's limit on an idle transaction, SessaoServidor).
void enche()
{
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
    QList<QVariantList> m(4);
    for (int i = 0; i < Movimentos; ++i) {
        m[0] << codigo(i * 7);
        m[1] << (i % 3 ? "CO" : "VD");
        m[2] << QStringLiteral("2026-%1-%2").arg(1 + i % 12, 2, 10, QLatin1Char('0')).arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        m[3] << double(1 + i % 5);
    }
    QList<QVariantList> o(4);
    static const char* situacoes[] = {"N", "A", "P", "F"};
    for (int n = 1; n <= Ordens; ++n) {
        o[0] << n;
        o[1] << QStringLiteral("2026-%1-10").arg(1 + n % 12, 2, 10, QLatin1Char('0'));
        o[2] << QString::fromLatin1(situacoes[n % 4]);
        o[3] << (n % 5 == 0 ? -1 : 0);
    }
    QList<QVariantList> l(2);
    for (int i = 0; i < LinhasOrdem; ++i) {
        l[0] << 1 + i % Ordens;
        l[1] << codigo(i * 13);
    }
    Transaction tx;
    db().execLote(QStringLiteral("insert into fam_produto (COD_FAM, DES_FAM, TipoEncomenda, perc, NumMetros, EncMin, "
                                 "MaxStkMin) values (?, ?, ?, ?, ?, ?, ?)"),
                  f);
    db().execLote(QStringLiteral("insert into produto (Codigo, FAMILIA, stkminimo, enc_minima, Contador) "
                                 "values (?, ?, ?, ?, 0)"),
                  p);
    db().execLote(QStringLiteral("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) "
                                 "values (?, ?, ?, 1, 0, 0, 0)"),
                  a);
    db().execLote(QStringLiteral("insert into movpro (produto, tipo, data, quant, numero) values (?, ?, ?, ?, '1')"), m);
    db().execLote(QStringLiteral("insert into molduras (numero, data, situacao, facturado) values (?, ?, ?, ?)"), o);
    db().execLote(QStringLiteral("insert into moldlin (numero, produto) values (?, ?)"), l);
    tx.commit();
}

// The program's conversions for the floor on the files, as C functions of
// the engine: a stored amount read to ten-thousandths, the stock minimum
// from purchases, and the proposal, all in ten-thousandths.
double lido(sqlite3_value* v) { return sqlite3_value_double(v); }
void meio(sqlite3_context* c, int, sqlite3_value** a)
{
    sqlite3_result_int64(c, Currency::fromDbDouble(lido(a[0])).raw());
}
void stkMinimo(sqlite3_context* c, int, sqlite3_value** a)
{
    const Currency m = stkMinimoDeCompras(lido(a[0]), Currency::fromDbDouble(lido(a[1])));
    const Currency maximo = Currency::fromDbDouble(lido(a[2]));
    sqlite3_result_int64(c, std::min(m, maximo).raw());
}
void proposta(sqlite3_context* c, int, sqlite3_value** a)
{
    const Currency necessidade = Currency::fromRaw(sqlite3_value_int64(a[0]))
                                 + Currency::fromRaw(sqlite3_value_int64(a[1])) * int64_t(sqlite3_value_int64(a[2]));
    sqlite3_result_int64(c, PropostaEncomenda(necessidade, Currency::fromDouble(lido(a[3])),
                                              Currency::fromRaw(sqlite3_value_int64(a[4])))
                                .raw());
}

// The grouped reads of the six families' products, as the floor reads them.
QString figuras(const QString& stkMin, const QString& encMin, const QString& metros, const QString& minimo)
{
    const QString familias = QStringLiteral("('001', '002', '003', '004', '005', '006')");
    return QStringLiteral(
               "select p.Codigo as codigo, case when f.TipoEncomenda = 'F' then %1 else %5 end as stkmin, "
               "case when f.TipoEncomenda = 'F' then %2 else %6 end as encmin, "
               "case when f.TipoEncomenda = 'F' then %3 else 0 end as metros, coalesce(s.stock, 0.0) as existencia, "
               "coalesce(o.conta, 0) as conta from produto p join fam_produto f on f.COD_FAM = p.FAMILIA "
               "left join (select produto, sum(quant) as soma from movpro where tipo = 'CO' and data >= '2026-03-01' "
               "and data <= '2026-06-30' group by produto) c on c.produto = p.Codigo "
               "left join (select produto, %7 as stock from proacu group by produto) s "
               "on s.produto = p.Codigo "
               "left join (select l.produto, count(distinct l.numero) as conta from moldlin l join molduras m on "
               "m.numero = l.numero where m.data <= '2026-12-31' and coalesce(m.facturado, 0) = 0 "
               "and coalesce(m.situacao, '') not in ('F', 'P') group by l.produto) o on o.produto = p.Codigo "
               "where p.FAMILIA in %4")
        .arg(stkMin, encMin, metros, familias, minimo.arg(QStringLiteral("p.stkminimo")),
             minimo.arg(QStringLiteral("p.enc_minima")),
             Sql::arredonda(QStringLiteral("coalesce(sum(qea), 0) - coalesce(sum(qsa), 0)"), 8));
}

const QString Repoe = QStringLiteral("update produto set ENCActivo = 0");
const QString Metros = QStringLiteral(
    "select distinct p.FAMILIA, f.TipoEncomenda, f.NumMetros from produto p join fam_produto f "
    "on f.COD_FAM = p.FAMILIA where p.FAMILIA in ('001', '002', '003', '004', '005', '006')");

// The floor's statements on the files.
QStringList pisoFicheiros(sqlite3* bd)
{
    sqlite3_create_function(bd, "p_meio", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, meio, nullptr, nullptr);
    sqlite3_create_function(bd, "p_stkmin", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, stkMinimo, nullptr,
                            nullptr);
    sqlite3_create_function(bd, "p_proposta", 5, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, proposta, nullptr,
                            nullptr);
    const QString g = figuras(QStringLiteral("p_stkmin(coalesce(c.soma, 0), f.perc, f.MaxStkMin)"),
                              QStringLiteral("p_meio(f.EncMin)"), QStringLiteral("p_meio(f.NumMetros)"),
                              QStringLiteral("p_meio(%1)"));
    return {Repoe,
            QStringLiteral("update produto set ENCActivo = 1, EncStockMinimo = g.stkmin / 10000.0, "
                           "EncExistencia = g.existencia, EncEncAnterior = 0, EncEncomendaMinima = g.encmin / 10000.0, "
                           "EncQuantidade = g.conta, "
                           "EncEncomenda = p_proposta(g.stkmin, g.metros, g.conta, g.existencia, g.encmin) / 10000.0 "
                           "from (%1) g where produto.Codigo = g.codigo")
                .arg(g),
            Metros};
}

// The floor's statements on the server: the same roundings in its own
// arithmetic (a double rounds to the nearest with a tie to even; a stored
// amount's tie, found exactly, goes away from zero), in ten-thousandths.
QStringList pisoServidor()
{
    const QString meio = QStringLiteral(
        "cast(case when abs(coalesce(%1, 0) * 10000 - trunc(coalesce(%1, 0) * 10000)) = 0.5 "
        "then trunc(coalesce(%1, 0) * 10000) + sign(coalesce(%1, 0)) else round(coalesce(%1, 0) * 10000) end "
        "as bigint)");
    const QString vezes = QStringLiteral("cast(round(coalesce(c.soma, 0) * (%1 / 10000.0::float8) * 10000) as bigint)")
                              .arg(meio.arg(QStringLiteral("f.perc")));
    const QString centesimo = QStringLiteral("cast(round(%1 / 10000.0::float8 / 100 * 10000) as bigint)").arg(vezes);
    const QString duas = QStringLiteral("(case when %1 < 0 then -((50 - %1) / 100) else (%1 + 50) / 100 end * 100)")
                             .arg(centesimo);
    const QString stkMin = QStringLiteral("least(%1, %2)").arg(duas, meio.arg(QStringLiteral("f.MaxStkMin")));
    const QString g = figuras(stkMin, meio.arg(QStringLiteral("f.EncMin")), meio.arg(QStringLiteral("f.NumMetros")),
                              meio);
    // the figures kept by the server as it works them out (each once a
    // product), then written
    return {Repoe,
            QStringLiteral(
                "with h as materialized (select g.*, g.stkmin + g.metros * g.conta as nec, "
                "cast(round(g.existencia * 10000) as bigint) as disp, case when g.encmin > 0 then "
                "(g.encmin + 9999) / 10000 else 1 end as passo from (%1) g) "
                "update produto set ENCActivo = 1, EncStockMinimo = h.stkmin / 10000.0::float8, "
                "EncExistencia = h.existencia, EncEncAnterior = 0, EncEncomendaMinima = h.encmin / 10000.0::float8, "
                "EncQuantidade = h.conta, EncEncomenda = (case when h.disp >= h.nec then 0 "
                "when h.nec - h.disp <= h.encmin then h.encmin else ((h.nec - h.disp + 9999) / 10000 + h.passo - 1) "
                "/ h.passo * h.passo * 10000 end) / 10000.0::float8 from h where produto.Codigo = h.codigo")
                .arg(g),
            Metros};
}

// Every product's proposal as stored, to compare the two sides.
std::vector<QByteArray> guardado()
{
    return PisoMotor::guardadas(db().handle(),
                                QStringLiteral("select Codigo, ENCActivo, EncStockMinimo, EncExistencia, EncEncAnterior, "
                                               "EncEncomendaMinima, EncQuantidade, EncEncomenda from produto"));
}

// Milliseconds of processor time of this thread so far.
double processador()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Resultado {
    double run = 0, piso = 0;
    std::vector<double> razoes;
};

Resultado corre(int rondas)
{
    QElapsedTimer t;
    t.start();
    enche();
    std::printf("  shop filled in %.1f s\n", t.nsecsElapsed() / 1e9);
    ParametrosEncomenda p;
    p.familias = {"001", "002", "003", "004", "005", "006"};
    p.tipo = QStringLiteral("CO");
    p.dataIni = QStringLiteral("2026-03-01");
    p.dataFim = QStringLiteral("2026-06-30");
    p.ateData = QStringLiteral("2026-12-31");
    const QSqlDatabase c = db().handle();
    sqlite3* bd = PisoMotor::ficheiros(c);
    const QStringList piso = bd ? pisoFicheiros(bd) : pisoServidor();
    const auto medePiso = [&] {
        QElapsedTimer tp;
        tp.start();
        bool ok = PisoMotor::corre(c, QStringLiteral("begin")).ok;
        for (const QString& s : piso)
            ok = PisoMotor::corre(c, s).ok && ok;
        ok = PisoMotor::corre(c, QStringLiteral("commit")).ok && ok;
        if (!ok)
            PisoMotor::falha("the order proposal's floor", "a statement failed");
        return tp.nsecsElapsed() / 1e6;
    };
    // a first run of each, so that both start from the same warm caches, and
    // their stored figures compared
    // the job's own peak of memory, not the filling's
    Medida::esquecePico();
    const double inicio = Medida::picoMemoria();
    ProcessaEncomendas(p);
    const double pico = Medida::picoMemoria();
    std::printf("  peak memory of the job: %.1f MB, %.1f MB above its start\n", pico, pico - inicio);
    const std::vector<QByteArray> doPrograma = guardado();
    db().exec(QStringLiteral("update produto set ENCActivo = 0, EncStockMinimo = 0, EncEncomenda = 0, "
                             "EncExistencia = 0, EncEncomendaMinima = 0, EncQuantidade = 0, EncEncAnterior = 1"));
    medePiso();
    const long long activos = db().scalar(QStringLiteral("select count(*) from produto where ENCActivo = 1")).toLongLong();
    std::printf("  %lld products proposed\n", activos);
    // other figures fail the benchmark
    PisoMotor::confere(QStringLiteral("every product's proposal"), doPrograma, guardado());
    std::vector<double> runs, pisos, cpu;
    Resultado r;
    for (int i = 0; i < rondas; ++i) {
        // in turn, which goes first moving round by round
        double run = 0, chao = 0, cpuRun = 0, cpuPiso = 0;
        for (int k = 0; k < 2; ++k) {
            const double c0 = processador();
            if ((i + k) % 2 == 0) {
                QElapsedTimer tr;
                tr.start();
                ProcessaEncomendas(p);
                run = tr.nsecsElapsed() / 1e6;
                cpuRun = processador() - c0;
            } else {
                chao = medePiso();
                cpuPiso = processador() - c0;
            }
        }
        runs.push_back(run);
        pisos.push_back(chao);
        cpu.push_back(cpuRun / cpuPiso);
        r.razoes.push_back(run / chao);
    }
    r.run = mediana(runs);
    r.piso = mediana(pisos);
    std::printf("  run: median %.1f ms; floor: median %.1f ms; ratio %.2f (median of the rounds' ratios %.2f, "
                "%.2f to %.2f)\n",
                r.run, r.piso, r.run / r.piso, mediana(r.razoes), *std::min_element(r.razoes.begin(), r.razoes.end()),
                *std::max_element(r.razoes.begin(), r.razoes.end()));
    // on the files the engine works in this thread: its processor time is
    // what the other programs of a loaded machine disturb least
    if (bd)
        std::printf("  processor time of this thread: ratio median %.2f (%.2f to %.2f)\n", mediana(cpu),
                    *std::min_element(cpu.begin(), cpu.end()), *std::max_element(cpu.begin(), cpu.end()));
    return r;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const double escala = argc > 2 ? std::max(0.01, std::atof(argv[2])) : 1.0;
    for (int* n : {&Produtos, &Movimentos, &Ordens, &LinhasOrdem})
        *n = std::max(6, int(*n * escala));
    std::printf("order proposal of six families: %d products, %d stock lines, %d frame orders with %d lines; "
                "%d rounds, the run and its floor in turn\n",
                Produtos, Movimentos, Ordens, LinhasOrdem, rondas);
    Resultado ficheiros;
    {
        QTemporaryDir dir;
        Db::openMain(dir.path());
        std::printf("SQLite files\n");
        ficheiros = corre(rondas);
        Db::closeMain();
    }
    const std::optional<Servidor> s = BaseServidor::pedido();
    if (!s)
        return 0;
    BaseServidor::Base base(*s);
    Db::openMain(base.pasta());
    std::printf("server (%s)\n", qPrintable(base.descricao()));
    const Resultado servidor = corre(rondas);
    Db::closeMain();
    std::printf("server against the files: run %.2fx, floor %.2fx\n", servidor.run / ficheiros.run,
                servidor.piso / ficheiros.piso);
    return 0;
}
