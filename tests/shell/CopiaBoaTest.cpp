// The way back a start offers is always a good copy: beside a good backup
// made of a sound file and newer damaged originals a repair kept (as earlier
// versions named them and as the program names them now), a main file
// damaged at its head, in its middle or gone is brought back, by each of
// the start's choices, from the good backup alone, byte for byte; the notice
// names it with its date and time, and the damaged originals as what they
// are. After a repair that lost rows the notice names that backup, and the
// start's --repoe-copia takes it instead.
#include "common/Alert.h"
#include "common/WAlert.h"
#include "platform/loja/FicheirosPasta.h"
#include "platform/loja/LojaPerdida.h"
#include "platform/loja/Manutencao.h"
#include "platform/Relogio.h"
#include "shell/Arranque.h"
#include "shell/Reparacao.h"
#include "shell/Utilitarios.h"
#include "support/Escriturario.h"
#include "support/Programa.h"

#include <QFile>
#include <functional>

namespace {
struct CopiaBoaTest : ::testing::Test {
    std::unique_ptr<Programa> prog;
    void SetUp() override
    {
        LUMORA_SO_SQLITE();
        Alert::limpaTeste();
    }
    void TearDown() override
    {
        prog.reset();
        Relogio::define({});
        Alert::limpaTeste();
        Manutencao::terminaSessoes();
    }
    static void data(const QString& ficheiro, const QDateTime& quando)
    {
        QFile f(ficheiro);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    // A shop on its files: at 09:52 the menu's repair compacts its sound main
    // file and keeps it as the good wkoar7.bak; then a customer more, and two
    // damaged originals kept by repairs after it, one named as earlier
    // versions named them (09:53), one as the program names them (09:54).
    void loja()
    {
        // the program before ended first: its notice recorder goes with it
        prog.reset();
        Manutencao::terminaSessoes();
        Alert::limpaTeste();
        prog = std::make_unique<Programa>();
        Relogio::define(QDateTime(QDate(2026, 12, 16), QTime(9, 52)));
        Db::openMain(prog->loja());
        encheLoja(300, 2000, 300);
        db().exec("insert into clientes (CODIGO, NOME) values ('90000001', 'Álvaro')");
        reparaFicheiros(prog->loja(), {DbFile::Principal});
        Db::closeMain();
        ASSERT_TRUE(QFile::exists(prog->file("wkoar7.bak")));
        data(prog->file("wkoar7.bak"), QDateTime(QDate(2026, 12, 16), QTime(9, 52)));
        Db::openMain(prog->loja());
        db().exec("insert into clientes (CODIGO, NOME) values ('90000002', 'Berta')");
        Db::closeMain();
        QByteArray estragado = bytes(prog->file("wkora7.db"));
        estragado.replace(0, 100, QByteArray(100, '\0'));
        for (const char* nome : {"wkoar7-2026-12-16-0953.bak", "wkora7-danificado-2026-12-16-0954.db"}) {
            QFile f(prog->file(nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(estragado);
        }
        data(prog->file("wkoar7-2026-12-16-0953.bak"), QDateTime(QDate(2026, 12, 16), QTime(9, 53)));
        data(prog->file("wkora7-danificado-2026-12-16-0954.db"), QDateTime(QDate(2026, 12, 16), QTime(9, 54)));
        Relogio::define(QDateTime(QDate(2026, 12, 16), QTime(10, 0)));
    }
    // The folder's files with their bytes, the lock file and the error log aside.
    QMap<QString, QByteArray> ficheiros() const
    {
        QMap<QString, QByteArray> out;
        const QDir dir(prog->loja());
        for (const QString& n : dir.entryList(QDir::Files))
            if (n != "wkora7.lck" && n != "DBErros.db")
                out.insert(n, bytes(dir.filePath(n)));
        return out;
    }
    int clientes() const { return db().scalar("select count(*) from clientes").toInt(); }
};
}

TEST_F(CopiaBoaTest, EachChoiceAtTheStartPutsBackTheGoodBackupAloneAndNamesIt)
{
    enum class Dano { Cabeca, Meio, Falta };
    const struct {
        const char* nome;
        Dano dano;
    } danos[] = {{"the main file damaged at its head", Dano::Cabeca},
                 {"the main file damaged in its middle", Dano::Meio},
                 {"the main file gone", Dano::Falta}};
    const int escolhas[] = {1, 2, 0};  // Repor Cópia, Reparar, Cancelar
    for (const auto& d : danos) {
        for (const int escolha : escolhas) {
            if (d.dano == Dano::Falta && escolha == 2)
                continue;  // nothing to repair
            SCOPED_TRACE(std::string(d.nome) + ", choice " + std::to_string(escolha));
            ASSERT_NO_FATAL_FAILURE(loja());
            const QByteArray copia = bytes(prog->file("wkoar7.bak"));
            switch (d.dano) {
            case Dano::Cabeca: {
                QFile f(prog->file("wkora7.db"));
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.write(QByteArray(100, '\0'));
                break;
            }
            case Dano::Meio:
                zeraPaginasDoMeio(prog->file("wkora7.db"), "movpro", 2);
                break;
            case Dano::Falta:
                QFile::remove(prog->file("wkora7.db"));
                break;
            }
            const QByteArray estragado = bytes(prog->file("wkora7.db"));
            const QMap<QString, QByteArray> antes = ficheiros();
            Alert::respostasDeTeste({escolha});
            const bool comecou = prog->app->mostraLogin();
            // (after a repair, the list of the documents it left incomplete may be offered too)
            ASSERT_FALSE(Alert::pedidos().isEmpty());
            const Alert::Pedido pedido = Alert::pedidos()[0];
            EXPECT_EQ(pedido.Opcao1, "&Repor Cópia");
            EXPECT_EQ(pedido.Opcao2, d.dano == Dano::Falta ? QString() : QString("Re&parar"));
            // the good backup offered, by its name and when it was made
            EXPECT_TRUE(pedido.Messa.contains("- a cópia de segurança mais recente, wkoar7.bak de 16-12-2026 09:52 "
                                              "(Repor Cópia põe-na no lugar de wkora7.db"))
                << pedido.Messa.toStdString();
            EXPECT_FALSE(pedido.Messa.contains("wkoar7-2026-12-16-0953.bak de")) << pedido.Messa.toStdString();
            if (d.dano != Dano::Meio) {
                // the folder's files listed, each as what it is
                EXPECT_TRUE(pedido.Messa.contains("wkoar7.bak (cópia de segurança), wkoar7-2026-12-16-0953.bak (original "
                                                  "danificado), wkora7-danificado-2026-12-16-0954.db (original "
                                                  "danificado)"))
                    << pedido.Messa.toStdString();
            }
            const QMap<QString, QByteArray> depois = ficheiros();
            if (escolha == 0) {
                EXPECT_FALSE(comecou);
                EXPECT_EQ(depois, antes);
                continue;
            }
            ASSERT_TRUE(comecou) << prog->rec.textos().join('\n').toStdString();
            ASSERT_TRUE(prog->login("", "qualquercoisa"));
            // every backup and original as it was
            for (const char* n : {"wkoar7.bak", "wkoar7-2026-12-16-0953.bak", "wkora7-danificado-2026-12-16-0954.db"})
                EXPECT_EQ(depois.value(n), antes.value(n)) << n;
            // the damaged main file kept as what it is, never as a backup
            if (d.dano != Dano::Falta) {
                EXPECT_EQ(depois.value("wkora7-danificado-2026-12-16-1000.db"), estragado);
            } else {
                EXPECT_FALSE(depois.contains("wkora7-danificado-2026-12-16-1000.db"));
            }
            if (escolha == 1) {
                // the good backup, byte for byte: the customer before it, not the one after
                EXPECT_EQ(bytes(prog->file("wkora7.db")), copia);
                EXPECT_EQ(clientes(), 301);
                EXPECT_EQ(depois.size(), antes.size() + 1);
                const QStringList log = linhasRegistoErros(prog->loja());
                ASSERT_FALSE(log.isEmpty());
                EXPECT_TRUE(log.last().contains("wkora7.db reposto da cópia de segurança wkoar7.bak de 16-12-2026 09:52"))
                    << log.last().toStdString();
            } else {
                // what reads of the file: both customers
                EXPECT_EQ(db().scalar("select count(*) from clientes where codigo in ('90000001', '90000002')").toInt(), 2);
            }
            Db::closeMain();
        }
    }
}

// The question as the clerk meets it at the start, the main file damaged at
// its head: Alt+R puts the good backup back, byte for byte, and the login
// follows; Alt+C leaves the folder as it was and ends the start.
TEST_F(CopiaBoaTest, TheClerksAccessKeysAtTheStartTakeTheGoodBackupOrLeaveTheFolder)
{
    for (const int tecla : {Qt::Key_R, Qt::Key_C}) {
        SCOPED_TRACE(tecla == Qt::Key_R ? "Alt+R" : "Alt+C");
        ASSERT_NO_FATAL_FAILURE(loja());
        const QByteArray copia = bytes(prog->file("wkoar7.bak"));
        {
            QFile f(prog->file("wkora7.db"));
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.write(QByteArray(100, '\0'));
        }
        const QMap<QString, QByteArray> antes = ficheiros();
        QString visto;
        bool focado = false;
        quando<WAlert>([&](WAlert* a) {
            visto = a->Label1->text();
            focado = Escriturario::temFoco(a->Command1);
            Escriturario::acesso(tecla);
        });
        const bool comecou = prog->app->mostraLogin();
        EXPECT_TRUE(focado);
        EXPECT_TRUE(visto.contains("wkoar7.bak de 16-12-2026 09:52 (Repor Cópia põe-na no lugar de wkora7.db"))
            << visto.toStdString();
        if (tecla == Qt::Key_C) {
            EXPECT_FALSE(comecou);
            EXPECT_EQ(ficheiros(), antes);
            continue;
        }
        ASSERT_TRUE(comecou) << prog->rec.textos().join('\n').toStdString();
        EXPECT_EQ(bytes(prog->file("wkora7.db")), copia);
        ASSERT_TRUE(prog->login("", "qualquercoisa"));
        EXPECT_EQ(clientes(), 301);
        delete prog->app->principal();
        delete prog->app->login();
        Db::closeMain();
    }
}

// What the start's notice said is in the error log too, whole.
TEST_F(CopiaBoaTest, TheStartsNoticeIsInTheErrorLogWhole)
{
    ASSERT_NO_FATAL_FAILURE(loja());
    QFile::remove(prog->file("wkora7.db"));
    Alert::respostasDeTeste({0});
    EXPECT_FALSE(prog->app->mostraLogin());
    ASSERT_EQ(Alert::pedidos().size(), 1);
    const QStringList log = linhasRegistoErros(prog->loja());
    ASSERT_FALSE(log.isEmpty());
    for (const QString& linha : Alert::pedidos()[0].Messa.split('\n')) {
        QString frase = linha;
        if (frase.endsWith(';'))
            frase.chop(1);
        EXPECT_TRUE(log.last().contains(frase)) << frase.toStdString() << "\nin: " << log.last().toStdString();
    }
}

// A backup of an earlier version that is not sound is offered by its name
// (nothing but a check tells), and refused once the check reads it: the
// folder stays as it was.
TEST_F(CopiaBoaTest, ABackupThatIsNotSoundIsNotPutBack)
{
    ASSERT_NO_FATAL_FAILURE(loja());
    zeraPaginasDoMeio(prog->file("wkoar7.bak"), "movpro", 2);
    QFile::remove(prog->file("wkora7.db"));
    const QMap<QString, QByteArray> antes = ficheiros();
    Alert::respostasDeTeste({1});
    EXPECT_FALSE(prog->app->mostraLogin());
    EXPECT_EQ(ficheiros(), antes);
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_TRUE(prog->rec.msgs[0].texto.startsWith("A cópia de segurança wkoar7.bak não está em bom estado ("))
        << prog->rec.msgs[0].texto.toStdString();
    EXPECT_TRUE(prog->rec.msgs[0].texto.endsWith("): não foi reposta. A pasta ficou como estava."))
        << prog->rec.msgs[0].texto.toStdString();
}

// A repair that lost rows names the good backup that may still hold them,
// and how to take it instead; taken, the backup is the main file byte for
// byte, the file repaired kept beside it; the word works once.
TEST_F(CopiaBoaTest, ARepairThatLostRowsNamesTheGoodBackupAndTheWordThatTakesItInstead)
{
    ASSERT_NO_FATAL_FAILURE(loja());
    const QByteArray copia = bytes(prog->file("wkoar7.bak"));
    const qint64 perdidas = zeraPaginasDoMeio(prog->file("wkora7.db"), "movpro", 2);
    ASSERT_GT(perdidas, 0);
    Alert::respostasDeTeste({2});  // Reparar
    ASSERT_TRUE(prog->app->mostraLogin());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    const QString aviso = prog->rec.msgs[0].texto;
    EXPECT_TRUE(aviso.startsWith("Reparação Terminada com Perdas .\n\nwkora7.db (o original ficou em "
                                 "wkora7-danificado-2026-12-16-1000.db):\n"))
        << aviso.toStdString();
    const QString nomeada = "A cópia de segurança wkoar7.bak de 16-12-2026 09:52 pode ainda ter o que se perdeu (mas não o "
                            "que se lançou depois dela). Para trabalhar com ela em vez do ficheiro reparado, feche o "
                            "programa em todos os postos e inicie-o com --repoe-copia.";
    EXPECT_TRUE(aviso.endsWith("\n\n" + nomeada)) << aviso.toStdString();
    EXPECT_TRUE(linhasRegistoErros(prog->loja()).join('\n').contains(nomeada));
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 2000 - perdidas);
    delete prog->app->principal();
    delete prog->app->login();
    Db::closeMain();
    const QByteArray reparado = bytes(prog->file("wkora7.db"));

    prog->rec.clear();
    Relogio::define(QDateTime(QDate(2026, 12, 16), QTime(10, 5)));
    prog->app = std::make_unique<Aplicacao>(QStringList{"--repoe-copia", "j", "loja", "SE"});
    ASSERT_TRUE(prog->app->mostraLogin()) << prog->rec.textos().join('\n').toStdString();
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Cópia de segurança wkoar7.bak de 16-12-2026 09:52 reposta no lugar de wkora7.db. "
                                       "O ficheiro que lá estava ficou guardado como "
                                       "wkora7-substituido-2026-12-16-1005.db.");
    EXPECT_EQ(bytes(prog->file("wkora7-substituido-2026-12-16-1005.db")), reparado);
    EXPECT_EQ(bytes(prog->file("wkoar7.bak")), copia);
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 2000);
    EXPECT_EQ(clientes(), 301);
    EXPECT_EQ(db().scalar("select count(*) from History where observa = 'Reposição Cópia Segurança'").toInt(), 1);
    // a log-out and log-in do not put it back again
    prog->rec.clear();
    prog->app->principal()->item("saida")->trigger();
    ASSERT_EVENTUALLY(prog->app->login() && prog->app->login()->isVisible());
    EXPECT_TRUE(prog->rec.msgs.isEmpty()) << prog->rec.textos().join('\n').toStdString();
    EXPECT_FALSE(QFile::exists(prog->file("wkora7-substituido-2026-12-16-1005-2.db")));
    EXPECT_EQ(QDir(prog->loja()).entryList({"wkora7-substituido-*"}, QDir::Files).size(), 1);
}

