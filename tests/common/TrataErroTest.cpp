#include "common/TrataErro.h"
#include "platform/loja/Mudanca.h"
#include "platform/Sessao.h"
#include "support/Fixtures.h"

#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <functional>
#include <QSqlDatabase>

namespace {
struct LogRow { int num; QString desc, datahora, utilizador; };
QList<LogRow> readLog(const QString& dir)
{
    QList<LogRow> out;
    if (BaseTeste::servidor()) {
        // the log is a table of the server's database
        QSqlQuery q = db().exec("select ErrNum, ErrDesc, datahora, utilizador from dberros.ErrorLog order by rowid");
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
        return out;
    }
    {
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "readlog");
        c.setDatabaseName(dir + "/DBErros.db");
        c.open();
        QSqlQuery q("select ErrNum, ErrDesc, datahora, utilizador from ErrorLog", c);
        while (q.next())
            out.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()});
    }
    QSqlDatabase::removeDatabase("readlog");
    return out;
}
}

class TrataErroTest : public DbTest {};

TEST_F(TrataErroTest, TableTextsAndLogRows)
{
    struct Case { int n; const char* shown; };
    const Case cases[] = {
        {3022, "Chave duplicada no indexado."},
        {7, " Falta de Memoria para completar a Operação !! \nTente fechar alguns Programas ou entao adicionar mais memoria !"},
        {3261, "Ficheiro bloqueado por outro utilizador"},
        {3428, "Ocorreu um problema na Base de Dados !\nTente Reparar a Base de Dados."},
        {13, "  texto do sistema  "},
    };
    sessao().UtilizadorMov = "MARIA";
    for (const Case& k : cases)
        TrataErro(k.n, "  texto do sistema  ");
    ASSERT_EQ(rec.msgs.size(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(rec.msgs[i].texto, QString::fromUtf8(cases[i].shown));
        EXPECT_EQ(rec.msgs[i].titulo, AppTitulo());
    }
    const QList<LogRow> log = readLog(tmp.dir());
    ASSERT_EQ(log.size(), 5);
    EXPECT_EQ(log[0].num, 3022);
    EXPECT_EQ(log[0].desc, "texto do sistema");
    EXPECT_EQ(log[0].utilizador, "MARIA");
    EXPECT_EQ(log[0].datahora.size(), 19);
    sessao().UtilizadorMov.clear();
}

TEST_F(TrataErroTest, ZeroOrNegativeDoesNothing)
{
    TrataErro(0, "x");
    TrataErro(-5, "x");
    EXPECT_TRUE(rec.msgs.isEmpty());
    EXPECT_TRUE(readLog(tmp.dir()).isEmpty());
}

// The planner and the partner reports show their failures without logging them.
TEST_F(TrataErroTest, MostraErroShowsNumberAndTableTextWithoutLogging)
{
    MostraErro(Erro(3022, "UNIQUE constraint failed"));
    MostraErro(Erro(13, "Tipo incompatível"), "LoadMovimentos ");
    ASSERT_EQ(rec.msgs.size(), 2);
    EXPECT_EQ(rec.msgs[0].texto, "3022\nChave duplicada no indexado.");
    EXPECT_EQ(rec.msgs[1].texto, "LoadMovimentos 13\nTipo incompatível");
    for (const MsgRecorder::Msg& m : rec.msgs)
        EXPECT_EQ(m.icone, Icone::Erro);
    EXPECT_TRUE(readLog(tmp.dir()).isEmpty());
}

// A failure that knows more than its number (who holds the shop's data)
// shows its own notice, and logs its description.
TEST_F(TrataErroTest, AFailureCarryingItsOwnNoticeShowsItInsteadOfTheTableText)
{
    const QString aviso = "Os dados da loja estão ocupados pelo posto caixa1/P2 (utilizador 07 ANA) desde as 10:32. "
                          "Aguarde ou peça a esse posto que termine.";
    const Erro e(ErrNo::RegistoBloqueado, "canceling statement due to lock timeout: caixa1/P2", aviso);
    EXPECT_FALSE(tenta([&] { throw e; }));
    MostraErro(e);
    EXPECT_EQ(rec.textos(), (QStringList{aviso, "3260\n" + aviso}));
    // the log keeps what the program knows of it, then what the clerk was told
    const QList<LogRow> log = readLog(tmp.dir());
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].num, ErrNo::RegistoBloqueado);
    EXPECT_EQ(log[0].desc, "canceling statement due to lock timeout: caixa1/P2. " + aviso);
}

