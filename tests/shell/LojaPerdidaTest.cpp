// A start over a folder whose main file is gone, empty or not the shop's,
// while the folder still holds the rest of the shop, makes no new shop: it
// says what is missing and offers the newest backup and the repair; a new
// shop there is begun only with --loja-nova, the old files moved aside first.
#include "common/Alert.h"
#include "common/TrataErro.h"
#include "platform/Ligacao.h"
#include "platform/loja/LojaPerdida.h"
#include "platform/loja/Manutencao.h"
#include "platform/Relogio.h"
#include "platform/Servidor.h"
#include "shell/Arranque.h"
#include "shell/Reparacao.h"
#include "support/Programa.h"

#include <QFile>
#include <functional>

namespace {
struct LojaPerdidaTest : ::testing::Test {
    std::unique_ptr<Programa> prog = std::make_unique<Programa>();
    void SetUp() override
    {
        Alert::limpaTeste();
        Relogio::define(QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    }
    void TearDown() override
    {
        Relogio::define({});
        Alert::limpaTeste();
        Manutencao::terminaSessoes();
    }
    // A shop with its history: customers, stock lines and cost history, a
    // backup of its main file (a copy of it as it is) and an older original
    // a repair of an earlier version kept under a dated backup's name.
    void enche() const
    {
        Db::openMain(prog->loja());
        encheLoja(200, 500, 300);
        Db::closeMain();
        ASSERT_TRUE(QFile::copy(prog->file("wkora7.db"), prog->file("wkoar7-2026-11-02-0915.bak")));
        ASSERT_TRUE(QFile::copy(prog->file("wkora7.db"), prog->file("wkoar7.bak")));
        data(prog->file("wkoar7-2026-11-02-0915.bak"), QDateTime(QDate(2026, 11, 2), QTime(9, 15)));
        data(prog->file("wkoar7.bak"), QDateTime(QDate(2026, 12, 10), QTime(18, 5)));
    }
    static void data(const QString& ficheiro, const QDateTime& quando)
    {
        QFile f(ficheiro);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    static void escreve(const QString& path, const QByteArray& b)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    // A journal of the engine as a transaction cut short leaves it: its
    // header (made safe on the disk, or not yet) saying how many pages the
    // file had when the transaction began, and a page's image after it.
    static QByteArray diario(quint32 paginasAntes, bool assente)
    {
        QByteArray j(512 + 4 + 4096 + 4, '\0');
        if (assente)
            j.replace(0, 8, QByteArray::fromHex("d9d505f920a163d7"));
        const auto be32 = [&](int em, quint32 v) {
            for (int i = 0; i < 4; ++i)
                j[em + i] = char(v >> (24 - 8 * i));
        };
        be32(8, 1);
        be32(12, 0x1234567);
        be32(16, paginasAntes);
        be32(20, 512);
        be32(24, 4096);
        be32(512, 1);
        j.replace(516, 16, QByteArray("SQLite format 3\0", 16));
        return j;
    }
    // The files of the folder with their bytes, the lock file aside.
    QMap<QString, QByteArray> ficheiros(const QString& pasta = {}) const
    {
        QMap<QString, QByteArray> out;
        const QDir dir(pasta.isEmpty() ? prog->loja() : pasta);
        for (const QString& n : dir.entryList(QDir::Files))
            if (n != "wkora7.lck")
                out.insert(n, bytes(dir.filePath(n)));
        return out;
    }
    // The ways a main file is lost.
    struct Perda {
        const char* nome;
        std::function<void(const QString&)> faz;
        LojaPerdida::Estado estado;
        const char* texto;
    };
    static QList<Perda> perdas()
    {
        return {
            {"deleted", [](const QString& f) { QFile::remove(f); }, LojaPerdida::Estado::Falta, "Falta o ficheiro %1, a base de dados principal da loja."},
            {"emptied", [](const QString& f) { escreve(f, {}); }, LojaPerdida::Estado::Vazio,
             "O ficheiro %1, a base de dados principal da loja, está vazio (0 bytes)."},
            {"not a database", [](const QString& f) { escreve(f, QByteArray(8192, 'z')); },
             LojaPerdida::Estado::NaoBaseDados, "O ficheiro %1, a base de dados principal da loja, não é uma base de dados."},
            {"a database without the shop's tables",
             [](const QString& f) {
                 QFile::remove(f);
                 const Ligacao l(f, QString());
                 l.executa("create table notas (texto text)");
             },
             LojaPerdida::Estado::SemTabelas, "O ficheiro %1, a base de dados principal da loja, não tem as tabelas da loja."},
        };
    }
};
}

TEST_F(LojaPerdidaTest, ALostMainFileBesideTheShopsHistoryMakesNoNewShopAndOffersTheBackupAndTheRepair)
{
    LUMORA_SO_SQLITE();
    for (const Perda& p : perdas()) {
        SCOPED_TRACE(p.nome);
        enche();
        p.faz(prog->file("wkora7.db"));
        const QMap<QString, QByteArray> antes = ficheiros();
        Alert::respostasDeTeste({0});
        EXPECT_FALSE(prog->app->mostraLogin());
        EXPECT_FALSE(prog->app->login());
        EXPECT_FALSE(Db::hasMain());
        ASSERT_EQ(Alert::pedidos().size(), 1);
        const Alert::Pedido pedido = Alert::pedidos()[0];
        EXPECT_EQ(pedido.Titulo, "Base de Dados");
        const bool reparavel = p.estado == LojaPerdida::Estado::NaoBaseDados || p.estado == LojaPerdida::Estado::SemTabelas;
        EXPECT_EQ(pedido.Opcao1, "&Repor Cópia");
        EXPECT_EQ(pedido.Opcao2, reparavel ? "Re&parar" : "");
        QStringList esperado{
            QString(p.texto).arg(prog->file("wkora7.db")),
            "A pasta ainda guarda a história da loja (wcontadores.db, Whistpmc.db, wcartao.db, DBErros.db, "
            "wkoar7.bak (cópia de segurança), wkoar7-2026-11-02-0915.bak (original danificado)): não se começa uma "
            "loja nova por cima dela.",
            "Pode trazê-la de volta com:",
            QString("- a cópia de segurança mais recente, wkoar7.bak de 10-12-2026 18:05 (Repor Cópia põe-na no lugar "
                    "de wkora7.db; não tem o que se lançou depois dela)") + (reparavel ? ";" : ".")};
        if (reparavel)
            esperado << "- a reparação do ficheiro, que recupera os registos que dele ainda se lêem (Reparar).";
        esperado << "Para começar uma loja nova, arranque o programa com --loja-nova: os ficheiros antigos passam "
                    "primeiro para uma pasta datada.";
        EXPECT_EQ(pedido.Messa, esperado.join('\n'));
        // nothing made, nothing changed but the error log, which says what was found
        QMap<QString, QByteArray> depois = ficheiros();
        EXPECT_NE(depois.take("DBErros.db"), QByteArray());
        QMap<QString, QByteArray> semRegisto = antes;
        semRegisto.remove("DBErros.db");
        EXPECT_EQ(depois, semRegisto);
        const QStringList log = linhasRegistoErros(prog->loja());
        ASSERT_FALSE(log.isEmpty());
        EXPECT_TRUE(log.last().startsWith("3024 " + prog->file("wkora7.db") + ": ")) << log.last().toStdString();
        QDir(prog->loja()).removeRecursively();
        QDir(prog->drive.path()).mkdir("loja");
        Alert::limpaTeste();
        Manutencao::terminaSessoes();
    }
}

TEST_F(LojaPerdidaTest, TheNewestBackupPutBackStartsTheShopAgainAndKeepsTheLostFile)
{
    LUMORA_SO_SQLITE();
    for (const Perda& p : perdas()) {
        SCOPED_TRACE(p.nome);
        enche();
        const QByteArray copia = bytes(prog->file("wkoar7.bak"));
        p.faz(prog->file("wkora7.db"));
        const QByteArray perdido = bytes(prog->file("wkora7.db"));
        Alert::respostasDeTeste({1});
        ASSERT_TRUE(prog->app->mostraLogin());
        ASSERT_EQ(Alert::pedidos().size(), 1);
        ASSERT_TRUE(prog->login("", "qualquercoisa"));
        EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 200);
        EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 500);
        EXPECT_EQ(bytes(prog->file("wkoar7.bak")), copia);
        // what the lost file held stays under a name of its own
        EXPECT_EQ(QFile::exists(prog->file("wkora7-danificado-2026-12-14-1030.db")), !perdido.isEmpty());
        if (!perdido.isEmpty()) {
            EXPECT_EQ(bytes(prog->file("wkora7-danificado-2026-12-14-1030.db")), perdido);
        }
        EXPECT_FALSE(QFile::exists(prog->file("wkora7.db.novo")));
        prog.reset();
        Manutencao::terminaSessoes();
        prog = std::make_unique<Programa>();
        Alert::limpaTeste();
    }
}

