// The one model of a working folder's files: every name the program gives
// what it makes there read back as what it is, the damaged originals of
// earlier versions among them; only a copy of a sound file is a backup.
#include "platform/loja/FicheirosPasta.h"
#include "platform/Relogio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
using Tipo = FicheirosPasta::Tipo;

// Gives a test an empty folder of its own and a clock that stands still, so that the dated names
// it expects can be written out in full.
struct FicheirosPastaTest : ::testing::Test {
    QTemporaryDir dir;
    // At 09:53:20 a name dated to the minute ends in 0953 and one dated to the second in 095320;
    // the tests below spell out both forms.
    void SetUp() override { Relogio::define(QDateTime(QDate(2026, 12, 16), QTime(9, 53, 20))); }
    // The clock is set through a static call and would outlast the test, so it is handed back
    // empty here.
    void TearDown() override { Relogio::define({}); }
    // Creates the file or replaces what it held. An ASSERT that fails in here leaves only this
    // helper, not the test that called it. Without a valid time the file keeps the one the system
    // gives it.
    void escreve(const QString& nome, const QByteArray& bytes, const QDateTime& quando = {}) const
    {
        QFile f(QDir(dir.path()).filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // The bytes must be on the file before its time is set: a buffered write at closing would
        // put the present time over the one asked for.
        f.flush();
        if (quando.isValid()) {
            ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
        }
    }
    // Keeps the order of the list, so that a comparison with the result checks the order as well
    // as the names.
    static QStringList nomes(const QList<FicheirosPasta::Ficheiro>& l)
    {
        QStringList out;
        for (const FicheirosPasta::Ficheiro& f : l)
            out << f.nome;
        return out;
    }
    // A journal whose header says its file had `paginas` pages when its transaction began.
    static QByteArray diario(quint32 paginas)
    {
        // The rest of the header stays zero; only its opening bytes and the page count matter to
        // these tests.
        QByteArray j(512, '\0');
        j.replace(0, 8, QByteArray::fromHex("d9d505f920a163d7"));
        // The page count goes in at byte 16, highest byte first: 40 is written as 0, 0, 0, 40, by
        // shifts of 24, 16, 8 and 0.
        for (int i = 0; i < 4; ++i)
            j[16 + i] = char(paginas >> (24 - 8 * i));
        return j;
    }
};
}

