/*
 * Runs the repair as the menu does, on a database already open in a temporary folder, and checks
 * the notice, the files left in the folder, the History rows and the data. A test queues its
 * answer, damages or holds the file if it needs to, calls ReparaBaseDados and then reads the
 * result. Three outcomes are told apart: a sound file is compacted and its former state goes to
 * wkoar7.bak, a damaged one is rebuilt and the original kept under a dated name, and a refused or
 * failed repair leaves the data as it was. Prepared answers and the forced failure are shared by
 * the whole process, so they are cleared between tests.
 */
#include "common/Alert.h"
#include "platform/loja/Manutencao.h"
#include "platform/Relogio.h"
#include "shell/Reparacao.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {
class ReparacaoTest : public DbTest {
protected:
    // the salvage of the folder's files
    void SetUp() override
    {
        LUMORA_SO_SQLITE();
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        Alert::limpaTeste();
        // Cleared here as well as in the test that sets it, so that an assertion ending that test
        // early cannot make later repairs fail.
        Manutencao::defineFalhaPasso({});
    }
    QString file(const QString& name) const { return QDir(tmp.dir()).filePath(name); }
    QString bak() const { return file("wkoar7.bak"); }
    // What a repair kept of a damaged main file: a damaged original under a
    // dated name of its own, never wkoar7.bak nor any backup.
    QString copiaDatada() const
    {
        EXPECT_FALSE(QFile::exists(bak()));
        EXPECT_EQ(QDir(tmp.dir()).entryList({"*.bak"}, QDir::Files), QStringList{});
        const QStringList n = QDir(tmp.dir()).entryList({"wkora7-danificado-*.db"}, QDir::Files);
        EXPECT_EQ(n.size(), 1) << n.join(' ').toStdString();
        // An empty path when no copy was found: the caller's open then fails its own assertion,
        // instead of this helper indexing an empty list.
        return n.isEmpty() ? QString() : file(n.first());
    }
    QString main() const { return file("wkora7.db"); }
    // Counts rows with exactly this text. The row of a damaged file has more after it, such as the
    // rows kept of how many, and is not counted here.
    static int repairRows()
    {
        return db().scalar("select count(*) from History where observa = ? and Accao = ?",
                           {"Reparação Base Dados", "Alteração"})
            .toInt();
    }
    // Users in a copy of the database, read through a connection of its own.
    static int usersIn(const QString& path)
    {
        // Stays at -1 when the copy cannot be opened or queried, which sets an unreadable backup
        // apart from one with no users.
        int n = -1;
        {
            // A named connection, so that the program's own one is left alone. The inner block
            // destroys the connection object and its query before removeDatabase, which Qt
            // requires before a connection is removed.
            QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "copia");
            c.setDatabaseName(path);
            if (c.open()) {
                QSqlQuery q(c);
                if (q.exec("select count(*) from utilizadores") && q.next())
                    n = q.value(0).toInt();
            }
            c.close();
        }
        QSqlDatabase::removeDatabase("copia");
        return n;
    }
    // The code also makes the login and PassMov: 01 gives login U01 and PassMov 01, so different
    // codes do not collide in either column.
    static void addUser(const QString& code)
    {
        db().exec("insert into utilizadores (Codigo, Login, Password, PassMov) values (?, ?, 'x', ?)",
                  {code, "U" + code, code});
    }
};
}

TEST_F(ReparacaoTest, CancelChangesNothing)
{
    Alert::respostasDeTeste({0});
    ReparaBaseDados();
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Titulo, "Reparação");
    EXPECT_EQ(Alert::pedidos()[0].Messa, "Confirma a Reparação da Base de Dados ?");
    EXPECT_EQ(Alert::pedidos()[0].Opcao1, "Confirma");
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "");
    EXPECT_FALSE(QFile::exists(bak()));
    // Without a confirmation not even the History row is written.
    EXPECT_EQ(repairRows(), 0);
    EXPECT_TRUE(rec.msgs.isEmpty());
}

TEST_F(ReparacaoTest, BackupBesideTheDatabaseAndHistoryRow)
{
    addUser("01");
    Alert::respostasDeTeste({1});
    ReparaBaseDados();
    EXPECT_EQ(rec.textos(), QStringList{"Reparação Terminada com Sucesso ."});
    ASSERT_TRUE(QFile::exists(bak()));
    EXPECT_TRUE(QFile::exists(main()));
    // Opening the backup and counting its users shows that it is a usable database, not just a
    // file of that name.
    EXPECT_EQ(usersIn(bak()), 1);
    EXPECT_EQ(repairRows(), 1);

    // A second repair replaces the backup with the database as it is now.
    addUser("02");
    Alert::respostasDeTeste({1});
    ReparaBaseDados();
    EXPECT_EQ(usersIn(bak()), 2);
    // The row of the first repair is still there, carried through the second compaction.
    EXPECT_EQ(repairRows(), 2);
    // The pattern with a star at both ends would also catch an earlier backup moved aside under a
    // longer name; temp.mmm is the working file of the compaction and has to be gone too.
    EXPECT_EQ(QDir(tmp.dir()).entryList({"*.bak*", "temp.mmm"}, QDir::Files), QStringList{"wkoar7.bak"});
}