// A log row reads as sentences: the description, the notice the clerk was
// told (its lines as one) and what was said below it, each after the end of
// the one before.
TEST_F(TrataErroTest, ALogRowReadsAsSentences)
{
    const struct {
        const char* descricao;
        const char* aviso;
        const char* pormenor;
        const char* registo;
    } casos[] = {
        {"O servidor não respondeu em 130 s: a operação foi interrompida.", "",
         "Verifique se o servidor está a funcionar e repita a operação.",
         "O servidor não respondeu em 130 s: a operação foi interrompida. Verifique se o servidor está a funcionar e "
         "repita a operação."},
        {"Caminho não encontrado", "", "/srv/loja", "Caminho não encontrado: /srv/loja"},
        {"/srv/loja/wkora7.db: falta", "Falta o ficheiro /srv/loja/wkora7.db.\nPode trazê-la de volta com:\n"
         "- a cópia de segurança mais recente, wkoar7.bak de 10-12-2026 18:05;\n- a reparação (Reparar)\n"
         "Para começar uma loja nova, arranque o programa com --loja-nova.", "",
         "/srv/loja/wkora7.db: falta. Falta o ficheiro /srv/loja/wkora7.db. Pode trazê-la de volta com: - a cópia de "
         "segurança mais recente, wkoar7.bak de 10-12-2026 18:05; - a reparação (Reparar). Para começar uma loja nova, "
         "arranque o programa com --loja-nova."},
        {"wkora7.db: página 3", "Ocorreu um problema na Base de Dados !\nTente Reparar.\n/srv/loja/wkora7.db\n"
         "/srv/loja/Whistpmc.db", "",
         "wkora7.db: página 3. Ocorreu um problema na Base de Dados ! Tente Reparar. /srv/loja/wkora7.db; "
         "/srv/loja/Whistpmc.db"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descricao);
        Erro e(ErrNo::NaoEncontroFicheiro, QString::fromUtf8(c.descricao), QString::fromUtf8(c.aviso));
        e.comPormenor(QString::fromUtf8(c.pormenor));
        TrataErro(e);
        const QList<LogRow> log = readLog(tmp.dir());
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last().desc, QString::fromUtf8(c.registo));
    }
}

TEST_F(TrataErroTest, MessageShownEvenWhenLogCannotBeWritten)
{
    // A folder where the log file should be: the log cannot be opened.
    QDir(tmp.dir()).mkdir("DBErros.db");
    TrataErro(3022, "dup");
    EXPECT_EQ(rec.textos(), QStringList{"Chave duplicada no indexado."});
}

TEST_F(TrataErroTest, LogRowSurvivesAPostingRolledBack)
{
    {
        Transaction tx;
        db().exec("insert into History (observa) values ('x')");
        TrataErro(3022, "dup");
    }
    EXPECT_EQ(readLog(tmp.dir()).size(), 1);
    EXPECT_EQ(db().scalar("select count(*) from History").toInt(), 0);
}

