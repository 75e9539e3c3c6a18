// The first start of a new shop's folder, the real program in a process of
// its own, killed at moments spread over its whole course (as a power cut or
// a station closed by force would end it): whatever it left, the next start
// opens a new shop there, refusing nothing, with every file sound.
#include "app/EstacaoPrograma.h"
#include "platform/DbFiles.h"
#include "platform/Ligacao.h"
#include "platform/loja/Schema.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <memory>
#include <utility>

namespace {

// What is wrong with the shop's files in `pasta`: a file that is not sound,
// a table of the program's missing, a journal left behind. Empty when none.
QStringList problemas(const QString& pasta)
{
    QStringList out;
    const QDir dir(pasta);
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros}) {
        const QString ficheiro = dir.filePath(DbFiles::fileName(f));
        if (!QFileInfo(ficheiro).isFile()) {
            out << DbFiles::fileName(f) + QStringLiteral(": falta");
            continue;
        }
        const Ligacao l(ficheiro, QString());
        QSqlQuery q = l.executa(QStringLiteral("PRAGMA integrity_check"));
        if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
            out << DbFiles::fileName(f) + QStringLiteral(": ") + q.value(0).toString();
        q.finish();
        QSet<QString> tabelas;
        QSqlQuery t = l.executa(QStringLiteral("select lower(name) from sqlite_master where type = 'table'"));
        while (t.next())
            tabelas.insert(t.value(0).toString());
        for (const Schema::Tabela& s : Schema::tabelas())
            if (s.ficheiro == f && !s.temporaria && !tabelas.contains(s.nome.toLower()))
                out << DbFiles::fileName(f) + QStringLiteral(": sem a tabela ") + s.nome;
    }
    for (const QString& n : dir.entryList({QStringLiteral("*-journal"), QStringLiteral("*-mj*"), QStringLiteral("loja-antiga*")},
                                          QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        out << n + QStringLiteral(": deixado");
    return out;
}

}

TEST(ArranqueInterrompido, AFirstStartKilledAnywhereLeavesAFolderTheNextStartOpensAsANewShop)
{
    LUMORA_SO_SQLITE();
    QTemporaryDir drive;
    ASSERT_TRUE(drive.isValid());
    const QDir d(drive.path());
    constexpr int Vezes = 24;
    const auto nome = [](int i) { return QStringLiteral("loja%1").arg(i); };
    for (int i = 0; i < Vezes; ++i)
        d.mkdir(nome(i));
    // Loading the program is most of a start, and none of its work on the
    // folder: each round's two stations, the one killed and the next start,
    // load while the round before works, and begin when told to.
    const QList<std::pair<QString, QString>> aPedido{{QStringLiteral("LUMORA_ESTACAO_ABRE_A_PEDIDO"), QStringLiteral("1")}};
    using Ronda = std::pair<std::unique_ptr<Estacao>, std::unique_ptr<Estacao>>;
    const auto carrega = [&](int i) {
        return Ronda(std::make_unique<Estacao>(drive.path(), nome(i), aPedido),
                     std::make_unique<Estacao>(drive.path(), nome(i), aPedido));
    };
    // the whole first start, timed from when it is told to go, while the
    // first round loads as the later rounds' stations will
    d.mkdir(QStringLiteral("medida"));
    qint64 inteira = -1;
    Ronda ronda;
    {
        Estacao e(drive.path(), QStringLiteral("medida"), aPedido);
        ronda = carrega(0);
        e.vai();
        inteira = e.login(60000);
        ASSERT_GT(inteira, 0) << e.erros().toStdString();
        EXPECT_EQ(e.fim(), 0);
    }
    EXPECT_EQ(problemas(d.filePath(QStringLiteral("medida"))), QStringList{});
    // Killed at moments spread evenly over the start, from its first steps
    // to the login window: every step of making the files is cut somewhere.
    int cortadas = 0;
    for (int i = 0; i < Vezes; ++i) {
        SCOPED_TRACE(nome(i).toStdString());
        Ronda proxima = i + 1 < Vezes ? carrega(i + 1) : Ronda();
        {
            Estacao& e = *ronda.first;
            e.vai();
            const qint64 momento = inteira * (2 * i + 1) / (2 * Vezes);
            if (e.login(int(momento)) < 0)
                ++cortadas;
            e.mata();
        }
        Estacao& seguinte = *ronda.second;
        seguinte.vai();
        ASSERT_GT(seguinte.login(60000), 0) << seguinte.erros().toStdString();
        EXPECT_EQ(seguinte.fim(), 0) << seguinte.erros().toStdString();
        EXPECT_EQ(problemas(d.filePath(nome(i))), QStringList{});
        ronda = std::move(proxima);
    }
    // the moments spread over the start itself: many were cut before the
    // login window (the measured start may have been slower than the rest)
    EXPECT_GE(cortadas, Vezes / 4);
}
