// The server's connection failing under the postings: a COMMIT whose answer
// is lost is asked after, a station stopped while it holds the writers' turn
// is cut off in time for the others, a connection lost while the station sat
// idle is mended by its next statement, and a statement the server does not
// answer is given up, by the server or, the server's process frozen, by the
// station itself. Only on the server.
#include "common/TrataErro.h"
#include "counter/BalcaoFixture.h"
#include "counter/Recibos.h"
#include "maintenance/StockZero.h"
#include "movements/MovStock.h"
#include "platform/LinhasGuardadas.h"
#include "platform/Relogio.h"
#include "support/Esperas.h"
#include "support/Estacoes.h"
#include "support/SessaoCongelada.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QDir>
#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <linux/sockios.h>
#include <linux/tcp.h>
#include <sys/ioctl.h>
#include <netinet/in.h>
#include <optional>
#include <sys/socket.h>
#include <thread>

namespace {

// How the connection breaks at a posting's COMMIT.
enum class Corte {
    DepoisDoCommit,  // the server stored it and its answer was lost
    AntesDoCommit,   // the session ended just before the COMMIT went out
};

class ServidorFalhas : public BalcaoTest {
protected:
    void SetUp() override
    {
        if (!BaseTeste::servidor())
            GTEST_SKIP() << "a connection to lose only on the server";
        BalcaoTest::SetUp();
        Relogio::define(QDateTime(QDate(2024, 12, 20), QTime(11, 30)));
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_stk, Imprime) values "
                  "('VD', 'Venda a Dinheiro', 'FC', 'S+', 'S+', 0), ('RB', 'Recibo', 'CL', 'C+', null, 0)");
        db().exec("insert into produto (Codigo, NOME, IVA_VEND_TAB, prec_medio, Alerta, Contador, PTab, ultprectab) "
                  "values ('P1', 'Rolo', 'NO', 1, 0, 0, 1, 1), ('T', 'ROLO T', 'NO', 10, 0, 2, 11, 10.5), "
                  "('A', 'Bico', 'NO', 1, 0, 7, 1, 1)");
        db().exec("insert into proacu (produto, armazem, qea, qsa, vea, vsa, vetab) values "
                  "('A', '001', 2, 3.5, 0, 0, 0)");
        cliente("00000042", "Cliente", "A");
        sat.noTipo = [](EstadoVenda& v, const QString&) { v.TipoMov = "VD"; };
        outra = tmp.outraEstacao();
    }
    void TearDown() override
    {
        if (Db::hasMain()) {
            db().setFailureHook({});
            db().setRespostaPerdidaHook({});
        }
        if (outra)
            aceitaLigacoes(true);
        Relogio::define({});
        sessao().UtilizadorMov.clear();
        BalcaoTest::TearDown();
    }
    // Ends this station's session on the server, as a restart of the server
    // or a cut cable does, and waits until it is gone.
    void cortaLigacao(const QVariant& pid) { outra->exec("select pg_terminate_backend(?, 10000)", {pid}); }
    void aceitaLigacoes(bool sim) { ::aceitaLigacoes(tmp.dir(), sim); }
    int conta(const char* sql) { return outra->scalar(QString::fromLatin1(sql)).toInt(); }
    // Arms the cut for the next COMMIT of this station's postings alone.
    void arma(Corte corte)
    {
        const QVariant pid = db().scalar("select pg_backend_pid()");
        auto feito = std::make_shared<bool>(false);
        if (corte == Corte::DepoisDoCommit) {
            db().setRespostaPerdidaHook([feito] { return !std::exchange(*feito, true); });
        } else {
            db().setFailureHook([this, pid, feito](const QString& sql) {
                if (sql == QLatin1String("COMMIT") && !std::exchange(*feito, true))
                    cortaLigacao(pid);
                return false;
            });
        }
    }
    void desarma()
    {
        db().setFailureHook({});
        db().setRespostaPerdidaHook({});
    }
    // The counter's sale of two P1 at 3.50, closed by the clerk.
    void vendaFechada()
    {
        b.v = EstadoVenda();
        ASSERT_TRUE(b.IniciaBalcao());
        b.v.DataBalcao = QDate(2024, 12, 20);
        b.v.Cliente = "00000001";
        b.entradaCliente();
        b.v.Produto = "P1";
        b.v.Quantidade = 2;
        b.v.PVenda = cur("3.5");
        adicionaLinha(b.v, "P");
        CalculaTotais(b.v);
        rec.clear();
        sat.passwords = {"AB"};
        b.v.Entregou = cur("20");
        Alert::respostasDeTeste({1});
        b.fecho();
    }
    std::unique_ptr<Db> outra;
};

