/*
 * Runs the program's start with different words against a temporary folder that an environment
 * variable presents as drive K, then checks what is left behind: the session's values, the current
 * folder, the files on disk and the error number or message. Some tests call arranque directly and
 * catch its Erro; others build an Aplicacao and read the boxes recorded while mostraLogin runs.
 * Session, main database, current folder and environment belong to the whole process, so what one
 * start sets is still there for the next unless a test or the fixture resets it.
 */
#include "common/Alert.h"
#include "platform/DriveMap.h"
#include "platform/Servidor.h"
#include "platform/Sessao.h"
#include "shell/Aplicacao.h"
#include "shell/Arranque.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QStandardPaths>
#include <QFile>
#include <unistd.h>

namespace {
struct ArranqueTest : ::testing::Test {
    QTemporaryDir drive;
    void SetUp() override
    {
        qputenv("LUMORA_DRIVE_K", drive.path().toLocal8Bit());
        QDir(drive.path()).mkdir("loja");
        // The session outlives a test, so separators left by an earlier start could decide the
        // checks of the next one.
        sessao().SepMilhar.clear();
        sessao().SepDecimal.clear();
    }
    void TearDown() override
    {
        // TearDown runs before the fixture's members are destroyed, so the database is closed and
        // the process has left the folder by the time QTemporaryDir deletes it.
        Db::closeMain();
        QDir::setCurrent(QDir::tempPath());
    }
    // Gives the number of the Erro a start throws, or 0 when the start goes through. Other
    // exceptions pass on to the test framework. After a 0 the main database is still open, so a
    // caller that goes on to change the files has to close it first.
    int erro(const QStringList& args)
    {
        try {
            arranque(args);
        } catch (const Erro& e) {
            return e.numero();
        }
        return 0;
    }
};
}

TEST_F(ArranqueTest, ThreeWordsOpenAFreshDatabase)
{
    arranque({"k", "loja", "SE"});
    EXPECT_EQ(QDir::currentPath(), QDir(drive.path()).filePath("loja"));
    EXPECT_EQ(sessao().NomePosto, "SE");
    EXPECT_EQ(sessao().SepMilhar, ".");
    EXPECT_EQ(sessao().SepDecimal, ",");
    EXPECT_TRUE(QFile::exists(QDir(drive.path()).filePath("loja/wkora7.db")));
    EXPECT_TRUE(Db::hasMain());
}

TEST_F(ArranqueTest, Separators)
{
    struct Case { QStringList args; const char* mil; const char* dec; };
    // The two signs are taken when there are exactly five words and the signs differ. Four words,
    // six words or the same sign twice give "." and ",", as if none had been typed.
    const Case cases[] = {
        {{"k", "loja", "P1", ",", "."}, ",", "."},
        {{"k", "loja", "P1", ".", "."}, ".", ","},
        {{"k", "loja", "P1", ","}, ".", ","},
        {{"k", "loja", "P1", ",", ".", "x"}, ".", ","},
        {{"k", "loja", "P1", ",", ".", ""}, ".", ","}, // a trailing blank is one more word
        {{"k", "loja", "P1", "'", "-"}, "'", "-"},
    };
    for (const Case& c : cases) {
        // Several cases in a row expect the same pair, so without clearing, a start that set
        // nothing would pass on the values of the pass before.
        sessao().SepMilhar.clear();
        sessao().SepDecimal.clear();
        arranque(c.args);
        EXPECT_EQ(sessao().SepMilhar, c.mil) << c.args.join(' ').toStdString();
        EXPECT_EQ(sessao().SepDecimal, c.dec) << c.args.join(' ').toStdString();
    }
}

