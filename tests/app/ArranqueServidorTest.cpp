// The start of a folder that works on a server, as a clerk starts it from the
// menu (no terminal to read): a server that does not let it in says why in
// the notice itself; a shop whose data were moved elsewhere does not open its
// old copy, on the folder's files or on the server.
#include "app/EstacaoPrograma.h"
#include "app/Registo.h"
#include "platform/loja/Mudanca.h"
#include "platform/loja/Schema.h"
#include "platform/Servidor.h"
#include "support/Fixtures.h"
#include "support/Programa.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <functional>
#include <list>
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

// What was made in the database: its schemas and relations outside the
// server's own. None in a database nothing was made in.
int feitosNoServidor(const Servidor& s)
{
    Db d(s, QStringLiteral("arranque_feitos"));
    return d.scalar("select count(*) from pg_catalog.pg_namespace where nspname not in ('pg_catalog', "
                    "'information_schema', 'public') and nspname not like 'pg_toast%' and nspname not like 'pg_temp%'")
               .toInt()
           + d.scalar("select count(*) from pg_catalog.pg_class c join pg_catalog.pg_namespace n on n.oid = c.relnamespace "
                      "where n.nspname = 'public'")
                 .toInt();
}

// A shop on its own files in the folder `nome` of the drive, one customer in it.
QString lojaNosFicheiros(const QDir& drive, const QString& nome)
{
    drive.mkdir(nome);
    const QString pasta = drive.filePath(nome);
    Db::openMain(pasta);
    db().exec("insert into clientes (codigo, nome) values ('00000001', 'Álvaro')");
    Db::closeMain();
    return pasta;
}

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