// Each posting of the shop as its window calls it: the error it ends with
// (0: it returned, stored) and how many of its kind the database holds.
struct Lancamento {
    const char* nome;
    std::function<int(ServidorFalhas&)> faz;
    const char* contagem;
};

const Lancamento lancamentos[] = {
    {"recibo",
     [](ServidorFalhas&) {
         return numeroDoErro([] {
             GravaRecibo(Recibo{"00000042", QDate(2024, 12, 20), "RB", "Factura 7", cur("5"), "C+"}, "ANA");
         });
     },
     "select count(*) from movcli where Tipo = 'RB'"},
    {"entrada de stock",
     [](ServidorFalhas&) {
         return numeroDoErro([] {
             Movimentos::LinhaStock l;
             l.produto = "T";
             l.nomep = "ROLO T";
             l.tipo = "CO";
             l.fornecedor = "00000009";
             l.numero = "0000000001";
             l.data = QDate(2024, 12, 20);
             l.armazem = "002";
             l.quant = cur("4");
             l.ptabela = cur("12.5");
             const Movimentos::TotaisMov t = Movimentos::CalculaTotalMov(l.quant, l.ptabela, l.descT, l.ivat);
             l.descV = t.descV;
             l.ivav = t.ivav;
             l.total = t.total;
             l.pmc = cur("10");
             l.actPrecos = false;
             l.afecta = "E+";
             Movimentos::LancaMovStock(l);
         });
     },
     "select count(*) from movpro where tipo = 'CO'"},
    {"acerto de stock",
     [](ServidorFalhas&) { return numeroDoErro([] { StockZero::AcertaStock("A", "Bico", 1.5, 0); }); },
     "select count(*) from movpro where produto = 'A'"},
};

}

TEST_F(ServidorFalhas, APostingWhoseCommitAnswerIsLostIsToldWhatTheServerHolds)
{
    for (const Lancamento& l : lancamentos) {
        for (Corte corte : {Corte::DepoisDoCommit, Corte::AntesDoCommit}) {
            const bool guardado = corte == Corte::DepoisDoCommit;
            SCOPED_TRACE(std::string(l.nome) + (guardado ? ", answer lost" : ", cut before the commit"));
            const int antes = conta(l.contagem);
            arma(corte);
            const int numero = l.faz(*this);
            desarma();
            EXPECT_EQ(numero, guardado ? 0 : ErrNo::LancamentoNaoGuardado);
            EXPECT_EQ(conta(l.contagem), antes + (guardado ? 1 : 0));
            EXPECT_EQ(db().transactionDepth(), 0);
            // the station goes on: the same posting stored at the next try
            novaAccao();
            EXPECT_EQ(l.faz(*this), 0);
            EXPECT_EQ(conta(l.contagem), antes + (guardado ? 2 : 1));
        }
    }
}

TEST_F(ServidorFalhas, TheCounterSaleIsClearedWhenStoredAndKeptWhenNot)
{
    for (Corte corte : {Corte::DepoisDoCommit, Corte::AntesDoCommit}) {
        const bool guardado = corte == Corte::DepoisDoCommit;
        SCOPED_TRACE(guardado ? "answer lost" : "cut before the commit");
        const int antes = conta("select count(*) from movcli where Tipo = 'VD'");
        const int linhas = conta("select count(*) from movpro where tipo = 'VD'");
        arma(corte);
        vendaFechada();
        desarma();
        EXPECT_EQ(conta("select count(*) from movcli where Tipo = 'VD'"), antes + (guardado ? 1 : 0));
        EXPECT_EQ(conta("select count(*) from movpro where tipo = 'VD'"), linhas + (guardado ? 1 : 0));
        if (guardado) {
            // printed and the window cleared, as any stored sale
            EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
            EXPECT_TRUE(b.v.ListView1.isEmpty());
        } else {
            EXPECT_EQ(rec.textos(), QStringList{textoErro(ErrNo::LancamentoNaoGuardado, {})});
            EXPECT_EQ(b.v.ListView1.size(), 1);
            EXPECT_EQ(b.v.TotalDoc, cur("7"));
        }
    }
}

