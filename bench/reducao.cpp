// The movement reduction over a shop's volumes (GeraLoja.h): the customer and
// supplier phases with their deletes, the stock phase (the work table's
// rebuild, the balance lines and the delete) and the purge, each and the whole
// run against bare SQL doing the same work (a grouped insert ... select of the
// balance lines and the same deletes), as a ratio; the rollback journal's
// size, the run's peak memory and the plans of the stock phase's statements.
// Then, on the same volumes with a third of the movement lines made sales to
// customers of the four kinds (on the envelopes and frame orders), the cost
// history rebuild and the reduction, each one's time and peak memory, on the
// files and, when LUMORA_BENCH_SERVIDOR names a server (BaseServidor.h), on a
// fresh database there holding the same data (moved as lumora-muda moves it).
// Each figure at each scale: memory that stays flat with the data is the
// same at every scale. The rebuild's peak on the files also says how much of
// it the engine held (its page caches, which grow with the data up to their
// limit, its sorts): the rest is the program's own.
// At the end, the reduction's time and peak memory at each scale against the
// first scale's, engine by engine.
//   bench_reducao [--jobs] [scale ..., 1 = the shop's volumes; 0.3 and 1 unless given]
// --jobs: only the rebuild and the reduction on each engine.
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "common/Mensagens.h"
#include "maintenance/AcertosVendas.h"
#include "maintenance/Reducao.h"
#include "platform/Db.h"
#include "platform/Mudanca.h"
#include "platform/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {
qint64 journais(const QString& pasta)
{
    qint64 total = 0;
    for (const QFileInfo& f : QDir(pasta).entryInfoList({QStringLiteral("*-journal")}, QDir::Files))
        total += f.size();
    return total;
}

Reducao::ParametrosReducao parametros()
{
    Reducao::ParametrosReducao p;
    p.corte = QDate(2023, 6, 30);
    p.lancamento = QDate(2023, 7, 1);
    p.debCli = {"DI", "D+"};
    p.credCli = {"CI", "C+"};
    p.debFor = {"DF", "D+"};
    p.credFor = {"CF", "C+"};
    p.entrada = {"R+", "E+"};
    p.saida = {"R-", "S+"};
    return p;
}

// The same work bare: the balances of every partner by one grouped insert, then the delete.
void bare(const QString& parceiros, const QString& tabela, const QString& campo, const QString& excluido,
          const QString& tipoDeb, const QString& tipoCred)
{
    const QString soma = QStringLiteral(
        "sum(case when substr(m.afecta, 1, 1) in (%1) then case substr(m.afecta, 2, 1) when '+' then m.totaldoc "
        "when '-' then -m.totaldoc else 0 end else 0 end)");
    for (const auto& [tipo, afecta, letras] :
         {std::tuple{tipoDeb, QStringLiteral("D+"), QStringLiteral("'D','S'")},
          std::tuple{tipoCred, QStringLiteral("C+"), QStringLiteral("'C','S'")}}) {
        db().exec(QStringLiteral("insert into %1 (%2, tipo, numero, afecta, data, valor, totaldoc, datavenc, obs) "
                                 "select p.codigo, ?, substr('000000000' || row_number() over (order by p.codigo), -10), "
                                 "?, '2023-07-01', s, s, '2023-07-01', 'Redução de Movimentos' from %3 p join "
                                 "(select m.%2 c, %4 s from %1 m where m.data is not null and m.data <= '2023-06-30' "
                                 "and m.tipo <> ? group by m.%2) x on x.c = p.codigo where s <> 0 and p.codigo <> '00000000'")
                      .arg(tabela, campo, parceiros, soma.arg(letras)),
                  {tipo, afecta, excluido});
    }
    db().exec(QStringLiteral("delete from %1 where data is not null and data <= '2023-06-30'").arg(tabela));
}