TEST_F(ReparacaoTest, CompactionGivesBackFreeSpaceInPlace)
{
    // The empty tables take room of their own; the freed space is measured above it.
    const qint64 vazio = QFileInfo(main()).size();
    db().exec("create table lixo (t text)");
    {
        // About a million characters in 2000 rows. One transaction spares a commit for each
        // insert.
        Transaction tx;
        for (int i = 0; i < 2000; ++i)
            db().exec("insert into lixo values (?)", {QString(500, QChar('a' + i % 26))});
        tx.commit();
    }
    // SQLite keeps the emptied pages inside the file for later use, so its size does not drop
    // until the compaction.
    db().exec("delete from lixo");
    addUser("07");
    const qint64 before = QFileInfo(main()).size();
    // Called directly, past the confirmation, so no answer is queued.
    executaReparacao();
    // At most a quarter of the added space may remain. If the empty file had 400 KB and the filled
    // one 1400 KB, the result has to be under 650 KB.
    EXPECT_LT(QFileInfo(main()).size(), vazio + (before - vazio) / 4);
    // The backup is the file from before the compaction, free pages included, so it has the full
    // size.
    EXPECT_EQ(QFileInfo(bak()).size(), before);
    EXPECT_EQ(db().scalar("select count(*) from utilizadores").toInt(), 1);
}

TEST_F(ReparacaoTest, AnotherStationWritingRefusesAndLeavesEverything)
{
    addUser("01");
    auto other = tmp.outraEstacao();
    // The other station's insert stays uncommitted while the repair runs, which keeps the file
    // locked for writing.
    Transaction hold(*other);
    other->exec("insert into utilizadores (Codigo, Login, Password, PassMov) values ('09', 'X', 'x', 'X9')");
    Alert::respostasDeTeste({1});
    ReparaBaseDados();
    EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
    EXPECT_FALSE(QFile::exists(bak()));
    EXPECT_TRUE(QFile::exists(main()));
    // The hold ends before the rows are counted. User 09 was never committed, so the count below
    // is 1.
    hold.rollback();
    EXPECT_EQ(repairRows(), 0);
    EXPECT_EQ(db().scalar("select count(*) from utilizadores").toInt(), 1);
}

TEST_F(ReparacaoTest, AnotherStationReadingKeepsTheFileAsItWas)
{
    addUser("01");
    auto other = tmp.outraEstacao();
    other->exec("BEGIN");
    // In SQLite a plain BEGIN takes no lock yet; this read takes it, and it is held until the
    // COMMIT.
    other->scalar("select count(*) from utilizadores");
    const qint64 before = QFileInfo(main()).size();
    Alert::respostasDeTeste({1});
    ReparaBaseDados();
    EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
    other->exec("COMMIT");
    EXPECT_TRUE(QFile::exists(main()));
    // The same size as before shows that the refused repair did not compact the file.
    EXPECT_EQ(QFileInfo(main()).size(), before);
    EXPECT_EQ(repairRows(), 0);
    EXPECT_EQ(db().scalar("select count(*) from utilizadores").toInt(), 1);
}