TEST_F(ServidorFalhas, ALostAnswerWithTheServerGoneIsToldAsUnknownNeverAsNotStored)
{
    const Lancamento& recibo = lancamentos[0];
    db().setRespostaPerdidaHook([this] {
        aceitaLigacoes(false);
        return true;
    });
    EXPECT_EQ(recibo.faz(*this), ErrNo::LancamentoIncerto);
    desarma();
    // it was stored: the clerk was told to look before posting it again
    EXPECT_EQ(conta(recibo.contagem), 1);
    EXPECT_NE(textoErro(ErrNo::LancamentoIncerto, {}).indexOf("não se sabe"), -1);
    aceitaLigacoes(true);
    novaAccao();
    EXPECT_EQ(recibo.faz(*this), 0);
    EXPECT_EQ(conta(recibo.contagem), 2);
}

// The station's own end of its connection over TCP: the socket whose port is
// the one the server sees the session come from; -1 on the Unix socket.
int socketDoPosto()
{
    const QVariant porta = db().scalar("select inet_client_port()");
    if (porta.isNull())
        return -1;
    for (const QString& f : QDir("/proc/self/fd").entryList(QDir::NoDotAndDotDot | QDir::System | QDir::Files)) {
        const int fd = f.toInt();
        sockaddr_in a{};
        socklen_t n = sizeof a;
        if (::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) == 0 && a.sin_family == AF_INET
            && ntohs(a.sin_port) == porta.toInt())
            return fd;
    }
    return -1;
}

// The bytes sent so far on the TCP connection `fd`.
std::uint64_t bytesEnviados(int fd)
{
    tcp_info i{};
    socklen_t n = sizeof i;
    return ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &i, &n) == 0 ? i.tcpi_bytes_sent : 0;
}
// Whether more than `antes` bytes have been sent on `fd` and the other end
// has acknowledged all of them.
bool entregues(int fd, std::uint64_t antes)
{
    int porEntregar = 0;
    return bytesEnviados(fd) > antes && ::ioctl(fd, SIOCOUTQ, &porEntregar) == 0 && porEntregar == 0;
}

TEST_F(ServidorFalhas, AConnectionBrokenWithoutAWordIsKnownByItsStateOverSsl)
{
    // The network gone under the station, the server not saying a word: over
    // SSL the driver then reads "SSL SYSCALL error: EOF detected", with no
    // code, where the socket reads otherwise.
    if (db().scalar("select inet_client_port()").isNull())
        GTEST_SKIP() << "a connection over TCP (the test command's server run)";
    EXPECT_TRUE(db().scalar("select ssl from pg_stat_ssl where pid = pg_backend_pid()").toBool());
    // the station's end of the connection shut under it
    const auto corta = [] {
        const int fd = socketDoPosto();
        ASSERT_GE(fd, 0);
        ::shutdown(fd, SHUT_RDWR);
    };
    struct Caso {
        const char* nome;
        std::function<void()> faz;
        int numero;
        int guardadas;
    };
    // At the COMMIT: cut before it goes out, or once it is out, while the
    // server stores the posting (slowly, a check made at the commit taking
    // half a second) and before its answer comes.
    std::thread cortaDepois;
    const auto noCommit = [&](bool saiu) {
        const int fd = socketDoPosto();
        db().setFailureHook([&, fd, saiu, feito = false](const QString& sql) mutable {
            if (sql != QLatin1String("COMMIT") || std::exchange(feito, true))
                return false;
            if (!saiu) {
                ::shutdown(fd, SHUT_RDWR);
            } else {
                // cut once the server has the COMMIT (its bytes acknowledged),
                // while it stores the posting: however slowly the station sends it
                const std::uint64_t antes = bytesEnviados(fd);
                cortaDepois = std::thread([fd, antes] {
                    QDeadlineTimer prazo(Esperas::prazo());
                    while (!entregues(fd, antes) && !prazo.hasExpired())
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    ::shutdown(fd, SHUT_RDWR);
                });
            }
            return false;
        });
        Transaction tx;
        db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '1')");
        tx.commit();
    };
    outra->exec("create function main.devagar() returns trigger language plpgsql as "
                "$f$ begin perform pg_sleep(0.5); return null; end $f$");
    outra->exec("create constraint trigger devagar after insert on main.movpro deferrable initially deferred "
                "for each row execute function main.devagar()");
    const Caso casos[] = {
        {"between two reads",
         [&] {
             corta();
             EXPECT_EQ(db().scalar("select count(*) from produto").toInt(), 5);
         },
         0, 0},
        {"in the middle of a posting",
         [&] {
             Transaction tx;
             db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '1')");
             corta();
             db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '2')");
             tx.commit();
         },
         ErrNo::LancamentoNaoGuardado, 0},
        {"before the COMMIT went out", [&] { noCommit(false); }, ErrNo::LancamentoNaoGuardado, 0},
        {"the COMMIT's answer lost", [&] { noCommit(true); }, 0, 1},
    };
    int guardadas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        rec.clear();
        const QVariant antes = db().scalar("select pg_backend_pid()");
        EXPECT_EQ(numeroDoErro(c.faz), c.numero);
        if (cortaDepois.joinable())
            cortaDepois.join();
        desarma();
        guardadas += c.guardadas;
        EXPECT_EQ(conta("select count(*) from movpro where produto = 'X'"), guardadas);
        EXPECT_EQ(db().transactionDepth(), 0);
        // the station is on a new session, over SSL again
        novaAccao();
        EXPECT_NE(db().scalar("select pg_backend_pid()"), antes);
        EXPECT_TRUE(db().scalar("select ssl from pg_stat_ssl where pid = pg_backend_pid()").toBool());
    }
}

