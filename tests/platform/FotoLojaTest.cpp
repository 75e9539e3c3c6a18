// The tests' own pictures of a shop (FotoLoja): every database made from one
// starts as the picture whatever the test before it on that database
// committed, rolled back or left untouched, on either engine.
#include "support/FalhaPasso.h"
#include "support/Fixtures.h"

#include <functional>

namespace {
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
    ASSERT_EQ(esperado.size(), 3);
    const struct {
        const char* nome;
        std::function<void()> faz;
    } casos[] = {
        {"nothing", [] {}},
        {"a posting rolled back",
         [] {
             Transaction tx;
             db().exec("insert into movpro (produto, armazem, quant) values ('P1', '001', 2)");
             db().exec("delete from armazem where codigo = '001'");
         }},
        {"a row added", [] { db().exec("insert into movpro (produto, armazem, quant) values ('P1', '001', 2)"); }},
        {"a row changed", [] { db().exec("update clientes set NOME = 'Rui'"); }},
        {"a row taken out and put back alike",
         [] {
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
