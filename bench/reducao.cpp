// The movement reduction's account phases over a shop's volumes (GeraLoja.h):
// the customer and supplier phases with their deletes, each against bare SQL
// doing the same work (a grouped insert ... select of the balances and the
// delete), as a ratio; the rollback journal's size and the peak memory.
//   bench_reducao [scale, 1 = the shop's volumes]
#include "GeraLoja.h"
#include "common/Mensagens.h"
#include "maintenance/Reducao.h"
#include "platform/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double escala = argc > 1 ? std::atof(argv[1]) : 1.0;
    setMsgSink([](const QString& t, const QString&, Icone) { std::fprintf(stderr, "%s\n", qPrintable(t)); });

    double tempos[2][2] = {};  // [run, bare][customers, suppliers]
    qint64 maiorJournal = 0;
    for (int modo = 0; modo < 2; ++modo) {
        QTemporaryDir dir;
        qputenv("LUMORA_SETTINGS_DIR", dir.path().toLocal8Bit());
        Db::openMain(dir.path());
        GeraLoja::gera(escala);
        QElapsedTimer t;
        t.start();
        Transaction tx;
        if (modo == 0) {
            const Reducao::ParametrosReducao p = parametros();
            Reducao::FaseClientes(p, [](const QString&) {});
            tempos[0][0] = t.nsecsElapsed() / 1e6;
            maiorJournal = journais(dir.path());
            Reducao::FaseFornecedores(p, [](const QString&) {});
            tempos[0][1] = t.nsecsElapsed() / 1e6 - tempos[0][0];
        } else {
            bare("clientes", "movcli", "cliente", "VB", "DI", "CI");
            tempos[1][0] = t.nsecsElapsed() / 1e6;
            bare("fornecedor", "movfor", "fornecedor", "", "DF", "CF");
            tempos[1][1] = t.nsecsElapsed() / 1e6 - tempos[1][0];
        }
        maiorJournal = std::max(maiorJournal, journais(dir.path()));
        tx.commit();
        Db::closeMain();
    }
    const char* fases[2] = {"customer phase and delete", "supplier phase and delete"};
    for (int f = 0; f < 2; ++f)
        std::printf("%-28s %9.1f ms  bare %9.1f ms  ratio %.2f\n", fases[f], tempos[0][f], tempos[1][f],
                    tempos[1][f] > 0 ? tempos[0][f] / tempos[1][f] : 0.0);
    std::printf("rollback journal up to %.1f MB; peak memory %.0f MB\n", maiorJournal / 1048576.0, picoMemoria());
    return 0;
}
