// The deletions of the movement windows without their windows: an account
// document alone, and a stock line with its quantity taken back, all or
// nothing; and the search's conditions.
#include "Movimentos.h"
#include "movements/GrelhaMovimentos.h"

#include <QSqlQuery>

using namespace Movimentos;

namespace {

// Fixture for the stock-line tests that start from one product and one stock record; SetUp refills
// them before each TEST_F, so a test may change or delete rows freely.
class EliminaStock : public DbTest {
protected:
    void SetUp() override { prepara(); }
    static void prepara()
    {
        db().exec("insert into tipo_mov (codigo, descricao, Modulo, afecta_cli, afecta_for, afecta_stk) values "
                  "('A-', 'ACERTO', 'ST', 'NA', 'NA', 'S+'), ('CO', 'COMPRA', 'ST', 'NA', 'NA', 'E+'), "
                  "('FT', 'FACTURA', 'FC', 'D+', 'NA', 'S+'), ('TF+', 'TRANSF', 'ST', 'NA', 'NA', 'E+'), "
                  "('TF-', 'TRANSF', 'ST', 'NA', 'NA', 'S+')");
        db().exec("insert into produto (Codigo, NOME, Contador, prec_medio, PTab) values ('P', 'P', 7, 3, 4)");
        db().exec("insert into proacu (produto, armazem, qea, qsa) values ('P', '001', 20, 8)");
    }
    // Stores one movement line of product P and returns its row id, which is the handle
    // EliminaMovStock takes. The document number is fixed, so two calls with TF+ and TF- give the
    // two halves of one transfer.
    static qint64 linha(const char* tipo, const char* afecta, double quant, const char* armazem = "001")
    {
        return db().execInsert("insert into movpro (produto, armazem, tipo, numero, afecta, quant) "
                               "values ('P', ?, ?, '0000000001', ?, ?)",
                               {armazem, tipo, afecta, quant});
    }
    // Packs what a deletion could touch into one string: qea/qsa of warehouse 001, then c with
    // counter, average cost and table price, then n with the number of movpro rows. "20/3 c7 3 4
    // n0" means 3 units out and no line left.
    static QString estado()
    {
        return linhaTexto("select qea, qsa from proacu where produto = 'P' and armazem = '001'", "/")
               + " c" + linhaTexto("select Contador, prec_medio, PTab from produto")
               + " n" + db().scalar("select count(*) from movpro").toString();
    }
};

}

TEST_F(EliminaStock, TheLineGoesWithItsQuantityTakenBackAndNothingElse)
{
    // Each line has quantity 5 against 20 in and 8 out. S+ gives back from qsa (8 - 5 = 3), E+
    // takes from qea (20 - 5 = 15), and E- adds to qea (20 + 5 = 25). ZZ has no row in tipo_mov
    // and is still deleted; FT belongs to module FC and is refused with the stock untouched.
    const struct {
        const char *tipo, *afecta;
        QString recusa, depois;
    } casos[] = {
        {"FT", "S+", "Este Tipo de Movimento não pertence a Este Módulo.\nImpossivel Eliminar !", "20/8 c7 3 4 n1"},
        {"A-", "S+", "", "20/3 c7 3 4 n0"},
        {"CO", "E+", "", "15/8 c7 3 4 n0"},
        {"TF+", "E+", "", "15/8 c7 3 4 n1"},
        {"ZZ", "E-", "", "25/8 c7 3 4 n0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        // The cases share one database, so lines and quantities are put back first. Counter and
        // prices are not reset, because no case may change them.
        db().exec("delete from movpro");
        db().exec("update proacu set qea = 20, qsa = 8");
        const qint64 r = linha(c.tipo, c.afecta, 5);
        // The other half of the transfer lies in warehouse 002. It is not deleted along with TF+,
        // hence n1 in that case.
        if (QLatin1String(c.tipo) == "TF+")
            linha("TF-", "S+", 5, "002");
        EXPECT_EQ(EliminaMovStock(r), c.recusa);
        EXPECT_EQ(estado(), c.depois);
    }
}

TEST_F(EliminaStock, ALineDeletedMeanwhileIsReportedAndNothingIsReversed)
{
    const qint64 r = linha("A-", "S+", 5);
    db().exec("delete from movpro");
    try {
        EliminaMovStock(r);
        // Reached when nothing was thrown; without it a silent return would pass the test.
        ADD_FAILURE() << "deleted a row that is not there";
    } catch (const Erro& e) {
        EXPECT_EQ(e.numero(), ErrNo::RegistoEliminado);
    }
    EXPECT_EQ(estado(), "20/8 c7 3 4 n0");
}

TEST(EliminaStockFalha, AFailureAtEachStatementLeavesTheLineAndTheStock)
{
    FalhaEmCadaPasso({"movpro", "proacu", "produto"},
                     [] {
                         db().exec("insert into produto (Codigo, NOME, Contador) values ('P', 'P', 7)");
                         db().exec("insert into proacu (produto, armazem, qea, qsa) values ('P', '001', 20, 8)");
                         db().exec("insert into movpro (produto, armazem, tipo, numero, afecta, quant) "
                                   "values ('P', '001', 'A-', '1', 'S+', 5)");
                     },
                     [] {
                         // The id is read back from the single line that the setup step stored,
                         // since that step hands nothing over.
                         EliminaMovStock(db().scalar("select record from movpro").toLongLong());
                     },
                     3);
}

TEST(EliminaConta, OnlyTheRowGoesAndOneDeletedMeanwhileIsReported)
{
    TempDb t;
    const qint64 a = db().execInsert("insert into movcli (Tipo, Numero) values ('FT', '0000000001')");
    db().exec("insert into movcli (Tipo, Numero) values ('FT', '0000000002')");
    // This line has the type and number of the account document deleted next. Its survival shows
    // that the deletion does not reach the stock lines of the same document.
    db().exec("insert into movpro (tipo, numero, quant) values ('FT', '0000000001', 1)");
    EliminaMovConta("movcli", a);
    EXPECT_EQ(linhasTexto("select Numero from movcli"), QStringList{"0000000002"});
    EXPECT_EQ(db().scalar("select count(*) from movpro").toInt(), 1);
    EXPECT_THROW(EliminaMovConta("movcli", a), Erro);
    EXPECT_EQ(db().scalar("select count(*) from movcli").toInt(), 1);
}

TEST(CondicoesPesquisa, EachFilterOnAddsItsBoxAsItStands)
{
    FiltroMov f;
    QStringList c;
    QVariantList v;
    CondicoesPesquisa(grelhaMovcli(), f, &c, &v);
    EXPECT_TRUE(c.isEmpty());
    f.todosTipos = false;
    f.tipo = "RB";
    f.parte = "00000031";  // ignored while "Todos os Clientes" is checked
    f.umNumero = true;
    // The apostrophe would break a statement built by joining text; it must come out unchanged
    // among the bound values, with a ? in the condition.
    f.numero = "3'1";
    CondicoesPesquisa(grelhaMovcli(), f, &c, &v);
    EXPECT_EQ(c, (QStringList{"\"tipo\" = ?", "\"numero\" = ?"}));
    EXPECT_EQ(v, (QVariantList{"RB", "3'1"}));
    // Emptied so that the exact comparison sees the conditions of the next call alone.
    c.clear();
    v.clear();
    f = {};
    f.todasPartes = false;
    f.parte = "P1";
    CondicoesPesquisa(grelhaMovpro(), f, &c, &v);
    EXPECT_EQ(c, QStringList{"\"produto\" = ?"});
}