// Each under a servidor.ini naming a database and a user of its own: the
// advice names them, the host and port, and the password file the start
// read (PGPASSFILE), as the client library was asked with them.
TEST(ArranqueServidor, AServerThatDoesNotLetTheStationInIsNamedWithItsReasonAndTheAdvice)
{
    using Nomes = std::function<QStringList(const Servidor& s, const QString& senhas)>;
    struct Caso {
        const char* nome;
        bool soServidor;  // needs the throwaway cluster
        std::function<Servidor()> servidor;
        const char* senhas;  // the password file's line, "" for none, nullptr to leave it
        const char* razao;
        Nomes conselho;  // what the advice says, in parts
    };
    const auto tcp = [](const QString& host, int porta) {
        Servidor s;
        s.host = host;
        s.porta = porta;
        s.base = QStringLiteral("loja_do_porto");
        s.utilizador = QStringLiteral("balcao_porto");
        return s;
    };
    const auto cluster = [](const char* base, const char* utilizador) {
        return servidorDoTeste(QString::fromLatin1(base), QString::fromLatin1(utilizador));
    };
    const Nomes senha = [](const Servidor& s, const QString& senhas) {
        return QStringList{"A password do utilizador " + s.utilizador + " falta no ficheiro " + senhas + " (a linha "
                               + s.hostUsado() + ":" + QString::number(s.porta) + ":" + s.base + ":" + s.utilizador + ":",
                           "chmod 600 " + senhas + ")"};
    };
    const QList<Caso> casos = {
        {"closed port", false, [&] { return tcp(QStringLiteral("127.0.0.1"), portaFechada()); }, nullptr,
         "Connection refused",
         [](const Servidor& s, const QString&) {
             return QStringList{"O servidor 127.0.0.1 não está a funcionar na porta " + QString::number(s.porta)};
         }},
        {"unknown host", false, [&] { return tcp(QStringLiteral("lumora-nenhum.invalid"), 5432); }, nullptr,
         "could not translate host name",
         [](const Servidor&, const QString&) {
             return QStringList{"O nome do servidor lumora-nenhum.invalid (host no servidor.ini) não é conhecido"};
         }},
        {"wrong password", true, [&] { return cluster("postgres", "lumora_senha"); }, "*:*:*:lumora_senha:errada",
         "password authentication failed", senha},
        {"no password", true, [&] { return cluster("postgres", "lumora_senha"); }, "", "no password supplied", senha},
        {"no such database", true, [&] { return cluster("lumora_nenhuma", "lumora"); }, nullptr,
         "database \"lumora_nenhuma\" does not exist",
         [](const Servidor& s, const QString&) {
             return QStringList{"A base de dados lumora_nenhuma do servidor.ini (base) não existe no servidor "
                                    + s.hostUsado(),
                                "(sudo -u postgres createdb --owner=lumora lumora_nenhuma)"};
         }},
        {"no such role", true, [&] { return cluster("postgres", "lumora_ninguem"); }, nullptr,
         "role \"lumora_ninguem\" does not exist",
         [](const Servidor&, const QString&) {
             return QStringList{"O utilizador lumora_ninguem do servidor.ini (utilizador) não existe",
                                "(sudo -u postgres createuser --pwprompt lumora_ninguem)"};
         }},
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
        const QString ficheiroSenhas = c.senhas && *c.senhas ? senhas.fileName() : QStringLiteral("/nenhum/pgpass");
        const Ambiente pgpass("PGPASSFILE", ficheiroSenhas.toLocal8Bit());
        EXPECT_FALSE(p.app->mostraLogin());
        EXPECT_FALSE(p.app->login());
        ASSERT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('\n').toStdString();
        const QString texto = p.rec.msgs.first().texto;
        for (const QString& parte : QStringList{QStringLiteral("Erro de Rede ou de Disco"), s.descricao(),
                                                QString::fromUtf8(c.razao)}
                                        + c.conselho(s, ficheiroSenhas))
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
    const QString velha = lojaNosFicheiros(drive, "velha");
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
        if (!comIni) {
            ASSERT_TRUE(QFile::remove(QDir(velha).filePath(Servidor::ficheiro())));
        }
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

// A folder and a servidor.ini naming a database with no shop's tables: the
// database becomes a new shop only from a folder with no shop's files. The
// shop's files, not moved, are refused with nothing made on the server and
// the one step to take; once moved, the folder opens the shop on the server;
// files moved elsewhere say where the shop went.
TEST(ArranqueServidor, AnEmptyServerDatabaseBecomesANewShopOnlyFromAFolderWithoutTheShopsFiles)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "only when the suite runs for the server";
    registaJanelasTodas();
    Programa p;
    const QDir drive(p.drive.path());
    // the shop moved onto a database of its own first, for the folders whose files say it went there
    QTemporaryDir ondeFoi;
    BaseTeste foi(ondeFoi.path(), BaseTeste::Conteudo::Vazia);
    const Servidor servidorDaLoja = *Servidor::daPasta(ondeFoi.path());
    const QString movida = lojaNosFicheiros(drive, "movida");
    Mudanca::paraServidor(movida, servidorDaLoja);
    // and a shop moved onto a database that was emptied since
    QTemporaryDir ondeEsvaziada;
    BaseTeste esvaziada(ondeEsvaziada.path(), BaseTeste::Conteudo::Vazia);
    const QString perdida = lojaNosFicheiros(drive, "perdida");
    Mudanca::paraServidor(perdida, *Servidor::daPasta(ondeEsvaziada.path()));
    {
        Db d(*Servidor::daPasta(ondeEsvaziada.path()), QStringLiteral("arranque_esvazia"));
        for (const char* schema : {"main", "wcontadores", "whistpmc", "wcartao", "dberros"})
            d.exec(QStringLiteral("drop schema %1 cascade").arg(QLatin1String(schema)));
    }

    enum class Fim { Recusa, Loja, LojaNova };
    const struct Caso {
        const char* nome;
        std::function<QString()> pasta;  // the folder's name on the drive
        const QTemporaryDir* base;       // the folder of the servidor.ini it gets; none: a new, empty database
        Fim fim;
        QStringList partes;
    } casos[] = {
        {"the shop's files, not moved", [&] { return QFileInfo(lojaNosFicheiros(drive, "ficheiros")).fileName(); },
         nullptr, Fim::Recusa,
         {"A loja ainda está nos ficheiros desta pasta (" + QDir::toNativeSeparators(drive.filePath("ficheiros/wkora7.db"))
              + ")",
          "está vazia", "corra lumora-muda " + QDir::toNativeSeparators(drive.filePath("ficheiros")),
          "tire da pasta o ficheiro servidor.ini"}},
        {"the shop's files marked as moved to this database", [&] { return QStringLiteral("movida"); }, &ondeFoi, Fim::Loja,
         {}},
        {"no files", [&] {
             drive.mkdir("nova");
             return QStringLiteral("nova");
         },
         nullptr, Fim::LojaNova, {}},
        {"the shop's files marked as moved to another database",
         [&] {
             drive.mkdir("copia");
             for (const QString& f : QDir(movida).entryList({"*.db"}, QDir::Files))
                 QFile::copy(QDir(movida).filePath(f), drive.filePath("copia/" + f));
             return QStringLiteral("copia");
         },
         nullptr, Fim::Recusa, {servidorDaLoja.descricao(), QStringLiteral("onde a loja está agora")}},
        {"the shop's files marked as moved to a database emptied since", [&] { return QStringLiteral("perdida"); }, &ondeEsvaziada,
         Fim::Recusa,
         {Servidor::daPasta(ondeEsvaziada.path())->descricao() + ", mas essa base de dados não tem as tabelas de uma loja",
          "Reponha a base de dados do servidor da sua cópia de segurança"}},
    };
    // each folder's empty database, kept to the test's end
    std::list<QTemporaryDir> ondes;
    std::list<BaseTeste> vazias;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString nome = c.pasta();
        const QString pasta = drive.filePath(nome);
        QString base = c.base ? c.base->path() : QString();
        if (!c.base) {
            base = ondes.emplace_back().path();
            vazias.emplace_back(base, BaseTeste::Conteudo::Vazia);
        }
        const QString ini = QDir(base).filePath(Servidor::ficheiro());
        ASSERT_TRUE(QFile::copy(ini, QDir(pasta).filePath(Servidor::ficheiro())));
        const Servidor servidor = *Servidor::daPasta(pasta);
        recomeca(p, nome);
        if (c.fim == Fim::Recusa) {
            EXPECT_FALSE(p.app->mostraLogin());
            EXPECT_FALSE(p.app->login());
            ASSERT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('\n').toStdString();
            for (const QString& parte : c.partes)
                EXPECT_TRUE(p.rec.msgs.first().texto.contains(parte)) << parte.toStdString() << "\nin: "
                                                                      << p.rec.msgs.first().texto.toStdString();
            EXPECT_EQ(feitosNoServidor(servidor), 0);
            continue;
        }
        ASSERT_TRUE(p.app->mostraLogin()) << p.rec.textos().join('\n').toStdString();
        ASSERT_TRUE(p.login("", "qualquercoisa"));
        EXPECT_TRUE(db().servidor());
        EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), c.fim == Fim::Loja ? 1 : 0);
    }

    // The folder refused first is moved as the notice says, to the database
    // it names: the move finds it empty, and the folder opens on the server.
    const QString ficheiros = drive.filePath("ficheiros");
    const Servidor destino = *Servidor::daPasta(ficheiros);
    EXPECT_NO_THROW(Mudanca::paraServidor(ficheiros, destino));
    recomeca(p, "ficheiros");
    ASSERT_TRUE(p.app->mostraLogin()) << p.rec.textos().join('\n').toStdString();
    ASSERT_TRUE(p.login("", "qualquercoisa"));
    EXPECT_EQ(db().scalar("select nome from clientes where codigo = '00000001'").toString(), QStringLiteral("Álvaro"));
}