TEST_F(LojaPerdidaTest, WithoutABackupTheNoticeSaysSoAndTheStartEnds)
{
    LUMORA_SO_SQLITE();
    enche();
    QFile::remove(prog->file("wkoar7.bak"));
    QFile::remove(prog->file("wkoar7-2026-11-02-0915.bak"));
    QFile::remove(prog->file("wkora7.db"));
    EXPECT_FALSE(prog->app->mostraLogin());
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto,
              "Falta o ficheiro " + prog->file("wkora7.db") + ", a base de dados principal da loja.\n"
              "A pasta ainda guarda a história da loja (wcontadores.db, Whistpmc.db, wcartao.db, DBErros.db): "
              "não se começa uma loja nova por cima dela.\n"
              "Não há na pasta nenhuma cópia de segurança de wkora7.db: reponha-a de outra cópia da loja.\n"
              "Para começar uma loja nova, arranque o programa com --loja-nova: os ficheiros antigos passam "
              "primeiro para uma pasta datada.");
    EXPECT_FALSE(QFile::exists(prog->file("wkora7.db")));
    // nor does anything else that opens the folder make one
    EXPECT_THROW(Db::openMain(prog->loja()), LojaPerdida::ErroPerdida);
    EXPECT_FALSE(Db::hasMain());
    EXPECT_FALSE(QFile::exists(prog->file("wkora7.db")));
}

