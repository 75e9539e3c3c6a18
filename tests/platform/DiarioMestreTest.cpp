// A station killed at the commit of a posting over two files, whose two
// halves two other stations undo at the same moment.
#include "platform/Db.h"
#include "platform/DbFiles.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>

namespace {

enum class Chamada { Abre, AntesDeProcurar, DepoisDeProcurar, Apaga };
using Gancho = std::function<void(Chamada, const QString& ficheiro)>;

// While it lives, the engine's way to the files for the connections opened
// (close them before it goes): the one the program installed, with `gancho`
// called as a file is opened, looked for (before and after) and deleted.
class Ensaio {
public:
    explicit Ensaio(Gancho g)
    {
        s_gancho = std::move(g);
        s_baixo = sqlite3_vfs_find(nullptr);
        s_vfs = *s_baixo;
        s_vfs.pNext = nullptr;
        s_vfs.zName = "ensaio";
        s_vfs.xOpen = [](sqlite3_vfs*, const char* n, sqlite3_file* f, int flags, int* saida) {
            if (n)
                s_gancho(Chamada::Abre, QString::fromUtf8(n));
            return s_baixo->xOpen(s_baixo, n, f, flags, saida);
        };
        s_vfs.xAccess = [](sqlite3_vfs*, const char* n, int flags, int* sim) {
            s_gancho(Chamada::AntesDeProcurar, QString::fromUtf8(n));
            const int rc = s_baixo->xAccess(s_baixo, n, flags, sim);
            s_gancho(Chamada::DepoisDeProcurar, QString::fromUtf8(n));
            return rc;
        };
        s_vfs.xDelete = [](sqlite3_vfs*, const char* n, int sincroniza) {
            s_gancho(Chamada::Apaga, QString::fromUtf8(n));
            return s_baixo->xDelete(s_baixo, n, sincroniza);
        };
        sqlite3_vfs_register(&s_vfs, 1);
    }
    ~Ensaio()
    {
        sqlite3_vfs_unregister(&s_vfs);
        s_gancho = {};
    }
    Ensaio(const Ensaio&) = delete;
    Ensaio& operator=(const Ensaio&) = delete;
    // The way under it, without the hook.
    static const char* baixo() { return s_baixo->zName; }

private:
    static inline sqlite3_vfs s_vfs{};
    static inline sqlite3_vfs* s_baixo = nullptr;
    static inline Gancho s_gancho;
};

const QString Principal = DbFiles::fileName(DbFile::Principal);
const QString Lateral = DbFiles::fileName(DbFile::HistPmc);

bool superJournal(const QString& caminho) { return QFileInfo(caminho).fileName().startsWith(Principal + "-mj"); }

// The two files' own, their journals and the super-journal.
QStringList ficheirosDoLancamento(const QString& pasta)
{
    return QDir(pasta).entryList({Principal + "*", Lateral + "*"}, QDir::Files, QDir::Name);
}

QStringList linhas(const QString& tabela)
{
    QStringList l;
    QSqlQuery q = db().exec("select a from " + tabela + " order by a");
    while (db().next(q))
        l << q.value(0).toString();
    return l;
}

}

TEST(DiarioMestre, TwoStationsUndoingTheTwoFilesOfAPostingCutShortAtOnceBothOpenThem)
{
    LUMORA_SO_SQLITE();
    // The moment of this station's clean-up, once it has undone the main
    // file's half, at which the other station ends undoing the side file's
    // half (deleting the side file's journal, then the super-journal).
    const struct {
        const char* quando;
        Chamada chamada;
        QString ficheiro;
    } casos[] = {
        {"before this one reads the super-journal", Chamada::Abre, Principal + "-mj"},
        {"after this one found the side file's journal, before it reads it", Chamada::DepoisDeProcurar,
         Lateral + "-journal"},
        {"before this one looks for the side file's journal, then deletes the super-journal",
         Chamada::AntesDeProcurar, Lateral + "-journal"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.quando);
        TempDb t;
        db().exec("create table probe (a TEXT)");
        db().exec("create table whistpmc.h (a TEXT)");
        db().exec("insert into probe values ('antes')");
        db().exec("insert into whistpmc.h values ('antes')");
        Db::closeMain();
        // A posting over both files, its files copied as they are when its
        // commit is about to delete the super-journal: as a station killed
        // then leaves them.
        QTemporaryDir morta;
        {
            Ensaio e([&](Chamada c, const QString& f) {
                if (c == Chamada::Apaga && superJournal(f))
                    for (const QString& n : ficheirosDoLancamento(t.dir()))
                        QFile::copy(QDir(t.dir()).filePath(n), QDir(morta.path()).filePath(n));
            });
            std::unique_ptr<Db> estacao = t.outraEstacao();
            Transaction tx(*estacao);
            estacao->exec("insert into probe values ('meia')");
            estacao->exec("insert into whistpmc.h values ('meia')");
            tx.commit();
        }
        for (const QString& n : ficheirosDoLancamento(t.dir()))
            ASSERT_TRUE(QFile::remove(QDir(t.dir()).filePath(n)));
        const QStringList deixados = ficheirosDoLancamento(morta.path());
        ASSERT_EQ(deixados.size(), 5) << deixados.join(' ').toStdString();
        for (const QString& n : deixados)
            ASSERT_TRUE(QFile::copy(QDir(morta.path()).filePath(n), QDir(t.dir()).filePath(n)));

        // This station opens the files and undoes the main file's half; the
        // other one undoes the side file's meanwhile.
        bool outra = false;
        {
            Ensaio e([&](Chamada c, const QString& f) {
                if (outra || c != caso.chamada || !QFileInfo(f).fileName().startsWith(caso.ficheiro))
                    return;
                outra = true;
                sqlite3* l = nullptr;
                EXPECT_EQ(sqlite3_open_v2(QDir(t.dir()).filePath(Lateral).toUtf8().constData(), &l,
                                          SQLITE_OPEN_READWRITE, Ensaio::baixo()),
                          SQLITE_OK);
                EXPECT_EQ(sqlite3_exec(l, "select count(*) from sqlite_master", nullptr, nullptr, nullptr), SQLITE_OK)
                    << sqlite3_errmsg(l);
                sqlite3_close(l);
            });
            try {
                t.outraEstacao();
            } catch (const Erro& e) {
                ADD_FAILURE() << e.numero() << " " << e.descricao().toStdString();
            }
        }
        EXPECT_TRUE(outra);
        // Nothing of the posting in either file, nothing left to undo.
        Db::openMain(t.dir());
        EXPECT_EQ(linhas("probe"), QStringList{"antes"});
        EXPECT_EQ(linhas("whistpmc.h"), QStringList{"antes"});
        EXPECT_EQ(ficheirosDoLancamento(t.dir()), (QStringList{Lateral, Principal}));
    }
}