TEST_F(ReparacaoTest, ADamagedIndexIsBuiltAgainFromTheRows)
{
    LUMORA_SO_SQLITE();
    db().exec("create table marcas (nome text)");
    db().exec("create index marcas_n on marcas (nome)");
    {
        Transaction tx;
        for (int i = 0; i < 20; ++i)
            db().exec("insert into marcas values (?)", {QString("MARCA%1").arg(i, 2, 10, QChar('0'))});
        tx.commit();
    }
    const int pageSize = db().scalar("pragma page_size").toInt();
    // Twenty short keys fit on one page, so the root page of the index is also where the key is
    // found.
    const int root = db().scalar("select rootpage from sqlite_master where name = 'marcas_n'").toInt();
    // Closed before the bytes are changed, so that the engine does not go on working from pages it
    // already has in memory.
    Db::closeMain();
    {
        // One key of the index is changed behind the engine's back.
        QFile f(main());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // SQLite numbers its pages from 1: with 4096-byte pages, page 50 starts at byte 49 * 4096
        // = 200704.
        f.seek(qint64(root - 1) * pageSize);
        QByteArray page = f.read(pageSize);
        const int at = int(page.indexOf("MARCA07"));
        ASSERT_GE(at, 0);
        // A replacement of equal length leaves the layout of the page intact. What breaks is the
        // order, with ZZZZZ07 between MARCA06 and MARCA08, and the match with the row.
        page.replace(at, 7, "ZZZZZ07");
        f.seek(qint64(root - 1) * pageSize);
        f.write(page);
    }
    Db::openMain(tmp.dir());
    const QByteArray before = [&] {
        QFile f(main());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // Makes sure that the damage is seen at all; otherwise the empty result after the repair would
    // prove nothing.
    EXPECT_FALSE(Manutencao::integrityCheck().isEmpty());
    Alert::respostasDeTeste({1});
    ReparaBaseDados();
    // No losses are announced: an index is derived from the rows, and those are all there.
    EXPECT_EQ(rec.textos(), QStringList{"Reparação Terminada com Sucesso ."});
    EXPECT_TRUE(Manutencao::integrityCheck().isEmpty());
    // This lookup can go through the index, where the key was missing before the repair.
    EXPECT_EQ(db().scalar("select count(*) from marcas where nome = 'MARCA07'").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from marcas").toInt(), 20);
    // the damaged file is kept under a dated name
    QFile f(copiaDatada());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ReparacaoTest, AnOverwrittenHeaderIsRepairedWithTheRowsKeptAndTheFileKeptUnderADatedName)
{
    addUser("01");
    Db::closeMain();
    Db::openMain(tmp.dir());
    // The first page is overwritten while open: the header and the
    // catalogue's first page are gone, the rows are on the other pages.
    {
        QFile f(main());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(4096, 'x'));
    }
    Alert::respostasDeTeste({1});
    ReparaBaseDados();
    EXPECT_EQ(rec.textos(), QStringList{"Reparação Terminada com Sucesso ."});
    QFile f(copiaDatada());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith(QByteArray(4096, 'x')));
    // The user is found although the page that led to the tables is gone, so the rows were
    // gathered from the remaining pages.
    EXPECT_EQ(db().scalar("select count(*) from utilizadores").toInt(), 1);
    // the History row says how many rows were kept of how many
    const QString observa = db().scalar("select observa from History where Accao = 'Alteração'").toString();
    // The \1 demands the same number on both sides of the slash: 12/12 matches and 11/12 does not.
    EXPECT_TRUE(QRegularExpression("^Reparação Base Dados (\\d+)/\\1$").match(observa).hasMatch()) << observa.toStdString();
}

TEST_F(ReparacaoTest, AFileOfWhichNothingReadsStaysInPlaceAndTheNoticeSaysSo)
{
    addUser("01");
    const QString antes = QDir::currentPath();
    QDir::setCurrent(tmp.dir());  // the error log of a program whose files do not open
    // Measured first, so that the overwriting covers every byte without changing the length.
    const qint64 tamanho = QFileInfo(main()).size();
    {
        QFile f(main());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(tamanho, 'x'));
    }
    Alert::respostasDeTeste({1});
    ReparaBaseDados();
    ASSERT_EQ(rec.msgs.size(), 1);
    const QString aviso = rec.msgs[0].texto;
    EXPECT_TRUE(aviso.startsWith("Impossivel Reparar a Base de Dados\n")) << aviso.toStdString();
    EXPECT_TRUE(aviso.endsWith("nada se leu do ficheiro; o ficheiro original ficou no seu lugar")) << aviso.toStdString();
    QFile f(main());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // With nothing recovered there is nothing to put in its place, so the file stays under its own
    // name, byte for byte.
    EXPECT_EQ(f.readAll(), QByteArray(tamanho, 'x'));
    // No backup, working file or half-built replacement is left beside it.
    EXPECT_EQ(QDir(tmp.dir()).entryList({"*.bak", "temp.*", "*.novo"}, QDir::Files), QStringList{});
    const QStringList log = linhasRegistoErros(tmp.dir());
    // The working folder belongs to the whole process. It is put back as soon as the log has been
    // read, ahead of an assertion that could end the test.
    QDir::setCurrent(antes);
    ASSERT_EQ(log.size(), 1);
    // A repair that fails is logged under 3056, not under 3428 as damage is.
    EXPECT_TRUE(log[0].startsWith("3056 ")) << log[0].toStdString();
    EXPECT_TRUE(log[0].contains("nada se leu do ficheiro")) << log[0].toStdString();
}