// The stock phase bare: the entry and the exit lines of every product and
// warehouse by one grouped insert each, then the delete (no derived movements).
void bareStock()
{
    const QString soma = QStringLiteral(
        "sum(case when substr(afecta, 1, 1) = '%1' then case substr(afecta, 2, 1) when '+' then quant "
        "when '-' then -quant else 0 end else 0 end)");
    for (const auto& [tipo, afecta, letra] : {std::tuple{"R+", "E+", "E"}, std::tuple{"R-", "S+", "S"}})
        db().exec(QStringLiteral("insert into movpro (produto, nomep, armazem, data, tipo, numero, afecta, cliente, obs, "
                                 "ptabela, pcusto, quant, totalcusto, totalnormal) select p.codigo, p.nome, x.armazem, "
                                 "'2023-07-01', ?, substr('000000000' || row_number() over (order by p.codigo, x.armazem), "
                                 "-10), ?, '00000000', 'Redução de Movimentos', p.ptab, p.prec_medio, x.q, "
                                 "x.q * p.prec_medio, x.q * p.ptab from produto p join (select produto, armazem, %1 q "
                                 "from movpro where data <= '2023-06-30' group by produto, armazem) x "
                                 "on x.produto = p.codigo where x.q <> 0")
                      .arg(soma.arg(QLatin1String(letra))),
                  {QString::fromLatin1(tipo), QString::fromLatin1(afecta)});
    db().exec(QStringLiteral("delete from movpro where data <= '2023-06-30'"));
}

// The purge bare: the same deletes by their conditions.
void barePurga()
{
    const QString c = QStringLiteral("facturado <> 0 and (datafact is null or datafact <= '2023-06-30')");
    db().exec(QStringLiteral("delete from envlinkit where exists (select 1 from envelopes e where e.numero = "
                             "envlinkit.envelope and e.record = envlinkit.envreco and ") + c + QStringLiteral(")"));
    db().exec(QStringLiteral("delete from envelopes where ") + c);
    db().exec(QStringLiteral("delete from moldlin where numero in (select numero from molduras where ") + c
              + QStringLiteral(")"));
    db().exec(QStringLiteral("delete from molduras where ") + c);
    db().exec(QStringLiteral("delete from History where datahora >= '2023-06-30' and datahora < '2023-07-01'"));
    db().exec(QStringLiteral("delete from histpmc where data <= '2023-06-30'"));
}

void mostraPlano(const QString& sql)
{
    std::printf("plan of: %s\n", qPrintable(sql));
    QSqlQuery q = db().exec(Sql::planoConsulta(sql));
    while (q.next())
        std::printf("    %s\n", qPrintable(q.value(3).toString()));
}
}

namespace {
// A third of the movement lines made sales to customers, of the four kinds
// (one in ten an envelope, one in ten a frame order, one in ten a product
// line that posts no stock), on envelopes numbered as the sale lines name
// them.
void preparaVendas(const GeraLoja::VolumesStock& s)
{
    Transaction tx;
    db().exec(QStringLiteral("update envelopes set numero = substr(numero, 2)"));
    db().exec(QStringLiteral("update envlinkit set envelope = substr(envelope, 2)"));
    db().exec(QStringLiteral("update movpro set cliente = '00000001', pcusto = 10, "
                             "tipoproduto = case record % 10 when 0 then 'E' when 1 then 'M' when 2 then 'G' else 'P' end, "
                             "destnumero = case record % 10 when 0 then record % ? when 1 then 1 + record % ? else 0 end "
                             "where record % 3 = 0"),
              {s.envelopes / 4, s.molduras});
    tx.commit();
}

struct Figura {
    double ms = 0, pico = 0;
    double motor = 0;  // of the peak, the most the files' engine held above its start
};

// `f` timed, with its peak memory above the memory at its start.
Figura medeJob(const std::function<void()>& f)
{
    Medida::esquecePico();
    const double base = Medida::picoMemoria();
    QElapsedTimer t;
    t.start();
    f();
    return {t.nsecsElapsed() / 1e6, Medida::picoMemoria() - base};
}

// `f` measured as medeJob measures it, with what the files' engine held at
// its most above its start (its page caches, sorts and statements), which
// the engine's own accounting tells apart from the program's memory.
Figura medeJobMotor(const std::function<void()>& f)
{
    sqlite3_int64 inicio = 0, maximo = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &inicio, &maximo, 1);
    Figura r = medeJob(f);
    sqlite3_int64 agora = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &agora, &maximo, 0);
    r.motor = (maximo - inicio) / 1048576.0;
    return r;
}

