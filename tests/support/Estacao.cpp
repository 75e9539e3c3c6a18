// One station of the program working on a shared folder, for the tests and
// the benchmark that run several at once, each in a process of its own.
//
//   lumora_estacao <pasta> lanca <lançamentos> <linhas> <produtos> <estação> [espera ms] [durante ms] [pausa ms]
//     With the files open it prints "pronta" and waits for a line on its
//     input, so that stations started together post together. Then posts
//     stock entries (with `durante` > 0, as many as it can in that time, up
//     to <lançamentos>; with `pausa`, each holding its turn that long before
//     its commit, as a long posting does), each in one transaction: a document number taken
//     inside it (NumeroDocumento), one movpro row and one ActualizaStock per
//     line, on products shared with the other stations, with the cost
//     history of the first line. Prints one line:
//       feito <guardados> <recusados> <soma das quantidades> <espera µs>...
//     the time each posting waited for its turn and write lock.
//   lumora_estacao <pasta> segura <ms>|solta [espera ms]
//     Takes the write turn, prints "segura", holds it `ms` (with "solta",
//     until a line comes on its input), lets it go with nothing stored.
//   lumora_estacao <pasta> escreve <ms> <sql> [espera ms]
//     Takes the write turn, runs `sql`, prints "segura", holds the turn `ms`
//     and commits: a posting that another station meets half done.
//   lumora_estacao <pasta> exclusivo
//     Holds the shop's data alone (as the stock zeroing window does), prints
//     "exclusivo", and lets go when a line comes on its input (the window
//     closed), or when killed.
//   lumora_estacao <pasta> sessao
//     Starts as the program does (the start's check of the files, the
//     station present and its session marked), prints "sessao", and when a
//     line comes on its input ends as the program does, printing how its
//     session ended ("fim <n>", n a Manutencao::FimSessao); or is killed.
//   lumora_estacao <pasta> le <ms>|solta [espera ms]
//     Counts the stock movements inside a read held open `ms` (a long
//     listing reading), printing "lendo <movimentos> <ms que esperou>" as
//     soon as it has read them; with "solta", held until a line comes on its
//     input. Prints "lido" once the read has ended with its commit (the
//     server had kept it open all along).
// With LUMORA_ESTACAO_FILHAS set it is loaded once, says "carregada", and
// makes a station of each line on its input: it forks, and the child, a station of its own on
// the files, prints "filha <pid>", opens the files and goes on as above
// (the process a test kills); the loaded one waits for it and prints how it
// ended ("morta <sinal>" or "fim <código>") before it reads its next line.
// A hundred stations killed one after another then cost one load of the
// program, not a hundred.
// With LUMORA_ESTACAO_DIZ_FILA set, a posting station prints "na fila" each
// time its turn is not free at once and it waits in line for it: on the files
// its ticket is taken by then; on the server its wait is about to be asked.
#include "common/Codigos.h"
#include "platform/Db.h"
#include "platform/loja/Manutencao.h"
#include "platform/Sessao.h"
#include "stock/HistPmc.h"
#include "stock/Stock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString produto(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }

int lanca(const QStringList& a)
{
    const int n = a.value(0).toInt(), linhas = a.value(1).toInt(), produtos = a.value(2).toInt();
    const int estacao = a.value(3).toInt();
    int guardados = 0, recusados = 0;
    qint64 soma = 0;
    std::string esperas;
    std::printf("pronta\n");
    std::fflush(stdout);
    char linha[16];
    if (!std::fgets(linha, sizeof linha, stdin))
        return 1;
    if (qEnvironmentVariableIsSet("LUMORA_ESTACAO_DIZ_FILA"))
        FilaEscrita::defineAviso([](bool aEsperar) {
            if (aEsperar) {
                std::printf("na fila\n");
                std::fflush(stdout);
            }
        });
    const qint64 durante = a.size() > 5 && a.at(5).toLongLong() > 0 ? a.at(5).toLongLong() : -1;
    const unsigned long pausa = a.value(6).toULong();
    QElapsedTimer relogio;
    relogio.start();
    for (int i = 0; i < n && (durante < 0 || relogio.elapsed() < durante); ++i) {
        qint64 quantas = 0;
        try {
            QElapsedTimer t;
            t.start();
            std::optional<Transaction> tx;
            tx.emplace();
            esperas += ' ' + std::to_string(t.nsecsElapsed() / 1000);
            const QString numero = NumeroDocumento(QStringLiteral("ES"), QStringLiteral("movpro"));
            for (int k = 0; k < linhas; ++k) {
                // Overlapping products: every station moves the same few.
                const QString p = produto((i * 7 + k * 13 + estacao * 3) % produtos);
                const int q = 1 + (i + k + estacao) % 5;
                db().exec(QStringLiteral("insert into movpro (produto, armazem, tipo, numero, afecta, quant) "
                                         "values (?, '001', 'ES', ?, 'E+', ?)"),
                          {p, numero, q});
                ActualizaStock(q, Currency::fromInt(q), Currency(), QStringLiteral("001"), p, QStringLiteral("E+"),
                               QString());
                if (k == 0)
                    RegistaHistPmc(p, q, QStringLiteral("P"), Currency::fromInt(1), QStringLiteral("ES"), numero,
                                   QStringLiteral("2024-03-01"), estacao);
                quantas += q;
            }
            if (pausa > 0)
                QThread::msleep(pausa);
            tx->commit();
            ++guardados;
            soma += quantas;
        } catch (const Erro& e) {
            ++recusados;
            std::fprintf(stderr, "estação %d: %d %s\n", estacao, e.numero(), qPrintable(e.descricao()));
        }
    }
    std::printf("feito %d %d %lld%s\n", guardados, recusados, static_cast<long long>(soma), esperas.c_str());
    return 0;
}

