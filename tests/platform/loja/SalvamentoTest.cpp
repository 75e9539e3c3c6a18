// The repair of a database file: every row that reads is kept, the damaged
// file becomes the backup, and a failure at any step leaves the file in place.
#include "platform/Ligacao.h"
#include "platform/loja/Manutencao.h"
#include "platform/Relogio.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlRecord>
#include <functional>

namespace {
// Each test follows one course: fill the shop, note its rows, spoil pages of the closed file,
// repair it, and compare what the new file holds with what was noted. The helpers here compare
// rows, find a table's count in the result and look for files left behind.
class SalvamentoTest : public DbTest {
protected:
    // Both settings are shared by the process, so they are cleared here even if a test stops half
    // way.
    void TearDown() override
    {
        Manutencao::defineFalhaPasso({});
        Relogio::define({});
    }
    QString file(const QString& n) const { return QDir(tmp.dir()).filePath(n); }
    // The numbers the tests rely on: 2000 rows in clientes, 5000 in movpro and 1000 in histpmc.
    static void enche() { encheLoja(2000, 5000, 1000); }
    static QMap<qint64, QString> linhas(const QString& path, const QString& tabela) { return linhasPorId(path, tabela); }
    // Each kept row as it was; the number of rows kept.
    static qsizetype iguais(const QMap<qint64, QString>& antes, const QMap<qint64, QString>& depois)
    {
        // Goes through the rows that were kept, so a lost row is no failure here; the caller
        // checks the returned number against what it expects. A row under an id the file did not
        // have is compared with an empty text and so shows up.
        for (auto it = depois.cbegin(); it != depois.cend(); ++it)
            EXPECT_EQ(antes.value(it.key()), it.value()) << "row " << it.key();
        return depois.size();
    }
    // The pointer leads into the result's own list and is good only while that result lives. It is
    // null when the table was not counted.
    static const Salvamento::Contagem* contagem(const Salvamento::Resultado& r, const QString& t)
    {
        for (const auto& c : r.tabelas)
            if (c.tabela == t)
                return &c;
        return nullptr;
    }
    // What a repair may not leave in the folder, whether it went through or stopped.
    QStringList rascunhos() const
    {
        return QDir(tmp.dir()).entryList({"temp.*", "*.novo", "*-journal"}, QDir::Files);
    }
};
}

TEST_F(SalvamentoTest, ASoundFileKeepsEveryRowAndTheCountsMatch)
{
    LUMORA_SO_SQLITE();
    enche();
    const QString principal = db().path(DbFile::Principal);
    const auto clientes = linhas(principal, "clientes");
    const auto movpro = linhas(principal, "movpro");
    // Taken before the repair, to compare byte by byte with the copy it leaves.
    const QByteArray antes = bytes(principal);
    const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal, Manutencao::Copia::UmaGeracao);
    EXPECT_TRUE(r.esquemaLido);
    // With nothing damaged, no table may come out short, whichever tables the file has.
    for (const auto& c : r.tabelas)
        EXPECT_EQ(c.antes, c.recuperadas) << c.tabela.toStdString();
    ASSERT_TRUE(contagem(r, "movpro"));
    EXPECT_EQ(contagem(r, "movpro")->recuperadas, 5000);
    EXPECT_EQ(linhas(principal, "clientes"), clientes);
    EXPECT_EQ(linhas(principal, "movpro"), movpro);
    // The file was sound, so its copy goes under the backup's name and not under that of a damaged
    // original.
    EXPECT_EQ(bytes(file("wkoar7.bak")), antes);
    EXPECT_TRUE(rascunhos().isEmpty()) << rascunhos().join(' ').toStdString();
    // The program opens it again, and the automatic numbers go on after the last.
    Db::openMain(tmp.dir());
    db().exec("insert into clientes (CODIGO, NOME) values ('00009999', 'Novo')");
    // The 2000 customers hold the numbers 1 to 2000. Getting 2001 shows that the counter came over
    // with the rows; a counter left behind could hand out a number already used.
    EXPECT_EQ(db().scalar("select record from clientes where CODIGO = '00009999'").toLongLong(), 2001);
}

