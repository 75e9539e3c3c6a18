// The movement reduction over a shop's volumes (GeraLoja.h): the customer and
// supplier phases with their deletes, the stock phase (the work table's
// rebuild, the balance lines and the delete) and the purge, each and the whole
// run against bare SQL doing the same work (a grouped insert ... select of the
// balance lines and the same deletes), as a ratio; the rollback journal's
// size, the peak memory and the plans of the stock phase's statements.
//   bench_reducao [scale, 1 = the shop's volumes]
#include "GeraLoja.h"
#include "common/Mensagens.h"
#include "maintenance/Reducao.h"
#include "platform/Db.h"
#include "platform/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {
qint64 journais(const QString& pasta)
{
    qint64 total = 0;
    for (const QFileInfo& f : QDir(pasta).entryInfoList({QStringLiteral("*-journal")}, QDir::Files))
        total += f.size();
    return total;
}

// The peak resident memory of the process, in MB (Linux).
double picoMemoria()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:"))
            return l.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double escala = argc > 1 ? std::atof(argv[1]) : 1.0;
    setMsgSink([](const QString& t, const QString&, Icone) { std::fprintf(stderr, "%s\n", qPrintable(t)); });

    constexpr int NF = 4;
    double tempos[2][NF] = {};  // [run, bare][customers, suppliers, stock, purge]
    qint64 maiorJournal = 0;
    for (int modo = 0; modo < 2; ++modo) {
        QTemporaryDir dir;
        qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit());
        Db::openMain(dir.path());
        const GeraLoja::Volumes v = GeraLoja::gera(escala);
        GeraLoja::geraStock(escala, v.produtos);
        if (modo == 0) {
            mostraPlano(QStringLiteral("select produto, armazem, afecta, quant from movpro where date(data, '+0 days') = "
                                       "data and data <= '2023-06-30'"));
            mostraPlano(QStringLiteral("delete from movpro where date(data, '+0 days') = data and data <= '2023-06-30'"));
            mostraPlano(QStringLiteral("delete from History where datahora >= '2023-06-30' and datahora < '2023-07-01'"));
            mostraPlano(QStringLiteral("delete from histpmc where data <= '2023-06-30'"));
        }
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
    std::printf("rollback journal up to %.1f MB; peak memory %.0f MB\n", maiorJournal / 1048576.0, picoMemoria());
    return 0;
}