// A station working on the shop's files when the folder's servidor.ini is
// written (the first step of a move): the login after its log-out starts
// again and is refused as a start is, nothing made on the server.
TEST(ArranqueServidor, TheLoginAfterALogOutIsRefusedAsTheStartIs)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "only when the suite runs for the server";
    registaJanelasTodas();
    Programa p;
    const QDir drive(p.drive.path());
    const QString pasta = lojaNosFicheiros(drive, "ficheiros");
    recomeca(p, "ficheiros");
    ASSERT_TRUE(p.app->mostraLogin()) << p.rec.textos().join('\n').toStdString();
    ASSERT_TRUE(p.login("", "qualquercoisa"));
    EXPECT_FALSE(db().servidor());
    QTemporaryDir onde;
    BaseTeste vazia(onde.path(), BaseTeste::Conteudo::Vazia);
    ASSERT_TRUE(QFile::copy(QDir(onde.path()).filePath(Servidor::ficheiro()), QDir(pasta).filePath(Servidor::ficheiro())));
    p.app->principal()->item("saida")->trigger();  // "Sair ( &5 )": log-out
    ASSERT_EVENTUALLY(p.rec.msgs.size() == 1);
    EXPECT_TRUE(p.rec.msgs.first().texto.contains("A loja ainda está nos ficheiros desta pasta"))
        << p.rec.msgs.first().texto.toStdString();
    EXPECT_FALSE(p.app->login() && p.app->login()->isVisible());
    EXPECT_FALSE(Db::hasMain());
    EXPECT_EQ(feitosNoServidor(*Servidor::daPasta(onde.path())), 0);
}