TEST_F(SalvamentoTest, SpoiledPagesLoseOnlyTheirRows)
{
    LUMORA_SO_SQLITE();
    enche();
    const QString principal = db().path(DbFile::Principal);
    const auto clientes = linhas(principal, "clientes");
    const auto movpro = linhas(principal, "movpro");
    // The pages are spoiled on the closed file: an open connection could go on answering from the
    // pages it has in memory.
    Db::closeMain();
    // Zeroes three pages of movpro and gives the number of rows that were on them, which is the
    // exact loss the repair is allowed.
    const qint64 perdidas = zeraPaginasDoMeio(principal, "movpro", 3);
    ASSERT_GT(perdidas, 0);
    const QByteArray estragado = bytes(principal);
    // Makes sure that the damage is one the check can see; without it the rest of the test would
    // prove nothing.
    ASSERT_FALSE(Manutencao::verifica(tmp.dir(), DbFile::Principal).isEmpty());

    const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
    EXPECT_TRUE(r.copia.startsWith("wkora7-danificado-")) << r.copia.toStdString();
    // Two checks in one: the rows kept are unchanged, and no row is missing beyond those of the
    // zeroed pages.
    EXPECT_EQ(iguais(movpro, linhas(principal, "movpro")), 5000 - perdidas);
    EXPECT_EQ(linhas(principal, "clientes"), clientes);
    ASSERT_TRUE(contagem(r, "movpro"));
    EXPECT_EQ(contagem(r, "movpro")->recuperadas, 5000 - perdidas);
    // The damage to one table must not make the count of another uncertain or short.
    EXPECT_EQ(contagem(r, "clientes")->antes, 2000);
    EXPECT_EQ(contagem(r, "clientes")->recuperadas, 2000);
    EXPECT_TRUE(r.texto().contains(QString("movpro %1 de ").arg(5000 - perdidas))) << r.texto().toStdString();
    // The damaged file is kept as it was, byte for byte, so that another attempt could still start
    // from it.
    EXPECT_EQ(bytes(file(r.copia)), estragado);
    EXPECT_TRUE(Manutencao::verifica(tmp.dir(), DbFile::Principal).isEmpty());
    EXPECT_TRUE(rascunhos().isEmpty()) << rascunhos().join(' ').toStdString();
}

TEST_F(SalvamentoTest, ASpoiledSideFileIsRepairedAndTheMainFileLeftAlone)
{
    LUMORA_SO_SQLITE();
    enche();
    const QString principal = db().path(DbFile::Principal);
    const QString lateral = db().path(DbFile::HistPmc);
    const auto historico = linhas(lateral, "histpmc");
    Db::closeMain();
    const qint64 perdidas = zeraPaginasDoMeio(lateral, "histpmc", 1);
    // Read after the connection is closed, so that any later difference can only come from the
    // repair.
    const QByteArray principalAntes = bytes(principal);
    const QByteArray estragado = bytes(lateral);
    // The check must point to the side file alone; naming the main file too would send a sound
    // file to be repaired.
    EXPECT_EQ(Manutencao::danificados(tmp.dir()), QList<DbFile>{DbFile::HistPmc});

    const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::HistPmc);
    EXPECT_EQ(iguais(historico, linhas(lateral, "histpmc")), 1000 - perdidas);
    EXPECT_EQ(bytes(principal), principalAntes);
    EXPECT_TRUE(r.copia.startsWith("Whistpmc-danificado-")) << r.copia.toStdString();
    EXPECT_EQ(bytes(file(r.copia)), estragado);
    // Repairing one file gives no reason to copy another, so the main file gets no backup here.
    EXPECT_FALSE(QFile::exists(file("wkoar7.bak")));
    EXPECT_TRUE(Manutencao::danificados(tmp.dir()).isEmpty());
}

