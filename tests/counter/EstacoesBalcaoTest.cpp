// Several stations of a shop, each a process of its own, on one database:
// counter sales posted at once by four counters, stations killed in the
// middle of their sales, a long read beside postings, and the exclusive hold.
// On the server these are separate sessions of the server, as the shop's
// machines would be.
#include "BalcaoFixture.h"
#include "support/Estacoes.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <deque>

namespace {

constexpr int Linhas = 5;
constexpr int Produtos = 7;

class EstacoesBalcao : public BalcaoTest {
protected:
    void SetUp() override
    {
        BalcaoTest::SetUp();
        // the counter stations sell one of P1 and one of P2 a sale; the
        // stock stations move P0000..P0006
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, Contador) values ('P1', 'Rolo', 'NO', 0), "
                  "('P2', 'Album', 'NO', 0)");
        for (int i = 0; i < Produtos; ++i)
            db().exec("insert into produto (Codigo, NOME, Contador) values (?, 'Produto', 0)",
                      {QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0'))});
    }
    int conta(const QString& sql) { return db().scalar(sql).toInt(); }
    double soma(const QString& sql) { return db().scalar(sql).toDouble(); }

    // Counter stations 1..n, each posting `vendas` sales of two lines
    // (every sale a number of its own, one of P1 and one of P2).
    // Started, not yet set going (Estacoes::juntas).
    // With `avisa` each says "guardada" once its first sale is stored.
    std::vector<std::unique_ptr<QProcess>> iniciaBalcoes(int n, int vendas, int primeira = 1, bool avisa = false)
    {
        std::vector<std::unique_ptr<QProcess>> ps;
        for (int e = primeira; e < primeira + n; ++e) {
            QStringList args{QString::number(vendas), QString::number(e)};
            if (avisa)
                args << QStringLiteral("avisa");
            ps.push_back(Estacoes::iniciaPrograma(QStringLiteral(LUMORA_ESTACAO_BALCAO), tmp.dir(), args));
        }
        return ps;
    }
    std::vector<std::unique_ptr<QProcess>> balcoes(int n, int vendas, int primeira = 1)
    {
        std::vector<std::unique_ptr<QProcess>> ps = iniciaBalcoes(n, vendas, primeira);
        Estacoes::juntas(ps);
        return ps;
    }

    // Every sale stored is whole, under a number of its own with no gap
    // before it, and the stock holds exactly what the stored lines moved.
    // The sales stored.
    int vendasInteiras()
    {
        const int vendas = conta("select count(*) from movcli where Tipo = 'VD'");
        EXPECT_EQ(conta("select count(distinct Numero) from movcli where Tipo = 'VD'"), vendas);
        if (vendas > 0) {
            EXPECT_EQ(db().scalar("select min(Numero) from movcli where Tipo = 'VD'").toString(), "0000000001");
            EXPECT_EQ(db().scalar("select max(Numero) from movcli where Tipo = 'VD'").toString(),
                      QStringLiteral("%1").arg(vendas, 10, 10, QLatin1Char('0')));
        }
        // two lines a header, of its station, and no line without its header
        EXPECT_EQ(conta("select count(*) from movpro where tipo = 'VD'"), 2 * vendas);
        EXPECT_EQ(conta("select count(*) from (select c.Numero from movcli c join movpro p on p.tipo = c.Tipo "
                        "and p.numero = c.Numero and p.utilizador = c.utilizador where c.Tipo = 'VD' "
                        "group by c.Numero having count(*) = 2) s"),
                  vendas);
        // the stock of each product, the sum of its stored lines
        for (const char* p : {"P1", "P2"})
            EXPECT_DOUBLE_EQ(soma(QStringLiteral("select coalesce(sum(qsa), 0) from proacu where produto = '%1'")
                                      .arg(QLatin1String(p))),
                             soma(QStringLiteral("select coalesce(sum(quant), 0) from movpro where produto = '%1'")
                                      .arg(QLatin1String(p))))
                << p;
        EXPECT_DOUBLE_EQ(soma("select coalesce(sum(qsa), 0) from proacu"), 2.0 * vendas);
        return vendas;
    }
};

TEST_F(EstacoesBalcao, FourCountersOfAHundredSalesEachStoreEveryNumberOnceAndShareTheTurn)
{
    QElapsedTimer t;
    t.start();
    std::vector<std::unique_ptr<QProcess>> ps = balcoes(4, 100);
    for (auto& p : ps) {
        const Estacoes::Feito f = Estacoes::termina(*p);
        EXPECT_EQ(f.guardados, 100);
        EXPECT_EQ(f.recusados, 0);
    }
    std::printf("400 sales from 4 counters: %lld ms\n", static_cast<long long>(t.elapsed()));
    EXPECT_EQ(vendasInteiras(), 400);
    // On the server, while all four were posting (from the last one's first
    // sale, as the processes start one after another, up to the first one's
    // last sale), each got its turn as often as the others. (On the files the
    // turns are handed over in the order they were asked for, as the stock
    // stations' test shows; how often a station asks depends on the processor
    // time it gets, which a loaded machine shares unevenly.)
    if (!BaseTeste::servidor())
        return;
    QString inicio = QStringLiteral("0000000000");
    QString fim = QStringLiteral("9999999999");
    for (int e = 1; e <= 4; ++e) {
        const QVariantList estacao{QStringLiteral("E%1").arg(e)};
        inicio = std::max(inicio, db().scalar("select min(Numero) from movcli where Tipo = 'VD' and utilizador = ?",
                                              estacao)
                                      .toString());
        fim = std::min(fim, db().scalar("select max(Numero) from movcli where Tipo = 'VD' and utilizador = ?", estacao)
                                .toString());
    }
    QList<int> parte;
    for (int e = 1; e <= 4; ++e)
        parte << conta(QStringLiteral("select count(*) from movcli where Tipo = 'VD' and utilizador = 'E%1' "
                                      "and Numero >= '%2' and Numero <= '%3'")
                           .arg(e)
                           .arg(inicio, fim));
    SCOPED_TRACE(::testing::PrintToString(parte));
    const int menos = *std::min_element(parte.cbegin(), parte.cend());
    const int mais = *std::max_element(parte.cbegin(), parte.cend());
    EXPECT_GT(menos, 0);
    EXPECT_LE(2 * mais, 3 * menos);
}

// The hundred kills in five tests of twenty, side by side, each on a shop of its own.
class EstacoesBalcaoMortas : public EstacoesBalcao, public ::testing::WithParamInterface<int> {};

TEST_P(EstacoesBalcaoMortas, CountersKilledAtRandomPointsOfTheirSalesLeaveNoHalfSale)
{
    // Twenty counters killed, four at a time, each at its own random moment
    // of its sales while the others go on posting, and the next eight
    // opening their files (a station's start, on the server its session's
    // above all, takes longer than its sales last).
    QElapsedTimer t;
    t.start();
    QRandomGenerator aleatorio(20261213 + GetParam());
    constexpr int Rondas = 5, PorRonda = 4, Adiante = 2;
    std::deque<std::vector<std::unique_ptr<QProcess>>> proximas;
    proximas.push_back(iniciaBalcoes(PorRonda, 1000000, 1, true));
    for (int ronda = 0; ronda < Rondas; ++ronda) {
        std::vector<std::unique_ptr<QProcess>> ps = std::move(proximas.front());
        proximas.pop_front();
        Estacoes::juntas(ps);
        for (int r = ronda + 1 + int(proximas.size()); r < Rondas && proximas.size() < Adiante; ++r)
            proximas.push_back(iniciaBalcoes(PorRonda, 1000000, PorRonda * r + 1, true));
        // The kills start once every counter of the round has stored a sale:
        // a loaded machine may take longer than the moments below to get a
        // station's first sale through (its session's first statements
        // above all), and counters killed before that would test nothing.
        for (auto& p : ps)
            EXPECT_EQ(Estacoes::linha(*p), "guardada") << p->readAllStandardError().toStdString();
        // Within a quarter of a second on the files, time for many sales; on
        // the server within half a second, a sale or two of each counter on a
        // loaded machine.
        const int ate = BaseTeste::servidor() ? 500 : 230;
        QList<int> momentos;
        for (int i = 0; i < PorRonda; ++i)
            momentos << aleatorio.bounded(ate);
        std::sort(momentos.begin(), momentos.end());
        QElapsedTimer r;
        r.start();
        for (int i = 0; i < PorRonda; ++i) {
            QThread::msleep(ulong(std::max<qint64>(0, momentos.at(i) - r.elapsed())));
            Estacoes::mata(*ps.at(i));
        }
        for (auto& p : ps)
            p->waitForFinished(10000);
    }
    std::printf("%d counters killed: %lld ms\n", Rondas * PorRonda, static_cast<long long>(t.elapsed()));
    // read as the next station would, once the last round's sessions are over
    Db::openMain(tmp.dir());
    Estacoes::esperaSessoesDasMortas();
    const int vendas = vendasInteiras();
    std::printf("%d sales stored\n", vendas);
    EXPECT_GE(vendas, Rondas * PorRonda) << "every counter stored a sale before it was killed";
    // and the next station posts on after them
    auto ultima = balcoes(1, 3, 999);
    const Estacoes::Feito f = Estacoes::termina(*ultima.front());
    EXPECT_EQ(f.guardados, 3);
    vendasInteiras();
}

INSTANTIATE_TEST_SUITE_P(Cincos, EstacoesBalcaoMortas, ::testing::Range(0, 5));

TEST_F(EstacoesBalcao, ALongReadDelaysNoPostingAndNoOtherRead)
{
    // On the server a station reading keeps no other station waiting: two
    // post and a third reads while one station holds its read until told to
    // end it. (On the files a commit waits for the reads under way, as other
    // tests show.)
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "on the files a commit waits for the reads under way";
    auto leitor = Estacoes::leituraSegura(tmp.dir());
    ASSERT_TRUE(Estacoes::linha(*leitor).startsWith("lendo 0 ")) << leitor->readAllStandardError().toStdString();
    QElapsedTimer t;
    t.start();
    std::vector<std::unique_ptr<QProcess>> ps = Estacoes::lanca(tmp.dir(), 2, 1, Linhas, Produtos);
    for (auto& p : ps) {
        const Estacoes::Feito f = Estacoes::termina(*p, 60000);
        EXPECT_EQ(f.guardados, 1);
        EXPECT_EQ(f.recusados, 0);
        EXPECT_EQ(f.esperas.size(), 1);
    }
    const qint64 postadas = t.elapsed();
    EXPECT_EQ(conta("select count(*) from movpro where tipo = 'ES'"), 2 * Linhas);
    // a third station's plain read, with both postings
    auto terceira = Estacoes::inicia(tmp.dir(), {QStringLiteral("le"), QStringLiteral("0")});
    const QList<QByteArray> lido = Estacoes::linha(*terceira).split(' ');
    ASSERT_EQ(lido.size(), 3) << terceira->readAllStandardError().toStdString();
    EXPECT_EQ(lido.at(1).toInt(), 2 * Linhas);
    // all of it while the read was still held (the reader ends only when told)
    EXPECT_EQ(leitor->state(), QProcess::Running);
    std::printf("postings stored after %lld ms, the third read in %d ms, while the read was held\n",
                static_cast<long long>(postadas), lido.at(2).toInt());
    Estacoes::solta(*leitor);
    // and the long read then ended by its own commit, held open all along
    EXPECT_EQ(Estacoes::linha(*leitor), "lido") << leitor->readAllStandardError().toStdString();
    for (QProcess* p : {leitor.get(), terceira.get()}) {
        EXPECT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(20000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
}

TEST_F(EstacoesBalcao, TheExclusiveHoldRefusesOtherPostingsUntilItsWindowClosesOrItsStationDies)
{
    enum class Fim { FechaJanela, Morre };
    for (const Fim fim : {Fim::FechaJanela, Fim::Morre}) {
        const std::string caso = fim == Fim::FechaJanela ? "window closed" : "station killed";
        const int antes = conta("select count(*) from movpro where tipo = 'ES'");
        // two stations with their files open: one that waits 1 s for its
        // turn, one patient (a minute: kept out by a hold never let go, it
        // would be refused then)
        auto recusada = Estacoes::inicia(tmp.dir(), {QStringLiteral("lanca"), QStringLiteral("1"),
                                                     QString::number(Linhas), QString::number(Produtos),
                                                     QStringLiteral("1"), QStringLiteral("1000")});
        auto paciente = Estacoes::inicia(tmp.dir(), {QStringLiteral("lanca"), QStringLiteral("1"),
                                                     QString::number(Linhas), QString::number(Produtos),
                                                     QStringLiteral("2"), QStringLiteral("60000")});
        EXPECT_EQ(Estacoes::linha(*recusada), "pronta") << caso;
        EXPECT_EQ(Estacoes::linha(*paciente), "pronta") << caso;
        auto dona = Estacoes::exclusiva(tmp.dir());
        // a posting meanwhile: refused as locked, nothing stored
        recusada->write("vai\n");
        const Estacoes::Feito f = Estacoes::termina(*recusada, 20000);
        EXPECT_EQ(f.guardados, 0) << caso;
        EXPECT_EQ(f.recusados, 1) << caso;
        EXPECT_TRUE(recusada->readAllStandardError().contains(": 3260 ")) << caso;
        // the patient one is stored once the hold is let go
        paciente->write("vai\n");
        QThread::msleep(1000);
        EXPECT_EQ(paciente->state(), QProcess::Running) << caso << ": posted through the hold";
        QElapsedTimer t;
        t.start();
        if (fim == Fim::FechaJanela) {
            dona->write("fecha\n");
            EXPECT_TRUE(dona->waitForFinished(10000));
        } else {
            Estacoes::mata(*dona);
            dona->waitForFinished(10000);
        }
        const Estacoes::Feito g = Estacoes::termina(*paciente, 90000);
        EXPECT_EQ(g.guardados, 1) << caso;
        EXPECT_EQ(g.recusados, 0) << caso;
        EXPECT_LT(t.elapsed(), 30000) << caso;
        // the refused posting left nothing
        EXPECT_EQ(conta("select count(*) from movpro where tipo = 'ES'"), antes + Linhas) << caso;
    }
}

}
