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
#include "platform/Ligacao.h"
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
// How a test damages a database file: its head overwritten (no longer a
// database), pages zeroed in its middle, or the file gone.
enum class Estrago { Cabeca, Meio, Falta };
void estraga(const QString& ficheiro, Estrago dano)
{
    switch (dano) {
    case Estrago::Cabeca: {
        QFile f(ficheiro);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(100, '\0'));
        break;
    }
    case Estrago::Meio:
        ASSERT_GT(zeraPaginasDoMeio(ficheiro, "movpro", 2), 0);
        break;
    case Estrago::Falta:
        QFile::remove(ficheiro);
        break;
    }
}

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
    const struct {
        const char* nome;
        Estrago dano;
    } danos[] = {{"the main file damaged at its head", Estrago::Cabeca},
                 {"the main file damaged in its middle", Estrago::Meio},
                 {"the main file gone", Estrago::Falta}};
    const int escolhas[] = {1, 2, 0};  // Repor Cópia, Reparar, Cancelar
    for (const auto& d : danos) {
        for (const int escolha : escolhas) {
            if (d.dano == Estrago::Falta && escolha == 2)
                continue;  // nothing to repair
            SCOPED_TRACE(std::string(d.nome) + ", choice " + std::to_string(escolha));
            ASSERT_NO_FATAL_FAILURE(loja());
            const QByteArray copia = bytes(prog->file("wkoar7.bak"));
            ASSERT_NO_FATAL_FAILURE(estraga(prog->file("wkora7.db"), d.dano));
            const QByteArray estragado = bytes(prog->file("wkora7.db"));
            const QMap<QString, QByteArray> antes = ficheiros();
            Alert::respostasDeTeste({escolha});
            const bool comecou = prog->app->mostraLogin();
            // (after a repair, the list of the documents it left incomplete may be offered too)
            ASSERT_FALSE(Alert::pedidos().isEmpty());
            const Alert::Pedido pedido = Alert::pedidos()[0];
            EXPECT_EQ(pedido.Opcao1, "&Repor Cópia");
            EXPECT_EQ(pedido.Opcao2, d.dano == Estrago::Falta ? QString() : QString("Re&parar"));
            // the good backup offered, by its name and when it was made
            EXPECT_TRUE(pedido.Messa.contains("- a cópia de segurança mais recente, wkoar7.bak de 16-12-2026 09:52 "
                                              "(Repor Cópia põe-na no lugar de wkora7.db"))
                << pedido.Messa.toStdString();
            EXPECT_FALSE(pedido.Messa.contains("wkoar7-2026-12-16-0953.bak de")) << pedido.Messa.toStdString();
            if (d.dano != Estrago::Meio) {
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
            if (d.dano != Estrago::Falta) {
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
        ASSERT_NO_FATAL_FAILURE(estraga(prog->file("wkora7.db"), Estrago::Cabeca));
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

// A backup found sound when it was offered and damaged before it is put
// back is refused once the check reads it again, in the program's words:
// the folder stays as it was.
TEST_F(CopiaBoaTest, ABackupThatIsNotSoundIsNotPutBack)
{
    ASSERT_NO_FATAL_FAILURE(loja());
    zeraPaginasDoMeio(prog->file("wkoar7.bak"), "movpro", 2);
    QFile::remove(prog->file("wkora7.db"));
    const QMap<QString, QByteArray> antes = ficheiros();
    try {
        LojaPerdida::repoeCopia(prog->loja(), "wkoar7.bak", QDateTime(QDate(2026, 12, 16), QTime(9, 52)),
                                LojaPerdida::Original::Danificado);
        ADD_FAILURE() << "put back";
    } catch (const Erro& e) {
        EXPECT_EQ(e.aviso(), "A cópia de segurança wkoar7.bak de 16-12-2026 09:52 não está em bom estado (está "
                             "danificada): não foi reposta. A pasta ficou como estava.");
    }
    EXPECT_EQ(ficheiros(), antes);
}

namespace {
// A backup of the main file as the table of folders below writes it.
enum class Estado { Boa, Cabeca, Meio, SemTabelas };
struct CopiaDoCaso {
    const char* nome;
    Estado estado;
    QTime hora;  // on 16-12-2026; the day before when earlier than 09:00
};
}

// The start's offer over a table of folders, each with good and damaged
// backups of both kinds (the one wkoar7.bak, the dated ones) and ages, the
// newest damaged, beside a main file damaged at its head, in its middle, or
// gone: the newest backup the check finds sound is offered, the newer ones
// named as damaged with what is wrong with them (never in the engine's
// words); with none sound, only the repair, or nothing but the notice.
// "Repor Cópia" puts the offered backup in place byte for byte and says so,
// and where the damaged file went; "Reparar" reads what it can of the file;
// "Cancelar" leaves the folder as it was, and the next start offers the same.
TEST_F(CopiaBoaTest, TheStartOffersTheNewestSoundBackupAndNamesTheNewerDamagedOnes)
{
    const QDate dia(2026, 12, 16);
    const struct Caso {
        const char* nome;
        QList<CopiaDoCaso> copias;
        Estrago dano;
        const char* oferecida;  // nullptr: none
        QStringList danificadas;
    } casos[] = {
        {"a dated backup newer than wkoar7.bak, damaged at its head",
         {{"wkoar7.bak", Estado::Boa, {9, 52}}, {"wkoar7-copia-2026-12-16-0955.bak", Estado::Cabeca, {9, 55}}},
         Estrago::Meio, "wkoar7.bak de 16-12-2026 09:52",
         {"wkoar7-copia-2026-12-16-0955.bak de 16-12-2026 09:55 (não é uma base de dados)"}},
        {"wkoar7.bak newer than a sound dated backup, damaged in its middle",
         {{"wkoar7-copia-2026-12-15-1800.bak", Estado::Boa, {8, 0}}, {"wkoar7.bak", Estado::Meio, {9, 52}}},
         Estrago::Cabeca, "wkoar7-copia-2026-12-15-1800.bak de 15-12-2026 08:00",
         {"wkoar7.bak de 16-12-2026 09:52 (está danificada)"}},
        {"the two newest not sound, two older sound",
         {{"wkoar7-copia-2026-12-15-1800.bak", Estado::Boa, {8, 0}},
          {"wkoar7.bak", Estado::Boa, {9, 52}},
          {"wkoar7-copia-2026-12-16-0957.bak", Estado::Meio, {9, 57}},
          {"wkoar7-copia-2026-12-16-0958.bak", Estado::SemTabelas, {9, 58}}},
         Estrago::Falta, "wkoar7.bak de 16-12-2026 09:52",
         {"wkoar7-copia-2026-12-16-0958.bak de 16-12-2026 09:58 (não tem as tabelas da loja)",
          "wkoar7-copia-2026-12-16-0957.bak de 16-12-2026 09:57 (está danificada)"}},
        {"the newest sound, an older damaged",
         {{"wkoar7-copia-2026-12-15-1800.bak", Estado::Cabeca, {8, 0}}, {"wkoar7.bak", Estado::Boa, {9, 52}}},
         Estrago::Cabeca, "wkoar7.bak de 16-12-2026 09:52", {}},
        {"every backup damaged, the main file damaged",
         {{"wkoar7-copia-2026-12-15-1800.bak", Estado::Meio, {8, 0}}, {"wkoar7.bak", Estado::Cabeca, {9, 52}}},
         Estrago::Cabeca, nullptr,
         {"wkoar7.bak de 16-12-2026 09:52 (não é uma base de dados)",
          "wkoar7-copia-2026-12-15-1800.bak de 15-12-2026 08:00 (está danificada)"}},
        {"every backup damaged, the main file gone",
         {{"wkoar7.bak", Estado::SemTabelas, {9, 52}}}, Estrago::Falta, nullptr,
         {"wkoar7.bak de 16-12-2026 09:52 (não tem as tabelas da loja)"}},
    };
    // One shop, its files kept, put back before each start.
    ASSERT_NO_FATAL_FAILURE(loja());
    const QByteArray boa = bytes(prog->file("wkoar7.bak"));
    const QByteArray semDano = bytes(prog->file("wkora7.db"));
    QMap<QString, QByteArray> loja = ficheiros();
    for (const QString& n : loja.keys())
        if (n.startsWith("wkoar7"))
            loja.remove(n);
    const auto conteudo = [&](Estado e) -> QByteArray {
        if (e == Estado::Boa)
            return boa;
        const QString f = prog->file("estado.tmp");
        QFile::remove(f);
        if (e == Estado::SemTabelas) {
            const Ligacao l(f, QString());
            l.executa("create table notas (texto text)");
        } else {
            QFile o(f);
            EXPECT_TRUE(o.open(QIODevice::WriteOnly));
            o.write(boa);
            o.close();
            estraga(f, e == Estado::Cabeca ? Estrago::Cabeca : Estrago::Meio);
        }
        const QByteArray b = bytes(f);
        QFile::remove(f);
        return b;
    };
    // each start on a folder of its own, as a start after the sessions before were cut short
    const auto prepara = [&](const Caso& c) {
        prog.reset();
        Manutencao::terminaSessoes();
        prog = std::make_unique<Programa>();
        const QDir dir(prog->loja());
        for (auto it = loja.cbegin(); it != loja.cend(); ++it) {
            QFile f(dir.filePath(it.key()));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(it.key() == "wkora7.db" ? semDano : it.value());
        }
        for (const CopiaDoCaso& k : c.copias) {
            QFile f(dir.filePath(k.nome));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(conteudo(k.estado));
            f.close();
            data(f.fileName(), QDateTime(k.hora.hour() < 9 ? dia.addDays(-1) : dia, k.hora));
        }
        ASSERT_NO_FATAL_FAILURE(estraga(prog->file("wkora7.db"), c.dano));
        Alert::limpaTeste();
    };
    for (const Caso& c : casos) {
        const bool reparavel = c.dano != Estrago::Falta;
        QList<int> escolhas{0};
        if (c.oferecida)
            escolhas << 1;
        if (reparavel)
            escolhas << (c.oferecida ? 2 : 1);
        for (const int escolha : escolhas) {
            SCOPED_TRACE(std::string(c.nome) + ", choice " + std::to_string(escolha));
            ASSERT_NO_FATAL_FAILURE(prepara(c));
            const QByteArray estragado = QFile::exists(prog->file("wkora7.db")) ? bytes(prog->file("wkora7.db")) : QByteArray();
            const QMap<QString, QByteArray> antes = ficheiros();
            Alert::respostasDeTeste({escolha});
            const bool comecou = prog->app->mostraLogin();
            // what is offered, and the notice
            QString texto;
            if (!c.oferecida && !reparavel) {
                EXPECT_TRUE(Alert::pedidos().isEmpty());
                ASSERT_FALSE(prog->rec.msgs.isEmpty());
                texto = prog->rec.msgs[0].texto;
                EXPECT_TRUE(texto.contains("\nNão há na pasta nenhuma cópia de segurança de wkora7.db em bom estado: "
                                           "reponha-a de outra cópia da loja.\n"))
                    << texto.toStdString();
            } else {
                ASSERT_FALSE(Alert::pedidos().isEmpty());
                const Alert::Pedido pedido = Alert::pedidos()[0];
                texto = pedido.Messa;
                EXPECT_EQ(pedido.Opcao1, c.oferecida ? "&Repor Cópia" : "Re&parar");
                EXPECT_EQ(pedido.Opcao2, c.oferecida && reparavel ? "Re&parar" : "");
            }
            if (c.oferecida) {
                EXPECT_TRUE(texto.contains(QString("\n- a cópia de segurança mais recente%1, %2 (Repor Cópia põe-na no "
                                                   "lugar de wkora7.db; não tem o que se lançou depois dela)")
                                               .arg(c.danificadas.isEmpty() ? "" : " em bom estado", c.oferecida)))
                    << texto.toStdString();
            }
            if (c.danificadas.size() == 1) {
                EXPECT_TRUE(texto.contains("\nA cópia de segurança " + c.danificadas[0]
                                           + " não está em bom estado: não se pode repor.\n"))
                    << texto.toStdString();
            } else if (!c.danificadas.isEmpty()) {
                EXPECT_TRUE(texto.contains("\nAs cópias de segurança " + c.danificadas.join(", ")
                                           + " não estão em bom estado: não se podem repor.\n"))
                    << texto.toStdString();
            } else {
                EXPECT_FALSE(texto.contains("não está em bom estado")) << texto.toStdString();
            }
            // the engine's own words never reach the technician
            for (const char* ingles : {"file is not a database", "database disk image is malformed", "btree", "Page "})
                EXPECT_FALSE(texto.contains(ingles)) << texto.toStdString();
            const QMap<QString, QByteArray> depois = ficheiros();
            // every backup as it was, whatever was chosen
            for (const CopiaDoCaso& k : c.copias)
                EXPECT_EQ(depois.value(k.nome), antes.value(k.nome)) << k.nome;
            if (escolha == 0) {
                EXPECT_FALSE(comecou);
                EXPECT_EQ(depois, antes);
                continue;
            }
            ASSERT_TRUE(comecou) << prog->rec.textos().join('\n').toStdString();
            const bool repor = c.oferecida && escolha == 1;
            const QString guardado = "wkora7-danificado-2026-12-16-1000.db";
            if (repor) {
                // the backup offered, byte for byte; the damaged file kept as what it is
                const QString nome = QString(c.oferecida).section(' ', 0, 0);
                EXPECT_EQ(bytes(prog->file("wkora7.db")), antes.value(nome));
                EXPECT_EQ(depois.value(guardado), estragado);
                ASSERT_FALSE(prog->rec.msgs.isEmpty());
                EXPECT_EQ(prog->rec.msgs.last().texto,
                          QString("Cópia de segurança %1 reposta no lugar de wkora7.db. ").arg(c.oferecida)
                              + (c.dano == Estrago::Falta ? QString("Não havia ficheiro wkora7.db a guardar.")
                                                       : "O ficheiro que lá estava ficou guardado como " + guardado
                                                             + " (original danificado)."));
                ASSERT_TRUE(prog->login("", "qualquercoisa"));
                EXPECT_EQ(clientes(), 301);
            } else {
                // the repair: what reads of the file
                ASSERT_TRUE(prog->login("", "qualquercoisa"));
                EXPECT_GT(db().scalar("select count(*) from clientes where codigo in ('90000001', '90000002')").toInt(), 0);
            }
        }
    }
    // Cancelled, the next start offers the same again.
    ASSERT_NO_FATAL_FAILURE(prepara(casos[1]));
    for (int vez = 0; vez < 2; ++vez) {
        Alert::limpaTeste();
        Alert::respostasDeTeste({0});
        EXPECT_FALSE(prog->app->mostraLogin());
        ASSERT_EQ(Alert::pedidos().size(), 1);
        EXPECT_TRUE(Alert::pedidos()[0].Messa.contains(QString("mais recente em bom estado, ") + casos[1].oferecida));
    }
}

// --repoe-copia passes over a newer backup that is not sound, puts back the
// newest sound one and says both; with none sound it is refused, naming them.
TEST_F(CopiaBoaTest, TheWordTakesTheNewestSoundBackupAndNamesTheDamagedOnes)
{
    ASSERT_NO_FATAL_FAILURE(loja());
    const QByteArray copia = bytes(prog->file("wkoar7.bak"));
    ASSERT_TRUE(QFile::copy(prog->file("wkoar7.bak"), prog->file("wkoar7-copia-2026-12-16-0955.bak")));
    ASSERT_NO_FATAL_FAILURE(estraga(prog->file("wkoar7-copia-2026-12-16-0955.bak"), Estrago::Cabeca));
    data(prog->file("wkoar7-copia-2026-12-16-0955.bak"), QDateTime(QDate(2026, 12, 16), QTime(9, 55)));
    const QByteArray principal = bytes(prog->file("wkora7.db"));
    prog->app = std::make_unique<Aplicacao>(QStringList{"--repoe-copia", "j", "loja", "SE"});
    ASSERT_TRUE(prog->app->mostraLogin()) << prog->rec.textos().join('\n').toStdString();
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Cópia de segurança wkoar7.bak de 16-12-2026 09:52 reposta no lugar de wkora7.db. "
                                       "O ficheiro que lá estava ficou guardado como "
                                       "wkora7-substituido-2026-12-16-1000.db. A cópia de segurança "
                                       "wkoar7-copia-2026-12-16-0955.bak de 16-12-2026 09:55 (não é uma base de dados) "
                                       "não está em bom estado: não se pode repor.");
    // the backup's customers, not the one after it
    EXPECT_EQ(clientes(), 301);
    EXPECT_EQ(bytes(prog->file("wkoar7.bak")), copia);
    EXPECT_EQ(bytes(prog->file("wkora7-substituido-2026-12-16-1000.db")), principal);
    delete prog->app->login();
    Db::closeMain();
    Manutencao::terminaSessoes();

    // none sound: refused, nothing changed
    QFile::remove(prog->file("wkoar7.bak"));
    const QMap<QString, QByteArray> antes = ficheiros();
    prog->rec.clear();
    prog->app = std::make_unique<Aplicacao>(QStringList{"--repoe-copia", "j", "loja", "SE"});
    EXPECT_FALSE(prog->app->mostraLogin());
    ASSERT_EQ(prog->rec.msgs.size(), 1);
    EXPECT_EQ(prog->rec.msgs[0].texto, "Não há na pasta " + prog->loja()
                                           + " nenhuma cópia de segurança de wkora7.db em bom estado: --repoe-copia não "
                                             "tem o que repor.\nA cópia de segurança wkoar7-copia-2026-12-16-0955.bak de "
                                             "16-12-2026 09:55 (não é uma base de dados) não está em bom estado: não se "
                                             "pode repor.");
    EXPECT_EQ(ficheiros(), antes);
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