TEST_F(ServidorFalhas, AServerGoneDuringTheDayIsToldOnceAnActionWithItsReasonAndTheNextActionAsksAgain)
{
    aceitaLigacoes(false);
    cortaLigacao(db().scalar("select pg_backend_pid()"));
    const auto le = [] { db().scalar("select count(*) from produto"); };
    const auto lanca = [] {
        Transaction tx;
        db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '1')");
        tx.commit();
    };
    // One action: a read, another, a posting, the events waiting taken in
    // passing between them (as a notice's end or a focus move does). The
    // first says where, why and what to look at, as the start does; the rest
    // fail with it, untold.
    rec.clear();
    int numeros[3] = {};
    int i = 0;
    for (const auto& passo : {std::function<void()>(le), std::function<void()>(le), std::function<void()>(lanca)}) {
        tenta(passo, &numeros[i++]);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(numeros[0], ErrNo::ErroRedeDisco);
    EXPECT_EQ(numeros[1], ErrNo::ErroRedeDisco);
    EXPECT_EQ(numeros[2], ErrNo::LancamentoNaoGuardado);
    ASSERT_EQ(rec.textos().size(), 1) << rec.textos().join('|').toStdString();
    EXPECT_TRUE(rec.textos().constFirst().startsWith("Erro de Rede ou de Disco\nNão foi possível ligar ao servidor "));
    EXPECT_TRUE(rec.textos().constFirst().contains("\nO servidor respondeu: "));
    // The next action asks the server again: a posting, not stored, says so
    // with the server's reason.
    novaAccao();
    rec.clear();
    EXPECT_FALSE(tenta(lanca));
    ASSERT_EQ(rec.textos().size(), 1) << rec.textos().join('|').toStdString();
    EXPECT_TRUE(rec.textos().constFirst().startsWith(textoErro(ErrNo::LancamentoNaoGuardado, {})
                                                     + "\nNão foi possível ligar ao servidor "))
        << rec.textos().constFirst().toStdString();
    // the server back, the next action goes through
    aceitaLigacoes(true);
    novaAccao();
    rec.clear();
    EXPECT_TRUE(tenta(lanca));
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(conta("select count(*) from movpro where produto = 'X'"), 1);
}