TEST_F(SalvamentoTest, AFailureAtAnyStepLeavesTheFileUnderItsNameAndSaysWhere)
{
    LUMORA_SO_SQLITE();
    enche();
    const QString principal = db().path(DbFile::Principal);
    Db::closeMain();
    zeraPaginasDoMeio(principal, "movpro", 2);
    const QByteArray estragado = bytes(principal);
    // These are the names by which the repair announces its steps, in the order listed; a failure
    // is forced at one of them in each round.
    for (const QString passo : {"bloqueio", "copia", "salvamento", "compactacao", "copia de seguranca",
                                "substituicao"}) {
        SCOPED_TRACE(passo.toStdString());
        // The function holds a reference to this round's step, so it has to be taken out again
        // before the round ends.
        Manutencao::defineFalhaPasso([&](const QString& p) { return p == passo; });
        try {
            Manutencao::repara(tmp.dir(), DbFile::Principal);
            // Reached if the repair never announces the step by this name, which would otherwise
            // pass unnoticed as a success.
            ADD_FAILURE() << "the repair went through";
        } catch (const Manutencao::ErroPasso& e) {
            // Whatever the step, the caller sees the same error number; the step's own text tells
            // where it stopped.
            EXPECT_EQ(e.numero(), 3026);
            EXPECT_FALSE(e.passo().isEmpty());
        }
        Manutencao::defineFalhaPasso({});
        // Even at the replacement, the last step, the file must still be under its name with its
        // old bytes.
        EXPECT_EQ(bytes(principal), estragado);
        EXPECT_TRUE(rascunhos().isEmpty()) << rascunhos().join(' ').toStdString();
        // Only pages of movpro were spoiled, so the file still opens and its customers can be
        // counted: a failed repair leaves the shop no worse than before.
        Db::openMain(tmp.dir());
        EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 2000);
        Db::closeMain();
    }
    // The same file then repairs.
    Manutencao::repara(tmp.dir(), DbFile::Principal);
    EXPECT_TRUE(Manutencao::verifica(tmp.dir(), DbFile::Principal).isEmpty());
}

