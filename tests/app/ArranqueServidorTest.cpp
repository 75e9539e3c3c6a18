// The start of a folder that works on a server, as a clerk starts it from the
// menu (no terminal to read): a server that does not let it in says why in
// the notice itself; a shop whose data were moved elsewhere does not open its
// old copy, on the folder's files or on the server.
#include "app/Registo.h"
#include "platform/Mudanca.h"
#include "platform/Servidor.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A TCP port of this machine on which nothing listens.
int portaFechada()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    int porta = 1;
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0
        && ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) == 0)
        porta = ntohs(a.sin_port);
    ::close(s);
    return porta;
}

// A role of the cluster that must give its password (the
// cluster's pg_hba.conf asks lumora_senha for it), made once.
void criaRoleComPassword()
{
    const Servidor admin = servidorDoTeste(QStringLiteral("postgres"), QStringLiteral("lumora"));
    {
        QSqlDatabase c = admin.liga(QStringLiteral("arranque_admin"));
        QSqlQuery q(c);
        q.exec(QStringLiteral("select count(*) from pg_roles where rolname = 'lumora_senha'"));
        if (!(q.next() && q.value(0).toInt() > 0))
            q.exec(QStringLiteral("create role lumora_senha login password 'certa'"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("arranque_admin"));
}

// Sets an environment variable while it lives.
class Ambiente {
public:
    Ambiente(const char* nome, const QByteArray& valor) : m_nome(nome), m_tinha(qEnvironmentVariableIsSet(nome))
    {
        m_antes = qgetenv(nome);
        qputenv(nome, valor);
    }
    ~Ambiente()
    {
        if (m_tinha)
            qputenv(m_nome, m_antes);
        else
            qunsetenv(m_nome);
    }

private:
    const char* m_nome;
    bool m_tinha;
    QByteArray m_antes;
};

// The program started anew on the folder `pasta` of drive j:.
void recomeca(Programa& p, const QString& pasta)
{
    delete p.app->principal();
    delete p.app->login();
    Db::closeMain();
    p.rec.clear();
    p.app = std::make_unique<Aplicacao>(QStringList{"j", pasta, "SE"});
}

}

TEST(ArranqueServidor, AServerThatDoesNotLetTheStationInIsNamedWithItsReasonAndTheAdvice)
{
    struct Caso {
        const char* nome;
        bool soServidor;  // needs the throwaway cluster
        std::function<Servidor()> servidor;
        const char* senhas;  // the password file's line, "" for none, nullptr to leave it
        const char* razao;
        const char* conselho;
    };
    const auto tcp = [](const QString& host, int porta) {
        Servidor s;
        s.host = host;
        s.porta = porta;
        s.base = QStringLiteral("loja");
        s.utilizador = QStringLiteral("loja");
        return s;
    };
    const auto cluster = [](const char* base, const char* utilizador) {
        return servidorDoTeste(QString::fromLatin1(base), QString::fromLatin1(utilizador));
    };
    const QList<Caso> casos = {
        {"closed port", false, [&] { return tcp(QStringLiteral("127.0.0.1"), portaFechada()); }, nullptr,
         "Connection refused", "O servidor não está a funcionar"},
        {"unknown host", false, [&] { return tcp(QStringLiteral("lumora-nenhum.invalid"), 5432); }, nullptr,
         "could not translate host name", "O nome do servidor (host no servidor.ini) não é conhecido"},
        {"wrong password", true, [&] { return cluster("postgres", "lumora_senha"); }, "*:*:*:lumora_senha:errada",
         "password authentication failed", "A password do utilizador falta no ficheiro ~/.pgpass"},
        {"no password", true, [&] { return cluster("postgres", "lumora_senha"); }, "",
         "no password supplied", "A password do utilizador falta no ficheiro ~/.pgpass"},
        {"no such database", true, [&] { return cluster("lumora_nenhuma", "lumora"); }, nullptr,
         "database \"lumora_nenhuma\" does not exist", "A base de dados do servidor.ini (base) não existe"},
        {"no such role", true, [&] { return cluster("postgres", "lumora_ninguem"); }, nullptr,
         "role \"lumora_ninguem\" does not exist", "O utilizador do servidor.ini (utilizador) não existe"},
    };
    if (BaseTeste::servidor())
        criaRoleComPassword();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.soServidor && !BaseTeste::servidor())
            continue;
        Programa p;
        const Servidor s = c.servidor();
        Servidor::escreve(QDir(p.drive.path()).filePath("loja"), s);
        QTemporaryFile senhas;
        ASSERT_TRUE(senhas.open());
        senhas.write(c.senhas ? c.senhas : "");
        senhas.close();
        const Ambiente pgpass("PGPASSFILE", c.senhas && *c.senhas ? senhas.fileName().toLocal8Bit()
                                                                    : QByteArray("/nenhum/pgpass"));
        EXPECT_FALSE(p.app->mostraLogin());
        EXPECT_FALSE(p.app->login());
        ASSERT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('\n').toStdString();
        const QString texto = p.rec.msgs.first().texto;
        for (const QString& parte : {QStringLiteral("Erro de Rede ou de Disco"), s.descricao(),
                                     QString::fromUtf8(c.razao), QString::fromUtf8(c.conselho)})
            EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << "\nin: " << texto.toStdString();
    }
}

