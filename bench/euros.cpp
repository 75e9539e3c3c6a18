// The euro conversion over a shop's volumes: 1,000,000 movpro lines, 300,000
// movcli, 40,000 movfor, 100,000 envelope lines, 200,000 histpmc and 20,000
// card rows. Per step and in total: the time, the rows a second, against the
// bare statements doing the same work (one update a table, each amount
// divided by 200.482 and rounded as the program rounds it; on the server a
// table of 1 MB or more written anew once instead, its fields' types kept),
// as a ratio, the two in turn, three rounds, each on the tables filled
// afresh; every row the floor stored on the first round is compared with
// every row the conversion stored, each value to its last digit: other
// values fail the benchmark.
// And the rollback journals' size across the three files, the price of
// converting everything in one transaction. The bare statements are the
// floor, run through the engine's own calls. On the SQLite files and, given
// a server (LUMORA_BENCH_SERVIDOR, see BaseServidor.h), on a database there.
//   bench_euros [scale, 1 = the volumes above]
#include "BaseServidor.h"
#include "GeraLoja.h"
#include "Medida.h"
#include "PisoMotor.h"
#include "common/Mensagens.h"
#include "maintenance/ConversaoEuros.h"
#include "platform/Db.h"
#include "platform/FuncaoSql.h"
#include "platform/loja/Schema.h"
#include "platform/Settings.h"
#include "platform/Sql.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {
using GeraLoja::enche;
// the conversion and its floor, rounds in turn
constexpr int Rondas = 3;

qint64 journais(const QString& pasta)
{
    qint64 total = 0;
    for (const QFileInfo& f : QDir(pasta).entryInfoList({QStringLiteral("*-journal")}, QDir::Files))
        total += f.size();
    return total;
}

