// The warehouse transfer's posting without its window: the two rows and
// their stock, the counter back to 0, the numbering per type, a missing
// product, and its own transaction inside a caller's.
#include "Movimentos.h"
#include "movements/Transfere.h"
#include "platform/Relogio.h"
#include "platform/Sessao.h"

#include <QSqlQuery>

using namespace Movimentos;

namespace {

class Transferencia : public DbTest {
protected:
    void SetUp() override
    {
        // The clock and the user outlive the test, so both are fixed here for the exact row texts
        // below and put back in TearDown.
        Relogio::define(QDateTime(QDate(2026, 4, 6), QTime(11, 12, 13)));
        sessao().UtilizadorMov = "RITA";
        prepara();
    }
    void TearDown() override
    {
        Relogio::define({});
        sessao().UtilizadorMov.clear();
    }
    static void prepara()
    {
        // Contador starts at 9 so that its return to 0 shows. Warehouse 002 alone has a stock row;
        // the transfer has to create the one of 001.
        db().exec("insert into produto (Codigo, NOME, prec_medio, Contador) values ('U', 'ROLO U', 1.75, 9)");
        db().exec("insert into proacu (produto, armazem, qea, qsa) values ('U', '002', 20, 1)");
    }
    static DadosTransferencia dados()
    {
        return {"U", "ROLO U", QDate(2026, 4, 6), 6, "002", "001", cur("1.75")};
    }
    static QStringList linhas()
    {
        QStringList out;
        QSqlQuery q = db().exec("select tipo, numero, armazem, afecta, quant, pcusto, totalcusto, data, utilizador, "
                                "datahora, produto, nomep, cliente, ptabela from movpro "
                                "order by tipo");
        while (q.next()) {
            QStringList c;
            // One pass per column of the select above, 14 in all. NULL becomes '-', which keeps it
            // apart from an empty text.
            for (int i = 0; i < 14; ++i)
                c << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            out << c.join('|');
        }
        return out;
    }
};

}

TEST_F(Transferencia, TwoRowsTheirStockAndTheCounterBackToZero)
{
    // The cost is 6 x 1.75 = 10.5 in both rows. Going out adds to qsa, 1 + 6 = 7, and leaves qea
    // at 20; coming in gives the new row of 001 a qea of 6.
    EXPECT_EQ(TransfereProduto(dados()), ResultadoTransferencia::Feita);
    EXPECT_EQ(linhas(), (QStringList{
                            "TF+|0000000001|001|E+|6|1.75|10.5|2026-04-06|RITA|2026-04-06 11:12:13|U|ROLO U|-|-",
                            "TF-|0000000001|002|S+|6|1.75|10.5|2026-04-06|RITA|2026-04-06 11:12:13|U|ROLO U|-|-"}));
    EXPECT_EQ(linhaTexto("select qea, qsa from proacu where armazem = '001'", "/"), "6/0");
    EXPECT_EQ(linhaTexto("select qea, qsa from proacu where armazem = '002'", "/"), "20/7");
    EXPECT_EQ(db().scalar("select Contador from produto").toDouble(), 0);
}

TEST_F(Transferencia, EachTypeIsNumberedOnItsOwnAndTheSameWarehouseKeepsItsStock)
{
    // Numbers go on from those of the same type: TF- follows 7 with 8, TF+ has none and starts at
    // 1. This row has no product, so the select on 'U' leaves it out.
    db().exec("insert into movpro (tipo, numero) values ('TF-', '0000000007')");
    DadosTransferencia d = dados();
    d.destino = "002";
    TransfereProduto(d);
    EXPECT_EQ(linhasTexto("select tipo, numero from movpro where produto = 'U' order by tipo", ""),
              (QStringList{"TF+0000000001", "TF-0000000008"}));
    // With both ends at 002 the stock is (20 + 6) - (1 + 6) = 19, the same as 20 - 1 before.
    EXPECT_EQ(db().scalar("select qea - qsa from proacu where armazem = '002'").toDouble(), 19);
}

TEST_F(Transferencia, AMissingProductLeavesNothingOfTheTransfer)
{
    const QStringList antes = fotografia({"movpro", "proacu", "produto"});
    DadosTransferencia d = dados();
    d.produto = "NAOHA";
    EXPECT_EQ(TransfereProduto(d), ResultadoTransferencia::ProdutoInexistente);
    EXPECT_EQ(fotografia({"movpro", "proacu", "produto"}), antes);
    EXPECT_EQ(db().transactionDepth(), 0);
}

TEST_F(Transferencia, InsideACallersTransactionItIsASavepoint)
{
    auto escritaExterna = [] { db().exec("insert into movcli (Tipo, Numero) values ('FR', '0000000001')"); };
    {
        Transaction externa;
        escritaExterna();
        TransfereProduto(dados());
        // The transfer has already finished its own part, yet the outer rollback takes it too: no
        // rows, and Contador at 9 again.
        externa.rollback();
    }
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt() + db().scalar("select count(*) from movcli").toInt(), 0);
    EXPECT_EQ(db().scalar("select Contador from produto").toDouble(), 9);
    {
        Transaction externa;
        escritaExterna();
        TransfereProduto(dados());
        externa.commit();
    }
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 2);
    EXPECT_EQ(db().scalar("select Contador from produto").toDouble(), 0);
    db().exec("delete from movcli");
    // a failed transfer keeps the outer write
    {
        Transaction externa;
        escritaExterna();
        // Fails the statement that resets the counter. The error reaches the caller, whose own row
        // can still be committed, while movpro stays at the 2 rows of the block before. The hook
        // comes off before the commit.
        db().setFailureHook([](const QString& sql) { return sql.startsWith("update produto set Contador = 0"); });
        EXPECT_THROW(TransfereProduto(dados()), Erro);
        db().setFailureHook({});
        externa.commit();
    }
    EXPECT_EQ(db().scalar("select count(*) from movcli").toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 2);
}

TEST(TransferenciaFalha, AFailureAtEachStatementLeavesNothingOfTheTransfer)
{
    // A plain TEST, as the sweep makes a fresh database for each run. The fixed clock gives all
    // runs the same time, without which their snapshots could differ.
    Relogio::define(QDateTime(QDate(2026, 4, 6), QTime(11, 12, 13)));
    FalhaEmCadaPasso({"movpro", "proacu", "produto"},
                     [] { db().exec("insert into produto (Codigo, NOME, prec_medio, Contador) values ('U', 'U', 1, 9)"); },
                     [] { TransfereProduto({"U", "U", QDate(2026, 4, 6), 6, "002", "001", cur("1")}); }, 6);
    Relogio::define({});
}