TEST_F(LojaPerdidaTest, ANewShopIsBegunOnPurposeWithTheOldFilesMovedAsideFirst)
{
    LUMORA_SO_SQLITE();
    enche();
    escreve(prog->file("wkora7.db"), {});
    const QMap<QString, QByteArray> antigos = ficheiros();
    Aplicacao app({"--loja-nova", "j", "loja", "SE"});
    ASSERT_TRUE(app.mostraLogin());
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    const QString antiga = prog->file("loja-antiga-2026-12-14-1030");
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Loja nova começada. Os ficheiros da loja antiga ficaram na pasta " + antiga + ".");
    // every old file as it was, in the dated folder; a new shop beside it
    EXPECT_EQ(ficheiros(antiga), antigos);
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 0);
    EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc").toInt(), 0);
    for (const char* n : {"wkoar7.bak", "wkoar7-2026-11-02-0915.bak"})
        EXPECT_FALSE(QFile::exists(prog->file(n))) << n;
    delete app.login();
    Db::closeMain();
    // the option asked again over the shop it made is refused, nothing moved
    prog->rec.clear();
    const QMap<QString, QByteArray> novos = ficheiros();
    Aplicacao outra({"--loja-nova", "j", "loja", "SE"});
    EXPECT_FALSE(outra.mostraLogin());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "A pasta " + prog->loja() + " tem a base de dados da loja (wkora7.db): --loja-nova só "
                                       "começa uma loja nova numa pasta a que falta a base de dados principal.");
    EXPECT_FALSE(QFile::exists(prog->file("loja-antiga-2026-12-14-1030-2")));
    QMap<QString, QByteArray> depois = ficheiros();
    depois.remove("DBErros.db");
    QMap<QString, QByteArray> esperados = novos;
    esperados.remove("DBErros.db");
    EXPECT_EQ(depois, esperados);
}