// The rebuild and then the reduction on the shop open.
std::pair<Figura, Figura> medeJobs()
{
    const AvisoCusto calado = [](const QString&) {};
    const Figura hist = medeJobMotor([&] { AcertosVendas::ActualizaHist(calado); });
    const Figura reducao = medeJobMotor([] {
        const Reducao::ParametrosReducao p = parametros();
        const Reducao::Progresso nada = [](const QString&) {};
        Transaction tx;
        Reducao::FaseClientes(p, nada);
        Reducao::FaseFornecedores(p, nada);
        Reducao::FaseStock(p, nada);
        Reducao::FasePurga(p, nada);
        tx.commit();
    });
    return {hist, reducao};
}

// The reduction's figures of every engine and scale, for the summary at the end.
struct FiguraReducao {
    const char* motor;
    double escala;
    Figura f;
};
std::vector<FiguraReducao>& reducoes()
{
    static std::vector<FiguraReducao> v;
    return v;
}

void imprimeJobs(const char* motor, double escala, const std::pair<Figura, Figura>& f)
{
    reducoes().push_back({motor, escala, f.second});
    std::printf("%-7s scale %4.2f  cost history rebuild %9.1f ms, peak memory %5.1f MB above its start "
                "(the files' engine up to %4.1f MB of it);  reduction %9.1f ms, peak memory %5.1f MB (the files' engine up "
                "to %4.1f MB of it)\n",
                motor, escala, f.first.ms, f.first.pico, f.first.motor, f.second.ms, f.second.pico, f.second.motor);
    std::fflush(stdout);
}

// The rebuild and the reduction on the files and on the server, when one is named.
void medeMotores(double escala)
{
    QTemporaryDir dir;
    qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit());
    Db::openMain(dir.path());
    const GeraLoja::Volumes v = GeraLoja::gera(escala);
    preparaVendas(GeraLoja::geraStock(escala, v.produtos));
    Db::closeMain();
    const std::optional<Servidor> servidor = BaseServidor::pedido();
    std::optional<BaseServidor::Base> base;
    if (servidor) {
        // a copy of the files moved (the move marks the folder it moves)
        QTemporaryDir copia;
        for (const QFileInfo& f : QDir(dir.path()).entryInfoList(QDir::Files))
            QFile::copy(f.filePath(), QDir(copia.path()).filePath(f.fileName()));
        base.emplace(*servidor);
        Mudanca::paraServidor(copia.path(), *Servidor::daPasta(base->pasta()));
    }
    Db::openMain(dir.path());
    imprimeJobs("files", escala, medeJobs());
    Db::closeMain();
    if (base) {
        qputenv("LUMORA_SETTINGS_DIR", base->pasta().toLocal8Bit());
        Db::openMain(base->pasta());
        db().exec(QStringLiteral("analyze"));
        imprimeJobs("server", escala, medeJobs());
        Db::closeMain();
    }
}