namespace {
// What the shop on the server holds, to tell that a start made nothing
// there: its relations, and the rows of each of the shop's tables, its error
// log's too (a folder refused logs in its own files).
QStringList noServidor(const Servidor& s)
{
    Db d(s, QStringLiteral("arranque_conteudo"));
    QStringList out{QString::number(feitosNoServidor(s))};
    for (const Schema::Tabela& t : Schema::tabelas()) {
        if (t.temporaria)
            continue;
        const QString tabela = DbFiles::schemaName(t.ficheiro) + QLatin1Char('.') + t.nome.toLower();
        if (d.scalar(QStringLiteral("select to_regclass(?) is not null"), {tabela}).toBool())
            out << tabela + QLatin1Char('=') + d.scalar(QStringLiteral("select count(*) from ") + tabela).toString();
    }
    return out;
}

// The ways a folder holds a shop on its files, each made in the folder
// `nome` of the drive from a shop with one customer.
struct PastaComLoja {
    const char* nome;
    std::function<void(const QString& pasta)> faz;  // on a shop's files
    QStringList partes;                             // of the refusal, besides the server's state
};

QList<PastaComLoja> pastasComLoja()
{
    const auto cabeca = [](const QString& pasta) {
        QFile f(QDir(pasta).filePath("wkora7.db"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(100, '\0'));
    };
    return {
        {"the shop's files, sound", [](const QString&) {}, {"A loja ainda está nos ficheiros desta pasta ("}},
        {"the main file damaged at its head", cabeca,
         {"guarda ficheiros de uma loja (wkora7.db, wcontadores.db, Whistpmc.db, wcartao.db)",
          "a sua base de dados principal, wkora7.db, não é uma base de dados",
          "tire da pasta o ficheiro servidor.ini e inicie o programa"}},
        {"the side files alone", [](const QString& pasta) { QFile::remove(QDir(pasta).filePath("wkora7.db")); },
         {"guarda ficheiros de uma loja (wcontadores.db, Whistpmc.db, wcartao.db)",
          "a sua base de dados principal, wkora7.db, falta", "tire da pasta o ficheiro servidor.ini e inicie o programa"}},
        {"the main file gone, the side files and a backup",
         [](const QString& pasta) {
             const QDir d(pasta);
             ASSERT_TRUE(QFile::copy(d.filePath("wkora7.db"), d.filePath("wkoar7.bak")));
             QFile::remove(d.filePath("wkora7.db"));
         },
         {"(wcontadores.db, Whistpmc.db, wcartao.db, wkoar7.bak (cópia de segurança))",
          "a sua base de dados principal, wkora7.db, falta", "tire da pasta o ficheiro servidor.ini e inicie o programa"}},
    };
}

// The refusal of the folder `pasta` holding a shop beside the server's
// database: told, and logged in the folder's own files.
void recusada(Programa& p, const QString& pasta, const QStringList& partes, bool comLoja)
{
    EXPECT_FALSE(p.app->login() && p.app->login()->isVisible());
    EXPECT_FALSE(Db::hasMain());
    ASSERT_EQ(p.rec.msgs.size(), 1) << p.rec.textos().join('\n').toStdString();
    const QString& texto = p.rec.msgs.first().texto;
    QStringList esperadas = partes;
    esperadas << (comLoja ? QStringLiteral("indica, tem ") : QStringLiteral("indica, está vazia"));
    for (const QString& parte : esperadas)
        EXPECT_TRUE(texto.contains(parte)) << parte.toStdString() << "\nin: " << texto.toStdString();
    const QStringList registo = linhasRegistoErros(pasta);
    ASSERT_FALSE(registo.isEmpty());
    EXPECT_TRUE(registo.last().startsWith(QStringLiteral("%1 ").arg(Mudanca::ErroMudada))) << registo.last().toStdString();
    EXPECT_TRUE(registo.last().contains(QDir::toNativeSeparators(QDir(pasta).filePath("wkora7.db"))))
        << registo.last().toStdString();
}
}

// A folder holding any of a shop on its files, not moved to the server its
// servidor.ini names, never works on a shop there: refused at the start,
// whether the database is empty or another station (its folder without the
// shop's files) made a shop on it first or after, and at the login after a
// log-out, saying why and the one step to take; nothing made on the server.
TEST(ArranqueServidor, AFolderHoldingAShopWorksOnNoShopOnTheServerWhicheverStationCameFirst)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "only when the suite runs for the server";
    registaJanelasTodas();
    Programa p;
    const QDir drive(p.drive.path());
    std::list<QTemporaryDir> ondes;
    std::list<BaseTeste> bases;
    int n = 0;
    for (const PastaComLoja& c : pastasComLoja()) {
        for (const bool outraPrimeiro : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (outraPrimeiro ? ", the other station first" : ", this station first"));
            const QString onde = ondes.emplace_back().path();
            bases.emplace_back(onde, BaseTeste::Conteudo::Vazia);
            const Servidor servidor = *Servidor::daPasta(onde);
            const QString nome = QStringLiteral("loja%1").arg(++n);
            const QString pasta = lojaNosFicheiros(drive, nome);
            ASSERT_NO_FATAL_FAILURE(c.faz(pasta));
            ASSERT_TRUE(QFile::copy(QDir(onde).filePath(Servidor::ficheiro()), QDir(pasta).filePath(Servidor::ficheiro())));
            const QString outra = QStringLiteral("outra%1").arg(n);
            drive.mkdir(outra);
            ASSERT_TRUE(QFile::copy(QDir(onde).filePath(Servidor::ficheiro()),
                                    QDir(drive.filePath(outra)).filePath(Servidor::ficheiro())));
            const auto abreOutra = [&] {
                recomeca(p, outra);
                ASSERT_TRUE(p.app->mostraLogin()) << p.rec.textos().join('\n').toStdString();
                ASSERT_TRUE(p.login("", "qualquercoisa"));
                EXPECT_EQ(db().scalar("select count(*) from clientes").toInt(), 0);
            };
            if (outraPrimeiro) {
                ASSERT_NO_FATAL_FAILURE(abreOutra());
            } else {
                recomeca(p, nome);
                EXPECT_FALSE(p.app->mostraLogin());
                recusada(p, pasta, c.partes, false);
                EXPECT_EQ(feitosNoServidor(servidor), 0);
                // a station whose folder holds no shop's files makes the first one
                ASSERT_NO_FATAL_FAILURE(abreOutra());
            }
            const QStringList feitos = noServidor(servidor);
            recomeca(p, nome);
            EXPECT_FALSE(p.app->mostraLogin());
            recusada(p, pasta, c.partes, true);
            EXPECT_EQ(noServidor(servidor), feitos);
        }
    }
}