// A folder with nothing of a shop, or only the empty side files a start cut
// short leaves, is a new shop as it always was. A folder on the server
// holding old files of a shop is refused, nothing made (see
// ArranqueServidorTest for every case).
TEST_F(LojaPerdidaTest, AFolderWithNothingOfAShopStillStarts)
{
    // the error log of an earlier start, with an entry in it
    const auto registo = [](const QString& pasta) {
        const Ligacao l(QDir(pasta).filePath("DBErros.db"), QString());
        l.executa("create table ErrorLog (ErrNum integer, ErrDesc text, datahora text, utilizador text)");
        l.executa("insert into ErrorLog values (76, 'Caminho não encontrado', '2026-12-13 09:00', '')");
    };
    const struct {
        const char* nome;
        QStringList vazios;
        // journals of files that were empty when their transaction began, made safe or not
        QStringList diarios;
        bool comRegisto;
        bool soFicheiros;
    } casos[] = {
        {"an empty folder", {}, {}, false, false},
        {"empty side files", {"Whistpmc.db", "wcartao.db", "wkora7.db"}, {}, false, false},
        {"a first start cut short in its first transaction",
         {"wkora7.db", "wcontadores.db", "Whistpmc.db", "wcartao.db"},
         {"wkora7.db-journal", "wcontadores.db-journal", "Whistpmc.db-journal"}, false, true},
        {"the error log alone", {}, {}, true, true},
        {"the error log and an empty main file with its journal", {"wkora7.db"}, {"wkora7.db-journal"}, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.soFicheiros && BaseTeste::servidor())
            continue;
        for (const QString& n : c.vazios)
            escreve(prog->file(n), {});
        for (int i = 0; i < c.diarios.size(); ++i)
            escreve(prog->file(c.diarios[i]), diario(0, i % 2 == 0));
        if (c.comRegisto)
            registo(prog->loja());
        ASSERT_TRUE(prog->app->mostraLogin()) << prog->rec.textos().join('\n').toStdString();
        EXPECT_TRUE(Alert::pedidos().isEmpty());
        EXPECT_TRUE(prog->rec.msgs.isEmpty());
        ASSERT_TRUE(prog->login("", "qualquercoisa"));
        EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 0);
        // nothing of what the start cut short left is read into the new shop
        for (const QString& n : c.diarios)
            EXPECT_FALSE(QFile::exists(prog->file(n))) << n.toStdString();
        if (c.comRegisto) {
            // the log goes on in the new shop
            const Ligacao l(prog->file("DBErros.db"), QString());
            QSqlQuery q = l.executa("select count(*) from ErrorLog where ErrNum = 76");
            EXPECT_TRUE(q.next() && q.value(0).toInt() == 1);
        }
        prog.reset();
        Manutencao::terminaSessoes();
        prog = std::make_unique<Programa>();
    }
    if (BaseTeste::servidor()) {
        escreve(prog->file("wkoar7.bak"), QByteArray(4096, 'x'));
        escreve(prog->file("Whistpmc.db"), QByteArray(4096, 'x'));
        EXPECT_FALSE(prog->app->mostraLogin());
        EXPECT_TRUE(Alert::pedidos().isEmpty());
        ASSERT_EQ(prog->rec.msgs.size(), 1);
        EXPECT_TRUE(prog->rec.msgs[0].texto.contains("guarda ficheiros de uma loja (Whistpmc.db, wkoar7.bak (cópia de "
                                                     "segurança)) e a sua base de dados principal, wkora7.db, falta."))
            << prog->rec.msgs[0].texto.toStdString();
        EXPECT_FALSE(QFile::exists(prog->file("wkora7.db")));
    }
}