TEST_F(ServidorFalhas, TheFirstStatementAfterTheServerEndedTheSessionConnectsAgain)
{
    // a read, a posting, and a write of its own, each after the session
    // ended while the station sat idle
    const struct {
        const char* nome;
        std::function<void()> faz;
    } accoes[] = {
        {"read", [] { EXPECT_EQ(db().scalar("select count(*) from produto").toInt(), 5); }},
        {"posting",
         [] {
             Transaction tx;
             db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '1')");
             tx.commit();
         }},
        {"write", [] { db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '2')"); }},
    };
    for (const auto& a : accoes) {
        SCOPED_TRACE(a.nome);
        cortaLigacao(db().scalar("select pg_backend_pid()"));
        EXPECT_EQ(numeroDoErro(a.faz), 0);
    }
    EXPECT_EQ(conta("select count(*) from movpro where produto = 'X'"), 2);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(ServidorFalhas, APostingCutOffInItsMiddleIsNotStoredAndSaysSo)
{
    const QVariant pid = db().scalar("select pg_backend_pid()");
    const int numero = numeroDoErro([&] {
        Transaction tx;
        db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '1')");
        cortaLigacao(pid);
        db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '2')");
        tx.commit();
    });
    EXPECT_EQ(numero, ErrNo::LancamentoNaoGuardado);
    EXPECT_EQ(conta("select count(*) from movpro where produto = 'X'"), 0);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(ServidorFalhas, AStatementTheServerDoesNotAnswerInTimeIsGivenUp)
{
    db().defineLimite(300);
    // given up by the server at its limit: long before the station's own
    // watch would (10 s past it), or the statement would end
    QElapsedTimer t;
    t.start();
    try {
        db().exec("select pg_sleep(30)");
        ADD_FAILURE() << "not given up";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::SemResposta);
        EXPECT_EQ(e.descricao(), "O servidor não respondeu em 0.3 s: a operação foi interrompida.");
    }
    EXPECT_LT(t.elapsed(), 8000);
    // inside a posting: undone whole, and said so
    novaAccao();
    try {
        Transaction tx;
        db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '1')");
        db().exec("select pg_sleep(5)");
        tx.commit();
        ADD_FAILURE() << "not given up";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::SemResposta);
        EXPECT_EQ(e.descricao(),
                  "O servidor não respondeu em 0.3 s: a operação foi interrompida e o lançamento não foi guardado.");
    }
    EXPECT_EQ(conta("select count(*) from movpro where produto = 'X'"), 0);
    // a job that legitimately runs long lifts the limit while it runs
    novaAccao();
    {
        LimiteInstrucao longo(db(), 0);
        EXPECT_EQ(numeroDoErro([] { db().exec("select pg_sleep(0.6)"); }), 0);
    }
    EXPECT_EQ(db().limite(), 300);
    EXPECT_EQ(numeroDoErro([] { db().exec("select pg_sleep(0.6)"); }), ErrNo::SemResposta);
}

TEST_F(ServidorFalhas, AStationStoppedHoldingTheTurnIsCutOffAndTheOthersPost)
{
    // the server ends the station's session after 2 s inside a transaction
    // without a word
    qputenv("LUMORA_LIMITE_PARADO", "2000");
    auto parada = Estacoes::inicia(tmp.dir(), {"escreve", "5000",
                                               "insert into movpro (produto, tipo, numero) values ('Z', 'ES', '777')"});
    qunsetenv("LUMORA_LIMITE_PARADO");
    ASSERT_EQ(Estacoes::linha(*parada), "segura") << parada->readAllStandardError().toStdString();
    ::kill(pid_t(parada->processId()), SIGSTOP);
    // this station's posting waits its turn and gets it, no refusal: the
    // stopped one never cut off, it would wait its whole wait for the turn
    // (30 s) and be refused
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(lancamentos[0].faz(*this), 0);
    EXPECT_LT(t.elapsed(), 20000);
    EXPECT_EQ(conta(lancamentos[0].contagem), 1);
    // the stopped station, going on, says its posting was not stored
    ::kill(pid_t(parada->processId()), SIGCONT);
    ASSERT_TRUE(parada->waitForFinished(30000));
    EXPECT_EQ(parada->exitCode(), 1);
    EXPECT_TRUE(parada->readAllStandardError().contains("3901"));
    EXPECT_EQ(conta("select count(*) from movpro where produto = 'Z'"), 0);
}