// The same at the login after a log-out: a station working on the
// server's shop whose folder is given a shop's files meanwhile.
TEST(ArranqueServidor, AtTheLogOutAFolderThatCameToHoldAShopIsRefusedAsTheStartIs)
{
    if (!BaseTeste::servidor())
        GTEST_SKIP() << "only when the suite runs for the server";
    registaJanelasTodas();
    Programa p;
    const QDir drive(p.drive.path());
    QTemporaryDir onde;
    BaseTeste base(onde.path(), BaseTeste::Conteudo::Vazia);
    const Servidor servidor = *Servidor::daPasta(onde.path());
    int n = 0;
    for (const PastaComLoja& c : pastasComLoja()) {
        SCOPED_TRACE(c.nome);
        const QString nome = QStringLiteral("posto%1").arg(++n);
        drive.mkdir(nome);
        const QString pasta = drive.filePath(nome);
        ASSERT_TRUE(QFile::copy(QDir(onde.path()).filePath(Servidor::ficheiro()), QDir(pasta).filePath(Servidor::ficheiro())));
        recomeca(p, nome);
        ASSERT_TRUE(p.app->mostraLogin()) << p.rec.textos().join('\n').toStdString();
        ASSERT_TRUE(p.login("", "qualquercoisa"));
        ASSERT_TRUE(db().servidor());
        // the shop's files put in the folder meanwhile
        const QString ficheiros = lojaNosFicheiros(drive, QStringLiteral("ficheiros%1").arg(n));
        ASSERT_NO_FATAL_FAILURE(c.faz(ficheiros));
        for (const QString& f : QDir(ficheiros).entryList({"*.db", "*.bak"}, QDir::Files))
            ASSERT_TRUE(QFile::copy(QDir(ficheiros).filePath(f), QDir(pasta).filePath(f)));
        const QStringList feitos = noServidor(servidor);
        p.rec.clear();
        p.app->principal()->item("saida")->trigger();  // "Sair ( &5 )": log-out
        ASSERT_EVENTUALLY(p.rec.msgs.size() == 1);
        recusada(p, pasta, c.partes, true);
        EXPECT_EQ(noServidor(servidor), feitos);
    }
}