// The repair of a main file with nothing in it makes no empty shop: it is
// refused with what the start says, and the file stays as it was.
TEST_F(LojaPerdidaTest, TheRepairOfAMainFileMissingEmptyOrWithoutTheShopsTablesMakesNoEmptyShop)
{
    LUMORA_SO_SQLITE();
    for (const Perda& p : perdas()) {
        if (p.estado == LojaPerdida::Estado::NaoBaseDados)
            continue;  // the salvage's own case: nothing reads, 3056
        SCOPED_TRACE(p.nome);
        enche();
        p.faz(prog->file("wkora7.db"));
        const QMap<QString, QByteArray> antes = ficheiros();
        int numero = 0;
        QString aviso;
        try {
            reparaFicheiros(prog->loja(), {DbFile::Principal});
        } catch (const Erro& e) {
            numero = e.numero();
            aviso = textoErro(e);
        }
        EXPECT_FALSE(Db::hasMain());
        if (p.estado == LojaPerdida::Estado::SemTabelas) {
            EXPECT_EQ(numero, ErrNo::ImpossivelReparar);
        } else {
            EXPECT_EQ(numero, ErrNo::NaoEncontroFicheiro);
            EXPECT_TRUE(aviso.startsWith(QString(p.texto).arg(prog->file("wkora7.db")) + "\nA pasta ainda guarda a história"))
                << aviso.toStdString();
            EXPECT_TRUE(aviso.contains("- a cópia de segurança mais recente, wkoar7.bak de 10-12-2026 18:05 (não tem o "
                                       "que se lançou depois dela).\n"))
                << aviso.toStdString();
        }
        QMap<QString, QByteArray> depois = ficheiros();
        depois.remove("DBErros.db");
        QMap<QString, QByteArray> esperados = antes;
        esperados.remove("DBErros.db");
        EXPECT_EQ(depois, esperados);
        QDir(prog->loja()).removeRecursively();
        QDir(prog->drive.path()).mkdir("loja");
    }
}

// The repair the start offers for a main file that no longer reads as a
// database: what reads of it is the shop again; of a file of which nothing
// reads, no shop is made.
TEST_F(LojaPerdidaTest, TheRepairOfferedForAMainFileThatIsNoDatabaseKeepsWhatReadsOrMakesNothing)
{
    LUMORA_SO_SQLITE();
    enche();
    QFile f(prog->file("wkora7.db"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.write(QByteArray(100, '\0'));
    f.close();
    const QMap<QString, QByteArray> copias = {
        {"wkoar7.bak", bytes(prog->file("wkoar7.bak"))},
        {"wkoar7-2026-11-02-0915.bak", bytes(prog->file("wkoar7-2026-11-02-0915.bak"))}};
    const QByteArray estragado = bytes(prog->file("wkora7.db"));
    Alert::respostasDeTeste({2});
    ASSERT_TRUE(prog->app->mostraLogin());
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_EQ(Alert::pedidos()[0].Opcao2, "Re&parar");
    // the notice before names the backup offered beside the repair, with its date and time
    const QString pergunta = Alert::pedidos()[0].Messa;
    EXPECT_TRUE(pergunta.contains("\n- a cópia de segurança mais recente, wkoar7.bak de 10-12-2026 18:05 (Repor Cópia "
                                  "põe-na no lugar de wkora7.db; não tem o que se lançou depois dela);\n"))
        << pergunta.toStdString();
    EXPECT_TRUE(pergunta.endsWith("\nPara começar uma loja nova, arranque o programa com --loja-nova: os ficheiros "
                                  "antigos passam primeiro para uma pasta datada."))
        << pergunta.toStdString();
    ASSERT_FALSE(prog->rec.msgs.isEmpty());
    EXPECT_TRUE(prog->rec.msgs[0].texto.startsWith("Reparação Terminada")) << prog->rec.msgs[0].texto.toStdString();
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 200);
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 500);
    // the backups as they were, byte for byte; the damaged file under a dated name of its own
    for (auto it = copias.cbegin(); it != copias.cend(); ++it)
        EXPECT_EQ(bytes(prog->file(it.key())), it.value()) << it.key().toStdString();
    EXPECT_EQ(bytes(prog->file("wkora7-danificado-2026-12-14-1030.db")), estragado);

    prog.reset();
    Manutencao::terminaSessoes();
    prog = std::make_unique<Programa>();
    Alert::limpaTeste();
    enche();
    escreve(prog->file("wkora7.db"), QByteArray(8192, 'z'));
    Alert::respostasDeTeste({2});
    EXPECT_FALSE(prog->app->mostraLogin());
    EXPECT_FALSE(Db::hasMain());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_TRUE(prog->rec.msgs[0].texto.startsWith("Impossivel Reparar a Base de Dados")) << prog->rec.msgs[0].texto.toStdString();
    EXPECT_EQ(bytes(prog->file("wkora7.db")), QByteArray(8192, 'z'));
}