int corre(double escala)
{
    auto n = [&](int v) { return std::max(1, int(v * escala)); };
    const QString pasta = db().dir();
    setMsgSink([](const QString& t, const QString&, Icone) { std::fprintf(stderr, "%s\n", qPrintable(t)); });
    // The tables filled afresh before each measured run: the floor before
    // the conversion and after it, each on rows as fresh as the conversion's
    // own, never on rows one of them rewrote.
    const auto enche6 = [&](bool esvazia) {
        Transaction tx;
        if (esvazia)
            for (const char* t : {"movpro", "movcli", "movfor", "envelopes", "whistpmc.histpmc", "wcartao.movcartao"})
                db().exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
        enche("movpro", n(1000000), "tipo, ptabela, pcusto, punit, ivai, ivav, totalcusto, totalnormal, descv",
              "'FR', i % 1000, i % 700, i % 1000, 23, i % 230, i % 700, i % 1000, 0");
        enche("movcli", n(300000), "tipo, valor, descontov, totaldoc, totaldocpmc, saldo, totaliva",
              "'FR', i % 5000, 0, i % 5000, i % 3000, i % 5000, i % 1000");
        enche("movfor", n(40000), "tipo, valor, descontov, totaldoc, saldo, ivainc1, ivaval1, totaliva",
              "'FF', i % 5000, 0, i % 5000, i % 5000, i % 4000, i % 900, i % 900");
        enche("envelopes", n(100000), "punit, pmc", "i % 2000, i % 1500");
        enche("whistpmc.histpmc", n(200000), "produto, pmc", GeraLoja::codigo("i % 5000", 15) + ", i % 900");
        enche("wcartao.movcartao", n(20000), "cliente, vtransa, valor, vmeta, saldo, datai, dataf",
              GeraLoja::codigo("i", 8) + ", i % 900, i % 1200, 3000, i % 300, '2001-01-01', '2001-01-31'");
        tx.commit();
        GeraLoja::estatisticas();
    };
    // every row of the converted tables as stored (each refill numbers its
    // rows anew: their counters and row ids left out), to check that the
    // floor stores every value the conversion stores, to the last digit
    const auto guardadas = [] {
        std::vector<QByteArray> r;
        for (const Conversoes::PassoEuros& p : Conversoes::passosEuros())
            for (QByteArray& l : PisoMotor::guardadas(db().handle(), QStringLiteral("select * from %1").arg(p.tabela), {},
                                                      {QStringLiteral("rowid"), QStringLiteral("record")}))
                r.push_back(p.tabela.toUtf8() + ": " + l);
        return r;
    };
    // the floor: the bare statements, table by table, in one transaction
    // too, through the engine's own calls (on the server a large table
    // written anew once, as an update would leave its rows' old versions
    // beside the new); each amount rounded as the
    // program rounds it (its own function registered on the files, the same
    // steps in the server's own arithmetic), so that it stores the same
    const auto piso = [&](QList<double>& bare) {
        FuncaoNumero euros(db(), QStringLiteral("euros_piso"),
                           [](double v) { return Conversoes::valorEmEuros(v).toDouble(); },
                           DivisaoArredondada{Conversoes::TaxaEuro, 2});
        const QSqlDatabase h = db().handle();
        QStringList tabelas;
        for (const Conversoes::PassoEuros& p : Conversoes::passosEuros())
            tabelas << p.tabela;
        // on the server the large tables' indexes that keep no key set
        // aside for the updates and made again, sorted, after them
        const PisoMotor::Indices indices = PisoMotor::indicesAparte(h, tabelas);
        QElapsedTimer t;
        t.start();
        PisoMotor::corre(h, QStringLiteral("begin"));
        if (!indices.nomes.isEmpty()) {
            PisoMotor::corre(h, QStringLiteral("set local maintenance_work_mem = '256MB'"));
            PisoMotor::corre(h, QStringLiteral("drop index ") + indices.nomes.join(QStringLiteral(", ")));
        }
        for (const Conversoes::PassoEuros& p : Conversoes::passosEuros()) {
            QStringList campos, sets, novos;
            for (const QString& c : p.campos)
                if (Schema::campo(p.tabela, c))
                    campos << c;
            // on the server a large table written anew once, each field
            // changed to its own type with its converted values
            const QHash<QString, QString> tipos = PisoMotor::tiposAReescrever(h, p.tabela, campos);
            for (const QString& c : std::as_const(campos)) {
                sets << QStringLiteral("%1 = %2").arg(Sql::nome(c), euros.chamada(Sql::nome(c)));
                novos << QStringLiteral("alter column %1 type %2 using %3")
                             .arg(Sql::nome(c), tipos.value(c.toLower()), euros.chamada(Sql::nome(c)));
            }
            bare << (sets.isEmpty()                  ? 0.0
                     : tipos.size() == campos.size() ? PisoMotor::mede(h, QStringLiteral("alter table %1 %2")
                                                                              .arg(p.tabela, novos.join(", ")))
                                                     : PisoMotor::mede(h, QStringLiteral("update %1 set %2")
                                                                              .arg(p.tabela, sets.join(", "))));
        }
        for (const QString& d : std::as_const(indices.definicoes))
            PisoMotor::corre(h, d);
        PisoMotor::corre(h, QStringLiteral("commit"));
        return t.nsecsElapsed() / 1e6;
    };
    // The floor and the conversion in turn, `Rondas` rounds (which goes
    // first moving round by round), each on the tables filled afresh; the
    // rows each stored on the first round compared.
    std::vector<double> totais[2];
    std::vector<std::vector<double>> passosPiso, passosConversao;
    QStringList textos;
    std::vector<QByteArray> doPiso, doPrograma;
    qint64 maiorJournal = 0;
    bool cheias = false;
    for (int r = 0; r < Rondas; ++r)
        for (int k = 0; k < 2; ++k) {
            const int lado = (r + k) % 2;
            enche6(cheias);
            cheias = true;
            if (lado == 0) {
                QList<double> bare;
                totais[0].push_back(piso(bare));
                passosPiso.emplace_back(bare.cbegin(), bare.cend());
                if (r == 0)
                    doPiso = guardadas();
                continue;
            }
            respostasSimNao({true});
            QElapsedTimer t;
            QList<std::pair<QString, double>> passos;
            t.start();
            const auto fim = Conversoes::converteEuros([&](const QString& texto) {
                if (!passos.isEmpty())
                    passos.last().second = t.nsecsElapsed() / 1e6 - passos.last().second;
                maiorJournal = std::max(maiorJournal, journais(pasta));
                passos.append({texto, t.nsecsElapsed() / 1e6});
            });
            const double total = t.nsecsElapsed() / 1e6;
            passos.last().second = total - passos.last().second;
            maiorJournal = std::max(maiorJournal, journais(pasta));
            if (fim != Conversoes::FimConversao::Feita) {
                std::printf("the conversion did not end\n");
                setMsgSink({});
                return 1;
            }
            totais[1].push_back(total);
            std::vector<double> v;
            textos.clear();
            for (const auto& [texto, ms] : passos) {
                textos << texto;
                v.push_back(ms);
            }
            passosConversao.push_back(v);
            if (r == 0)
                doPrograma = guardadas();
        }
    PisoMotor::confere(QStringLiteral("every row of the converted tables"), doPrograma, doPiso);
    // each step's median over the rounds
    const auto passo = [](const std::vector<std::vector<double>>& v, size_t i) {
        std::vector<double> x;
        for (const std::vector<double>& r : v)
            x.push_back(i < r.size() ? r[i] : 0.0);
        return Medida::medianaDe(x);
    };
    const double total = Medida::medianaDe(totais[1]), totalBare = Medida::medianaDe(totais[0]);
    std::printf("the conversion and its floor in turn, %d rounds each on tables filled afresh, medians\n", Rondas);
    for (qsizetype i = 0; i < textos.size(); ++i) {
        const Conversoes::PassoEuros& p = Conversoes::passosEuros()[i];
        const int linhas = db().scalar(QStringLiteral("select count(*) from %1").arg(p.tabela)).toInt();
        const double c = passo(passosConversao, size_t(i)), b = passo(passosPiso, size_t(i));
        std::printf("%-40s %8d rows %9.1f ms %10.0f rows/s  floor %8.1f ms  ratio %.2f\n", qPrintable(textos[i]), linhas,
                    c, c > 0 ? linhas / (c / 1000) : 0.0, b, b > 0 ? c / b : 0.0);
    }
    std::printf("total %.0f ms, floor %.0f ms, ratio %.2f (runs:", total, totalBare, total / totalBare);
    for (size_t i = 0; i < totais[0].size() && i < totais[1].size(); ++i)
        std::printf(" %.0f/%.0f", totais[0][i], totais[1][i]);
    std::printf("); rollback journals up to %.1f MB\n", maiorJournal / 1048576.0);
    BaseServidor::anota(QStringLiteral("euro conversion / floor"), total / totalBare);
    setMsgSink({});
    return 0;
}
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double escala = argc > 1 ? std::atof(argv[1]) : 1.0;
    QTemporaryDir definicoes;
    qputenv("LUMORA_SETTINGS_DIR", definicoes.path().toLocal8Bit());
    int falhas = 0;
    BaseServidor::emCadaMotor([&] { falhas += corre(escala); });
    return falhas ? 1 : 0;
}