TEST_F(ReparacaoTest, TheMenuRepairsADamagedSideFileToo)
{
    LUMORA_SO_SQLITE();
    // The kept copy's name stops at the minute: the 15 seconds set here do not show in 1030.
    Relogio::define(QDateTime(QDate(2026, 12, 14), QTime(10, 30, 15)));
    encheLoja(10, 10, 600);
    Db::closeMain();
    const qint64 perdidas = zeraPaginasDoMeio(file("Whistpmc.db"), "histpmc", 1);
    Db::openMain(tmp.dir());
    Alert::respostasDeTeste({1});
    ReparaBaseDados();
    // the notice says what the cost history kept of what it had
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_EQ(rec.msgs[0].texto, QString("Reparação Terminada com Perdas .\n\nWhistpmc.db (o original ficou em "
                                         "Whistpmc-danificado-2026-12-14-1030.db):\nhistpmc: %1 de 600 registos\n\nAs restantes "
                                         "tabelas ficaram completas.")
                                     .arg(600 - perdidas));
    // This fixture's TearDown does not touch the clock, so the test that sets it clears it.
    Relogio::define({});
    // Two files, two rules in one repair: the sound main file leaves its plain backup, while the
    // damaged side file is kept under a dated name and gets no .bak.
    EXPECT_TRUE(QFile::exists(bak()));
    EXPECT_TRUE(QFile::exists(file("Whistpmc-danificado-2026-12-14-1030.db")));
    EXPECT_FALSE(QFile::exists(file("Whistpmc.bak")));
    EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc").toInt(), 600 - perdidas);
    // The side file gets a History row of its own, written in the main file.
    EXPECT_EQ(db().scalar("select count(*) from History where observa like 'Reparação Whistpmc.db%'").toInt(), 1);
}

TEST_F(ReparacaoTest, AFailedStepSaysWhatFailedAndTheProgramGoesOn)
{
    addUser("01");
    // The function is given the name of a step and makes it fail by returning true; the other
    // steps run as usual.
    Manutencao::defineFalhaPasso([](const QString& p) { return p == "compactacao"; });
    Alert::respostasDeTeste({1});
    ReparaBaseDados();
    Manutencao::defineFalhaPasso({});
    ASSERT_EQ(rec.msgs.size(), 1);
    EXPECT_TRUE(rec.msgs[0].texto.startsWith("Disco Cheio \nTente Limpar alguns ficheiros !\n")) << rec.msgs[0].texto.toStdString();
    // After the general text the notice names the step, the file and the working file it was
    // writing.
    EXPECT_TRUE(rec.msgs[0].texto.contains("compactação de wkora7.db em temp.mmm")) << rec.msgs[0].texto.toStdString();
    // The compaction failed, so no backup is left that would suggest a finished repair.
    EXPECT_FALSE(QFile::exists(bak()));
    EXPECT_EQ(db().scalar("select count(*) from utilizadores").toInt(), 1);
    EXPECT_EQ(repairRows(), 0);
}

TEST_F(ReparacaoTest, RefusedCompactionKeepsTheEarlierBackup)
{
    // What keeps the file busy while the copy can still be taken: another
    // station reading, or a read of this station still going on.
    enum class Ocupado { OutraEstacaoALer, LeituraDestaEstacao };
    // Both cases run on the same database, one after the other, so what the first adds is still
    // there in the second.
    for (const Ocupado caso : {Ocupado::OutraEstacaoALer, Ocupado::LeituraDestaEstacao}) {
        SCOPED_TRACE(int(caso));
        rec.clear();
        {
            QFile f(bak());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Not a database at all: what matters is that these exact bytes are found again after
            // the refusal.
            f.write("the backup of an earlier repair");
        }
        // New codes in each round, 01 and 03 and then 02 and 04, because the users of the first
        // round remain.
        addUser(caso == Ocupado::OutraEstacaoALer ? "01" : "02");
        addUser(caso == Ocupado::OutraEstacaoALer ? "03" : "04");
        // Listed with the old backup already in place, so the comparison at the end covers both a
        // lost backup and a leftover working file.
        const QStringList files = QDir(tmp.dir()).entryList(QDir::Files);
        auto other = tmp.outraEstacao();
        // Declared outside the branch so that the open read lasts until after the repair; inside
        // it, the query would end at the brace.
        QSqlQuery reading;
        if (caso == Ocupado::OutraEstacaoALer) {
            other->exec("BEGIN");
            other->scalar("select count(*) from utilizadores");
        } else {
            reading = db().exec("select Codigo from utilizadores");
            // Stopping on the first of at least two users leaves the read unfinished, and that
            // keeps the file busy.
            ASSERT_TRUE(reading.next());
        }
        Alert::respostasDeTeste({1});
        ReparaBaseDados();
        EXPECT_EQ(rec.textos(), QStringList{"Ficheiro bloqueado por outro utilizador"});
        if (caso == Ocupado::OutraEstacaoALer)
            other->exec("COMMIT");
        // Ends the read before the next round; in the case of the other station the query was
        // never run.
        reading.finish();
        QFile f(bak());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("the backup of an earlier repair"));
        EXPECT_EQ(QDir(tmp.dir()).entryList(QDir::Files), files);
        EXPECT_EQ(repairRows(), 0);
    }
}