// What a new shop would mix with is still refused: a side file holding the
// shop's rows with no main file beside it, a journal of a file that held
// pages when its transaction began. Nothing is set aside or changed.
TEST_F(LojaPerdidaTest, ASideFileHoldingRowsOrAJournalOfAFileThatHeldPagesIsStillTheShopsHistory)
{
    LUMORA_SO_SQLITE();
    const struct {
        const char* nome;
        std::function<void()> faz;
        const char* historia;
    } casos[] = {
        {"a side file holding rows and no main file",
         [&] {
             enche();
             for (const QString& n : QDir(prog->loja()).entryList(QDir::Files))
                 if (n != "Whistpmc.db")
                     QFile::remove(prog->file(n));
         },
         "Whistpmc.db"},
        {"an empty main file and a journal of a file that held pages",
         [&] {
             escreve(prog->file("wkora7.db"), {});
             escreve(prog->file("wkora7.db-journal"), diario(40, true));
         },
         "wkora7.db-journal"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.faz();
        const QMap<QString, QByteArray> antes = ficheiros();
        EXPECT_FALSE(prog->app->mostraLogin());
        EXPECT_FALSE(Db::hasMain());
        ASSERT_EQ(prog->rec.msgs.size(), 1);
        const QString& texto = prog->rec.msgs[0].texto;
        EXPECT_TRUE(texto.contains(QString("\nA pasta ainda guarda a história da loja (%1): ").arg(c.historia)))
            << texto.toStdString();
        EXPECT_TRUE(texto.endsWith("arranque o programa com --loja-nova: os ficheiros antigos passam primeiro para uma "
                                   "pasta datada."))
            << texto.toStdString();
        QMap<QString, QByteArray> depois = ficheiros();
        depois.remove("DBErros.db");
        EXPECT_EQ(depois, antes);
        // the error log, where the folder has one, says what was found
        if (QFile::exists(prog->file("DBErros.db"))) {
            const QStringList log = linhasRegistoErros(prog->loja());
            ASSERT_FALSE(log.isEmpty());
            EXPECT_TRUE(log.last().startsWith("3024 ")) << log.last().toStdString();
        }
        prog.reset();
        Manutencao::terminaSessoes();
        prog = std::make_unique<Programa>();
        Alert::limpaTeste();
    }
}

// However many files the history holds, the notice names a few of them and
// then still the backup "Repor Cópia" puts back, with its date and time, and
// the word that begins a new shop.
TEST_F(LojaPerdidaTest, ALongHistoryLeavesTheBackupOfferedAndTheNewShopsWordInTheNotice)
{
    LUMORA_SO_SQLITE();
    enche();
    for (int dia = 1; dia <= 12; ++dia) {
        const QString nome = QString("wkoar7-2026-10-%1-0900.bak").arg(dia, 2, 10, QChar('0'));
        ASSERT_TRUE(QFile::copy(prog->file("wkoar7.bak"), prog->file(nome)));
        data(prog->file(nome), QDateTime(QDate(2026, 10, dia), QTime(9, 0)));
    }
    QFile::remove(prog->file("wkora7.db"));
    Alert::respostasDeTeste({0});
    EXPECT_FALSE(prog->app->mostraLogin());
    ASSERT_EQ(Alert::pedidos().size(), 1);
    const QStringList linhas = Alert::pedidos()[0].Messa.split('\n');
    ASSERT_EQ(linhas.size(), 5) << linhas.join('\n').toStdString();
    EXPECT_TRUE(linhas[1].contains(" e mais 10 ficheiros): ")) << linhas[1].toStdString();
    EXPECT_EQ(linhas[3], "- a cópia de segurança mais recente, wkoar7.bak de 10-12-2026 18:05 (Repor Cópia põe-na no "
                         "lugar de wkora7.db; não tem o que se lançou depois dela).");
    EXPECT_TRUE(linhas[4].startsWith("Para começar uma loja nova, arranque o programa com --loja-nova")) << linhas[4].toStdString();
}