TEST_F(ServidorFalhas, AStatementAFrozenServerDoesNotAnswerIsGivenUpByTheStation)
{
    // The server's limit, 0.3 s, passes unnoticed by a frozen process; the
    // station asks it to cancel at 0.5 s and cuts the connection 0.3 s later.
    db().defineLimite(300);
    LimitePostoCurto curto(200, 300);
    const char* naoRespondeu = "O servidor não respondeu em 0.5 s: a operação foi interrompida";
    const QString guardado = QString::fromUtf8(naoRespondeu) + " e o lançamento não foi guardado.";
    struct Caso {
        const char* nome;
        // frozen at the posting's COMMIT rather than at its second statement
        bool noCommit;
        // the session ended as it is released, rather than resumed as it was
        bool termina;
        // what the station says, and how many of the posting's rows are stored
        QString descricao;
        int guardadas;
    };
    // a quick statement shows no hourglass
    for (int i = 0; i < 3; ++i)
        db().exec("select 1");
    EXPECT_EQ(curto.ampulheta(), QList<bool>());
    const Caso casos[] = {
        {"a read", false, false, QString::fromUtf8(naoRespondeu) + ".", 0},
        {"a posting's statement", false, true, guardado, 0},
        {"a posting's statement, resumed", false, false, guardado, 0},
        // the COMMIT went out: the server, asked, says what became of it
        {"a posting's commit, ended", true, true, guardado, 0},
        {"a posting's commit, resumed", true, false, QString(), 2},
    };
    int lancados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QVariant pid = db().scalar("select pg_backend_pid()");
        std::optional<Congelada> congelada;
        std::thread soltaDepois;
        QElapsedTimer t;
        QString descricao;
        int numero = 0;
        try {
            if (c.nome == std::string("a read")) {
                congelada.emplace(pid);
                if (!congelada->parada())
                    GTEST_SKIP() << "the server's processes cannot be stopped from here";
                t.start();
                db().scalar("select count(*) from produto");
            } else {
                Transaction tx;
                db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '1')");
                if (c.noCommit) {
                    db().setFailureHook([&](const QString& sql) {
                        if (sql == QLatin1String("COMMIT")) {
                            congelada.emplace(pid);
                            // released while the station asks the server what
                            // became of the posting (over 15 s)
                            soltaDepois = std::thread([&congelada, termina = c.termina] {
                                std::this_thread::sleep_for(std::chrono::milliseconds(2000));
                                congelada->solta(termina);
                            });
                        }
                        return false;
                    });
                } else {
                    congelada.emplace(pid);
                }
                t.start();
                db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '2')");
                tx.commit();
            }
        } catch (const Erro& e) {
            numero = e.numero();
            descricao = e.descricao();
        }
        const qint64 passou = t.elapsed();
        // whether the server was still frozen when the station gave up (only
        // a case frozen at the COMMIT is released meanwhile, by the thread)
        const bool aindaCongelada = !c.noCommit && congelada && congelada->parada();
        db().setFailureHook({});
        if (soltaDepois.joinable())
            soltaDepois.join();
        else if (congelada)
            congelada->solta(c.termina);
        lancados += c.guardadas;
        EXPECT_EQ(numero, c.descricao.isEmpty() ? 0 : ErrNo::SemResposta);
        EXPECT_EQ(descricao, c.descricao);
        EXPECT_GE(passou, 500);
        if (!c.noCommit) {
            // given up by the station itself: the server still frozen
            EXPECT_TRUE(aindaCongelada);
        }
        EXPECT_EQ(db().transactionDepth(), 0);
        // the hourglass shown by the watch while the station waited, and put away
        const QList<bool> ampulheta = curto.ampulheta();
        EXPECT_GE(ampulheta.count(true), 1);
        EXPECT_EQ(ampulheta.count(true), ampulheta.count(false));
        EXPECT_EQ(ampulheta.value(0), true);
        EXPECT_FALSE(curto.daEstacao());
        // the frozen session gone, what it did stays as the station said
        EXPECT_EVENTUALLY(
            conta(qPrintable(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid.toLongLong())))
            == 0);
        EXPECT_EQ(conta("select count(*) from movpro where produto = 'X'"), lancados);
        // the next action connects again, with no hourglass for a quick one
        novaAccao();
        EXPECT_EQ(db().scalar("select count(*) from produto").toInt(), 5);
        EXPECT_EQ(lancamentos[0].faz(*this), 0);
        curto.ampulheta();
    }
    EXPECT_EQ(conta(lancamentos[0].contagem), int(std::size(casos)));
}