TEST_F(TrataErroTest, EngineFailuresAClerkMeetsShowTheirTextAndLogTheEnginesOwn)
{
    LUMORA_SO_SQLITE();
    db().exec("create table probe (a TEXT NOT NULL UNIQUE, b TEXT CHECK (length(b) <= 2))");
    db().exec("insert into probe (a) values ('x')");
    db().exec("create table grande (a TEXT)");
    {
        Transaction tx;
        for (int i = 0; i < 100; ++i)
            db().exec("insert into grande (a) values (?)", {QString(200, 'g')});
        tx.commit();
    }
    tmp.danificaTabela("grande");
    db().exec("PRAGMA busy_timeout = 50");
    auto other = tmp.outraEstacao();

    struct Case {
        const char* what;
        std::function<void()> fails;
        const char* shown;
        const char* logged;  // part of the engine's text kept in the log
    };
    const Case cases[] = {
        {"duplicate", [] { db().exec("insert into probe (a) values ('x')"); }, "Chave duplicada no indexado.",
         "UNIQUE"},
        {"too wide", [] { db().exec("insert into probe (a, b) values ('y', 'bbb')"); },
         "O campo é demasiado pequeno para os dados que tentou introduzir.", "pequeno"},
        {"null", [] { db().exec("insert into probe (a) values (?)", {QVariant()}); },
         "O campo tem de ter um valor.", "valor"},
        {"no table", [] { db().exec("select * from nao_existe"); }, "A Tabela não existe !", "nao_existe"},
        {"damaged", [] { QSqlQuery q = db().exec("select a from grande"); while (db().next(q)) {} },
         "Ocorreu um problema na Base de Dados !\nTente Reparar a Base de Dados.", "malformed"},
        {"cannot open", [&] { db().exec("ATTACH DATABASE ? AS outro", {tmp.dir()}); }, "Ficheiro não Encontrado !",
         "unable to open"},
        {"read-only",
         [] {
             db().exec("PRAGMA query_only = 1");
             try {
                 db().exec("insert into probe (a) values ('z')");
             } catch (...) {
                 db().exec("PRAGMA query_only = 0");
                 throw;
             }
         },
         "Permissão não concedida. ", "readonly"},
        {"locked",
         [&] {
             Transaction posting(*other);
             other->exec("insert into History (observa) values ('x')");
             db().exec("insert into probe (a) values ('w')");
         },
         "Ficheiro bloqueado por outro utilizador", "locked"},
        {"disk full",
         [] {
             db().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(db().scalar("PRAGMA page_count").toInt()));
             db().exec("insert into probe (a) values (?)", {QString(100000, 'f')});
         },
         "Disco Cheio \nTente Limpar alguns ficheiros !", "full"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        rec.clear();
        const int antes = int(readLog(tmp.dir()).size());
        try {
            k.fails();
            ADD_FAILURE() << "no failure";
            continue;
        } catch (const Erro& e) {
            TrataErro(e);
        }
        EXPECT_EQ(rec.textos(), QStringList{QString::fromUtf8(k.shown)});
        const QList<LogRow> log = readLog(tmp.dir());
        ASSERT_EQ(log.size(), antes + 1);
        EXPECT_TRUE(log.last().desc.contains(QLatin1String(k.logged), Qt::CaseInsensitive)) << log.last().desc.toStdString();
    }
}

namespace {
// A key of the clerk's as the program's thread receives it first (the event
// a key makes before the focus gets it), delivered to `alvo`.
void teclaDoEscriturario(QObject& alvo)
{
    QEvent tecla(QEvent::ShortcutOverride);
    QCoreApplication::sendEvent(&alvo, &tecla);
}

// What a read of the shop gives now (numeroDoErroAvisado).
int leitura()
{
    return numeroDoErroAvisado([] { db().scalar("select count(*) from clientes"); });
}
}

// A failure that interrupts an action (here the shop moved away under the
// station, on either engine) ends it once told: what the action still runs
// afterwards, in a loop deeper than its own too (a window it opens), is
// refused without a word, and so is it after the key that dismisses the
// notice and after a later notice of its own; the clerk's next key is a new
// action, whose read reaches the shop (and is refused, told once).
TEST_F(TrataErroTest, AToldFailureEndsItsActionAtTheClerksNextKeyAfterTheNotice)
{
    {
        Db outra(db().dir(), QStringLiteral("mudanca_accao"));
        Transaction tx(outra);
        Mudanca::marcaMudada(outra, Mudanca::descricaoPasta(QStringLiteral("/outra/loja")));
        tx.commit();
    }
    QObject janela;
    // the clerk dismisses each notice with a key
    setMsgSink([&](const QString& t, const QString& c, Icone i) {
        rec.msgs.append({t, c, i});
        teclaDoEscriturario(janela);
    });
    EXPECT_FALSE(tenta([] { db().scalar("select count(*) from clientes"); }));
    ASSERT_EQ(rec.msgs.size(), 1);
    const int numero = Mudanca::ErroMudada;
    EXPECT_EQ(leitura(), -numero) << rec.textos().join('|').toStdString();
    MsgBox(QStringLiteral("outro aviso da mesma acção"));
    EXPECT_EQ(leitura(), -numero);
    // a window the failed action opens: its loop waits, and the action goes on
    QList<int> naJanela;
    QEventLoop loop;
    QTimer::singleShot(0, &janela, [&] {
        naJanela << leitura();
        teclaDoEscriturario(janela);
        naJanela << leitura();
        // the new action's failure told, and its own rest refused
        EXPECT_FALSE(tenta([] { db().scalar("select count(*) from clientes"); }));
        naJanela << leitura();
        loop.quit();
    });
    loop.exec();
    EXPECT_EQ(naJanela, QList<int>({-numero, numero, -numero}));
    EXPECT_EQ(rec.msgs.size(), 3) << rec.textos().join('|').toStdString();
    setMsgSink({});
}