int segura(const QStringList& a)
{
    Transaction tx;
    std::printf("segura\n");
    std::fflush(stdout);
    if (a.value(0) == QLatin1String("solta")) {
        char linha[16];
        std::fgets(linha, sizeof linha, stdin);
    } else {
        QThread::msleep(a.value(0).toULong());
    }
    tx.rollback();
    return 0;
}

int escreve(const QStringList& a)
{
    Transaction tx;
    db().exec(a.value(1));
    std::printf("segura\n");
    std::fflush(stdout);
    QThread::msleep(a.value(0).toULong());
    tx.commit();
    return 0;
}

int exclusivo()
{
    PosseExclusiva posse;
    std::printf("exclusivo\n");
    std::fflush(stdout);
    char linha[16];
    std::fgets(linha, sizeof linha, stdin);
    return 0;
}

int sessaoMarcada()
{
    std::printf("sessao\n");
    std::fflush(stdout);
    char linha[16];
    std::fgets(linha, sizeof linha, stdin);
    Db::closeMain();
    const auto fins = Manutencao::terminaSessoes();
    std::printf("fim %d\n", fins.isEmpty() ? -1 : int(fins.first().second));
    return 0;
}

int le(const QStringList& a)
{
    QElapsedTimer t;
    t.start();
    QSqlQuery leitura(db().handle());
    leitura.exec(QStringLiteral("BEGIN"));
    const int n = db().scalar(QStringLiteral("select count(*) from movpro")).toInt();
    std::printf("lendo %d %lld\n", n, static_cast<long long>(t.elapsed()));
    std::fflush(stdout);
    if (a.value(0) == QLatin1String("solta")) {
        char linha[16];
        std::fgets(linha, sizeof linha, stdin);
    } else {
        QThread::msleep(a.value(0).toULong());
    }
    if (leitura.exec(QStringLiteral("COMMIT")))
        std::printf("lido\n");
    return 0;
}

// A station of each line on the input, forked from this loaded process.
// Returns in the child, as nullopt; in this process once its input ends,
// with its exit code.
std::optional<int> fazFilhas()
{
    std::printf("carregada\n");
    std::fflush(stdout);
    char linha[16];
    while (std::fgets(linha, sizeof linha, stdin)) {
        // Only the thread that forks goes on in the child: one holding a
        // lock at that moment would leave it held there for good.
        const qsizetype linhas =
            QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
        if (linhas != 1) {
            std::fprintf(stderr, "lumora_estacao: %lld linhas de execução antes de criar a estação\n",
                         static_cast<long long>(linhas));
            return 1;
        }
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t mae = ::getpid();
        const pid_t filha = ::fork();
        if (filha < 0) {
            std::perror("lumora_estacao: fork");
            return 1;
        }
        if (filha == 0) {
            // killed with the process it came from, should that end first
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != mae)
                ::_exit(1);
            std::printf("filha %d\n", int(::getpid()));
            std::fflush(stdout);
            return std::nullopt;
        }
        int estado = 0;
        while (::waitpid(filha, &estado, 0) < 0)
            if (errno != EINTR) {
                std::perror("lumora_estacao: waitpid");
                return 1;
            }
        if (WIFSIGNALED(estado))
            std::printf("morta %d\n", WTERMSIG(estado));
        else
            std::printf("fim %d\n", WEXITSTATUS(estado));
        std::fflush(stdout);
    }
    return 0;
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "uso: lumora_estacao <pasta> lanca|segura|escreve|le|exclusivo|sessao ...\n");
        return 2;
    }
    const QString modo = a.at(2);
    const int posEspera = modo == QLatin1String("lanca") ? 7 : modo == QLatin1String("escreve") ? 5 : 4;
    if (a.size() > posEspera)
        FilaEscrita::defineEspera(a.at(posEspera).toInt());
    // how long the server lets the station sit inside a transaction
    if (qEnvironmentVariableIsSet("LUMORA_LIMITE_PARADO"))
        Db::defineLimiteParado(qEnvironmentVariableIntValue("LUMORA_LIMITE_PARADO"));
    // named as a station of its own, as the other stations are told it
    sessao().NomePosto = QStringLiteral("P9");
    if (qEnvironmentVariableIsSet("LUMORA_ESTACAO_FILHAS")) {
        if (const std::optional<int> fim = fazFilhas())
            return *fim;
    }
    try {
        if (modo == QLatin1String("sessao") && !Manutencao::verificaArranque(a.at(1)).isEmpty())
            throw Erro(ErrNo::ProblemaBaseDados, QStringLiteral("ficheiros danificados"));
        Db::openMain(a.at(1));
        const int rc = modo == QLatin1String("lanca")     ? lanca(a.mid(3))
                       : modo == QLatin1String("sessao")  ? sessaoMarcada()
                       : modo == QLatin1String("escreve") ? escreve(a.mid(3))
                       : modo == QLatin1String("le")      ? le(a.mid(3))
                       : modo == QLatin1String("exclusivo") ? exclusivo()
                                                          : segura(a.mid(3));
        Db::closeMain();
        return rc;
    } catch (const Erro& e) {
        std::fprintf(stderr, "lumora_estacao: %d %s\n", e.numero(), qPrintable(e.descricao()));
        // the connection goes before the application's objects do
        Db::closeMain();
        return 1;
    }
}
