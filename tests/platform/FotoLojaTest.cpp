// The tests' own pictures of a shop (FotoLoja): every database made from one
// starts as the picture whatever the test before it on that database
// committed, rolled back or left untouched, on either engine.
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include "platform/loja/Schema.h"
#include "platform/Sql.h"

#include <QSqlRecord>
#include <functional>

namespace {
// Both tests take a FotoLoja from a prepared TempDb, then make one TempDb after another from it.
// Each pass checks the new database first and only then changes it, so a check judges what the
// pass before left behind. The second round is needed for the first case, which then follows the
// last one. The picture is held outside the block of the TempDb it was taken from and serves after
// that one is gone.
const QStringList TabelasFoto{QStringLiteral("armazem"), QStringLiteral("clientes"), QStringLiteral("movpro")};
}

TEST(FotoLojaTeste, EachDatabaseFromThePictureStartsAsThePictureWhateverTheLastOneLeft)
{
    std::unique_ptr<FotoLoja> foto;
    QStringList esperado;
    {
        TempDb t;
        db().exec("insert into armazem (codigo) values ('001')");
        db().exec("insert into armazem (codigo) values ('002')");
        db().exec("insert into clientes (CODIGO, NOME) values ('00000001', 'Ana')");
        foto = std::make_unique<FotoLoja>(t);
        esperado = fotografia(TabelasFoto);
    }
    // An empty list here would let the comparisons below pass with nothing compared; three tables
    // are asked for, so three entries must come back.
    ASSERT_EQ(esperado.size(), 3);
    const struct {
        const char* nome;
        std::function<void()> faz;
    } casos[] = {
        {"nothing", [] {}},
        {"a posting rolled back",
         [] {
             // Never committed: the end of the block rolls back both the insert and the delete.
             Transaction tx;
             db().exec("insert into movpro (produto, armazem, quant) values ('P1', '001', 2)");
             db().exec("delete from armazem where codigo = '001'");
         }},
        {"a row added", [] { db().exec("insert into movpro (produto, armazem, quant) values ('P1', '001', 2)"); }},
        {"a row changed", [] { db().exec("update clientes set NOME = 'Rui'"); }},
        {"a row taken out and put back alike",
         [] {
             // The rows end equal to the picture's although the table was written to, so comparing
             // contents alone would not show that this case did anything.
             db().exec("delete from armazem where codigo = '002'");
             db().exec("insert into armazem (codigo) values ('002')");
         }},
        {"every row taken out", [] { db().exec("delete from clientes"); }},
    };
    // each case twice over: after itself, and after the one before it
    for (int volta = 0; volta < 2; ++volta)
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            TempDb t(*foto);
            EXPECT_TRUE(t.comoFoto());
            EXPECT_EQ(fotografia(TabelasFoto), esperado);
            EXPECT_EQ(db().transactionDepth(), 0);
            c.faz();
        }
}

// A station's work tables on a database made again: as its start makes them,
// empty, whatever the test before it on that database did to its own.
TEST(FotoLojaTeste, EachDatabaseFromThePictureStartsWithTheWorkTablesEmptyAsAStartMakesThem)
{
    std::unique_ptr<FotoLoja> foto;
    {
        TempDb t;
        db().exec("insert into armazem (codigo) values ('001')");
        foto = std::make_unique<FotoLoja>(t);
    }
    QList<const Schema::Tabela*> trabalho;
    // Only addresses are kept, so the list behind Schema::tabelas() must outlive this loop.
    for (const Schema::Tabela& t : Schema::tabelas())
        if (t.temporaria)
            trabalho << &t;
    ASSERT_GE(trabalho.size(), 3);
    const struct {
        const char* nome;
        const char* sql;
    } casos[] = {
        {"nothing", nullptr},
        {"rows left", "insert into transaf (fornecedor, nomef) values ('00000001', 'Ana')"},
        {"a field added", "alter table transaf add column extra integer"},
        {"a work table dropped", "drop table transap"},
        {"a table of its own", "create temp table outra (a integer)"},
    };
    for (int volta = 0; volta < 2; ++volta)
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            TempDb t(*foto);
            for (const Schema::Tabela* w : trabalho) {
                SCOPED_TRACE(w->nome.toStdString());
                QStringList declarados, campos;
                for (const Schema::Campo& k : w->campos)
                    declarados << k.nome.toLower();
                // The fields are read from the database itself and compared as a list, so a
                // missing, added or reordered field fails; the row id column is left out because
                // the schema does not declare it.
                const QSqlRecord r = db().handle().record(w->nome.toLower());
                for (int i = 0; i < r.count(); ++i)
                    if (r.fieldName(i).toLower() != Sql::idLinha())
                        campos << r.fieldName(i).toLower();
                EXPECT_EQ(campos, declarados);
                EXPECT_EQ(db().scalar(QStringLiteral("select count(*) from ") + w->nome).toInt(), 0);
            }
            if (BaseTeste::servidor()) {
                // Counts the ordinary tables in the session's own temporary schema. Had "outra"
                // survived from the last case, the count would be one above trabalho.size(), which
                // the loop over declared tables would not notice.
                EXPECT_EQ(db().scalar("select count(*) from pg_class where relnamespace = pg_my_temp_schema() "
                                      "and relkind = 'r'")
                              .toInt(),
                          trabalho.size());
            }
            // The "nothing" case has a null statement and leaves the database as it was made.
            if (c.sql)
                db().exec(QString::fromLatin1(c.sql));
        }
}
