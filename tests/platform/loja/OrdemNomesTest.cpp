// Names in the order a Portuguese reader gives: accents and letter case count
// only between names otherwise equal, and the name indexes keep that order,
// so that a list paging through names reads the index as it did before.
#include "platform/loja/Manutencao.h"
#include "platform/Sql.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

namespace {
// Looks at the name order from two sides: the rows as a query returns them, and the plan by which
// the engine reaches them.
class OrdemNomesTest : public DbTest {
protected:
    // The rowid settles names that compare equal, so the result is the same on each run.
    QStringList porNome(const QString& tabela)
    {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("select NOME from %1 order by %2, rowid")
                                    .arg(tabela, Sql::ordemAlfabetica(QStringLiteral("NOME"))));
        while (db().next(q))
            out << q.value(0).toString();
        return out;
    }
    // The fourth column of each plan row holds its wording; the steps are joined into one text so
    // that a test can search them all at once.
    QString plano(const QString& sql)
    {
        QStringList out;
        QSqlQuery q = db().exec("explain query plan " + sql);
        while (db().next(q))
            out << q.value(3).toString();
        return out.join(" / ");
    }
};
}

TEST_F(OrdemNomesTest, NamesComeInTheOrderAPortugueseReaderGives)
{
    const struct {
        QStringList nomes, esperado;
    } casos[] = {
        {{"Zulmira", "Álvaro", "alberto", "Óscar", "Olga", "Çara", "Carla", "Ângela"},
         {"alberto", "Álvaro", "Ângela", "Çara", "Carla", "Olga", "Óscar", "Zulmira"}},
        // the plain form before the accented one, capitals before small letters
        {{"Ângela", "ana", "Álvaro", "ANA COSTA", "alvaro", "Anabela", "Ana", "Alvaro"},
         {"Alvaro", "alvaro", "Álvaro", "Ana", "ana", "ANA COSTA", "Anabela", "Ângela"}},
        {{"GONÇALVES", "GONCALO", "Gonçalo", "GOMES", "gonzaga"},
         {"GOMES", "GONCALO", "Gonçalo", "GONÇALVES", "gonzaga"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nomes.join(' ').toStdString());
        // The cases share the table, so the names of the one before go first; the codes then start
        // again from 1.
        db().exec("delete from clientes");
        int n = 0;
        for (const QString& nome : c.nomes)
            db().exec("insert into clientes (CODIGO, NOME) values (?, ?)", {QString::number(++n), nome});
        EXPECT_EQ(porNome("clientes"), c.esperado);
    }
}

TEST_F(OrdemNomesTest, TheNameIndexesServeTheNameOrderWithoutASort)
{
    LUMORA_SO_SQLITE();
    for (const char* tabela : {"clientes", "fornecedor", "produto"}) {
        SCOPED_TRACE(tabela);
        // The query has the shape of a page deep in a list: 400 names passed over, 200 read, in
        // the full order with the rowid.
        const QString p = plano(QStringLiteral("select NOME from %1 order by %2, rowid limit 200 offset 400")
                                    .arg(tabela, Sql::ordemAlfabetica("NOME")));
        EXPECT_TRUE(p.contains("INDEX")) << p.toStdString();
        // Finding INDEX alone would not do: the engine can read an index and still sort
        // afterwards, and a temporary tree in the plan is the sign of that sort.
        EXPECT_FALSE(p.contains("TEMP B-TREE")) << p.toStdString();
    }
}

TEST_F(OrdemNomesTest, AFileWithTheOldNameIndexGetsItInTheNamesOrderWhenOpened)
{
    LUMORA_SO_SQLITE();
    db().exec("insert into clientes (CODIGO, NOME) values ('1', 'Zulmira'), ('2', 'Álvaro')");
    // Puts a plain index, ordered by the bare column, where the program's own was, with rows
    // already in the table to be indexed anew.
    db().exec("drop index cli_n");
    db().exec("create index cli_n on clientes (NOME)");
    // The change has to come from opening the file, so the connection is closed and opened again.
    Db::closeMain();
    Db::openMain(tmp.dir());
    EXPECT_TRUE(db().scalar("select sql from sqlite_master where name = 'cli_n'").toString().contains("alfabetica"));
    EXPECT_EQ(porNome("clientes"), (QStringList{"Álvaro", "Zulmira"}));
    // The new index must also agree with the rows: an index rebuilt in part would show here.
    EXPECT_TRUE(Manutencao::integrityCheck().isEmpty());
}
