// Several stations posting on one working folder, each a process of its own:
// every posting waits its turn and is stored whole, numbers are never taken
// twice, a station that holds the turn too long costs the other one notice
// and nothing else, and a posting cut off in the middle leaves nothing.
#include "StockFixture.h"
#include "common/Codigos.h"
#include "common/TrataErro.h"
#include "platform/FilaEscrita.h"
#include "stock/HistPmc.h"
#include "stock/Stock.h"
#include "support/Estacoes.h"

#include <QSysInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <functional>

namespace {

constexpr int Produtos = 7;
constexpr int Linhas = 5;

class Estacoes_ : public DbTest {
protected:
    void SetUp() override
    {
        for (int i = 0; i < Produtos; ++i)
            novoProduto(QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')));
    }
    void TearDown() override
    {
        FilaEscrita::defineEspera(30000);
        FilaEscrita::defineAviso({});
    }
    double soma(const char* sql) { return db().scalar(QString::fromLatin1(sql)).toDouble(); }
    int conta(const char* sql) { return db().scalar(QString::fromLatin1(sql)).toInt(); }

    // What the stations committed, as every table holds it.
    void confere(int lancamentos, qint64 quantidades)
    {
        EXPECT_EQ(conta("select count(*) from movpro where tipo = 'ES'"), lancamentos * Linhas);
        // one number a posting, never taken twice: each holds its own lines only
        EXPECT_EQ(conta("select count(distinct numero) from movpro where tipo = 'ES'"), lancamentos);
        EXPECT_EQ(conta("select count(*) from (select numero from movpro where tipo = 'ES' group by numero "
                        "having count(*) <> 5) s"),
                  0);
        EXPECT_EQ(conta("select max(numero) from movpro where tipo = 'ES'"), lancamentos);
        EXPECT_DOUBLE_EQ(soma("select sum(quant) from movpro where tipo = 'ES'"), double(quantidades));
        EXPECT_DOUBLE_EQ(soma("select sum(qea) from proacu"), double(quantidades));
        EXPECT_DOUBLE_EQ(soma("select sum(Contador) from produto"), double(quantidades));
        EXPECT_EQ(conta("select count(*) from whistpmc.histpmc"), lancamentos);
    }

    void variasEstacoes(int n, int cada)
    {
        std::vector<std::unique_ptr<QProcess>> estacoes = Estacoes::lanca(tmp.dir(), n, cada, Linhas, Produtos);
        qint64 quantidades = 0;
        for (auto& p : estacoes) {
            const Estacoes::Feito f = Estacoes::termina(*p);
            EXPECT_EQ(f.guardados, cada);
            EXPECT_EQ(f.recusados, 0);
            quantidades += f.soma;
        }
        confere(n * cada, quantidades);
    }

    // A posting of this station on both files (the stock and the cost history).
    void lancamento()
    {
        Transaction tx;
        const QString p = QStringLiteral("P0000");
        db().exec(QStringLiteral("insert into movpro (produto, armazem, tipo, numero, quant) values (?, '001', 'XX', ?, 1)"),
                  {p, NumeroDocumento(QStringLiteral("XX"), QStringLiteral("movpro"))});
        ActualizaStock(1, Currency::fromInt(1), Currency(), QStringLiteral("001"), p, QStringLiteral("E+"), QString());
        RegistaHistPmc(p, 1, QStringLiteral("P"), Currency::fromInt(1), QStringLiteral("XX"), QStringLiteral("1"),
                       QStringLiteral("2024-03-01"), 0);
        tx.commit();
    }

    // That posting, made while another station, started when `desde` began,
    // keeps it waiting `ms` from its start: stored, with the hourglass shown
    // once for the wait, not before the other station let go. `aoMostrar`
    // runs as the hourglass shows (to tell the other station to let go).
    void lancamentoComAmpulheta(int ms, const QElapsedTimer& desde, const std::function<void()>& aoMostrar = {})
    {
        QList<bool> ampulheta;
        FilaEscrita::defineAviso([&](bool a) {
            ampulheta << a;
            if (a && aoMostrar)
                aoMostrar();
        });
        EXPECT_NO_THROW(lancamento());
        EXPECT_GE(desde.elapsed(), ms);
        FilaEscrita::defineAviso({});
        EXPECT_EQ(ampulheta, (QList<bool>{true, false}));
        EXPECT_EQ(conta("select count(*) from whistpmc.histpmc"), 1);
    }
    // That posting, made while another station holds nothing that stops it
    // (on the server, a read): stored without the hourglass.
    void lancamentoSemEspera()
    {
        QList<bool> ampulheta;
        FilaEscrita::defineAviso([&](bool a) { ampulheta << a; });
        EXPECT_NO_THROW(lancamento());
        FilaEscrita::defineAviso({});
        EXPECT_EQ(ampulheta, QList<bool>());
        EXPECT_EQ(conta("select count(*) from whistpmc.histpmc"), 1);
    }
};

TEST_F(Estacoes_, TwoStationsPostingAtOnceStoreEveryPostingOnce)
{
    variasEstacoes(2, 100);
}

TEST_F(Estacoes_, FourStationsPostingAtOnceStoreEveryPostingOnce)
{
    variasEstacoes(4, 60);
}

TEST_F(Estacoes_, AStationHoldingTheTurnABitIsWaitedForWithTheHourglass)
{
    QElapsedTimer desde;
    desde.start();
    // held until the posting shows it waits, then let go
    auto outra = Estacoes::segura(tmp.dir());
    lancamentoComAmpulheta(0, desde, [&] { Estacoes::solta(*outra); });
    EXPECT_TRUE(outra->waitForFinished(10000));
}

TEST_F(Estacoes_, AStationHoldingTheTurnTooLongCostsOneNoticeAndNothingElse)
{
    FilaEscrita::defineEspera(800);
    auto outra = Estacoes::segura(tmp.dir(), 60000);
    QElapsedTimer t;
    t.start();
    try {
        lancamento();
        ADD_FAILURE() << "posted while another station held the turn";
    } catch (const Erro& e) {
        TrataErro(e);
    }
    // waited the wait, not the other station's whole hold, and no deadlock
    EXPECT_GE(t.elapsed(), 700);
    EXPECT_EQ(outra->state(), QProcess::Running);
    // on the server it names the station holding the turn
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_TRUE(avisoDeOcupado(rec.msgs[0].texto, QSysInfo::machineHostName() + QStringLiteral("/P9")))
        << rec.msgs[0].texto.toStdString();
    EXPECT_EQ(conta("select count(*) from movpro"), 0);
    EXPECT_EQ(conta("select count(*) from proacu"), 0);
    EXPECT_EQ(conta("select count(*) from whistpmc.histpmc"), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
    Estacoes::mata(*outra);
    EXPECT_TRUE(outra->waitForFinished(10000));
    // the next try goes through, once the other station is gone
    EXPECT_NO_THROW(lancamento());
    EXPECT_EQ(conta("select count(*) from whistpmc.histpmc"), 1);
    EXPECT_EQ(rec.msgs.size(), 1);
}

TEST_F(Estacoes_, StationsWaitingForTheTurnGetItInTheOrderTheyAskedForIt)
{
    // While one station holds the turn, four others ask for it one after
    // another, each for three postings of 80 ms: each posting's number, taken
    // in its turn, follows that order round after round. A station that has
    // just committed asks again at once, behind the others, not before them.
    // (The holder keeps the turn until all four are in line, each set going
    // once the one before it waits.)
    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (int e = 0; e < 4; ++e) {
        estacoes.push_back(Estacoes::iniciaDizFila(tmp.dir(), {QStringLiteral("lanca"), QStringLiteral("3"),
                                                               QString::number(Linhas), QString::number(Produtos),
                                                               QString::number(e), QStringLiteral("30000"),
                                                               QStringLiteral("0"), QStringLiteral("80")}));
        EXPECT_EQ(Estacoes::linha(*estacoes.back()), "pronta");
    }
    auto outra = Estacoes::segura(tmp.dir());
    for (int e = 0; e < 4; ++e) {
        estacoes[e]->write("vai\n");
        estacoes[e]->waitForBytesWritten(5000);
        ASSERT_NO_FATAL_FAILURE(Estacoes::esperaNaFila(*estacoes[e], e + 1)) << "station " << e;
    }
    Estacoes::solta(*outra);
    for (auto& p : estacoes)
        EXPECT_EQ(Estacoes::termina(*p).guardados, 3);
    EXPECT_TRUE(outra->waitForFinished(10000));
    QStringList ordem;
    QSqlQuery q = db().exec("select destnum from whistpmc.histpmc order by cast(numfact as integer)");
    while (db().next(q))
        ordem << q.value(0).toString();
    EXPECT_EQ(ordem, (QStringList{"0", "1", "2", "3", "0", "1", "2", "3", "0", "1", "2", "3"}));
}

TEST_F(Estacoes_, AStationThatEndsWaitingOrHoldingTheTurnStallsNoOne)
{
    auto dono = Estacoes::segura(tmp.dir());
    // two stations in line behind it, one after the other
    const auto naFila = [&](int emFila) {
        auto p = Estacoes::iniciaDizFila(tmp.dir(), {QStringLiteral("lanca"), QStringLiteral("1"),
                                                     QString::number(Linhas), QString::number(Produtos),
                                                     QString::number(emFila)});
        EXPECT_EQ(Estacoes::linha(*p), "pronta");
        p->write("vai\n");
        p->waitForBytesWritten(5000);
        Estacoes::esperaNaFila(*p, emFila);
        return p;
    };
    auto espera = naFila(1);
    ASSERT_FALSE(HasFatalFailure());
    auto ultima = naFila(2);
    ASSERT_FALSE(HasFatalFailure());
    // the one before it in line ends while it waits, then the one writing
    Estacoes::mata(*espera);
    espera->waitForFinished(10000);
    QThread::msleep(300);
    EXPECT_EQ(ultima->state(), QProcess::Running);
    // stalled by a dead one, it would be refused at the end of its wait for
    // the turn (30 s)
    QElapsedTimer t;
    t.start();
    Estacoes::mata(*dono);
    dono->waitForFinished(10000);
    const Estacoes::Feito f = Estacoes::termina(*ultima, 60000);
    EXPECT_EQ(f.guardados, 1);
    EXPECT_EQ(f.recusados, 0);
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_EQ(conta("select count(*) from movpro where tipo = 'ES'"), Linhas);
}

TEST_F(Estacoes_, ACommitWaitingForAnotherStationsReadShowsTheHourglassAndIsStored)
{
    // On the files a commit waits for the stations reading; on the server it
    // never waits for a read: the posting is stored while the read is held.
    QElapsedTimer desde;
    desde.start();
    auto leitor = Estacoes::leituraSegura(tmp.dir());
    ASSERT_TRUE(Estacoes::linha(*leitor).startsWith("lendo")) << leitor->readAllStandardError().toStdString();
    const auto solta = [&] { Estacoes::solta(*leitor); };
    if (db().servidor()) {
        lancamentoSemEspera();
        EXPECT_EQ(leitor->state(), QProcess::Running);
        solta();
    } else {
        // the read ends only once the posting shows it waits for it
        lancamentoComAmpulheta(0, desde, solta);
        if (leitor->state() == QProcess::Running)
            solta();
    }
    EXPECT_EQ(Estacoes::linha(*leitor), "lido");
    EXPECT_TRUE(leitor->waitForFinished(10000));
}

TEST_F(Estacoes_, AReadHeldOpenLongerThanAMomentRefusesNeitherAPostingNorAnotherRead)
{
    // One station reads and holds its read until told to end it; another
    // posts meanwhile; a third reads. On the files the posting's commit waits
    // for that read to end and the third reads once the posting is stored; on
    // the server the posting and the third read are both done while the long
    // read is still held, and it then ends as it began.
    auto leitor = Estacoes::leituraSegura(tmp.dir());
    ASSERT_TRUE(Estacoes::linha(*leitor).startsWith("lendo 0 ")) << leitor->readAllStandardError().toStdString();
    auto escritor = std::move(Estacoes::lanca(tmp.dir(), 1, 1, Linhas, Produtos).front());
    if (!db().servidor()) {
        // the posting is not stored while the read lasts (however long the
        // station takes to get to its commit, it has not got past it)
        EXPECT_FALSE(escritor->waitForFinished(3000)) << "the posting was stored during the read";
    }
    auto terceiro = Estacoes::inicia(tmp.dir(), {QStringLiteral("le"), QStringLiteral("0")});
    Estacoes::Feito f;
    QList<QByteArray> lido;
    if (db().servidor()) {
        // the read is still held: neither waited for it
        f = Estacoes::termina(*escritor, 60000);
        lido = Estacoes::linha(*terceiro).split(' ');
        EXPECT_EQ(leitor->state(), QProcess::Running);
        Estacoes::solta(*leitor);
    } else {
        Estacoes::solta(*leitor);
        f = Estacoes::termina(*escritor);
        lido = Estacoes::linha(*terceiro).split(' ');
    }
    // The third station, started while the long read lasted, read once the
    // posting was stored, and read it whole.
    ASSERT_EQ(lido.size(), 3) << terceiro->readAllStandardError().toStdString();
    EXPECT_EQ(lido.at(1).toInt(), Linhas);
    EXPECT_EQ(f.guardados, 1);
    EXPECT_EQ(f.recusados, 0);
    // the long read ended by its own commit, held open all along
    EXPECT_EQ(Estacoes::linha(*leitor), "lido") << leitor->readAllStandardError().toStdString();
    for (QProcess* p : {leitor.get(), escritor.get(), terceiro.get()}) {
        EXPECT_TRUE(p->state() == QProcess::NotRunning || p->waitForFinished(30000));
        EXPECT_EQ(p->exitCode(), 0);
        EXPECT_FALSE(p->readAllStandardError().contains("3260"));
    }
    EXPECT_EQ(conta("select count(*) from movpro where tipo = 'ES'"), Linhas);
}

TEST_F(Estacoes_, APostingCutOffAnywhereLeavesBothFilesAsBeforeIt)
{
    // A station killed at a random moment while it posts on the main file and
    // the cost history: whatever moment it was, each file holds the same
    // postings as the other.
    int documentos = 0;
    // six cuts, and more while none has found a posting stored (a station
    // slow to begin on a busy machine)
    for (int vez = 0; vez < 6 || (documentos == 0 && vez < 30); ++vez) {
        auto p = std::move(Estacoes::lanca(tmp.dir(), 1, 100000, Linhas, Produtos).front());
        QThread::msleep(20 + QRandomGenerator::global()->bounded(250));
        Estacoes::mata(*p);
        p->waitForFinished(10000);
        Db::openMain(tmp.dir());  // reads the files as the next station would
        Estacoes::esperaSessoesDasMortas();
        // every figure in one reading of both files
        QSqlQuery q = db().exec(QStringLiteral(
            "select (select count(distinct numero) from movpro where tipo = 'ES'), "
            "(select count(*) from whistpmc.histpmc), (select count(*) from movpro where tipo = 'ES'), "
            "(select coalesce(sum(qea), 0) from proacu), (select coalesce(sum(quant), 0) from movpro)"));
        ASSERT_TRUE(db().next(q));
        documentos = q.value(0).toInt();
        SCOPED_TRACE(QStringLiteral("%1 postings stored; what the station said: %2")
                         .arg(documentos)
                         .arg(QString::fromLocal8Bit(p->readAllStandardError()))
                         .toStdString());
        EXPECT_EQ(q.value(1).toInt(), documentos);
        EXPECT_EQ(q.value(2).toInt(), documentos * Linhas);
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), q.value(4).toDouble());
    }
    EXPECT_GT(documentos, 0) << "no station got to post before it was cut off";
}

// What a window must not leave open between two pages, as the connection
// tells it: a transaction on either engine; on the files also a statement
// whose rows are not all read (the server hands a query's rows over whole).
TEST(Estacoes, AReadKeptOpenIsToldOnEitherEngine)
{
    TempDb t;
    db().exec("insert into armazem (CODIGO) values ('001'), ('002')");
    EXPECT_FALSE(db().leituraAberta());
    {
        QSqlQuery q = db().exec("select CODIGO from armazem order by CODIGO");
        ASSERT_TRUE(db().next(q));
        EXPECT_EQ(db().leituraAberta(), !db().servidor());
        EXPECT_TRUE(db().next(q));
        EXPECT_FALSE(db().next(q));
        EXPECT_FALSE(db().leituraAberta());
    }
    {
        Transaction tx;
        EXPECT_TRUE(db().leituraAberta());
    }
    EXPECT_FALSE(db().leituraAberta());
    QSqlQuery leitura(db().handle());
    ASSERT_TRUE(leitura.exec("BEGIN"));
    EXPECT_EQ(db().scalar("select count(*) from armazem").toInt(), 2);
    EXPECT_TRUE(db().leituraAberta());
    ASSERT_TRUE(leitura.exec("COMMIT"));
    EXPECT_FALSE(db().leituraAberta());
}

TEST(Estacoes, AFolderWhoseFilesCannotBeLockedPostsWithTheEnginesWaitAndSaysSoOnce)
{
    LUMORA_SO_SQLITE();
    // The lock file cannot be opened: a folder in its place.
    FilaEscrita::defineEspera(400);
    QTemporaryDir pasta;
    ASSERT_TRUE(QDir(pasta.path()).mkdir(QStringLiteral("wkora7.lck")));
    Db::openMain(pasta.path());
    for (int i = 0; i < 3; ++i) {
        Transaction tx;
        RegistaHistPmc(QStringLiteral("P"), 1, QStringLiteral("P"), Currency::fromInt(1), QStringLiteral("XX"),
                       QString::number(i), QStringLiteral("2024-03-01"), 0);
        tx.commit();
    }
    EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from whistpmc.histpmc")).toInt(), 3);
    // ...and a second station on it still waits for the first, through the
    // engine, as long as it would wait for its turn
    auto outra = std::make_unique<Db>(pasta.path(), QStringLiteral("sem_fila"));
    {
        Transaction tx;
        QElapsedTimer t;
        t.start();
        EXPECT_THROW({ Transaction bloqueada(*outra); }, Erro);
        EXPECT_GE(t.elapsed(), 350);
    }
    outra->exec(QStringLiteral("attach database ? as log"), {db().path(DbFile::Erros)});
    EXPECT_EQ(outra->scalar(QStringLiteral("select count(*) from log.ErrorLog where ErrDesc like '%sem bloqueio%'")).toInt(),
              1);
    outra.reset();
    Db::closeMain();
    FilaEscrita::defineEspera(30000);
}

}