TEST_F(SalvamentoTest, AnOverwrittenFirstPageLosesNoRowOfTheOtherPages)
{
    LUMORA_SO_SQLITE();
    enche();
    const QString principal = db().path(DbFile::Principal);
    const auto clientes = linhas(principal, "clientes");
    const auto movpro = linhas(principal, "movpro");
    Db::closeMain();
    {
        QFile f(principal);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Opened for reading and writing, the file is not cut: just its first 4096 bytes change.
        // The block closes it, so the bytes are on disk before they are read back.
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray estragado = bytes(principal);
    const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
    // The header and the catalogue's first page are gone; the catalogue's
    // other pages tell the tables.
    EXPECT_TRUE(r.esquemaLido);
    // kept as what it is, never as the file's backup
    EXPECT_TRUE(r.copia.startsWith("wkora7-danificado-")) << r.copia.toStdString();
    EXPECT_EQ(bytes(file(r.copia)), estragado);
    EXPECT_FALSE(QFile::exists(file("wkoar7.bak")));
    // The first page held no rows of these tables, so all of them must come back, each under its
    // own id.
    EXPECT_EQ(linhas(principal, "clientes"), clientes);
    EXPECT_EQ(linhas(principal, "movpro"), movpro);
    Db::openMain(tmp.dir());
    // The main file is a new one, yet it has to open together with the side file as it did before.
    EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc").toInt(), 1000);
    // the automatic numbers go on after the last
    db().exec("insert into clientes (CODIGO, NOME) values ('00009999', 'Novo')");
    EXPECT_EQ(db().scalar("select record from clientes where CODIGO = '00009999'").toLongLong(), 2001);
}

TEST_F(SalvamentoTest, WithTheWholeCatalogueLostTheRowsGoToTheTablesTheyFit)
{
    LUMORA_SO_SQLITE();
    enche();
    const QString principal = db().path(DbFile::Principal);
    const auto clientes = linhas(principal, "clientes");
    const auto movpro = linhas(principal, "movpro");
    Db::closeMain();
    // More than one page means that the catalogue had grown past the first, so this goes further
    // than the test above: no page is left to tell the tables.
    ASSERT_GT(zeraPaginas(principal, "name = 'sqlite_schema'"), 1);
    const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
    // The rows came back all the same, but the result has to say that the file's own table
    // definitions could not be read.
    EXPECT_FALSE(r.esquemaLido);
    EXPECT_EQ(linhas(principal, "clientes"), clientes);
    EXPECT_EQ(linhas(principal, "movpro"), movpro);
    EXPECT_TRUE(r.texto().startsWith("catálogo ilegível")) << r.texto().toStdString();
}

TEST_F(SalvamentoTest, LongRowsReadWholeOrNotAtAllWhateverThePageSize)
{
    LUMORA_SO_SQLITE();
    // Rows longer than a page run on into pages of their own; the file's
    // header (its page size among it) is overwritten and the file cut short.
    for (const int pagina : {1024, 8192}) {
        SCOPED_TRACE(pagina);
        const QString origem = file(QString("notas%1.db").arg(pagina));
        const QString destino = file(QString("salvo%1.db").arg(pagina));
        QMap<qint64, QString> antes;
        {
            // The connection ends with the block, so the file is complete and closed before it is
            // damaged.
            const Ligacao l(origem, QString());
            // The page size has to be set before the first table is made; on a file that already
            // has pages it would not take effect.
            l.executa(QString("PRAGMA page_size = %1").arg(pagina));
            l.executa("create table notas (id integer primary key, texto text)");
            for (int i = 1; i <= 80; ++i) {
                // The lengths run from 3097 to 10760 characters. With pages of 1024 no row fits on
                // one page; with 8192 the rows from i = 54 on, of 8238 characters, run over while
                // the short ones do not. The letter changes from row to row, so a text pieced
                // together from another row's pages would show.
                const QString texto = QString(3000 + 97 * i, QChar('a' + i % 26));
                l.executa("insert into notas (id, texto) values (?, ?)", {i, texto});
                antes.insert(i, texto);
            }
        }
        {
            QFile f(origem);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            // The 100 bytes are the whole SQLite header, so the page size has to be found from the
            // rest of the file.
            f.write(QByteArray(100, 'x'));
            // Keeps seven tenths of the file; the 13 bytes more make the cut fall inside a page,
            // not between two.
            f.resize(f.size() * 7 / 10 + 13);
        }
        const Salvamento::Resultado r = Salvamento::salva(origem, destino);
        const Ligacao l(destino, QString());
        QSqlQuery q = l.executa("select id, texto from notas");
        int kept = 0;
        while (q.next()) {
            ++kept;
            // The heart of the test: a long text whose further pages were cut off must be left
            // out, not returned short.
            EXPECT_EQ(q.value(1).toString(), antes.value(q.value(0).toLongLong())) << q.value(0).toLongLong();
        }
        // Bounds and not a number, because how many rows survive depends on how the pages lie; the
        // cut must cost some and the repair must still find a good part.
        EXPECT_GT(kept, 20);
        EXPECT_LT(kept, 80);
        const Salvamento::Contagem* c = contagem(r, "notas");
        ASSERT_TRUE(c);
        EXPECT_EQ(c->recuperadas, kept);
        // The table has neither an index nor an automatic counter, so nothing in the file can tell
        // how many rows it had.
        EXPECT_FALSE(c->exacta);
    }
}

TEST_F(SalvamentoTest, PagesCutOffFromTheirTableGoBackToTheTableTheirRowsFit)
{
    LUMORA_SO_SQLITE();
    // The inner pages of the movement lines are lost: their pages of rows
    // hang from nothing, and only that table's fields fit them.
    enche();
    const QString principal = db().path(DbFile::Principal);
    const auto movpro = linhas(principal, "movpro");
    const auto clientes = linhas(principal, "clientes");
    Db::closeMain();
    // Only the pages that lead to the rows are zeroed. The rows themselves are all still in the
    // file, which is why none may be missing below.
    ASSERT_GT(zeraPaginas(principal, "name = 'movpro' and pagetype = 'internal'"), 0);
    const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
    EXPECT_EQ(linhas(principal, "movpro"), movpro);
    EXPECT_EQ(linhas(principal, "clientes"), clientes);
    // No row may be left over without a table: each of the loose pages has to find its place.
    EXPECT_EQ(r.semTabela, 0);
    ASSERT_TRUE(contagem(r, "movpro"));
    EXPECT_EQ(contagem(r, "movpro")->recuperadas, 5000);
    // an index read whole counts them all
    EXPECT_EQ(contagem(r, "movpro")->antes, 5000);
    EXPECT_TRUE(contagem(r, "movpro")->exacta);
}

TEST_F(SalvamentoTest, ATableThatNumbersItsRowsIsCountedByItsCounterLessTheRowsADeletionTook)
{
    LUMORA_SO_SQLITE();
    // The movement lines number their rows; some were deleted before the
    // damage, at the start and at the end. The pages that read tell those
    // deletions; the counter tells the rows of the pages lost.
    struct Caso {
        const char* nome;
        // The condition of a delete run before the damage. Its rows are gone by right and may not
        // be counted as lost.
        const char* apaga;
        // Spoils the file at the path it is given, once the connection that made the deletions is
        // closed.
        std::function<void(const QString&)> dano;
        bool contador = true;  // whether the counter still reads
    };
    // A filter on page names that takes in all the indexes of movpro, so that no index is left to
    // count the rows by.
    const QString indices = "name in (select name from sqlite_master where tbl_name = 'movpro' and type = 'index')";
    // The first condition deletes 100 rows, the numbers 10, 20 and so on to 1000, leaving 4900 of
    // the 5000. The second also deletes 4991 to 5000 and leaves 4890: there the last number in use
    // is below the counter, which still stands at 5000.
    const QList<Caso> casos{
        {"cut short", "record % 10 = 0 and record <= 1000",
         [](const QString& f) {
             QFile x(f);
             // Keeps the first six tenths, so what lay at the end of the file is gone and not
             // merely zeroed.
             ASSERT_TRUE(x.resize(x.size() * 6 / 10));
         }},
        {"pages of rows in the middle and every page of its indexes lost", "(record % 10 = 0 and record <= 1000) or record > 4990",
         [&](const QString& f) {
             zeraPaginasDoMeio(f, "movpro", 4);
             ASSERT_GT(zeraPaginas(f, indices), 0);
         }},
        {"and the counters lost too", "record % 10 = 0 and record <= 1000",
         [&](const QString& f) {
             zeraPaginasDoMeio(f, "movpro", 4);
             ASSERT_GT(zeraPaginas(f, indices + " or name = 'sqlite_sequence'"), 0);
         },
         false},
    };
    enche();
    Db::closeMain();
    const QString principal = file("wkora7.db");
    // The cases start from the same bytes, written back each time, so the damage of one does not
    // add to the next.
    const QByteArray intacta = bytes(principal);
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clears what the earlier rounds' repairs kept, so that each repair meets a folder without
        // such files.
        for (const QString& n : QDir(tmp.dir()).entryList({"*.bak", "wkora7-danificado-*"}, QDir::Files))
            QFile::remove(file(n));
        {
            QFile f(principal);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(intacta);
        }
        qint64 tinha = 0;
        {
            const Ligacao l(principal, QString());
            l.executa(QString("delete from movpro where ") + caso.apaga);
            QSqlQuery q = l.executa("select count(*) from movpro");
            q.next();
            // The number to be found again after the damage: 4900 or 4890, according to the case.
            tinha = q.value(0).toLongLong();
        }
        ASSERT_LT(tinha, 5000);
        caso.dano(principal);
        const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
        const Salvamento::Contagem* c = contagem(r, "movpro");
        ASSERT_TRUE(c);
        // Shows that the damage really cost rows; with none lost, the counts below would agree of
        // themselves.
        EXPECT_LT(c->recuperadas, tinha);
        EXPECT_EQ(c->recuperadas, linhas(principal, "movpro").size());
        if (caso.contador) {
            // The counter says 5000, and the gaps in the pages that read account for the
            // deletions: 5000 less 100 is 4900, and less the 10 at the end as well is 4890.
            EXPECT_EQ(c->antes, tinha);
            EXPECT_TRUE(c->exacta);
            EXPECT_TRUE(r.linhasPerdas().contains(QString("movpro: %1 de %2 registos").arg(c->recuperadas).arg(tinha)))
                << r.linhasPerdas().join('\n').toStdString();
        } else {
            // what the pages show: at least that many
            EXPECT_GE(c->antes, c->recuperadas);
            // Without the counter the number is only a lower bound. It may fall short of the truth
            // but never pass it, or the report would speak of losses that did not happen.
            EXPECT_LE(c->antes, tinha);
            EXPECT_FALSE(c->exacta);
            EXPECT_TRUE(r.linhasPerdas().contains(
                QString("movpro: %1 de pelo menos %2 registos").arg(c->recuperadas).arg(c->antes)))
                << r.linhasPerdas().join('\n').toStdString();
        }
        // the customers, whole, are counted whole
        EXPECT_EQ(contagem(r, "clientes")->antes, 2000);
        EXPECT_EQ(contagem(r, "clientes")->recuperadas, 2000);
    }
}