// The posting's COMMIT sent and never answered, the server's session still
// frozen when the station has asked what became of it: the clerk is told
// that it is not known whether the posting was stored (3903), never to post
// it again; nothing more of the action runs, and the next action connects
// again and posts it.
TEST_F(ServidorFalhas, ACommitTheServerNeverAnsweredIsToldAsUnknownNeverAsToBeRepeated)
{
    db().defineLimite(300);
    LimitePostoCurto curto(200, 300);
    // the old session's wait for its end, shortened (a new session takes it)
    const int parado = Db::limiteParado();
    Db::defineLimiteParado(1000);
    const QVariant pid = db().scalar("select pg_backend_pid()");
    std::optional<Congelada> congelada;
    db().setFailureHook([&](const QString& sql) {
        if (sql == QLatin1String("COMMIT") && !congelada)
            congelada.emplace(pid);
        return false;
    });
    const auto lanca = [] {
        Transaction tx;
        db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '1')");
        tx.commit();
    };
    rec.clear();
    int numero = 0;
    EXPECT_FALSE(tenta(lanca, &numero));
    db().setFailureHook({});
    Db::defineLimiteParado(parado);
    ASSERT_TRUE(congelada.has_value());
    if (!congelada->parada())
        GTEST_SKIP() << "the server's processes cannot be stopped from here";
    EXPECT_EQ(numero, ErrNo::SemResposta);
    ASSERT_EQ(rec.textos().size(), 1);
    const QString aviso = rec.textos().constFirst();
    EXPECT_TRUE(aviso.startsWith("O servidor não respondeu em 0.5 s ao guardar: não se sabe se o lançamento foi "
                                 "guardado.\n"))
        << aviso.toStdString();
    EXPECT_FALSE(aviso.contains("repita")) << aviso.toStdString();
    EXPECT_FALSE(aviso.contains("faça o lançamento de novo")) << aviso.toStdString();
    // nothing more of the action: a later statement fails, told already
    EXPECT_EQ(numeroDoErro([] { db().scalar("select count(*) from produto"); }), ErrNo::SemResposta);
    EXPECT_EQ(rec.textos().size(), 1);
    // the frozen session ended: the posting was not stored
    congelada->solta(true);
    EXPECT_EVENTUALLY(
        conta(qPrintable(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid.toLongLong())))
        == 0);
    EXPECT_EQ(conta("select count(*) from movpro where produto = 'X'"), 0);
    // the next action posts it, once
    novaAccao();
    db().defineLimite(Db::limiteInstrucao());
    rec.clear();
    EXPECT_TRUE(tenta(lanca));
    EXPECT_TRUE(rec.msgs.isEmpty()) << rec.textos().join('|').toStdString();
    EXPECT_EQ(conta("select count(*) from movpro where produto = 'X'"), 1);
}

TEST_F(ServidorFalhas, AListingsRowsPastTheFirstBlockAFrozenServerDoesNotAnswerAreGivenUpAsAReadIs)
{
    // A listing's rows past its first are waited for on the read's own
    // thread while the first rows are given. The server frozen while still
    // at the query (it waits at a row well past the first part): the
    // station's watch gives it up as it gives up a read here, the rows before
    // it given, then the same failure; no hourglass from that thread (not the
    // windows' own), the read's transaction ended, the next action connecting
    // again.
    db().defineLimite(300);
    LimitePostoCurto curto(200, 300);
    const QVariant pid = db().scalar("select pg_backend_pid()");
    std::optional<Congelada> congelada;
    LinhasGuardadas::defineMemoria(4096);
    int lidas = 0, numero = 0;
    QString descricao;
    try {
        LinhasGuardadas r(db(), "select g, 'linha ' || g from generate_series(1, 9000) g "
                                "where g < 6000 or (select count(*) from pg_sleep(60)) > 0");
        congelada.emplace(pid);
        while (r.next())
            ++lidas;
    } catch (const Erro& e) {
        numero = e.numero();
        descricao = e.descricao();
    }
    LinhasGuardadas::defineMemoria(0);
    ASSERT_TRUE(congelada.has_value());
    if (!congelada->parada())
        GTEST_SKIP() << "the server's processes cannot be stopped from here";
    congelada->solta(true);
    EXPECT_EQ(numero, ErrNo::SemResposta);
    EXPECT_EQ(descricao, "O servidor não respondeu em 0.5 s: a operação foi interrompida.");
    EXPECT_GT(lidas, 0);
    EXPECT_LT(lidas, 6000);
    EXPECT_EQ(db().transactionDepth(), 0);
    EXPECT_EQ(curto.ampulheta().count(true), 0);
    EXPECT_EVENTUALLY(
        conta(qPrintable(QStringLiteral("select count(*) from pg_stat_activity where pid = %1").arg(pid.toLongLong())))
        == 0);
    novaAccao();
    EXPECT_EQ(db().scalar("select count(*) from generate_series(1, 3)").toInt(), 3);
}

