#include "common/TrataErro.h"
#include "platform/Sessao.h"
#include "support/Fixtures.h"

#include <QFile>
#include <QSqlDatabase>

namespace {
struct LogRow { int num; QString desc, datahora, utilizador; };
QList<LogRow> readLog(const QString& dir)
{
    QList<LogRow> out;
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