// The same from the menu: a clerk at work whose main file is found damaged
// in its middle repairs it from "Recuperação da Base de dados"; the notice
// of the rows lost names the good backup and the word that takes it.
TEST_F(CopiaBoaTest, TheMenusRepairThatLostRowsNamesTheGoodBackupToo)
{
    ASSERT_NO_FATAL_FAILURE(loja());
    registaJanelasUtilitarios();
    ASSERT_TRUE(prog->app->mostraLogin()) << prog->rec.textos().join('\n').toStdString();
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    const QByteArray copia = bytes(prog->file("wkoar7.bak"));
    ASSERT_GT(zeraPaginasDoMeio(prog->file("wkora7.db"), "movpro", 2), 0);
    QAction* item = prog->app->principal()->item("u02");
    ASSERT_TRUE(item && item->isEnabled());
    prog->rec.clear();
    Alert::respostasDeTeste({1, 2});
    item->trigger();
    ASSERT_EVENTUALLY(!prog->rec.msgs.isEmpty());
    const QString aviso = prog->rec.msgs[0].texto;
    EXPECT_TRUE(aviso.startsWith("Reparação Terminada com Perdas .")) << aviso.toStdString();
    EXPECT_TRUE(aviso.contains("\n\nA cópia de segurança wkoar7.bak de 16-12-2026 09:52 pode ainda ter o que se perdeu "
                               "(mas não o que se lançou depois dela). Para trabalhar com ela em vez do ficheiro "
                               "reparado, feche o programa em todos os postos e inicie-o com --repoe-copia."))
        << aviso.toStdString();
    // the good backup as it was; the damaged file kept as what it is
    EXPECT_EQ(bytes(prog->file("wkoar7.bak")), copia);
    EXPECT_TRUE(QFile::exists(prog->file("wkora7-danificado-2026-12-16-1000.db")));
}

// The word refused where it has nothing to do: a folder without a good
// backup (a damaged original is none), a folder on the server.
TEST_F(CopiaBoaTest, TheWordIsRefusedWithoutAGoodBackup)
{
    ASSERT_NO_FATAL_FAILURE(loja());
    QFile::remove(prog->file("wkoar7.bak"));
    const QMap<QString, QByteArray> antes = ficheiros();
    prog->app = std::make_unique<Aplicacao>(QStringList{"--repoe-copia", "j", "loja", "SE"});
    EXPECT_FALSE(prog->app->mostraLogin());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Não há na pasta " + prog->loja()
                                           + " nenhuma cópia de segurança de wkora7.db: --repoe-copia não tem o que repor.");
    EXPECT_EQ(ficheiros(), antes);
}