TEST_F(SalvamentoTest, ARepairKeepsTheDamagedFileUnderANameNoLaterRepairTakesNorTakesForABackup)
{
    LUMORA_SO_SQLITE();
    // Sets a time whose seconds are not zero, so that the name to the minute and the name to the
    // second can be told apart.
    Relogio::define(QDateTime(QDate(2026, 12, 14), QTime(10, 30, 42)));
    enche();
    const QString principal = db().path(DbFile::Principal);
    Db::closeMain();
    zeraPaginasDoMeio(principal, "movpro", 1);
    const QByteArray estragado = bytes(principal);
    // The same damage three times within the minute, then a repair that loses nothing.
    QStringList copias;
    // The repair puts a sound file in place, so the damaged bytes are written back before each
    // round. With the clock standing still, all three repairs ask for a name at the same instant.
    for (int i = 0; i < 3; ++i) {
        QFile f(principal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(estragado);
        // Closed before the repair, which would otherwise read a file whose last bytes are still
        // in the buffer.
        f.close();
        const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
        EXPECT_TRUE(r.comPerdas());
        copias << r.copia;
    }
    // The first takes the minute, the second finds it taken and adds the seconds, the third adds a
    // number.
    EXPECT_EQ(copias, (QStringList{"wkora7-danificado-2026-12-14-1030.db", "wkora7-danificado-2026-12-14-103042.db",
                                   "wkora7-danificado-2026-12-14-103042-2.db"}));
    for (const QString& c : copias)
        EXPECT_EQ(bytes(file(c)), estragado) << c.toStdString();
    QByteArray antes;
    for (int i = 0; i < 2; ++i) {
        // Holds, after the loop, the file as it was before the last repair, which is what the one
        // backup must contain.
        antes = bytes(principal);
        const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal, Manutencao::Copia::UmaGeracao);
        // The file already lacks the rows lost earlier, but it is sound now: a loss is counted
        // against the file being repaired, not against its history.
        EXPECT_FALSE(r.comPerdas());
        EXPECT_EQ(r.copia, "wkoar7.bak");
    }
    // the one backup of a repair without losses is replaced by the next
    EXPECT_EQ(bytes(file("wkoar7.bak")), antes);
    for (const QString& c : copias)
        EXPECT_EQ(bytes(file(c)), estragado) << c.toStdString();
    // The damaged originals are kept apart, so the two sound repairs leave one backup and the
    // three originals untouched.
    EXPECT_EQ(QDir(tmp.dir()).entryList({"*.bak"}, QDir::Files), QStringList{"wkoar7.bak"});
    EXPECT_EQ(QDir(tmp.dir()).entryList({"wkora7-danificado-*"}, QDir::Files).size(), 3);
}