// With no sslmode set the client library asks over SSL and, refused, asks
// again without it, reporting both refusals: a server that takes SSL only
// refuses the second for want of SSL. The notice's advice is the first
// refusal's, whichever lines of the list the two are.
TEST(ArranqueServidor, TheAdviceFollowsTheFirstRefusalTheServerGave)
{
    Servidor s;
    s.host = QStringLiteral("192.168.1.10");
    s.base = QStringLiteral("loja");
    const QString senha = QStringLiteral(
        "connection to server at \"192.168.1.10\", port 5432 failed: FATAL:  password authentication failed for user "
        "\"loja\"");
    const QString semSsl = QStringLiteral(
        "connection to server at \"192.168.1.10\", port 5432 failed: FATAL:  no pg_hba.conf entry for host "
        "\"192.168.1.20\", user \"loja\", database \"loja\", no encryption");
    const struct {
        QString razao;
        QString primeira;
    } casos[] = {
        {senha + '\n' + semSsl, senha},
        {semSsl + '\n' + senha, semSsl},
        {senha, senha},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.razao.toStdString());
        const QString conselho = s.conselho(c.primeira);
        ASSERT_FALSE(conselho.isEmpty());
        EXPECT_EQ(s.conselho(c.razao), conselho);
        EXPECT_TRUE(ErroLigacao(s, c.razao).pormenor().endsWith('\n' + conselho));
    }
}

