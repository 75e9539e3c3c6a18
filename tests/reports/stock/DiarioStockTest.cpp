// The stock journal's query and group rule on a few movement lines: the
// date range as texts, the bound type and partner filters, and the group.
#include "platform/Db.h"
#include "reports/stock/DiarioStock.h"
#include "support/Fixtures.h"

#include <QSqlQuery>

using namespace RelStock;

namespace {
class DiarioStockTest : public DbTest {
protected:
    void SetUp() override
    {
        linha("2025-09-03", "CO", "0000000002", "A", {}, "00000009");
        linha("2025-09-03", "CO", "0000000001", "B", "00000004", {});
        linha("2025-09-05", "FT", "0000000001", "A", "00000004", {});
        linha("", "FT", "0000000009", "C", {}, {});
    }
    void linha(const QString& data, const QString& tipo, const QString& numero, const QString& produto,
               const QVariant& cliente, const QVariant& fornecedor)
    {
        db().exec("insert into movpro (data, tipo, numero, produto, cliente, fornecedor, quant) "
                  "values (?, ?, ?, ?, ?, ?, 1)",
                  {data, tipo, numero, produto, cliente, fornecedor});
    }
    QStringList linhas(const SelecaoDiarioStock& s)
    {
        const Consulta c = consultaDiarioStock(s);
        QSqlQuery q = db().exec(c.sql, c.binds);
        QStringList out;
        while (db().next(q))
            out << q.value("produto").toString() + q.value("numero").toString().right(1);
        return out;
    }
};
}

TEST_F(DiarioStockTest, TheRangeAndTheFiltersAreBound)
{
    SelecaoDiarioStock s;
    s.dataIni = "2025-09-01";
    s.dataFim = "2025-09-30";
    EXPECT_EQ(linhas(s), (QStringList{"B1", "A2", "A1"}));
    // a blank start is open to the past; a blank end finds only undated lines
    s.dataIni.clear();
    EXPECT_EQ(linhas(s), (QStringList{"C9", "B1", "A2", "A1"}));
    s.dataFim.clear();
    EXPECT_EQ(linhas(s), QStringList{"C9"});
    s.dataIni = "2025-09-01";
    s.dataFim = "2025-09-30";
    s.todosTipos = false;
    s.tipos = {"", " FT ", "", "", "x' or '1'='1", ""};
    EXPECT_EQ(tiposEscolhidos(s), (QStringList{"FT", "x' or '1'='1"}));
    EXPECT_EQ(linhas(s), QStringList{"A1"});
    s.todosTipos = true;
    s.parceiro = SelecaoDiarioStock::Parceiro::Cliente;
    s.cliente = " 00000004 ";
    EXPECT_EQ(linhas(s), (QStringList{"B1", "A1"}));
    s.parceiro = SelecaoDiarioStock::Parceiro::Fornecedor;
    s.fornecedor = "00000009";
    EXPECT_EQ(linhas(s), QStringList{"A2"});
}

TEST_F(DiarioStockTest, ThePlanSeeksTheDateInTheIndexThatGivesTheOrder)
{
    // the plan seeks the date in an index that also gives the order, with
    // every filter (the type index would serve six types worse); the plan
    // read is SQLite's own, the server's planner weighs the indexes itself
    LUMORA_SO_SQLITE();
    SelecaoDiarioStock s;
    s.dataIni = "2025-09-01";
    s.dataFim = "2025-09-30";
    s.parceiro = SelecaoDiarioStock::Parceiro::Fornecedor;
    s.fornecedor = "00000009";
    s.todosTipos = false;
    s.tipos = {"CO", "FT", "NC", "VD", "DV", "AJ"};
    const Consulta c = consultaDiarioStock(s);
    QSqlQuery q = db().exec("explain query plan " + c.sql, c.binds);
    QStringList plano;
    while (q.next())
        plano << q.value(3).toString();
    EXPECT_TRUE(plano.join('\n').contains("MovPro_D_t_n (data>? AND data<?)")) << plano.join('\n').toStdString();
    EXPECT_FALSE(plano.join('\n').contains("TEMP B-TREE")) << plano.join('\n').toStdString();
}

TEST(DiarioStockGrupo, TheGroupRule)
{
    const QStringList grupo{"000000000000012 ", "000000000000012", "ABC"};
    EXPECT_TRUE(ProdutoNoGrupo(grupo, "000000000000012"));
    EXPECT_TRUE(ProdutoNoGrupo(grupo, "ABC"));
    EXPECT_FALSE(ProdutoNoGrupo(grupo, "abc"));
    EXPECT_FALSE(ProdutoNoGrupo(grupo, "12"));
    EXPECT_FALSE(ProdutoNoGrupo({}, ""));
    SelecaoDiarioStock s;
    s.grupo = grupo;
    const QList<std::tuple<SelecaoDiarioStock::Grupo, const char*, bool>> casos = {
        {SelecaoDiarioStock::Grupo::Todos, "ABC", true},
        {SelecaoDiarioStock::Grupo::Todos, "X", true},
        {SelecaoDiarioStock::Grupo::TodosMenosGrupo, "ABC", false},
        {SelecaoDiarioStock::Grupo::TodosMenosGrupo, "X", true},
        {SelecaoDiarioStock::Grupo::SoGrupo, "ABC", true},
        {SelecaoDiarioStock::Grupo::SoGrupo, "X", false}};
    for (const auto& [regra, produto, toma] : casos) {
        s.regraGrupo = regra;
        EXPECT_EQ(tomaLinha(s, produto), toma) << int(regra) << produto;
    }
}