// The run against bare SQL on the files at `escala`.
void medeContraSql(double escala, bool planos)
{
        constexpr int NF = 4;
        double tempos[2][NF] = {};  // [run, bare][customers, suppliers, stock, purge]
        double pico = 0;            // the run's peak memory above its start
        qint64 maiorJournal = 0;
        for (int modo = 0; modo < 2; ++modo) {
            QTemporaryDir dir;
            qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit());
            Db::openMain(dir.path());
            const GeraLoja::Volumes v = GeraLoja::gera(escala);
            GeraLoja::geraStock(escala, v.produtos);
            if (modo == 0 && planos) {
                mostraPlano(QStringLiteral("select produto, armazem, afecta, quant from movpro where date(data, '+0 days') = "
                                           "data and data <= '2023-06-30'"));
                mostraPlano(QStringLiteral("delete from movpro where date(data, '+0 days') = data and data <= '2023-06-30'"));
                mostraPlano(QStringLiteral("delete from History where datahora >= '2023-06-30' and datahora < '2023-07-01'"));
                mostraPlano(QStringLiteral("delete from histpmc where data <= '2023-06-30'"));
            }
            Medida::esquecePico();
            const double base = Medida::picoMemoria();
            QElapsedTimer t;
            t.start();
            Transaction tx;
            auto marca = [&](int f) {
                double antes = 0;
                for (int i = 0; i < f; ++i)
                    antes += tempos[modo][i];
                tempos[modo][f] = t.nsecsElapsed() / 1e6 - antes;
                maiorJournal = std::max(maiorJournal, journais(dir.path()));
            };
            if (modo == 0) {
                const Reducao::ParametrosReducao p = parametros();
                const Reducao::Progresso nada = [](const QString&) {};
                Reducao::FaseClientes(p, nada);
                marca(0);
                Reducao::FaseFornecedores(p, nada);
                marca(1);
                Reducao::FaseStock(p, nada);
                marca(2);
                Reducao::FasePurga(p, nada);
                marca(3);
            } else {
                bare("clientes", "movcli", "cliente", "VB", "DI", "CI");
                marca(0);
                bare("fornecedor", "movfor", "fornecedor", "", "DF", "CF");
                marca(1);
                bareStock();
                marca(2);
                barePurga();
                marca(3);
            }
            tx.commit();
            if (modo == 0)
                pico = Medida::picoMemoria() - base;
            Db::closeMain();
        }
        const char* fases[NF] = {"customer phase and delete", "supplier phase and delete", "stock phase and delete",
                                 "purge"};
        double total[2] = {};
        for (int f = 0; f < NF; ++f) {
            std::printf("%-28s %9.1f ms  bare %9.1f ms  ratio %.2f\n", fases[f], tempos[0][f], tempos[1][f],
                        tempos[1][f] > 0 ? tempos[0][f] / tempos[1][f] : 0.0);
            total[0] += tempos[0][f];
            total[1] += tempos[1][f];
        }
        std::printf("%-28s %9.1f ms  bare %9.1f ms  ratio %.2f\n", "whole run", total[0], total[1],
                    total[1] > 0 ? total[0] / total[1] : 0.0);
        std::printf("rollback journal up to %.1f MB; peak memory of the run %.1f MB above its start\n",
                    maiorJournal / 1048576.0, pico);
}
}

namespace {
// The reduction's time and peak memory at each scale, engine by engine, each
// against the first scale's: a peak that stays flat with the data keeps a
// ratio near 1 whatever the ratio of the times.
void resumeReducoes()
{
    std::printf("the reduction, engine by engine:\n");
    for (const char* motor : {"files", "server"}) {
        const FiguraReducao* primeira = nullptr;
        for (const FiguraReducao& r : reducoes()) {
            if (qstrcmp(r.motor, motor) != 0)
                continue;
            if (!primeira)
                primeira = &r;
            std::printf("  %-7s scale %4.2f  %9.1f ms (x %5.2f)  peak memory %5.1f MB (x %5.2f)\n", motor, r.escala,
                        r.f.ms, r.f.ms / primeira->f.ms, r.f.pico,
                        primeira->f.pico > 0 ? r.f.pico / primeira->f.pico : 0.0);
        }
    }
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    setMsgSink([](const QString& t, const QString&, Icone) { std::fprintf(stderr, "%s\n", qPrintable(t)); });
    // --jobs: only the rebuild and the reduction on each engine, not the phases against bare SQL
    bool soJobs = false;
    QList<double> escalas;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--jobs") == 0)
            soJobs = true;
        else
            escalas << std::atof(argv[i]);
    }
    if (escalas.isEmpty())
        escalas = {0.3, 1.0};
    for (double escala : soJobs ? QList<double>() : escalas) {
        std::printf("== scale %.2f\n", escala);
        medeContraSql(escala, escala == escalas.first());
    }
    for (double escala : escalas)
        medeMotores(escala);
    resumeReducoes();
    return 0;
}