// The server's client library is opened only by a folder on the server. A
// station where it is missing or broken (here a file of its name that the
// dynamic linker finds first and cannot load): a shop on its files starts
// as ever; a shop on the server is told that the library is missing and
// what to install, before the server is asked anything (the port is closed:
// not the server's refusal), and gets no login window.
TEST(ArranqueServidor, WithoutTheClientLibraryAShopOnItsFilesStartsAndOneOnTheServerIsToldWhatToInstall)
{
    QTemporaryDir drive;
    ASSERT_TRUE(drive.isValid());
    const QDir d(drive.path());
    d.mkdir(QStringLiteral("biblioteca"));
    QFile falsa(d.filePath(QStringLiteral("biblioteca/libpq.so.5")));
    ASSERT_TRUE(falsa.open(QIODevice::WriteOnly));
    falsa.close();
    const QList<std::pair<QString, QString>> semBiblioteca = {
        {QStringLiteral("LD_LIBRARY_PATH"), d.filePath(QStringLiteral("biblioteca"))}};

    d.mkdir(QStringLiteral("ficheiros"));
    {
        Estacao e(drive.path(), QStringLiteral("ficheiros"), semBiblioteca);
        EXPECT_GE(e.login(60000), 0) << e.erros().toStdString();
        EXPECT_EQ(e.fim(), 0);
    }
    EXPECT_TRUE(QFileInfo(d.filePath(QStringLiteral("ficheiros/wkora7.db"))).size() > 0);

    d.mkdir(QStringLiteral("servidor"));
    Servidor s;
    s.host = QStringLiteral("127.0.0.1");
    s.porta = portaFechada();
    s.base = QStringLiteral("loja");
    s.utilizador = QStringLiteral("loja");
    Servidor::escreve(d.filePath(QStringLiteral("servidor")), s);
    Estacao e(drive.path(), QStringLiteral("servidor"), semBiblioteca);
    // its notice waits for the clerk; its first line is on the standard error too
    const QString erros = e.erros(QStringLiteral("lumora: erro"), 60000);
    const QString razao = QStringLiteral("o programa não tem a biblioteca do servidor (%1: ")
                              .arg(d.filePath(QStringLiteral("biblioteca/libpq.so.5")));
    EXPECT_TRUE(erros.contains(QStringLiteral("Não foi possível ligar ao %1: %2").arg(s.descricao(), razao)))
        << erros.toStdString();
    EXPECT_FALSE(erros.contains(QStringLiteral("Connection refused"), Qt::CaseInsensitive)) << erros.toStdString();
    EXPECT_EQ(e.login(200), -1);
    EXPECT_FALSE(QFileInfo::exists(d.filePath(QStringLiteral("servidor/wkora7.db"))));
    // the advice, whatever the dynamic linker's own words (a library not
    // there says "No such file or directory", as a server not running does)
    const QString instale = QStringLiteral("Instale a biblioteca do servidor: sudo apt-get install libpq5.");
    for (const QString& porque : {QStringLiteral("file too short"),
                                  QStringLiteral("cannot open shared object file: No such file or directory")}) {
        const QString r = QStringLiteral("o programa não tem a biblioteca do servidor (libpq.so.5: %1)").arg(porque);
        EXPECT_EQ(s.conselho(r), instale) << r.toStdString();
        EXPECT_TRUE(ErroLigacao(s, r).pormenor().endsWith('\n' + instale));
    }
}