TEST_F(FicheirosPastaTest, EveryNameTheProgramGivesReadsBackAsWhatItIs)
{
    // Note the two stems of the main file: the database is wkora7, its copies wkoar7. Names of
    // both stems stand here because the same date after one or the other means different things:
    // wkoar7 with a bare date is a damaged original, wkora7 with a bare date a file that was
    // replaced.
    const struct {
        const char* nome;
        Tipo tipo;
        DbFile de;
        // True for the journal that lies beside a file; the journal takes the kind of the file it
        // belongs to.
        bool diario;
    } casos[] = {
        {"wkora7.db", Tipo::Base, DbFile::Principal, false},
        {"wkora7.db-journal", Tipo::Base, DbFile::Principal, true},
        {"wcontadores.db", Tipo::Base, DbFile::Contadores, false},
        {"Whistpmc.db-journal", Tipo::Base, DbFile::HistPmc, true},
        {"wcartao.db", Tipo::Base, DbFile::Cartao, false},
        {"DBErros.db", Tipo::Base, DbFile::Erros, false},
        {"wkora7.db-mj1A2b3C", Tipo::SuperDiario, DbFile::Principal, false},
        {"wkoar7.bak", Tipo::Copia, DbFile::Principal, false},
        {"Whistpmc.bak", Tipo::Copia, DbFile::HistPmc, false},
        {"wkoar7-copia-2026-12-14-1030.bak", Tipo::Copia, DbFile::Principal, false},
        {"wcartao-copia-2026-12-14-103042-2.bak", Tipo::Copia, DbFile::Cartao, false},
        // what a repair kept of a damaged file: new names, and those of earlier versions
        {"wkora7-danificado-2026-12-16-0953.db", Tipo::Danificado, DbFile::Principal, false},
        {"wkora7-danificado-2026-12-16-0953.db-journal", Tipo::Danificado, DbFile::Principal, true},
        {"Whistpmc-danificado-2026-12-16-095320.db", Tipo::Danificado, DbFile::HistPmc, false},
        {"wkoar7-2026-12-16-0953.bak", Tipo::Danificado, DbFile::Principal, false},
        {"wkoar7-2026-12-16-0953.bak-journal", Tipo::Danificado, DbFile::Principal, true},
        {"Whistpmc-2026-12-14-1030.bak", Tipo::Danificado, DbFile::HistPmc, false},
        {"wcontadores-2026-12-14-103042-2.bak", Tipo::Danificado, DbFile::Contadores, false},
        // the main file a backup was put in place of
        {"wkora7-substituido-2026-12-16-1100.db", Tipo::Substituido, DbFile::Principal, false},
        {"wkora7-2026-12-14-1030.db", Tipo::Substituido, DbFile::Principal, false},
        {"loja-antiga-2026-12-14-1030", Tipo::LojaAntiga, DbFile::Principal, false},
        {"servidor.ini", Tipo::Servidor, DbFile::Principal, false},
        {"servidor.ini.mudado", Tipo::ServidorMudado, DbFile::Principal, false},
        {"ErrorLog-pendente.txt", Tipo::RegistoPendente, DbFile::Erros, false},
        {"wkora7.lck", Tipo::Vez, DbFile::Principal, false},
        {"temp.mmm", Tipo::Rascunho, DbFile::Principal, false},
        {"wkoar7.bak.novo", Tipo::Rascunho, DbFile::Principal, false},
        {"wkora7.db.novo", Tipo::Rascunho, DbFile::Principal, false},
        {".lumora-volta-a1B2c3", Tipo::Rascunho, DbFile::Principal, false},
        {"notas.txt", Tipo::Outro, DbFile::Principal, false},
        {"wkora7-.db", Tipo::Outro, DbFile::Principal, false},
        {"outra.bak", Tipo::Outro, DbFile::Principal, false},
        {"wkora7.db-mjxyz", Tipo::Outro, DbFile::Principal, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const FicheirosPasta::Ficheiro f = FicheirosPasta::classifica(QString::fromUtf8(c.nome));
        EXPECT_EQ(f.tipo, c.tipo);
        // The kinds left out here belong to no one database file, or are not asked which; for them
        // the table's DbFile::Principal only fills the column. The pending error entries are
        // compared, and belong to DbFile::Erros.
        if (c.tipo != Tipo::Outro && c.tipo != Tipo::Servidor && c.tipo != Tipo::ServidorMudado
            && c.tipo != Tipo::LojaAntiga && c.tipo != Tipo::Vez && c.tipo != Tipo::Rascunho && c.tipo != Tipo::SuperDiario) {
            EXPECT_EQ(f.de, c.de);
        }
        EXPECT_EQ(f.diario, c.diario);
    }
    // what the program names is read back as what it named
    for (DbFile f : {DbFile::Principal, DbFile::Contadores, DbFile::HistPmc, DbFile::Cartao, DbFile::Erros}) {
        SCOPED_TRACE(int(f));
        // Reads a name alone, with no folder: the kind must come from the name itself, whether or
        // not such a file exists.
        const auto le = [](const QString& nome) { return FicheirosPasta::classifica(nome); };
        EXPECT_EQ(le(DbFiles::fileName(f)).tipo, Tipo::Base);
        EXPECT_EQ(le(FicheirosPasta::nomeCopia(f)).tipo, Tipo::Copia);
        // The dated names are asked of a folder, since what is already there decides how much of
        // the time the name carries.
        EXPECT_EQ(le(FicheirosPasta::nomeCopiaDatada(dir.path(), f)).tipo, Tipo::Copia);
        EXPECT_EQ(le(FicheirosPasta::nomeCopiaDatada(dir.path(), f)).de, f);
        EXPECT_EQ(le(FicheirosPasta::nomeDanificado(dir.path(), f)).tipo, Tipo::Danificado);
        EXPECT_EQ(le(FicheirosPasta::nomeDanificado(dir.path(), f)).de, f);
    }
    EXPECT_EQ(FicheirosPasta::classifica(FicheirosPasta::nomeSubstituido(dir.path())).tipo, Tipo::Substituido);
    // the scratch files of a repair, of "Repor Cópia" and of the way back, as they make them
    const QTemporaryDir volta(QDir(dir.path()).filePath(FicheirosPasta::modeloVolta()));
    // The folder is really made from the template, because the ending is only chosen at creation;
    // reading back the bare template would not test the name that ends up on disk.
    ASSERT_TRUE(volta.isValid());
    // The journal of the compaction file is in the list too: a scratch file's journal must be read
    // as scratch, not as the journal of a database. The last entry is cut from a full path to its
    // name, which is what classifica takes.
    for (const QString& rascunho :
         {FicheirosPasta::nomeNovo(DbFiles::fileName(DbFile::Principal)),
          FicheirosPasta::nomeNovo(FicheirosPasta::nomeCopia(DbFile::Cartao)), FicheirosPasta::nomeSalvamento(),
          FicheirosPasta::nomeCompactacao(), FicheirosPasta::nomeDiario(FicheirosPasta::nomeCompactacao()),
          QFileInfo(volta.path()).fileName()}) {
        SCOPED_TRACE(qPrintable(rascunho));
        EXPECT_EQ(FicheirosPasta::classifica(rascunho).tipo, Tipo::Rascunho);
    }
    // Nothing in the folder holds these names yet, so the minute is enough and the 20 seconds do
    // not show.
    EXPECT_EQ(FicheirosPasta::nomeDanificado(dir.path(), DbFile::Principal), "wkora7-danificado-2026-12-16-0953.db");
    EXPECT_EQ(FicheirosPasta::nomeCopiaDatada(dir.path(), DbFile::Principal), "wkoar7-copia-2026-12-16-0953.bak");
}

// A dated name taken (or its journal) takes the seconds, then a number.
TEST_F(FicheirosPastaTest, ADatedNameTakenTakesTheSecondsAndThenANumber)
{
    QStringList dados;
    // Each round takes a name and then occupies it, so the next round has to find another.
    for (int i = 0; i < 3; ++i) {
        const QString n = FicheirosPasta::nomeDanificado(dir.path(), DbFile::Principal);
        dados << n;
        // The second round leaves only the journal of its name, not the file. The third must still
        // step over 095320 and come to 095320-2, or a new file would lie beside a journal that is
        // not its own.
        escreve(i == 1 ? FicheirosPasta::nomeDiario(n) : n, "x");
    }
    EXPECT_EQ(dados, (QStringList{"wkora7-danificado-2026-12-16-0953.db", "wkora7-danificado-2026-12-16-095320.db",
                                  "wkora7-danificado-2026-12-16-095320-2.db"}));
    // The damaged files above share the minute but not the name, so they do not push this one on
    // to the seconds.
    EXPECT_EQ(FicheirosPasta::nomeLojaAntiga(dir.path()), "loja-antiga-2026-12-16-0953");
}

// Only a copy of a sound file is offered as the way back, the newest first;
// a damaged original, however new, and an empty copy never are.
TEST_F(FicheirosPastaTest, OnlyACopyOfASoundFileIsABackupTheNewestFirst)
{
    // The sound copy is of 09:52; the two damaged originals, of 09:53 and 10:00, are newer. If
    // they were taken for backups they would come first in the list.
    escreve("wkora7.db", "x");
    escreve("wkoar7.bak", "boa", QDateTime(QDate(2026, 12, 16), QTime(9, 52)));
    escreve("wkoar7-2026-12-16-0953.bak", "danificada", QDateTime(QDate(2026, 12, 16), QTime(9, 53)));
    escreve("wkora7-danificado-2026-12-16-1000.db", "danificada", QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    escreve("wkoar7-copia-2026-12-15-1800.bak", "boa", QDateTime(QDate(2026, 12, 15), QTime(18, 0)));
    // Empty and newer than the copy of the day before: by its name and time it would stand second.
    escreve("wkoar7-copia-2026-12-16-0900.bak", "", QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    // The newest file of all belongs to another database and must not turn up among the main
    // file's copies.
    escreve("Whistpmc.bak", "boa", QDateTime(QDate(2026, 12, 16), QTime(11, 0)));
    const FicheirosPasta p(dir.path());
    EXPECT_EQ(nomes(p.copias(DbFile::Principal)), (QStringList{"wkoar7.bak", "wkoar7-copia-2026-12-15-1800.bak"}));
    // The name wkoar7.bak carries no date, so the time can only be the one the file itself was
    // given.
    EXPECT_EQ(p.copias(DbFile::Principal).value(0).data, QDateTime(QDate(2026, 12, 16), QTime(9, 52)));
    EXPECT_EQ(nomes(p.copias(DbFile::HistPmc)), QStringList{"Whistpmc.bak"});
    // A database without copies gives an empty list, not an error.
    EXPECT_TRUE(p.copias(DbFile::Cartao).isEmpty());
    // named as what they are wherever the folder's files are listed
    EXPECT_EQ(p.ficheiro("wkoar7.bak")->descricao(), "wkoar7.bak (cópia de segurança)");
    // Differs from the backup's name only by the date, yet must be described as a damaged
    // original, so that nobody picks it as the way back.
    EXPECT_EQ(p.ficheiro("wkoar7-2026-12-16-0953.bak")->descricao(), "wkoar7-2026-12-16-0953.bak (original danificado)");
    EXPECT_EQ(p.ficheiro("wkora7-danificado-2026-12-16-1000.db")->descricao(),
              "wkora7-danificado-2026-12-16-1000.db (original danificado)");
    // A database file in use is described by its bare name, with no note after it.
    EXPECT_EQ(p.ficheiro("wkora7.db")->descricao(), "wkora7.db");
}

// The history a lost main file leaves: the shop's other files that hold
// something, the side files first, the backups before the originals kept;
// what a new shop would mix with, and what it would not.
TEST_F(FicheirosPastaTest, TheHistoryAndWhatANewShopWouldMixWith)
{
    // The rows separate two questions. The main file alone is a shop but no history; the error log
    // and its pending entries are history but no shop; a journal whose header counts 0 pages is
    // history and no shop, one that counts 40 is both.
    const struct {
        const char* nome;
        // What follows the sign is the content: nothing makes an empty file, and "diario" with a
        // number makes a journal whose header gives that many pages.
        QStringList ficheiros;  // name=bytes
        // In the order they must be listed, since the comparison is of whole lists.
        QStringList historia;
        bool temLoja;
    } casos[] = {
        {"an empty folder", {}, {}, false},
        {"a first start cut short", {"wkora7.db=", "wcontadores.db=", "wkora7.db-journal=diario0"}, {"wkora7.db-journal"}, false},
        {"the error log and its pending entries alone", {"DBErros.db=x", "ErrorLog-pendente.txt=x", "servidor.ini=x"},
         {"DBErros.db", "ErrorLog-pendente.txt"}, false},
        {"the main file alone", {"wkora7.db=x"}, {}, true},
        {"a side file", {"Whistpmc.db=x"}, {"Whistpmc.db"}, true},
        {"a journal of a file that held pages", {"wkora7.db-journal=diario40"}, {"wkora7.db-journal"}, true},
        {"a backup", {"wkoar7.bak=x"}, {"wkoar7.bak"}, true},
        {"a damaged original of an earlier version", {"wkoar7-2026-12-16-0953.bak=x"}, {"wkoar7-2026-12-16-0953.bak"}, true},
        {"all of them",
         {"wkora7-danificado-2026-12-16-0953.db=x", "wkoar7-2026-12-16-0953.bak=x", "wkoar7.bak=x", "DBErros.db=x",
          "wcartao.db=x", "wcontadores.db=x", "Whistpmc.db-journal=diario2", "wkora7.lck=x", "loja-antiga=x",
          "wkora7-2026-12-14-1030.db=x", "notas.txt=x"},
         {"wcontadores.db", "wcartao.db", "DBErros.db", "Whistpmc.db-journal", "wkoar7.bak",
          "wkoar7-2026-12-16-0953.bak", "wkora7-danificado-2026-12-16-0953.db", "wkora7-2026-12-14-1030.db"},
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cases share the folder, so it is taken away and made again under the same path; a
        // file left by one case would enter the next one's history.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        for (const QString& f : c.ficheiros) {
            // Takes all that follows the first sign, so "wkora7.db=" gives an empty text and an
            // empty file.
            const QString conteudo = f.section('=', 1);
            // Dropping the six letters of "diario" leaves the page count: "diario40" gives 40 and
            // "diario0" gives 0.
            escreve(f.section('=', 0, 0), conteudo.startsWith("diario") ? diario(conteudo.mid(6).toUInt()) : conteudo.toUtf8());
        }
        const FicheirosPasta p(dir.path());
        // In the last case the lock file, the note and the undated loja-antiga are in the folder
        // but must stay out of the list.
        EXPECT_EQ(nomes(p.historia()), c.historia);
        EXPECT_EQ(p.temLoja(), c.temLoja);
    }
}
