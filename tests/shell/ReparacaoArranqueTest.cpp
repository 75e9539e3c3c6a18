// A start that finds a database file damaged offers its repair, and goes on
// to the login once it is repaired.
#include "common/Alert.h"
#include "platform/Ligacao.h"
#include "platform/Sessao.h"
#include "shell/Utilitarios.h"
#include "support/Programa.h"

#include <QFile>

namespace {
struct ReparacaoArranqueTest : ::testing::Test {
    std::unique_ptr<Programa> prog = std::make_unique<Programa>();
    QString loja() const { return QDir(prog->drive.path()).filePath("loja"); }
    QString file(const QString& n) const { return QDir(loja()).filePath(n); }
    void SetUp() override
    {
        LUMORA_SO_SQLITE();
        Alert::limpaTeste();
        Db::openMain(loja());
        encheLoja(2000, 5000, 1000);
        Db::closeMain();
    }
    void TearDown() override { Alert::limpaTeste(); }
    static QByteArray bytes(const QString& path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QStringList registoErros() const
    {
        QStringList out;
        const Ligacao l(file("DBErros.db"), QString());
        QSqlQuery q = l.executa("select ErrNum || ' ' || ErrDesc from ErrorLog order by rowid");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    static const QString& textoDano()
    {
        static const QString t = "Ocorreu um problema na Base de Dados !\nTente Reparar a Base de Dados.";
        return t;
    }
};
}

TEST_F(ReparacaoArranqueTest, ASpoiledMainFileIsRepairedFromTheStartAndTheLoginFollows)
{
    const qint64 perdidas = zeraPaginasDoMeio(file("wkora7.db"), "movpro", 3);
    const QByteArray estragado = bytes(file("wkora7.db"));
    sessao().CodUtilizador = "07";  // the user of a session that has ended
    Alert::respostasDeTeste({1});
    ASSERT_TRUE(prog->app->mostraLogin());
    ASSERT_EQ(Alert::pedidos().size(), 1);
    const Alert::Pedido pedido = Alert::pedidos()[0];
    EXPECT_EQ(pedido.Titulo, "Reparação");
    EXPECT_TRUE(pedido.Messa.startsWith(textoDano() + "\n")) << pedido.Messa.toStdString();
    EXPECT_TRUE(pedido.Messa.contains("wkora7.db")) << pedido.Messa.toStdString();
    EXPECT_TRUE(pedido.Messa.endsWith("\n\nConfirma a Reparação da Base de Dados ?")) << pedido.Messa.toStdString();
    EXPECT_EQ(pedido.Opcao1, "Confirma");
    EXPECT_EQ(prog->rec.textos(), QStringList{"Reparação Terminada com Sucesso ."});

    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 2000);
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 5000 - perdidas);
    EXPECT_EQ(bytes(file("wkoar7.bak")), estragado);
    // the History row names no user; the log has the damage and the counts
    EXPECT_EQ(db().scalar("select utilizador from History where observa like 'Reparação Base Dados%'").toString(),
              "");
    const QStringList log = registoErros();
    ASSERT_EQ(log.size(), 2) << log.join('\n').toStdString();
    EXPECT_TRUE(log[0].startsWith("3428 wkora7.db: ")) << log[0].toStdString();
    EXPECT_TRUE(log[1].contains(QString("movpro %1 de").arg(5000 - perdidas))) << log[1].toStdString();
    EXPECT_TRUE(log[1].contains("clientes 2000 de 2000")) << log[1].toStdString();
}

TEST_F(ReparacaoArranqueTest, ASpoiledCostHistoryIsRepairedAndTheMainFileLeftAsItWas)
{
    const qint64 perdidas = zeraPaginasDoMeio(file("Whistpmc.db"), "histpmc", 1);
    const QByteArray principal = bytes(file("wkora7.db"));
    const QByteArray estragado = bytes(file("Whistpmc.db"));
    Alert::respostasDeTeste({1});
    ASSERT_TRUE(prog->app->mostraLogin());
    ASSERT_EQ(Alert::pedidos().size(), 1);
    EXPECT_TRUE(Alert::pedidos()[0].Messa.contains("Whistpmc.db")) << Alert::pedidos()[0].Messa.toStdString();
    EXPECT_FALSE(Alert::pedidos()[0].Messa.contains("wkora7.db")) << Alert::pedidos()[0].Messa.toStdString();
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    EXPECT_EQ(db().scalar("select count(*) from whistpmc.histpmc").toInt(), 1000 - perdidas);
    EXPECT_EQ(bytes(file("Whistpmc.bak")), estragado);
    EXPECT_FALSE(QFile::exists(file("wkoar7.bak")));
    Db::closeMain();
    EXPECT_EQ(bytes(file("wkora7.db")).size(), principal.size());
}

TEST_F(ReparacaoArranqueTest, DecliningTheRepairEndsTheStartAndChangesNothing)
{
    zeraPaginasDoMeio(file("wkora7.db"), "clientes", 2);
    const QStringList antes = QDir(loja()).entryList(QDir::Files);
    const QByteArray estragado = bytes(file("wkora7.db"));
    Alert::respostasDeTeste({0});
    EXPECT_FALSE(prog->app->mostraLogin());
    EXPECT_FALSE(prog->app->login());
    EXPECT_EQ(Alert::pedidos().size(), 1);
    EXPECT_TRUE(prog->rec.textos().isEmpty());
    EXPECT_EQ(bytes(file("wkora7.db")), estragado);
    EXPECT_EQ(QDir(loja()).entryList(QDir::Files), antes);
    // the error log keeps the damage found
    const QStringList log = registoErros();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].startsWith("3428 wkora7.db: ")) << log[0].toStdString();
}

TEST_F(ReparacaoArranqueTest, TheMenuItemRepairsAndTheProgramGoesOn)
{
    registaJanelasUtilitarios();
    ASSERT_TRUE(prog->app->mostraLogin());
    EXPECT_TRUE(Alert::pedidos().isEmpty());
    ASSERT_TRUE(prog->login("", "qualquercoisa"));
    AWMain* m = prog->app->principal();
    QAction* item = m->item("u02");
    ASSERT_TRUE(item && item->isEnabled());
    Alert::respostasDeTeste({1});
    item->trigger();
    ASSERT_EVENTUALLY(prog->rec.textos() == QStringList{"Reparação Terminada com Sucesso ."});
    EXPECT_TRUE(QFile::exists(file("wkoar7.bak")));
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 5000);
    EXPECT_EQ(db().scalar("select utilizador || ' ' || observa from History").toString(), "00 Reparação Base Dados");
    // the program works on the new file
    db().exec("insert into clientes (CODIGO, NOME) values ('00009999', 'Depois')");
    EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 2001);
}
