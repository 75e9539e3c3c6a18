// The repair of a database file: every row that reads is kept, the damaged
// file becomes the backup, and a failure at any step leaves the file in place.
#include "platform/Ligacao.h"
#include "platform/Manutencao.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QSqlRecord>

namespace {
// These tests fill a shop's files, note their rows and bytes, spoil a file in most cases, run
// Manutencao::repara and compare what is left with the notes. Rows are read by path over a
// connection of their own, so they can be read while the main database is closed. The order
// matters: paths and sound rows are taken while the database is open, it is closed before a file
// is spoiled, and the spoiled bytes are noted before the repair, since the backup must equal them.
class SalvamentoTest : public DbTest {
protected:
    // The failure hook is static and would outlive a test that stops early, together with its
    // reference to that test's local variable.
    void TearDown() override { Manutencao::defineFalhaPasso({}); }
    QString file(const QString& n) const { return QDir(tmp.dir()).filePath(n); }
    // A file that cannot be opened gives an empty array, so a missing backup fails against the
    // bytes noted before.
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    // 2000 rows in clientes, 5000 in movpro and 1000 in histpmc: the totals the tests count from.
    static void enche() { encheLoja(2000, 5000, 1000); }
    // Every row of a table by its row id, all fields as text.
    static QMap<qint64, QString> linhas(const QString& path, const QString& tabela)
    {
        QMap<qint64, QString> out;
        const Ligacao l(path, QString());
        QSqlQuery q = l.executa("select rowid, * from " + tabela);
        while (q.next()) {
            QStringList campos;
            // Column 0 is the row id, already the key, so the fields start at 1; a null is spelled
            // out to differ from an empty text.
            for (int i = 1; i < q.record().count(); ++i)
                campos << (q.value(i).isNull() ? "<null>" : q.value(i).toString());
            out.insert(q.value(0).toLongLong(), campos.join('|'));
        }
        return out;
    }
    // Each kept row as it was; the number of rows kept.
    static qsizetype iguais(const QMap<qint64, QString>& antes, const QMap<qint64, QString>& depois)
    {
        // Only the kept rows are walked, so a lost row passes here and the caller must check the
        // number returned. A row id that was not there before is compared with an empty text and
        // fails.
        for (auto it = depois.cbegin(); it != depois.cend(); ++it)
            EXPECT_EQ(antes.value(it.key()), it.value()) << "row " << it.key();
        return depois.size();
    }
    // Null when the table is not in the result, hence the ASSERT_TRUE before its counts are used;
    // the pointer is into r and lasts no longer than it.
    static const Salvamento::Contagem* contagem(const Salvamento::Resultado& r, const QString& t)
    {
        for (const auto& c : r.tabelas)
            if (c.tabela == t)
                return &c;
        return nullptr;
    }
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
    const QByteArray antes = bytes(principal);
    const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
    EXPECT_TRUE(r.esquemaLido);
    for (const auto& c : r.tabelas)
        EXPECT_EQ(c.antes, c.recuperadas) << c.tabela.toStdString();
    ASSERT_TRUE(contagem(r, "movpro"));
    EXPECT_EQ(contagem(r, "movpro")->recuperadas, 5000);
    EXPECT_EQ(linhas(principal, "clientes"), clientes);
    EXPECT_EQ(linhas(principal, "movpro"), movpro);
    // Even a sound file is replaced, its former bytes becoming the backup.
    EXPECT_EQ(bytes(file("wkoar7.bak")), antes);
    EXPECT_TRUE(rascunhos().isEmpty()) << rascunhos().join(' ').toStdString();
    // The program opens it again, and the automatic numbers go on after the last.
    Db::openMain(tmp.dir());
    db().exec("insert into clientes (CODIGO, NOME) values ('00009999', 'Novo')");
    // The 2000 clients took the record numbers up to 2000, so the next is 2001.
    EXPECT_EQ(db().scalar("select record from clientes where CODIGO = '00009999'").toLongLong(), 2001);
}

TEST_F(SalvamentoTest, SpoiledPagesLoseOnlyTheirRows)
{
    LUMORA_SO_SQLITE();
    enche();
    const QString principal = db().path(DbFile::Principal);
    const auto clientes = linhas(principal, "clientes");
    const auto movpro = linhas(principal, "movpro");
    // An open SQLite connection may answer from pages it holds in memory, hiding the damage done
    // to the file.
    Db::closeMain();
    const qint64 perdidas = zeraPaginasDoMeio(principal, "movpro", 3);
    ASSERT_GT(perdidas, 0);
    const QByteArray estragado = bytes(principal);
    ASSERT_FALSE(Manutencao::verifica(tmp.dir(), DbFile::Principal).isEmpty());

    const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
    // With 120 rows lost, 4880 must be left, each equal to the row of the same id before, and the
    // report's text must hold "movpro 4880 de ".
    EXPECT_EQ(iguais(movpro, linhas(principal, "movpro")), 5000 - perdidas);
    EXPECT_EQ(linhas(principal, "clientes"), clientes);
    ASSERT_TRUE(contagem(r, "movpro"));
    EXPECT_EQ(contagem(r, "movpro")->recuperadas, 5000 - perdidas);
    EXPECT_EQ(contagem(r, "clientes")->antes, 2000);
    EXPECT_EQ(contagem(r, "clientes")->recuperadas, 2000);
    EXPECT_TRUE(r.texto().contains(QString("movpro %1 de ").arg(5000 - perdidas))) << r.texto().toStdString();
    EXPECT_EQ(bytes(file("wkoar7.bak")), estragado);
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
    const QByteArray principalAntes = bytes(principal);
    const QByteArray estragado = bytes(lateral);
    EXPECT_EQ(Manutencao::danificados(tmp.dir()), QList<DbFile>{DbFile::HistPmc});

    Manutencao::repara(tmp.dir(), DbFile::HistPmc);
    EXPECT_EQ(iguais(historico, linhas(lateral, "histpmc")), 1000 - perdidas);
    EXPECT_EQ(bytes(principal), principalAntes);
    EXPECT_EQ(bytes(file("Whistpmc.bak")), estragado);
    // Repairing the side file makes no backup of the main one.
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
    // One spoiled file serves all the steps, because each failed repair must leave its bytes
    // unchanged for the next.
    for (const QString passo : {"bloqueio", "copia", "salvamento", "compactacao", "copia de seguranca",
                                "substituicao"}) {
        SCOPED_TRACE(passo.toStdString());
        // The hook holds passo by reference, so it is cleared before the loop moves on.
        Manutencao::defineFalhaPasso([&](const QString& p) { return p == passo; });
        try {
            Manutencao::repara(tmp.dir(), DbFile::Principal);
            ADD_FAILURE() << "the repair went through";
        } catch (const Manutencao::ErroPasso& e) {
            EXPECT_EQ(e.numero(), 3026);
            EXPECT_FALSE(e.passo().isEmpty());
        }
        Manutencao::defineFalhaPasso({});
        // Compared before the program opens the file, so that a difference can only come from the
        // repair.
        EXPECT_EQ(bytes(principal), estragado);
        EXPECT_TRUE(rascunhos().isEmpty()) << rascunhos().join(' ').toStdString();
        Db::openMain(tmp.dir());
        // The damage lies in movpro's pages, so the clients still read in full from the unrepaired
        // file.
        EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 2000);
        Db::closeMain();
    }
    // The same file then repairs.
    Manutencao::repara(tmp.dir(), DbFile::Principal);
    EXPECT_TRUE(Manutencao::verifica(tmp.dir(), DbFile::Principal).isEmpty());
}

TEST_F(SalvamentoTest, AnUnreadableCatalogueGivesAnEmptyFileThatTheProgramFills)
{
    LUMORA_SO_SQLITE();
    enche();
    const QString principal = db().path(DbFile::Principal);
    Db::closeMain();
    {
        // ReadWrite does not truncate: only the first 4096 bytes are overwritten, where SQLite
        // keeps its header and the start of the catalogue. The block closes the file, and so
        // flushes it, before its bytes are read back.
        QFile f(principal);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(4096, 'x'));
    }
    const QByteArray estragado = bytes(principal);
    const Salvamento::Resultado r = Manutencao::repara(tmp.dir(), DbFile::Principal);
    EXPECT_FALSE(r.esquemaLido);
    EXPECT_EQ(bytes(file("wkoar7.bak")), estragado);
    Db::openMain(tmp.dir());
    // The count succeeds with 0 rather than failing, so opening the file made the missing tables.
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 0);
    // histpmc lives in a file of its own, which neither the damage nor the repair touched.
    EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc").toInt(), 1000);
}