TEST(ArranqueServidor, AShopMovedAwayDoesNotOpenItsOldCopyAndSaysWhereItWent)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "only when the suite runs for the server";
    registaJanelasTodas();
    Programa p;
    const QDir drive(p.drive.path());
    // the shop on its own files, one customer in it
    drive.mkdir("velha");
    const QString velha = drive.filePath("velha");
    Db::openMain(velha);
    db().exec("insert into clientes (codigo, nome) values ('00000001', 'Álvaro')");
    Db::closeMain();
    // moved onto an empty database of the cluster
    QTemporaryDir onde;
    BaseTeste base(onde.path(), BaseTeste::Conteudo::Vazia);
    const Servidor servidor = *Servidor::daPasta(onde.path());
    Mudanca::paraServidor(velha, servidor);

    // the folder's old files, without its servidor.ini: refused, saying where the shop is and the one step there
    recomeca(p, "velha");
    EXPECT_FALSE(p.app->mostraLogin());
    ASSERT_EQ(p.rec.msgs.size(), 1);
    for (const QString& parte : {servidor.descricao(), QStringLiteral("onde a loja está agora"),
                                 QStringLiteral("ponha nesta pasta o ficheiro servidor.ini que indica esse servidor")})
        EXPECT_TRUE(p.rec.msgs.first().texto.contains(parte)) << p.rec.msgs.first().texto.toStdString();
    // so are the same files copied elsewhere together
    drive.mkdir("copia");
    for (const QString& f : QDir(velha).entryList({"*.db"}, QDir::Files))
        ASSERT_TRUE(QFile::copy(QDir(velha).filePath(f), drive.filePath("copia/" + f)));
    recomeca(p, "copia");
    EXPECT_FALSE(p.app->mostraLogin());
    ASSERT_EQ(p.rec.msgs.size(), 1);
    EXPECT_TRUE(p.rec.msgs.first().texto.contains(servidor.descricao()));

    // with its servidor.ini back, the folder opens the shop on the server
    ASSERT_TRUE(QFile::copy(QDir(onde.path()).filePath(Servidor::ficheiro()), QDir(velha).filePath(Servidor::ficheiro())));
    recomeca(p, "velha");
    ASSERT_TRUE(p.app->mostraLogin()) << p.rec.textos().join('\n').toStdString();
    ASSERT_TRUE(p.login("", "qualquercoisa"));
    EXPECT_TRUE(db().servidor());
    EXPECT_EQ(db().scalar("select nome from clientes where codigo = '00000001'").toString(), QStringLiteral("Álvaro"));

    // moved back into a new folder: that one opens on its files, the server's copy for no one
    drive.mkdir("nova");
    recomeca(p, "nova");
    Mudanca::paraPasta(servidor, drive.filePath("nova"));
    ASSERT_TRUE(p.app->mostraLogin()) << p.rec.textos().join('\n').toStdString();
    ASSERT_TRUE(p.login("", "qualquercoisa"));
    EXPECT_FALSE(db().servidor());
    EXPECT_EQ(db().scalar("select nome from clientes where codigo = '00000001'").toString(), QStringLiteral("Álvaro"));
    // The old folder, its servidor.ini kept or taken away, is sent to the new
    // folder in one step: never back to the server, nor from the server back
    // to the old files. (The files learn it as lumora-muda --volta tells them
    // when given this folder's servidor.ini.)
    Mudanca::encaminha(velha, servidor, Mudanca::descricaoPasta(drive.filePath("nova")));
    for (const bool comIni : {true, false}) {
        SCOPED_TRACE(comIni);
        if (!comIni)
            ASSERT_TRUE(QFile::remove(QDir(velha).filePath(Servidor::ficheiro())));
        recomeca(p, "velha");
        EXPECT_FALSE(p.app->mostraLogin());
        ASSERT_EQ(p.rec.msgs.size(), 1);
        const QString& texto = p.rec.msgs.first().texto;
        for (const QString& parte : {QDir::toNativeSeparators(drive.filePath("nova")), QStringLiteral("onde a loja está agora"),
                                     QStringLiteral("inicie o programa nessa pasta, nessa máquina.")})
            EXPECT_TRUE(texto.contains(parte)) << texto.toStdString();
        EXPECT_FALSE(texto.contains("servidor.ini")) << texto.toStdString();
    }
    recomeca(p, "nova");
    ASSERT_TRUE(p.app->mostraLogin()) << p.rec.textos().join('\n').toStdString();
}