TEST_F(ArranqueTest, FailuresCarryTheirNumbers)
{
    EXPECT_EQ(erro({}), ErrNo::IndiceForaDoIntervalo);
    EXPECT_EQ(erro({"k", "loja"}), ErrNo::IndiceForaDoIntervalo);
    EXPECT_EQ(erro({"k", "nao_existe", "SE"}), ErrNo::CaminhoNaoEncontrado);
    // The variable is set but its folder is missing: that counts as a missing drive, not a missing
    // path, although loja cannot be found either.
    qputenv("LUMORA_DRIVE_K", "/nonexistent/drive");
    EXPECT_EQ(erro({"k", "loja", "SE"}), ErrNo::DispositivoNaoEncontrado);
    qputenv("LUMORA_DRIVE_K", drive.path().toLocal8Bit());
    QFile f(QDir(drive.path()).filePath("loja/wkora7.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file exists and can be read, so the failure has to come from its content, which is no
    // database.
    f.write(QByteArray(2048, 'z'));
    f.close();
    EXPECT_EQ(erro({"k", "loja", "SE"}), ErrNo::ProblemaBaseDados);
}

TEST_F(ArranqueTest, BackslashDirectoryOnTheDrive)
{
    QDir(drive.path()).mkpath("dados/loja");
    // The literal stands for \dados\loja: the leading backslash counts from the drive's root,
    // giving dados/loja under the drive's folder. "K:" picks the same drive as "k".
    arranque({"K:", "\\dados\\loja", "P2"});
    EXPECT_EQ(QDir::currentPath(), QDir(drive.path()).filePath("dados/loja"));
    EXPECT_EQ(sessao().NomePosto, "P2");
}

TEST_F(ArranqueTest, AFailedStartLogsOnlyInTheWorkingFolder)
{
    // The program is started from a folder of its own; a start-up that never
    // reaches the working folder leaves no file there, yet shows its message.
    QTemporaryDir arranque;
    const QString loja = QDir(drive.path()).filePath("loja");
    QFile lixo(QDir(loja).filePath("wkora7.db"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(2048, 'z'));
    lixo.close();
    // registoNaLoja picks the outcome: false expects a notice of exactly `texto` and no log, true
    // expects a question that begins with `texto` and a DBErros.db in the working folder.
    struct Case {
        QStringList args;
        QString texto;
        bool registoNaLoja;
    };
    // a drive or folder that is not there is named, so that a newcomer knows what to create
    const QString semPasta = QDir(drive.path()).filePath("sem_pasta");
    // The names are shown tidied: "loja/falta/" loses its last slash and "Y:" reads "y:". "1" is
    // no drive letter, so it is shown without a folder beside it.
    const Case cases[] = {
        {{}, "Índice fora do intervalo", false},
        {{"k", "loja"}, "Índice fora do intervalo", false},
        {{"k", "nao_existe", "SE"}, "Caminho não encontrado\n" + QDir(drive.path()).filePath("nao_existe"), false},
        {{"k", "loja/falta/", "SE"}, "Caminho não encontrado\n" + QDir(drive.path()).filePath("loja/falta"), false},
        {{"y", "loja", "SE"}, "Dispositivo não Encontrado !\ny: (" + semPasta + ")", false},
        {{"Y:", "loja", "SE"}, "Dispositivo não Encontrado !\ny: (" + semPasta + ")", false},
        {{"1", "loja", "SE"}, "Dispositivo não Encontrado !\n1", false},
        // a damaged database: the same text, in the question that offers the repair (declined here)
        {{"k", "loja", "SE"}, "Ocorreu um problema na Base de Dados !\nTente Reparar a Base de Dados.", true},
    };
    qputenv("LUMORA_DRIVE_Y", semPasta.toLocal8Bit());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QFile::remove(QDir(loja).filePath("DBErros.db"));
        // A start that reaches the working folder makes it current, so each pass goes back to the
        // folder the program is started from.
        ASSERT_TRUE(QDir::setCurrent(arranque.path()));
        MsgRecorder rec;
        Alert::limpaTeste();
        // Queues the answer that declines the repair, so the question of the damaged case does not
        // wait for a click.
        Alert::respostasDeTeste({0});
        Aplicacao app(c.args);
        EXPECT_FALSE(app.mostraLogin());
        if (c.registoNaLoja) {
            EXPECT_EQ(rec.textos(), QStringList{});
            ASSERT_EQ(Alert::pedidos().size(), 1);
            EXPECT_TRUE(Alert::pedidos()[0].Messa.startsWith(c.texto + "\n")) << Alert::pedidos()[0].Messa.toStdString();
        } else {
            EXPECT_EQ(rec.textos(), QStringList{c.texto});
            EXPECT_TRUE(Alert::pedidos().isEmpty());
        }
        Alert::limpaTeste();
        EXPECT_EQ(QDir(arranque.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{});
        EXPECT_EQ(QFile::exists(QDir(loja).filePath("DBErros.db")), c.registoNaLoja);
    }
    // SetUp renews drive K alone; left set, Y would stay defined for the tests that follow.
    qunsetenv("LUMORA_DRIVE_Y");
}

// A start's word the program does not know, or one of its words where it is
// not read (after the drive, the folder or the station), is refused with the
// usage line before anything is looked at: no folder is opened or made, no
// backup put back, no old shop set aside.
TEST_F(ArranqueTest, AWordTheStartDoesNotReadWhereItStandsIsRefusedWithTheUsage)
{
    const QString uso = "Uso: lumora [--loja-nova | --repoe-copia] <unidade> <pasta> <posto> [<separador dos milhares> "
                        "<separador decimal>]";
    // In the third case --loja-nova stands first and is accepted, so the refusal names the second
    // word, --repoe-copia.
    const struct {
        QStringList args;
        const char* primeira;
    } casos[] = {
        {{"k", "loja", "SE", "--repoe-copia"}, "A opção --repoe-copia só se lê como primeira palavra, antes da unidade."},
        {{"k", "loja", "SE", ",", ".", "--loja-nova"}, "A opção --loja-nova só se lê como primeira palavra, antes da unidade."},
        {{"--loja-nova", "--repoe-copia", "k", "loja", "SE"},
         "A opção --repoe-copia só se lê como primeira palavra, antes da unidade."},
        {{"--repoe", "k", "loja", "SE"}, "O programa não conhece a opção --repoe."},
        {{"k", "loja", "--posto", "SE"}, "O programa não conhece a opção --posto."},
        {{"--ajuda"}, "O programa não conhece a opção --ajuda."},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        MsgRecorder rec;
        Aplicacao app(c.args);
        EXPECT_FALSE(app.mostraLogin());
        EXPECT_EQ(rec.textos(), QStringList{QString(c.primeira) + "\n" + uso});
        EXPECT_FALSE(Db::hasMain());
        EXPECT_EQ(QDir(drive.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), QStringList{"loja"});
        EXPECT_EQ(QDir(QDir(drive.path()).filePath("loja")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{});
    }
}

TEST_F(ArranqueTest, AWorkingFolderThatCannotBeWrittenEndsTheStart)
{
    // Root is not held back by permission bits, so the refusals expected below would not come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "every file may be written with these permissions";
    const QString loja = QDir(drive.path()).filePath("loja");
    // A folder needs the execute bit for the files in it to be reached; without the write bit no
    // file can be created there.
    const auto leitura = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    const auto escrita = leitura | QFileDevice::WriteOwner;
    struct Case {
        const char* nome;
        const char* ficheiro; // made read-only; none: the folder
        bool baseCriada;      // the databases are there already
    };
    // In the second case the database files stay writable and the folder alone is locked, which is
    // still expected to refuse the start.
    const Case cases[] = {
        {"a new folder that cannot be written", nullptr, false},
        {"a folder that cannot be written", nullptr, true},
        {"a main database that cannot be written", "wkora7.db", true},
        {"a side file that cannot be written", "wcontadores.db", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        QDir(loja).removeRecursively();
        QDir(drive.path()).mkdir("loja");
        if (c.baseCriada) {
            // A first start makes the databases; they are closed before the permissions change, so
            // the start under test has to open them afresh.
            arranque({"k", "loja", "SE"});
            Db::closeMain();
        }
        const QString alvo = c.ficheiro ? QDir(loja).filePath(c.ficheiro) : loja;
        QFile::setPermissions(alvo, c.ficheiro ? QFileDevice::ReadOwner : leitura);
        EXPECT_EQ(erro({"k", "loja", "SE"}), ErrNo::PermissaoNegada);
        EXPECT_FALSE(Db::hasMain());
        // With the permission back the same start must succeed, which shows that the refusal left
        // nothing in its way. The next pass also needs a writable folder to clear it.
        QFile::setPermissions(alvo, c.ficheiro ? QFileDevice::ReadOwner | QFileDevice::WriteOwner : escrita);
        EXPECT_EQ(erro({"k", "loja", "SE"}), 0);
        Db::closeMain();
    }
}

TEST_F(ArranqueTest, AFirstWordThatIsNoDriveLetterIsRefused)
{
    // The folder that holds the drives' folders, with a working folder in it.
    const QString drives =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/lumora/drives";
    // Joined as plain text, "." or "/" would lead to this very loja and a database could be made
    // in it, so the refusal cannot come from a missing folder.
    ASSERT_TRUE(QDir().mkpath(drives + "/loja"));
    for (const char* palavra : {"/", ".", "..", "1", "-c", "\\", "ç"}) {
        SCOPED_TRACE(palavra);
        EXPECT_EQ(erro({QString::fromUtf8(palavra), "loja", "SE"}), ErrNo::DispositivoNaoEncontrado);
        EXPECT_FALSE(Db::hasMain());
    }
    EXPECT_FALSE(QFile::exists(drives + "/loja/wkora7.db"));
    // This folder lies outside the temporary drive, so the fixture does not remove it.
    QDir(drives + "/loja").removeRecursively();
}

TEST_F(ArranqueTest, AServerThatCannotBeReachedEndsTheStartNamingIt)
{
    // a folder whose servidor.ini names a server that is not there
    const QString loja = QDir(drive.path()).filePath("loja");
    Servidor s;
    // A path as host, in a folder that does not exist, makes the connection fail without any
    // machine on the network being involved.
    s.host = QDir(drive.path()).filePath("sem-servidor");
    s.porta = 5999;
    s.base = "loja_norte";
    s.utilizador = "balcao";
    Servidor::escreve(loja, s);
    QString descricao;
    int numero = 0;
    // erro() would give the number alone; the description is needed here too.
    try {
        arranque({"k", "loja", "SE"});
    } catch (const Erro& e) {
        numero = e.numero();
        descricao = e.descricao();
    }
    EXPECT_NE(numero, 0);
    EXPECT_FALSE(Db::hasMain());
    for (const QString& parte : {s.host, QString("5999"), QString("loja_norte")})
        EXPECT_TRUE(descricao.contains(parte)) << descricao.toStdString();
    // the server's own reason follows the names
    EXPECT_GT(descricao.size(), s.descricao().size() + 30) << descricao.toStdString();
    // nothing of the files' database made in the folder meanwhile
    EXPECT_FALSE(QFile::exists(QDir(loja).filePath("wkora7.db")));
}