TEST_F(ServidorFalhas, AFrozenPostingShowsTheHourglassAtOnceEvenAfterASlowStatement)
{
    // A statement that showed the hourglass leaves the watch waiting for its
    // limit; the next statement, frozen inside a posting, has it shown within
    // a moment all the same, not when that earlier limit comes (6 s from the
    // earlier statement's start, some 5.7 s into this one).
    db().defineLimite(6000);
    LimitePostoCurto curto(200, 300);
    QElapsedTimer t;
    std::atomic<qint64> mostrada{-1};
    const auto antes = VigiaInstrucao::ampulheta();
    VigiaInstrucao::defineAmpulheta([&, antes](bool sim) {
        antes(sim);
        if (sim && t.isValid() && mostrada < 0)
            mostrada = t.elapsed();
    });
    db().exec("select pg_sleep(0.4)");
    const QVariant pid = db().scalar("select pg_backend_pid()");
    std::optional<Congelada> congelada;
    Erro erro(0, {});
    try {
        Transaction tx;
        db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '1')");
        congelada.emplace(pid);
        if (!congelada->parada())
            GTEST_SKIP() << "the server's processes cannot be stopped from here";
        t.start();
        db().exec("insert into movpro (produto, tipo, numero) values ('X', 'ES', '2')");
        tx.commit();
    } catch (const Erro& e) {
        erro = e;
    }
    congelada->solta(true);
    VigiaInstrucao::defineAmpulheta(antes);
    EXPECT_GE(mostrada, 0);
    EXPECT_LT(mostrada, 3000);
    // the message says what became of the posting and what to do
    EXPECT_EQ(erro.numero(), ErrNo::SemResposta);
    EXPECT_EQ(erro.descricao(),
              "O servidor não respondeu em 6.2 s: a operação foi interrompida e o lançamento não foi guardado.");
    EXPECT_EQ(erro.pormenor(), "Verifique se o servidor está a funcionar e faça o lançamento de novo.");
    EXPECT_EQ(conta("select count(*) from movpro where produto = 'X'"), 0);
}

TEST_F(ServidorFalhas, AStatementCancelledOnTheServerByNoLimitIsNotToldAsALockedRecord)
{
    // cancelled as a cancel meant for another statement would cancel it
    try {
        db().exec("select pg_cancel_backend(pg_backend_pid()), pg_sleep(2)");
        ADD_FAILURE() << "not cancelled";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), 3000);
        EXPECT_TRUE(e.descricao().startsWith("Instrução cancelada no servidor: ")) << e.descricao().toStdString();
        EXPECT_EQ(e.pormenor(), "Repita a operação.");
    }
    EXPECT_EQ(db().scalar("select count(*) from produto").toInt(), 5);
}

TEST_F(ServidorFalhas, AJobThatLiftsTheServersLimitIsNotCutByTheStation)
{
    LimitePostoCurto curto(200, 200);
    db().defineLimite(300);
    for (const int limite : {0, 2000}) {
        SCOPED_TRACE(limite);
        LimiteInstrucao longo(db(), limite);
        EXPECT_EQ(numeroDoErro([] { db().exec("select pg_sleep(1)"); }), 0);
        EXPECT_EQ(curto.ampulheta(), (QList<bool>{true, false}));
    }
    EXPECT_EQ(numeroDoErro([] { db().exec("select pg_sleep(1)"); }), ErrNo::SemResposta);
}