// Rows lost with every page and index entry of their table are still counted
// by the rows of other tables that name them: the stock accumulators by the
// products and warehouses the movement lines name, the movement types by the
// documents. Never more than the file had; as many as it had where every
// row is named.
TEST_F(SalvamentoTest, RowsLostWholeAreCountedByTheRowsThatNameThem)
{
    // The exact numbers below depend on the rows written here: 219 accumulators, 657 lines and 4
    // movement types, of which the lines name 3.
    LUMORA_SO_SQLITE();
    db().exec("delete from tipo_mov");
    db().exec("insert into tipo_mov (codigo, descricao, Modulo) values ('VD', 'Venda', 'FC'), ('FT', 'Factura', 'FC'), "
              "('EN', 'Entrada', 'ST'), ('NC', 'Nota de crédito', 'FC')");  // NC: no document of it
    // The size before the accumulators and lines are written; the last case uses it to find where
    // those begin in the file.
    const qint64 semLinhas = QFileInfo(db().path(DbFile::Principal)).size();
    {
        Transaction tx;
        // Each product has one warehouse: A01 for the 73 whose number divides by 3 and B01 for the
        // other 146. That makes 219 different pairs, one to an accumulator.
        for (int i = 0; i < 219; ++i) {
            const QString produto = QString("P%1").arg(i, 14, 10, QChar('0'));
            const QString armazem = i % 3 ? "B01" : "A01";
            db().exec("insert into proacu (produto, armazem, qea, vea) values (?, ?, ?, ?)", {produto, armazem, i, i * 2});
            // every accumulator moved by lines of documents of three types
            for (int l = 0; l < 3; ++l)
                db().exec("insert into movpro (produto, nomep, armazem, data, tipo, numero, quant) values "
                          "(?, ?, ?, '2026-03-01', ?, ?, 1)",
                          {produto, "Produto " + QString(60, QChar('a' + l)), armazem, l == 2 ? "EN" : (l ? "FT" : "VD"),
                           QString("%1").arg(i * 3 + l, 10, 10, QChar('0'))});
        }
        tx.commit();
    }
    const QString principal = db().path(DbFile::Principal);
    Db::closeMain();
    const QByteArray intacta = bytes(principal);
    // Takes the table's own pages and those of its indexes by name, so that neither rows nor index
    // entries are left to count.
    const auto semIndices = [](const QString& t) {
        return QString("name = '%1' or name in (select name from sqlite_master where tbl_name = '%1')").arg(t);
    };
    const struct {
        const char* dano;
        std::function<void(const QString&)> faz;
        QString tabela;
        // What the file held before the damage, the ceiling for any count.
        qint64 tinha;
        // It is -1 where the number depends on which lines survive and only the bounds can be
        // checked.
        qint64 contadas;  // what the rows that name them count
        bool vazia;
    } casos[] = {
        {"the accumulators' pages and index entries lost",
         [&](const QString& f) { ASSERT_GT(zeraPaginas(f, semIndices("proacu")), 0); }, "proacu", 219, 219, true},
        {"the movement types' page and index entries lost",
         [&](const QString& f) { ASSERT_GT(zeraPaginas(f, semIndices("tipo_mov")), 0); }, "tipo_mov", 4, 3, true},
        // the lines lost with them leave fewer to name them: never more than there were
        {"the file cut in the middle of the lines", [&](const QString& f) {
             // Cuts half way through what the rows added, at a whole page. With 400000 bytes
             // before and 600000 after, the middle is 500000, and the division and product by 4096
             // bring it down to 499712, or 122 pages.
             QFile x(f);
             ASSERT_TRUE(x.resize((semLinhas + (x.size() - semLinhas) / 2) / 4096 * 4096));
         }, "proacu", 219, -1, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.dano);
        {
            QFile f(principal);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(intacta);
        }
        // An ASSERT that fails inside the case's function leaves only that function, and the
        // repair below still runs.
        c.faz(principal);
        const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
        const Salvamento::Contagem* n = contagem(r, c.tabela);
        ASSERT_TRUE(n);
        // A count drawn from other tables is never exact: a row that nothing names leaves no
        // trace.
        EXPECT_FALSE(n->exacta);
        EXPECT_LE(n->antes, c.tinha);
        if (c.contadas >= 0) {
            // All 219 pairs are named by lines, so that count is full. Of the four types NC has no
            // document, and the count stops at 3.
            EXPECT_EQ(n->antes, c.contadas);
        }
        if (c.vazia) {
            // No row comes back, yet the table must be reported with the number it is known to
            // have had, not passed over as if it had been empty.
            EXPECT_EQ(n->recuperadas, 0);
            EXPECT_TRUE(r.linhasVazias().contains(QString("%1: 0 de pelo menos %2 registos").arg(c.tabela).arg(c.contadas)))
                << r.linhasVazias().join('\n').toStdString();
        }
        // at least every pair the lines kept still name
        if (c.tabela == "proacu") {
            const Ligacao l(principal, QString());
            // The union joins the pairs named by the lines kept with those of the accumulators
            // kept and drops repeats, so a pair found in both counts once.
            QSqlQuery q = l.executa("select count(*) from (select produto, armazem from movpro union "
                                    "select produto, armazem from proacu)");
            ASSERT_TRUE(q.next());
            EXPECT_GE(n->antes, q.value(0).toLongLong());
            // Guards the bound above, which a repair that kept nothing would meet with 0.
            EXPECT_GT(q.value(0).toLongLong(), 0);
        }
    }
    // The file of the last repair, the one cut short, must still open as a working shop.
    Db::openMain(tmp.dir());
}
