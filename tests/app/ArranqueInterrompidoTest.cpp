// The first start of a new shop's folder, the real program in a process of
// its own, killed at moments spread over its whole course (as a power cut or
// a station closed by force would end it): whatever it left, the next start
// opens a new shop there, refusing nothing, with every file sound.
#include "app/EstacaoPrograma.h"
#include "platform/DbFiles.h"
#include "platform/Ligacao.h"
#include "platform/Schema.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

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
    // the whole first start, timed
    d.mkdir(QStringLiteral("medida"));
    qint64 inteira = -1;
    {
        Estacao e(drive.path(), QStringLiteral("medida"));
        inteira = e.login(60000);
        ASSERT_GT(inteira, 0) << e.erros().toStdString();
        EXPECT_EQ(e.fim(), 0);
    }
    EXPECT_EQ(problemas(d.filePath(QStringLiteral("medida"))), QStringList{});
    // Killed at moments spread evenly over the start, from its first steps
    // to the login window: every step of making the files is cut somewhere.
    constexpr int Vezes = 24;
    int cortadas = 0;
    for (int i = 0; i < Vezes; ++i) {
        const QString nome = QStringLiteral("loja%1").arg(i);
        SCOPED_TRACE(nome.toStdString());
        d.mkdir(nome);
        {
            Estacao e(drive.path(), nome);
            const qint64 momento = inteira * (2 * i + 1) / (2 * Vezes);
            if (e.login(int(momento)) < 0)
                ++cortadas;
            e.mata();
        }
        Estacao seguinte(drive.path(), nome);
        ASSERT_GT(seguinte.login(60000), 0) << seguinte.erros().toStdString();
        EXPECT_EQ(seguinte.fim(), 0) << seguinte.erros().toStdString();
        EXPECT_EQ(problemas(d.filePath(nome)), QStringList{});
    }
    // the moments spread over the start itself: many were cut before the
    // login window (the measured start may have been slower than the rest)
    EXPECT_GE(cortadas, Vezes / 4);
}
